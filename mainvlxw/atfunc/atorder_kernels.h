// The distribution kernels the statistical tests need: log-gamma, the
// regularised incomplete gamma and beta functions and the normal
// distribution, by the methods of the special-functions family. Each
// answers NaN where that family's kernel gives ERR (no convergence, a
// failed logarithm), so the caller's result becomes ERR.
#pragma once

namespace atlib1 {
long double KernelLnGamma(long double x);
long double KernelGammaP(long double a, long double x);   // P(a, x)
long double KernelGammaQ(long double a, long double x);   // Q(a, x)
long double KernelBetaInc(long double a, long double b, long double x);
long double KernelNormalCdf(long double z);               // z >= 0
}  // namespace atlib1
