// Test doubles of the outside-database layer, which sits above this
// library: its own tests link without it.
#include "querydb.h"
#include "standin.h"

VLX_TEST_DOUBLE int32_t OutsideDatabaseService(uint16_t, void*) { return 0; }
