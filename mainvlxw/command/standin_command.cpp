// Least forms of the command engine's own services that come with the
// command stack, the prompts and menus, the edit field and the macro layer.
// Each answers as its absence would: nothing kept, nothing shown, nothing
// recorded; a menu or prompt that cannot be shown refuses (-1).
#include "command.h"
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(command) int MenuShow(const CmdNode*) { return -1; }
VLX_STANDIN(command) int PromptShow(const CmdNode*) { return -1; }
VLX_STANDIN(command) bool PromptKeyAdmits(const CmdNode*, uint32_t) { return false; }
VLX_STANDIN(command) bool PromptIsPassword() { return false; }
VLX_STANDIN(command) int HelpShow() { return 0; }
VLX_STANDIN(command) void EditLinePromptEnd() {}
VLX_STANDIN(command) uint16_t EditFieldFlags() { return 0; }
VLX_STANDIN(command) void EditFieldFlagsSet(uint16_t) {}
VLX_STANDIN(command) bool EditFieldListDefined() { return false; }
// With no edit field active a key passes through unchanged.
VLX_STANDIN(command) uint32_t EditFieldKeyStep(void*, int) { return NextKeyTake(); }
VLX_STANDIN(command) int PointerMoveKey() { return 0; }
VLX_STANDIN(command) void RecordMacroKey(uint16_t) {}
VLX_STANDIN(command) int MacroRunning() { return 0; }
// No keywords to load yet: nothing fails.
VLX_STANDIN(command) int MacroKeywordsLoad() { return 0; }
VLX_STANDIN(command) int CommandRunFromRequest(void*) { return -1; }
