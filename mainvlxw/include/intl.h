// International settings: the punctuation, negative style, currency symbol,
// date and time forms, clock form and code tables by which the sheet reads
// and writes numbers, dates and times. Every setter hands the formulas that
// depend on these settings (flag 0x20) back to recalculation, marks the
// sheet windows for repainting and saves the whole record in the undo
// journal first, so that Undo restores the old settings.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct IntlSettings {
  uint8_t punctuation;       // 0-7 (A-H)
  uint8_t decimalPoint;
  uint8_t thousands;
  uint8_t argSeparator;
  uint8_t negativeStyle;     // 1 minus sign, 0 parentheses
  char currency[16];
  uint16_t currencyLength;
  uint16_t currencyPlacement;   // nonzero: the symbol precedes numbers
  uint16_t timeText;         // 1808 + time type
  uint16_t dateFlags;
  uint16_t clockType;
  uint8_t dateSeparator;
  uint8_t dateType;          // 0-3
  uint8_t timeType;
  uint16_t codeTable2;
  uint16_t codeTable;
};
#pragma pack(pop)
static_assert(sizeof(IntlSettings) == 38);

constexpr uint16_t kIntlTimeTextBase = 1808;
constexpr uint16_t kMsgCurrencyTooLong = 9355;
constexpr uint16_t kMsgFileNumberTooLarge = 9628;
constexpr uint16_t kIntlFormulaFlag = 0x20;

// The record. Setters save it whole in the undo journal (by address) before
// they change it.
extern IntlSettings g_intl;

void IntlSettingsGet(void* buffer);                     // host service 408
uint8_t IntlArgSeparator();
uint8_t IntlDecimalPoint();
// The setters answer 0 or 9218 (no memory for the undo copy); undo being
// off counts as 0.
int IntlSetPunctuation(uint16_t type);                  // 186; 9219 beyond 7
int IntlSetDateFormat(uint16_t type);                   // 184; 9219 beyond 3
int IntlSetTimeFormat(uint16_t type);                   // 185
int IntlSetCurrency(uint16_t placement, uint16_t length, const char* text);   // 183
int IntlSetNegativeStyle(uint16_t flag);                // 187
int ClockTypeSet(uint16_t word);
uint16_t ClockTypeGet();                                // 182
int CodeTable2Set(uint16_t word);
int CodeTableSet(uint16_t word);                        // 432
// The same changes without undo or retouching (country driver binding).
void IntlPunctuationApply(uint16_t type);
void IntlDateFormatApply(uint16_t type);
void IntlTimeFormatApply(uint16_t type);
void IntlCurrencyApply(uint16_t placement, uint16_t length, const char* text);
// IntlFromCountry: the record from the country record (date, time,
// punctuation, currency), the code tables cleared; null resets it to the
// initial contents. IntlFromProfile: the same from WIN.INI section "intl"
// (sDecimal, sThousand, sList, sCurrency, iCurrency, iNegCurr, iDate,
// sDate, iTime) where no country driver answers.
struct CountryRecord;
void IntlFromCountry(const CountryRecord* record);
void IntlFromProfile();
void IntlReset();
// IntlUndoInit: registers the retouch that follows the replay of the record.
void IntlUndoInit();

// FormulasRetouchFlagged: every formula with flag 0x20 handed to
// recalculation. Host service 276.
void FormulasRetouchFlagged();
// Sheet windows (the display layer's table).
struct SheetWindowTable {
  uint16_t count;
  int16_t* fileIds;     // -1: a free place
  void** windows;
};
extern SheetWindowTable g_sheetWindows;
int SheetWindowsRefresh(uint16_t select, uint16_t action);
int ViewFlagSet();     // 354
int ViewFlagClear();   // 353
extern uint16_t g_viewFlags;
// DefaultFileName: "FILE" and n as four digits; 9628 beyond 9999. Host
// service 145. The buffer takes 9 bytes.
int DefaultFileName(char* buffer, uint16_t n);
