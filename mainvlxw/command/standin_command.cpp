// Least forms of the command engine's own services that come with the
// command stack, the prompts and menus, the edit field and the macro layer.
// Each answers as its absence would: nothing kept, nothing shown, nothing
// recorded; a menu or prompt that cannot be shown refuses (-1).
#include "command.h"
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(command) void RecordMacroKey(uint16_t) {}
VLX_STANDIN(command) int MacroRunning() { return 0; }
VLX_STANDIN(command) void MacroRunningSet(int) {}
// No keywords to load yet: nothing fails.
VLX_STANDIN(command) int MacroKeywordsLoad() { return 0; }
// Without the macro language no macro is named by a key.
VLX_STANDIN(command) int MacroRunByKeyName(char) { return -1; }
// Without the macro language no macro starts at a cell.
VLX_STANDIN(command) int MacroStartAt(CellAddr) { return 9323; }
