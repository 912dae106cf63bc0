// Feeds bytes to the resource text loader as a file, then reads every text
// that the table answers for.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ritext.h"

namespace {
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int readBytes(void* ctx, void* buf, int n) {
  auto* b = static_cast<Bytes*>(ctx);
  size_t k = b->size - b->at < size_t(n) ? b->size - b->at : size_t(n);
  if (k != 0) std::memcpy(buf, b->data + b->at, k);
  b->at += k;
  return int(k);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes b = {data, size, 0};
  TextTable* t = nullptr;
  if (TextFileLoadFrom(RiSource{readBytes, &b}, &t) != kRiLoaded) return 0;
  char buf[300];
  volatile size_t sink = 0;
  for (int n = 0; n < 65536; ++n) {
    const char* s = TextByIdIn(t, uint16_t(n));
    if (s == nullptr) continue;
    sink = sink + std::strlen(s);
    sink = sink + size_t(MessageTextIn(t, uint16_t(n), buf, sizeof buf));
  }
  TextFileFree(t);
  return 0;
}
