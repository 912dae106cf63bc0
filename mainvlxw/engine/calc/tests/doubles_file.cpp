// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "openfile.h"
#include "standin.h"

VLX_TEST_DOUBLE void FileSetCalcSettings(int16_t, const uint16_t*) {}
