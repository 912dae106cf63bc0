// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "runloop.h"
#include "wincontext.h"

VLX_TEST_DOUBLE int16_t CurrentContextCommand(int16_t) { return 0; }

VLX_TEST_DOUBLE HINSTANCE ResourceModule() { return 0; }
