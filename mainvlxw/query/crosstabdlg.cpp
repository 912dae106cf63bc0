// The crosstab dialogs (622, 738, 739): the database range (control 50),
// the two heading fields (combo boxes 51 and 52), the value field (list
// box 53) and the summary kind; their commands check each step and the
// last one builds the crosstab from what was chosen.
#include <cstdlib>
#include <cstring>

#include "addinprop.h"
#include "crosstab.h"
#include "dlgmgr.h"
#include "gimcombo.h"
#include "msgnum.h"
#include "openfile.h"
#include "view.h"
#include <win/dialogs.h>
#include <win/user.h>

namespace {

constexpr uint16_t kControlRange = 50, kControlField2 = 51, kControlField1 = 52, kControlValue = 53,
                   kControlCheck = 55;
constexpr uint16_t kPropRangeText = 386;
constexpr uint16_t kCheckSet = 1025;
constexpr uint16_t kTextBlock = kCrosstabRangeText;

bool LabelPrefix(char c) { return c == '\'' || c == '"' || c == '^' || c == '\\' || c == '|'; }

int32_t Send(DlgControl* c, uint16_t message, uint16_t wParam, LPARAM lParam) {
  return c != nullptr ? DlgSend(c, DlgOwnerWindow(c), message, 0, wParam, lParam) : -1;
}

// The heading fields are drop-down lists (the combo box's own messages),
// the value field a list.
bool Combo(const DlgControl* c) { return c != nullptr && c->classNumber == kClassCombo; }

void TextsFree() {
  CrosstabState& s = Crosstab();
  for (char** p : {&s.dialogRange, &s.dialogField1, &s.dialogField2, &s.dialogField3}) {
    std::free(*p);
    *p = nullptr;
  }
}

// A dialog text of its own (514 bytes), replacing the one before.
int TextNew(char** p) {
  std::free(*p);
  *p = static_cast<char*>(std::calloc(kTextBlock, 1));
  return *p != nullptr ? 0 : msg::kOutOfMemory;
}

// The field names of the checked range's first row, label prefixes taken
// off, in column order; `keep` decides which join the list.
template <typename Keep>
int NamesFill(DlgControl* c, Keep keep) {
  const CrosstabState& s = Crosstab();
  const CellAddr start = s.dialogRangeDesc.start;
  char cell[kCrosstabNameBlock];
  int added = 0;
  for (unsigned i = 0; i < s.columns; ++i) {
    CellTextBounded(MakeCellAddr(CellAddrColumn(start) + i, CellAddrSheet(start), CellAddrRow(start)), cell,
                    sizeof cell);
    const char* name = LabelPrefix(cell[0]) ? cell + 1 : cell;
    if (!keep(name)) continue;
    if (Send(c, Combo(c) ? uint16_t(CB_ADDSTRING) : uint16_t(LB_ADDSTRING), 0, reinterpret_cast<LPARAM>(name)) >= 0) ++added;
  }
  return added;
}

int CrosstabFieldListFill(DlgControl* c) {
  return NamesFill(c, [](const char*) { return true; });
}

int CrosstabValueListFill(DlgControl* c) {
  const CrosstabState& s = Crosstab();
  return NamesFill(c, [&s](const char* name) {
    return !(s.dialogField1 != nullptr && std::strcmp(name, s.dialogField1) == 0) &&
           !(s.dialogField2 != nullptr && std::strcmp(name, s.dialogField2) == 0);
  });
}

// The selected entry of a list or drop-down list into the text; 0 when
// none is selected.
bool SelectionText(DlgControl* c, char* out) {
  const int32_t row = Send(c, Combo(c) ? uint16_t(CB_GETCURSEL) : uint16_t(LB_GETCURSEL), 0, 0);
  if (row < 0 || out == nullptr) return false;
  char text[kTextBlock] = "";
  if (Send(c, Combo(c) ? uint16_t(CB_GETLBTEXT) : uint16_t(LB_GETTEXT), uint16_t(row), reinterpret_cast<LPARAM>(text)) < 0) return false;
  text[kTextBlock - 1] = 0;
  std::memcpy(out, text, kTextBlock);
  return true;
}

// TextDoubleQuotesRealloc: the text with its double quotes doubled, in a
// block of its own (514 bytes, or its new length and one when it outgrows
// that); null without memory. The dialog's own texts stay as typed, so
// that a build refused for a reason the user mends can be tried again.
char* TextDoubleQuotesRealloc(const char* text) {
  if (text == nullptr) text = "";
  size_t length = 0;
  for (const char* q = text; *q; ++q) length += *q == '"' ? 2 : 1;
  const size_t size = length + 1 > kCrosstabNameBlock ? length + 1 : kTextBlock;
  char* doubled = static_cast<char*>(std::calloc(size, 1));
  if (doubled != nullptr) TextCopyDoublingQuotes(doubled, text, int(size));
  return doubled;
}

}  // namespace

int CrosstabDialogControlInit(DlgControl* control) {
  if (control == nullptr) return 0;
  CrosstabState& s = Crosstab();
  switch (control->id) {
    case kControlRange: {
      TextsFree();
      if (TextNew(&s.dialogRange) != 0) {
        TextsFree();
        return 1;
      }
      s.rangeControl = control;
      uint16_t status = 0;
      char supplied[kPropertyTextMax] = "";
      const bool given = PropertyDispatch(kPropRangeText, 0, supplied, &status, kPropContextSheet) == 0 &&
                         status != kPropStatusUnserved && (status & kPropStatusFixed) != 0;
      if (!given && s.lastRange[0] != 0) Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.lastRange));
      s.dialogFile = uint16_t(CurrentFile());
      return 1;
    }
    case kControlField2:
      if (TextNew(&s.dialogField2) != 0) return 1;
      s.field2Control = control;
      if (CrosstabFieldListFill(control) > 1) Send(control, Combo(control) ? uint16_t(CB_SETCURSEL) : uint16_t(LB_SETCURSEL), 1, 0);
      return 1;
    case kControlField1:
      if (TextNew(&s.dialogField1) != 0) return 1;
      s.field1Control = control;
      if (CrosstabFieldListFill(control) > 0) Send(control, Combo(control) ? uint16_t(CB_SETCURSEL) : uint16_t(LB_SETCURSEL), 0, 0);
      return 1;
    case kControlValue:
      if (TextNew(&s.dialogField3) != 0) return 1;
      s.valueControl = control;
      if (CrosstabValueListFill(control) > 0) Send(control, LB_SETCURSEL, 0, 0);
      return 1;
    case kControlCheck:
      // The dialog shows the sum chosen, so the sum is what it builds
      // unless another kind is picked.
      Send(control, kCheckSet, 1, 0);
      s.dialogKind = kCrosstabSum;
      return 1;
    default: return 0;
  }
}

int CrosstabDialogRangeOk() {
  CrosstabState& s = Crosstab();
  if (CurrentFile() != int16_t(s.dialogFile)) return kMsgCrosstabFileChanged;
  if (LastSheetOfAll() >= 255) return kMsgCrosstabNoSheet;
  if (s.dialogRange == nullptr) return msg::kOutOfMemory;
  std::memset(s.dialogRange, 0, kTextBlock);
  Send(s.rangeControl, kDlgGetText, kTextBlock, reinterpret_cast<LPARAM>(s.dialogRange));
  s.dialogRange[kTextBlock - 1] = 0;
  return CrosstabRangeCheck(s.dialogRange, &s.dialogRangeDesc);
}

int CrosstabDialogField1() {
  CrosstabState& s = Crosstab();
  SelectionText(s.field2Control, s.dialogField2);
  return s.dialogField2 != nullptr ? FieldNameCheck(s.dialogField2) : 0;
}

int CrosstabDialogField2() {
  CrosstabState& s = Crosstab();
  SelectionText(s.field1Control, s.dialogField1);
  return s.dialogField1 != nullptr ? FieldNameCheck(s.dialogField1) : 0;
}

int CrosstabDialogValueField() {
  CrosstabState& s = Crosstab();
  SelectionText(s.valueControl, s.dialogField3);
  return 0;
}

int CrosstabDialogKind(uint16_t id) {
  static const uint16_t kinds[] = {kCrosstabCount, kCrosstabSum, kCrosstabAverage, kCrosstabMinimum,
                                   kCrosstabMaximum};
  if (id >= 1711 && id <= 1715) Crosstab().dialogKind = kinds[id - 1711];
  return 0;
}

int CrosstabDialogCancel() {
  TextsFree();
  return 0;
}

int CrosstabDialogFinish() {
  CrosstabState& s = Crosstab();
  char* texts[4] = {TextDoubleQuotesRealloc(s.dialogRange), TextDoubleQuotesRealloc(s.dialogField1),
                    TextDoubleQuotesRealloc(s.dialogField2), TextDoubleQuotesRealloc(s.dialogField3)};
  int r = 0;
  for (char* t : texts)
    if (t == nullptr) r = msg::kOutOfMemory;
  if (r == 0) r = CrosstabBuild(texts[0], texts[1], texts[2], texts[3], s.dialogKind);
  for (char* t : texts) std::free(t);
  // A finished build needs nothing of the dialog's any more.
  if (r == 0) TextsFree();
  return r;
}

int CrosstabDialogCommand(DlgCommandArgs*, uint16_t id) {
  switch (id) {
    case 1707: return CrosstabDialogRangeOk();
    case 1708: return CrosstabDialogField1();
    case 1709: return CrosstabDialogField2();
    case 1710: return CrosstabDialogValueField();
    case 1711: case 1712: case 1713: case 1714: case 1715: return CrosstabDialogKind(id);
    case 1716: return CrosstabDialogCancel();
    case 1717: return CrosstabDialogFinish();
    default: return 0;
  }
}
