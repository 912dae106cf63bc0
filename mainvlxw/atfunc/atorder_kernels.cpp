// Distribution kernels used by the hypothesis tests.
//
// Methods: Lanczos log-gamma (six terms, shift 5.5); incomplete gamma by its
// series for x < a + 1 and by the continued fraction otherwise; incomplete
// beta by its continued fraction, taken from the nearer end; normal
// distribution by the five-term polynomial in t = 1 / (1 + p z). Series and
// fractions stop after 100 terms at the relative tolerance 3e-7; no
// convergence answers NaN. Weak regions: x = 0 or negative integers in the
// log-gamma (NaN), a <= 0 in the incomplete gamma (NaN).
#include "atorder_kernels.h"

#include <cmath>
#include <limits>

namespace atlib1 {

namespace {
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kEps = 3e-7L;
constexpr int kMaxTerms = 100;

long double SeriesP(long double x, long double a) {
  if (x == 0) return 0;
  long double gln = KernelLnGamma(a);
  long double ap = a, sum = 1 / a, del = sum;
  for (int k = 0; k < kMaxTerms; ++k) {
    ap += 1;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * kEps) return sum * std::exp(-x + a * std::log(x) - gln);
  }
  return kNaN;
}

long double ContFracQ(long double x, long double a) {
  long double gln = KernelLnGamma(a);
  long double gold = 0, a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1;
  for (int n = 1; n <= kMaxTerms; ++n) {
    long double an = n, ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    long double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      long double g = b1 * fac;
      if (std::fabs((g - gold) / g) < kEps) return std::exp(-x + a * std::log(x) - gln) * g;
      gold = g;
    }
  }
  return kNaN;
}

long double BetaContFrac(long double a, long double b, long double x) {
  long double am = 1, bm = 1, az = 1, qab = a + b, qap = a + 1, qam = a - 1;
  long double bz = 1 - qab * x / qap;
  for (int m = 1; m <= kMaxTerms; ++m) {
    long double em = m, tem = em + em;
    long double d = em * (b - em) * x / ((qam + tem) * (a + tem));
    long double ap = az + d * am, bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
    long double app = ap + d * az, bpp = bp + d * bz;
    long double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1;
    if (std::fabs(az - aold) < kEps * std::fabs(az)) return az;
  }
  return kNaN;
}
}  // namespace

long double KernelLnGamma(long double x) {
  static const long double c[6] = {76.18009173L, -86.50532033L, 24.01409822L, -1.231739516L, 0.120858003e-2L, -0.536382e-5L};
  if (x == 0) return kNaN;
  if (x < 0) {
    long double z = 1 - x;
    long double g = KernelLnGamma(1 + z);
    long double s = std::sin(3.14159265358979323846L * z);
    if (!(s > 0)) return kNaN;
    return std::log(3.14159265358979323846L * z) - (g + std::log(s));
  }
  long double y = x - 1, t = y + 5.5L;
  long double s = 1;
  for (int j = 0; j < 6; ++j) s += c[j] / (y + j + 1);
  return -(t - (y + 0.5L) * std::log(t)) + std::log(2.50662827465L * s);
}

long double KernelGammaP(long double a, long double x) {
  if (!(a > 0) || x < 0) return kNaN;
  return x < a + 1 ? SeriesP(x, a) : 1 - ContFracQ(x, a);
}

long double KernelGammaQ(long double a, long double x) {
  if (!(a > 0) || x < 0) return kNaN;
  return x < a + 1 ? 1 - SeriesP(x, a) : ContFracQ(x, a);
}

long double KernelBetaInc(long double a, long double b, long double x) {
  if (x < 0 || x > 1) return kNaN;
  long double bt = 0;
  if (x != 0 && x != 1)
    bt = std::exp(KernelLnGamma(a + b) - KernelLnGamma(a) - KernelLnGamma(b) + a * std::log(x) + b * std::log(1 - x));
  if (x < (a + 1) / (a + b + 2)) return bt * BetaContFrac(a, b, x) / a;
  return 1 - bt * BetaContFrac(b, a, 1 - x) / b;
}

long double KernelNormalCdf(long double z) {
  static const long double b[5] = {0.319381530L, -0.356563782L, 1.781477937L, -1.821255978L, 1.330274429L};
  long double t = 1 / (1 + 0.2316419L * z);
  long double poly = 0, tp = t;
  for (int k = 0; k < 5; ++k) {
    poly += b[k] * tp;
    tp *= t;
  }
  return 1 - std::exp(-z * z / 2) / 2.50662827465L * poly;
}

}  // namespace atlib1
