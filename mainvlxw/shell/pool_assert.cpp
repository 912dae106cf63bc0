// The stop of a broken invariant: said on stderr where a developer sees
// it, then the process ends before the damage spreads into saved files.
#include <cstdio>
#include <cstdlib>

#include "vlxassert.h"

void VlxAssertFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}
