// The messages an OLE client or server reads from the other program.
#include <win/ole.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OleFuzzWire(data, size);
  return 0;
}
