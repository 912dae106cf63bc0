// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "cmdstack.h"
#include "command.h"
#include "prompt.h"
#include "standin.h"

VLX_TEST_DOUBLE void MessageSlotClear(int) {}
// No file prompt waits for a name.
VLX_TEST_DOUBLE int FileNamePromptHook(const char*) { return 0; }
