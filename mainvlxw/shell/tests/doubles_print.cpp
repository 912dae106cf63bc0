// Test double of the print settings' page-text step, whose owner sits above
// this library: its own tests link without it. A page text is not replaced.
#include "printmenu.h"
#include "standin.h"

VLX_TEST_DOUBLE int PrintPageTextSet(const char*, const char*, uint32_t*) { return 0; }
