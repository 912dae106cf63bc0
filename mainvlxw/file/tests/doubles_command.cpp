// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "file_neighbours.h"
#include "standin.h"

VLX_TEST_DOUBLE int KeyBreakPending() { return g_keyBreakPendingHook ? g_keyBreakPendingHook() : 0; }
