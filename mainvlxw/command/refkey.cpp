// The engine's reference-key routine of the edit line: what F3 and F4 act
// on at the selection of a typed entry, and for F4 the reference's next
// absolute form.
#include "command.h"
#include "keyboard.h"
#include "reftext.h"

int ReferenceKeyFind(uint16_t keyCode, const char* text, uint16_t at, ReferenceKeyAnswer* answer, char* replacement,
                     int size) {
  ReferenceKeyAnswer found{};
  if (replacement != nullptr && size > 0) replacement[0] = 0;
  if (text == nullptr) text = "";
  int start = at, length = 0;
  const int kind = ItemAtCursor(text, &start, &length, nullptr, nullptr, keyCode);
  if (keyCode == key::kF4) {
    // The cycle reads the reference itself, file part included.
    if ((kind == kItemReference || kind == kItemName) && replacement != nullptr) {
      const int n = ReferenceTextCycle(text + start, length, replacement, size);
      found = n > 0 ? ReferenceKeyAnswer{4, static_cast<uint16_t>(start), static_cast<uint16_t>(length)}
                    : ReferenceKeyAnswer{5, static_cast<uint16_t>(start), static_cast<uint16_t>(length)};
      if (n <= 0) replacement[0] = 0;
    }
  }
  // F3 names the list the edit line offers for the item: the @functions for
  // an @function's name, the range names for a reference or a name (or for
  // a place in a value entry where one may begin), the macro keywords for a
  // keyword in braces.
  if (keyCode == key::kF3) {
    const auto s = static_cast<uint16_t>(start), n = static_cast<uint16_t>(length);
    if (kind == kItemFunction) found = ReferenceKeyAnswer{1, s, n};
    else if (kind == kItemReference || kind == kItemName) found = ReferenceKeyAnswer{2, s, n};
    else if (kind == kItemKeyword) found = ReferenceKeyAnswer{3, s, n};
  }
  if (answer != nullptr) *answer = found;
  return found.kind;
}
