// The dialog manager's help topic of a keyword text: its list boxes ask
// with "@" or "{" before an item's text, its edit lines with the text from
// the selection on and their entry mode.
#include <cstring>

#include "command.h"
#include "editfield.h"
#include "helpscan.h"

uint16_t KeywordHelpTopic(const char* text, int count, int kind) {
  char copy[kEditFieldMaxText + 1];
  if (text == nullptr || count < 0) count = 0;
  if (count > kEditFieldMaxText) count = kEditFieldMaxText;
  int n = 0;
  while (n < count && text[n] != 0) ++n;
  std::memcpy(copy, text ? text : "", static_cast<size_t>(n));
  copy[n] = 0;
  return HelpContextScanInMode(copy, n, static_cast<uint16_t>(kind));
}
