// Test library FUNCTEST: plain procedures that a macro makes @functions of.
#include <win/kernel.h>

#include <cstdint>

namespace {
int16_t Plus(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
int32_t Triple(int32_t a) { return 3 * a; }
}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(1, "PLUS", Plus)
  WINLAYER_EXPORT_AS(2, "TRIPLE", Triple)
WINLAYER_EXPORTS_END
