// The date serials' calendar (see dateserial.h).
#include "dateserial.h"

#include <cmath>

namespace {
// Cumulative month starts of a leap year.
constexpr int16_t kMonthStart[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr uint16_t kMsgBadDate = 9404;
}  // namespace

bool DateYearLeap(int year) { return year % 4 == 0; }

// month must be 1 to 12, as it indexes the table unchecked.
int DateMonthDays(int year, int month) {
  static const int8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && DateYearLeap(year) ? 29 : days[month - 1];
}

uint16_t DateSerialSplitValue(long double serial, DateRecord* out) {
  // Written as negations so that a NaN is refused too.
  if (!(serial >= 1) || !(serial < kDateSerialLast + 1)) return kMsgBadDate;
  // Every date placed on a calendar of 366-day years.
  int32_t d = int32_t(std::trunc(serial)) - 1;
  int32_t c = d % 1461;
  // Adds the 29 February that each common year lacks: serial 426 gives d = 425 and t = 426, which
  // is 1 March of year 1.
  int32_t t = d + 3 * (d / 1461) + (c <= 60 ? 0 : (c - 60) / 365);
  out->year = int16_t(t / 366);
  int e = t % 366;
  int m = 11;
  while (kMonthStart[m] > e) --m;
  out->month = int16_t(m + 1);
  out->day = int16_t(e - kMonthStart[m] + 1);
  return 0;
}

int32_t DateRecordSerial(const DateRecord& d) {
  if (d.year < 0 || d.year > 199 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DateMonthDays(d.year, d.month))
    return -1;
  // The table counts a leap February, so later months of a common year start a day sooner. 1 March
  // of year 1 gives 365 + 1 + 59 + 1 = 426.
  int32_t start = kMonthStart[d.month - 1] - (d.month > 2 && !DateYearLeap(d.year) ? 1 : 0);
  return 365 * d.year + (d.year + 3) / 4 + start + d.day;
}
