// Test module KTEST1: entries by ordinal and by name.
#include <win/kernel.h>

namespace {
int Add(int a, int b) { return a + b; }
}  // namespace

WINLAYER_API int KTest1Named(void) { return 42; }

int Twice(int x) { return 2 * x; }

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, KTest1Named)
  WINLAYER_EXPORT_AS(2, "TWICE", Twice)
  WINLAYER_EXPORT(7, Add)
WINLAYER_EXPORTS_END
