// The go-to of range answers, of the go-to prompt (F5) and of the sheet
// commands: the cell pointer to a typed range or name.
#include <algorithm>
#include <cstring>

#include "argref.h"
#include "cmdstack.h"
#include "command.h"
#include "editfield.h"
#include "events.h"
#include "macromode.h"
#include "nameitem.h"
#include "pointermove.h"
#include "prompt.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "view.h"

namespace {

constexpr uint16_t kEventGoTo = 264;
constexpr uint16_t kMsgNameUndefined = 9248, kMsgNoRange = 9305, kMsgGoToNotRange = 9390, kMsgGoToValueName = 9484;
constexpr unsigned kLastColumn = 255, kLastRow = 8191;

bool WholeSheet(const RangeDesc& d) {
  return CellAddrColumn(d.start) == 0 && CellAddrRow(d.start) == 0 && CellAddrColumn(d.end) == kLastColumn &&
         CellAddrRow(d.end) == kLastRow && CellAddrSheet(d.start) == CellAddrSheet(d.end);
}

}  // namespace

int GoToRange(const RangeDesc* range, uint8_t kind) {
  struct {
    const RangeDesc* range;
    uint8_t kind;
  } args{range, kind};
  const int hook = RaiseEvent(kEventGoTo, &args);
  if (hook == 1) return 0;
  if (hook != 0) return hook;
  int r = 0;
  if (kind == kRefOtherFileName || kind == kRefOtherFileRange) r = kMsgGoToNotRange;
  else if (kind == kRefValueName) r = kMsgGoToValueName;
  else if (!range || range->start == 0xFFFFFFFFu) r = kMsgNoRange;
  else if (WholeSheet(*range)) r = SheetGoTo(static_cast<int>(CellAddrSheet(range->start)));
  else r = CellPointerGoTo(range->start);
  return RaiseEventAfter(kEventGoTo, r, &args);
}

int GoToText(const char* text) {
  if (!text) return kMsgNoRange;
  EditField* f = PanelEditField();
  if (f->flags & kEfPointing) EditFieldPointEnd(f);
  while (*text == ' ') ++text;
  if (*text == 0) return kMsgNoRange;
  RangeDesc d{};
  const char* cursor = text;
  void* item = nullptr;
  const int r = TextToValue(&d, &cursor, static_cast<int>(CellAddrSheet(CellPointerAddress())), &item, 0);
  // The go-to needs only the corners: what the parse made for itself goes
  // again; a name keeps its use, its definition is not this routine's to end.
  const ParseItemRelease release(item, &d);
  if (r != 0) return r;
  while (*cursor == ' ') ++cursor;
  const uint8_t kind = item && item != &d ? static_cast<const NameItemData*>(item)->kind & kRefKindMask : 0;
  if (*cursor != 0) return kMsgNoRange;
  if (kind == kRefUndefined) return kMsgNameUndefined;
  if (kind == kRefOtherFileName || kind == kRefOtherFileRange || kind == kRefValueName) return kMsgGoToNotRange;
  return GoToRange(&d, 0);
}

int CellAddressGoTo(const char* text) {
  if (!text) return 1;
  while (*text == ' ') ++text;
  // The typed text without its trailing blanks.
  char typed[kEditFieldMaxText + 1];
  size_t n = std::min(std::strlen(text), sizeof typed - 1);
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n == 0) return 1;
  std::memcpy(typed, text, n);
  typed[n] = 0;
  // Only a cell or range address goes at once; anything else (a name, a
  // file) is the go-to command's to take.
  RangeDesc d{};
  const char* cursor = typed;
  void* item = nullptr;
  const int r = TextToValue(&d, &cursor, static_cast<int>(CellAddrSheet(CellPointerAddress())), &item, 0);
  const ParseItemRelease release(item, &d);
  const uint8_t kind = item && item != &d ? static_cast<const NameItemData*>(item)->kind & kRefKindMask : kRefRange;
  if (r != 0 || *cursor != 0 || (kind != kRefRange && kind != kRefFileRange) || d.start == 0xFFFFFFFFu) return 1;
  return GoToRange(&d, 0);
}

// The go-to prompt's answer: the cell pointer goes there, and the engine
// returns to ready (through the message when it cannot go).
int GoToPromptAccept(const CmdCall&) {
  const CmdStackEntry* e = CmdStackFind(CmdNamed(kNodeGoToPrompt));
  const int r = GoToText(e && e->argText ? e->argText : "");
  EngineNodeSet(CmdNamed(kNodeReadyRoot));
  if (r > 0) EngineErrorFor(static_cast<uint16_t>(r), CmdNamed(kNodeReadyRoot));
  return 0;
}
