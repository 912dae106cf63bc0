// The help-context scanner: F1's topic while an entry is typed, and the
// item F3 and F4 act on, from one scan of the entry.
#include "helpscan.h"

#include <win/kernel.h>
#include <win/resource.h>

#include <cstring>

#include "command.h"
#include "editfield.h"
#include "keyboard.h"
#include "kwtable.h"
#include "macro.h"
#include "mbcs.h"
#include "openfile.h"
#include "reftext.h"
#include "ritext.h"
#include "view.h"

namespace {

// The scanner's state; the item flags are cleared at the start of every
// item, so they always describe the last item scanned.
struct Scan {
  const char* text = "";
  int length = 0;      // the text's length
  int limit = 0;       // where items end: the cursor, or the text's end
  int cursor = 0;      // the edit cursor
  bool value = false;  // value mode (else label mode)
  int from = -1;       // where the last item's scan began ('@', '{' or its first character)
  int start = 0, itemLength = 0;
  bool function = false, keyword = false;  // else a name or a reference
  bool dotSeparator = false;  // the argument separator is '.'
};

uint16_t g_topics[kHelpFunctionTopics];
bool g_topicsLoaded = false;

// One character on, in the multi-byte set.
int Next(const Scan& s, int at) {
  const char* p = s.text + at;
  if (*p == 0) return at + 1;
  CharReadNext(&p);
  return static_cast<int>(p - s.text);
}

void ItemBegin(Scan& s, int from, int start) {
  s.from = from;
  s.start = start;
  s.itemLength = 0;
  s.function = s.keyword = false;
}

// Past the double-quoted string that starts at `at`.
int SkipQuoted(const Scan& s, int at) {
  const char* close = std::strchr(s.text + at + 1, '"');
  return close ? static_cast<int>(close - s.text) + 1 : s.length;
}

// Past the ">>" that closes the "<<" at `at`.
int SkipFilePart(const Scan& s, int at) {
  int i = at + 2;
  while (i < s.length) {
    if (s.text[i] == '>' && s.text[i + 1] == '>') return i + 2;
    i = Next(s, i);
  }
  return s.length;
}

bool FilePartAt(const Scan& s, int at) { return at + 1 < s.limit && s.text[at] == '<' && s.text[at + 1] == '<'; }

// The end of an item that runs from `at` to the next separator; a single
// '.' ends it when '.' separates arguments, '..' (the range operator) not.
int ItemEnd(const Scan& s, int at, int itemStart) {
  int e = at;
  while (e < s.limit) {
    const char c = s.text[e];
    if (FilePartAt(s, e)) {
      e = SkipFilePart(s, e);
      continue;
    }
    if (c == '.' && s.dotSeparator) {
      if (e + 1 < s.limit && s.text[e + 1] == '.') {
        e += 2;
        continue;
      }
      break;
    }
    if (EntryItemSeparator(c) || c == '"' || (e > itemStart && c == '@')) break;
    e = Next(s, e);
  }
  return e < s.limit ? e : s.limit;
}

// The scan of value mode and label mode up to the edit cursor; with
// `atCursor` an item that holds the cursor also starts at it and runs to
// its own end.
void ScanRun(Scan& s, const char* text, int cursor, bool atCursor) {
  s = Scan{};
  s.text = text ? text : "";
  s.length = static_cast<int>(std::strlen(s.text));
  s.cursor = cursor < 0 ? 0 : cursor > s.length ? s.length : cursor;
  s.limit = atCursor ? s.length : s.cursor;
  s.dotSeparator = MbcsArgSeparator() == '.';
  s.value = EntryTextIsValue(s.text) || (EditFieldFlags() & (kEfRangePoint | kEfRangeList | kEfBackslashPoint));
  const auto going = [&](int at) { return at < s.limit && (atCursor ? at <= s.cursor : at < s.cursor); };
  int i = 0;
  if (!s.value) {
    while (going(i)) {
      const char c = s.text[i];
      if (c == '"') {
        i = SkipQuoted(s, i);
      } else if (c == '{') {
        ItemBegin(s, i, i + 1);
        s.keyword = true;
        int e = i + 1;
        while (e < s.limit && s.text[e] != ' ' && s.text[e] != '}') e = Next(s, e);
        if (e > s.limit) e = s.limit;
        s.itemLength = e - s.start;
        const char* close = std::strchr(s.text + e, '}');
        i = close ? static_cast<int>(close - s.text) + 1 : s.length;
      } else {
        i = Next(s, i);
      }
    }
    return;
  }
  while (going(i)) {
    const char c = s.text[i];
    if (c == '"') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (c == '@') {
      ItemBegin(s, i, i + 1);
      s.function = true;
      const int e = ItemEnd(s, i + 1, i + 1);
      s.itemLength = e - s.start;
      i = e > i + 1 ? e : i + 1;
      continue;
    }
    // A single '.' that separates arguments is a separator too.
    const bool dot = c == '.' && s.dotSeparator && s.text[i + 1] != '.';
    if (!FilePartAt(s, i) && (EntryItemSeparator(c) || dot)) {
      i = Next(s, i);
      continue;
    }
    // A name or a reference, with its "<<file>>" part.
    ItemBegin(s, i, i);
    const int e = ItemEnd(s, i, i);
    s.itemLength = e - s.start;
    i = e > i ? e : Next(s, i);
  }
}

// The item's text, upper-cased where it has a single-byte upper form.
void ItemText(const Scan& s, char* out, int size) {
  int n = 0;
  const char* p = s.text + s.start;
  const char* end = p + s.itemLength;
  while (p < end && n + 4 < size) {
    const char* at = p;
    const uint16_t upper = NextCharUpper(&p);
    if (p == at) break;
    if (upper != kNoUpperForm && p - at == 1) {
      out[n++] = static_cast<char>(upper);
    } else {
      std::memcpy(out + n, at, static_cast<size_t>(p - at));
      n += static_cast<int>(p - at);
    }
  }
  out[n] = 0;
}

uint16_t Topic(const Scan& s, uint16_t mode) {
  if (s.function || s.keyword) {
    char name[kEditFieldMaxText + 1];
    ItemText(s, name, sizeof name);
    if (s.keyword) return MacroKeywordHelpTopic(name);
    const int index = FunctionNameIndex(name);
    return HelpFunctionTopic(index + 1 < kHelpFunctionTopics ? index + 1 : 0);
  }
  if ((mode & 0x0F) == kModeCodeEdit) return kHelpTopicEditMode;
  return s.value ? kHelpTopicValue : kHelpTopicLabel;
}

}  // namespace

int HelpFunctionTopicsLoad(uintptr_t module) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (module == 0 ||
      !ResourceBytes(HINSTANCE(module), RT_RCDATA, MAKEINTRESOURCE(kHelpFunctionTopicResource), &data, &size) ||
      size < 2u * kHelpFunctionTopics)
    return -1;
  for (int i = 0; i < kHelpFunctionTopics; ++i)
    g_topics[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  g_topicsLoaded = true;
  return 0;
}

uint16_t HelpFunctionTopic(int entry) {
  if (!g_topicsLoaded && HelpFunctionTopicsLoad(ResourceModuleHandle()) != 0) return kHelpTopicFunctions;
  return g_topics[entry >= 0 && entry < kHelpFunctionTopics ? entry : 0];
}

uint16_t HelpContextScanInMode(const char* text, int cursor, uint16_t mode) {
  Scan s;
  ScanRun(s, text, cursor, false);
  return Topic(s, mode);
}

uint16_t HelpContextScan(const char* text, int cursor) { return HelpContextScanInMode(text, cursor, ModeIndicatorGet()); }

int ItemAtCursor(const char* text, int* cursor, int* length, RangeDesc* range, int* parseResult, uint16_t key) {
  if (parseResult) *parseResult = -1;
  if (text == nullptr) text = "";
  const int n = static_cast<int>(std::strlen(text));
  int at = *cursor < 0 ? 0 : *cursor > n ? n : *cursor;
  if (key == key::kF4)
    while (at > 0 && EntryItemSeparator(text[at - 1]) && text[at - 1] != ')' && text[at - 1] != ' ') --at;
  Scan s;
  ScanRun(s, text, at, true);
  const bool holds = s.from >= 0 && at >= s.from && at <= s.start + s.itemLength && s.itemLength > 0;
  if (!holds) {
    // F3 after an operator, ',' or '(' of a formula names the place where a
    // name may be inserted.
    const char before = at > 0 ? text[at - 1] : 0;
    const bool place = before != 0 && (std::strchr("+-*/^=<>&#(,;~", before) != nullptr ||
                                       static_cast<uint8_t>(before) == MbcsArgSeparator());
    if (key == key::kF3 && s.value && place && !(before == '.' && at > 1 && text[at - 2] == '.')) {
      *cursor = at;
      *length = 0;
      return kItemName;
    }
    return kItemNone;
  }
  *cursor = s.start;
  *length = s.itemLength;
  if (s.function) return kItemFunction;
  if (s.keyword) return kItemKeyword;
  char item[kEditFieldMaxText + 1];
  const int size = s.itemLength < kEditFieldMaxText ? s.itemLength : kEditFieldMaxText;
  std::memcpy(item, text + s.start, static_cast<size_t>(size));
  item[size] = 0;
  const int sheet = static_cast<int>(CellAddrSheet(CellPointerAddress()));
  int16_t file = FileBySheet(sheet);
  RangeDesc d{};
  const char* p = item;
  const int r = RangeParse(&p, sheet, &d, file);
  if (parseResult) *parseResult = r;
  if ((r == kParseCell || r == kParseRange) && *p == 0) {
    if (range) *range = d;
    return kItemReference;
  }
  return kItemName;
}

int ItemBeforeCursor(const char* text, int cursor) {
  Scan s;
  ScanRun(s, text, cursor, false);
  if (s.from < 0 || s.start + s.itemLength != s.cursor) return 0;
  return s.itemLength;
}
