// Arbitrary bytes as the command text of another program's DDE execute:
// the parser reads within the block and makes lines of at most 513
// characters, none when it refuses the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ddeserver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  std::vector<std::string> lines;
  const int refused = DdeExecuteParse(text.data(), uint32_t(text.size()), &lines);
  if (refused && !lines.empty()) __builtin_trap();
  for (const std::string& l : lines)
    if (l.size() > 513) __builtin_trap();
  return 0;
}
