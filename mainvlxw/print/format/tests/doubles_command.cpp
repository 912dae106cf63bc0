// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "keyboard.h"
#include "standin.h"

VLX_TEST_DOUBLE int KeyInputWait() { return 0; }
