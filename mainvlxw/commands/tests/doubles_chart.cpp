// Test doubles of the drawing layer, whose owner sits above this library:
// its own tests link without it. The program links the owner.
#include "chartui.h"
#include "drawobj.h"
#include "drawtool.h"
#include "standin.h"

// Without the drawing layer no tool is chosen, no chart is made, no layer
// command runs and nothing is selected.
VLX_TEST_DOUBLE int DrawToolCommand(uint16_t, uint32_t) { return 0; }
VLX_TEST_DOUBLE int DrawLayerCommand(uint16_t, uint16_t) { return 0; }
VLX_TEST_DOUBLE uint32_t SelectionCommandState(int, int) { return 0; }
VLX_TEST_DOUBLE int SelectionPropertySet(uint16_t, uintptr_t, uintptr_t) { return 0; }

// Without the drawing layer no file has a drawn object of any name.
VLX_TEST_DOUBLE int FileObjectFind(const char*, int16_t, RangeDesc*) { return 0; }
