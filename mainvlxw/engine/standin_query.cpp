// Least working form of the database engine for the database @functions'
// argument preparation: without the engine a query gives ERR.
#include "engine_deps.h"
#include "standin.h"
#include "valstack.h"

VLX_STANDIN(query) uint8_t DbNestingCount = 0;

VLX_STANDIN(query) void DbQueryPrepare(int n, int) {
  VsDropManyPushErr(n);
  if (DbNestingCount > 0) --DbNestingCount;
}

VLX_STANDIN(query) void DbQueryFinish() {}
