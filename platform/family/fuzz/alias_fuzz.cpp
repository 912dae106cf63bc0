// Any bytes as the user name service's alias file: either a well-formed
// alias that encodes back to the same bytes, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "aliasfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string alias;
  if (AliasDecode(data, size, &alias)) {
    if (alias.empty() || alias.size() > 128) std::abort();
    if (AliasEncode(alias) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  }
  return 0;
}
