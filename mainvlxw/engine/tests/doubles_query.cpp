// Test double of the database engine for the value stack's database
// argument preparation (the query engine sits above this library): without
// it a database @function gives ERR.
#include "engine_deps.h"
#include "standin.h"
#include "valstack.h"

VLX_TEST_DOUBLE uint8_t DbNestingCount = 0;

VLX_TEST_DOUBLE void DbQueryPrepare(int n, int) {
  VsDropManyPushErr(n);
  if (DbNestingCount > 0) --DbNestingCount;
}

VLX_TEST_DOUBLE void DbQueryFinish() {}
