// Test doubles of the formatting layer's part of a save: its own tests
// link without that layer, and a saved worksheet then carries no format
// data. The program links the owner.
#include "fmtside.h"
#include "standin.h"

VLX_TEST_DOUBLE int FormatSideFileSave(const char*) { return 0; }
