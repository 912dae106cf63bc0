// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "extfile.h"
#include "standin.h"

VLX_TEST_DOUBLE ExtFileEntry* ExtFileEntryAt(int) { return nullptr; }

VLX_TEST_DOUBLE int ExtFileFirstSheet(int16_t) { return 0; }

VLX_TEST_DOUBLE int ExtFilePath(int, PathObj*) { return 9238; }
