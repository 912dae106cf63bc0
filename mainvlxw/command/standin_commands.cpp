// Least forms of the sheet and data commands' services that the command
// engine and the keyboard layer call.
#include "command.h"
#include "standin.h"

// Without the key names a named key gives no text.
VLX_STANDIN(commands) int KeyNameText(int, char*, uint32_t) { return 0; }
VLX_STANDIN(commands) int MessageBoxMacroMode() { return 0; }
