// The fill and sort dialogs' commands: the fill dialog's start and stop
// follow the unit chosen for the step, and the sort dialog's OK stores its
// data range and keys into the file's sort settings and sorts.
#include <cstring>

#include "addinhost.h"
#include "attrstore.h"
#include "command.h"
#include "commands.h"
#include "dlgactions.h"
#include "dlgmgr.h"
#include "entryparse.h"
#include "error.h"
#include "labeledtable.h"
#include "nodeargs.h"
#include "openfile.h"
#include "rangefill.h"
#include "rangesort.h"
#include "sortdialog.h"
#include "sortorders.h"
#include "valstack.h"
#include "view.h"
#include "whatif.h"

namespace {

constexpr uint16_t kSetText = 12, kSetValue = 2080, kGetValue = 2081;
constexpr int kValueBytes = 512;
constexpr size_t kReal10 = 10;

HWND Owner(const DlgCommandArgs* args) { return args->dialog != nullptr ? args->dialog->window : 0; }

void ValueGet(const DlgCommandArgs* args, int n, char* buffer) {
  buffer[0] = '\0';
  DlgValueBlock block = {0, 0, buffer, kValueBytes};
  DlgSend(DlgArgControl(args, n), Owner(args), kGetValue, 0, 0, reinterpret_cast<LPARAM>(&block));
  buffer[kValueBytes] = '\0';
}

void ValueSet(const DlgCommandArgs* args, int n, char* text) {
  DlgValueBlock block = {0, 0, text, static_cast<uint16_t>(std::strlen(text) + 1)};
  DlgSend(DlgArgControl(args, n), Owner(args), kSetValue, 0, 0, reinterpret_cast<LPARAM>(&block));
}

void TextSet(const DlgCommandArgs* args, int n, const char* text) {
  DlgSend(DlgArgControl(args, n), Owner(args), kSetText, 0, 0, reinterpret_cast<LPARAM>(text));
}

// The unit the fill dialog showed last.
uint16_t g_fillDialogUnit = kFillUnitNone;

constexpr int kFillChoiceLast = 8;
constexpr char kPlainStart[] = "0", kPlainStop[] = "8191";

// The sort macro keywords: the key command and the sort itself; the order
// texts its record names.
constexpr uint16_t kKwSortKey = 3992, kKwSort = 3903;
constexpr uint16_t kTextRecordDescending = 7668, kTextRecordAscending = 7669;
constexpr int kLiteralReset = 1;
constexpr int kAnswerShown = 1;
constexpr int kRangeTextBytes = 600;

int Shown(int message) {
  ShowErrorWithText(static_cast<uint16_t>(message), nullptr, 0);
  return kAnswerShown;
}

// A key from the settings says its order by the text shown; an edited one
// by its flag.
bool RowAscending(const SortKeyRowRecord& row) {
  if (row.state == kSortRowFromSettings) return row.order == kSortOrderTextAscending;
  return row.order != 0;
}

void RangeText(const RangeDesc& range, char* out, int size) {
  RangeDesc copy = range;
  char* cursor = out;
  out[0] = '\0';
  if (RangeDescToText(&copy, static_cast<uint16_t>(CurrentSheet()), &cursor, out + size - 1, 0) != 0) cursor = out;
  *cursor = '\0';
}

int KeyStore(int i) {
  if (i == 0) return SortPrimaryKeyStore();
  if (i == 1) return SortSecondaryKeyStore();
  return SortExtraKeyStore();
}

}  // namespace

int FillUnitChange(DlgCommandArgs* args) {
  const int choice = DlgArgLiteral(args, 2);
  if (choice == 0) {
    if (g_fillDialogUnit != kFillUnitNone) {
      TextSet(args, 0, kPlainStart);
      TextSet(args, 1, kPlainStop);
    }
    g_fillDialogUnit = kFillUnitNone;
    return 0;
  }
  if (choice < 1 || choice > kFillChoiceLast) return 0;
  const uint16_t unit = static_cast<uint16_t>(1u << choice);
  long double start = 0, step = 0, stop = 0;
  FileGetRealSettings(CurrentFile(), &start, &step, &stop);
  uint8_t start10[kReal10], stop10[kReal10];
  std::memcpy(start10, &start, kReal10);
  std::memcpy(stop10, &stop, kReal10);
  char text[kValueBytes + 1];
  ValueGet(args, 0, text);
  if (FillValueText(kFillPropertyStart, text, start10, unit, g_fillDialogUnit) != 0) {
    ValueSet(args, 0, text);
    ValueGet(args, 1, text);
    if (FillValueText(kFillPropertyStop, text, stop10, unit, g_fillDialogUnit) != 0) ValueSet(args, 1, text);
  }
  g_fillDialogUnit = unit;
  return 0;
}

int SortDialogApply(DlgCommandArgs* args) {
  DlgControl* list = DlgArgControl(args, 0);
  if (list == nullptr) return 0;
  const bool reset = DlgArgLiteral(args, 2) == kLiteralReset;
  if (reset) {
    if (const int e = SortResetCommand()) return Shown(e);
  }
  const int16_t file = CurrentFile();
  const int keys = DlgSend(list, Owner(args), kListCount, 0, 0, 0) - 1;
  const bool asKeyCommand = CommandRunTarget() == kKwSortKey;
  char dataText[kValueBytes + 1] = "";
  if (!asKeyCommand) {
    ValueGet(args, 1, dataText);
    RangeDesc data{};
    if (const int e = AddinTextToValue(dataText, CurrentSheet(), &data)) return Shown(e);
    if (const int e = SortRangeArgStore(file, &data, kSortDataRangeName)) return Shown(e);
  }
  SortExtraKeyIndexSet(1);
  for (int i = 0; i < keys; ++i) {
    const FarRef ref = static_cast<FarRef>(DlgSend(list, Owner(args), kListItemRecord, 0, static_cast<uint16_t>(i), 0));
    const auto* record = static_cast<const SortKeyRowRecord*>(FarRefNear(ref));
    SortKeyRowRecord row{};
    if (record != nullptr) std::memcpy(&row, record, sizeof row);
    // The extra keys after the first count on whether or not they change.
    if (i >= 3) SortExtraKeyIndexSet(SortExtraKeyIndex() + 1);
    const bool hasRange = row.range.type == kRangeDescType;
    if (!hasRange && !reset) continue;
    const bool ascending = RowAscending(row);
    const uint32_t order = ascending ? SortAscendingLetter() : SortDescendingLetter();
    if (!hasRange) return Shown(kMsgRangeExpected);
    if (const int e = SortRangeArgStore(file, &row.range, kSortEditKeyName)) return Shown(e);
    SortCurrentOrderSet(order);
    if (const int e = KeyStore(i)) return Shown(e);
    if (const int e = SortOrderSet(i + 1, order, file)) return Shown(e);
    if (InteractiveStepTest()) {
      char keyText[kRangeTextBytes];
      RangeText(row.range, keyText, sizeof keyText);
      RecordMacro("{%m %d;%s;\"%i\"}", 0, kKwSortKey, i, keyText,
                  ascending ? kTextRecordAscending : kTextRecordDescending);
    }
  }
  if (asKeyCommand) return 0;
  RecordMacro("{%m %s}", 0, kKwSort, dataText);
  if (keys > 0) {
    const int r = SortRun();
    if (r > 0) return Shown(r);
  }
  return 0;
}

// ---------------------------------------------------------------- fill and what-if OK

namespace {

constexpr int kMsgNumberNeeded = 9324;

// A text that reads wholly as a number, date or time: its value.
int NumberOf(const char* text, long double* out) {
  const int length = static_cast<int>(std::strlen(text));
  const int used = length > 0 ? TextToNumberFmt(text, length, nullptr) : 0;
  if (used <= 0) return kMsgNumberNeeded;
  long double v = 0;
  VsPopFloat10(&v);
  for (const char* rest = text + used; *rest != '\0'; ++rest)
    if (*rest != ' ') return kMsgNumberNeeded;
  *out = v;
  return 0;
}

// "Not a range or a known range name": an empty field, or a table's range
// the settings lack.
constexpr int kMsgNotRange = 9305;

int RangeOf(const DlgCommandArgs* args, int n, RangeDesc* out) {
  char text[kValueBytes + 1];
  ValueGet(args, n, text);
  if (text[0] == '\0') return kMsgNotRange;
  return AddinTextToValue(text, CurrentSheet(), out);
}

int FillApply(DlgCommandArgs* args) {
  RangeDesc range{};
  if (const int e = RangeOf(args, 0, &range)) return e;
  long double values[3] = {};
  for (int i = 0; i < 3; ++i) {
    char text[kValueBytes + 1];
    ValueGet(args, i + 1, text);
    if (const int e = NumberOf(text, &values[i])) return e;
  }
  if (const int e = NodeArgStoreRange(kFillRangeName, range)) return e;
  return FillSettingsSet(nullptr, &values[0], &values[1], g_fillDialogUnit, &values[2], true);
}

// The what-if dialog's controls: the four kinds' buttons, the table range
// and the three input cells.
constexpr int kWhatIfKinds = 4, kWhatIfTable = 4, kWhatIfInputs = 5;

int WhatIfApply(DlgCommandArgs* args) {
  int kind = 0;
  for (int i = 0; i < kWhatIfKinds && kind == 0; ++i)
    if (DlgSend(DlgArgControl(args, i), Owner(args), kDlgGetCheck, 0, 0, 0) != 0) kind = i + 1;
  // A labeled table runs as its settings stand (its inputs are named
  // ranges of the sheet, not cells of this dialog).
  if (kind == kWhatIfKindLabeled) {
    if (const int e = LabeledTableCheck()) return e;
    return LabeledTableCommand();
  }
  if (kind < kWhatIfKindOne || kind > kWhatIfKindThree) return kMsgNotRange;
  RangeDesc table{}, inputs[3]{};
  if (const int e = RangeOf(args, kWhatIfTable, &table)) return e;
  for (int i = 0; i < kind; ++i)
    if (const int e = RangeOf(args, kWhatIfInputs + i, &inputs[i])) return e;
  if (kind == kWhatIfKindOne) return WhatIfTable1Set(&table, &inputs[0], true);
  if (kind == kWhatIfKindTwo) return WhatIfTable2Set(&table, &inputs[0], &inputs[1], true);
  // A table through sheets keeps the formula cell of its settings, which
  // this dialog does not show.
  return WhatIfTable3Set(&table, nullptr, &inputs[0], &inputs[1], &inputs[2], true);
}

}  // namespace

int FillDialogApply(DlgCommandArgs* args) {
  const int e = FillApply(args);
  return e > 0 ? Shown(e) : e < 0 ? Shown(kMsgNotRange) : 0;
}

int WhatIfDialogApply(DlgCommandArgs* args) {
  const int e = WhatIfApply(args);
  return e > 0 ? Shown(e) : e < 0 ? Shown(kMsgNotRange) : 0;
}
