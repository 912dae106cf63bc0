// Matrix product and inverse: known results, the singular cases, the pivot
// exchanges, and A A⁻¹ = I to the rounding of 10-byte reals on matrices up
// to the commands' limit of 80 x 80.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrixcore.h"

namespace {

using matrix::InvertValues;
using matrix::MultiplyValues;

// Column-major from rows written out as they read.
std::vector<long double> FromRows(int n, int m, std::initializer_list<long double> rows) {
  std::vector<long double> out(size_t(n) * m);
  int k = 0;
  for (long double v : rows) {
    int r = k / m, c = k % m;
    out[size_t(c) * n + r] = v;
    ++k;
  }
  return out;
}

long double MaxOffIdentity(const std::vector<long double>& a, const std::vector<long double>& inv, int n) {
  std::vector<long double> p(size_t(n) * n);
  MultiplyValues(a.data(), inv.data(), n, n, n, p.data());
  long double worst = 0;
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) worst = std::fmax(worst, std::fabs(p[size_t(c) * n + r] - (r == c ? 1 : 0)));
  return worst;
}

TEST(Matrix, ProductOfTwoByThreeAndThreeByTwo) {
  auto a = FromRows(2, 3, {1, 2, 3, 4, 5, 6});
  auto b = FromRows(3, 2, {7, 8, 9, 10, 11, 12});
  std::vector<long double> out(4);
  MultiplyValues(a.data(), b.data(), 2, 3, 2, out.data());
  EXPECT_EQ(out, FromRows(2, 2, {58, 64, 139, 154}));
}

TEST(Matrix, AnOverflowingElementIsNoNumber) {
  auto a = FromRows(1, 2, {1e4000L, 1e4000L});
  auto b = FromRows(2, 1, {1e4000L, 1});
  long double out = 0;
  MultiplyValues(a.data(), b.data(), 1, 2, 1, &out);
  EXPECT_TRUE(std::isnan(out));
}

TEST(Matrix, SmallInversesAndSingularMatrices) {
  long double four = 4, inv = 0;
  EXPECT_EQ(InvertValues(&four, 1, &inv), 0);
  EXPECT_EQ(inv, 0.25L);
  long double zero = 0;
  EXPECT_EQ(InvertValues(&zero, 1, &inv), matrix::kMsgSingular);
  std::vector<long double> out(4);
  auto a = FromRows(2, 2, {4, 7, 2, 6});
  ASSERT_EQ(InvertValues(a.data(), 2, out.data()), 0);
  auto want = FromRows(2, 2, {0.6L, -0.7L, -0.2L, 0.4L});
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(double(out[i]), double(want[i]), 1e-18);
  // A zero row, a zero column, two equal rows.
  EXPECT_EQ(InvertValues(FromRows(2, 2, {1, 2, 0, 0}).data(), 2, out.data()), matrix::kMsgSingular);
  EXPECT_EQ(InvertValues(FromRows(2, 2, {0, 2, 0, 3}).data(), 2, out.data()), matrix::kMsgSingular);
  EXPECT_EQ(InvertValues(FromRows(2, 2, {1, 2, 1, 2}).data(), 2, out.data()), matrix::kMsgSingular);
}

TEST(Matrix, PivotsAreExchangedWhereTheDiagonalIsSmall) {
  // A zero on the diagonal needs the exchange; a small one (below 0.1 after
  // scaling, above 1e-10) with nothing larger below stays.
  std::vector<long double> out(9);
  auto perm = FromRows(3, 3, {0, 1, 0, 0, 0, 1, 1, 0, 0});
  ASSERT_EQ(InvertValues(perm.data(), 3, out.data()), 0);
  EXPECT_EQ(out, FromRows(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0}));
  auto small = FromRows(2, 2, {1e-3L, 1, 0, 1});
  ASSERT_EQ(InvertValues(small.data(), 2, out.data()), 0);
  EXPECT_LE(MaxOffIdentity(small, {out.begin(), out.begin() + 4}, 2), 1e-16L);
}

TEST(Matrix, InversesUpToEightyByEighty) {
  for (int n : {3, 10, 40, 80}) {
    std::vector<long double> a(size_t(n) * n), out(a.size());
    unsigned seed = 12345;
    for (auto& v : a) {
      seed = seed * 1103515245u + 12345u;
      v = static_cast<long double>((seed >> 8) % 2001) / 1000 - 1;
    }
    ASSERT_EQ(InvertValues(a.data(), n, out.data()), 0) << n;
    EXPECT_LE(MaxOffIdentity(a, out, n), 1e-12L) << n;
  }
  // The result may replace the matrix.
  auto a = FromRows(2, 2, {4, 7, 2, 6});
  ASSERT_EQ(InvertValues(a.data(), 2, a.data()), 0);
  EXPECT_NEAR(double(a[0]), 0.6, 1e-18);
}

}  // namespace
