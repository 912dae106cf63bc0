// Fuzz target: the bytes the desktop service reads from two programs, as
// whole, partial or malformed frames, handled as the service handles them.
#include <win/user.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DesktopFuzzServiceInput(data, size);
  return 0;
}
