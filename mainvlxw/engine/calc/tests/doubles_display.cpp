// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "calc_deps.h"
#include "standin.h"

VLX_TEST_DOUBLE void RefRecordsClearBits(uint8_t) {}

VLX_TEST_DOUBLE uintptr_t ResourceModuleHandle() { return 0; }
