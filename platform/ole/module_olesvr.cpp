// The module OLESVR.DLL: the OLE 1 server library by its Windows ordinals.
#include <win/kernel.h>
#include <win/ole.h>

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(2, OleRegisterServer)
  WINLAYER_EXPORT(3, OleRevokeServer)
  WINLAYER_EXPORT(4, OleBlockServer)
  WINLAYER_EXPORT(5, OleUnblockServer)
  WINLAYER_EXPORT(6, OleRegisterServerDoc)
  WINLAYER_EXPORT(7, OleRevokeServerDoc)
  WINLAYER_EXPORT(8, OleRenameServerDoc)
  WINLAYER_EXPORT(9, OleRevertServerDoc)
  WINLAYER_EXPORT(10, OleSavedServerDoc)
  WINLAYER_EXPORT(11, OleRevokeObject)
  WINLAYER_EXPORT(12, OleQueryServerVersion)
WINLAYER_EXPORTS_END
