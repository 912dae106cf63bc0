// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE void CurrentWindowTitleSet(const char*, int16_t, uint16_t) {}

VLX_TEST_DOUBLE int WindowTitleSetByFile(int, const char*) { return 0; }
