// The macro-running word on its own: what the engine and cell entry ask
// before they record keys or take them from the keyboard.
#include "command.h"
#include "macro_internal.h"

int MacroRunning() { return g_macro.running; }
