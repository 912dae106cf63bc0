// Axis scaling: the scale rule that turns a data range into a minimum, a
// maximum, a step and a minor unit, and its use for the three axes of the
// chart being built.
//
// The rule widens the data by a 5 % margin (on the exponents for a
// logarithmic axis), lets a linear step of 1, 2 or 5 times a power of ten
// cut the range into about as many intervals as the range's leading digits
// suggest, and moves the automatic limits out to whole steps. Limits, steps
// and minor units the user set stay as they are, but for a logarithmic axis,
// whose limits become whole decades. Weak region: a range far below the
// reals' resolution next to its magnitude counts as empty (A = B).
#include <cstring>

#include "chartaxis.h"
#include "chartengine.h"
#include "chartset.h"
#include "vsreal.h"

using namespace vsreal;

namespace {

constexpr long double kSqrt2 = 1.41421356237309504880L;
constexpr long double kSqrt10 = 3.16227766016837933200L;
constexpr long double kSqrt50 = 7.07106781186547524401L;
constexpr long double kNearWhole = 2e-5L;
constexpr long double kMarginShare = 0.05L;
constexpr uint8_t kIntervalTable[101] = {
    5, 6, 6, 3, 3, 3, 4, 4, 4, 4,                     // 0-9, only for a range of 0
    5, 6, 6, 3, 3, 3, 4, 4, 4, 4, 4,                  // 10-20
    5, 5, 5, 5, 5, 3, 3, 3, 3, 3,                     // 21-30
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,                     // 31-40
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,                     // 41-50
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3,                     // 51-60
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 61-80
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3,                     // 81-90
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5};                    // 91-100
static_assert(sizeof kIntervalTable == 101);

bool Near(long double a, long double b) { return Abs(Sub(a, b)) < kNearWhole; }

// The whole exponent of a positive value for a limit: its own when the
// value is a power of ten, else the one below (down) or above.
long double Exponent(long double v, bool down) {
  if (v == 1) return 0;
  const long double l = Log10(v);
  const long double whole = Floor(Add(l, 0.5L));
  if (l == whole) return whole;
  return down ? Floor(l) : Ceil(l);
}

bool PowerOfTen(long double v) {
  if (v <= 0) return false;
  const long double l = Log10(v);
  return l == Floor(l);
}

}  // namespace

int AxisIntervalTable(int i) { return i >= 0 && i <= 100 ? kIntervalTable[i] : 5; }

int AxisIntervalsGuess(long double minimum, long double maximum) {
  const long double r = Abs(Sub(maximum, minimum));
  const long double l = r > 0 ? Log10(r) : 0;
  const long double e = Sub(r < 1 ? 2 : 1, Trunc(l));
  return AxisIntervalTable(int(Whole(Trunc(Mul(r, Pow10(e))), 0, 100)));
}

void AxisLinearStep(int intervals, long double* minimum, long double* maximum, long double* step, bool userMin,
                    bool userMax) {
  const long double a = *minimum, b = *maximum;
  if (intervals <= 0) intervals = 1;
  const long double raw = Div(Sub(b, a), intervals);
  if (raw <= 0) {
    *step = 1;
    return;
  }
  long double e = Trunc(Log10(raw));
  if (raw < 1) e = Sub(e, 1);
  const long double unit = Pow10(e);
  const long double m = Div(raw, unit);
  const long double factor = m < kSqrt2 ? 1 : m < kSqrt10 ? 2 : m < kSqrt50 ? 5 : 10;
  const long double s = Mul(factor, unit);
  *step = s;
  if (!userMin) {
    const long double q = Div(a, s);
    long double f = Trunc(q);
    if (q < 0) f = Sub(f, 1);
    if (Near(q, Add(f, 1))) f = Add(f, 1);
    const long double lowered = Mul(s, f);
    if (lowered < a) *minimum = lowered;
  }
  if (!userMax) {
    const long double q = Div(b, s);
    long double g = Trunc(Add(q, 1));
    if (q < -1) g = Sub(g, 1);
    if (Near(Sub(Add(q, 1), g), 0)) g = Sub(g, 1);
    const long double raised = Mul(s, g);
    if (raised > b) *maximum = raised;
  }
}

void AxisLogScale(bool userMin, bool userMax, long double* minimum, long double* maximum, long double* step) {
  const long double a = *minimum > 0 ? *minimum : 1, b = *maximum > 0 ? *maximum : 1;
  long double lo = Exponent(a, true), hi = Exponent(b, false);
  if (Sub(hi, lo) < 1) hi = Add(lo, 1);
  long double span = Sub(hi, lo);
  long double decades = 1;
  if (span > 9) {
    // Widen alternately up and down until a divisor of 5 to 9 fits.
    bool up = true;
    for (int guard = 0; guard < 64; ++guard) {
      int divisor = 0;
      for (int d = 5; d <= 9 && divisor == 0; ++d) {
        const long double q = Div(span, d);
        if (q == Trunc(q)) divisor = d;
      }
      if (divisor != 0) {
        decades = Div(span, divisor);
        break;
      }
      if (up && hi != -1) hi = Add(hi, 1);
      else if (!up && lo != 0) lo = Sub(lo, 1);
      else if (up) lo = Sub(lo, 1);
      else hi = Add(hi, 1);
      up = !up;
      span = Sub(hi, lo);
    }
  }
  if (userMin && a > Pow10(lo)) lo = Add(lo, decades);
  if (userMax && b < Pow10(hi)) hi = Sub(hi, decades);
  if (!userMin) {
    const long double v = Pow10(lo);
    if (v < a || !(*minimum > 0)) *minimum = v;
  }
  if (!userMax) {
    const long double v = Pow10(hi);
    if (v > b || !(*maximum > 0)) *maximum = v;
  }
  *step = decades;
}

namespace {
uint16_t ScaleCompute(int zeroIncluded, int intervals, long double a, long double b, AxisScaleParams* p) {
  const bool log = p->mode == kAxisLogarithmic, percent = p->mode == kAxisPercent;
  const long double q = log ? 1 : 0;
  long double& mn = *p->minimum;
  long double& mx = *p->maximum;
  long double& st = *p->step;
  long double& mi = *p->minor;
  bool userMin = p->userMin, userMax = p->userMax, userStep = p->userStep, userMinor = p->userMinor;
  if (log) {
    // Nothing at or below zero has a logarithm.
    if (userMin && !(mn > 0)) userMin = false;
    if (userMax && !(mx > 0)) userMax = false;
    if (!(a > 0)) a = b > 0 ? b : 1;
    if (!(b > 0)) b = a;
    // 1. User limits are whole decades.
    if (userMin && !PowerOfTen(mn)) mn = Pow10(Floor(Log10(a)));
    if (userMax && !PowerOfTen(mx)) mx = Pow10(Ceil(Log10(b)));
  }
  long double span = 0;
  if (percent) {
    // 2. Percent axes run over 0-100, -100-0 or -100-100.
    mn = a < 0 ? -100 : 0;
    mx = b < 0 ? 0 : 100;
    span = Sub(mx, mn);
    userMin = userMax = true;
    if (userStep) {
      if (Abs(st) > 100) st = st < 0 ? -100 : 100;
    } else {
      st = a < 0 ? 20 : 10;
      userStep = true;
    }
  }
  // 3. The margin.
  long double low = a, high = b;
  if (!(userMin && userMax)) {
    if (a == b) zeroIncluded = 1;
    if (zeroIncluded) {
      if (a > q && !userMin) a = q;
      if (b < q && !userMax) b = q;
    }
    if (log) {
      const long double la = Log10(a), lb = Log10(b);
      long double range = Sub(lb, la);
      if (range == 0) range = 1;
      const long double m = Mul(range, kMarginShare);
      low = Pow10(Sub(la, m));
      high = Pow10(Add(lb, m));
    } else {
      long double range = Sub(b, a);
      if (range == 0) range = 1;
      const long double m = Mul(range, kMarginShare);
      low = Sub(a, m);
      high = Add(b, m);
    }
  }
  // 4. Automatic limits. On a logarithmic axis data starting at 1 still
  // takes the margin below it.
  const bool stepped = userStep && !log && !percent;
  if (!userMin) {
    const bool atOrAbove = log ? a > q : a >= q;
    if (atOrAbove) mn = zeroIncluded ? a : (q > low ? q : low);
    else mn = low;
    if (stepped && st != 0) {
      const long double s = Abs(st);
      mn = Mul(Floor(Div(mn, s)), s);
    }
  }
  if (!userMax) {
    const bool atOrBelow = log ? b < q : b <= q;
    if (atOrBelow) mx = zeroIncluded ? b : (q < high ? q : high);
    else mx = high;
    if (stepped && st != 0) {
      const long double s = Abs(st);
      mx = Mul(Ceil(Div(mx, s)), s);
    }
  }
  // 5. Limits the wrong way round.
  if (mn > mx) {
    if (userMin && userMax) {
      const long double t = mn;
      mn = mx;
      mx = t;
    } else if (userMin) {
      mx = Add(mn, Div(Abs(mn), 2));
    } else if (userMax) {
      mn = Sub(mx, Div(Abs(mx), 2));
    }
  }
  if (mn == mx) mx = Add(mx, 1);
  // 6. The step.
  if (!userStep) {
    const int n = intervals > 0 ? intervals : AxisIntervalsGuess(mn, mx);
    if (log) AxisLogScale(userMin, userMax, &mn, &mx, &st);
    else AxisLinearStep(n, &mn, &mx, &st, userMin, userMax);
  }
  // 7.
  if (mn > mx) {
    const long double t = mn;
    mn = mx;
    mx = t;
  }
  if (mn == mx) mx = Add(mx, 1);
  // 8. The minor unit.
  if (!userMinor) mi = log ? Abs(Div(Pow10(st), 10)) : Div(st, 2);
  // 9. Exponents and the interval count.
  if (log) {
    mn = Log10(mn > 0 ? mn : 1);
    mx = Log10(mx > 0 ? mx : 1);
  }
  long double range = Abs(Sub(mx, mn));
  if (log && range < 1) range = 1;
  long double count = st != 0 ? Trunc(Add(Div(range, Abs(st)), 0.5L)) : range;
  count = Whole(count, 0, 65535);
  if (percent && count > 0 && Mul(count, Abs(st)) > span) count = Sub(count, 1);
  // 10.
  if (userMin || userMax || userStep) mx = Add(mn, Mul(count, st));
  // 11.
  if (mi == 0 || mi > st) mi = st;
  if (mi < 0) mi = Abs(mi);
  p->result = uint16_t(Whole(count, 0, 65535));
  return p->result;
}
}  // namespace

// The values may lie in packed records (a chart's settings): they are copied
// to aligned ones for the rule and back after it.
uint16_t AxisScaleCompute(int zeroIncluded, int intervals, long double a, long double b, AxisScaleParams* p) {
  long double values[4];
  long double* const places[4] = {p->minimum, p->maximum, p->step, p->minor};
  for (int k = 0; k < 4; ++k) std::memcpy(&values[k], places[k], sizeof values[k]);
  AxisScaleParams aligned = *p;
  aligned.minimum = &values[0];
  aligned.maximum = &values[1];
  aligned.step = &values[2];
  aligned.minor = &values[3];
  const uint16_t n = ScaleCompute(zeroIncluded, intervals, a, b, &aligned);
  for (int k = 0; k < 4; ++k) std::memcpy(places[k], &values[k], sizeof values[k]);
  p->result = aligned.result;
  return n;
}

int AxisIndicatorFor(long double step, int fixedPower, int* power) {
  int p = fixedPower;
  if (p == 0) p = step > 0 ? int(Whole(Trunc(Log10(step)), -4932, 4932)) : 0;
  p = p / 3 * 3;
  if (power != nullptr) *power = p;
  switch (p / 3) {
    case 0: return -1;
    case -3: return 0;
    case -2: return 1;
    case -1: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return 7;
  }
}
