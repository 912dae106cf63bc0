// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "exchange.h"
#include "standin.h"

VLX_TEST_DOUBLE int ClipMarkActive() { return 0; }

VLX_TEST_DOUBLE void ClipMarkSet(int) {}

VLX_TEST_DOUBLE int ClipboardHoldsText() { return 0; }

VLX_TEST_DOUBLE uint16_t EditCommandsAvailable(const RangeDesc*) { return 0; }
