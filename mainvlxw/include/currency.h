// The currency table: 44 rows, each with a local symbol, an ISO code, a
// default number of decimals and a telephone country code. One symbol form
// is in use for the whole program; the user may replace any row's symbol and
// placement, and the replacements live in the settings file.
#pragma once

#include <cstdint>

constexpr int kCurrencyRows = 44;
constexpr uint16_t kMsgCurrencyIndex = 9219;
constexpr uint16_t kMsgCurrencyDuplicate = 9627;
constexpr int kCurrencySymbolMax = 15;

#pragma pack(push, 1)
struct CurrencyForm {
  uint8_t defaultPlacement;   // 0 before the number, 1 after
  uint8_t placement;
  uint16_t textNumber;        // message text of the default symbol
  char* text;                 // the current symbol
  uint8_t modified;           // 1: the user's symbol, the text is our copy
  uint8_t length;
};
struct CurrencyRow {
  CurrencyForm symbol;
  CurrencyForm iso;
  uint16_t decimals;
  int16_t country;            // -1: no country selects the row
};
#pragma pack(pop)

// Row 0 is unused; rows 1-44, then the end mark (country -1).
extern CurrencyRow g_currencyTable[kCurrencyRows + 2];

int CurrencyDefaultIndex();                 // host service 1185
void CurrencyDefaultInit(int index);
void CurrencyDefaultSet(int index);
int CurrencyFormGet();                      // 1 local, 0 ISO, -1 not chosen
void CurrencyFormSet(int form);
const char* CurrencySymbol(int index);
int CurrencyPlacement(int index);
int CurrencyPlaces(int index);
// CurrencySymbolSet: replaces (text not empty) or restores (empty or null)
// a row's symbol; 0, 9219, 9355, 9218 or 9627.
int CurrencySymbolSet(int index, const char* text, int placement);
void CurrencyTextsLoad();
void CurrencyOverridesSave();
int CurrencySymbolCheck(int index, int placement, const char* text);
// CurrencyReset: the table back to its defaults, copies freed (tests,
// shutdown).
void CurrencyReset();
