// Feeds arbitrary names and patterns to the name parser (names come from
// macros and add-ins): the input up to its first zero is the pattern, the
// rest the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "objname.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.find('\0');
  const std::string pattern = cut == std::string::npos ? "Chart %U" : in.substr(0, cut);
  const std::string text = cut == std::string::npos ? in : in.substr(cut + 1);
  // The patterns are the program's own: each placeholder has its argument.
  // A pattern with more placeholders than arguments here is not one.
  size_t marks = 0;
  for (char ch : pattern) marks += ch == '%';
  if (marks > 8) return 0;
  uint16_t a = 0, b = 0, c = 0, d = 0;
  NameParse(text.c_str(), pattern.c_str(), &a, &b, &c, &d, &a, &b, &c, &d);
  char out[kDrawNameBytes];
  NameFormat(out, sizeof out, pattern.c_str(), "x", 1u, 2, "y", 3u, 4, "z", 5u, 6, "w", 7u, 8);
  return 0;
}
