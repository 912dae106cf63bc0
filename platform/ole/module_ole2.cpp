// The module OLE2.DLL: the OLE 2 library's start and end by ordinal.
#include <win/kernel.h>
#include <win/ole.h>

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, OleBuildVersion)
  WINLAYER_EXPORT(2, OleInitialize)
  WINLAYER_EXPORT(3, OleUninitialize)
WINLAYER_EXPORTS_END
