// Order statistics, dispersion and the tests: the collecting walk with its
// ERR and NA rules, the sort on large and degenerate lists, the argument
// checks of every function and reference values of the tests.
#include <random>

#include "arith.h"
#include "atfunc_lib1.h"
#include "cellstore.h"
#include "lib1_fixture.h"

namespace {
using OrderTest = Lib1Test;

TEST_F(OrderTest, MedianPercentilesAndRanks) {
  EXPECT_NUM(Call(AtFnMedian, {3, 1, 2}), 2);
  // With an even count the two middle values of the sorted list are averaged: (2 + 3) / 2.
  EXPECT_NUM(Call(AtFnMedian, {4, 1, 3, 2}), 2.5);
  RangeDesc* r = Column(0, {4, 2, 3, 1});
  // The fraction is spread over the n - 1 gaps of the sorted list: 0.5 * 3 = 1.5, halfway between
  // 2 and 3.
  EXPECT_NUM(Call(AtFnPercentile, {r, 0.5}), 2.5);
  EXPECT_NUM(Call(AtFnPercentile, {r, 1}), 4);
  EXPECT_NUM(Call(AtFnPercentile, {r, 0}), 1);
  EXPECT_ERR(Call(AtFnPercentile, {r, 1.1}));
  EXPECT_ERR(Call(AtFnPercentile, {r, -0.1}));
  // Two of the values lie below 3 and there are three gaps, so the rank is 2/3, rounded to two
  // decimals unless a third argument gives another number of digits.
  EXPECT_NUM(Call(AtFnPercentRank, {r, 3}), 0.67);
  EXPECT_NUM(Call(AtFnPercentRank, {r, 3, 4}), 0.6667);
  // A key outside the data is held to 0 or 1 instead of giving ERR.
  EXPECT_NUM(Call(AtFnPercentRank, {r, 0.5}), 0);
  EXPECT_NUM(Call(AtFnPercentRank, {r, 9}), 1);
  EXPECT_ERR(Call(AtFnPercentRank, {r, 3, 101}));
  RangeDesc* k = Column(1, {5, 1, 3});
  EXPECT_NUM(Call(AtFnLarge, {k, 1}), 5);
  EXPECT_NUM(Call(AtFnSmall, {k, 1}), 1);
  EXPECT_NUM(Call(AtFnSmall, {k, 2}), 3);
  EXPECT_ERR(Call(AtFnLarge, {k, 4}));
  EXPECT_ERR(Call(AtFnSmall, {k, 0}));
  RangeDesc* rk = Column(2, {1, 3, 5});
  EXPECT_NUM(Call(AtFnRank, {3, rk}), 2);
  EXPECT_NUM(Call(AtFnRank, {3, rk, 1}), 2);
  // Rank counts from the largest value by default and from the smallest with 1. The middle value
  // ranks 2 both ways, so it takes the 5 to tell the orders apart.
  EXPECT_NUM(Call(AtFnRank, {5, rk}), 1);
  EXPECT_NUM(Call(AtFnRank, {5, rk, 1}), 3);
  // A value missing from the list has no rank; nothing is interpolated here, unlike the percent
  // rank.
  EXPECT_ERR(Call(AtFnRank, {4, rk}));
  EXPECT_ERR(Call(AtFnRank, {3, rk, 2}));
  EXPECT_ERR(Call(AtFnRank, {3, 3}));
}

TEST_F(OrderTest, CollectingPassesErrAndNa) {
  PutNumber(0, 0, 1);
  PutErr(0, 1);
  PutNa(0, 2);
  // Holds a number, an ERR and an NA together, so the expectations on it also show that ERR wins
  // over NA.
  RangeDesc* err = Range(0, 0, 0, 2);
  PutNumber(1, 0, 1);
  PutNa(1, 1);
  RangeDesc* na = Range(1, 0, 1, 1);
  PutLabel(2, 0, "x");
  // One label and three empty cells: nothing is collected, and a median of no values is ERR.
  RangeDesc* none = Range(2, 0, 2, 3);
  AtFnBody bodies[] = {AtFnMedian, AtFnAveDev, AtFnDevSq};
  for (AtFnBody b : bodies) {
    EXPECT_ERR(Call(b, {err}));
    EXPECT_NA(Call(b, {na}));
  }
  EXPECT_ERR(Call(AtFnMedian, {none}));
  EXPECT_ERR(Call(AtFnPercentile, {err, 0.5}));
  EXPECT_NA(Call(AtFnPercentile, {na, 0.5}));
  EXPECT_NA(Call(AtFnLarge, {na, 1}));
  EXPECT_NA(Call(AtFnSkew, {na}));
  EXPECT_ERR(Call(AtFnKurtosis, {err}));
}

TEST_F(OrderTest, SortLargeAndDegenerateLists) {
  std::mt19937 gen(7);
  std::vector<long double> v(100000);
  for (auto& x : v) x = std::uniform_real_distribution<double>(-1e6, 1e6)(gen);
  // The sort works on elements 1 to n and leaves element 0 out, so a buffer needs n + 1 entries
  // and the data is copied in from index 1.
  std::vector<long double> buf(v.size() + 1);
  std::copy(v.begin(), v.end(), buf.begin() + 1);
  ASSERT_TRUE(Real10QuickSort(buf.data(), uint32_t(v.size())));
  std::sort(v.begin(), v.end());
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(buf[i + 1], v[i]);
  // Equal values split evenly and sorted input stays shallow.
  std::vector<long double> same(10001, 3.5L);
  EXPECT_TRUE(Real10QuickSort(same.data(), 10000));
  std::vector<long double> up(100001);
  for (size_t i = 0; i < up.size(); ++i) up[i] = static_cast<long double>(i);
  EXPECT_TRUE(Real10QuickSort(up.data(), 100000));
  for (size_t i = 1; i < up.size(); ++i) ASSERT_EQ(up[i], static_cast<long double>(i));
  std::vector<long double> down(100001);
  // Runs from 100000 at index 1 down to 1 at index 100000, so after sorting each element equals
  // its index.
  for (size_t i = 1; i < down.size(); ++i) down[i] = static_cast<long double>(down.size() - i);
  EXPECT_TRUE(Real10QuickSort(down.data(), 100000));
  for (size_t i = 1; i < down.size(); ++i) ASSERT_EQ(down[i], static_cast<long double>(i));
}

TEST_F(OrderTest, TenThousandEqualCellsAndAHundredThousandCells) {
  // Inline packed numbers, so that the cells need no pool memory.
  auto put = [](unsigned col, unsigned row, int v) {
    // A failed ASSERT inside the lambda returns from the lambda alone: the failure is recorded,
    // but the loops below keep inserting.
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, 0, row), CellSlotFromPacked(EncodePackedNumber(v))), 0);
  };
  // Two columns of 5000 rows, exactly the places the range in the next call spans.
  for (unsigned i = 0; i < 10000; ++i) put(i / 5000, i % 5000, 2);
  EXPECT_NUM(Call(AtFnMedian, {Range(0, 0, 1, 4999)}), 2);
  // 100,000 cells over 13 columns (each value 0..999 a hundred times): the
  // sort buffer passes 64 KB.
  CellStoreClearAll();
  // 8192 rows fill a column, so i = 99999 lands in column 1 + 12 = 13. That last column holds 1696
  // cells; the empty rest of the range must not be counted.
  for (unsigned i = 0; i < 100000; ++i) put(1 + i / 8192, i % 8192, int(i % 1000));
  RangeDesc* big = Range(1, 0, 13, 8191);
  // Position 0.5 * 99999 = 49999.5 falls between the last 499 and the first 500, as each value
  // occurs a hundred times.
  EXPECT_NUM(Call(AtFnPercentile, {big, 0.5}), 499.5);
  EXPECT_NUM(Call(AtFnLarge, {big, 1}), 999);
  EXPECT_NUM(Call(AtFnSmall, {big, 100000}), 999);
  EXPECT_ERR(Call(AtFnSmall, {big, 100001}));
  EXPECT_NUM(Call(AtFnMedian, {big}), 499.5);
}

TEST_F(OrderTest, Dispersion) {
  // The mean is 2.5 and the deviations are 1.5, 0.5, 0.5, 1.5: their average is 1 and the sum of
  // their squares 5.
  EXPECT_NUM(Call(AtFnAveDev, {1, 2, 3, 4}), 1);
  EXPECT_NUM(Call(AtFnDevSq, {1, 2, 3, 4}), 5);
  EXPECT_NUM(Call(AtFnAveDev, {"a"}), 0);
  RangeDesc* r = Column(0, {2, 4, 4, 4, 5, 5, 7, 9});
  // Population deviation 2: third and fourth standardised moments.
  long double z3 = 0, z4 = 0;
  for (long double x : {2, 4, 4, 4, 5, 5, 7, 9}) {
    long double z = (x - 5) / 2;
    z3 += z * z * z;
    z4 += z * z * z * z;
  }
  EXPECT_NUM(Call(AtFnSkew, {r}), z3 / 8);
  EXPECT_NUM(Call(AtFnKurtosis, {r}), z4 / 8 - 3);
  // The squared deviations from the mean 5 add up to 32; the sample form divides them by n - 1 =
  // 7, where the population form above divides by 8.
  long double s = std::sqrt(32.0L / 7), k3 = 0, k4 = 0;
  for (long double x : {2, 4, 4, 4, 5, 5, 7, 9}) {
    long double z = (x - 5) / s;
    k3 += z * z * z;
    k4 += z * z * z * z;
  }
  // Sample corrections for n = 8: n / ((n-1)(n-2)) for the skew, and n(n+1) / ((n-1)(n-2)(n-3))
  // less 3(n-1)^2 / ((n-2)(n-3)) for the kurtosis.
  EXPECT_NUM(Call(AtFnSkew, {r, 1}), k3 * 8 / (7 * 6));
  EXPECT_NUM(Call(AtFnKurtosis, {r, 1}), k4 * 8 * 9 / (7 * 6 * 5) - 3 * 49.0L / (6 * 5));
  // Two values are too few for a skew and three for a kurtosis, even in the population form. A
  // wholly empty range is a different case and gives 0.
  EXPECT_ERR(Call(AtFnSkew, {Column(1, {1, 2})}));
  EXPECT_ERR(Call(AtFnKurtosis, {Column(2, {1, 2, 3})}));
  EXPECT_NUM(Call(AtFnSkew, {Range(9, 0, 9, 3)}), 0);
  EXPECT_ERR(Call(AtFnSkew, {r, 2}));
}

TEST_F(OrderTest, CovarianceAndCorrelation) {
  RangeDesc* x = Column(0, {1, 2, 3, 4});
  RangeDesc* y = Range(1, 0, 4, 0);  // a row of the same cell count
  PutNumber(1, 0, 2);
  PutNumber(2, 0, 4);
  PutNumber(3, 0, 6);
  PutNumber(4, 0, 9);
  // The sums are built from the definition: the means are 2.5 and 5.25 and sxy comes to 11.5,
  // which the population form divides by 4 and the sample form by 3.
  long double my = 21.0L / 4, sxy = 0, sxx = 0, syy = 0;
  long double ys[] = {2, 4, 6, 9};
  for (int i = 0; i < 4; ++i) {
    sxy += (i + 1 - 2.5L) * (ys[i] - my);
    sxx += (i + 1 - 2.5L) * (i + 1 - 2.5L);
    syy += (ys[i] - my) * (ys[i] - my);
  }
  EXPECT_NUM(Call(AtFnCovariance, {x, y}), sxy / 4);
  EXPECT_NUM(Call(AtFnCovariance, {x, y, 1}), sxy / 3);
  EXPECT_NUM(Call(AtFnCorrelation, {x, y}), sxy / std::sqrt(sxx * syy));
  EXPECT_ERR(Call(AtFnCorrelation, {x, Range(1, 0, 2, 0)}));
  EXPECT_ERR(Call(AtFnCovariance, {x, 5}));
  PutErr(5, 1);
  EXPECT_ERR(Call(AtFnCovariance, {x, Range(5, 0, 5, 3)}));
  // Pairs with an empty cell are skipped.
  PutNumber(6, 0, 1);
  PutNumber(6, 2, 3);
  PutNumber(6, 3, 4);
  // Dropping the second pair leaves 1, 3, 4 against 1, 3, 4, so the expected value is the
  // covariance of two columns without a gap, 14/9.
  EXPECT_NUM(Call(AtFnCovariance, {Range(6, 0, 6, 3), x}), Call(AtFnCovariance, {Column(7, {1, 3, 4}), Column(8, {1, 3, 4})}).number);
}

TEST_F(OrderTest, Tests) {
  RangeDesc* a = Column(0, {1, 2, 3, 4, 5});
  RangeDesc* b = Column(1, {2, 4, 6, 8, 11});
  // Pooled t test: t = -1.8663, df 8, two-tailed p 0.098972 (by
  // integrating the density).
  Result t = Call(AtFnTTest, {a, b});
  ASSERT_EQ(t.type, 1);
  EXPECT_NEAR(double(t.number), 0.098972, 1e-5);
  Result t1 = Call(AtFnTTest, {a, b, 0, 1});
  EXPECT_NEAR(double(t1.number), double(t.number) / 2, 1e-12);
  // The paired form works on the differences -1, -2, -3, -4, -6: t is about -3.72 with 4 degrees
  // of freedom, which puts p between the two bounds below.
  Result paired = Call(AtFnTTest, {a, b, 2});
  ASSERT_EQ(paired.type, 1);
  EXPECT_GT(paired.number, 0);
  EXPECT_LT(paired.number, 0.05);
  EXPECT_ERR(Call(AtFnTTest, {a, b, 3}));
  EXPECT_ERR(Call(AtFnTTest, {a, b, 0, 3}));
  // F test of the variances 2.5 and 12.2 with 4 and 4 degrees of freedom:
  // 0.153862 by integrating the density.
  Result f = Call(AtFnFTest, {a, b});
  ASSERT_EQ(f.type, 1);
  EXPECT_NEAR(double(f.number), 0.153862, 1e-5);
  // z test: mean 3, mu 2, sigma 1, n 5: z = 2.236, two tails 0.0253.
  Result z = Call(AtFnZTest, {a, 2, 1});
  ASSERT_EQ(z.type, 1);
  EXPECT_NEAR(double(z.number), 0.0253, 2e-4);
  EXPECT_NEAR(double(Call(AtFnZTest, {a, 2, 1, 1}).number), 0.01267, 2e-4);
  EXPECT_ERR(Call(AtFnZTest, {a, 2, 0}));
  // The fifth argument is a second sample and has to be a range. Giving the same range twice makes
  // the difference of the means 0, hence z = 0 and a two-tailed p of 1.
  EXPECT_ERR(Call(AtFnZTest, {a, 2, 1, 2, 5}));
  Result z2 = Call(AtFnZTest, {a, 0, 1, 2, a});
  EXPECT_NEAR(double(z2.number), 1, 1e-6);
  // Chi-square test of a 2x2 table: statistic 4/3 + ... with df 1.
  PutNumber(3, 0, 10);
  PutNumber(4, 0, 20);
  PutNumber(3, 1, 30);
  PutNumber(4, 1, 40);
  PutNumber(5, 0, 12);
  PutNumber(6, 0, 18);
  PutNumber(5, 1, 28);
  PutNumber(6, 1, 42);
  // Each observed count is 2 away from its expected one, so every term is 4 over the expected
  // count.
  long double stat = 4 / 12.0L + 4 / 18.0L + 4 / 28.0L + 4 / 42.0L;
  Result c = Call(AtFnChiTest, {Range(3, 0, 4, 1), Range(5, 0, 6, 1)});
  ASSERT_EQ(c.type, 1);
  // With one degree of freedom the upper tail of chi-square is erfc(sqrt(stat / 2)), which gives a
  // reference independent of the tested code.
  EXPECT_NEAR(double(c.number), std::erfc(std::sqrt(double(stat) / 2)), 1e-5);
  EXPECT_ERR(Call(AtFnChiTest, {Range(3, 0, 4, 1), Range(5, 0, 5, 1)}));
  EXPECT_ERR(Call(AtFnChiTest, {Range(3, 0, 3, 1), Range(5, 0, 5, 1)}));  // no degree of freedom
}
}  // namespace
