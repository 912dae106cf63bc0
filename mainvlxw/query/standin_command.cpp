// Least forms of the command engine's mode-frame unwinding and its
// entry-state word: without the engine's mode stack no frame of find mode
// is open to return to, and without the word nothing reads it.
#include "command.h"
#include "outside_internal.h"
#include "standin.h"

VLX_STANDIN(command) int ModeStackReturn(const void*) { return 0; }

VLX_STANDIN(command) void EngineEntryStateSet() {}
