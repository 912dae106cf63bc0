// Least forms of the parts of the interface chrome that are not built yet:
// the icon bars, shared-library loading, help and the edit line. Each answers as its
// absence would.
#include "editline.h"
#include "runloop.h"
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) void IconBarsShow(uint16_t, ZCO_TOOLINST*) {}
VLX_STANDIN(gim) void IconBarsHide(ZCO_TOOLINST*) {}
VLX_STANDIN(gim) HWND IconBarManagerWindow() { return 0; }
VLX_STANDIN(gim) int IconBarsInit() { return 0; }
VLX_STANDIN(gim) int IconBarManagerEnabled() { return 0; }
VLX_STANDIN(gim) HWND IconPaletteWindow() { return 0; }
VLX_STANDIN(gim) void IconBarManagerFlagSet(uint16_t, int) {}
VLX_STANDIN(gim) int32_t StaticClassProc(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM) { return 0; }
