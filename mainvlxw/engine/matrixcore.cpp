// Matrix product and inverse on 10-byte reals.
//
// The inverse: W holds the matrix as it is delivered (row i of W is column i
// of the matrix), R starts as the identity. With S the row sums of |W|
// divided by G, the sum of all |W|, and T the column sums of |W|, W is
// scaled to W[i][j] / (T[j] S[i]); Gauss-Jordan elimination turns the
// scaled W into the identity and R into its inverse; R[i][j] / (T[i] S[j])
// is then the inverse of W, and written back column by column it is the
// inverse of the matrix. Weak region: the conditional pivot (any pivot of
// at least 0.1 after scaling is taken) trades some accuracy on badly
// conditioned matrices for fewer row exchanges.
#include "matrixcore.h"

#include <cmath>
#include <utility>

#include "pool.h"

namespace matrix {

void MultiplyValues(const long double* a, const long double* b, int rows, int inner, int cols, long double* out) {
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) {
      long double sum = 0;
      for (int k = 0; k < inner; ++k) sum += a[size_t(k) * rows + i] * b[size_t(j) * inner + k];
      out[size_t(j) * rows + i] = std::isfinite(sum) ? sum : NAN;
    }
  }
}

namespace {

struct Work {
  long double** w;  // n row pointers
  long double** r;
  long double* s;
  long double* t;
  int n;
};

// Exchanges rows i and the best row for column i when |W[i][i]| is below
// the acceptance threshold; kMsgSingular when no row reaches 1e-10 (the
// exchange is still made).
uint16_t Pivot(Work& m, int i) {
  long double best = std::fabs(m.w[i][i]);
  if (best >= kPivotAccept) return 0;
  int bestRow = i;
  for (int r = i + 1; r < m.n && best < kPivotAccept; ++r) {
    long double v = std::fabs(m.w[r][i]);
    if (v > best) {
      best = v;
      bestRow = r;
    }
  }
  if (bestRow != i) {
    std::swap(m.w[i], m.w[bestRow]);
    std::swap(m.r[i], m.r[bestRow]);
  }
  return best < kPivotSingular ? kMsgSingular : 0;
}

uint16_t GaussJordan(Work& m) {
  const int n = m.n;
  long double g = 0;
  for (int i = 0; i < n; ++i) {
    m.s[i] = 0;
    m.t[i] = 0;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      long double v = std::fabs(m.w[i][j]);
      m.s[i] += v;
      m.t[j] += v;
      g += v;
    }
  }
  // Equilibrate; a zero row or column divides by zero.
  for (int i = 0; i < n; ++i) {
    m.s[i] = g != 0 ? m.s[i] / g : NAN;
    for (int j = 0; j < n; ++j) {
      long double d = m.t[j] * m.s[i];
      if (!(d != 0) || !std::isfinite(d)) return kMsgSingular;
      m.w[i][j] /= d;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (uint16_t e = Pivot(m, i)) return e;
    long double q = 1 / m.w[i][i];
    for (int c = i; c < n; ++c) m.w[i][c] *= q;
    for (int c = 0; c < n; ++c) m.r[i][c] *= q;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      long double f = m.w[j][i];
      for (int c = i; c < n; ++c) m.w[j][c] -= f * m.w[i][c];
      for (int c = 0; c < n; ++c) m.r[j][c] -= f * m.r[i][c];
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m.r[i][j] /= m.t[i] * m.s[j];
  return 0;
}

}  // namespace

uint16_t InvertValues(const long double* a, int n, long double* out) {
  if (n <= 0) return kMsgSingular;
  size_t nn = size_t(n) * n;
  size_t bytes = (2 * nn + 2 * size_t(n)) * sizeof(long double) + 2 * size_t(n) * sizeof(long double*);
  if (bytes > 0xFFFFFFFFu) return kMsgNoMemory;
  void* block = GlobalMemAlloc(DWORD(bytes));
  if (block == nullptr) return kMsgNoMemory;
  long double* data = static_cast<long double*>(block);
  Work m;
  m.n = n;
  m.s = data + 2 * nn;
  m.t = m.s + n;
  m.w = reinterpret_cast<long double**>(m.t + n);
  m.r = m.w + n;
  for (int i = 0; i < n; ++i) {
    m.w[i] = data + size_t(i) * n;
    m.r[i] = data + nn + size_t(i) * n;
    for (int j = 0; j < n; ++j) {
      m.w[i][j] = a[size_t(i) * n + j];
      m.r[i][j] = i == j ? 1 : 0;
    }
  }
  uint16_t e = GaussJordan(m);
  if (e == 0) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) out[size_t(i) * n + j] = m.r[i][j];
  }
  GlobalMemFree(block);
  return e;
}

uint16_t LeastSquares(const long double* x, const long double* y, int m, int k, int intercept, long double* b,
                      long double* stdErr, LeastSquaresFit* fit) {
  const int p = k + intercept;
  if (p <= 0 || m <= 0) return kMsgSingular;
  const size_t mp = size_t(m) * p, pp = size_t(p) * p;
  const size_t count = mp + pp + pp + p + p + m;
  auto* block = static_cast<long double*>(GlobalMemAlloc(DWORD(count * sizeof(long double))));
  if (block == nullptr) return kMsgNoMemory;
  long double* xt = block;      // X~, m x p
  long double* xtx = xt + mp;   // X~'X~
  long double* c = xtx + pp;    // its inverse
  long double* xty = c + pp;
  long double* coef = xty + p;
  long double* fitted = coef + p;
  for (int r = 0; r < m; ++r) {
    if (intercept) xt[r] = 1;
    for (int j = 0; j < k; ++j) xt[size_t(j + intercept) * m + r] = x[size_t(j) * m + r];
  }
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
  const uint16_t e = InvertValues(xtx, p, c);
  if (e == 0) {
    MultiplyValues(c, xty, p, p, 1, coef);
    MultiplyValues(xt, coef, m, p, 1, fitted);
    long double sse = 0, sum = 0, sst = 0;
    for (int r = 0; r < m; ++r) {
      const long double d = y[r] - fitted[r];
      sse += d * d;
      sum += y[r];
    }
    const long double mean = sum / m;
    for (int r = 0; r < m; ++r) sst += (y[r] - mean) * (y[r] - mean);
    const long double s = std::sqrt(sse / (m - p));
    for (int j = 0; j < p; ++j) {
      b[j] = coef[j];
      stdErr[j] = s * std::sqrt(c[size_t(j) * p + j]);
    }
    *fit = LeastSquaresFit{sse, sst, s};
  }
  GlobalMemFree(block);
  return e;
}

}  // namespace matrix
