// Least forms of the sheet and data commands' services that the macro
// reader calls.
#include "standin.h"
#include <cctype>
#include <cstring>

#include "commands.h"
#include "macro.h"
#include "macrokw.h"
#include "ritext.h"

// Without the step dialog no step is granted.
VLX_STANDIN(commands) int MacroStepGate() { return 0; }
// Without the option table every option's value is a text.
VLX_STANDIN(commands) uint16_t MacroSetOptionType() { return kArgString; }
// A word group is one resource text (3450 + group) of words between bars;
// the lookup ignores case.
VLX_STANDIN(commands) int TextGroupFind(const char* text, uint16_t group) {
  if (text == nullptr || group > 127) return -1;
  char words[1024];
  if (MessageText(3450 + group, words, sizeof words) <= 0) return -1;
  const size_t n = std::strlen(text);
  int position = 0;
  for (const char* w = words;; ++position) {
    const char* end = std::strchr(w, '|');
    const size_t len = end ? static_cast<size_t>(end - w) : std::strlen(w);
    if (len == n) {
      size_t k = 0;
      while (k < n && std::toupper(static_cast<unsigned char>(w[k])) == std::toupper(static_cast<unsigned char>(text[k]))) ++k;
      if (k == n) return position;
    }
    if (end == nullptr) return -1;
    w = end + 1;
  }
}
// The sheet and data commands' keyword handlers: until they are built each
// keeps what it was given and does nothing.
#define MACRO_HANDLER_STANDIN(index, name) \
  VLX_STANDIN(commands) int name() { return MacroKeywordCallRecord(index); }
MACRO_STANDIN_HANDLERS(MACRO_HANDLER_STANDIN)
#undef MACRO_HANDLER_STANDIN
