// The edit field's in-place evaluation (F9) and the go-to that range
// answers and the go-to prompt use.
#include <cstring>

#include "cmdstack.h"
#include "command.h"
#include "editfield.h"
#include "entryparse.h"
#include "events.h"
#include "formula.h"
#include "argref.h"
#include "nameitem.h"
#include "numfmt.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "ritext.h"
#include "valstack.h"
#include "prompt.h"
#include "view.h"

namespace {

constexpr uint16_t kFormulaCodeSize = 1100;
constexpr uint16_t kTextErr = 1804, kTextNa = 1805;
constexpr uint16_t kEventGoTo = 264;
constexpr uint16_t kMsgNameUndefined = 9248, kMsgNoRange = 9305, kMsgGoToNotRange = 9390, kMsgGoToValueName = 9484;
constexpr unsigned kLastColumn = 255, kLastRow = 8191;

// The value on top of the stack as the text that replaces the field's
// (popped). False when nothing usable is there.
bool ValueText(char* out, size_t room) {
  const uint8_t type = VsTopType();
  if (type & (kVsErr | kVsNa)) {
    VsDropOne();
    const char* s = TextById(type & kVsErr ? kTextErr : kTextNa);
    if (!s) s = "";
    if (std::strlen(s) >= room) return false;
    std::strcpy(out, s);
    return true;
  }
  if (type & kVsMaskText) {
    char* s = VsPopString();
    if (!s) return false;
    const bool fits = std::strlen(s) < room;
    if (fits) std::strcpy(out, s);
    delete[] s;
    return fits;
  }
  if (type & kVsBlank) {
    VsDropOne();
    out[0] = 0;
    return true;
  }
  if (!(type & kVsNumber)) return false;
  char buffer[64];
  const int n = VsFormatGeneral(buffer);
  if (n < 0 || static_cast<size_t>(n) >= room) return false;
  std::memcpy(out, buffer, static_cast<size_t>(n));
  out[n] = 0;
  return true;
}

bool WholeSheet(const RangeDesc& d) {
  return CellAddrColumn(d.start) == 0 && CellAddrRow(d.start) == 0 && CellAddrColumn(d.end) == kLastColumn &&
         CellAddrRow(d.end) == kLastRow && CellAddrSheet(d.start) == CellAddrSheet(d.end);
}

}  // namespace

// The text is a formula typed into the field: its value replaces it. The
// stack is left as it was whatever happens.
int FormulaTextEvalToText(char* text, int limit, int* length) {
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return 0;
  if (!EntryStartsValue(static_cast<uint8_t>(text[0])) || IsLabelPrefix(static_cast<uint8_t>(text[0]))) {
    if (length) *length = 0;
    return -1;
  }
  const int depth = VsDepth();
  uint32_t format = 0x7F;
  const int used = TextToNumberFmt(text, n, &format);
  if (!(used == n && VsDepth() > depth)) {
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
    uint8_t code[kFormulaCodeSize];
    uint16_t read = 0, codeLength = 0;
    if (FormulaCompile(text, CellPointerAddress(), code, &read, &codeLength, 0) != 0) {
      if (length) *length = read <= n ? read : n;
      return -1;
    }
    FormulaEvalInSheet(code);
    if (VsDepth() <= depth) {
      if (length) *length = n;
      return -1;
    }
  }
  char value[kEditFieldMaxText + 1];
  const size_t room = limit > 0 && limit <= kEditFieldMaxText + 1 ? static_cast<size_t>(limit) : sizeof value;
  const bool ok = ValueText(value, room);
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  if (!ok) {
    if (length) *length = n;
    return -1;
  }
  std::strcpy(text, value);
  if (length) *length = static_cast<int>(std::strlen(value));
  return 1;
}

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
  if (r != 0) return r;
  while (*cursor == ' ') ++cursor;
  uint8_t kind = item && item != &d ? static_cast<const NameItemData*>(item)->kind & kRefKindMask : 0;
  // The parse took a use of its item; the go-to needs only the corners.
  if (item && item != &d) RefRetain(item, 0);
  if (*cursor != 0) return kMsgNoRange;
  if (kind == kRefUndefined) return kMsgNameUndefined;
  if (kind == kRefOtherFileName || kind == kRefOtherFileRange || kind == kRefValueName) return kMsgGoToNotRange;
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
