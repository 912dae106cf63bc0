// Log-gamma, factorials, the incomplete gamma and beta functions, erfc and
// the normal distribution.
//
// Methods and weak regions:
//   ln Γ(x): Lanczos, six coefficients, shift 5.5, sqrt(2π) = 2.50662827465;
//            about 2e-10 relative; x < 0 by reflection, NaN where
//            sin(π(1 - x)) <= 0 (Γ(x) < 0 or a pole).
//   P(a, x): series, for x < a + 1; Q(a, x): continued fraction,
//            renormalised at each step, for x >= a + 1; both stop at a relative
//            change below 3e-7 and give NaN after 100 terms, so a large a
//            near x = a + 1 (beyond about a = 1e4) does not converge.
//   I_x(a, b): continued fraction from the nearer end, the same limits;
//            large a and b near the mean need more than 100 steps (NaN).
//   erfc(x): 1 - P(x², 1/2) below x² = 1.5, Q(x², 1/2) above; 3e-7.
//   Φ(z): Abramowitz and Stegun 26.2.17, |error| < 7.5e-8; Φ(0) is
//            0.5000000005, not 0.5.
#include "atdistrib_kernels.h"

#include <cmath>
#include <limits>

#include "atmath_internal.h"

namespace atdistrib {

namespace {
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kSqrtTwoPi = 2.50662827465L;
constexpr long double kLanczos[6] = {76.18009173L, -86.50532033L, 24.01409822L,
                                     -1.231739516L, 0.120858003e-2L, -0.536382e-5L};
constexpr long double kLanczosShift = 5.5L;
constexpr long double kFactorials[9] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};
constexpr int kMaxFactorial = 1754;
constexpr int kExactFactorial = 32;
// Abramowitz and Stegun 26.2.17.
constexpr long double kNormalP = 0.2316419L;
constexpr long double kNormalB[5] = {0.319381530L, -0.356563782L, 1.781477937L, -1.821255978L, 1.330274429L};

bool UnitOp(int op, long double x, long double* r) {
  if (!std::isfinite(x)) return false;
  return atmath::Unit(op, x, r);
}
}  // namespace

long double Ln(long double x) {
  long double r = 0;
  if (!(x > 0) || !UnitOp(kArithLn, x, &r)) return kNaN;
  return r;
}

long double Exp(long double x) {
  long double r = 0;
  if (std::isnan(x)) return kNaN;
  if (UnitOp(kArithExp, x, &r)) return r;
  // The unit refuses an exponent beyond its range: below, that is 0.
  return x < 0 ? 0 : kNaN;
}

long double Sin(long double x) {
  long double r = 0;
  return UnitOp(kArithSin, x, &r) ? r : kNaN;
}

long double Cos(long double x) {
  long double r = 0;
  return UnitOp(kArithCos, x, &r) ? r : kNaN;
}

long double Power(long double y, long double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (x == 0) return 1;
  if (!std::isfinite(x) || !std::isfinite(y)) return kNaN;
  VsPushFloat10(&y);
  VsPushFloat10(&x);
  ArithCall(kArithPow);  // tests its operands and pops one entry itself
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return kNaN;
  }
  long double r = 0;
  VsPopFloat10(&r);
  return std::isfinite(r) ? r : kNaN;
}

long double Div(long double a, long double b) {
  if (b == 0 || std::isnan(b)) return kNaN;
  long double r = a / b;
  return std::isfinite(r) ? r : kNaN;
}

bool IsGammaPole(long double x) { return x == 0 || (x < 0 && x == std::trunc(x)); }

long double LnGamma(long double x) {
  if (std::isnan(x) || x == 0) return kNaN;
  if (x < 0) {
    long double z = 1 - x;
    long double g = LnGamma(1 + z);
    return Ln(kPi * z) - (g + Ln(Sin(kPi * z)));
  }
  long double y = x - 1, t = y + kLanczosShift;
  long double s = 1;
  for (int j = 0; j < 6; ++j) s += kLanczos[j] / (y + (j + 1));
  return -(t - (y + 0.5L) * Ln(t)) + Ln(kSqrtTwoPi * s);
}

long double GammaValue(long double x) {
  if (x > 0) return Exp(LnGamma(x));
  return Div(kPi, Sin(kPi * x) * Exp(LnGamma(1 - x)));
}

long double FactorialKernel(int n) {
  if (n < 0 || n > kMaxFactorial) return kNaN;
  if (n <= 8) return kFactorials[n];
  if (n <= kExactFactorial) {
    long double f = kFactorials[8];
    for (int j = 9; j <= n; ++j) f *= j;
    return f;
  }
  return Exp(LnGamma(n + 1.0L));
}

long double LnFactorial(long double x) {
  if (std::isnan(x) || x < 0) return kNaN;
  long double t = std::trunc(x);
  if (x < kExactFactorial + 1) return Ln(FactorialKernel(int(t)));
  return LnGamma(t + 1);
}

long double GammaSeriesP(long double x, long double a) {
  if (x == 0) return 0;
  long double gln = LnGamma(a);
  long double ap = a, sum = Div(1, a), del = sum;
  if (std::isnan(sum)) return kNaN;
  for (int k = 0; k < kMaxTerms; ++k) {
    ap += 1;
    del = Div(del * x, ap);
    sum += del;
    if (std::isnan(sum)) return kNaN;
    if (std::fabs(del) < std::fabs(sum) * kGammaEps) return sum * Exp(-x + a * Ln(x) - gln);
  }
  return kNaN;
}

long double GammaContFracQ(long double x, long double a) {
  long double gln = LnGamma(a);
  long double gold = 0, a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1;
  for (int n = 1; n <= kMaxTerms; ++n) {
    long double an = n, ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    long double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (!std::isfinite(a1) || !std::isfinite(b1)) return kNaN;
    if (a1 != 0) {
      fac = 1 / a1;
      long double g = b1 * fac;
      long double change = Div(g - gold, g);
      if (std::isnan(change)) return kNaN;
      if (std::fabs(change) < kGammaEps) return Exp(-x + a * Ln(x) - gln) * g;
      gold = g;
    }
  }
  return kNaN;
}

long double GammaP(long double a, long double x) {
  if (!(a > 0) || !(x >= 0)) return kNaN;
  return x < a + 1 ? GammaSeriesP(x, a) : 1 - GammaContFracQ(x, a);
}

long double GammaQ(long double a, long double x) {
  if (!(a > 0) || !(x >= 0)) return kNaN;
  return x < a + 1 ? 1 - GammaSeriesP(x, a) : GammaContFracQ(x, a);
}

long double BetaContFrac(long double a, long double b, long double x) {
  long double am = 1, bm = 1, az = 1, qab = a + b, qap = a + 1, qam = a - 1;
  long double bz = 1 - Div(qab * x, qap);
  for (int m = 1; m <= kMaxTerms; ++m) {
    long double em = m, tem = em + em;
    long double d = Div(em * (b - em) * x, (qam + tem) * (a + tem));
    long double ap = az + d * am, bp = bz + d * bm;
    d = Div(-(a + em) * (qab + em) * x, (a + tem) * (qap + tem));
    long double app = ap + d * az, bpp = bp + d * bz;
    long double aold = az;
    am = Div(ap, bpp);
    bm = Div(bp, bpp);
    az = Div(app, bpp);
    bz = 1;
    if (std::isnan(az) || std::isnan(am) || std::isnan(bm)) return kNaN;
    if (std::fabs(az - aold) < kGammaEps * std::fabs(az)) return az;
  }
  return kNaN;
}

long double BetaIncKernel(long double a, long double b, long double x) {
  if (std::isnan(x) || x < 0 || x > 1) return kNaN;
  long double bt = 0;
  if (x != 0 && x != 1) bt = Exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * Ln(x) + b * Ln(1 - x));
  if (x < Div(a + 1, a + b + 2)) return Div(bt * BetaContFrac(a, b, x), a);
  return 1 - Div(bt * BetaContFrac(b, a, 1 - x), b);
}

long double ErfcKernel(long double x) {
  long double x2 = x * x;
  long double e = x2 < 1.5L ? 1 - GammaSeriesP(x2, 0.5L) : GammaContFracQ(x2, 0.5L);
  return x < 0 ? 2 - e : e;
}

long double NormalCdfKernel(long double z) {
  long double t = Div(1, 1 + kNormalP * z);
  long double poly = 0, tp = t;
  for (long double b : kNormalB) {
    poly += b * tp;
    tp *= t;
  }
  return 1 - Exp(-z * z / 2) / kSqrtTwoPi * poly;
}

}  // namespace atdistrib
