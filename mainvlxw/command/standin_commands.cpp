// Least forms of the sheet and data commands' services that the command
// engine and the keyboard layer call.
#include "command.h"
#include "standin.h"

// Without the key names a named key gives no text.
VLX_STANDIN(commands) int KeyNameText(int, char*, uint32_t) { return 0; }
VLX_STANDIN(commands) int MessageBoxMacroMode() { return 0; }
// Without the sheet commands' macro-command routines every letter is
// refused with the tone.
VLX_STANDIN(commands) int MacroCommandKeyQ(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyR(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyC(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyG(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyM(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyN(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyL(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyI(const CmdCall&) { return -1; }
VLX_STANDIN(commands) int MacroCommandKeyDefault(const CmdCall&) { return -1; }
