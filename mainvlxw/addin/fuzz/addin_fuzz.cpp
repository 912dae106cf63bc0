// Add-in file heads and [AUTOLOAD ADDINS] values: the first bytes are a
// file head; the rest is a key and its value, split at the first NUL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "addinparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t head = size < kAddinHeadSize ? size : kAddinHeadSize;
  AddinHeadKind(data, head);
  const std::string rest(reinterpret_cast<const char*>(data) + head, size - head);
  const size_t nul = rest.find('\0');
  const std::string key = rest.substr(0, nul);
  const std::string value = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  AutoloadEntry e;
  if (AutoloadParse(key.c_str(), value.c_str(), "ADN", "C:\\VLXW\\", "", &e)) {
    if (std::strlen(e.path) >= kAutoloadPathSize || e.keySlot > 7) __builtin_trap();
  }
  return 0;
}
