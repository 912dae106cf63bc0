#include "error.h"
#include "standin.h"

// Without the error dialog's macro form its text stays a plain one.
VLX_STANDIN(shell) void ErrorDialogMacroWordSet(uint16_t) {}
