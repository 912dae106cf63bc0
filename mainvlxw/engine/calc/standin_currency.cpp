// Least working form of the currency table for the formatter and the entry
// reader, until the reference layer brings the real one; weak, so that the
// real table replaces it. Symbols are the message texts of the symbol form;
// the default currency is row 43.
#include "calc_deps.h"
#include "ritext.h"

namespace {
// Rows of the currency table: symbol text, placement of the symbol form,
// default decimals.
struct CurrencyRow {
  uint16_t text;
  uint8_t placement;
  uint8_t places;
};
constexpr CurrencyRow kCurrency[45] = {
    {0, 0, 2},     {14080, 0, 2}, {14081, 0, 2}, {14082, 1, 2}, {14083, 1, 2}, {14084, 0, 2}, {14085, 0, 2},
    {14086, 0, 2}, {14087, 0, 2}, {14089, 1, 2}, {14090, 0, 2}, {14091, 1, 2}, {14092, 1, 2}, {14093, 1, 2},
    {14094, 1, 2}, {14095, 1, 0}, {14096, 0, 2}, {14097, 1, 2}, {14098, 0, 2}, {14099, 0, 2}, {14100, 0, 2},
    {14101, 0, 0}, {14102, 0, 0}, {14103, 1, 2}, {14104, 0, 2}, {14105, 0, 2}, {14106, 0, 2}, {14108, 0, 2},
    {14109, 0, 2}, {14110, 1, 2}, {14111, 1, 2}, {14112, 1, 2}, {14113, 1, 2}, {14114, 0, 2}, {14115, 1, 2},
    {14116, 0, 2}, {14117, 0, 2}, {14118, 0, 0}, {14119, 1, 0}, {14120, 1, 2}, {14121, 0, 2}, {14107, 0, 2},
    {14122, 1, 2}, {14123, 0, 2}, {14124, 0, 2}};
constexpr int kDefaultCurrency = 43;
}  // namespace

__attribute__((weak)) int CurrencyDefaultIndex() { return kDefaultCurrency; }
__attribute__((weak)) const char* CurrencySymbol(int index) {
  if (index < 1 || index > 44) index = kDefaultCurrency;
  const char* t = TextById(kCurrency[index].text);
  if (t && *t) return t;
  return index == kDefaultCurrency ? "$" : "";
}
__attribute__((weak)) int CurrencyPlacement(int index) {
  if (index < 1 || index > 44) index = kDefaultCurrency;
  return kCurrency[index].placement;
}
__attribute__((weak)) int CurrencyPlaces(int index) {
  if (index < 1 || index > 44) index = kDefaultCurrency;
  return kCurrency[index].places;
}
