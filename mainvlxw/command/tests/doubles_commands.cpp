// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "command.h"
#include "standin.h"

// Without the message table no message has a topic, and without the macro
// layer no macro takes an error.
VLX_TEST_DOUBLE uint16_t HelpTopicOfMessage(uint16_t) { return 0; }

VLX_TEST_DOUBLE int MacroErrorRoute(uint16_t, const char*) { return 0; }

// Without the sheet commands there is no table to repeat.
VLX_TEST_DOUBLE int WhatIfRun(uint16_t) { return -1; }

// Without the sheet commands' macro-command routines every letter is
// refused with the tone.
VLX_TEST_DOUBLE int MacroCommandKeyQ(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyR(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyC(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyG(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyM(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyN(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyL(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyI(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyDefault(const CmdCall&) { return -1; }
