// The linear algebra of the matrix commands on matrices held in memory: the
// product and the inverse, on 10-byte reals. The commands and the
// least-squares statistics load their ranges into such matrices and write
// the results back; the arithmetic is the same for all of them.
//
// Matrices are laid out as the range cursors deliver cells: down each
// column, then the next column (element (row r, column c) of a matrix of
// `rows` rows at index c * rows + r).
#pragma once

#include <cstdint>

namespace matrix {

constexpr uint16_t kMsgSingular = 9245;
constexpr uint16_t kMsgNoMemory = 9218;
// Pivot acceptance and singularity thresholds of the elimination.
constexpr long double kPivotAccept = 1.0L / 10;
constexpr long double kPivotSingular = 1.0L / (100000.0L * 100000.0L);

// out (rows x cols) = a (rows x inner) * b (inner x cols). Each element is
// summed from 0 over k ascending; an element that is no finite number
// (an overflow) is NaN. out must not overlap a or b. Cannot fail.
void MultiplyValues(const long double* a, const long double* b, int rows, int inner, int cols, long double* out);

// out = the inverse of the n x n matrix a. The matrix is equilibrated by its
// absolute row and column sums, reduced by Gauss-Jordan elimination with a
// conditional partial pivot (a pivot of at least 0.1 after scaling stays;
// else the first row below that reaches 0.1, or the largest), and the
// scaling is undone. Answers 0; kMsgSingular for a zero row or column or a
// best pivot below 1e-10; kMsgNoMemory when the work area cannot be had.
// out may be a.
uint16_t InvertValues(const long double* a, int n, long double* out);

// An ordinary least-squares fit of y on the columns of x by the normal
// equations: with X~ the m x k values x (down each column) led by a column
// of ones when intercept is 1, and p = k + intercept, b = (X~'X~)^-1 X~'y.
// Every sum runs from 0 over the observations in order. b gets the p
// coefficients (the constant first), stdErr their standard errors
// s sqrt(c_jj) with c the inverse; sse is the residual sum of squares, sst
// the sum of squares about the mean of y, s = sqrt(sse / (m - p)). Answers
// 0, kMsgSingular for a singular X~'X~ (nothing written), kMsgNoMemory.
// Weak region: the normal equations square the condition of X, so nearly
// collinear columns lose digits or come out singular.
struct LeastSquaresFit {
  long double sse;
  long double sst;
  long double s;
};
uint16_t LeastSquares(const long double* x, const long double* y, int m, int k, int intercept, long double* b,
                      long double* stdErr, LeastSquaresFit* fit);

}  // namespace matrix
