// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "error.h"
#include "standin.h"

// The record layer's own tests have no message boxes to show.
VLX_TEST_DOUBLE void MessageBoxError(uint16_t) {}
