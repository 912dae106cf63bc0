// The item of a command-tree menu that a typed letter names. A file of its
// own, so that a program that answers the letters itself (the command
// library's tests do) still links with the menu line.
#include <cctype>

#include "ritext.h"
#include "viewkeys.h"

int MenuItemByLetter(uint16_t textId, uint16_t count, char letter) {
  const int want = std::toupper(static_cast<unsigned char>(letter));
  for (uint16_t i = 0; i < count; ++i) {
    char name[256];
    if (MessageText(textId + i, name, sizeof name) > 0 && std::toupper(static_cast<unsigned char>(name[0])) == want)
      return i;
  }
  return -1;
}
