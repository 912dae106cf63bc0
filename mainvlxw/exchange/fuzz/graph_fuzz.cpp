// Arbitrary bytes as the graph format from another program: its two sizes
// are held against the bytes there before anything is copied.
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange.h"

namespace {
void* begin(uint16_t c, uint32_t n) { return ExchangeBlockBegin(c, n); }
void* grow(uint16_t c, uint32_t n) { return ExchangeBlockGrow(c, n); }
int keep(uint16_t c) { return ExchangeBlockEnd(c, 1); }
int drop(uint16_t c) { return ExchangeBlockEnd(c, 0); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  RangeDesc target{};
  ExchangeWriterReset();
  AcceptContext c{&target, {begin, grow, keep, drop}, bytes.data(), nullptr, uint32_t(bytes.size()), 0};
  const int r = GraphAccept(&c, 0);
  const uint16_t h = ExchangeWriterHandle();
  if (r == 0 && h) {
    // What was accepted lies within the block written.
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    uint32_t n = 0;
    if (ExchangeBlockFind(p, GlobalSize(h), kKindSourceRef, &n) == nullptr) __builtin_trap();
    if (ExchangeBlockFind(p, GlobalSize(h), kKindGraphPicture, &n) == nullptr) __builtin_trap();
    GlobalUnlock(h);
  }
  if (h) GlobalFree(h);
  ExchangeWriterReset();
  return 0;
}
