// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "file_neighbours.h"
#include "standin.h"

// Weak: the external-file table defines the real rebind.
VLX_TEST_DOUBLE void ExtFileRebindAll() {}

// Without the add-in host no file holds document add-in lists.
VLX_TEST_DOUBLE void DocAddinListsRelease(int16_t) {}
