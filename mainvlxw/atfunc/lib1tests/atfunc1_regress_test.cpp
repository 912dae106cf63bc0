// The regression statistic against fits computed apart in 40-digit
// arithmetic (small, well-conditioned data: 1e-15 relative), and every
// refusal of its arguments and ranges.
#include <cmath>
#include <vector>

#include "atfunc_lib1.h"
#include "lib1_fixture.h"
#include "rangedesc.h"

namespace {

class RegressTest : public Lib1Test {
 protected:
  // One variable in A1..A5, Y in B1..B5.
  void OneVariable() {
    const long double x[] = {1, 2, 3, 4, 5};
    const double y[] = {2.1, 3.9, 6.2, 7.8, 10.1};
    for (unsigned r = 0; r < 5; ++r) {
      PutNumber(0, r, x[r]);
      PutNumber(1, r, y[r]);
    }
  }
  // Two variables in D1..E6, Y in F1..F6.
  void TwoVariables() {
    const long double x1[] = {1, 2, 3, 4, 5, 6}, x2[] = {4, 3, 7, 1, 6, 2}, y[] = {10, 9, 18, 8, 17, 10};
    for (unsigned r = 0; r < 6; ++r) {
      PutNumber(3, r, x1[r]);
      PutNumber(4, r, x2[r]);
      PutNumber(5, r, y[r]);
    }
  }
  Result Reg(RangeDesc* x, RangeDesc* y, int selector, int intercept = -1) {
    if (intercept < 0) return Call(AtFnRegression, {x, y, selector});
    return Call(AtFnRegression, {x, y, selector, intercept});
  }
};

void ExpectRel(const Result& r, long double want, const char* what) {
  ASSERT_EQ(r.type, 1) << what;
  EXPECT_LE(std::fabs(r.number - want), 1e-15L * std::fabs(want)) << what << ": " << double(r.number);
}

TEST_F(RegressTest, OneVariableWithAndWithoutTheConstant) {
  OneVariable();
  RangeDesc* x = Range(0, 0, 0, 4);
  RangeDesc* y = Range(1, 0, 1, 4);
  struct Row {
    int selector, intercept;
    long double want;
  } rows[] = {
      {1, 1, 0.05000000000000022204L},  {101, 1, 1.989999999999999902L}, {2, 1, 0.1888562063228706827L},
      {3, 1, 0.9973053289009771303L},   {4, 1, 5},                       {5, 1, 3},
      {201, 1, 0.05972157622389641887L}, {101, 0, 2.003636363636363599L}, {2, 0, 0.1652821279454673785L},
      {3, 0, 0.9972480928963249873L},   {5, 0, 4},                       {201, 0, 0.02228663758569321757L},
  };
  for (const Row& r : rows) {
    std::string what = "selector " + std::to_string(r.selector) + " intercept " + std::to_string(r.intercept);
    if (r.selector == 1) {
      // The constant is near 0 and carries the rounding of the inputs.
      Result c = Reg(x, y, r.selector, r.intercept);
      ASSERT_EQ(c.type, 1);
      EXPECT_NEAR(double(c.number), double(r.want), 1e-15) << what;
      continue;
    }
    ExpectRel(Reg(x, y, r.selector, r.intercept), r.want, what.c_str());
  }
  // The default is the fit with the constant; without it the constant is 0.
  ExpectRel(Reg(x, y, 101), 1.989999999999999902L, "default intercept");
  EXPECT_NUM(Reg(x, y, 1, 0), 0);
}

TEST_F(RegressTest, TwoVariables) {
  TwoVariables();
  RangeDesc* x = Range(3, 0, 4, 5);
  RangeDesc* y = Range(5, 0, 5, 5);
  ExpectRel(Reg(x, y, 1), 2.204081632653061224L, "constant");
  ExpectRel(Reg(x, y, 101), 0.7704081632653061224L, "b1");
  ExpectRel(Reg(x, y, 102), 1.852040816326530612L, "b2");
  ExpectRel(Reg(x, y, 2), 0.7213932098830055681L, "s");
  ExpectRel(Reg(x, y, 3), 0.9833912288319583152L, "r2");
  ExpectRel(Reg(x, y, 201), 0.1747402427504460061L, "se b1");
  ExpectRel(Reg(x, y, 202), 0.1411154763871360303L, "se b2");
  ExpectRel(Reg(x, y, 101, 0), 1.083333333333333333L, "b1 no constant");
  ExpectRel(Reg(x, y, 202, 0), 0.1502313031443328872L, "se b2 no constant");
  EXPECT_ERR(Reg(x, y, 103));
  EXPECT_ERR(Reg(x, y, 203));
}

TEST_F(RegressTest, APerfectFit) {
  for (unsigned r = 0; r < 4; ++r) {
    PutNumber(0, r, r + 1);
    PutNumber(1, r, 3 * (r + 1) + 2);
  }
  RangeDesc* x = Range(0, 0, 0, 3);
  RangeDesc* y = Range(1, 0, 1, 3);
  Result s = Reg(x, y, 2);
  ASSERT_EQ(s.type, 1);
  EXPECT_LT(std::fabs(s.number), 1e-17L);
  EXPECT_NUM(Reg(x, y, 3), 1);
  EXPECT_NUM(Reg(x, y, 101), 3);
  EXPECT_NUM(Reg(x, y, 1), 2);
}

TEST_F(RegressTest, DegreesOfFreedomAndShapes) {
  // Three observations: one variable leaves df 1; four variables none.
  for (unsigned r = 0; r < 3; ++r) {
    PutNumber(0, r, r);
    PutNumber(1, r, r * r);
    PutNumber(2, r, 1 + r * r * r);
    PutNumber(3, r, 2 * r + 1);
    PutNumber(5, r, r + 0.5);
  }
  RangeDesc* y = Range(5, 0, 5, 2);
  EXPECT_NUM(Reg(Range(0, 0, 0, 2), y, 5), 1);
  EXPECT_ERR(Reg(Range(0, 0, 3, 2), y, 5));
  EXPECT_NUM(Reg(Range(0, 0, 3, 2), y, 4), 3);
  // Y of two columns, or of fewer rows than X.
  EXPECT_ERR(Reg(Range(0, 0, 0, 2), Range(4, 0, 5, 2), 101));
  EXPECT_ERR(Reg(Range(0, 0, 0, 2), Range(5, 0, 5, 1), 101));
  // 76 columns.
  for (unsigned c = 0; c < 76; ++c)
    for (unsigned r = 0; r < 80; ++r) PutNumber(10 + c, r, (c + 1) * (r + 2) % 7 + r);
  EXPECT_ERR(Reg(Range(10, 0, 85, 79), Range(5, 0, 5, 79), 4));
  // Two equal columns make the products singular.
  for (unsigned r = 0; r < 5; ++r) {
    PutNumber(100, r, r);
    PutNumber(101, r, r);
    PutNumber(102, r, r * 2 + 1);
  }
  EXPECT_ERR(Reg(Range(100, 0, 101, 4), Range(102, 0, 102, 4), 101));
  // Every y equal: no R², the coefficients still come.
  for (unsigned r = 0; r < 5; ++r) PutNumber(103, r, 7);
  EXPECT_ERR(Reg(Range(100, 0, 100, 4), Range(103, 0, 103, 4), 3));
  EXPECT_NUM(Reg(Range(100, 0, 100, 4), Range(103, 0, 103, 4), 1), 7);
}

TEST_F(RegressTest, CellsThatAreNoNumbers) {
  OneVariable();
  PutLabel(0, 2, "x");
  EXPECT_ERR(Reg(Range(0, 0, 0, 4), Range(1, 0, 1, 4), 101));
  OneVariable();
  PutLabel(1, 3, "y");
  EXPECT_ERR(Reg(Range(0, 0, 0, 4), Range(1, 0, 1, 4), 101));
  // An empty cell is no number either.
  EXPECT_ERR(Reg(Range(0, 0, 0, 5), Range(1, 0, 1, 5), 4));
  // Without the constant, selector 1 answers 0 before the cells are read.
  EXPECT_NUM(Reg(Range(0, 0, 0, 5), Range(1, 0, 1, 5), 1, 0), 0);
}

TEST_F(RegressTest, RangesOverTwoSheets) {
  OneVariable();
  RangeDesc x, y;
  MakeRangeDesc(&x, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 1, 4));
  MakeRangeDesc(&y, MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 4));
  EXPECT_ERR(Reg(&x, &y, 101));
  EXPECT_ERR(Reg(&y, &x, 101));
}

TEST_F(RegressTest, ArgumentRefusals) {
  OneVariable();
  RangeDesc* x = Range(0, 0, 0, 4);
  RangeDesc* y = Range(1, 0, 1, 4);
  for (int selector : {0, 6, 100, 176, 200, 276}) EXPECT_ERR(Reg(x, y, selector)) << selector;
  EXPECT_ERR(Reg(x, y, 101, 2));
  EXPECT_ERR(Call(AtFnRegression, {x, y}));
  EXPECT_ERR(Call(AtFnRegression, {x, y, 101, 1, 1}));
  EXPECT_ERR(Call(AtFnRegression, {5, y, 101}));
  EXPECT_ERR(Call(AtFnRegression, {x, 5, 101}));
  EXPECT_ERR(Call(AtFnRegression, {x, y, Arg::Na()}));
}

}  // namespace
