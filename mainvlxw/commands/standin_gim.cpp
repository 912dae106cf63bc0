// Least forms of the menus and chrome that the sheet commands call: no
// menu to prepare, no recent files.
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) void ContextErrorText(void*, int16_t, char* buffer) { buffer[0] = 0; }
VLX_STANDIN(gim) void RecentFilesRefresh(int) {}
VLX_STANDIN(gim) void MenuItemPropertyText(HMENU) {}
VLX_STANDIN(gim) void GraphMenuPrepare(HMENU) {}
VLX_STANDIN(gim) void EmbeddedUpdateItemText(HMENU) {}
VLX_STANDIN(gim) int SelectorDialogCommand(DlgCommandArgs*, uint16_t) { return 0; }
VLX_STANDIN(gim) void EngineKeyPost(uint16_t) {}
VLX_STANDIN(gim) void SelectionStepKey(uint16_t) {}
VLX_STANDIN(gim) DlgControl* DialogInvokingElement(DlgHeader*) { return nullptr; }
VLX_STANDIN(gim) void EditLineInsertSet(int) {}
