// Test double of the query core's record walk for the tests of the
// libraries below it: with no query engine there is no record to walk, so
// the three prepared entries go and the accumulator becomes ERR, as a
// failed run leaves it.
#include "query.h"
#include "standin.h"
#include "valstack.h"

VLX_TEST_DOUBLE int32_t DbQueryWalk(DbStepRoutine) {
  VsDropMany(VsDepth() < 4 ? VsDepth() : 4);
  VsPushErr();
  return 1;
}
