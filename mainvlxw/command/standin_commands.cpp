// Least forms of the sheet and data commands' services that the command
// engine and the keyboard layer call.
#include "command.h"
#include "standin.h"

// Without the key names a named key gives no text.
VLX_STANDIN(commands) int KeyNameText(int, char*, uint32_t) { return 0; }
VLX_STANDIN(commands) int WhatIfRun(uint16_t) { return -1; }
// Without the message table no message has a topic, and without the macro
// layer no macro takes an error.
VLX_STANDIN(commands) uint16_t HelpTopicOfMessage(uint16_t) { return 0; }
VLX_STANDIN(commands) int MacroErrorRoute(uint16_t, const char*) { return 0; }
VLX_STANDIN(commands) int MessageBoxMacroMode() { return 0; }
