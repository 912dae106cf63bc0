// The numeric kernels of the special-function family, shared with the
// hypothesis tests: log-gamma, factorials, the regularised incomplete gamma
// and beta functions, the complementary error function, the normal
// distribution and the Bessel functions of integer order.
//
// Every kernel works on 10-byte reals and answers NaN where the arithmetic
// unit would leave ERR (an overflow, a division by zero, the logarithm of a
// non-positive number, a series or continued fraction that does not
// converge); a NaN operand gives NaN. A body turns a NaN result into ERR.
// Exponentials that underflow give 0.
#pragma once

namespace atdistrib {

// Iteration limits of the series, continued fractions and searches.
constexpr int kMaxTerms = 100;
constexpr long double kGammaEps = 3e-7L;      // relative, series and fractions
constexpr long double kSearchEps = 1e-10L;    // absolute, on a probability

// The unit's elementary operations, NaN on failure.
long double Ln(long double x);
long double Exp(long double x);
long double Sin(long double x);
long double Cos(long double x);
// y^x; x = 0 gives 1 for every y (0^0 included).
long double Power(long double y, long double x);
// a / b; NaN for b = 0.
long double Div(long double a, long double b);

// ln Γ(x) by the six-term Lanczos series (shift 5.5), reflected for x < 0.
// NaN at x = 0 and where Γ(x) < 0. Relative error about 2e-10.
long double LnGamma(long double x);
// True when x is 0 or a negative integer.
bool IsGammaPole(long double x);
// Γ(x): exp(ln Γ) for x > 0, the reflection for x < 0. The caller refuses
// the poles.
long double GammaValue(long double x);
// n! for 0 <= n <= 1754, else NaN: by products through 32! (exact through
// 25!), by the log-gamma beyond.
long double FactorialKernel(int n);
// ln(trunc(x)!), NaN for x < 0.
long double LnFactorial(long double x);

// The regularised incomplete gamma function: P(a, x) by its series, Q(a, x)
// by its continued fraction; NaN when 100 terms do not reach 3e-7.
long double GammaSeriesP(long double x, long double a);
long double GammaContFracQ(long double x, long double a);
// P and Q through the split: the series below x = a + 1, the continued
// fraction from there on. NaN for a <= 0 or x < 0.
long double GammaP(long double a, long double x);
long double GammaQ(long double a, long double x);

// The continued fraction of the incomplete beta function, NaN when 100
// steps do not reach 3e-7.
long double BetaContFrac(long double a, long double b, long double x);
// I_x(a, b), from the nearer end of the fraction; NaN for x outside 0..1.
long double BetaIncKernel(long double a, long double b, long double x);

// erfc(x) through the incomplete gamma function of order 1/2.
long double ErfcKernel(long double x);
// Φ(z) for z >= 0 by Abramowitz and Stegun 26.2.17 (|error| < 7.5e-8).
long double NormalCdfKernel(long double z);

// Bessel functions: polynomial and rational fits for the orders 0 and 1,
// recurrences for n >= 2. K and Y need x > 0.
long double BesselI0(long double x);
long double BesselI1(long double x);
long double BesselIn(long double x, int n);
long double BesselJ0(long double x);
long double BesselJ1(long double x);
long double BesselJn(long double x, int n);
long double BesselK0(long double x);
long double BesselK1(long double x);
long double BesselKn(long double x, int n);
long double BesselY0(long double x);
long double BesselY1(long double x);
long double BesselYn(long double x, int n);

}  // namespace atdistrib
