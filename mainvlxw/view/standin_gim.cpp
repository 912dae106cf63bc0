// Least forms of the window contexts and chrome that the worksheet windows
// call: no context is made or bound, the filter lets everything through.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) ZCO_TOOLINST* ContextInstanceCreate(WindowContext*) { return nullptr; }
VLX_STANDIN(gim) LPARAM WindowContextBind(HWND, ZCO_TOOLINST*) { return 0; }
VLX_STANDIN(gim) ZCO_TOOLINST* WindowContextOf(HWND) { return nullptr; }
VLX_STANDIN(gim) void ContextInstanceDestroy(ZCO_TOOLINST*) {}
VLX_STANDIN(gim) int ContextInstanceActivate(ZCO_TOOLINST*) { return 0; }
VLX_STANDIN(gim) WindowContext* ContextById(uint16_t) { return nullptr; }
// Without window contexts a window's command is the frame's.
VLX_STANDIN(gim) int ContextCommandRun(ZCO_TOOLINST*, int16_t id, uint16_t, HWND) {
  return ContextCommandRun(Frame.frame, static_cast<uint16_t>(id));
}
VLX_STANDIN(gim) int SystemCommandFilter(ZCO_TOOLINST*, uint16_t) { return 0; }
VLX_STANDIN(gim) uint16_t MessageFilterMode() { return kFilterOff; }
VLX_STANDIN(gim) int MessageFilterCheck(int code, HWND, WPARAM, LPARAM) { return code; }
VLX_STANDIN(gim) void MenuLoopMessage(HWND, UINT, WPARAM, LPARAM) {}
VLX_STANDIN(gim) void PanelTextSet(const char*) {}
VLX_STANDIN(gim) void OdpButtonSetup(HWND, uint16_t, uint16_t) {}
VLX_STANDIN(gim) void EditLineEndRequest(int) {}
VLX_STANDIN(gim) void ContextRunResultClear() {}
