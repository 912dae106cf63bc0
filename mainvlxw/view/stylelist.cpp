// The named styles as their descriptions list them, for the lists that
// offer a style by what it is for, and the first style still free.
#include <cstdio>
#include <cstring>

#include "dispdefaults.h"
#include "fmtstate.h"
#include "ritext.h"

namespace {
constexpr uint16_t kTextClearedDescription = 7514;
}

int StyleDescriptionList(char* out, int size) {
  const FormatSet* set = CurrentFormatSet;
  if (out == nullptr || size <= 0) return 0;
  out[0] = 0;
  if (set == nullptr) return 0;
  int at = 0, count = 0;
  for (int k = 0; k < kNamedStyleCount; ++k) {
    char line[8 + kNamedStyleDescriptionBytes];
    // The stored description may fill its field without its zero.
    const int n = std::snprintf(line, sizeof line, "%d-%.*s", k + 1, kNamedStyleDescriptionBytes - 1,
                                set->styleDescriptions[k]);
    // The list keeps room for its ending empty text.
    if (n < 0 || at + n + 2 > size) break;
    std::memcpy(out + at, line, size_t(n) + 1);
    at += n + 1;
    ++count;
  }
  out[at] = 0;
  return count;
}

int StyleDescriptionFind() {
  const FormatSet* set = CurrentFormatSet;
  if (set == nullptr) return 0;
  const char* cleared = TextById(kTextClearedDescription);
  if (cleared == nullptr) cleared = "";
  for (int k = 0; k < kNamedStyleCount; ++k)
    if (std::strncmp(set->styleDescriptions[k], cleared, kNamedStyleDescriptionBytes) == 0) return k + 1;
  return 0;
}
