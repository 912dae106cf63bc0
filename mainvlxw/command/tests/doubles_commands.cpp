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
