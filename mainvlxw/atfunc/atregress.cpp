// The regression statistic: one figure of an ordinary least-squares fit of a
// column of values on up to 75 columns of independent values, with or
// without a constant term.
//
// The fit is the matrix core's least squares, the one the regression
// command writes out: b = (X̃ᵀX̃)⁻¹ X̃ᵀy, SSE = Σ(y - X̃b)², SST = Σ(y - ȳ)²,
// s = sqrt(SSE / df), df = m - k - intercept; the standard error of b_j is
// s sqrt(c_jj), c the inverse. Weak regions: nearly collinear columns lose
// digits or give ERR (a singular X̃ᵀX̃); R² divides by SST, ERR when every
// y is equal.
#include <cmath>

#include "atfunc_lib1.h"
#include "atstat_common.h"
#include "matrixcore.h"
#include "pool.h"

using namespace atlib1;

namespace {

constexpr int kMaxVariables = 75;
constexpr int kSelConstant = 1, kSelStdErrY = 2, kSelRSquared = 3, kSelObservations = 4, kSelDegrees = 5;
constexpr int kSelCoefficient = 100, kSelCoefficientStdErr = 200;

bool SelectorValid(int s) {
  return (s >= kSelConstant && s <= kSelDegrees) || (s > kSelCoefficient && s <= kSelCoefficient + kMaxVariables) ||
         (s > kSelCoefficientStdErr && s <= kSelCoefficientStdErr + kMaxVariables);
}

// Reads every cell of a one-sheet range, down each column, into out; false
// when a cell holds anything but a number (an empty cell included).
bool ReadNumbers(void* record, const RangeDesc& d, long double* out) {
  long cells = RangePlaceCount(d);
  for (long k = 0; k < cells; ++k) {
    PushRangeCell(record, d, k);
    if (PopTyped(&out[k]) != kVsNumber) return false;
  }
  return true;
}

// The statistic, or NaN for ERR. x: the m x k values; y: the m values.
long double Statistic(int selector, int intercept, int m, int k, const long double* x, const long double* y) {
  const int p = k + intercept;
  auto* block = static_cast<long double*>(GlobalMemAlloc(DWORD(2 * size_t(p) * sizeof(long double))));
  if (block == nullptr) return NAN;
  long double* b = block;
  long double* stdErr = block + p;
  matrix::LeastSquaresFit fit{};
  long double result = NAN;
  if (matrix::LeastSquares(x, y, m, k, intercept, b, stdErr, &fit) == 0) {
    if (selector == kSelStdErrY) {
      result = fit.s;
    } else if (selector == kSelRSquared) {
      if (fit.sst != 0) result = 1 - fit.sse / fit.sst;
    } else if (selector == kSelConstant) {
      result = b[0];
    } else {
      bool isStdErr = selector > kSelCoefficientStdErr;
      int i = selector - (isStdErr ? kSelCoefficientStdErr : kSelCoefficient);
      if (i <= k) {
        int j = i - 1 + intercept;
        result = isStdErr ? stdErr[j] : b[j];
      }
    }
  }
  GlobalMemFree(block);
  return result;
}

}  // namespace

void AtFnRegression(int n) {
  if (n < 3 || n > 4) return Fail();
  long double sel = 0, flag = 1;
  if (ScalarArg(n, 2, &sel) != 0 || (n == 4 && ScalarArg(n, 3, &flag) != 0)) return Fail();
  int selector = TruncInt(sel), intercept = TruncInt(flag);
  if (!SelectorValid(selector) || (intercept != 0 && intercept != 1)) return Fail();
  void* xr = PeekRange(n - 1);
  void* yr = PeekRange(n - 2);
  RangeDesc xd, yd;
  if (!RangeOf(xr, &xd) || !RangeOf(yr, &yd)) return Fail();
  if (selector == kSelConstant && intercept == 0) return Finish(n, 0);
  if (RangeSheets(xd) != 1 || RangeSheets(yd) != 1) return FinishErr(n);
  const int m = RangeRows(xd), k = RangeCols(xd);
  long cells = RangePlaceCount(xd) + m;
  auto* values = static_cast<long double*>(GlobalMemAlloc(DWORD(cells * sizeof(long double))));
  if (values == nullptr) return FinishErr(n);
  long double* y = values + RangePlaceCount(xd);
  bool ok = ReadNumbers(xr, xd, values) && k <= kMaxVariables && RangeCols(yd) == 1 && RangeRows(yd) == m &&
            ReadNumbers(yr, yd, y);
  long double result = NAN;
  const long double df = m - k - intercept;
  if (ok && selector == kSelObservations) result = m;
  else if (ok && df > 0) result = selector == kSelDegrees ? df : Statistic(selector, intercept, m, k, values, y);
  GlobalMemFree(values);
  Finish(n, result);
}
