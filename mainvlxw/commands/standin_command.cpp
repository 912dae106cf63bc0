// Least forms of the macro reader's services: no source can be installed,
// no macro runs.
#include "command.h"
#include "standin.h"
#include "msgnum.h"

VLX_STANDIN(command) int MacroCommandStartWith(const MacroRunRecord*) { return msg::kOutOfMemory; }
VLX_STANDIN(command) void MacroModeWindowOpen() {}
VLX_STANDIN(command) void MacroModeWindowClose() {}
VLX_STANDIN(command) uint16_t SavedContextKeyword() { return 0; }
VLX_STANDIN(command) void EngineModalSet(uint16_t) {}

// Until the command engine builds its range dialogs and macro menus, no
// such dialog can be built and no menu changed.
#include "interactcmds.h"
VLX_STANDIN(command) int RuntimeRangeDialog(CellAddr, CellAddr) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuBarSet(CellAddr) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuPopupAdd(CellAddr, int) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuItemAdd(CellAddr, int, int) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuItemDelete(int, int) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuItemState(int, int, int) { return msg::kOutOfMemory; }
VLX_STANDIN(command) int MacroMenuRestore() { return msg::kOutOfMemory; }
