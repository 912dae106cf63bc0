// Macro-text templates: the text that a command dialog's trigger carries,
// turned into the macro command the dialog stands for by reading the states
// of the dialog's controls.
//
// The output is a growable dialog-heap buffer of NUL-separated lines; after
// every append the text is followed by two NULs, so that a caller may hand
// the buffer on as a list of lines at any point.
#include <cstdio>
#include <cstring>

#include "dlgmgr.h"
#include "error.h"
#include "mbcs.h"
#include "recorder.h"
#include "ritext.h"

namespace {

constexpr unsigned char kEsc = 27;
constexpr unsigned char kKeyRun = 0xFF;
constexpr uint16_t kOutputFirst = 512;
constexpr uint16_t kEditBufferFirst = 512;
constexpr uint16_t kEditBufferSlack = 128;
constexpr int kTextIdMax = 512;
constexpr int kItemTextMax = 1024;   // room for any list item's text

// Bit 0 of a control's flags: the user changed it since the dialog was
// filled (the same bit the check boxes and 2166 set).
constexpr uint16_t kControlChanged = kDlgFlagFreeData;
constexpr uint8_t kClassCombo = 17;

// Control messages the codes read.
constexpr uint16_t kMsgCheckState = 1024, kMsgSelectionLike = 1031, kMsgSelection = 1033,
                   kMsgMultiItemSelected = 1034, kMsgMultiCount = 1036, kMsgText = 2041, kMsgPosition = 2068,
                   kMsgTextFor = 2095, kMsgItemPair = 2142, kMsgIndexBy = 2149, kMsgTextLength = 2170;

constexpr int16_t kModeAlways = -1, kModeChanged = -2, kModeTextsAlways = -3, kModeTextsChanged = -4;

struct Expansion {
  const unsigned char* p;
  int16_t mode;
  DlgControl* const* controls;
  int controlCount;
  int nextControl = 0;
  char** out;
  uint16_t* length;
  uint16_t* capacity;
  bool braces = false;
  bool menuPath = false;
  bool changedSeen = false;
  bool failed = false;   // out of memory
  bool stop = false;     // %t with its box off
  int codes = 0;
  int successes = 0;

  bool KeywordTexts() const { return mode == kModeTextsAlways || mode == kModeTextsChanged; }
  bool ChangeOnlyMode() const { return mode == kModeChanged || mode == kModeTextsChanged; }
};

// Room for `more` bytes and the two terminators after them.
bool Reserve(Expansion& e, size_t more) {
  const size_t need = size_t(*e.length) + more + 2;
  if (*e.out != nullptr && need <= *e.capacity) return true;
  if (need > 0xFFF0) return false;
  size_t grown = *e.capacity < kOutputFirst ? kOutputFirst : *e.capacity;
  while (grown < need) grown *= 2;
  if (grown > 0xFFF0) grown = 0xFFF0;
  void* block = *e.out == nullptr ? DlgBlockAlloc(static_cast<uint16_t>(grown))
                                  : DlgBlockResize(*e.out, static_cast<uint16_t>(grown));
  if (block == nullptr) return false;
  *e.out = static_cast<char*>(block);
  *e.capacity = static_cast<uint16_t>(grown);
  return true;
}

bool Put(Expansion& e, const char* bytes, size_t n) {
  if (e.failed) return false;
  if (!Reserve(e, n)) {
    e.failed = true;
    return false;
  }
  std::memcpy(*e.out + *e.length, bytes, n);
  *e.length = static_cast<uint16_t>(*e.length + n);
  (*e.out)[*e.length] = 0;
  (*e.out)[*e.length + 1] = 0;
  return true;
}

bool PutByte(Expansion& e, unsigned char c) {
  const char b = static_cast<char>(c);
  return Put(e, &b, 1);
}

void PutText(Expansion& e, const char* text) { Put(e, text, std::strlen(text)); }

void PutQuotedId(Expansion& e, uint16_t id) {
  char text[kTextIdMax];
  MessageText(id, text, sizeof text);
  PutByte(e, '"');
  PutText(e, text);
  PutByte(e, '"');
}

void PutNumber(Expansion& e, long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", n);
  PutText(e, text);
}

// A two-byte text id of the template; 0 when the template ends first.
uint16_t ReadId(Expansion& e) {
  if (e.p[0] == 0 || e.p[1] == 0) {
    while (*e.p != 0) ++e.p;
    return 0;
  }
  const uint16_t id = static_cast<uint16_t>((e.p[0] | (e.p[1] << 8)) & 0x7FFF);
  e.p += 2;
  return id;
}

// Skips to the closing ")" (or the template's end) and past it.
void SkipToClose(Expansion& e) {
  while (*e.p != 0 && *e.p != ')') ++e.p;
  if (*e.p == ')') ++e.p;
}

// Writes the template text from here to the closing ")" and steps past it.
void WriteToClose(Expansion& e) {
  const unsigned char* start = e.p;
  while (*e.p != 0 && *e.p != ')') ++e.p;
  Put(e, reinterpret_cast<const char*>(start), size_t(e.p - start));
  if (*e.p == ')') ++e.p;
}

DlgControl* TakeControl(Expansion& e) {
  if (e.controls == nullptr || e.nextControl >= e.controlCount) return nullptr;
  DlgControl* c = e.controls[e.nextControl++];
  if (c != nullptr && (c->flags & kControlChanged) != 0) e.changedSeen = true;
  return c;
}

int32_t Ask(DlgControl* c, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  if (c == nullptr) return -1;
  return DlgSend(c, DlgOwnerWindow(c), message, 0, wParam, lParam);
}

// The control's text in a dialog-heap buffer of at least its length + 128;
// null with `failed` set when memory is out, null alone without a control.
char* ControlText(Expansion& e, DlgControl* c) {
  if (c == nullptr) return nullptr;
  const int32_t stored = Ask(c, kMsgTextLength);
  const size_t n = (stored > kEditBufferFirst ? size_t(stored) : kEditBufferFirst) + kEditBufferSlack;
  if (n > 0xFFF0) {
    e.failed = true;
    return nullptr;
  }
  char* text = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n)));
  if (text == nullptr) {
    e.failed = true;
    return nullptr;
  }
  Ask(c, kMsgText, static_cast<uint16_t>(n), reinterpret_cast<LPARAM>(text));
  text[n - 1] = 0;
  return text;
}

// The escaped text ({, } and ~ between braces); false when nothing was written.
bool PutEscaped(Expansion& e, const char* text) {
  if (text == nullptr || text[0] == 0) return false;
  const size_t n = std::strlen(text);
  if (n * 3 + 1 > 0xFFF0) {
    e.failed = true;
    return false;
  }
  char* escaped = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n * 3 + 1)));
  if (escaped == nullptr) {
    e.failed = true;
    return false;
  }
  const int m = MacroTextEscape(text, escaped);
  Put(e, escaped, size_t(m));
  DlgBlockFree(escaped);
  return true;
}

// A character of a %x, %l or %r code: one byte inside braces or a menu
// path, else the classic-menu key ESC + byte.
void PutKeyChar(Expansion& e, unsigned char c) {
  if (!e.braces && !e.menuPath) PutByte(e, kEsc);
  PutByte(e, c);
}

// The characters of a %x, %l or %r code up to its ")".
size_t ReadChars(Expansion& e, unsigned char* chars, size_t size) {
  size_t n = 0;
  while (*e.p != 0 && *e.p != ')') {
    if (n < size) chars[n++] = *e.p;
    ++e.p;
  }
  if (*e.p == ')') ++e.p;
  return n;
}

// A number of a %c( n ) or %i( n ) code; the "(" is optional.
long ReadParenNumber(Expansion& e) {
  if (*e.p == '(') ++e.p;
  long n = 0;
  bool negative = false;
  while (*e.p == ' ') ++e.p;
  if (*e.p == '-') {
    negative = true;
    ++e.p;
  }
  while (*e.p >= '0' && *e.p <= '9') {
    n = n * 10 + (*e.p - '0');
    if (n > 0xFFFF) n = 0xFFFF;
    ++e.p;
  }
  SkipToClose(e);
  return negative ? -n : n;
}

bool HasClose(unsigned char code) {
  switch (code) {
    case 'c': case 'L': case 'R': case 'X': case 'x': case 'l': case 'r': case 'i': return true;
    default: return false;
  }
}

bool TakesControl(unsigned char code) {
  switch (code) {
    case 'P': case 'p': case 'S': case 'Z': case 'g': case 'z': return false;
    default: return true;
  }
}

// One code whose letter `code` has been read; answers whether it succeeded.
bool Code(Expansion& e, unsigned char code, bool changeOnly) {
  switch (code) {
    case 'P': {
      char text[1024];
      if (DlgKeyState(text, 0) == 0 || text[0] == 0) return false;
      PutText(e, text);
      return true;
    }
    case 'p': {
      const unsigned char prefix = *e.p;
      if (prefix == 0) return false;
      ++e.p;
      char text[1024];
      if (DlgKeyState(text, 0) == 0 || text[0] == 0) return false;
      PutByte(e, prefix);
      PutText(e, text);
      return true;
    }
    case 'Z': {
      const uint16_t id = ReadId(e);
      SkipToClose(e);
      if (id == 0) return false;
      char text[kTextIdMax];
      MessageText(id, text, sizeof text);
      PutText(e, text);
      return true;
    }
    case 'S':
    case 'g':
      // The dialog class's own text and the drawn-object name have no
      // source here: the code writes nothing.
      return false;
    case 'z':
      if (!e.KeywordTexts()) Put(e, "", 1);
      return true;
    default:
      break;
  }
  DlgControl* c = TakeControl(e);
  if (changeOnly && c != nullptr && (c->flags & kControlChanged) == 0) {
    // Unchanged: the code's fallback text instead, and it counts as held.
    if (HasClose(code)) {
      if (code == 'X') {
        ReadId(e);
        ReadId(e);
      } else if (code == 'c' || code == 'i') {
        ReadParenNumber(e);
        return true;
      }
      WriteToClose(e);
    }
    return true;
  }
  switch (code) {
    case 'A':
    case 'a': {
      const int32_t at = Ask(c, c != nullptr && c->classNumber == kClassCombo ? kMsgSelectionLike : kMsgSelection);
      if (at < 0) return false;
      PutNumber(e, code == 'a' ? at + 1 : at);
      return true;
    }
    case 'C': {
      const int32_t at = Ask(c, kMsgSelectionLike);
      if (at < 0) return false;
      PutNumber(e, at);
      return true;
    }
    case 'I': {
      const unsigned char digit = *e.p;
      if (digit < '0' || digit > '9') return false;
      ++e.p;
      const int32_t at = Ask(c, kMsgIndexBy, static_cast<uint16_t>(digit - '0'));
      if (at < 0) return false;
      PutNumber(e, digit == '0' ? at - 1 : at);
      return true;
    }
    case 'c': {
      const long n = ReadParenNumber(e);
      if (c == nullptr) return false;
      char text[kItemTextMax];
      text[0] = 0;
      Ask(c, kMsgTextFor, static_cast<uint16_t>(n), reinterpret_cast<LPARAM>(text));
      text[sizeof text - 1] = 0;
      if (text[0] == 0) return false;
      PutText(e, text);
      return true;
    }
    case 'E': {
      char* text = ControlText(e, c);
      if (text == nullptr) return false;
      const bool some = text[0] != 0;
      if (some) {
        PutByte(e, '"');
        for (const char* t = text; *t != 0; ++t) {
          if (*t == '"') PutByte(e, '"');
          PutByte(e, static_cast<unsigned char>(*t));
        }
        PutByte(e, '"');
      }
      DlgBlockFree(text);
      return some;
    }
    case 'e': {
      char* text = ControlText(e, c);
      if (text == nullptr) return false;
      const bool some = PutEscaped(e, text);
      DlgBlockFree(text);
      return some;
    }
    case 'j': {
      char* text = ControlText(e, c);
      if (text == nullptr) return false;
      const size_t n = std::strlen(text) * 3 + 1;
      char* product = n <= 0xFFF0 ? static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n))) : nullptr;
      bool some = false;
      if (product == nullptr) e.failed = true;
      else if (TextAnsiToMbcs(text, product, static_cast<uint16_t>(n)) >= 0) some = PutEscaped(e, product);
      DlgBlockFree(product);
      DlgBlockFree(text);
      return some;
    }
    case 'F': {
      const int32_t at = Ask(c, kMsgSelection);
      if (at < 0) return false;
      const auto ref = static_cast<FarRef>(Ask(c, kMsgItemPair, static_cast<uint16_t>(at)));
      const char* pair = ref != 0 ? static_cast<const char*>(FarRefNear(ref)) : nullptr;
      if (pair == nullptr) return false;
      PutText(e, pair);
      PutByte(e, ';');
      PutText(e, pair + std::strlen(pair) + 1);
      return true;
    }
    case 'M': {
      // prefix % suffix ]
      const unsigned char* prefix = e.p;
      while (*e.p != 0 && *e.p != '%') ++e.p;
      const size_t prefixLength = size_t(e.p - prefix);
      if (*e.p == '%') ++e.p;
      const unsigned char* suffix = e.p;
      while (*e.p != 0 && *e.p != ']') ++e.p;
      const size_t suffixLength = size_t(e.p - suffix);
      if (*e.p == ']') ++e.p;
      const int32_t count = Ask(c, kMsgMultiCount);
      bool some = false;
      for (int32_t i = 0; i < count && !e.failed; ++i) {
        if (Ask(c, kMsgMultiItemSelected, static_cast<uint16_t>(i)) <= 0) continue;
        char text[kItemTextMax];
        text[0] = 0;
        Ask(c, kMsgTextFor, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(text));
        text[sizeof text - 1] = 0;
        auto runs = [&](const unsigned char* s, size_t n) {
          bool run = false;
          for (size_t k = 0; k < n; ++k) {
            if (s[k] == kKeyRun) run = !run;
            else if (run) {
              PutByte(e, kEsc);
              PutByte(e, s[k]);
            } else {
              PutByte(e, s[k]);
            }
          }
        };
        runs(prefix, prefixLength);
        PutText(e, text);
        runs(suffix, suffixLength);
        some = true;
      }
      return some;
    }
    case 'L': {
      uint16_t ids[64];
      size_t n = 0;
      while (*e.p != 0 && *e.p != ')') {
        const uint16_t id = ReadId(e);
        if (n < sizeof ids / sizeof ids[0]) ids[n++] = id;
      }
      if (*e.p == ')') ++e.p;
      const int32_t at = Ask(c, kMsgPosition);
      if (at < 0 || size_t(at) >= n) return false;
      PutQuotedId(e, ids[at]);
      return true;
    }
    case 'R': {
      // Pairs of (control, text id): the first pair's control is the one
      // already taken.
      bool some = false;
      DlgControl* button = c;
      bool first = true;
      while (*e.p != 0 && *e.p != ')') {
        if (!first) button = TakeControl(e);
        first = false;
        const uint16_t id = ReadId(e);
        if (!some && button != nullptr && Ask(button, kMsgCheckState) == 1) {
          PutQuotedId(e, id);
          some = true;
        }
      }
      if (*e.p == ')') ++e.p;
      return some;
    }
    case 'X': {
      const uint16_t off = ReadId(e);
      const uint16_t on = ReadId(e);
      const int32_t state = Ask(c, kMsgCheckState);
      if (state == 0 || state == 1) {
        PutQuotedId(e, state == 1 ? on : off);
        SkipToClose(e);
      } else {
        WriteToClose(e);
      }
      return true;
    }
    case 'x': {
      unsigned char chars[2] = {0, 0};
      const size_t n = ReadChars(e, chars, 2);
      const int32_t state = Ask(c, kMsgCheckState);
      const size_t k = state == 1 ? 1 : 0;
      if (c == nullptr || k >= n) return false;
      PutKeyChar(e, chars[k]);
      return true;
    }
    case 'l':
    case 'r': {
      unsigned char chars[64];
      const size_t n = ReadChars(e, chars, sizeof chars);
      int32_t at = -1;
      if (code == 'l') {
        at = Ask(c, kMsgPosition);
      } else {
        // One button of the group for each character, the first already taken.
        DlgControl* button = c;
        for (size_t k = 0; k < n; ++k) {
          if (k > 0) button = TakeControl(e);
          if (at < 0 && button != nullptr && Ask(button, kMsgCheckState) == 1) at = static_cast<int32_t>(k);
        }
      }
      if (at < 0 || size_t(at) >= n) return false;
      if (chars[at] != '*') PutKeyChar(e, chars[at]);
      return true;
    }
    case 't':
      if (Ask(c, kMsgCheckState) != 1) e.stop = true;
      return true;
    case 'f':
      return Ask(c, kMsgCheckState) > 0;
    case '3':
      return Ask(c, kMsgCheckState) == 2;
    case 'n':
    case 'b': {
      char* text = ControlText(e, c);
      const bool some = text != nullptr && text[0] != 0;
      DlgBlockFree(text);
      return some;
    }
    case 'i': {
      const long n = ReadParenNumber(e);
      return c != nullptr && Ask(c, kMsgSelection) == n;
    }
    case 'o':
    case 's':
      return true;
    default:
      PutByte(e, code);
      return true;
  }
}

// Drops the ";" that stand before a final "}" of the text from `from`.
void TrimFinalSemicolons(Expansion& e, uint16_t from) {
  char* t = *e.out;
  uint16_t end = *e.length;
  if (t == nullptr || end <= from || t[end - 1] != '}') return;
  uint16_t k = static_cast<uint16_t>(end - 1);
  while (k > from && t[k - 1] == ';') --k;
  if (k == end - 1) return;
  t[k] = '}';
  *e.length = static_cast<uint16_t>(k + 1);
  t[*e.length] = 0;
  t[*e.length + 1] = 0;
}

}  // namespace

void ControlChangedClear(DlgControl* control) {
  if (control != nullptr) control->flags &= static_cast<uint16_t>(~kControlChanged);
}

int16_t MacroTemplateExpand(const char* macroTemplate, int16_t mode, DlgControl* const* controls, int count,
                            char** output, uint16_t* length, uint16_t* capacity) {
  if (output == nullptr || length == nullptr || capacity == nullptr) return 0;
  if (*output == nullptr) *capacity = 0;
  Expansion e{reinterpret_cast<const unsigned char*>(macroTemplate != nullptr ? macroTemplate : ""), mode,
              controls, controls != nullptr && count > 0 ? count : 0, 0, output, length, capacity};
  const uint16_t start = *length;
  if (!Reserve(e, 0)) {
    SetError(-1);
    return -1;
  }
  (*output)[start] = 0;
  (*output)[start + 1] = 0;
  while (*e.p != 0 && !e.failed && !e.stop) {
    const unsigned char c = *e.p++;
    if (c == kEsc) {
      const unsigned char high = *e.p;
      if (high == 0) break;
      ++e.p;
      unsigned number = (high & 0x3Fu) << 8;
      unsigned char low = 0;
      const bool hasLow = (high & 0x40) == 0;
      if (hasLow) {
        low = *e.p;
        if (low == 0) break;
        ++e.p;
        number |= low;
      }
      if (e.KeywordTexts()) {
        char text[kTextIdMax];
        MessageText(static_cast<int>(kKeywordTextBase) - 1 + static_cast<int>(number), text, sizeof text);
        PutText(e, text);
      } else {
        PutByte(e, kEsc);
        PutByte(e, high);
        if (hasLow) PutByte(e, low);
      }
    } else if (c == kKeyRun) {
      while (*e.p != 0 && *e.p != kKeyRun) {
        PutByte(e, kEsc);
        PutByte(e, *e.p++);
      }
      if (*e.p == kKeyRun) ++e.p;
    } else if (c == '%') {
      unsigned char code = *e.p;
      if (code == 0) break;
      ++e.p;
      bool changeOnly = e.ChangeOnlyMode();
      bool counted = true;
      if (code == 'q') {
        code = *e.p;
        if (code == 0) break;
        ++e.p;
        changeOnly = true;
        // A change-only code counts only when its control was changed.
        const DlgControl* next = TakesControl(code) && e.controls != nullptr && e.nextControl < e.controlCount
                                     ? e.controls[e.nextControl]
                                     : nullptr;
        counted = next != nullptr && (next->flags & kControlChanged) != 0;
      }
      if (counted) ++e.codes;
      const bool held = Code(e, code, changeOnly);
      if (counted && held) ++e.successes;
    } else {
      if (c == '{') e.braces = true;
      else if (c == '}') e.braces = false;
      else if ((c == '/' || c == ':') && *e.p != kKeyRun) e.menuPath = true;
      PutByte(e, c);
    }
  }
  if (e.failed) {
    *length = start;
    if (*output != nullptr && *capacity >= start + 2) {
      (*output)[start] = 0;
      (*output)[start + 1] = 0;
    }
    SetError(-1);
    return -1;
  }
  const bool stands = (e.controlCount == 0 || e.successes == e.codes) && (!e.ChangeOnlyMode() || e.changedSeen);
  if (!stands) {
    *length = start;
    (*output)[start] = 0;
    (*output)[start + 1] = 0;
    return 0;
  }
  TrimFinalSemicolons(e, start);
  return *length > start ? 1 : 0;
}

int16_t CommandTemplateExpand(const char* macroTemplate, int16_t mode, const void* argument, char** text,
                              uint16_t* length, uint16_t* capacity) {
  if (text == nullptr || length == nullptr || capacity == nullptr) return 0;
  // The argument is a null-ended array of the controls the codes read.
  DlgControl* const* controls = static_cast<DlgControl* const*>(argument);
  int count = 0;
  while (controls != nullptr && controls[count] != nullptr) ++count;
  char* fresh = nullptr;
  uint16_t used = 0, room = 0;
  const int16_t r = MacroTemplateExpand(macroTemplate, mode, controls, count, &fresh, &used, &room);
  if (r <= 0) {
    DlgBlockFree(fresh);
    *text = nullptr;
    *length = 0;
    *capacity = 0;
    return r;
  }
  *text = fresh;
  *length = used;
  *capacity = room;
  return r;
}
