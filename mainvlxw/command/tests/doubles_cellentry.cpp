// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "cellentry_deps.h"
#include "standin.h"

// For this library's own tests, which link without the display layer; in the
// program the display layer's mode indicator answers.
VLX_TEST_DOUBLE uint16_t ModeIndicatorSet(uint16_t) { return 1; }

VLX_TEST_DOUBLE void RecordMacroKey(uint16_t) {}
// Without the display layer no POINT mode is left to end.
VLX_TEST_DOUBLE void ViewChangeFinish() {}
