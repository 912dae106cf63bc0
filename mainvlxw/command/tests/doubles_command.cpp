// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "command.h"
#include "keyboard.h"
#include "recorder.h"
#include "standin.h"

VLX_TEST_DOUBLE void RecordMacroKey(uint16_t) {}

VLX_TEST_DOUBLE void RecorderSecretKeep(const char*) {}

VLX_TEST_DOUBLE void RecordEditText(const char*) {}
