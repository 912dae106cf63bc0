// The number-format, named-style, column-width and protection commands of
// the format dialogs and macros. Cell attributes change through the
// engine's pending attribute change: a step loads it, the apply step puts
// it on each target range.
#include "formatcmds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "attrstore.h"
#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "currency.h"
#include "drawtool.h"
#include "error.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "nflist.h"
#include "openfile.h"
#include "pointermove.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "styledefine.h"
#include "view.h"

namespace {

constexpr uint16_t kMsgPlacesAbove = 9250, kMsgPlacesBelow = 9251, kMsgNotRange = 9305, kMsgNotPlainRange = 9313,
                   kMsgBadValue = 9324, kMsgSealed = 9361, kMsgNoTarget = 9558;
constexpr uint8_t kNoSelector = 255;
constexpr int kFlagUnchanged = 2;
constexpr int kWidthMost = 240;
// The drawing layer's selection state: an axis of the chart is selected,
// and which.
constexpr uint16_t kStateAxis = 0x20;
constexpr int kStateRequest = 2;
constexpr uint16_t kHookSheetOnly = 2, kHookAllThree = 7;

// The target ranges of a command: the range argument, else the ranges of
// the multi-range selection, else the cell pointer's cell.
struct Targets {
  int count = 0;
  int current = 0;
  uint16_t cursor = 0;
  bool explicitRange = false;
  bool fromSelection = false;
};
Targets g_targets;
RangeDesc g_targetRange{};

bool fileRefuses(const RangeDesc& r) {
  const int16_t file = FileBySheet(int(CellAddrSheet(r.start)));
  if (file < 0 || !FileGetSealFlag(file)) return false;
  const char* param = FileGetOpenParam(file);
  return param == nullptr || param[0] == 0;
}

RangeDesc pointerCell() {
  RangeDesc r;
  const CellAddr p = CellPointerAddress();
  MakeRangeDesc(&r, p, p);
  return r;
}

bool drawnKind(int kind) { return kind == 1 || kind == 2; }

// The code of a number-format selector; false for the two selectors that
// name none.
bool selectorCode(uint8_t selector, uint8_t* code) {
  static constexpr int16_t kCodes[22] = {0x7E, 0x20, -1,   -1,   0x00, 0x10, 0x40, 0x71, 0x70, 0x30, 0x75,
                                         0x76, 0x7D, 0x72, 0x73, 0x74, 0x79, 0x7A, 0x77, 0x78, 0x7B, 0x7C};
  if (selector >= 22) {
    *code = selector;
    return true;
  }
  if (kCodes[selector] < 0) return false;
  *code = uint8_t(kCodes[selector]);
  return true;
}

// The engine's step for a special format code.
bool specialStep(uint8_t code, FormatStep* step) {
  switch (code) {
    case 0x70: *step = FormatStep::PlusMinus; return true;
    case 0x71: *step = FormatStep::General; return true;
    case 0x72: *step = FormatStep::Date1; return true;
    case 0x73: *step = FormatStep::Date2; return true;
    case 0x74: *step = FormatStep::Date3; return true;
    case 0x75: *step = FormatStep::Code75; return true;
    case 0x76: *step = FormatStep::Hidden; return true;
    case 0x77: *step = FormatStep::Time1; return true;
    case 0x78: *step = FormatStep::Time2; return true;
    case 0x79: *step = FormatStep::IntlDate1; return true;
    case 0x7A: *step = FormatStep::IntlDate2; return true;
    case 0x7B: *step = FormatStep::IntlTime1; return true;
    case 0x7C: *step = FormatStep::IntlTime2; return true;
    case 0x7D: *step = FormatStep::Code7D; return true;
    case 0x7E: *step = FormatStep::Automatic; return true;
    default: return false;
  }
}

// A chart takes the format on its selected axis, when the drawing layer
// reports one (bits 13-14 name it).
int chartAxisFormat(uint8_t code) {
  const uint16_t state = uint16_t(SelectionCommandState(CurrentSheet(), kStateRequest));
  if (!(state & kStateAxis)) return 0;
  const int axis = int((state >> 13) & 3) - 1;
  if (axis < 0) return 0;
  return ChartAxisFormatApply(axis, code);
}

int applyStep(FormatStep step, const RangeDesc* range) {
  if (int e = FormatStepLoad(step)) return e;
  return RangeApplyPendingAttrs(range);
}

// One target of the number format: the format itself (unless none was
// given), then the two attribute flags.
int numberFormatOn(const RangeDesc* cells, const NumberFormatRequest& q) {
  if (q.selector != kNoSelector) {
    uint8_t code = 0;
    if (selectorCode(q.selector, &code)) {
      const uint8_t kind = uint8_t(code & 0x70);
      FormatStep step{};
      bool load = true;
      if (code < 0x70 && (kind == 0x00 || kind == 0x10 || kind == 0x20 || kind == 0x30 || kind == 0x40)) {
        if (q.places < 0) return kMsgPlacesBelow;
        if (q.places > 15) return kMsgPlacesAbove;
        const uint8_t answer = uint8_t(q.places);
        if (kind == 0x20) {
          if (int e = FormatStepLoad(FormatStep::Currency, uint8_t(q.currency + 1))) return e;
        } else {
          step = kind == 0x00 ? FormatStep::Fixed
                 : kind == 0x10 ? FormatStep::Scientific
                 : kind == 0x30 ? FormatStep::Percent
                                : FormatStep::Comma;
          if (int e = FormatStepLoad(step)) return e;
        }
        AttrChangePrepare(&answer);
        load = false;
      } else if (!specialStep(code, &step)) {
        code = 0xFF;
      }
      if (code != 0xFF) {
        if (cells == nullptr) return chartAxisFormat(code);
        if (load) {
          if (int e = FormatStepLoad(step)) return e;
        }
        if (int e = RangeApplyPendingAttrs(cells)) return e;
      }
    }
  } else if (q.flag8 == kFlagUnchanged && q.flag9 == kFlagUnchanged) {
    return 0;
  }
  if (cells == nullptr) return 0;
  if (q.flag8 != kFlagUnchanged)
    if (int e = applyStep(q.flag8 ? FormatStep::Modifier8On : FormatStep::Modifier8Off, cells)) return e;
  if (q.flag9 != kFlagUnchanged)
    if (int e = applyStep(q.flag9 ? FormatStep::Modifier9On : FormatStep::Modifier9Off, cells)) return e;
  return 0;
}

// The walk of keywords with one range argument: that range, else the
// selection's ranges, else the cell pointer's cell; the first error ends it.
template <typename Routine>
int walkRanges(const RangeDesc* given, Routine routine) {
  if (given != nullptr) return routine(given);
  uint16_t cursor = 0;
  RangeDesc r;
  bool any = false;
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) {
    any = true;
    if (int e = routine(&r)) return e;
  }
  if (any) return 0;
  r = pointerCell();
  return routine(&r);
}

// The walk with the sheet's display hook (all three for the column widths)
// off, so that the ranges are not drawn one by one; the redisplay task
// draws them once the hook is back.
template <typename Routine>
int walk(const RangeDesc* given, Routine routine, uint16_t hook = kHookSheetOnly) {
  const bool off = DisplayHookPause(hook) != 0;
  const int e = walkRanges(given, routine);
  if (off) DisplayHookResume(hook);
  return e;
}

bool argRange(int n, RangeDesc* out) { return MacroArgRange(n, out); }

int argInt(int n, int absent) { return MacroArgPresent(n) ? int(MacroArgInteger(n)) : absent; }

}  // namespace

// ---------------------------------------------------------------- target ranges

int TargetRangesPrepare(const RangeDesc* range) {
  g_targets = Targets{};
  g_targets.count = 1;
  g_targetRange = RangeDesc{};
  if (range != nullptr) {
    if (fileRefuses(*range)) return kMsgSealed;
    g_targets.explicitRange = true;
    g_targetRange = *range;
    return 0;
  }
  RangeDesc r;
  uint16_t cursor = 0;
  int n = 0;
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) {
    if (fileRefuses(r)) return kMsgSealed;
    ++n;
  }
  if (n == 0) {
    r = pointerCell();
    if (fileRefuses(r)) return kMsgSealed;
    g_targetRange = r;
    return 0;
  }
  g_targets.count = n;
  g_targets.fromSelection = true;
  g_targets.cursor = 0;
  SelectionRangeNext(1, &g_targets.cursor, &g_targetRange);
  return 0;
}

int TargetRangeSelect(int i) {
  if (i == g_targets.current) return 0;
  if (i < 0 || i >= g_targets.count) return kMsgNoTarget;
  if (!g_targets.fromSelection) return kMsgNoTarget;
  int at = g_targets.current;
  if (i < at) {
    g_targets.cursor = 0;
    if (!SelectionRangeNext(1, &g_targets.cursor, &g_targetRange)) {
      g_targets.current = 0;
      return kMsgNoTarget;
    }
    at = 0;
  }
  for (; at < i; ++at)
    if (!SelectionRangeNext(0, &g_targets.cursor, &g_targetRange)) {
      g_targets.current = 0;
      return kMsgNoTarget;
    }
  g_targets.current = i;
  return 0;
}

int TargetRangeCount() { return g_targets.count; }
const RangeDesc* TargetRangeCurrent() { return &g_targetRange; }

// ---------------------------------------------------------------- named styles

// The names come from the file's named-style store, where reading a file
// and defining a style put them.
int NamedStyleFind(int16_t file, const char* name) {
  if (name == nullptr) return 0;
  for (int n = 1; n <= kNamedStyles; ++n) {
    char entry[kNamedStyleName] = "";
    if (NamedStyleGet(file, unsigned(n), nullptr, entry, nullptr) == 0) return 0;
    if (entry[0] != 0 && StrCompare(entry, name) == 0) return n;
  }
  return 0;
}

int NamedStyleApply(int kind, const RangeDesc* range, int n) {
  if (range == nullptr && drawnKind(kind)) return 0;
  if (int e = TargetRangesPrepare(range)) return e;
  uint8_t prefix = 0;
  if (const StyleRecord* s = StyleRecordById(SheetFormatTable(CurrentSheet()), unsigned(n))) {
    // Word 4 of the record, bits 10-12.
    const unsigned align = (unsigned(s->b[4] | (s->b[5] << 8)) >> 10) & 7;
    prefix = align <= 1 ? '\'' : align == 2 ? '"' : align == 3 ? '^' : 0;
  }
  for (int i = 0; i < TargetRangeCount(); ++i) {
    if (int e = TargetRangeSelect(i)) return e;
    RangeDesc r = *TargetRangeCurrent();
    if (int e = RangeChangeAttrs(&r, 0xFFFFFFFFu, (uint32_t(n) << kAttrStyleShift) | 0x400000FFu)) return e;
    if (prefix != 0) {
      LabelPrefixStep(prefix);
      if (int e = RangeSetLabelAlignment(&r)) return e;
    }
    CellStyleRedraw(&r);
  }
  return 0;
}

int NamedStyleCommand() {
  const char* name = MacroArgString(0);
  const int n = NamedStyleFind(FileBySheet(CurrentSheet()), name);
  if (n == 0) return kMsgBadValue;
  RangeDesc r;
  const bool given = argRange(1, &r);
  return NamedStyleApply(DrawSelectionKind(CurrentSheet()), given ? &r : nullptr, n);
}

namespace {

constexpr int kDialogTextBytes = 512;
// A refusal of a dialog's OK is shown and keeps the dialog open (its
// branch goes back to the dialog on answer 1).
constexpr int kAnswerShown = 1;

int shownRefusal(int message) {
  if (message == 0) return 0;
  ShowErrorWithText(uint16_t(message), nullptr, 0);
  return kAnswerShown;
}

// A whole number typed into a dialog field (blanks around it allowed);
// false for an empty field, and for text that is no number.
bool dialogNumber(const char* text, long* out, bool* empty) {
  while (*text == ' ') ++text;
  *empty = *text == 0;
  if (*empty) return false;
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  return end != nullptr && end != text && *end == 0;
}

}  // namespace

// The named-style dialog: 1749 defines the style in the slot chosen in
// control 1's list from the range of control 2, with control 0's text as
// its description; 1750 clears the slot. Its name is the slot's number
// after the style-name text. Failures are shown and answer 0.
int NamedStyleDialogApply(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogClear = 1750;
  constexpr uint16_t kGetListPosition = 1031, kGetValue = 2081;
  constexpr uint16_t kTextClearedName = 7513, kTextClearedDescription = 7514, kTextNamePrefix = 7515;
  constexpr int kNameBytes = 64;
  DlgControl* list = DlgArgControl(args, 1);
  if (list == nullptr) return 0;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  const int position = int16_t(DlgSend(list, owner, kGetListPosition, 0, 0, 0));
  if (position < 0) return 0;
  const unsigned slot = unsigned(position + 1);
  if (id == kDialogClear) {
    const CellAddr first = MakeCellAddr(0, unsigned(CurrentSheet()), 0);
    NamedStyleDefine(TextById(kTextClearedName), TextById(kTextClearedDescription), slot, first, 1);
    return 0;
  }
  char prefix[kNameBytes] = "";
  const char* text = TextById(kTextNamePrefix);
  TextMbcsToAnsi(text != nullptr ? text : "", prefix, sizeof prefix);
  char name[kNameBytes + 12];   // the prefix and the slot number
  std::snprintf(name, sizeof name, "%s%u", prefix, slot);
  char description[kDialogTextBytes] = "";
  if (DlgArgText(args, 0, description, sizeof description) < 0) description[0] = 0;
  char rangeText[kDialogTextBytes] = "";
  DlgValueBlock block{nullptr, 0, rangeText, uint16_t(kDialogTextBytes - 1)};
  if (DlgControl* field = DlgArgControl(args, 2))
    DlgSend(field, owner, kGetValue, 0, 0, reinterpret_cast<LPARAM>(&block));
  rangeText[kDialogTextBytes - 1] = 0;
  RangeDesc range{};
  if (const int e = AddinTextToValue(rangeText, CurrentSheet(), &range)) {
    ShowErrorWithText(uint16_t(e > 0 ? e : kMsgNotRange), nullptr, 0);
    return 0;
  }
  NamedStyleDefine(name, description, slot, range.start, 0);
  return 0;
}

// ---------------------------------------------------------------- number formats

int NumberFormatTargets(const NumberFormatRequest& q, const RangeDesc* range, int kind) {
  if (range != nullptr) return numberFormatOn(range, q);
  if (kind == 1) return numberFormatOn(nullptr, q);
  if (kind == 2) return 0;
  return walk(nullptr, [&](const RangeDesc* r) { return numberFormatOn(r, q); });
}

int NumberFormatCommand(uint16_t id) {
  const bool full = id == kKwNumberFormat;
  const int rangeAt = full ? 6 : 3, currencyAt = full ? 7 : 4;
  RangeDesc r;
  const bool given = argRange(rangeAt, &r);
  const int kind = DrawSelectionKind(CurrentSheet());
  if (full && drawnKind(kind) && !given) return 0;
  NumberFormatRequest q;
  q.selector = MacroArgPresent(0) ? uint8_t(MacroArgInteger(0)) : kNoSelector;
  q.currency = MacroArgPresent(currencyAt) ? int(MacroArgInteger(currencyAt)) : CurrencyDefaultIndex() - 1;
  uint8_t code = 0;
  if (MacroArgPresent(1)) q.places = int(MacroArgInteger(1));
  else if (q.selector != kNoSelector && selectorCode(q.selector, &code) && code == 0x20) q.places = CurrencyPlaces(q.currency + 1);
  else q.places = 2;
  q.flag8 = full ? argInt(2, kFlagUnchanged) : kFlagUnchanged;
  q.flag9 = argInt(full ? 3 : 2, kFlagUnchanged);
  return NumberFormatTargets(q, given ? &r : nullptr, kind);
}

int FormatResetTargets(const RangeDesc* range, int kind) {
  if (range == nullptr && drawnKind(kind))
    return chartAxisFormat(0x71);
  return walk(range, [](const RangeDesc* r) { return applyStep(FormatStep::Reset, r); });
}

int FormatResetCommand() {
  RangeDesc r;
  const bool given = argRange(0, &r);
  return FormatResetTargets(given ? &r : nullptr, DrawSelectionKind(CurrentSheet()));
}

// ---------------------------------------------------------------- column widths

int ColWidthTargets(int width, const RangeDesc* range) {
  if (CurrentFileSealTest()) return kMsgSealed;
  return walk(range, [width](const RangeDesc* r) -> int {
    if (r->type != kRangeDescType) return kMsgNotPlainRange;
    if (width <= 0) return RangeColumnsHide(r);
    if (width > kWidthMost) return kMsgPlacesAbove;
    const int e = RangeColWidthSet(r, uint16_t(width));
    return e < 0 ? kMsgPlacesAbove : e;
  }, kHookAllThree);
}

int ColWidthCommand() {
  RangeDesc r;
  const bool given = argRange(1, &r);
  return ColWidthTargets(argInt(0, 0), given ? &r : nullptr);
}

int ColWidthResetCommand() {
  RangeDesc r;
  const bool given = argRange(0, &r);
  return walk(given ? &r : nullptr, [](const RangeDesc* t) -> int {
    if (t->type != kRangeDescType) return kMsgNotPlainRange;
    return RangeColWidthReset(t);
  });
}


namespace {

constexpr uint16_t kMsgSetValue = 2080, kMsgSetSelectionRange = 1025;
// A selection from the first character (low word) to past the last (high).
constexpr LPARAM kWholeText = LPARAM(0xFFFF0000u);
constexpr int kWidthTextBytes = 16;

// The width the column-width dialog showed when it opened: an OK that
// finds it as it was changes no column.
struct ShownWidth {
  bool kept = false;
  char text[kWidthTextBytes] = "";
};
ShownWidth g_shownWidth;

}  // namespace

// The column-width dialog once it is shown: its field (control 0) shows
// the width the columns of the selection (or the cell pointer's column)
// share, and is emptied when they differ; what it shows is kept.
int ColumnWidthDialogShow(DlgCommandArgs* args) {
  g_shownWidth = ShownWidth{};
  DlgControl* field = DlgArgControl(args, 0);
  if (field == nullptr) return 0;
  RangeDesc r{};
  if (SelectionFirstRange(&r) == 0) r = pointerCell();
  const int width = ColumnWidthCommon(r.start, r.end);
  char text[kWidthTextBytes] = "";
  if (width >= 0) std::snprintf(text, sizeof text, "%d", width);
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  DlgValueBlock block{nullptr, 0, text, uint16_t(std::strlen(text) + 1)};
  DlgSend(field, owner, kMsgSetValue, 0, 0, reinterpret_cast<LPARAM>(&block));
  // The field holds the focus already: its whole new text is selected, so
  // that typing replaces it as it does on coming to the field.
  DlgSend(field, owner, kMsgSetSelectionRange, 0, 0, kWholeText);
  g_shownWidth.kept = true;
  if (DlgArgText(args, 0, g_shownWidth.text, sizeof g_shownWidth.text) < 0) g_shownWidth.text[0] = 0;
  g_shownWidth.text[sizeof g_shownWidth.text - 1] = 0;
  return 0;
}

// The column-width dialog: 1735 sets the width typed into its first
// control, 1736 resets the widths, both over the command's targets. A
// width that is refused (or is no number) is shown and the dialog stays;
// an OK with the width as the dialog showed it changes nothing.
int ColumnWidthDialogApply(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogReset = 1736;
  const ShownWidth shown = g_shownWidth;
  if (id == kDialogReset) {
    g_shownWidth = ShownWidth{};
    return shownRefusal(walk(nullptr, [](const RangeDesc* t) -> int {
      if (t->type != kRangeDescType) return kMsgNotPlainRange;
      return RangeColWidthReset(t);
    }));
  }
  char text[kDialogTextBytes] = "";
  if (DlgArgText(args, 0, text, sizeof text) < 0) text[0] = 0;
  if (shown.kept && std::strcmp(text, shown.text) == 0) {
    g_shownWidth = ShownWidth{};
    return 0;
  }
  long width = 0;
  bool empty = false;
  if (!dialogNumber(text, &width, &empty)) return shownRefusal(kMsgBadValue);
  if (width > kWidthMost) return shownRefusal(kMsgPlacesAbove);
  const int e = ColWidthTargets(int(width), nullptr);
  if (e == 0) g_shownWidth = ShownWidth{};
  return shownRefusal(e);
}

namespace {

constexpr uint16_t kMsgSetSelection = 1031, kMsgGetSelection = 1033, kMsgGetCheck = 1024;
constexpr int kChartKind = 1;
constexpr uint8_t kPlainEntries = 13;   // the plain list: selectors 0 to 12
constexpr uint8_t kSelectorDate = 2, kSelectorTime = 3;
constexpr int kPlacesTextBytes = 16;

// The entry of the plain list, in the order of the selectors, that shows
// a format code: a kind with places by its kind, every date and every
// time by its one entry, any other form by its code; -1 for none.
int plainSelectorOf(uint16_t code) {
  switch (code) {
    case 0x72: case 0x73: case 0x74: case 0x79: case 0x7A: return kSelectorDate;
    case 0x77: case 0x78: case 0x7B: case 0x7C: return kSelectorTime;
    default: break;
  }
  for (uint8_t s = 0; s < kPlainEntries; ++s) {
    uint8_t c = 0;
    if (!selectorCode(s, &c)) continue;
    const bool same = code < 0x70 ? c < 0x70 && (c & 0x70) == (code & 0x70) : c == code;
    if (same) return s;
  }
  return -1;
}

// What the number-format dialog showed when it opened: an OK that finds
// the controls as they were changes no cell.
struct ShownFormat {
  bool kept = false;
  int entry = -1;
  char places[kPlacesTextBytes] = "";
  int check = 0;
};
ShownFormat g_shownFormat;

int checkState(DlgControl* check, HWND owner) {
  return check != nullptr ? int(DlgSend(check, owner, kMsgGetCheck, 0, 0, 0) & 3) : 0;
}

}  // namespace

// The number-format dialog once it is shown: its list (control 0) chooses
// the plain format of the cell pointer's format, whose place in the format
// catalogue the format-list position tells; the places (control 1) and the
// parentheses box (control 2) are kept as shown, with the entry.
int NumberFormatDialogShow(DlgCommandArgs* args) {
  constexpr uint16_t kPropFormatPosition = 833, kDesSelectionState = 0x6000;
  g_shownFormat = ShownFormat{};
  DlgControl* list = DlgArgControl(args, 0);
  if (list == nullptr) return 0;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  int16_t position = -1;
  if (PropertyGet(kPropFormatPosition, kDesSelectionState, &position, sizeof position) != 0) position = -1;
  int entry = position >= 0 && position < NumFormatListCount() ? plainSelectorOf(NumFormatCodeOf(position)) : -1;
  // For a chart the list starts at its second format.
  if (entry >= 0 && DrawSelectionKind(CurrentSheet()) == kChartKind) --entry;
  if (entry >= 0) DlgSend(list, owner, kMsgSetSelection, 0, uint16_t(entry), 0);
  g_shownFormat.kept = true;
  g_shownFormat.entry = int16_t(DlgSend(list, owner, kMsgGetSelection, 0, 0, 0));
  if (DlgArgText(args, 1, g_shownFormat.places, sizeof g_shownFormat.places) < 0) g_shownFormat.places[0] = 0;
  g_shownFormat.places[sizeof g_shownFormat.places - 1] = 0;
  g_shownFormat.check = checkState(DlgArgControl(args, 2), owner);
  return 0;
}

// The number-format dialog: 1731 applies the format chosen in its list
// (control 0) with the decimal places of control 2 and the parentheses
// flag of the check box after the literal, 1732 resets the format; both
// over the command's targets, as the number-format keywords do. An OK with
// every control as the dialog showed it changes nothing, and a box left
// mixed leaves the cells' parentheses as they are.
int NumberFormatDialogApply(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogReset = 1732;
  constexpr int kCheckMixed = 2;
  constexpr int kListPlain = 0, kListCurrencies = 1, kListDates = 2, kListTimes = 3;
  constexpr int kFirstDate = 13, kFirstTime = 18, kCheckAfterLiteral = 4;
  constexpr uint8_t kSelectorCurrency = 1;
  constexpr uint16_t kTextCurrencyName = 7239, kTextYes = 7173, kTextNo = 7172, kTextCurrencyBase = 14179;
  const int kind = DrawSelectionKind(CurrentSheet());
  const ShownFormat shown = g_shownFormat;
  if (id == kDialogReset) {
    g_shownFormat = ShownFormat{};
    return shownRefusal(FormatResetTargets(nullptr, kind));
  }
  DlgControl* list = DlgArgControl(args, 0);
  if (list == nullptr) return 0;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  const int index = int16_t(DlgSend(list, owner, kMsgGetSelection, 0, 0, 0));
  char text[kDialogTextBytes] = "";
  if (DlgArgText(args, 2, text, sizeof text) < 0) text[0] = 0;
  const int checked = checkState(DlgArgControl(args, kCheckAfterLiteral), owner);
  if (shown.kept && index == shown.entry && checked == shown.check && std::strcmp(text, shown.places) == 0) {
    g_shownFormat = ShownFormat{};
    return 0;
  }
  if (index < 0) return 0;
  NumberFormatRequest q;
  q.currency = CurrencyDefaultIndex() - 1;
  int currency = 0;
  switch (DlgArgLiteral(args, 3)) {
    case kListPlain: q.selector = uint8_t(index + (kind == 1 ? 1 : 0)); break;
    case kListCurrencies:
      currency = NumFormatListLookup(1, index);
      q.selector = kSelectorCurrency;
      q.currency = currency - 1;
      break;
    case kListDates: q.selector = uint8_t(kFirstDate + index); break;
    case kListTimes: q.selector = uint8_t(kFirstTime + index); break;
    default: return 0;
  }
  long places = 0;
  bool empty = false;
  uint8_t code = 0;
  if (dialogNumber(text, &places, &empty)) q.places = int(places);
  else if (!empty) return shownRefusal(kMsgBadValue);
  else if (selectorCode(q.selector, &code) && code == 0x20) q.places = CurrencyPlaces(q.currency + 1);
  const bool parentheses = (checked & 1) != 0;
  q.flag9 = checked == kCheckMixed ? kFlagUnchanged : parentheses ? 1 : 0;
  if (const int e = NumberFormatTargets(q, nullptr, kind)) return shownRefusal(e);
  g_shownFormat = ShownFormat{};
  // A currency chosen is recorded with its name.
  if (currency > 0) {
    const char* name = TextById(uint16_t(kTextCurrencyBase + currency));
    RecordMacro("{%m \"%i\";%d;\"%i\";;\"%s\"}", 0, kKwNumberFormatShort, kTextCurrencyName, q.places,
                parentheses ? kTextYes : kTextNo, name != nullptr ? name : "");
  }
  return 0;
}

int ColWidthFitTargets(const RangeDesc* range) {
  if (CurrentFileSealTest()) return kMsgSealed;
  return walk(range, [](const RangeDesc* t) { return RangeColWidthFit(t); });
}

int ColWidthFitCommand() {
  RangeDesc r;
  const bool given = argRange(0, &r);
  return ColWidthFitTargets(given ? &r : nullptr);
}

// ---------------------------------------------------------------- protection

int ProtectTargets(bool on, const RangeDesc* range) {
  return walk(range, [on](const RangeDesc* t) { return applyStep(on ? FormatStep::Protect : FormatStep::Unprotect, t); });
}

int ProtectCommand(bool on) {
  RangeDesc r;
  const bool given = argRange(0, &r);
  return ProtectTargets(on, given ? &r : nullptr);
}

// ---------------------------------------------------------------- macro keywords

int MacroKwStyleNamedApply() { return NamedStyleCommand(); }
int MacroKwRangeFormat() { return NumberFormatCommand(kKwNumberFormat); }
int MacroKwRangeNumberFormat() { return NumberFormatCommand(kKwNumberFormatShort); }
int MacroKwRangeFormatReset() { return FormatResetCommand(); }
int MacroKwRangeNumberFormatReset() { return FormatResetCommand(); }
int MacroKwRangeColumnWidth() { return ColWidthCommand(); }
int MacroKwRangeColumnWidthReset() { return ColWidthResetCommand(); }
int MacroKwRangeColumnFit() { return ColWidthFitCommand(); }
int MacroKwRangeProtect() { return ProtectCommand(true); }
int MacroKwCellProtect() { return ProtectCommand(true); }
int MacroKwRangeUnprotect() { return ProtectCommand(false); }
int MacroKwCellUnprotect() { return ProtectCommand(false); }
