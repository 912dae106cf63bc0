// Bessel functions of integer order.
//
// Methods and weak regions:
//   I0, I1, K0, K1: polynomial fits of Abramowitz and Stegun 9.8.1 to 9.8.8
//       (break points |x| = 3.75 and x = 2), about 1e-7 relative; I overflows
//       (NaN) beyond |x| of about 11350.
//   J0, J1, Y0, Y1: rational fits below 8, the asymptotic form with its
//       phase shift from 8 on; about 1e-8 absolute, so near a zero the
//       relative error is large.
//   In, Jn (|x| <= n): downward recurrence from an even start far above n
//       (ACC = 40), rescaled by 1e-10 whenever a term exceeds 1e10, then
//       normalised by I0 or by the sum rule of J.
//   Jn (|x| > n), Kn, Yn: upward recurrence from the orders 0 and 1; stable
//       for K and Y, and for J above the order. K and Y overflow (NaN) for a
//       small x and a high order.
#include <cmath>
#include <limits>

#include "atdistrib_kernels.h"

namespace atdistrib {

namespace {
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kAcc = 40;
constexpr long double kBigNo = 1e10L;
constexpr long double kBigNi = 1e-10L;
constexpr long double kTwoOverPi = 0.636619772L;
constexpr long double kQuarterPi = 0.785398164L;
constexpr long double kThreeQuarterPi = 2.356194491L;
constexpr long double kBreakI = 3.75L;
constexpr long double kBreakK = 2;
constexpr long double kBreakJ = 8;

// The starting order of the downward recurrences: n + trunc(sqrt(40 n)).
int RecurrenceTop(int n) { return n + int(std::sqrt(kAcc * n)); }

// The asymptotic form of J and Y from x = 8 on: the amplitude and phase
// polynomials P and Q of the given order (0 or 1).
void Asymptotic(long double x, int order, long double* p, long double* q, long double* phase) {
  long double z = 8 / x, y = z * z;
  if (order == 0) {
    *p = 1 + y * (-0.1098628627e-2L + y * (0.2734510407e-4L + y * (-0.2073370639e-5L + y * 0.2093887211e-6L)));
    *q = -0.1562499995e-1L + y * (0.1430488765e-3L + y * (-0.6911147651e-5L + y * (0.7621095161e-6L - y * 0.934935152e-7L)));
    *phase = x - kQuarterPi;
  } else {
    *p = 1 + y * (0.183105e-2L + y * (-0.3516396496e-4L + y * (0.2457520174e-5L + y * (-0.240337019e-6L))));
    *q = 0.04687499995L + y * (-0.2002690873e-3L + y * (0.8449199096e-5L + y * (-0.88228987e-6L + y * 0.105787412e-6L)));
    *phase = x - kThreeQuarterPi;
  }
  *q *= z;
}

long double Finite(long double v) { return std::isfinite(v) ? v : kNaN; }
}  // namespace

long double BesselI0(long double x) {
  long double ax = std::fabs(x);
  if (ax < kBreakI) {
    long double y = x / kBreakI;
    y *= y;
    return 1 + y * (3.5156229L + y * (3.0899424L + y * (1.2067492L + y * (0.2659732L + y * (0.360768e-1L + y * 0.45813e-2L)))));
  }
  long double y = kBreakI / ax;
  long double poly = 0.39894228L + y * (0.1328592e-1L + y * (0.225319e-2L + y * (-0.157565e-2L + y * (0.916281e-2L +
                     y * (-0.2057706e-1L + y * (0.2635537e-1L + y * (-0.1647633e-1L + y * 0.392377e-2L)))))));
  return Finite(Exp(ax) / std::sqrt(ax) * poly);
}

long double BesselI1(long double x) {
  long double ax = std::fabs(x), ans;
  if (ax < kBreakI) {
    long double y = x / kBreakI;
    y *= y;
    ans = ax * (0.5L + y * (0.87890594L + y * (0.51498869L + y * (0.15084934L + y * (0.2658733e-1L + y * (0.301532e-2L + y * 0.32411e-3L))))));
  } else {
    long double y = kBreakI / ax;
    ans = 0.2282967e-1L + y * (-0.2895312e-1L + y * (0.1787654e-1L - y * 0.420059e-2L));
    ans = 0.39894228L + y * (-0.3988024e-1L + y * (-0.362018e-2L + y * (0.163801e-2L + y * (-0.1031555e-1L + y * ans))));
    ans = Finite(ans * (Exp(ax) / std::sqrt(ax)));
  }
  return x < 0 ? -ans : ans;
}

long double BesselK0(long double x) {
  if (!(x > 0)) return kNaN;
  if (x <= kBreakK) {
    long double y = x * x / 4;
    return -Ln(x / 2) * BesselI0(x) +
           (-0.57721566L + y * (0.42278420L + y * (0.23069756L + y * (0.3488590e-1L + y * (0.262698e-2L + y * (0.10750e-3L + y * 0.74e-5L))))));
  }
  long double y = 2 / x;
  return Exp(-x) / std::sqrt(x) *
         (1.25331414L + y * (-0.7832358e-1L + y * (0.2189568e-1L + y * (-0.1062446e-1L + y * (0.587872e-2L + y * (-0.251540e-2L + y * 0.53208e-3L))))));
}

long double BesselK1(long double x) {
  if (!(x > 0)) return kNaN;
  if (x <= kBreakK) {
    long double y = x * x / 4;
    return Ln(x / 2) * BesselI1(x) +
           Div(1, x) * (1 + y * (0.15443144L + y * (-0.67278579L + y * (-0.18156897L + y * (-0.1919402e-1L + y * (-0.110404e-2L + y * (-0.4686e-4L)))))));
  }
  long double y = 2 / x;
  return Exp(-x) / std::sqrt(x) *
         (1.25331414L + y * (0.23498619L + y * (-0.3655620e-1L + y * (0.1504268e-1L + y * (-0.780353e-2L + y * (0.325614e-2L + y * (-0.68245e-3L)))))));
}

long double BesselJ0(long double x) {
  long double ax = std::fabs(x);
  if (ax < kBreakJ) {
    long double y = x * x;
    long double num = 57568490574.0L + y * (-13362590354.0L + y * (651619640.7L + y * (-11214424.18L + y * (77392.33017L + y * (-184.9052456L)))));
    long double den = 57568490411.0L + y * (1029532985.0L + y * (9494680.718L + y * (59272.64853L + y * (267.8532712L + y * 1.0L))));
    return num / den;
  }
  long double p, q, phase;
  Asymptotic(ax, 0, &p, &q, &phase);
  return std::sqrt(kTwoOverPi / ax) * (Cos(phase) * p - Sin(phase) * q);
}

long double BesselJ1(long double x) {
  long double ax = std::fabs(x);
  if (ax < kBreakJ) {
    long double y = x * x;
    long double num = x * (72362614232.0L + y * (-7895059235.0L + y * (242396853.1L + y * (-2972611.439L + y * (15704.48260L + y * (-30.16036606L))))));
    long double den = 144725228442.0L + y * (2300535178.0L + y * (18583304.74L + y * (99447.43394L + y * (376.9991397L + y * 1.0L))));
    return num / den;
  }
  long double p, q, phase;
  Asymptotic(ax, 1, &p, &q, &phase);
  long double ans = std::sqrt(kTwoOverPi / ax) * (Cos(phase) * p - Sin(phase) * q);
  return x < 0 ? -ans : ans;
}

long double BesselY0(long double x) {
  if (!(x > 0)) return kNaN;
  if (x < kBreakJ) {
    long double y = x * x;
    long double num = -2957821389.0L + y * (7062834065.0L + y * (-512359803.6L + y * (10879881.29L + y * (-86327.92757L + y * 228.4622733L))));
    long double den = 40076544269.0L + y * (745249964.8L + y * (7189466.438L + y * (47447.26470L + y * (226.1030244L + y * 1.0L))));
    return num / den + kTwoOverPi * BesselJ0(x) * Ln(x);
  }
  // The order-0 phase polynomial of Y carries its own last coefficient.
  long double z = 8 / x, y = z * z;
  long double p = 1 + y * (-0.1098628627e-2L + y * (0.2734510407e-4L + y * (-0.2073370639e-5L + y * 0.2093887211e-6L)));
  long double q = -0.1562499995e-1L + y * (0.1430488765e-3L + y * (-0.6911147651e-5L + y * (0.7621095161e-6L + y * (-0.934945152e-7L))));
  long double phase = x - kQuarterPi;
  return std::sqrt(kTwoOverPi / x) * (Sin(phase) * p + z * Cos(phase) * q);
}

long double BesselY1(long double x) {
  if (!(x > 0)) return kNaN;
  if (x < kBreakJ) {
    long double y = x * x;
    long double num = x * (-0.4900604943e13L + y * (0.1275274390e13L + y * (-0.5153438139e11L + y * (0.7349264551e9L + y * (-0.4237922726e7L + y * 0.8511937935e4L)))));
    long double den = 0.2499580570e14L + y * (0.4244419664e12L + y * (0.3733650367e10L + y * (0.2245904002e8L + y * (0.1020426050e6L + y * (0.3549632885e3L + y)))));
    return num / den + kTwoOverPi * (BesselJ1(x) * Ln(x) - Div(1, x));
  }
  long double p, q, phase;
  Asymptotic(x, 1, &p, &q, &phase);
  return std::sqrt(kTwoOverPi / x) * (Sin(phase) * p + Cos(phase) * q);
}

long double BesselIn(long double x, int n) {
  if (n == 0) return BesselI0(x);
  if (n == 1) return BesselI1(x);
  if (std::isnan(x)) return kNaN;
  if (x == 0) return 0;
  long double tox = 2 / std::fabs(x), bip = 0, ans = 0, bi = 1;
  for (int j = 2 * RecurrenceTop(n); j > 0; --j) {
    long double bim = bip + j * tox * bi;
    bip = bi;
    bi = bim;
    if (!std::isfinite(bi)) return kNaN;
    if (std::fabs(bi) > kBigNo) {
      ans *= kBigNi;
      bi *= kBigNi;
      bip *= kBigNi;
    }
    if (j == n) ans = bip;
  }
  ans = Finite(ans * Div(BesselI0(x), bi));
  return x < 0 && (n & 1) ? -ans : ans;
}

long double BesselJn(long double x, int n) {
  if (n == 0) return BesselJ0(x);
  if (n == 1) return BesselJ1(x);
  long double ax = std::fabs(x);
  if (std::isnan(x)) return kNaN;
  if (ax == 0) return 0;
  long double tox = 2 / ax, ans;
  if (ax > n) {
    long double bjm = BesselJ0(ax), bj = BesselJ1(ax);
    for (int j = 1; j < n; ++j) {
      long double bjp = j * tox * bj - bjm;
      bjm = bj;
      bj = bjp;
    }
    ans = Finite(bj);
  } else {
    int m = 2 * (RecurrenceTop(n) / 2);
    bool odd = false;
    long double bjp = 0, sum = 0, bj = 1;
    ans = 0;
    for (int j = m; j > 0; --j) {
      long double bjm = j * tox * bj - bjp;
      bjp = bj;
      bj = bjm;
      if (!std::isfinite(bj)) return kNaN;
      if (std::fabs(bj) > kBigNo) {
        bj *= kBigNi;
        bjp *= kBigNi;
        ans *= kBigNi;
        sum *= kBigNi;
      }
      if (odd) sum += bj;
      odd = !odd;
      if (j == n) ans = bjp;
    }
    sum = 2 * sum - bj;
    ans = Div(ans, sum);
  }
  return x < 0 && (n & 1) ? -ans : ans;
}

long double BesselKn(long double x, int n) {
  if (n == 0) return BesselK0(x);
  if (n == 1) return BesselK1(x);
  if (!(x > 0)) return kNaN;
  long double tox = 2 / x, bkm = BesselK0(x), bk = BesselK1(x);
  for (int j = 1; j < n; ++j) {
    long double bkp = bkm + j * tox * bk;
    bkm = bk;
    bk = bkp;
    if (!std::isfinite(bk)) return kNaN;
  }
  return bk;
}

long double BesselYn(long double x, int n) {
  if (n == 0) return BesselY0(x);
  if (n == 1) return BesselY1(x);
  if (!(x > 0)) return kNaN;
  long double tox = 2 / x, bym = BesselY0(x), by = BesselY1(x);
  for (int j = 1; j < n; ++j) {
    long double byp = j * tox * by - bym;
    bym = by;
    by = byp;
    if (!std::isfinite(by)) return kNaN;
  }
  return by;
}

}  // namespace atdistrib
