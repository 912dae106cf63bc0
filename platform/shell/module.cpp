// The module SHELL.DLL: the registration database and dropped-file entries
// by name and by their Windows ordinals, for programs that load the library
// at run time.
#include <win/kernel.h>
#include <win/shellapi.h>

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, RegOpenKey)
  WINLAYER_EXPORT(2, RegCreateKey)
  WINLAYER_EXPORT(3, RegCloseKey)
  WINLAYER_EXPORT(4, RegDeleteKey)
  WINLAYER_EXPORT(5, RegSetValue)
  WINLAYER_EXPORT(6, RegQueryValue)
  WINLAYER_EXPORT(7, RegEnumKey)
  WINLAYER_EXPORT(9, DragAcceptFiles)
  WINLAYER_EXPORT(11, DragQueryFile)
  WINLAYER_EXPORT(12, DragFinish)
  WINLAYER_EXPORT(13, DragQueryPoint)
WINLAYER_EXPORTS_END
