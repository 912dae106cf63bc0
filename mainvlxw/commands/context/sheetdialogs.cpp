// The sheet, range, protection, seal and currency dialogs' commands: each
// reads the controls its command entry lists and hands their values to the
// operation that does the work.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "attrstore.h"
#include "commands.h"
#include "currency.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "filesave.h"
#include "formatcmds.h"
#include "mbcs.h"
#include "nflist.h"
#include "openfile.h"
#include "rangedesc.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "sheetname.h"
#include "statusbar.h"
#include "tasks.h"
#include "view.h"
#include "wksread.h"

namespace {

constexpr uint16_t kGetCheck = 1024, kSetCheck = 1025, kGetListPosition = 1031, kGetSelection = 1033;
constexpr uint16_t kSetText = 12, kSetValue = 2080, kGetValue = 2081;
constexpr int kValueBytes = 512;
constexpr int kAnswerShown = 1;
constexpr int kNoEntry = -1;
constexpr int kCheckUnknown = 2;

HWND Owner(const DlgCommandArgs* args) { return args->dialog != nullptr ? args->dialog->window : 0; }

int32_t Send(const DlgCommandArgs* args, int n, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  DlgControl* c = DlgArgControl(args, n);
  return c != nullptr ? DlgSend(c, Owner(args), message, 0, wParam, lParam) : 0;
}

// Control n's value, at most kValueBytes - 1 bytes; an empty text for a
// control the entry does not list.
void ValueGet(const DlgCommandArgs* args, int n, char (&buffer)[kValueBytes]) {
  buffer[0] = '\0';
  DlgValueBlock block = {nullptr, 0, buffer, uint16_t(kValueBytes - 1)};
  Send(args, n, kGetValue, 0, reinterpret_cast<LPARAM>(&block));
  buffer[kValueBytes - 1] = '\0';
}

void ValueSet(const DlgCommandArgs* args, int n, const char* text) {
  char copy[kValueBytes];
  std::snprintf(copy, sizeof copy, "%s", text);
  DlgValueBlock block = {nullptr, 0, copy, uint16_t(std::strlen(copy) + 1)};
  Send(args, n, kSetValue, 0, reinterpret_cast<LPARAM>(&block));
}

bool Checked(const DlgCommandArgs* args, int n) { return (Send(args, n, kGetCheck) & 1) != 0; }

int Shown(int message) {
  if (message == 0) return 0;
  ShowErrorWithText(uint16_t(message), nullptr, 0);
  return 0;
}

// The currency list's selection: the index (1033) when the literal after
// the controls is set, else the plain selection (1031).
int CurrencySelection(const DlgCommandArgs* args, int literalAt) {
  const uint16_t message = DlgArgLiteral(args, literalAt) > 0 ? kGetSelection : kGetListPosition;
  return int16_t(Send(args, 0, message));
}

}  // namespace

// ---------------------------------------------------------------- ranges

// Checks the one-cell (control 1) or the range (control 2) choice for the
// range typed into control 0, while a command runs.
int RangeSelectionTest(DlgCommandArgs* args) {
  if (CommandRunTarget() == 0) return 0;
  char text[kValueBytes];
  ValueGet(args, 0, text);
  RangeDesc range{};
  if (AddinTextToValue(text, CurrentSheet(), &range) != 0) return 0;
  const bool oneCell = range.start == range.end;
  Send(args, oneCell ? 1 : 2, kSetCheck, 1);
  return oneCell ? 1 : 0;
}

// A typed range (control 0, else the kept key-state text): 1695 fits the
// column widths of the targets whether or not it parsed, 1696 redraws it.
int RangeDialogApply(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogFit = 1695;
  char text[kKeyStateBytes] = "";
  if (args != nullptr && args->count > 0) {
    char value[kValueBytes];
    ValueGet(args, 0, value);
    std::snprintf(text, sizeof text, "%s", value);
  } else {
    DlgKeyState(text, kKeyStateWide);
  }
  RangeDesc range{};
  const int parsed = AddinTextToValue(text, CurrentSheet(), &range);
  if (id == kDialogFit) {
    ColWidthFitTargets(nullptr);
  } else if (parsed == 0) {
    RangeMarkChanged(&range);
    ScheduleTask(kTaskRedisplay);
  }
  return parsed;
}

// Range protection: the cells of the targets locked (1733) or unlocked.
int ProtectRangeApply(DlgCommandArgs*, uint16_t id) {
  constexpr uint16_t kDialogProtect = 1733;
  return ProtectTargets(id == kDialogProtect, nullptr);
}

// ---------------------------------------------------------------- unit prefixes

namespace {

constexpr uint16_t kTextPrefixBase = 7571;   // prefix i is text base + i (i 2-10)
constexpr int kSplitControls = 12, kJoinControls = 10;
constexpr int kSplitPrefixes = 8, kJoinBoxes = 10;

// The prefix boxes are the control elements that follow control 0's
// element in the dialog's array. An element past the end of the
// definition block that holds control 0 is none; controls in no block are
// an array of the caller's own.
DlgControl* BoxAfter(const DlgCommandArgs* args, int i) {
  DlgControl* first = DlgArgControl(args, 0);
  if (first == nullptr) return nullptr;
  uint16_t size = 0;
  const uint8_t* block = DefinitionBlockOf(first, &size);
  if (block == nullptr) return first + i;
  const auto* at = reinterpret_cast<const uint8_t*>(first);
  return at >= block && size_t(at - block) + sizeof(DlgControl) * size_t(i + 1) <= size ? first + i : nullptr;
}

}  // namespace

// Splits a prefix off control 1's text: the box of the prefix is checked
// and the field keeps the rest.
int UnitPrefixSplit(DlgCommandArgs* args) {
  if (args == nullptr || args->count != kSplitControls) return 0;
  char text[kValueBytes] = "";
  if (DlgArgText(args, 1, text, sizeof text) < 0) return 0;
  // The prefix is the leading run of digits; the letters of the unit
  // follow it and stay in the field.
  const char* rest = text;
  for (const char* at = text; *at != '\0' && CharClassTest(CharReadNext(&at), kClassDigit); rest = at) {}
  if (rest == text) return 0;
  char prefix[kValueBytes] = "";
  std::memcpy(prefix, text, size_t(rest - text));
  for (int i = 1; i <= kSplitPrefixes; ++i) {
    const char* candidate = TextById(uint16_t(kTextPrefixBase + 1 + i));
    if (candidate == nullptr || StrCompareNoCase(candidate, prefix) != 0) continue;
    if (DlgControl* box = BoxAfter(args, i)) DlgSend(box, Owner(args), kSetCheck, 0, 1, 0);
    Send(args, 1, kSetText, 0, reinterpret_cast<LPARAM>(rest));
    return 0;
  }
  return 0;
}

// Puts the prefix of the first checked box in front of control 0's text.
int UnitPrefixJoin(DlgCommandArgs* args) {
  if (args == nullptr || args->count != kJoinControls) return 0;
  int chosen = 0;
  for (int i = 1; i <= kJoinBoxes && chosen == 0; ++i) {
    DlgControl* box = BoxAfter(args, i);
    if (box != nullptr && (DlgSend(box, Owner(args), kGetCheck, 0, 0, 0) & 1)) chosen = i;
  }
  char text[kValueBytes] = "";
  char joined[kValueBytes] = "";
  if (DlgArgText(args, 0, text, sizeof text) < 0) return 0;
  const char* prefix = chosen > 1 ? TextById(uint16_t(kTextPrefixBase + chosen)) : nullptr;
  std::snprintf(joined, sizeof joined, "%s%s", prefix != nullptr ? prefix : "", text);
  Send(args, 0, kSetText, 0, reinterpret_cast<LPARAM>(joined));
  return 0;
}

// ---------------------------------------------------------------- seal

// Seals (1754) or unseals the current file with the password of control
// 0; control 1 says whether the file is reserved. Failures are shown.
int FileSealApply(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogSeal = 1754;
  constexpr int kPasswordMost = 15;
  constexpr uint16_t kMsgTooLong = 9333;
  FileIoStateReset();
  char password[kValueBytes] = "";
  if (DlgArgText(args, 0, password, sizeof password) < 0) password[0] = '\0';
  const bool reserve = Checked(args, 1);
  int e = 0;
  if (std::strlen(password) > size_t(kPasswordMost)) {
    e = kMsgTooLong;
  } else if (id == kDialogSeal) {
    e = CurrentSheetFileSealed();
    if (e == 0) e = reserve ? FileReserveTypeSet() : FileReserveTypeClear();
    const int16_t file = CurrentFile();
    for (int s = FileFirstSheet(file); e == 0 && s >= 0 && s <= FileLastSheet(file); ++s) e = SheetSetProtection(s, 1);
    if (e == 0) e = FileSealWithPassword(password);
  } else {
    e = CurrentSheetFileUnsealed();
    if (e == 0) e = FileUnsealWithPassword(password);
    if (e == 0) {
      const int16_t file = CurrentFile();
      const char* param = FileGetOpenParam(file);
      if (param == nullptr || param[0] == '\0')
        for (int s = FileFirstSheet(file); e == 0 && s >= 0 && s <= FileLastSheet(file); ++s)
          e = SheetSetProtection(s, 0);
      if (e == 0) e = reserve ? FileReserveTypeSet() : FileReserveTypeClear();
    }
  }
  // The password leaves no copy behind on the stack.
  std::memset(password, 0, sizeof password);
  if (e != 0) return Shown(e);
  StatusBarUpdate(1);
  return 0;
}

// ---------------------------------------------------------------- sheet name

// The current sheet's display word from the list position of control 0;
// the tab strips show it.
int SheetNameApply(DlgCommandArgs* args) {
  constexpr uint16_t kTabsSheetWord = 4096;
  if (args == nullptr || args->count == 0) return 0;
  const int position = int16_t(Send(args, 0, kGetListPosition));
  const int sheet = CurrentSheet();
  if (const int e = SheetDisplayWordSet(sheet, uint16_t(position + 1))) return e;
  WorksheetTabsNotify(kTabsSheetWord, sheet, 0);
  return 0;
}

// ---------------------------------------------------------------- number-format list

// Shows (1785) or stores (1786) the shown flag of the number-format list's
// entry chosen in control 0; the literal says which part of the list the
// control holds.
int FormatFlagField(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kDialogShow = 1785;
  constexpr int kChartKind = 1;
  // Where the control's part of the list starts: the currencies, the
  // dates, the times; the plain formats skip the first one for a chart.
  constexpr int kOffsetCurrencies = 13, kOffsetDates = 57, kOffsetTimes = 62;
  int offset = 0;
  switch (DlgArgLiteral(args, 2)) {
    case 1: offset = kOffsetCurrencies; break;
    case 2: offset = kOffsetDates; break;
    case 3: offset = kOffsetTimes; break;
    case 0: offset = DrawSelectionKind(CurrentSheet()) == kChartKind ? 1 : 0; break;
    default: break;
  }
  const int n = int16_t(Send(args, 0, kGetSelection)) + offset;
  if (id == kDialogShow) {
    Send(args, 1, kSetCheck, uint16_t(n == kNoEntry ? kCheckUnknown : NumFormatIsListed(n)));
  } else if (n != kNoEntry) {
    NumFormatSetListed(n, int(Send(args, 1, kGetCheck)));
  }
  return 0;
}

// ---------------------------------------------------------------- currencies

// The default decimal places of the currency chosen in control 0, into
// control 1.
int CurrencyDigitsShow(DlgCommandArgs* args) {
  const int currency = NumFormatListLookup(1, CurrencySelection(args, 2));
  char text[16];
  std::snprintf(text, sizeof text, "%d", CurrencyPlaces(currency));
  ValueSet(args, 1, text);
  return 0;
}

namespace {

// The number-format list's current entry: property 591 of the application.
constexpr uint16_t kPropFormatEntry = 591, kDesignatorApplication = 0x5000;

}  // namespace

// The symbol of control 0 for the currency the dialog keeps, after the
// amount when control 1 is checked; a refusal is shown and keeps the
// dialog.
int CurrencySymbolApply(DlgCommandArgs* args) {
  char symbol[kValueBytes];
  ValueGet(args, 0, symbol);
  const bool after = Checked(args, 1);
  char kept[kPropertyTextMax] = "";
  int entry = 0;
  if (PropertyGet(kPropFormatEntry, kDesignatorApplication, kept, sizeof kept) == 0) entry = std::atoi(kept);
  const int currency = NumFormatListLookup(1, entry);
  if (const int e = CurrencySymbolSet(currency, symbol, after ? 0 : 1)) {
    ShowErrorWithText(uint16_t(e), nullptr, 0);
    return kAnswerShown;
  }
  return 0;
}

// Keeps the currency chosen in control 0 as the list's current entry.
// The property takes a word.
int CurrencyListPropertySet(DlgCommandArgs* args) {
  const uint16_t entry = uint16_t(CurrencySelection(args, 1));
  uint16_t status = 0;
  return PropertySet(kPropFormatEntry, kDesignatorApplication, &entry, &status, kPropContextNone);
}
