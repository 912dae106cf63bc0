// International settings: the record, its setters with undo and retouch,
// and its first values from the country driver, WIN.INI and the settings.
#include <cstring>

#include "cellstore.h"
#include "country.h"
#include "intl.h"
#include "drawobj.h"
#include "mbcs.h"
#include "msgnum.h"
#include "refs_neighbours.h"
#include "settings.h"
#include "undo.h"
#include "view.h"

#include <win/kernel.h>

// Keeps one record of punctuation, date, time, currency and code table settings, filled with
// defaults on first use. The Set functions save the record for Undo through ChangeBegin or
// SaveOnly and write the new value only when that answers 0. The Apply functions write without
// saving, so they serve both the setters and the loading from a country record or the profile. The
// rest retouches formulas flagged as depending on the settings, repaints sheet windows and builds
// numbered default file names.
IntlSettings g_intl = {};

namespace {
struct Punctuation {
  char decimal, thousands, argument;
};
// The row number is the punctuation type. Rows 4 to 7 repeat rows 0 to 3 with a space between
// thousands: type 1 is ',' '.' '.' and type 5 is ',' ' ' '.'.
constexpr Punctuation kPunctuation[8] = {
    {'.', ',', ','}, {',', '.', '.'}, {'.', ',', ';'}, {',', '.', ';'},
    {'.', ' ', ','}, {',', ' ', '.'}, {'.', ' ', ';'}, {',', ' ', ';'},
};
struct DateForm {
  uint16_t flags;
  char separator;
};
constexpr DateForm kDates[4] = {{10, '/'}, {6, '/'}, {6, '.'}, {9, '-'}};

bool g_initialised = false;

void EnsureInit() {
  if (!g_initialised) IntlReset();
}

// The bracket of every setter: formulas that depend on the settings are
// handed back, windows repainted, the whole record saved for Undo.
int ChangeBegin() {
  EnsureInit();
  FormulasRetouchFlagged();
  DrawObjectsRelayout(0);
  ViewChangedMark();
  SheetWindowsRefresh(2, 1);
  // The copy must be taken while the record still holds the old values, so setters call this
  // before they write. An answer of kUndoOff counts as success; another nonzero code makes the
  // setter return with the record unchanged.
  int r = UndoSaveFar(&g_intl, sizeof g_intl);
  return r == msg::kUndoOff ? 0 : r;
}

// Saves the record as ChangeBegin does, but retouches no formulas and repaints no windows.
int SaveOnly() {
  EnsureInit();
  int r = UndoSaveFar(&g_intl, sizeof g_intl);
  return r == msg::kUndoOff ? 0 : r;
}

int RetouchCell(CellAddr a, CellSlot s, void*) {
  if (CellSlotIsPacked(s) || CellSlotType(s) != kCellFormula) return 0;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  if (h->flags & kIntlFormulaFlag) FormulaRetouch(a);
  return 0;
}
}  // namespace

void IntlReset() {
  // The flag goes up first because IntlPunctuationApply calls EnsureInit; with the flag still
  // down, that call would come back here without end.
  g_initialised = true;
  std::memset(&g_intl, 0, sizeof g_intl);
  IntlPunctuationApply(0);
  g_intl.negativeStyle = 0;
  std::memcpy(g_intl.currency, "$", 2);
  g_intl.currencyLength = 1;
  g_intl.currencyPlacement = 1;
  g_intl.timeText = kIntlTimeTextBase;
  g_intl.dateFlags = 10;
  g_intl.dateSeparator = '/';
  g_intl.clockType = 0;
}

void IntlSettingsGet(void* buffer) {
  EnsureInit();
  std::memcpy(buffer, &g_intl, sizeof g_intl);
}

uint8_t IntlArgSeparator() {
  EnsureInit();
  return g_intl.argSeparator;
}

uint8_t IntlDecimalPoint() {
  EnsureInit();
  return g_intl.decimalPoint;
}

void IntlPunctuationApply(uint16_t type) {
  EnsureInit();  // a change made before the first read must survive it
  // A type outside the table changes nothing. Type 2 stores '.', ',' and ';'.
  if (type > 7) return;
  g_intl.punctuation = uint8_t(type);
  g_intl.decimalPoint = uint8_t(kPunctuation[type].decimal);
  g_intl.thousands = uint8_t(kPunctuation[type].thousands);
  g_intl.argSeparator = uint8_t(kPunctuation[type].argument);
  MbcsArgSeparatorSet(g_intl.argSeparator);
}

void IntlDateFormatApply(uint16_t type) {
  EnsureInit();  // a change made before the first read must survive it
  if (type > 3) return;
  g_intl.dateType = uint8_t(type);
  g_intl.dateSeparator = uint8_t(kDates[type].separator);
  g_intl.dateFlags = kDates[type].flags;
}

void IntlTimeFormatApply(uint16_t type) {
  EnsureInit();  // a change made before the first read must survive it
  g_intl.timeType = uint8_t(type);
  g_intl.timeText = uint16_t(kIntlTimeTextBase + type);
}

void IntlCurrencyApply(uint16_t placement, uint16_t length, const char* text) {
  EnsureInit();  // a change made before the first read must survive it
  // Fifteen bytes and a terminator are the limit; a longer or null symbol leaves the old one in
  // place.
  if (length > 15 || text == nullptr) return;
  std::memcpy(g_intl.currency, text, length);
  g_intl.currency[length] = 0;
  g_intl.currencyLength = length;
  g_intl.currencyPlacement = placement;
}

int IntlSetPunctuation(uint16_t type) {
  // Checked before ChangeBegin, so a bad type causes no Undo record, retouch or repaint.
  if (type > 7) return 9219;
  if (int r = ChangeBegin()) return r;
  IntlPunctuationApply(type);
  return 0;
}

int IntlSetDateFormat(uint16_t type) {
  if (type > 3) return 9219;
  if (int r = ChangeBegin()) return r;
  FormatDateTemplatesDrop();
  IntlDateFormatApply(type);
  ClockShowAgain();
  return 0;
}

int IntlSetTimeFormat(uint16_t type) {
  if (type > 255) return 9219;
  if (int r = ChangeBegin()) return r;
  FormatTimeTemplatesDrop();
  IntlTimeFormatApply(type);
  ClockShowAgain();
  return 0;
}

int IntlSetCurrency(uint16_t placement, uint16_t length, const char* text) {
  if (length > 15) return kMsgCurrencyTooLong;
  if (text == nullptr && length != 0) return kMsgCurrencyTooLong;
  // The copy is taken before ChangeBegin runs. It also turns a null text of length 0 into an empty
  // string, which IntlCurrencyApply accepts where it would ignore null.
  char copy[16];
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = 0;
  if (int r = ChangeBegin()) return r;
  IntlCurrencyApply(placement, length, copy);
  return 0;
}

int IntlSetNegativeStyle(uint16_t flag) {
  if (int r = ChangeBegin()) return r;
  // Stored inverted: flag 0 gives style 1, a nonzero flag gives style 0.
  g_intl.negativeStyle = flag == 0 ? 1 : 0;
  return 0;
}

int ClockTypeSet(uint16_t word) {
  if (int r = SaveOnly()) return r;
  g_intl.clockType = word;
  return 0;
}

uint16_t ClockTypeGet() {
  EnsureInit();
  return g_intl.clockType;
}

int CodeTable2Set(uint16_t word) {
  if (int r = SaveOnly()) return r;
  g_intl.codeTable2 = word;
  MbcsCodeTableWordsSet(g_intl.codeTable, g_intl.codeTable2);
  return 0;
}

int CodeTableSet(uint16_t word) {
  if (int r = SaveOnly()) return r;
  g_intl.codeTable = word;
  MbcsCodeTableWordsSet(g_intl.codeTable, g_intl.codeTable2);
  return 0;
}

void IntlFromCountry(const CountryRecord* rec) {
  IntlReset();
  if (rec == nullptr) return;
  IntlDateFormatApply(rec->dateFormat);
  IntlTimeFormatApply(rec->timeFormat);
  IntlPunctuationApply(rec->punctuation);
  // The symbol may fill its field without a terminator, so the length is bounded by the field
  // first and then by the 15 bytes the record takes.
  size_t n = strnlen(rec->currencySymbol, sizeof rec->currencySymbol);
  if (n > 15) n = 15;
  IntlCurrencyApply(rec->currencyPlacement, uint16_t(n), rec->currencySymbol);
  g_intl.codeTable = g_intl.codeTable2 = 0;
}

void IntlFromProfile() {
  IntlReset();
  char dec[4], thou[4], list[4], cur[32], sdate[4];
  GetProfileString("intl", "sDecimal", ".", dec, sizeof dec);
  GetProfileString("intl", "sThousand", ",", thou, sizeof thou);
  GetProfileString("intl", "sList", ",", list, sizeof list);
  // An empty or apostrophe separator is not in the table, so the space rows stand in for it.
  char t = thou[0] == 0 || thou[0] == '\'' ? ' ' : thou[0];
  for (uint16_t i = 0; i < 8; ++i) {
    // With ',' '.' ';' in the profile, row 3 matches and the loop ends. If neither this search nor
    // the next finds a row, type 0 from IntlReset stays.
    if (kPunctuation[i].decimal == dec[0] && kPunctuation[i].thousands == t && kPunctuation[i].argument == list[0]) {
      IntlPunctuationApply(i);
      break;
    }
    // A list separator the table lacks: keep the decimal point's row.
    if (i == 7) {
      for (uint16_t j = 0; j < 8; ++j)
        if (kPunctuation[j].decimal == dec[0] && kPunctuation[j].thousands == t) {
          IntlPunctuationApply(j);
          break;
        }
    }
  }
  GetProfileString("intl", "sCurrency", "$", cur, sizeof cur);
  size_t n = std::strlen(cur);
  // A symbol the record cannot hold keeps the default.
  if (n >= 1 && n <= 15) {
    // Odd iCurrency values put the symbol after the number. They are stored as placement 0, even
    // ones as 1.
    UINT where = GetProfileInt("intl", "iCurrency", 0);
    IntlCurrencyApply(uint16_t((where & 1) == 0 ? 1 : 0), uint16_t(n), cur);
  }
  UINT neg = GetProfileInt("intl", "iNegCurr", 0);
  // These four iNegCurr values are the formats with parentheses; they become style 0, the others
  // style 1.
  g_intl.negativeStyle = (neg == 0 || neg == 4 || neg == 14 || neg == 15) ? 0 : 1;
  UINT idate = GetProfileInt("intl", "iDate", 0);
  GetProfileString("intl", "sDate", "/", sdate, sizeof sdate);
  uint16_t type = 0;
  // Day-first dates choose by separator: iDate 1 with "." gives type 2, with "/" or anything else
  // type 1. An iDate other than 1 or 2 stays type 0.
  if (idate == 1) type = sdate[0] == '.' ? 2 : 1;
  else if (idate == 2) type = 3;
  IntlDateFormatApply(type);
  IntlTimeFormatApply(uint16_t(GetProfileInt("intl", "iTime", 0) != 0 ? 1 : 0));
}

void IntlUndoInit() { EnsureInit(); }

// ---------------------------------------------------------------------------
// Formulas and sheet windows
// ---------------------------------------------------------------------------

void FormulasRetouchFlagged() {
  for (unsigned s = CellNextSheetWithRecord(0); s < 256; s = CellNextSheetWithRecord(s + 1)) {
    SheetCellWalk(s, 0, kWalkFormulasOnly, RetouchCell, nullptr);
    // Sheet 255 is the last, so the search is not asked to start at 256.
    if (s == 255) break;
  }
}

SheetWindowTable g_sheetWindows = {0, nullptr, nullptr};
uint16_t g_viewFlags = 0;

// Returns the number of slots in use, selected or not. Select bit 1 takes windows with a nonzero
// state, bit 2 those with state 0, and 3 takes both. ChangeBegin passes (2, 1), which invalidates
// only windows of state 0, with argument 0.
int SheetWindowsRefresh(uint16_t select, uint16_t action) {
  int n = 0;
  for (uint16_t i = 0; i < g_sheetWindows.count; ++i) {
    if (g_sheetWindows.fileIds == nullptr || g_sheetWindows.fileIds[i] == -1) continue;
    void* w = g_sheetWindows.windows[i];
    ++n;
    int state = SheetWindowState(w);
    bool selected = ((select & 1) && state != 0) || ((select & 2) && state == 0);
    if (!selected) continue;
    if (action & 1) SheetWindowInvalidate(w, 0);
    if (action & 2) SheetWindowInvalidate(w, 1);
  }
  return n;
}

int ViewFlagSet() {
  g_viewFlags = uint16_t(g_viewFlags | 0x400);
  return 0;
}

int ViewFlagClear() {
  g_viewFlags = uint16_t(g_viewFlags & ~0x400);
  return 0;
}

// The buffer needs 9 bytes. Digits are written from the right with leading zeros, so 42 gives
// FILE0042; a number above 9999 returns before the buffer is touched.
int DefaultFileName(char* buffer, uint16_t n) {
  if (n > 9999) return kMsgFileNumberTooLarge;
  std::memcpy(buffer, "FILE", 4);
  for (int i = 7; i >= 4; --i) {
    buffer[i] = char('0' + n % 10);
    n = uint16_t(n / 10);
  }
  buffer[8] = 0;
  return 0;
}
