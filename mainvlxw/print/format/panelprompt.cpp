// The formatting commands' own prompts in the control panel: a number or a
// measurement, a list of numbers, a column width stepped by the arrow keys,
// and a range or list of ranges; each keeps the value it was given until an
// answer within the limits is accepted.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "classicpanel.h"
#include "displayer.h"
#include "error.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "viewkeys.h"

namespace {

constexpr int kPromptLine = 1;
constexpr int kMessageLine = 2;
constexpr uint8_t kRequestValue = 13;

// The answer of the default range-list prompt: the list's table of slots
// (null after the last) and the ranges they point at.
struct RangeListAnswer {
  void* slots[kPrintRangeSlots];
  RangeDesc ranges[kPrintRangeSlots];
} g_rangeAnswer;

// The display layer's prompt of kind 10: a range or a list of ranges, the
// current cell offered.
void** defaultRangeList(const char* prompt, void**) {
  // A negative count means no answer and gives null; a count of 0 gives a table whose first slot
  // is null, which is an empty list.
  static RangeBounds typed[kPrintRangeSlots];
  const int n = PromptRangeList(prompt ? prompt : "", typed, kPrintRangeSlots);
  if (n < 0) return nullptr;
  // Clearing everything leaves a null slot after the last range. A full table has no such slot, so
  // readers also stop at kPrintRangeSlots. The table is shared, and the next prompt overwrites an
  // earlier answer.
  std::memset(&g_rangeAnswer, 0, sizeof g_rangeAnswer);
  for (int i = 0; i < n; ++i) {
    const RangeBounds& b = typed[i];
    MakeRangeDesc(&g_rangeAnswer.ranges[i], MakeCellAddr(b.startColumn, b.startSheet, b.startRow),
                  MakeCellAddr(b.endColumn, b.endSheet, b.endRow));
    g_rangeAnswer.slots[i] = &g_rangeAnswer.ranges[i];
  }
  return g_rangeAnswer.slots;
}

// Set while a number prompt's line was begun by a typed character: the
// line editor gets the character back as typed, instead of as a default
// that the next key would type over.
bool g_typedFirst = false;

const PanelPromptSeams kDefaultSeams = {
    PanelKeyWait,
    [](const char* prompt, char* buffer, int size, int maxLength) -> char* {
      // The flag counts only if the buffer holds exactly one character, and it is cleared on every
      // call, so it affects a single edit. The character is then pushed back as a key and the
      // editor is called with 0 instead of 1.
      const bool typed = g_typedFirst && buffer && buffer[0] && !buffer[1];
      g_typedFirst = false;
      if (!typed) return PromptChoice(1, maxLength, prompt ? prompt : "", buffer, size);
      KeyPushBack(uint8_t(buffer[0]));
      return PromptChoice(0, maxLength, prompt ? prompt : "", buffer, size);
    },
    BeepAlways,
    defaultRangeList,
    []() -> uint16_t { return 0; },
    [](int) {}};
const PanelPromptSeams* g_seams = &kDefaultSeams;

// All the prompts read keys through the current seam and PanelKeyCode, so they compare panel codes
// whichever routine supplies the keys.
uint32_t keyRead() { return PanelKeyCode(g_seams->key()); }
bool printable(uint32_t key) { return key >= 32 && key < 256; }

void promptShow(const char* prompt, const char* value) {
  PanelClearFrom(kPromptLine, 1);
  PanelCursorMove(kPromptLine, 0);
  PanelTextWrite(prompt ? prompt : "");
  PanelTextWrite(" ");
  PanelTextWrite(value);
  PanelLineShow(kPromptLine);
}

// A typed number: optional blanks, an optional minus, digits and blanks;
// anything else is no number (rather than a zero).
bool decimalRead(const char* text, int32_t* out) {
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  int32_t v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    // Stopping at 100000 keeps a long run of digits from overflowing: the largest intermediate
    // value is 1000009. As 100000 is above any int16_t maximum, "99999999" is still refused by the
    // limit tests of the callers.
    v = std::min<int32_t>(v * 10 + (*p - '0'), 100000);
    ++p;
  }
  while (*p == ' ') ++p;
  if (*p) return false;
  *out = negative ? -v : v;
  return true;
}

// The result is written only when the text is a number within the limits, so a refused answer
// leaves the caller's value as it was. For a measurement, negative results and 0x7FFF count as no
// number.
bool numberParse(const char* text, int measurement, int16_t minimum, int16_t maximum, int16_t* out) {
  int32_t v = 0;
  if (measurement) {
    const int16_t m = MeasureFromText(text);
    if (m < 0 || m == 0x7FFF) return false;
    v = m;
  } else if (!decimalRead(text, &v)) {
    return false;
  }
  if (v < minimum || v > maximum) return false;
  *out = int16_t(v);
  return true;
}

void valueText(int16_t value, int measurement, char* out, size_t size) {
  if (measurement) MeasureToText(value, out, size, true);
  else std::snprintf(out, size, "%d", int(value));
}

}  // namespace

// Answers 0 only when waiting for input fails; the prompts take that as the end of the dialogue
// and return as cancelled.
uint32_t PanelKeyWait() {
  for (;;) {
    if (const uint32_t k = PanelKeyRead()) return k;
    if (!KeyInputWait()) return 0;
  }
}

// Only the pointer is kept, so a table passed here must live as long as it is in use. Null brings
// the default table back.
void PanelPromptSeamsSet(const PanelPromptSeams* seams) { g_seams = seams ? seams : &kDefaultSeams; }

uint32_t PanelPromptKey() { return keyRead(); }
void PanelPromptBeep() { g_seams->beep(); }

// Codes not listed pass through unchanged, so a typed character keeps its own value for the
// printable test.
uint32_t PanelKeyCode(uint32_t key) {
  switch (key) {
    case key::kUp: return kPanelKeyUp;
    case key::kDown: return kPanelKeyDown;
    case key::kLeft: return kPanelKeyLeft;
    case key::kRight: return kPanelKeyRight;
    case key::kEnter: return kPanelKeyEnter;
    case key::kEsc: return kPanelKeyEscape;
    case key::kF6: return kPanelKeyToggle;
    case key::kPageRight: return kPanelKeyPageRight;
    case key::kPageLeft: return kPanelKeyPageLeft;
    default: return key;
  }
}

// Returns 0 with *value set, 1 when the answer is empty, and -1 when input ends or the editor
// gives up; in the last two cases *value is untouched. The first stage reads single keys over the
// shown value, and once the line editor is opened the prompt does not go back to it.
int PanelNumberPrompt(const char* prompt, int16_t* value, int16_t minimum, int16_t maximum, int measurement) {
  if (!value) return -1;
  char text[kPanelNumberEditMax + 1];
  valueText(*value, measurement, text, sizeof text);
  promptShow(prompt, text);
  ModeIndicatorSet(kModePromptNumber);
  bool editing = false;
  for (;;) {
    if (!editing) {
      const uint32_t key = keyRead();
      if (key == 0) return -1;
      if (key == kPanelKeyEnter) {
        if (!text[0]) return 1;
        // Enter on the untouched text is checked like a typed answer, so a value that came in
        // outside the limits is not accepted; it beeps and opens the editor.
        if (numberParse(text, measurement, minimum, maximum, value)) return 0;
        g_seams->beep();
        editing = true;
      } else if (key == kPanelKeyEscape) {
        // Escape does not leave the prompt here: it empties the line and opens the editor on it.
        text[0] = 0;
        editing = true;
      } else if (printable(key)) {
        text[0] = char(key);
        text[1] = 0;
        g_typedFirst = true;
        editing = true;
      } else {
        g_seams->beep();
      }
      continue;
    }
    if (!g_seams->edit(prompt, text, sizeof text, kPanelNumberEditMax)) return -1;
    text[kPanelNumberEditMax] = 0;
    if (!text[0]) return 1;
    if (numberParse(text, measurement, minimum, maximum, value)) return 0;
    g_seams->beep();
  }
}

// The first value is always written; later ones are left out when they are 0 or repeat the first.
// The values 9, 0, 12, 9 become "9;12", so positions are not kept.
void PanelNumbersText(const int16_t* values, int count, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!values || count < 1) return;
  // The count returned by snprintf is the length wanted, which can exceed size. The loop condition
  // then ends the loop before size - used could wrap.
  size_t used = size_t(std::snprintf(out, size, "%d", int(values[0])));
  for (int i = 1; i < count && used < size; ++i) {
    if (values[i] == 0 || values[i] == values[0]) continue;
    used += size_t(std::snprintf(out + used, size - used, ";%d", int(values[i])));
  }
}

namespace {

// A typed list: numbers separated by ";", an empty part the first value;
// more parts than values, or one outside the limits, refuse the whole list.
bool numbersParse(const char* text, int16_t* values, int count, int16_t minimum, int16_t maximum) {
  // Parts are collected here first and copied out only when the whole list is accepted, so a bad
  // part at the end changes nothing.
  int16_t parsed[64];
  const int limit = std::min(count, 64);
  int n = 0;
  const char* p = text;
  for (;;) {
    const char* end = std::strchr(p, ';');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    if (n >= limit) return false;
    char part[kPanelNumbersEditMax + 1];
    const size_t take = std::min(length, sizeof part - 1);
    std::memcpy(part, p, take);
    part[take] = 0;
    bool blank = true;
    for (size_t i = 0; i < take; ++i) blank = blank && part[i] == ' ';
    if (blank) {
      // values[0] is still the old first value at this point. With 9 there, ";12" gives 9 and 12,
      // and an empty text gives 9 alone.
      parsed[n++] = values[0];
    } else {
      int32_t v = 0;
      if (!decimalRead(part, &v) || v < minimum || v > maximum) return false;
      parsed[n++] = int16_t(v);
    }
    if (!end) break;
    p = end + 1;
  }
  // Places beyond the typed parts become 0, the value that PanelNumbersText leaves out.
  for (int i = 0; i < count; ++i) values[i] = i < n ? parsed[i] : 0;
  return true;
}

}  // namespace

int PanelNumbersPrompt(const char* prompt, int16_t* values, int count, int16_t minimum, int16_t maximum) {
  if (!values || count < 1) return -1;
  // Stepping changes the caller's values at once, so a copy is needed to undo it. It is freed on
  // every way out: in cancel and before both returns of 0.
  int16_t* kept = new (std::nothrow) int16_t[size_t(count)];
  if (!kept) return -1;
  std::memcpy(kept, values, sizeof(int16_t) * size_t(count));
  auto cancel = [&] {
    // Cancelling leaves every value as it came, stepped or not.
    std::memcpy(values, kept, sizeof(int16_t) * size_t(count));
    delete[] kept;
    return -1;
  };
  char text[kPanelNumbersEditMax + 1];
  auto refresh = [&] {
    PanelNumbersText(values, count, text, sizeof text);
    promptShow(prompt, text);
  };
  refresh();
  ModeIndicatorSet(kModePromptNumbers);
  bool editing = false;
  for (;;) {
    if (!editing) {
      const uint32_t key = keyRead();
      int step = 0;
      switch (key) {
        case 0: return cancel();
        case kPanelKeyLeft: step = -1; break;
        case kPanelKeyRight: step = 1; break;
        case kPanelKeyPageLeft: step = -10; break;
        case kPanelKeyPageRight: step = 10; break;
        case kPanelKeyEscape: return cancel();
        case kPanelKeyEnter:
          if (numbersParse(text, values, count, minimum, maximum)) {
            delete[] kept;
            return 0;
          }
          g_seams->beep();
          editing = true;
          continue;
        default:
          if (printable(key)) {
            text[0] = char(key);
            text[1] = 0;
            g_typedFirst = true;
            editing = true;
          } else {
            g_seams->beep();
          }
          continue;
      }
      // Arrow keys step the first value only, and the others are then zeroed: "9;12" stepped right
      // becomes "10". A step past a limit is refused whole, not shortened: 70 with a maximum of 72
      // stays at 70 when the step is 10.
      const int32_t v = int32_t(values[0]) + step;
      if (v < minimum || v > maximum) {
        g_seams->beep();
        continue;
      }
      values[0] = int16_t(v);
      for (int i = 1; i < count; ++i) values[i] = 0;
      refresh();
      continue;
    }
    if (!g_seams->edit(prompt, text, sizeof text, kPanelNumbersEditMax)) return cancel();
    text[kPanelNumbersEditMax] = 0;
    if (numbersParse(text, values, count, minimum, maximum)) {
      delete[] kept;
      return 0;
    }
    g_seams->beep();
  }
}

uint32_t PanelWidthPrompt(const char* prompt, int16_t value, int16_t minimum, int16_t maximum) {
  const int16_t original = value;
  char text[kPanelNumberEditMax + 1];
  auto refresh = [&] {
    std::snprintf(text, sizeof text, "%d", int(value));
    promptShow(prompt, text);
  };
  // The width goes in the high 16 bits and the outcome in the low ones: 0 for a new width, 1 for
  // an unchanged one, 0xFFFF for cancelled. A new width of 12 gives 0x000C0000, and cancelling
  // with 9 as the original gives 0x0009FFFF.
  auto answer = [](int16_t v, uint16_t low) { return (uint32_t(uint16_t(v)) << 16) | low; };
  auto cancel = [&] {
    // A width set live while stepping is put back.
    if ((g_seams->widthFlags() & kWidthLive) && value != original) g_seams->widthSet(original);
    return answer(original, 0xFFFF);
  };
  refresh();
  ModeIndicatorSet(kModePromptNumber);
  bool editing = false;
  for (;;) {
    if (!editing) {
      const uint32_t key = keyRead();
      // The flags are asked for after each key. Up and Down step the width only with kWidthUpDown;
      // without it they fall through to the later tests like any other key.
      const uint16_t flags = g_seams->widthFlags();
      int step = 0;
      if (key == 0 || key == kPanelKeyEscape) return cancel();
      if (key == kPanelKeyLeft || (key == kPanelKeyUp && (flags & kWidthUpDown))) step = -1;
      else if (key == kPanelKeyRight || (key == kPanelKeyDown && (flags & kWidthUpDown))) step = 1;
      else if (key == kPanelKeyEnter) {
        int16_t v = value;
        if (numberParse(text, 0, minimum, maximum, &v)) return answer(v, v == original ? 1 : 0);
        g_seams->beep();
        editing = true;
        continue;
      } else if (printable(key)) {
        text[0] = char(key);
        text[1] = 0;
        g_typedFirst = true;
        editing = true;
        continue;
      } else {
        g_seams->beep();
        continue;
      }
      const int v = value + step;
      if (v < minimum || v > maximum) {
        g_seams->beep();
        continue;
      }
      value = int16_t(v);
      // With kWidthLive each step is applied at once, which is why cancel has to set the original
      // width again.
      if (flags & kWidthLive) g_seams->widthSet(value);
      refresh();
      continue;
    }
    if (!g_seams->edit(prompt, text, sizeof text, kPanelNumberEditMax)) return cancel();
    text[kPanelNumberEditMax] = 0;
    if (!text[0]) return answer(original, 1);
    int16_t v = value;
    if (numberParse(text, 0, minimum, maximum, &v)) return answer(v, v == original ? 1 : 0);
    g_seams->beep();
  }
}

namespace {

bool rangeValid(const void* range) {
  RangeBounds b{};
  RangeBoundsFromRange(&b, range);
  // The row 0xFFFF marks an empty range and is refused first. Only the end row is compared with
  // kRowCount, since the start row may not exceed it.
  if (b.startRow == 0xFFFF) return false;
  return b.startRow <= b.endRow && b.endRow < kRowCount && b.startColumn <= b.endColumn &&
         b.startSheet <= b.endSheet;
}

}  // namespace

// Repeats the question until every range is valid; null means that no answer was given. An empty
// list passes, because the check stops at the first null slot. kRangeListUnchecked returns the
// answer as it came.
void** RangeListPrompt(uint16_t flags, const char* prompt, void** list) {
  for (;;) {
    void** answer = g_seams->rangeList(prompt, list);
    if (!answer) return nullptr;
    if (flags & kRangeListUnchecked) return answer;
    bool valid = true;
    for (int i = 0; valid && i < kPrintRangeSlots && answer[i]; ++i) valid = rangeValid(answer[i]);
    if (valid) return answer;
    ShowErrorWithText(kMsgRangeInvalid, nullptr, 0);
  }
}

void** RangeListAsk(const char* prompt, void** list) { return RangeListPrompt(0, prompt, list); }

void RangeListKeep(void** answer) {
  FormatSet* set = CurrentFormatSet;
  if (!set || !answer) return;
  // The answer may share records with the list it replaces: copy it first.
  RangeDesc copies[kPrintRangeSlots];
  int n = 0;
  for (; n < kPrintRangeSlots && answer[n]; ++n) std::memcpy(&copies[n], answer[n], sizeof(RangeDesc));
  if (!set->printRanges) {
    void* table = FmtAllocJournaled(uint16_t(sizeof(void*) * kPrintRangeSlots));
    if (!table) return;
    // A cleared table lets readers stop at the first null slot. It is filled with nulls before the
    // format set points at it.
    std::memset(table, 0, sizeof(void*) * kPrintRangeSlots);
    FmtSetPtrJournaled(reinterpret_cast<void**>(&set->printRanges), table);
  } else {
    FmtSlotsRelease(set->printRanges);
  }
  for (int i = 0; i < n; ++i) {
    void* block = FmtAllocJournaled(uint16_t(sizeof(RangeDesc)));
    if (!block) break;
    // Each range is copied into its block before the slot points to it, so a slot never leads to
    // an unfilled record.
    std::memcpy(block, &copies[i], sizeof(RangeDesc));
    FmtSetPtrJournaled(&set->printRanges[i], block);
  }
}

// The value is stored low byte first in bytes 5 and 6: 0x1234 is written as 0x34, 0x12. Only the
// result -2 is passed on; every other result becomes 0.
int ValuePromptRequest(uint16_t value) {
  uint8_t request[8] = {kRequestValue, 0, 0, 0, 0, uint8_t(value), uint8_t(value >> 8), 0};
  return FormatPromptRequest(request) == -2 ? -2 : 0;
}

void MessageLineShow(const char* text) {
  PanelClearFrom(kMessageLine, 1);
  PanelCursorMove(kMessageLine, 0);
  PanelTextWrite(text ? text : "");
  PanelLineShow(kMessageLine);
}

void MessageLineClear() { PanelClearFrom(kMessageLine, 1); }

// Escape answers -3 and any other way out of the menu -2; the chosen item's own result is not
// passed on.
int MenuRunQuit(const PanelMenuItem* menu) { return PanelMenuRun(menu) == kMenuEscape ? -3 : -2; }
