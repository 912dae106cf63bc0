// The day count by basis that the date functions share with the bond
// functions.
#pragma once

#include <cstdint>

namespace atlib1 {
// Days from s to e by basis: 0 DAYS360 with the month-end rules, 1 actual
// days, 2 and 3 whole years times 360 or 365 plus the days ignoring years.
// Signed (negative when s is after e); both dates must lie in the calendar
// (1..73050), else -1.
long DayCountBasis(int32_t s, int32_t e, int basis);
}  // namespace atlib1
