// The character layer's comparisons by the ASCII rules, built only while
// the character services library is not in the tree.
#include <cstring>

#include "mbcs.h"

namespace {
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

// Without the country driver the ASCII rules apply.
int StrCompareNoCase(const char* s1, const char* s2) {
  for (;; ++s1, ++s2) {
    int a = Upper(static_cast<unsigned char>(*s1)), b = Upper(static_cast<unsigned char>(*s2));
    if (a != b || a == 0) return Sign(a - b);
  }
}

int StrCompareCollated(const char* s1, const char* s2, uint16_t) {
  int r = StrCompareNoCase(s1, s2);
  return r != 0 ? r : Sign(std::strcmp(s1, s2));
}

// '?' matches one character, '*' any run, case ignored; 1 when the text
// matches the pattern, else 0.
int StrCompareWildcard(const char* pattern, const char* text) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*text) {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == '?' || (*pattern && Upper(static_cast<unsigned char>(*pattern)) ==
                                                   Upper(static_cast<unsigned char>(*text)))) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return 0;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern ? 0 : 1;
}
