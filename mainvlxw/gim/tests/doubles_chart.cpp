// Test doubles of the drawing layer, whose owner sits above this library:
// its own tests link without it. The program links the owner.
#include "drawtool.h"
#include "standin.h"

// Without the drawing layer nothing is selected on any sheet.
VLX_TEST_DOUBLE uint32_t SelectionCommandState(int, int) { return 0; }
