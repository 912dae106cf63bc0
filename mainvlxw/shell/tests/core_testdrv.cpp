// A library with 17 of the country driver's 18 ordinals (7 is missing), for
// the binding tests.
#include <win/kernel.h>

namespace {
uint16_t entry() { return 0; }
}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, entry)
  WINLAYER_EXPORT(2, entry)
  WINLAYER_EXPORT(3, entry)
  WINLAYER_EXPORT(4, entry)
  WINLAYER_EXPORT(5, entry)
  WINLAYER_EXPORT(6, entry)
  WINLAYER_EXPORT(8, entry)
  WINLAYER_EXPORT(9, entry)
  WINLAYER_EXPORT(10, entry)
  WINLAYER_EXPORT(11, entry)
  WINLAYER_EXPORT(12, entry)
  WINLAYER_EXPORT(13, entry)
  WINLAYER_EXPORT(14, entry)
  WINLAYER_EXPORT(15, entry)
  WINLAYER_EXPORT(16, entry)
  WINLAYER_EXPORT(17, entry)
  WINLAYER_EXPORT(18, entry)
WINLAYER_EXPORTS_END
