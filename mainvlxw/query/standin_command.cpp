// Least form of the command engine's mode-frame unwinding: without the
// engine's mode stack no frame of find mode is open to return to.
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) int ModeStackReturn(const void*) { return 0; }
