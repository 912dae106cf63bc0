// Least working forms of the international settings and the currency table
// for the formatter and the entry reader, until the reference layer brings
// the real ones; weak, so that those replace them. The setters change the
// record directly (no undo, no retouching of formulas).
#include <cstring>

#include "calc_deps.h"
#include "ritext.h"

namespace {
IntlRecord g_intlStandin = {0, '.', ',', ',', 0, "$", 1, 1, 1808, 10, 0, '/', 0, 0, 0, 0};

struct PunctuationRow {
  char point, thousands, argument;
};
constexpr PunctuationRow kPunctuation[8] = {{'.', ',', ','}, {',', '.', '.'}, {'.', ',', ';'}, {',', '.', ';'},
                                            {'.', ' ', ','}, {',', ' ', '.'}, {'.', ' ', ';'}, {',', ' ', ';'}};
struct DateTypeRow {
  uint16_t flags;
  char separator;
};
constexpr DateTypeRow kDateTypes[4] = {{10, '/'}, {6, '/'}, {6, '.'}, {9, '-'}};

}  // namespace

__attribute__((weak)) void IntlSettingsGet(void* buffer) { std::memcpy(buffer, &g_intlStandin, sizeof g_intlStandin); }
__attribute__((weak)) uint16_t ClockTypeGet() { return g_intlStandin.clockType; }

__attribute__((weak)) int IntlSetPunctuation(uint16_t t) {
  if (t > 7) return 9219;
  g_intlStandin.punctuationType = uint8_t(t);
  g_intlStandin.decimalPoint = uint8_t(kPunctuation[t].point);
  g_intlStandin.thousandsSeparator = uint8_t(kPunctuation[t].thousands);
  g_intlStandin.argumentSeparator = uint8_t(kPunctuation[t].argument);
  return 0;
}
__attribute__((weak)) int IntlSetDateFormat(uint16_t t) {
  if (t > 3) return 9219;
  g_intlStandin.dateType = uint8_t(t);
  g_intlStandin.dateFlags = kDateTypes[t].flags;
  g_intlStandin.dateSeparator = uint8_t(kDateTypes[t].separator);
  return 0;
}
__attribute__((weak)) int IntlSetTimeFormat(uint16_t t) {
  g_intlStandin.timeType = uint8_t(t);
  g_intlStandin.timeTextNumber = uint16_t(1808 + t);
  return 0;
}
__attribute__((weak)) int IntlSetCurrency(uint16_t placement, uint16_t length, const char* text) {
  if (length > 15) return 9355;
  std::memset(g_intlStandin.currencySymbol, 0, sizeof g_intlStandin.currencySymbol);
  std::memcpy(g_intlStandin.currencySymbol, text, size_t(length));
  g_intlStandin.currencyLength = uint16_t(length);
  g_intlStandin.currencyPlacement = uint16_t(placement);
  return 0;
}
__attribute__((weak)) int IntlSetNegativeStyle(uint16_t f) {
  g_intlStandin.negativeStyle = f == 0 ? 1 : 0;
  return 0;
}
__attribute__((weak)) int ClockTypeSet(uint16_t w) {
  g_intlStandin.clockType = w;
  return 0;
}

