// Least forms of the sheet and data commands' services that the command
// engine and the keyboard layer call.
#include "command.h"
#include "standin.h"

VLX_STANDIN(commands) int MessageBoxMacroMode() { return 0; }
