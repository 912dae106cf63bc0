// Special functions and probability distributions: factorials, gamma and
// beta functions and their incomplete forms, the error function, the
// binomial, Poisson, normal, chi-square, F and t distributions with their
// inverses, and the Bessel functions of integer order.
//
// Accuracy follows the kernels (atdistrib_kernels.h): the incomplete gamma
// and beta functions to about 3e-7 relative, the normal distribution to
// 7.5e-8, log-gamma to about 2e-10. The inverse distributions bracket by
// doubling from 1 and bisect until the probability is within 1e-10; a
// search that does not end in 100 doublings or 100 halvings gives ERR, and
// so does a probability the tail cannot reach (a one-tailed t probability
// above 0.5, for instance).
#include <cmath>

#include "atfunc_lib1.h"
#include "atmath_internal.h"
#include "atnumargs.h"
#include "atdistrib_kernels.h"

using namespace atdistrib;
using atmath::Pop;
using atmath::Push;
using atnum::Refuse;
using atnum::Short16;
using atnum::Take;

namespace {

constexpr int kMaxArgs = 4;
constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kSqrtTwoPi = 2.50662827465L;
// Abramowitz and Stegun 26.2.23.
constexpr long double kInvC[3] = {2.515517L, 0.802853L, 0.010328L};
constexpr long double kInvD[3] = {1.432788L, 0.189269L, 0.001308L};
// The bracket of the normal inverse's bisection.
constexpr long double kNormalSearchHigh = 10;




long double CombinValue(int n, int k) {
  return std::trunc(Exp(LnFactorial(n) - LnFactorial(k) - LnFactorial(n - k)) + 0.5L);
}

// kind 0 P(X = k), 1 P(X <= k), 2 P(X >= k); the caller checked n >= k >= 0
// and 0 <= p <= 1.
long double BinomialValue(int n, int k, long double p, int kind) {
  long double pmf = 0, upper = 0;
  if (kind != 2) pmf = CombinValue(n, k) * Power(p, k) * Power(1 - p, n - k);
  if (kind != 0) upper = k == 0 ? 1 : BetaIncKernel(k, n - k + 1, p);
  if (kind == 0) return pmf;
  if (kind == 1) return 1 - upper + pmf;
  return upper;
}

// The inverse of a decreasing upper tail: the h with tail(h) within 1e-10
// of q, bracketed by doubling from 1 and then bisected. NaN when the
// bracket or the bisection does not end within 100 steps, or the tail fails.
template <typename Tail>
long double SearchUpperTail(Tail tail, long double q) {
  long double h = 1;
  for (int doublings = 0;; ++doublings) {
    long double v = tail(h);
    if (std::isnan(v)) return v;
    if (!(v > q)) break;
    if (doublings == kMaxTerms) return std::nan("");
    h *= 2;
  }
  long double low = h == 1 ? 0 : h / 2, high = h;
  for (int step = 0; step < kMaxTerms; ++step) {
    long double mid = low + (high - low) / 2;
    long double v = tail(mid);
    if (std::isnan(v)) return v;
    if (std::fabs(v - q) < kSearchEps) return mid;
    if (v > q) low = mid; else high = mid;
  }
  return std::nan("");
}

long double NormalInverse(long double p) {
  long double s = p <= 0.5L ? 1 - p : p;
  long double low = 0, high = kNormalSearchHigh, answer = 0;
  bool found = false;
  for (int step = 0; step < kMaxTerms && !found; ++step) {
    long double mid = low + (high - low) / 2;
    long double d = NormalCdfKernel(mid) - s;
    if (std::isnan(d)) return d;
    if (std::fabs(d) < kSearchEps) {
      answer = mid;
      found = true;
    } else if (d > 0) {
      high = mid;
    } else {
      low = mid;
    }
  }
  if (!found) {
    // Only near p = 0.5, where the polynomial's Φ(0) already exceeds s.
    long double t = std::sqrt(Ln(Div(1, s * s)));
    answer = t - Div(kInvC[0] + t * (kInvC[1] + t * kInvC[2]), 1 + t * (kInvD[0] + t * (kInvD[1] + t * kInvD[2])));
  }
  return p <= 0.5L ? -answer : answer;
}

// The Bessel bodies: x and the order n >= 0; K and Y need x > 0.
void Bessel(int n, long double (*kernel)(long double, int), bool positiveX) {
  long double v[kMaxArgs];
  if (!Take(n, 2, 2, v)) return;
  int order = Short16(v[1]);
  if (order < 0 || (positiveX && !(v[0] > 0))) return Refuse();
  Push(kernel(v[0], order));
}

}  // namespace

void AtFnFactorial(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 1, v)) return;
  Push(std::trunc(FactorialKernel(Short16(v[0]))));
}

void AtFnFactLn(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 1, v)) return;
  Push(LnFactorial(v[0]));
}

void AtFnGammaLn(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 1, v)) return;
  if (IsGammaPole(v[0])) return Refuse();
  Push(LnGamma(v[0]));
}

void AtFnGamma(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 1, v)) return;
  if (IsGammaPole(v[0])) return Refuse();
  Push(GammaValue(v[0]));
}

void AtFnCombin(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 2, 2, v)) return;
  int nn = Short16(v[0]), k = Short16(v[1]);
  if (nn < 0 || k < 0 || nn - k < 0) return Refuse();
  Push(CombinValue(nn, k));
}

void AtFnPermut(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 2, 2, v)) return;
  int nn = Short16(v[0]), k = Short16(v[1]);
  if (nn < 0 || k < 0 || nn - k < 0) return Refuse();
  Push(std::trunc(Exp(LnFactorial(nn) - LnFactorial(nn - k)) + 0.5L));
}

void AtFnBeta(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 2, 2, v)) return;
  long double a = v[0], b = v[1];
  if (IsGammaPole(a) || IsGammaPole(b) || IsGammaPole(a + b)) return Refuse();
  long double r = Exp(LnGamma(a) + LnGamma(b) - LnGamma(a + b));
  // A negative gamma has no logarithm, and the quotient may fit where the
  // exponential of its logarithm overflows: the direct form then.
  if (std::isnan(r)) r = Div(GammaValue(a) * GammaValue(b), GammaValue(a + b));
  Push(r);
}

void AtFnBetaInc(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 3, 3, v)) return;
  if (!(v[2] >= 0 && v[2] <= 1)) return Refuse();
  Push(BetaIncKernel(v[0], v[1], v[2]));
}

void AtFnGammaInc(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0};
  if (!Take(n, 2, 3, v)) return;
  int kind = Short16(v[2]);
  long double a = v[0], x = v[1];
  if ((kind != 0 && kind != 1) || !(x >= 0) || !(a > 0)) return Refuse();
  Push(kind == 0 ? GammaP(a, x) : GammaQ(a, x));
}

void AtFnErf(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 2, v)) return;
  if (n == 1) return Push(1 - ErfcKernel(v[0]));
  Push(ErfcKernel(v[0]) - ErfcKernel(v[1]));
}

void AtFnErfc(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 1, 1, v)) return;
  Push(ErfcKernel(v[0]));
}

void AtFnBinomial(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0};
  if (!Take(n, 3, 4, v)) return;
  int nn = Short16(v[0]), k = Short16(v[1]), kind = Short16(v[3]);
  long double p = v[2];
  if (kind < 0 || kind > 2 || !(nn >= k && k >= 0) || !(p >= 0 && p <= 1)) return Refuse();
  Push(BinomialValue(nn, k, p, kind));
}

void AtFnCritBinomial(int n) {
  long double v[kMaxArgs];
  if (!Take(n, 3, 3, v)) return;
  int nn = Short16(v[0]);
  long double p = v[1], alpha = v[2];
  if (!(alpha >= 0 && alpha <= 1) || !(p >= 0 && p <= 1) || nn < 0) return Refuse();
  for (int k = 0;; ++k) {
    long double c = BinomialValue(nn, k, p, 1);
    if (std::isnan(c)) return Refuse();
    if (c >= alpha || k >= nn) return Push(k);
  }
}

void AtFnPoisson(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0};
  if (!Take(n, 2, 3, v)) return;
  long double k = v[0], lambda = v[1];
  int kind = Short16(v[2]);
  if ((kind != 0 && kind != 1) || !(lambda > 0) || (kind == 1 && !(k >= 0))) return Refuse();
  if (kind == 1) return Push(GammaQ(std::trunc(k + 1), lambda));
  k = std::trunc(k);
  Push(Div(Exp(-lambda) * Power(lambda, k), Exp(LnFactorial(k))));
}

void AtFnNormal(int n) {
  long double v[kMaxArgs] = {0, 0, 1, 0};
  if (!Take(n, 1, 4, v)) return;
  long double x = v[0], mean = v[1], sd = v[2];
  int kind = Short16(v[3]);
  if (kind < 0 || kind > 2 || !(sd > 0) || (kind == 1 && !(x > 0 && x < 1))) return Refuse();
  if (kind == 0) {
    long double z = (x - mean) / sd;
    long double c = NormalCdfKernel(std::fabs(z));
    return Push(z < 0 ? 1 - c : c);
  }
  if (kind == 2) {
    long double d = x - mean;
    return Push(Div(Exp(Div(-(d * d), 2 * sd * sd)), std::sqrt(kPi + kPi) * sd));
  }
  Push(NormalInverse(x) * sd + mean);
}

void AtFnChiSqDist(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0};
  if (!Take(n, 2, 3, v)) return;
  long double x = v[0], a = v[1] / 2;
  int kind = Short16(v[2]);
  if ((kind != 0 && kind != 1) || !(v[1] >= 1)) return Refuse();
  if (kind == 0) {
    if (!(x >= 0)) return Refuse();
    return Push(GammaQ(a, x / 2));
  }
  if (!(x > 0 && x <= 1)) return Refuse();
  if (x == 1) return Push(0);
  Push(2 * SearchUpperTail([a](long double h) { return GammaQ(a, h); }, x));
}

void AtFnFDist(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 0};
  if (!Take(n, 3, 4, v)) return;
  long double x = v[0], d1 = v[1], d2 = v[2];
  int kind = Short16(v[3]);
  if ((kind != 0 && kind != 1) || !(d1 >= 1 && d2 >= 1)) return Refuse();
  auto tail = [d1, d2](long double f) { return BetaIncKernel(d2 / 2, d1 / 2, Div(d2, d2 + d1 * f)); };
  if (kind == 0) return Push(tail(x));
  if (!(x > 0 && x <= 1)) return Refuse();
  if (x == 1) return Push(0);
  Push(SearchUpperTail(tail, x));
}

void AtFnTDist(int n) {
  long double v[kMaxArgs] = {0, 0, 0, 2};
  if (!Take(n, 2, 4, v)) return;
  long double x = v[0], df = v[1];
  int kind = Short16(v[2]), tails = Short16(v[3]);
  if (kind < 0 || kind > 2 || (tails != 1 && tails != 2) || !(df >= 1)) return Refuse();
  auto twoTailed = [df](long double t) { return BetaIncKernel(df / 2, 0.5L, Div(df, df + t * t)); };
  if (kind == 0) {
    long double r = twoTailed(x);
    return Push(tails == 1 ? r / 2 : r);
  }
  if (!(x > 0 && x <= 1)) return Refuse();
  if (x == 1) return Push(0);
  Push(SearchUpperTail(twoTailed, tails == 1 ? 2 * x : x));
}

void AtFnBesselI(int n) { Bessel(n, BesselIn, false); }
void AtFnBesselJ(int n) { Bessel(n, BesselJn, false); }
void AtFnBesselK(int n) { Bessel(n, BesselKn, true); }
void AtFnBesselY(int n) { Bessel(n, BesselYn, true); }
