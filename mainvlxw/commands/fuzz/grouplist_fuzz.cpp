// The groupware's list of temporary attachment names is read from disk:
// any bytes, with or without a final terminator, must be looked through
// without reading past them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // The first line of the input is the name looked for, the rest the list.
  size_t split = 0;
  while (split < size && data[split] != '\n') ++split;
  std::vector<char> name(data, data + split);
  name.push_back(0);
  const size_t rest = split < size ? size - split - 1 : 0;
  std::vector<char> list(data + size - rest, data + size);   // exactly the bytes: no terminator added
  GroupwareListHas(list.empty() ? nullptr : list.data(), static_cast<int>(list.size()), name.data());
  return 0;
}
