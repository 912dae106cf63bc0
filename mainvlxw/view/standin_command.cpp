// Least forms of the command engine's services that the window layer
// calls: an engine that is not there runs nothing and records nothing.
#include <win/user.h>

#include "command.h"
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(command) void CommandPendingSet(void*) {}
// No engine, no command waiting with an argument.
VLX_STANDIN(command) int CommandArgumentPending() { return 0; }
// Without the engine's bridge for the display layer's requests no prompt is
// answered: each reads as a cancel.
#include "prompt.h"
