// Bond and coupon functions: price and yield from a coupon schedule,
// accrued interest with an odd first period, Macaulay and modified
// duration, and the 365-day set (accrued interest with a half-year cap,
// price and yield on simple interest).
//
// The schedule steps whole months back from maturity (or forward from a
// first coupon) by multiples of the period, with one month-end rule; days
// are counted by basis (atdate_internal.h). With C = 100 rate / f,
// v = 1 + yield / f, A the days from the previous coupon to settlement, E
// the days of that period and DSC = E - A:
//   price (N > 1) = R / v^(N - 1 + DSC/E) + Σ(i = 0..N-1) C / v^(i + DSC/E) - C A/E
//   price (N = 1) = (C + R) / (1 + (DSC/E) yield/f) - (A/E) C
// The yield inverts the price: in closed form for one coupon left, by
// Newton's method (at most 99 steps to a change below 1e-10) otherwise.
// Weak regions: a zero E or DSC divides by zero (ERR); v <= 0 (a yield of
// -f or below) has no power (ERR); Newton may not converge for prices far
// from par with very long schedules (ERR).
#include <cmath>

#include "atdate_internal.h"
#include "atfunc_lib1.h"
#include "atmath_internal.h"
#include "atnumargs.h"
#include "atdistrib_kernels.h"
#include "dateserial.h"

using atmath::Pop;
using atmath::Push;
using atnum::Refuse;
using atnum::Short16;
using atnum::Take;
using atdistrib::Div;
using atdistrib::Power;

namespace {

// Read by StepMonths: set, the day of a stepped date goes to its month's
// end. Each schedule-building body sets it before it steps.
uint16_t MonthEndMode = 0;

constexpr int kMaxArgs = 8;
constexpr long double kYieldEps = 1e-10L;
constexpr int kMaxNewtonSteps = 99;
constexpr long double kHalfYearCap = 182.5L;
constexpr long double kMonthRule = 30.6L;
constexpr long double kEarlyMonthRule = 397.8L;
constexpr int kRoundPlaces = 7;



bool SerialIsValid(long double s) { return s >= 1 && s < kDateSerialLast + 1; }
int32_t Serial(long double s) { return int32_t(std::trunc(s)); }


// Months per period of a frequency of 1, 2, 4 or 12; 0 for any other.
int PeriodMonths(long double frequency) {
  switch (Short16(frequency)) {
    case 1: return 12;
    case 2: return 6;
    case 4: return 3;
    case 12: return 1;
    default: return 0;
  }
}

bool BasisValid(long double basis) {
  int b = Short16(basis);
  return b >= 0 && b <= 3;
}

DateRecord Split(int32_t serial) {
  DateRecord d{0, 1, 1};
  DateSerialSplitValue(serial, &d);
  return d;
}

int IsMonthEnd(int32_t serial, int basis) {
  if (basis == 0 && Split(serial).day == 30) return 1;
  if (serial == kDateSerialLast) return 1;
  return Split(serial + 1).day == 1 ? 1 : 0;
}

// The serial k months away (k may be negative); false when the year leaves
// 1900..2099.
bool StepMonths(int32_t serial, int k, int longMonthDay, int32_t* out) {
  if (k == 0) {
    *out = serial;
    return true;
  }
  DateRecord d = Split(serial);
  int year = d.year, month = d.month, day = d.day;
  if (k < 0) {
    int m = -k;
    year -= m / 12;
    m %= 12;
    if (m < month) {
      month -= m;
    } else {
      year -= 1;
      month = month + 12 - m;
    }
  } else {
    year += k / 12 + (k % 12 + month > 12 ? 1 : 0);
    month = (k % 12 + month) % 12;
    if (month == 0) month = 12;
  }
  if (year < 0 || year > 199) return false;
  if (month == 2) {
    if (MonthEndMode || day > 28) day = year % 4 == 0 ? 29 : 28;
  } else if (month == 4 || month == 6 || month == 9 || month == 11) {
    if (MonthEndMode || day > 30) day = 30;
  } else if (MonthEndMode) {
    day = longMonthDay ? 31 : 30;
  }
  int32_t s = DateRecordSerial(DateRecord{int16_t(year), int16_t(month), int16_t(day)});
  if (s < 0) return false;
  *out = s;
  return true;
}

// The schedule quantities of one settlement date.
struct Schedule {
  int32_t pcd = 0, ncd = 0;
  long n = 0;           // coupon dates after settlement up to maturity
  long double e = 0;    // days of the period PCD..NCD by basis
  long double a = 0;    // days PCD..settlement by basis
};

// Steps back from maturity by whole periods to the first date on or before
// settlement; false when a step fails.
bool BuildSchedule(int32_t settlement, int32_t maturity, int months, int basis, Schedule* s) {
  int32_t later = maturity;
  for (long i = 1;; ++i) {
    int32_t date = 0;
    if (!StepMonths(maturity, int(-i * months), basis, &date)) return false;
    if (date <= settlement) {
      s->pcd = date;
      s->ncd = later;
      s->n = i;
      break;
    }
    later = date;
  }
  s->e = atlib1::DayCountBasis(s->pcd, s->ncd, basis);
  s->a = atlib1::DayCountBasis(s->pcd, settlement, basis);
  return true;
}

long double PriceValue(const Schedule& s, long double rate, long double yield, long double redemption, int f) {
  long double c = 100 * rate / f, v = 1 + yield / f;
  long double dscE = Div(s.e - s.a, s.e), aE = Div(s.a, s.e);
  if (s.n <= 1) return Div(c + redemption, 1 + dscE * (yield / f)) - aE * c;
  long double price = Div(redemption, Power(v, s.n - 1 + dscE));
  for (long i = 0; i < s.n; ++i) price += Div(c, Power(v, i + dscE));
  return price - c * aE;
}

// The whole years from settlement to maturity plus the rest of a year by
// basis. An anniversary on a 29 February that the target year lacks falls
// on the 28th.
long double YearsToMaturity(int32_t settlement, int32_t maturity, int basis) {
  DateRecord a = Split(settlement), b = Split(maturity);
  int years = b.year - a.year;
  if (b.month < a.month || (b.month == a.month && b.day < a.day)) --years;
  if (b.month == a.month && b.day == a.day) return years;
  int year = a.year + years;
  int day = a.day;
  if (day > DateMonthDays(year, a.month)) day = DateMonthDays(year, a.month);
  int32_t anniversary = DateRecordSerial(DateRecord{int16_t(year), a.month, int16_t(day)});
  if (anniversary < 0) return NAN;
  long double length = basis == 1 ? 365 + (b.year % 4 == 0 ? 1 : 0) : basis == 3 ? 365 : 360;
  return years + atlib1::DayCountBasis(anniversary, maturity, basis) / length;
}

long double YieldValue(const Schedule& s, int32_t settlement, int32_t maturity, long double rate, long double price,
                       long double redemption, int f, int basis) {
  long double dscE = Div(s.e - s.a, s.e), aE = Div(s.a, s.e);
  if (s.n <= 1) {
    long double paid = price / 100 + aE * rate / f;
    return Div((redemption / 100 + rate / f) - paid, paid) * Div(f * s.e, s.e - s.a);
  }
  long double t = YearsToMaturity(settlement, maturity, basis);
  long double y = Div(100 * rate * t + 100 - price, t * (100 + price) / 2 + (price - 100) / 4);
  long double c = 100 * rate / f;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    if (!std::isfinite(y)) return NAN;
    long double v = 1 + y / f, slope = 0;
    for (long i = 1; i <= s.n; ++i) {
      long double ti = i - 1 + dscE;
      slope -= Div(c * ti, f * Power(v, ti + 1));
    }
    long double tn = s.n - 1 + dscE;
    slope -= Div(redemption * tn, f * Power(v, tn + 1));
    long double delta = Div(price - PriceValue(s, rate, y, redemption, f), slope);
    if (std::isnan(delta)) return NAN;
    if (std::fabs(delta) < kYieldEps) return y;
    y += delta;
  }
  return NAN;
}

// The checks of the price and yield bodies shared by the simple-interest
// set with a basis.
void BondPriceOf(long double settlement, long double maturity, long double rate, long double yield,
                 long double redemption, long double frequency, int basis) {
  int months = PeriodMonths(frequency);
  if (!SerialIsValid(settlement) || !SerialIsValid(maturity) || months == 0) return Refuse();
  int32_t s = Serial(settlement), m = Serial(maturity);
  if (s >= m) return Refuse();
  MonthEndMode = uint16_t(IsMonthEnd(m, basis));
  Schedule sched;
  if (!BuildSchedule(s, m, months, basis, &sched)) return Refuse();
  Push(PriceValue(sched, rate, yield, redemption, Short16(frequency)));
}

void BondYieldOf(long double settlement, long double maturity, long double rate, long double price,
                 long double redemption, long double frequency, int basis) {
  int months = PeriodMonths(frequency);
  if (!SerialIsValid(settlement) || !SerialIsValid(maturity) || months == 0) return Refuse();
  int32_t s = Serial(settlement), m = Serial(maturity);
  if (s >= m) return Refuse();
  MonthEndMode = uint16_t(IsMonthEnd(m, basis));
  Schedule sched;
  if (!BuildSchedule(s, m, months, basis, &sched)) return Refuse();
  Push(YieldValue(sched, s, m, rate, price, redemption, Short16(frequency), basis));
}

// Years from settlement to maturity with years counted from March and a
// month rule of 30.6 days.
long double SimpleYears(int32_t settlement, int32_t maturity) {
  auto part = [](int32_t serial, long double* monthDays) {
    DateRecord d = Split(serial);
    int year = d.year;
    if (d.month >= 3) {
      *monthDays = std::trunc(kMonthRule * d.month + kMonthRule) + d.day;
    } else {
      *monthDays = std::trunc(kMonthRule * d.month + kEarlyMonthRule) + d.day;
      --year;
    }
    return year;
  };
  long double da = 0, db = 0;
  int ya = part(settlement, &da), yb = part(maturity, &db);
  return (yb - ya) + (db - da) / 365;
}

// The quasi-period length of the odd-first-period accrued interest.
long double PeriodLength(int32_t start, int32_t end, int f, int basis) {
  if (basis == 1) return atlib1::DayCountBasis(start, end, basis);
  return (basis == 3 ? 365.0L : 360.0L) / f;
}

void Duration(int n, bool modified) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 2, 0};
  if (!Take(n, 4, 6, v)) return;
  int months = PeriodMonths(v[4]);
  if (!BasisValid(v[5]) || v[2] < 0 || months == 0) return Refuse();
  int basis = Short16(v[5]), f = Short16(v[4]);
  if (!SerialIsValid(v[0]) || !SerialIsValid(v[1])) return Refuse();
  int32_t s = Serial(v[0]), m = Serial(v[1]);
  if (s >= m) return Refuse();
  MonthEndMode = uint16_t(IsMonthEnd(m, basis));
  Schedule sched;
  if (!BuildSchedule(s, m, months, basis, &sched)) return Refuse();
  long double e = basis == 1 ? sched.e : (basis == 3 ? 365.0L : 360.0L) / f;
  long double dscE = Div(e - sched.a, e);
  long double vv = 1 + v[3] / f, c = 100 * v[2] / f;
  long double weighted = 0, plain = 0;
  for (long i = 1; i <= sched.n; ++i) {
    long double w = c * Power(vv, sched.n - i);
    weighted += (i - 1 + dscE) * w;
    plain += w;
  }
  long double duration = Div(100 * (sched.n - 1 + dscE) + weighted, f * (100 + plain));
  Push(modified ? Div(duration, vv) : duration);
}

}  // namespace

void AtFnBondPrice(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 100, 2, 0};
  if (!Take(n, 4, 7, v)) return;
  if (!BasisValid(v[6]) || v[2] < 0 || v[4] < 0 || v[3] < 0) return Refuse();
  BondPriceOf(v[0], v[1], v[2], v[3], v[4], v[5], Short16(v[6]));
}

void AtFnBondYield(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 100, 2, 0};
  if (!Take(n, 4, 7, v)) return;
  if (!BasisValid(v[6]) || v[2] < 0 || v[4] < 0 || v[3] < 0) return Refuse();
  BondYieldOf(v[0], v[1], v[2], v[3], v[4], v[5], Short16(v[6]));
}

void AtFnAccruedInterest(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 100, 2, 0};
  if (!Take(n, 4, 7, v)) return;
  if (!BasisValid(v[6]) || v[3] < 0 || v[4] < 0) return Refuse();
  int months = PeriodMonths(v[5]), basis = Short16(v[6]), f = Short16(v[5]);
  if (!SerialIsValid(v[0]) || !SerialIsValid(v[1]) || !SerialIsValid(v[2]) || months == 0) return Refuse();
  int32_t settlement = Serial(v[0]), issue = Serial(v[1]), first = Serial(v[2]);
  if (issue >= first || settlement < issue) return Refuse();
  if (settlement == issue) return Push(0);
  MonthEndMode = uint16_t(IsMonthEnd(first, basis));
  int32_t pcd = 0, ncd = 0;
  long k = 0;  // periods from the first coupon to PCD (negative: before it)
  if (first < settlement) {
    int32_t earlier = first;
    for (long i = 1;; ++i) {
      int32_t date = 0;
      if (!StepMonths(first, int(i * months), basis, &date)) return Refuse();
      if (date >= settlement) {
        pcd = earlier;
        ncd = date;
        break;
      }
      earlier = date;
    }
    if (settlement == ncd || settlement == pcd) return Push(0);
  } else {
    int32_t later = first;
    for (k = -1;; --k) {
      int32_t date = 0;
      if (!StepMonths(first, int(k * months), basis, &date)) return Refuse();
      if (date <= settlement) {
        pcd = date;
        ncd = later;
        break;
      }
      later = date;
    }
  }
  long double sum = Div(atlib1::DayCountBasis(pcd > issue ? pcd : issue, settlement, basis),
                        PeriodLength(pcd, ncd, f, basis));
  if (settlement <= first) {
    // The earlier quasi-periods of an odd first period that began before
    // the one holding settlement.
    int32_t start = pcd;
    while (issue < start) {
      int32_t earlier = 0;
      if (!StepMonths(first, int(--k * months), basis, &earlier)) return Refuse();
      sum += Div(atlib1::DayCountBasis(issue > earlier ? issue : earlier, start, basis),
                 PeriodLength(earlier, start, f, basis));
      start = earlier;
    }
  }
  Push(sum * v[3] / f * v[4]);
}

void AtFnDuration(int n) { Duration(n, false); }
void AtFnModDuration(int n) { Duration(n, true); }

void AtFnAccrued365(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 100, 2, 0, 0, 0};
  if (!Take(n, 3, 8, v)) return;
  int f = Short16(v[4]), endRule = Short16(v[7]);
  bool hasIssue = n >= 6, hasFirst = n >= 7;
  if (v[2] < 0 || !(v[3] > 0) || (f != 1 && f != 2) || (endRule != 0 && endRule != 1) ||
      (hasIssue && !SerialIsValid(v[5])) || (hasFirst && !SerialIsValid(v[6])))
    return Refuse();
  if (!SerialIsValid(v[0]) || !SerialIsValid(v[1])) return Refuse();
  int32_t settlement = Serial(v[0]), maturity = Serial(v[1]);
  int32_t issue = hasIssue ? Serial(v[5]) : 0, first = hasFirst ? Serial(v[6]) : 0;
  if (settlement >= maturity) return Refuse();
  if (hasIssue && (issue > settlement || issue > maturity)) return Refuse();
  if (hasFirst && (first > maturity || issue >= first)) return Refuse();
  const int months = f == 1 ? 12 : 6;
  MonthEndMode = 0;
  long double days = 0, units = 0;
  if (!hasIssue || (hasFirst && settlement >= first)) {
    int32_t pcd = 0;
    if (hasFirst) {
      pcd = first;
      for (long i = 1;; ++i) {
        int32_t date = 0;
        if (!StepMonths(first, int(i * months), 1, &date)) return Refuse();
        if (date > settlement) break;
        pcd = date;
      }
    } else {
      for (long i = 1;; ++i) {
        if (!StepMonths(maturity, int(-i * months), 1, &pcd)) return Refuse();
        if (pcd <= settlement) break;
      }
    }
    days = settlement - pcd;
  } else {
    int32_t limit = 0, d = 0;
    if (hasFirst && (!StepMonths(issue, 2 * months, 1, &limit) || !(first < limit))) return Refuse();
    if (!StepMonths(settlement, -months, 1, &d)) return Refuse();
    if (issue < d) {
      days = d - issue;
      units = f == 1 ? 1 : 0.5L;
    } else {
      days = settlement - issue;
    }
    if (endRule == 0) days += 1;
  }
  long double dayTerm = f == 2 && days > 182 ? kHalfYearCap : days;
  long double rounded = atmath::RoundOp(v[2] * 100 * (dayTerm / 365 + units), kRoundPlaces);
  Push(std::trunc(rounded * v[3] / 100));
}

void AtFnSimplePrice(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 100, 0};
  if (!Take(n, 4, 6, v)) return;
  if (v[2] < 0 || v[3] < 0 || v[4] < 0 || (n == 6 && !BasisValid(v[5]))) return Refuse();
  if (n == 6) return BondPriceOf(v[0], v[1], v[2], v[3], v[4], 2, Short16(v[5]));
  if (!SerialIsValid(v[0]) || !SerialIsValid(v[1]) || Serial(v[0]) >= Serial(v[1])) return Refuse();
  long double t = SimpleYears(Serial(v[0]), Serial(v[1]));
  Push(Div(100 * t * v[2] + v[4], 1 + t * v[3]));
}

void AtFnSimpleYield(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0, 100, 0};
  if (!Take(n, 4, 6, v)) return;
  if (v[2] < 0 || v[3] < 0 || v[4] < 0 || (n == 6 && !BasisValid(v[5]))) return Refuse();
  if (n == 6) return BondYieldOf(v[0], v[1], v[2], v[3], v[4], 2, Short16(v[5]));
  if (!SerialIsValid(v[0]) || !SerialIsValid(v[1]) || Serial(v[0]) >= Serial(v[1])) return Refuse();
  long double t = SimpleYears(Serial(v[0]), Serial(v[1]));
  Push(Div(100 * t * v[2] + v[4] - v[3], t * v[3]));
}
