// Least working form of the database engine for the database @functions'
// argument preparation: without the engine a query gives ERR.
#include "engine_deps.h"
#include "valstack.h"

__attribute__((weak)) uint8_t DbNestingCount = 0;

__attribute__((weak)) void DbQueryPrepare(int n, int) {
  VsDropManyPushErr(n);
  if (DbNestingCount > 0) --DbNestingCount;
}

__attribute__((weak)) void DbQueryFinish() {}
