// Least forms of the parts of the interface chrome that are not built yet:
// menu states and records, the recent-files list, the status bar, the icon
// bars, shared-library loading, help and the edit line. Each answers as its
// absence would.
#include "runloop.h"
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) void MenuStateRefresh(WindowContext*, HMENU) {}
VLX_STANDIN(gim) void MenuBarEnableNested(int) {}
VLX_STANDIN(gim) void MenuDescriptorsBind(uint8_t*, HMENU) {}
VLX_STANDIN(gim) void MenuDescriptorsOwnerSet(uint8_t*, WindowContext*) {}
VLX_STANDIN(gim) void MenuStateHandlesCopy(uint8_t*, const uint8_t*) {}
VLX_STANDIN(gim) void* MenuRecFind(uint16_t) { return nullptr; }
VLX_STANDIN(gim) HMENU MenuRecHandle(void*) { return 0; }
VLX_STANDIN(gim) int RecentFilesActive() { return 0; }
VLX_STANDIN(gim) void RecentFilesMenuBuild() {}
VLX_STANDIN(gim) void MenuCommandEntryFree(DlgListNode* entry) { DlgBlockFree(entry); }
VLX_STANDIN(gim) uint16_t MenuCommandEntryId(const DlgListNode*) { return 0; }
VLX_STANDIN(gim) int16_t StatusBarItemsLoad(uint16_t, uint8_t**, WindowContext*) { return 0; }
VLX_STANDIN(gim) void StatusBarContextUpdate(int, int) {}
VLX_STANDIN(gim) void IconBarsShow(uint16_t, ZCO_TOOLINST*) {}
VLX_STANDIN(gim) void IconBarsHide(ZCO_TOOLINST*) {}
VLX_STANDIN(gim) HWND IconBarManagerWindow() { return 0; }
VLX_STANDIN(gim) void AtFunctionSelectorClose() {}
VLX_STANDIN(gim) void StatusBarSettingsRead() {}
VLX_STANDIN(gim) void StatusBarLibraryLoadIfShown() {}
VLX_STANDIN(gim) int IconBarsInit() { return 0; }
VLX_STANDIN(gim) LRESULT MenuMessageFilterHook(int, WPARAM, LPARAM) { return 0; }
VLX_STANDIN(gim) void MenuTemplateTextsCapture(WindowContext*, HMENU) {}
VLX_STANDIN(gim) int32_t StaticClassProc(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM) { return 0; }
VLX_STANDIN(gim) uint16_t EditLineWord() { return 0; }
