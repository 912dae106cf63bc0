// The clipboard settings read at start-up: the built-in formats, two texts,
// and the copy and paste priority orders of section [Clipboard].
#include <cstring>

#include "exchange.h"
#include "ritext.h"
#include "settings.h"
#include "shell.h"
#include "startup_internal.h"

namespace {
char g_clipTexts[2][8];
int16_t g_stripLeadingBlanks;
}  // namespace

void ClipboardPriorityRead(int list, const char* key) {
  char value[256];
  if (IniGetString("Clipboard", key, "", value, sizeof value) <= 0) return;
  int k = 1;
  char* p = value;
  while (*p) {
    char* end = std::strchr(p, ',');
    if (end) *end = 0;
    // Blanks around a name are not part of it.
    while (*p == ' ' || *p == '\t') ++p;
    size_t n = std::strlen(p);
    while (n && (p[n - 1] == ' ' || p[n - 1] == '\t')) p[--n] = 0;
    if (*p) {
      const int at = ClipboardFormatFind(list, p, k);
      if (at >= 0) {
        if (at != k) ClipboardFormatMove(list, at, k);
        ++k;
      }
    }
    if (!end) break;
    p = end + 1;
  }
}

int ClipboardOptionsRead() {
  ClipboardFormatsRegister();
  MessageText(1804, g_clipTexts[0], sizeof g_clipTexts[0]);
  MessageText(1805, g_clipTexts[1], sizeof g_clipTexts[1]);
  g_stripLeadingBlanks = IniGetInt("Clipboard", "StripLeadingBlanks", 0);
  return 0;
}

int ClipboardSettingsInit() {
  ClipboardCallbacksInstall();
  ClipboardOptionsRead();
  ClipboardPriorityRead(0, "CopyPriority");
  ClipboardPriorityRead(1, "PastePriority");
  ExchangeStateByte() = static_cast<uint8_t>(ExchangeStateByte() | 4);
  return 0;
}
