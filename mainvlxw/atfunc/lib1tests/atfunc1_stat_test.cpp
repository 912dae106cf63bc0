// Statistical functions over lists: full and numeric-only walks, ERR and NA
// through the accumulators, the variance's argument limit, the functions
// over pairs of ranges.
#include "atfunc_lib1.h"
#include "lib1_fixture.h"
#include "valstack.h"

namespace {
// The label stands between the numbers, so one range tells the two walks apart: the full walk sees
// 1, 0, 2 and the numeric-only walk sees 1, 2.
class StatTest : public Lib1Test {
 protected:
  // A1..A3 = 1, a label, 2.
  RangeDesc* WithLabel() {
    PutNumber(0, 0, 1);
    PutLabel(0, 1, "x");
    PutNumber(0, 2, 2);
    return Range(0, 0, 0, 2);
  }
};

// The label adds 0 to the sum but raises the count, so the full average is 3 / 3 = 1 and the
// numeric-only one 3 / 2 = 1.5.
TEST_F(StatTest, LabelsCountInTheFullWalkOnly) {
  RangeDesc* r = WithLabel();
  EXPECT_NUM(Call(SUM, {r}), 3);
  EXPECT_NUM(Call(AVG, {r}), 1);
  EXPECT_NUM(Call(AtFnAvgNumeric, {r}), 1.5);
  EXPECT_NUM(Call(COUNT, {r}), 3);
  EXPECT_NUM(Call(AtFnCountNumeric, {r}), 2);
  EXPECT_NUM(Call(COUNT, {Range(5, 0, 5, 9)}), 0);
  EXPECT_NUM(Call(COUNT, {Range(0, 0, 0, 9), 5}), 4);
  // The numeric-only calls above must not leave this global switch set.
  EXPECT_EQ(AtFnNumericOnly, 0);
}

TEST_F(StatTest, Extremes) {
  PutLabel(1, 0, "a");
  PutLabel(1, 1, "b");
  RangeDesc* labels = Range(1, 0, 1, 1);
  // Labels count as 0 here, while the numeric-only walk finds no value in them and gives ERR, as
  // MAX does for an empty range.
  EXPECT_NUM(Call(MAX, {labels}), 0);
  EXPECT_ERR(Call(AtFnMaxNumeric, {labels}));
  EXPECT_ERR(Call(MAX, {Range(7, 0, 7, 3)}));
  EXPECT_NUM(Call(MIN, {Column(0, {4, -2, 9}), 3}), -2);
  EXPECT_NUM(Call(MAX, {Range(0, 0, 0, 2), 30}), 30);
}

TEST_F(StatTest, ErrAndNaPropagate) {
  PutNumber(0, 0, 1);
  PutNa(0, 1);
  RangeDesc* na = Range(0, 0, 0, 1);
  PutErr(1, 0);
  RangeDesc* err = Range(1, 0, 1, 0);
  EXPECT_NA(Call(SUM, {na, 2}));
  // ERR outranks NA even when the NA comes first.
  EXPECT_ERR(Call(SUM, {na, err}));
  EXPECT_ERR(Call(AVG, {err}));
  EXPECT_NA(Call(VAR, {na}));
  EXPECT_NUM(Call(COUNT, {na}), 2);  // values are counted, not judged
}

// VAR divides by n and VARS by n - 1, so a single value gives 0 in one and ERR in the other. For
// 1, 2, 3, 4 the squared deviations from 2.5 add up to 5, hence 5 / 4 and 5 / 3.
TEST_F(StatTest, Variances) {
  EXPECT_NUM(Call(VAR, {5}), 0);
  EXPECT_ERR(Call(VARS, {5}));
  EXPECT_NUM(Call(VAR, {1, 2, 3, 4}), 1.25);
  EXPECT_NUM(Call(VARS, {1, 2, 3, 4}), 5.0L / 3);
  EXPECT_NUM(Call(STD, {2, 4}), 1);
  EXPECT_NUM(Call(STDS, {2, 4}), std::sqrt(2.0L));
  RangeDesc* r = WithLabel();
  // Only 1 and 2 count: their squared deviations add up to 0.5, divided by 2 or by 1. With the
  // label as 0 the variance would be 2 / 3.
  EXPECT_NUM(Call(AtFnVarNumeric, {r}), 0.25);
  EXPECT_NUM(Call(AtFnVarsNumeric, {r}), 0.5);
  EXPECT_NUM(Call(AtFnStdNumeric, {r}), 0.5);
  EXPECT_NUM(Call(AtFnStdsNumeric, {r}), std::sqrt(0.5L));
  std::vector<Arg> many(96, Arg(1));
  EXPECT_NUM(Call(VAR, many), 0);
  many.push_back(Arg(1));
  EXPECT_ERR(Call(VAR, many));
  EXPECT_ERR(Call(STDS, many));
}

TEST_F(StatTest, ProductsSquaresAndSignedSums) {
  PutLabel(2, 0, "a");
  EXPECT_NUM(Call(AtFnProduct, {Range(2, 0, 2, 0)}), 0);
  EXPECT_NUM(Call(AtFnProduct, {2, 3}), 6);
  EXPECT_NUM(Call(AtFnSumSquares, {Column(0, {1, -2, 3})}), 14);
  // Column left 1, -2, 3 in A1..A3, so this is 1 + 3 + 0 and the next sum is -2 - 5.
  EXPECT_NUM(Call(AtFnSumNonNegative, {Range(0, 0, 0, 2), 0}), 4);
  EXPECT_NUM(Call(AtFnSumNonPositive, {Range(0, 0, 0, 2), -5}), -7);
  EXPECT_NUM(Call(AtFnSumAlias, {1, 2.5}), 3.5);
}

TEST_F(StatTest, Means) {
  EXPECT_NUM(Call(AtFnGeoMean, {1, 4}), 2);
  EXPECT_ERR(Call(AtFnGeoMean, {0, 4}));
  EXPECT_ERR(Call(AtFnGeoMean, {"a", 4}));
  // A range without values gives 0, whereas a zero or a text among the values gives ERR.
  EXPECT_NUM(Call(AtFnGeoMean, {Range(9, 0, 9, 2)}), 0);
  EXPECT_NUM(Call(AtFnHarMean, {1, 4}), 1.6);
  EXPECT_ERR(Call(AtFnHarMean, {-1, 4}));
  EXPECT_NA(Call(AtFnHarMean, {Arg::Na(), 4}));
  // sqrt((n S2 - S1^2) / (n^2 (n - 1))) = s / sqrt(n)
  EXPECT_NUM(Call(AtFnStdErrMean, {2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0L / 7) / std::sqrt(8.0L));
  EXPECT_ERR(Call(AtFnStdErrMean, {3}));
}

TEST_F(StatTest, SeriesSum) {
  RangeDesc* c = Column(0, {1, 1});
  EXPECT_NUM(Call(AtFnSeriesSum, {2, 1, 1, c}), 6);
  // An empty cell does not advance the power.
  PutNumber(1, 0, 1);
  PutNumber(1, 2, 1);
  // Had the gap moved the power on, the sum would be 2 + 2^3 = 10.
  EXPECT_NUM(Call(AtFnSeriesSum, {2, 1, 1, Range(1, 0, 1, 2)}), 6);
  EXPECT_ERR(Call(AtFnSeriesSum, {2, 1, c}));
}

TEST_F(StatTest, PairsOfRanges) {
  RangeDesc* a = Column(0, {1, 2, 3});
  RangeDesc* b = Column(1, {4, 5, 6});
  EXPECT_NUM(Call(AtFnSumProduct, {a, b}), 32);
  PutNumber(3, 0, 1);
  PutNumber(4, 0, 1);
  // Both ranges hold two cells, but one is a column and the other a row: the shape must match, not
  // just the count.
  EXPECT_ERR(Call(AtFnSumProduct, {Range(0, 0, 0, 1), Range(3, 0, 4, 0)}));
  EXPECT_ERR(Call(AtFnSumProduct, {a, 3}));
  EXPECT_NA(Call(AtFnSumProduct, {a, Arg::Na()}));
  // Two halves of the sheet, a million places each, nearly all empty: the
  // places where both hold a value, and an ERR where the first is empty.
  PutNumber(10, 7, 2);
  PutNumber(138, 7, 3);
  PutNumber(20, 100, 4);
  PutNumber(200, 8000, 5);
  PutNumber(127, 8191, 0.5);
  PutNumber(255, 8191, 8);
  // Places pair up 128 columns apart: 2 * 3 and 0.5 * 8 make 10. The 4 and the 5 have empty
  // partners and add nothing.
  EXPECT_NUM(Call(AtFnSumProduct, {Range(0, 0, 127, 8191), Range(128, 0, 255, 8191)}), 10);
  PutErr(150, 50);
  EXPECT_ERR(Call(AtFnSumProduct, {Range(0, 0, 127, 8191), Range(128, 0, 255, 8191)}));
  // The default divides by the sum of the second range, 4 + 5 + 6 = 15; a third argument of 1
  // divides by the count, 3.
  EXPECT_NUM(Call(AtFnWeightedAvg, {a, b}), 32.0L / 15);
  EXPECT_NUM(Call(AtFnWeightedAvg, {a, b, 1}), 32.0L / 3);
  EXPECT_ERR(Call(AtFnWeightedAvg, {a, b, 2}));
  EXPECT_NUM(Call(AtFnSumSqDiff, {1, 4}), 9);
  EXPECT_NUM(Call(AtFnSumSqDiff, {a, 2}), 2);
  EXPECT_NUM(Call(AtFnSumSqDiff, {a, b}), 27);
  EXPECT_ERR(Call(AtFnSumSqDiff, {a, Range(0, 0, 0, 1)}));
}

// The table starts zeroed, so an entry that is still null after binding was not filled by this
// library.
TEST_F(StatTest, BindingFillsTheEntries) {
  AtFnBody table[kAtFunctionTableSize] = {};
  AtFnBindLibrary1(table);
  EXPECT_EQ(table[AtFunctionEntry(80)], SUM);
  EXPECT_EQ(table[AtFunctionEntry(263)], AtFnSeriesSum);
  EXPECT_EQ(table[AtFunctionEntry(33)], nullptr);  // another family's
}
}  // namespace
