// Least forms of the core's format copy mode: never on, so there is
// nothing to leave.
#include "formatcopy.h"
#include "standin.h"

VLX_STANDIN(shell) uint16_t FormatCopyModeWord() { return 0; }
