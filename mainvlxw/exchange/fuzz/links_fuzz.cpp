// Arbitrary bytes as a link record of a worksheet file (its type word
// first): every counted text is read within the record, and what is read
// back fits in it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return 0;
  std::vector<uint8_t> record(data, data + size);
  LinkRecordFields f;
  if (LinkRecordParse(record.data(), uint16_t(record.size()), &f) == 0) {
    size_t total = 6;
    for (const auto& t : f.texts) total += 2 + t.size() + 1;
    if (total > size) __builtin_trap();
  }
  return 0;
}
