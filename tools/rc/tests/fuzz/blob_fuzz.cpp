// The kernel's checks of a module's resource blob, on arbitrary bytes: every
// lookup and string walk must stay inside the blob.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resourceblob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private copy, so that reads past the end are caught by the sanitizers.
  std::vector<uint8_t> copy(data, data + size);
  const winres::Blob blob(copy.data(), static_cast<uint32_t>(copy.size()));
  const winres::Query types[] = {winres::MakeQuery(MAKEINTRESOURCE(6)), winres::MakeQuery(MAKEINTRESOURCE(10)),
                                 winres::MakeQuery("TLIST"), winres::MakeQuery("#5")};
  const winres::Query names[] = {winres::MakeQuery(MAKEINTRESOURCE(1)), winres::MakeQuery(MAKEINTRESOURCE(2)),
                                 winres::MakeQuery("CONFIG"), winres::MakeQuery("#258")};
  unsigned sum = 0;
  for (const auto& t : types)
    for (const auto& n : names) {
      const int i = blob.Find(t, n);
      const winres::Span s = blob.Data(i);
      for (uint32_t k = 0; k < s.size; ++k) sum += s.data[k];
      for (unsigned j = 0; j < 16; ++j) {
        winres::Span text;
        if (winres::BlockString(s, j, &text))
          for (uint32_t k = 0; k < text.size; ++k) sum += text.data[k];
      }
    }
  for (uint32_t i = 0; i < blob.Count(); ++i) sum += blob.TypeIs(static_cast<int>(i), types[0]);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
