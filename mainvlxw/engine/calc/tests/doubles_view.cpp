// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "dispwork.h"
#include "standin.h"
#include "viewkeys.h"

VLX_TEST_DOUBLE void IndicatorFlagsChange(int, uint16_t) {}

VLX_TEST_DOUBLE void IndicatorFlagsSet(uint16_t) {}
