// Test doubles of the formatting module's services: this library's own
// tests link without it, and a sheet whose row heights changed marks
// nothing there.
#include "fmtsheet.h"
#include "standin.h"

VLX_TEST_DOUBLE void SheetMarkFormatChanged(int) {}
