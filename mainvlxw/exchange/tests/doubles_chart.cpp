// Test doubles of the drawing layer, whose owner sits above this library:
// its own fuzz target links without it. The program links the owner.
#include "drawobj.h"
#include "standin.h"

// Without the drawing layer no file has a drawn object of any name.
VLX_TEST_DOUBLE int FileObjectFind(const char*, int16_t, RangeDesc*) { return 0; }
