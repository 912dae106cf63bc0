// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "exchange.h"
#include "standin.h"

VLX_TEST_DOUBLE void ExchangeReleaseFile(int) {}
