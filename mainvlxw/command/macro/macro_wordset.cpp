// The macro-running word's setter, apart from its reader so that the
// engine's own tests may keep a word of their own.
#include "command.h"
#include "macro_internal.h"

void MacroRunningSet(int word) { g_macro.running = static_cast<uint16_t>(word); }
