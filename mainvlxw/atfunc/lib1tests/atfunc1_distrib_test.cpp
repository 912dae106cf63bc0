// Special functions and distributions against references computed apart
// (40-digit arithmetic), within the accuracy each method gives: log-gamma
// 1e-9 relative (the Lanczos series is good to 2e-10), the incomplete gamma
// and beta functions and everything built on them 1e-6 relative (their
// series stop at a change of 3e-7), the normal polynomial 1e-7 absolute
// (7.5e-8), the Bessel fits 1e-7 absolute or 5e-7 relative. Values the
// method fixes exactly (the polynomial's Φ(0), the fallback inverse at 0.5)
// are checked to the last digits.
#include <cmath>
#include <vector>

#include "arith.h"
#include "atfunc_lib1.h"
#include "atdistrib_kernels.h"
#include "formula.h"
#include "lib1_fixture.h"
#include "pool.h"
#include "valstack.h"

namespace {

// One row of the reference table: a body, its arguments and the value it must give. CheckValues
// runs all rows twice, once for each arithmetic unit, so a tolerance has to hold for both.
struct ValueCase {
  // Printed with a failure. Rows share one loop, so this text is what tells which row broke.
  const char* what;
  AtFnBody body;
  // Optional arguments are simply left off: {1.96} calls AtFnNormal with x alone, while {0, 0, 1,
  // 2} gives mean, deviation and kind as well.
  std::vector<Arg> args;
  // Has to be long double: 1754! is about 1.98e4930, far past the largest double of about 1.8e308.
  long double want;
  // When positive, this alone decides and absTol is ignored. With both at 0 the result must equal
  // want exactly, as for whole numbers and limits such as "betainc at 1".
  long double relTol;  // relative to want; 0: use absTol
  // For results that may lie close to zero, where a relative bound would ask for more than the
  // method can give. The default lets most rows leave it out.
  long double absTol = 0;
};

// One step of the 80-bit format is about 1.1e-19 relative, so this leaves room for some nine steps
// and no more.
constexpr long double kExact = 1e-18L;   // rounding of the last operations only
constexpr long double kLanczos = 1e-9L;
constexpr long double kSeries = 1e-6L;
// For Bessel values whose size varies widely. K10(1) is about 1.8e8, where 5e-7 relative allows an
// error of about 90; an absolute bound of 1e-7 would be out of reach there.
constexpr long double kBesselRel = 5e-7L;

// The static is built at the first call, so it doesn't depend on the order in which the program's
// globals are initialized, and both users share the same rows. The conventions can be read from
// the values: the chi-square, F and t distributions give the upper tail, so chi-square at 0 is 1.
// The t distribution counts both tails unless its fourth argument is 1: a one-tail 0.05 at 10
// degrees gives 1.812, the two-tail one 2.228.
const std::vector<ValueCase>& ValueCases() {
  // For AtFnBinomial kind 1 sums up to k and kind 2 from k on, both including k. With n 4, k 2 and
  // p 0.5 each is 11/16 = 0.6875, and the single term is 6/16 = 0.375. AtFnCritBinomial gives the
  // smallest k whose cumulative sum reaches alpha: for n 10 and p 0.3 the sum is 0.383 at 2 and
  // 0.650 at 3, so alpha 0.6 gives 3. In AtFnNormal kind 1 is the inverse and kind 2 the density.
  static const std::vector<ValueCase> cases = {
      // Factorials: the table, the products, the log-gamma beyond 32.
      {"0!", AtFnFactorial, {0}, 1, kExact},
      {"5!", AtFnFactorial, {5}, 120, kExact},
      {"5.9 truncated", AtFnFactorial, {5.9}, 120, kExact},
      {"8!", AtFnFactorial, {8}, 40320, kExact},
      {"25!", AtFnFactorial, {25}, 1.551121004333098598e+25L, kExact},
      {"32!", AtFnFactorial, {32}, 2.631308369336935302e+35L, 1e-17L},
      {"33!", AtFnFactorial, {33}, 8.683317618811886496e+36L, kLanczos},
      {"170!", AtFnFactorial, {170}, 7.257415615307998967e+306L, kLanczos},
      {"1754!", AtFnFactorial, {1754}, 1.979261890105010055e+4930L, 1e-8L},
      {"ln 0!", AtFnFactLn, {0}, 0, 0, 0},
      {"ln 5.9!", AtFnFactLn, {5.9}, 4.787491742782045994L, kExact},
      {"ln 100!", AtFnFactLn, {100}, 363.7393755555634901L, 1e-12L},
      {"ln 1e6!", AtFnFactLn, {1e6}, 12815518.38465816962L, 1e-15L},
      // Log-gamma and gamma, with the reflection for negative x.
      {"ln gamma 0.5", AtFnGammaLn, {0.5}, 0.5723649429247000871L, kLanczos},
      {"ln gamma 10", AtFnGammaLn, {10}, 12.80182748008146961L, kLanczos},
      {"ln gamma 100.5", AtFnGammaLn, {100.5}, 361.4355404677776216L, 1e-12L},
      {"ln gamma -1.5", AtFnGammaLn, {-1.5}, 0.8600470153764810145L, kLanczos},
      {"gamma 0.5", AtFnGamma, {0.5}, 1.772453850905516027L, kLanczos},
      {"gamma -0.5", AtFnGamma, {-0.5}, -3.544907701811032055L, kLanczos},
      {"gamma -2.5", AtFnGamma, {-2.5}, -0.9453087204829418812L, kLanczos},
      {"gamma 0.1", AtFnGamma, {0.1}, 9.513507698668731836L, kLanczos},
      {"gamma 5", AtFnGamma, {5}, 24, kLanczos},
      {"gamma 1000", AtFnGamma, {1000}, 4.023872600770937735e+2564L, 1e-8L},
      // Combinations and permutations, rounded to whole numbers.
      {"combin 5 2", AtFnCombin, {5, 2}, 10, 0, 0},
      {"combin 5.9 2.2", AtFnCombin, {5.9, 2.2}, 10, 0, 0},
      {"combin 10 0", AtFnCombin, {10, 0}, 1, 0, 0},
      {"combin 30 15", AtFnCombin, {30, 15}, 155117520, 0, 0},
      {"combin 50 25", AtFnCombin, {50, 25}, 126410606437752.0L, kLanczos},
      {"permut 5 2", AtFnPermut, {5, 2}, 20, 0, 0},
      {"permut 10 10", AtFnPermut, {10, 10}, 3628800, 0, 0},
      // Beta, with the direct form where a gamma is negative.
      {"beta 2 3", AtFnBeta, {2, 3}, 1.0L / 12, kLanczos},
      {"beta 0.5 0.5", AtFnBeta, {0.5, 0.5}, 3.141592653589793238L, kLanczos},
      {"beta -0.5 2", AtFnBeta, {-0.5, 2}, -4, kLanczos},
      {"beta 1000 1000", AtFnBeta, {1000, 1000}, 9.764902039697782546e-604L, 1e-8L},
      {"beta 2000 1", AtFnBeta, {2000, 1}, 0.0005L, kLanczos},
      // Incomplete beta and gamma.
      {"betainc 2 3 0.4", AtFnBetaInc, {2, 3, 0.4}, 0.5248L, kSeries},
      {"betainc 5 2 0.9 (upper end)", AtFnBetaInc, {5, 2, 0.9}, 0.885735L, kSeries},
      {"betainc 0.5 3 0.1", AtFnBetaInc, {0.5, 3, 0.1}, 0.5545844446520295253L, kSeries},
      {"betainc at 0", AtFnBetaInc, {2, 3, 0}, 0, 0, 0},
      {"betainc at 1", AtFnBetaInc, {2, 3, 1}, 1, 0, 0},
      {"gammainc P 1 1", AtFnGammaInc, {1, 1}, 0.6321205588285576784L, kSeries},
      {"gammainc Q 1 1", AtFnGammaInc, {1, 1, 1}, 0.3678794411714423216L, kSeries},
      {"gammainc P 3 10 (fraction)", AtFnGammaInc, {3, 10}, 0.9972306042844884241L, kSeries},
      {"gammainc Q 3 10 (fraction)", AtFnGammaInc, {3, 10, 1}, 0.002769395715511575944L, kSeries},
      {"gammainc P 0.5 0.2", AtFnGammaInc, {0.5, 0.2}, 0.4729107431344619149L, kSeries},
      {"gammainc P 50 45", AtFnGammaInc, {50, 45}, 0.2468020344001702727L, kSeries},
      {"gammainc P at 0", AtFnGammaInc, {2, 0}, 0, 0, 0},
      // Error function.
      {"erf 0", AtFnErf, {0}, 0, 0, 0},
      {"erf 0.5", AtFnErf, {0.5}, 0.5204998778130465377L, kSeries},
      {"erf 1", AtFnErf, {1}, 0.8427007929497148693L, kSeries},
      {"erf 2", AtFnErf, {2}, 0.9953222650189527342L, kSeries},
      {"erf -1", AtFnErf, {-1}, -0.8427007929497148693L, kSeries},
      {"erf 0 to 1", AtFnErf, {0, 1}, 0.8427007929497148693L, kSeries},
      {"erf 1 to 2", AtFnErf, {1, 2}, 0.1526214720692378648L, kSeries},
      {"erfc 0", AtFnErfc, {0}, 1, 0, 0},
      {"erfc 1", AtFnErfc, {1}, 0.1572992070502851307L, kSeries},
      {"erfc 3", AtFnErfc, {3}, 0.00002209049699858544137L, kSeries},
      {"erfc -1", AtFnErfc, {-1}, 1.842700792949714869L, kSeries},
      {"erfc 10", AtFnErfc, {10}, 2.088487583762544757e-45L, kSeries},
      {"erfc 200 underflows", AtFnErfc, {200}, 0, 0, 0},
      // Binomial distribution and its critical value.
      {"binomial 4 2 0.5", AtFnBinomial, {4, 2, 0.5}, 0.375L, kExact},
      {"binomial 4 2 0.5 cumulative", AtFnBinomial, {4, 2, 0.5, 1}, 0.6875L, kSeries},
      {"binomial 4 2 0.5 upper", AtFnBinomial, {4, 2, 0.5, 2}, 0.6875L, kSeries},
      {"binomial 10 3 0.3", AtFnBinomial, {10, 3, 0.3}, 0.266827932L, 1e-15L},
      {"binomial 10 3 0.3 cumulative", AtFnBinomial, {10, 3, 0.3, 1}, 0.6496107184L, kSeries},
      {"binomial 10 3 0.3 upper", AtFnBinomial, {10, 3, 0.3, 2}, 0.6172172136L, kSeries},
      {"binomial upper from 0", AtFnBinomial, {10, 0, 0.3, 2}, 1, 0, 0},
      {"binomial none at p 0", AtFnBinomial, {10, 0, 0}, 1, 0, 0},
      {"binomial all at p 1", AtFnBinomial, {5, 5, 1}, 1, 0, 0},
      {"binomial 0 of 0", AtFnBinomial, {0, 0, 0.5}, 1, 0, 0},
      {"critbinomial 4 0.5 0.5", AtFnCritBinomial, {4, 0.5, 0.5}, 2, 0, 0},
      {"critbinomial 10 0.3 0.9", AtFnCritBinomial, {10, 0.3, 0.9}, 5, 0, 0},
      {"critbinomial 10 0.3 0.6", AtFnCritBinomial, {10, 0.3, 0.6}, 3, 0, 0},
      {"critbinomial alpha 0", AtFnCritBinomial, {10, 0.3, 0}, 0, 0, 0},
      {"critbinomial alpha 1 stops at n", AtFnCritBinomial, {10, 0.3, 1}, 10, 0, 0},
      {"critbinomial n 0", AtFnCritBinomial, {0, 0.5, 0.5}, 0, 0, 0},
      // Poisson distribution.
      {"poisson 2 1", AtFnPoisson, {2, 1}, 0.1839397205857211608L, 1e-15L},
      {"poisson 2 1 cumulative", AtFnPoisson, {2, 1, 1}, 0.919698602928605804L, kSeries},
      {"poisson 0 3", AtFnPoisson, {0, 3}, 0.04978706836786394298L, 1e-15L},
      {"poisson 10.7 2.5 cumulative", AtFnPoisson, {10.7, 2.5, 1}, 0.9999383730898750156L, kSeries},
      {"poisson far tail underflows", AtFnPoisson, {0, 20000}, 0, 0, 0},
      // Normal distribution.
      {"normal 0 (the polynomial)", AtFnNormal, {0}, 0.5000000005285985215L, 1e-17L},
      {"normal 1.96", AtFnNormal, {1.96}, 0.9750021048517795659L, 0, 1e-7L},
      {"normal -1", AtFnNormal, {-1}, 0.1586552539314570514L, 0, 1e-7L},
      {"normal 10 mean 5 sd 2", AtFnNormal, {10, 5, 2}, 0.9937903346742238648L, 0, 1e-7L},
      {"normal 200 underflows to 1", AtFnNormal, {200}, 1, 0, 0},
      {"normal density 0", AtFnNormal, {0, 0, 1, 2}, 0.3989422804014326779L, 1e-11L},
      {"normal density 1 sd 2", AtFnNormal, {1, 0, 2, 2}, 0.1760326633821497389L, 1e-11L},
      {"normal inverse 0.975", AtFnNormal, {0.975, 0, 1, 1}, 1.959963984540054236L, 0, 5e-6L},
      {"normal inverse 0.1", AtFnNormal, {0.1, 0, 1, 1}, -1.281551565544600467L, 0, 5e-6L},
      {"normal inverse 0.999", AtFnNormal, {0.999, 0, 1, 1}, 3.090232306167813542L, 0, 5e-5L},
      {"normal inverse 0.975 mean 10 sd 3", AtFnNormal, {0.975, 10, 3, 1}, 10 + 3 * 1.959963984540054236L, 0, 2e-5L},
      {"normal inverse 0.5 (fallback)", AtFnNormal, {0.5, 0, 1, 1}, 1.010066755940108965e-7L, 1e-9L},
      {"normal inverse just above 0.5", AtFnNormal, {0.5000000001L, 0, 1, 1}, -1.012565933015568803e-7L, 1e-8L},
      // Chi-square, F and t distributions and their inverses.
      {"chisq 2 2", AtFnChiSqDist, {2, 2}, 0.3678794411714423216L, kSeries},
      {"chisq 3.84 1", AtFnChiSqDist, {3.84, 1}, 0.05004352124870509895L, kSeries},
      {"chisq 10 5", AtFnChiSqDist, {10, 5}, 0.07523524614651217872L, kSeries},
      {"chisq at 0", AtFnChiSqDist, {0, 5}, 1, 0, 0},
      {"chisq inverse of 1", AtFnChiSqDist, {1, 3, 1}, 0, 0, 0},
      {"chisq inverse 0.05 1", AtFnChiSqDist, {0.05, 1, 1}, 3.841458820694125958L, 1e-5L},
      {"chisq inverse 0.5 10", AtFnChiSqDist, {0.5, 10, 1}, 9.341817765591967441L, 1e-5L},
      {"chisq inverse 0.99 3", AtFnChiSqDist, {0.99, 3, 1}, 0.1148318018991170375L, 1e-4L},
      {"fdist 1 4 4", AtFnFDist, {1, 4, 4}, 0.5L, kSeries},
      {"fdist 3 5 10", AtFnFDist, {3, 5, 10}, 0.06555756209384411328L, kSeries},
      {"fdist inverse of 1", AtFnFDist, {1, 5, 10, 1}, 0, 0, 0},
      {"fdist inverse 0.05 5 10", AtFnFDist, {0.05, 5, 10, 1}, 3.325834530413012011L, 1e-5L},
      {"fdist inverse 0.5 3 7", AtFnFDist, {0.5, 3, 7, 1}, 0.8709442531872847558L, 1e-5L},
      {"tdist 0 5", AtFnTDist, {0, 5}, 1, kSeries},
      {"tdist 0 5 one tail", AtFnTDist, {0, 5, 0, 1}, 0.5L, kSeries},
      {"tdist 2 10", AtFnTDist, {2, 10}, 0.07338803477074036562L, kSeries},
      {"tdist -2 10 (of |x|)", AtFnTDist, {-2, 10}, 0.07338803477074036562L, kSeries},
      {"tdist 2 10 one tail", AtFnTDist, {2, 10, 0, 1}, 0.07338803477074036562L / 2, kSeries},
      {"tdist 2.5 3", AtFnTDist, {2.5, 3}, 0.08770664700806554725L, kSeries},
      {"tdist inverse of 1", AtFnTDist, {1, 10, 1}, 0, 0, 0},
      {"tdist inverse 0.05 10", AtFnTDist, {0.05, 10, 1}, 2.228138851986274748L, 1e-5L},
      {"tdist inverse kind 2", AtFnTDist, {0.05, 10, 2}, 2.228138851986274748L, 1e-5L},
      {"tdist inverse 0.05 10 one tail", AtFnTDist, {0.05, 10, 1, 1}, 1.812461122811676414L, 1e-5L},
      {"tdist inverse 0.01 3", AtFnTDist, {0.01, 3, 1}, 5.840909309733357261L, 1e-5L},
      // Bessel functions: both sides of every break point, both recurrences.
      {"I0 1", AtFnBesselI, {1, 0}, 1.266065877752008336L, kBesselRel},
      {"I0 5", AtFnBesselI, {5, 0}, 27.23987182360444689L, kBesselRel},
      {"I1 1", AtFnBesselI, {1, 1}, 0.5651591039924850272L, kBesselRel},
      {"I1 -5", AtFnBesselI, {-5, 1}, -24.3356421424505272L, kBesselRel},
      {"I3 2", AtFnBesselI, {2, 3}, 0.2127399592398526553L, kBesselRel},
      {"I3 -2", AtFnBesselI, {-2, 3}, -0.2127399592398526553L, kBesselRel},
      {"I5 10", AtFnBesselI, {10, 5}, 777.1882864032599599L, kBesselRel},
      {"I10 1", AtFnBesselI, {1, 10}, 2.752948039836873625e-10L, kBesselRel},
      {"I3 0", AtFnBesselI, {0, 3}, 0, 0, 0},
      {"J0 1", AtFnBesselJ, {1, 0}, 0.7651976865579665514L, 0, 1e-7L},
      {"J0 10", AtFnBesselJ, {10, 0}, -0.2459357644513483352L, 0, 1e-7L},
      {"J1 1", AtFnBesselJ, {1, 1}, 0.440050585744933516L, 0, 1e-7L},
      {"J1 -5", AtFnBesselJ, {-5, 1}, 0.327579137591465222L, 0, 1e-7L},
      {"J1 -10", AtFnBesselJ, {-10, 1}, -0.04347274616886143667L, 0, 1e-7L},
      {"J3 2 (downward)", AtFnBesselJ, {2, 3}, 0.1289432494744020511L, 0, 1e-7L},
      {"J3 -2", AtFnBesselJ, {-2, 3}, -0.1289432494744020511L, 0, 1e-7L},
      {"J3 10 (upward)", AtFnBesselJ, {10, 3}, 0.05837937930518681234L, 0, 1e-7L},
      {"J5 10", AtFnBesselJ, {10, 5}, -0.2340615281867936404L, 0, 1e-7L},
      {"J10 1", AtFnBesselJ, {1, 10}, 2.630615123687453207e-10L, 1e-6L},
      {"J3 0", AtFnBesselJ, {0, 3}, 0, 0, 0},
      {"K0 1", AtFnBesselK, {1, 0}, 0.4210244382407083333L, kBesselRel},
      {"K0 3", AtFnBesselK, {3, 0}, 0.03473950438627924807L, kBesselRel},
      {"K1 1", AtFnBesselK, {1, 1}, 0.6019072301972345747L, kBesselRel},
      {"K1 3", AtFnBesselK, {3, 1}, 0.04015643112819418438L, kBesselRel},
      {"K3 2", AtFnBesselK, {2, 3}, 0.6473853909486341532L, kBesselRel},
      {"K10 1", AtFnBesselK, {1, 10}, 180713289.9010294547L, kBesselRel},
      {"Y0 1", AtFnBesselY, {1, 0}, 0.08825696421567695798L, 0, 1e-7L},
      {"Y0 10", AtFnBesselY, {10, 0}, 0.05567116728359939142L, 0, 1e-7L},
      {"Y1 1", AtFnBesselY, {1, 1}, -0.7812128213002887165L, 0, 1e-7L},
      {"Y1 10", AtFnBesselY, {10, 1}, 0.2490154242069538839L, 0, 1e-7L},
      {"Y3 2", AtFnBesselY, {2, 3}, -1.127783776840427786L, 0, 1e-7L},
      {"Y10 1", AtFnBesselY, {1, 10}, -121618014.2786891893L, kBesselRel},
  };
  return cases;
}

// A call that must end in ERR. It has no expected value, so a row needs only the call and its
// label.
struct FailCase {
  const char* what;
  AtFnBody body;
  std::vector<Arg> args;
};

// The rows cover five reasons to fail: a wrong number of arguments, one outside the domain, an
// unknown kind, an overflow and a series that doesn't converge. Several sit next to a value that
// works: 1754! fits the 80-bit format and 1755! doesn't.
const std::vector<FailCase>& ErrCases() {
  // Some refusals follow from the mathematics. The log-gamma of -0.5 fails because gamma is
  // negative there (-3.54), while -1.5 passes because gamma is positive again (2.36). A one-tail
  // probability of 0.6 has no t value, since doubling it for two tails gives 1.2, above 1.
  static const std::vector<FailCase> cases = {
      {"factorial of 1755", AtFnFactorial, {1755}},
      {"factorial of -1", AtFnFactorial, {-1}},
      {"factorial beyond 16 bits", AtFnFactorial, {40000}},
      {"factorial of two", AtFnFactorial, {1, 2}},
      {"factln of -0.5", AtFnFactLn, {-0.5}},
      {"gammaln at 0", AtFnGammaLn, {0}},
      {"gammaln at -2", AtFnGammaLn, {-2}},
      {"gammaln where gamma < 0", AtFnGammaLn, {-0.5}},
      {"gamma at 0", AtFnGamma, {0}},
      {"gamma at -2", AtFnGamma, {-2}},
      {"gamma overflows", AtFnGamma, {1800}},
      {"combin 2 5", AtFnCombin, {2, 5}},
      {"combin -1 0", AtFnCombin, {-1, 0}},
      {"combin 5 -1", AtFnCombin, {5, -1}},
      {"combin of three", AtFnCombin, {5, 2, 1}},
      {"permut 5 -1", AtFnPermut, {5, -1}},
      {"permut 2 5", AtFnPermut, {2, 5}},
      {"permut -3 0", AtFnPermut, {-3, 0}},
      {"beta pole a", AtFnBeta, {0, 1}},
      {"beta pole b", AtFnBeta, {1, -1}},
      {"beta pole a + b", AtFnBeta, {1.5, -1.5}},
      {"beta of one", AtFnBeta, {1}},
      {"betainc x above 1", AtFnBetaInc, {2, 3, 1.5}},
      {"betainc x below 0", AtFnBetaInc, {2, 3, -0.1}},
      {"betainc of two", AtFnBetaInc, {2, 3}},
      {"gammainc a 0", AtFnGammaInc, {0, 1}},
      {"gammainc x < 0", AtFnGammaInc, {1, -1}},
      {"gammainc kind 2", AtFnGammaInc, {1, 1, 2}},
      {"gammainc no convergence", AtFnGammaInc, {1e6, 1e6}},
      {"erf of three", AtFnErf, {1, 2, 3}},
      {"erfc of two", AtFnErfc, {1, 2}},
      {"binomial kind 3", AtFnBinomial, {4, 2, 0.5, 3}},
      {"binomial k > n", AtFnBinomial, {3, 4, 0.5}},
      {"binomial k < 0", AtFnBinomial, {3, -1, 0.5}},
      {"binomial p > 1", AtFnBinomial, {3, 1, 1.5}},
      {"binomial p < 0", AtFnBinomial, {3, 1, -0.1}},
      {"binomial of two", AtFnBinomial, {3, 1}},
      {"critbinomial alpha > 1", AtFnCritBinomial, {4, 0.5, 1.5}},
      {"critbinomial p < 0", AtFnCritBinomial, {4, -1, 0.5}},
      {"critbinomial n < 0", AtFnCritBinomial, {-1, 0.5, 0.5}},
      {"poisson lambda 0", AtFnPoisson, {1, 0}},
      {"poisson kind 2", AtFnPoisson, {1, 1, 2}},
      {"poisson cumulative k < 0", AtFnPoisson, {-1, 2, 1}},
      {"poisson k < 0", AtFnPoisson, {-1, 2}},
      {"normal sd 0", AtFnNormal, {0, 0, 0}},
      {"normal sd < 0", AtFnNormal, {0, 0, -1}},
      {"normal kind 3", AtFnNormal, {0, 0, 1, 3}},
      {"normal inverse of 0", AtFnNormal, {0, 0, 1, 1}},
      {"normal inverse of 1", AtFnNormal, {1, 0, 1, 1}},
      {"normal of five", AtFnNormal, {0, 0, 1, 0, 0}},
      {"chisq df below 1", AtFnChiSqDist, {2, 0.5}},
      {"chisq x < 0", AtFnChiSqDist, {-1, 2}},
      {"chisq kind 2", AtFnChiSqDist, {2, 2, 2}},
      {"chisq inverse of 0", AtFnChiSqDist, {0, 2, 1}},
      {"chisq inverse above 1", AtFnChiSqDist, {1.5, 2, 1}},
      {"fdist df1 below 1", AtFnFDist, {1, 0.5, 4}},
      {"fdist df2 below 1", AtFnFDist, {1, 4, 0}},
      {"fdist kind 2", AtFnFDist, {1, 4, 4, 2}},
      {"fdist inverse of 0", AtFnFDist, {0, 4, 4, 1}},
      {"fdist of two", AtFnFDist, {1, 4}},
      {"tdist df below 1", AtFnTDist, {1, 0.5}},
      {"tdist tails 3", AtFnTDist, {1, 5, 0, 3}},
      {"tdist kind 3", AtFnTDist, {1, 5, 3}},
      {"tdist inverse of 0", AtFnTDist, {0, 5, 1}},
      {"tdist inverse one tail above 0.5", AtFnTDist, {0.6, 10, 1, 1}},
      {"besselk at 0", AtFnBesselK, {0, 0}},
      {"besselk at -1", AtFnBesselK, {-1, 2}},
      {"bessely at -1", AtFnBesselY, {-1, 1}},
      {"bessely at 0", AtFnBesselY, {0, 3}},
      {"besseli order -1", AtFnBesselI, {1, -1}},
      {"besselj order -1", AtFnBesselJ, {1, -1}},
      {"besselj of one", AtFnBesselJ, {1}},
      {"besseli overflows", AtFnBesselI, {20000, 0}},
      {"besselk overflows", AtFnBesselK, {0.001, 2000}},
      {"bessely overflows", AtFnBesselY, {0.001, 2000}},
  };
  return cases;
}

// Holds the table check that both arithmetic units share and undoes the choice of unit after each
// test.
class SpecialTest : public Lib1Test {
 protected:
  // The arithmetic mode outlives a test. Resetting it here and not at the end of the test body
  // also covers a test that an ASSERT leaves early; otherwise the software unit would stay
  // selected for the tests after it.
  void TearDown() override {
    ArithModeSelect(kArithModeCoprocessor);
    Lib1Test::TearDown();
  }
  // Returns void because ASSERT needs that. A failed ASSERT leaves only this function, so the
  // first result that is not a number ends the run over the table, while a mere wrong value lets
  // it go on.
  void CheckValues() {
    for (const ValueCase& c : ValueCases()) {
      Result r = Call(c.body, c.args);
      // The type is checked first, since the number means nothing in an ERR or NA result.
      ASSERT_EQ(r.type, 1) << c.what;
      // For a want of 0 the relative bound would shrink to 0 as well, so the zero rows set relTol
      // to 0 and let absTol decide.
      long double tol = c.relTol > 0 ? c.relTol * std::fabs(c.want) : c.absTol;
      // A NaN fails too, because comparing it with the tolerance is false. The casts to double
      // serve only the message, where a value such as 1754! can show no better than infinity.
      EXPECT_LE(std::fabs(r.number - c.want), tol) << c.what << ": " << double(r.number) << " not " << double(c.want);
    }
  }
};

TEST_F(SpecialTest, ValuesMatchTheReferencesWithinTheirMethodsAccuracy) { CheckValues(); }

TEST_F(SpecialTest, TheSoftwareUnitGivesTheSameValues) {
  // An ASSERT, because without the switch the table would run on the coprocessor again and pass
  // without testing the software unit.
  ASSERT_EQ(ArithModeSelect(kArithModeSoftware), 0);
  CheckValues();
}

TEST_F(SpecialTest, ErrorCasesGiveErr) {
  // EXPECT and not ASSERT, so one body that wrongly gives a value doesn't hide the rows after it.
  for (const FailCase& c : ErrCases()) EXPECT_ERR(Call(c.body, c.args)) << c.what;
}

TEST_F(SpecialTest, ArgumentsPassTheNumericTest) {
  // A text counts 0; a one-cell range gives its value; an NA in that cell
  // stays the result; a range of several cells fails.
  EXPECT_NUM(Call(AtFnFactorial, {"abc"}), 1);
  PutNumber(0, 0, 4);
  // The cell's 4 is used as if given directly: 4! = 24. The text above counts as 0, and 0! is 1.
  EXPECT_NUM(Call(AtFnFactorial, {Range(0, 0, 0, 0)}), 24);
  PutNa(1, 0);
  EXPECT_NA(Call(AtFnBesselJ, {1, Range(1, 0, 1, 0)}));
  // The range covers the 4 and the NA put in above. The result is ERR and not NA, so the size of
  // the range is refused before its cells count.
  EXPECT_ERR(Call(AtFnErf, {Range(0, 0, 1, 0)}));
}

TEST_F(SpecialTest, AFailedCountLeavesOneResultOverAnOuterErr) {
  // An ERR already on the stack below the arguments is not the body's.
  VsPushErr();
  // No arguments at all is a wrong count for each of these bodies. They have to leave an ERR of
  // their own although one already lies on top of the stack.
  for (AtFnBody body : {AtFnErf, AtFnNormal, AtFnBesselI}) {
    int before = VsDepth();
    Result r = Call(body, {});
    EXPECT_ERR(r);
    // Call takes one result off the stack. A body that took the outer ERR for its own and pushed
    // nothing would leave the depth one lower; one that pushed twice would leave it one higher.
    EXPECT_EQ(VsDepth(), before);
  }
  // Takes off the ERR pushed at the start, so the test leaves the stack as it found it.
  VsDropOne();
}

// Each row sends the probability 0.2 through the inverse and the x it finds back through the
// forward call, which must give 0.2 again. The bound can be far tighter than kSeries: the error of
// the series is the same in both directions and cancels.
TEST_F(SpecialTest, InversesAnswerTheirOwnUpperTails) {
  // The searched value gives the probability back within the 1e-10 of the
  // search, measured by the same upper tail.
  struct Inverse {
    AtFnBody body;
    // Starts with the probability, which is also the value expected back at the end.
    std::vector<Arg> inverse;
    // The degrees of freedom and the kind, then the tails where the row needs them. Kind 0 selects
    // the distribution, and the tails must match those of the inverse.
    std::vector<Arg> forwardTail;  // without x
    // 1 in all the rows here, so x goes into the forward call unchanged.
    long double scale;             // result to tail argument
  };
  const Inverse cases[] = {
      {AtFnChiSqDist, {0.2, 4, 1}, {4, 0}, 1},
      {AtFnFDist, {0.2, 3, 9, 1}, {3, 9, 0}, 1},
      {AtFnTDist, {0.2, 6, 1}, {6, 0}, 1},
      {AtFnTDist, {0.2, 6, 2, 1}, {6, 0, 1}, 1},
  };
  for (const Inverse& c : cases) {
    Result x = Call(c.body, c.inverse);
    ASSERT_EQ(x.type, 1);
    // x has to come first, as the bodies take their arguments by position: {x, 4, 0} for the first
    // row.
    std::vector<Arg> forward{x.number * c.scale};
    forward.insert(forward.end(), c.forwardTail.begin(), c.forwardTail.end());
    Result q = Call(c.body, forward);
    ASSERT_EQ(q.type, 1);
    EXPECT_NEAR(double(q.number), double(c.inverse[0].number), 1e-10);
  }
}

// The kernels work on plain numbers and have no ERR to return, so NaN carries the failure. It
// survives further arithmetic, which lets a failure deep in a sum still reach the end.
TEST_F(SpecialTest, KernelsAnswerNaNWhereTheUnitWouldGiveErr) {
  using namespace atdistrib;
  EXPECT_TRUE(std::isnan(LnGamma(0)));
  EXPECT_TRUE(std::isnan(LnGamma(-0.5L)));
  EXPECT_TRUE(std::isnan(Ln(0)));
  EXPECT_TRUE(std::isnan(Div(1, 0)));
  // The two ends differ on purpose: a result too large is a failure, but one too small is simply
  // 0. The "erfc 200 underflows" row above relies on the same rule.
  EXPECT_TRUE(std::isnan(Exp(20000)));
  EXPECT_EQ(Exp(-20000), 0);
  // The case needed by a binomial with k 0 and p 0, whose row above expects 1. A negative base
  // with a fractional exponent has no real value and gives NaN.
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_TRUE(std::isnan(Power(-2, 0.5L)));
  EXPECT_TRUE(std::isnan(FactorialKernel(1755)));
  // The poles of gamma are 0 and the negative whole numbers. -2.5 lies between two of them, where
  // gamma is finite but negative.
  EXPECT_TRUE(IsGammaPole(-3));
  EXPECT_FALSE(IsGammaPole(-2.5L));
  // With a and x both at 1e6 the terms shrink too slowly for the series to settle within its limit
  // of steps. The "gammainc no convergence" row sees the same failure as ERR.
  EXPECT_TRUE(std::isnan(GammaSeriesP(1e6L, 1e6L)));
  EXPECT_TRUE(std::isnan(BetaIncKernel(2, 3, 1.5L)));
  // The stack the unit borrows is left as it was.
  EXPECT_EQ(VsDepth(), 0);
}

// These tests start from formula text, so they also cover the function names, the argument lists
// and the binding, which the direct calls above bypass.
class SpecialFormulaTest : public Lib1FormulaTest {};

TEST_F(SpecialFormulaTest, TheNamesReachTheBodiesThroughTheExtendedCodes) {
  EXPECT_NUM(Eval("@FACT(5)"), 120);
  // 10 + 20. Two functions in one formula also show that each leaves exactly one value for the
  // addition.
  EXPECT_NUM(Eval("@COMBIN(5,2)+@PERMUT(5,2)"), 30);
  EXPECT_NUM(Eval("@BESSELJ(0,3)"), 0);
  EXPECT_NUM(Eval("@ERF(0)"), 0);
  EXPECT_NUM(Eval("@NORMAL(0)"), 0.5000000005);
  EXPECT_NUM(Eval("@BINOMIAL(4,2,0.5)"), 0.375);
  EXPECT_NUM(Eval("@CRITBINOMIAL(4,0.5,0.5)"), 2);
  // A failure has to come through the formula just as it does in a direct call; these calls are
  // also rows of the ERR table.
  EXPECT_ERR(Eval("@BINOMIAL(4,2,0.5,3)"));
  EXPECT_ERR(Eval("@TDIST(0.6,10,1,1)"));
  EXPECT_ERR(Eval("@FACT(1755)"));
  // The dispatcher's rule: ERR wins over NA in either order.
  EXPECT_NA(Eval("@GAMMA(@NA)"));
  EXPECT_ERR(Eval("@BETA(@ERR,@NA)"));
  EXPECT_ERR(Eval("@BETA(@NA,@ERR)"));
  // A failing body beside an outer ERR still leaves one value.
  EXPECT_ERR(Eval("@ERR+@GAMMA(0)"));
}

TEST_F(SpecialFormulaTest, TheRegressionStatisticIsBound) {
  // The points are (1, 3), (2, 5) and (3, 7), which lie exactly on y = 2x + 1, so the statistics
  // come out without a fitting error.
  for (unsigned r = 0; r < 3; ++r) {
    PutNumber(0, r, r + 1);
    PutNumber(1, r, 2 * (r + 1) + 1);
  }
  EXPECT_NUM(Eval("@REGRESSION(A1..A3,B1..B3,4)"), 3);
  EXPECT_NUM(Eval("@REGRESSION(A1..A3,B1..B3,101)"), 2);
  // A statistic number that the function doesn't know gives ERR, although the data are valid.
  EXPECT_ERR(Eval("@REGRESSION(A1..A3,B1..B3,6)"));
}

TEST_F(SpecialFormulaTest, TheBondFunctionsAreBound) {
  // The first two arguments are date serials, settlement and maturity: 15 February 2008 and 15
  // November 2017.
  Result p = Eval("@PRICE(39493,43054,0.0575,0.065)");
  ASSERT_EQ(p.type, kVsNumber);
  // The reference has eight decimals, so the bound is half a unit of the last one.
  EXPECT_NEAR(double(p.number), 94.63436162, 5e-9);
  // The price is nested and not typed in rounded, so YIELD must find the 0.065 that went into
  // PRICE again.
  EXPECT_NUM(Eval("@YIELD(39493,43054,0.0575,@PRICE(39493,43054,0.0575,0.065))"), 0.065);
  // From 1 March to 1 May 2008 is 60 days of a 360-day year, one sixth, hence 1000 * 0.1 / 6.
  EXPECT_NUM(Eval("@ACCRUED(39569,39508,39691,0.1,1000)"), 1000 * 0.1 / 6);
  EXPECT_NUM(Eval("@SPRICE(39493,43054,0.0575,0.065,100,2)-@PRICE(39493,43054,0.0575,0.065,100,2,2)"), 0);
  // The plain duration is the modified one times 1 + yield / payments per year: 1 + 0.09 / 2 =
  // 1.045. The quotient checks both functions without a reference for either.
  EXPECT_NUM(Eval("@DURATION(39448,42370,0.08,0.09,2,1)/@MDURATION(39448,42370,0.08,0.09,2,1)"), 1.045);
  EXPECT_NUM(Eval("@ACCRUED365(44214,45658,0.06,1000,2,43831)"), 60);
  // Settlement and maturity fall on the same day, which leaves no time over which to work out a
  // yield.
  EXPECT_ERR(Eval("@SYIELD(39493,39493,0.05,100)"));
}

}  // namespace
