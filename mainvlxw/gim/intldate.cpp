// A date and time as the country's settings write them: the file dialogs'
// information line and the document information's dates show it.
#include <win/kernel.h>

#include <cstdio>
#include <cstring>

#include "wincontext.h"

namespace {

// "iDate": the order of the date's parts.
constexpr int kOrderMonthDayYear = 0, kOrderDayMonthYear = 1, kOrderYearMonthDay = 2;

struct IntlDate {
  bool read = false;
  int order = kOrderMonthDayYear;
  char separator[4] = "/";
} g_intl;

const IntlDate& intlDate() {
  if (!g_intl.read) {
    // Read once: the settings of a running session do not change under it.
    g_intl.order = int(GetProfileInt("intl", "iDate", kOrderMonthDayYear));
    GetProfileString("intl", "sDate", "/", g_intl.separator, sizeof g_intl.separator);
    g_intl.read = true;
  }
  return g_intl;
}

}  // namespace

void DateTimeTextIntl(const uint16_t ymd[3], const uint16_t hms[3], char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  if (ymd == nullptr || hms == nullptr) return;
  const IntlDate& intl = intlDate();
  const unsigned year = ymd[0] % 100u, month = ymd[1] % 100u, day = ymd[2] % 100u;
  unsigned first = month, second = day, third = year;
  if (intl.order == kOrderDayMonthYear) {
    first = day;
    second = month;
  } else if (intl.order == kOrderYearMonthDay) {
    first = year;
    second = month;
    third = day;
  }
  const char* sep = intl.separator;
  if (std::snprintf(buffer, size_t(size), "%02u%s%02u%s%02u %02u:%02u:%02u", first, sep, second, sep, third,
                    unsigned(hms[0] % 100u), unsigned(hms[1] % 100u), unsigned(hms[2] % 100u)) < 0)
    buffer[0] = 0;
}
