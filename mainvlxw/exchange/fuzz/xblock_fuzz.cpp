// Walks arbitrary bytes as an exchange block from another program: every
// look-up of every data kind must stay inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that a read past the end is a read past the copy.
  std::vector<uint8_t> block(data, data + size);
  const uint32_t length = static_cast<uint32_t>(size);
  unsigned sum = 0;
  for (int n = 0; n <= kDataKindCount + 1; ++n) {
    uint32_t found = 0;
    const uint8_t* p = ExchangeBlockFind(block.data(), length, DataKindCode(n), &found);
    if (p == nullptr) continue;
    if (p < block.data() || found > length || size_t(p - block.data()) > size - found) __builtin_trap();
    for (uint32_t i = 0; i < found; ++i) sum += p[i];
  }
  return static_cast<int>(sum & 0);
}
