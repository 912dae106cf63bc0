// Least forms of the parts of the chrome that the worksheet windows call:
// the menu loop, the control panel, owner-drawn buttons, the edit line and
// the context run loop.
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) void MenuLoopMessage(HWND, UINT, WPARAM, LPARAM) {}
VLX_STANDIN(gim) void PanelTextSet(const char*) {}
VLX_STANDIN(gim) void OdpButtonSetup(HWND, uint16_t, uint16_t) {}
VLX_STANDIN(gim) void EditLineEndRequest(int) {}
VLX_STANDIN(gim) void ContextRunResultClear() {}
