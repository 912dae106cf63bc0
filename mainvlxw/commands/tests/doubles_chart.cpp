// Test doubles of the drawing layer, whose owner sits above this library:
// its own tests link without it. The program links the owner.
#include "chartui.h"
#include "standin.h"

// Without the drawing layer no tool is chosen and no chart is made.
VLX_TEST_DOUBLE void DrawToolCommand(uint16_t) {}
