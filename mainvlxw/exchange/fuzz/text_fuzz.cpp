// Arbitrary bytes as the text format from another program: the parser
// reads to the NUL or the end of the bytes, whichever comes first, and its
// counts stay within the sheet's limits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  RangeDesc target{};
  AcceptContext c{&target, {}, bytes.data(), nullptr, uint32_t(bytes.size()), 0};
  if (TextAccept(&c, kCfText) == 0) {
    if (c.result == nullptr || c.result->columns > 256 || c.result->rows > 8192 || c.result->sheets > 256)
      __builtin_trap();
    delete c.result;
  }
  return 0;
}
