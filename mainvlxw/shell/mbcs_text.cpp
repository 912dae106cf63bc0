// Character services on message texts. The texts belong to the resource
// text service; it is referenced weakly so that programs without message
// texts link the character services alone.
#include "mbcs_internal.h"

const char* TextById(uint16_t n) __attribute__((weak));

namespace {
const char* Text(uint16_t message) { return TextById != nullptr ? TextById(message) : nullptr; }
}  // namespace

int TextHasCharNoCase(uint16_t message, uint8_t b) {
  const char* t = Text(message);
  return t != nullptr ? StrHasCharNoCase(t, b) : 0;
}

int StrPrefixText(uint16_t message, const char** cursor) {
  const char* t = Text(message);
  return t != nullptr ? StrPrefixNoCase(t, cursor) : 1;
}
