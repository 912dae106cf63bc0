// Least forms of the command engine's own services that come with the
// command stack, the prompts and menus, the edit field and the macro layer.
// Each answers as its absence would: nothing kept, nothing shown, nothing
// recorded; a menu or prompt that cannot be shown refuses (-1).
#include "command.h"
#include "keyboard.h"
#include "recorder.h"
#include "standin.h"

VLX_STANDIN(command) void RecordMacroKey(uint16_t) {}
VLX_STANDIN(command) void RecorderSecretKeep(const char*) {}
