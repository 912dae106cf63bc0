// The regression statistic: one figure of an ordinary least-squares fit of a
// column of values on up to 75 columns of independent values, with or
// without a constant term.
//
// With X̃ the independent values (led by a column of ones for the constant)
// and y the dependent ones: b = (X̃ᵀX̃)⁻¹ X̃ᵀy by the matrix commands'
// inverse and product; SSE = Σ(y - X̃b)², SST = Σ(y - ȳ)²,
// s = sqrt(SSE / df), df = m - k - intercept; the standard error of b_j is
// s sqrt(c_jj), c the inverse. Weak regions: the normal equations square
// the condition of X, so nearly collinear columns lose digits or give ERR
// (a singular X̃ᵀX̃); R² divides by SST, ERR when every y is equal.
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
  const long double df = m - k - intercept;
  size_t mp = size_t(m) * p, pp = size_t(p) * p;
  size_t count = mp + pp + pp + p + p + m;
  auto* block = static_cast<long double*>(GlobalMemAlloc(DWORD(count * sizeof(long double))));
  if (block == nullptr) return NAN;
  long double* xt = block;       // X̃, m x p
  long double* xtx = xt + mp;    // X̃ᵀX̃, then its inverse in place of c
  long double* c = xtx + pp;
  long double* xty = c + pp;
  long double* b = xty + p;
  long double* fit = b + p;
  for (int r = 0; r < m; ++r) {
    if (intercept) xt[r] = 1;
    for (int j = 0; j < k; ++j) xt[size_t(j + intercept) * m + r] = x[size_t(j) * m + r];
  }
  // Products of columns, each summed over the observations in order.
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < p; ++j) {
      long double sum = 0;
      for (int r = 0; r < m; ++r) sum += xt[size_t(i) * m + r] * xt[size_t(j) * m + r];
      xtx[size_t(j) * p + i] = sum;
    }
    long double sum = 0;
    for (int r = 0; r < m; ++r) sum += xt[size_t(i) * m + r] * y[r];
    xty[i] = sum;
  }
  long double result = NAN;
  if (matrix::InvertValues(xtx, p, c) == 0) {
    matrix::MultiplyValues(c, xty, p, p, 1, b);
    matrix::MultiplyValues(xt, b, m, p, 1, fit);
    long double sse = 0, sum = 0, sst = 0;
    for (int r = 0; r < m; ++r) {
      long double e = y[r] - fit[r];
      sse += e * e;
      sum += y[r];
    }
    long double mean = sum / m;
    for (int r = 0; r < m; ++r) sst += (y[r] - mean) * (y[r] - mean);
    long double s = std::sqrt(sse / df);
    if (selector == kSelStdErrY) {
      result = s;
    } else if (selector == kSelRSquared) {
      if (sst != 0) result = 1 - sse / sst;
    } else if (selector == kSelConstant) {
      result = b[0];
    } else {
      bool stdErr = selector > kSelCoefficientStdErr;
      int i = selector - (stdErr ? kSelCoefficientStdErr : kSelCoefficient);
      if (i <= k) {
        int j = i - 1 + intercept;
        result = stdErr ? std::sqrt(c[size_t(j) * p + j]) * s : b[j];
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
