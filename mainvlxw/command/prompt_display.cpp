// The engine's bridge for the display layer's prompts, in its least form: a
// command that runs inside the interface (a print menu, a formatting
// command) asks for a text, a file name, a range or a key and gets its
// answer before it goes on. The prompt is edited in the control panel's
// field; the keys come through the engine's intake, and while none is
// there the window messages are handled so that the keyboard can give one.
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "celladdr.h"
#include "command.h"
#include "displayer.h"
#include "editfield.h"
#include "keyboard.h"
#include "prompt.h"
#include "rangedesc.h"
#include "panellines.h"
#include "shell.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kFieldCapacity = 240;

struct Answer {
  DisplayPromptAnswer answer{};
  char text[kFieldCapacity + 1] = "";
  DisplayPromptRange list[kPromptRangeListMost] = {};
} g_answer;

// What the engine gives for a parsed range: first row, sheet and column,
// then the last ones.
DisplayPromptRange promptRange(const RangeAnswer& range) {
  return DisplayPromptRange{uint16_t(CellAddrRow(range.start)), uint8_t(CellAddrSheet(range.start)),
                            uint8_t(CellAddrColumn(range.start)), uint16_t(CellAddrRow(range.end)),
                            uint8_t(CellAddrSheet(range.end)), uint8_t(CellAddrColumn(range.end))};
}

// A list of ranges as typed: parts separated by ';' or ',', blanks around
// them ignored; an empty text is an empty list. Every part must be a range
// (or a range name) as the engine reads one, and no more parts than the
// list holds.
bool rangeListParse(char* text, Answer& out) {
  uint16_t n = 0;
  char* part = text;
  for (;;) {
    char* end = part;
    while (*end && *end != ';' && *end != ',') ++end;
    const bool last = *end == 0;
    *end = 0;
    while (*part == ' ') ++part;
    for (char* t = end; t > part && t[-1] == ' ';) *--t = 0;
    if (*part != 0) {
      RangeAnswer range{};
      if (n >= kPromptRangeListMost || RangeAnswerParse(part, 0, &range) != 0) return false;
      out.list[n++] = promptRange(range);
    } else if (!last || n > 0) {
      return false;  // an empty part between separators
    }
    if (last) break;
    part = end + 1;
  }
  out.answer.ranges = out.list;
  out.answer.rangeCount = n;
  return true;
}

// The text offered before anything is typed: the request's default.
void defaultText(const DisplayPromptRecord& r, char* out, size_t size) {
  out[0] = 0;
  if (r.kind == kPromptKindText && r.defaultText) {
    std::strncpy(out, r.defaultText, size - 1);
    out[size - 1] = 0;
  } else if ((r.kind == kPromptKindRange || r.kind == kPromptKindRangeList) && (r.options & kRangeOptDefault) &&
             r.defaultRange.startRow != 0xFFFF) {
    const RangeBounds& b = r.defaultRange;
    RangeDesc d{};
    MakeRangeDesc(&d, MakeCellAddr(b.startColumn, b.startSheet, b.startRow),
                  MakeCellAddr(b.endColumn, b.endSheet, b.endRow));
    char* cursor = out;
    if (RangeDescToTextShort(&d, &cursor, out + size - 1, 0) != 0) cursor = out;
    *cursor = 0;
  }
}

struct PromptLine {
  explicit PromptLine(const DisplayPromptRecord& r) {
    constexpr uint16_t kSecondLine = 1, kToTheEnd = 255;
    if (r.prompt != nullptr)
      PanelLinePush(kPanelLineFarText, 0, r.prompt, kSecondLine, 0, kToTheEnd, 0, static_cast<uint8_t>(r.kind));
    else
      PanelLinePush(kPanelLineTextId, r.promptNumber, nullptr, kSecondLine, 0, kToTheEnd, 0,
                    static_cast<uint8_t>(r.kind));
  }
  ~PromptLine() { PanelLinePop(); }
  PromptLine(const PromptLine&) = delete;
  PromptLine& operator=(const PromptLine&) = delete;
};

uint32_t NextKeyWait() {
  for (;;) {
    if (const uint32_t k = NextKeyTake()) return k;
    if (!KeyInputWait()) return 0;
  }
}

}  // namespace

int KeyInputWait() {
  if (TaskTable.exitWord || !g_frameHandles.frame) return 0;
  if (PumpMessage(0, 0)) return TaskTable.exitWord ? 0 : 1;
  WaitMessage();
  return TaskTable.exitWord ? 0 : 1;
}


const DisplayPromptAnswer* DisplayPromptRun(DisplayPromptRecord* r) {
  if (!r) return nullptr;
  g_answer = Answer{};
  DisplayPromptAnswer& a = g_answer.answer;
  if (r->kind == kPromptKindKey) {
    a.key = NextKeyWait();
    if (a.key == 0) return nullptr;
    return &a;
  }
  if (r->kind != kPromptKindText && r->kind != kPromptKindRange && r->kind != kPromptKindRangeList &&
      r->kind != kPromptKindFile)
    return nullptr;
  const size_t limit = r->kind == kPromptKindText && r->maxLength > 0 && r->maxLength < kFieldCapacity
                           ? r->maxLength
                           : kFieldCapacity;
  char* text = g_answer.text;
  defaultText(*r, text, limit + 1);
  // The panel's edit field edits the answer with the engine's own keys; a
  // range prompt points at cells with the movement keys, a list prompt
  // after each separator too. A typed character replaces what is offered.
  uint16_t flags = kEfTyping;
  if (text[0] != 0) flags |= kEfDefault;
  if (r->kind == kPromptKindRange) flags |= kEfRangePoint;
  if (r->kind == kPromptKindRangeList) flags |= kEfRangeList;
  // The prompt stands on the panel's second line with the field after it
  // for as long as it is asked.
  PromptLine line(*r);
  EditFieldBegin(flags, uint16_t(limit), text);
  EditFieldShow();
  EditField* field = PanelEditField();
  for (;;) {
    PanelLinesDraw();
    const uint32_t k = NextKeyWait();
    if (k == 0) {
      EditFieldReset(0);
      return nullptr;
    }
    // The field reads the key itself (its hooks see it as they would).
    KeyPushBack(k);
    const uint32_t left = EditFieldKeyStep(field, 0);
    if (left == 0) continue;
    if (left == key::kEsc || left == key::kBreak) {
      EditFieldReset(0);
      return nullptr;
    }
    if (left == key::kEnter) break;
    MessageBeep(0);
  }
  const int n = field->length ? field->length - 1 : 0;
  std::memcpy(text, field->text, size_t(std::min<int>(n, int(kFieldCapacity))));
  text[std::min<int>(n, int(kFieldCapacity))] = 0;
  EditFieldReset(0);
  if (r->kind == kPromptKindRange) {
    RangeAnswer range{};
    if (RangeAnswerParse(text, 0, &range) != 0) return nullptr;
    a.range = promptRange(range);
    return &a;
  }
  if (r->kind == kPromptKindRangeList) {
    if (!rangeListParse(text, g_answer)) return nullptr;
    return &a;
  }
  a.text = text;
  return &a;
}
