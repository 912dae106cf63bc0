// The engine's bridge for the display layer's prompts, in its least form: a
// command that runs inside the interface (a print menu, a formatting
// command) asks for a text, a file name, a range or a key and gets its
// answer before it goes on. The prompt is edited in the control panel's
// field; the keys come through the engine's intake, and while none is
// there the window messages are handled so that the keyboard can give one.
#include <win/user.h>

#include <cstring>

#include "celladdr.h"
#include "displayer.h"
#include "editfield.h"
#include "keyboard.h"
#include "prompt.h"
#include "rangedesc.h"
#include "shell.h"

namespace {

constexpr uint16_t kFieldCapacity = 240;

struct Answer {
  DisplayPromptAnswer answer{};
  char text[kFieldCapacity + 1] = "";
} g_answer;

// The text offered before anything is typed: the request's default.
void defaultText(const DisplayPromptRecord& r, char* out, size_t size) {
  out[0] = 0;
  if (r.kind == kPromptKindText && r.defaultText) {
    std::strncpy(out, r.defaultText, size - 1);
    out[size - 1] = 0;
  } else if (r.kind == kPromptKindRange && (r.options & kRangeOptDefault) && r.defaultRange.startRow != 0xFFFF) {
    const RangeBounds& b = r.defaultRange;
    RangeDesc d{};
    MakeRangeDesc(&d, MakeCellAddr(b.startColumn, b.startSheet, b.startRow),
                  MakeCellAddr(b.endColumn, b.endSheet, b.endRow));
    char* cursor = out;
    if (RangeDescToTextShort(&d, &cursor, out + size - 1, 0) != 0) cursor = out;
    *cursor = 0;
  }
}

void show(const char* text) {
  EditFieldBegin(kEfTyping, kFieldCapacity, text);
  EditFieldShow();
}

uint32_t NextKeyWait() {
  for (;;) {
    if (const uint32_t k = NextKeyTake()) return k;
    if (!KeyInputWait()) return 0;
  }
}

}  // namespace

int KeyInputWait() {
  if (TaskTable.exitWord || !Frame.frame) return 0;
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
  if (r->kind != kPromptKindText && r->kind != kPromptKindRange && r->kind != kPromptKindFile) return nullptr;
  const size_t limit = r->kind == kPromptKindText && r->maxLength > 0 && r->maxLength < kFieldCapacity
                           ? r->maxLength
                           : kFieldCapacity;
  char* text = g_answer.text;
  defaultText(*r, text, limit + 1);
  bool offered = text[0] != 0;
  for (;;) {
    show(text);
    const uint32_t k = NextKeyWait();
    size_t n = std::strlen(text);
    if (k == 0 || k == key::kEsc || k == key::kBreak) {
      EditFieldReset(0);
      return nullptr;
    }
    if (k == key::kEnter) break;
    if (k == key::kBackspace) {
      if (offered) text[0] = 0;
      else if (n > 0) text[n - 1] = 0;
      offered = false;
      continue;
    }
    if (k >= 32 && k < 256) {
      // A typed character replaces the offered default.
      if (offered) n = 0;
      offered = false;
      if (n < limit) {
        text[n] = char(k);
        text[n + 1] = 0;
      } else {
        text[n] = 0;
        MessageBeep(0);
      }
      continue;
    }
    MessageBeep(0);
  }
  EditFieldReset(0);
  if (r->kind == kPromptKindRange) {
    RangeAnswer range{};
    if (RangeAnswerParse(text, 0, &range) != 0) return nullptr;
    a.range = DisplayPromptRange{uint16_t(CellAddrRow(range.start)), uint8_t(CellAddrSheet(range.start)),
                                 uint8_t(CellAddrColumn(range.start)), uint16_t(CellAddrRow(range.end)),
                                 uint8_t(CellAddrSheet(range.end)), uint8_t(CellAddrColumn(range.end))};
    return &a;
  }
  a.text = text;
  return &a;
}
