// Feeds bytes to the settings cache as the settings file, then looks up
// sections and keys, key lists and integers in it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 0xFFFF) return 0;
  if (IniCacheFromBytes(data, uint32_t(size)) == 0) return 0;
  static const char* const kSections[] = {"config", "COUNTRY", "directories", "", "[", "a"};
  static const char* const kKeys[] = {"DRIVER", "CURRENCY_STRING", "DEFAULT_DIR", "UNDO", "", "A", "=", " "};
  char buf[600];
  char small[3];
  for (const char* s : kSections) {
    IniGetString(s, nullptr, "", buf, sizeof buf);
    IniGetString(s, nullptr, "", small, sizeof small);
    for (const char* k : kKeys) {
      IniGetString(s, k, "dflt", buf, sizeof buf);
      IniGetString(s, k, "dflt", small, sizeof small);
      IniGetInt(s, k, 7);
    }
  }
  // Names taken from the input itself reach every line it holds.
  std::string first(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
  IniGetString(first.c_str(), first.c_str(), "", buf, sizeof buf);
  IniGetString(first.c_str(), nullptr, "", buf, sizeof buf);
  IniCacheFree();
  return 0;
}
