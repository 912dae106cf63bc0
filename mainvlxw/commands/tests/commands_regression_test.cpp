// The regression command in the started program: its block against fits
// worked out apart (closed forms of one and two variables, with and without
// the constant), the degrees of freedom, the output's shapes, the refusals,
// singular and constant data, protection, undo, the services and hooks.
#include <gtest/gtest.h>

#include <cmath>

#include "attrstore.h"
#include "datacmd_fixture.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "matrixcmd.h"
#include "nodeargs.h"
#include "openfile.h"
#include "regression.h"
#include "ritext.h"
#include "undo.h"

using namespace datacmd;

namespace {

class Regression : public DataCommandTest {};

// Writes the values down one column as typed text. Seventeen significant digits carry a double
// through the text unchanged, but a long double such as 3.1L can lose its last bits, so the fits
// worked out from the long doubles are compared with a tolerance.
void PutNumbers(unsigned col, unsigned row, const std::vector<long double>& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Lg", v[i]);
    Put(At(col, row + unsigned(i)), text);
  }
}

// The three ranges as node arguments; the intercept option 2 leaves the
// setting alone.
int Fit(CellAddr x0, CellAddr x1, CellAddr y0, CellAddr y1, CellAddr o0, CellAddr o1, uint16_t intercept = 2) {
  // The last argument asks for a run at once, so the answer is the run's own result: 0 or a
  // refusal message. The ranges stay stored after a refusal, which later calls of
  // RegressionCommand build on.
  return RegressionSet(Hidden("\x19" "X", x0, x1), Hidden("\x19" "Y", y0, y1), Hidden("\x19" "O", o0, o1), intercept,
                       true);
}
// Gives one cell as both corners of the output, the form from which the block grows to the size it
// needs.
int Fit(CellAddr x0, CellAddr x1, CellAddr y0, CellAddr y1, CellAddr out, uint16_t intercept = 2) {
  return Fit(x0, x1, y0, y1, out, out, intercept);
}

// The block's figures, from its start cell.
struct Block {
  // The order of the members matters, because the expected blocks are written as brace lists.
  // Entry j of both vectors belongs to the same X column.
  long double constant, stdErrY, rSquared, observations, df;
  std::vector<long double> coefficients, stdErrs;
};
// The five statistics stand in column c0 + 3, rows r0 + 1 to r0 + 5. The coefficients run to the
// right from column c0 + 2 in row r0 + 7, with their standard errors one row below. Read(3, 10, 1)
// takes G12 to G16, then F18 and F19. k must be the number of X columns in the fit that was run.
Block Read(unsigned c0, unsigned r0, int k) {
  Block b{Value(At(c0 + 3, r0 + 1)), Value(At(c0 + 3, r0 + 2)), Value(At(c0 + 3, r0 + 3)),
          Value(At(c0 + 3, r0 + 4)), Value(At(c0 + 3, r0 + 5)), {}, {}};
  for (int j = 0; j < k; ++j) {
    b.coefficients.push_back(Value(At(c0 + 2 + unsigned(j), r0 + 7)));
    b.stdErrs.push_back(Value(At(c0 + 2 + unsigned(j), r0 + 8)));
  }
  return b;
}

void ExpectBlock(const Block& got, const Block& want, double tolerance) {
  EXPECT_NEAR(double(got.constant), double(want.constant), tolerance) << "constant";
  EXPECT_NEAR(double(got.stdErrY), double(want.stdErrY), tolerance) << "standard error of Y";
  EXPECT_NEAR(double(got.rSquared), double(want.rSquared), tolerance) << "R squared";
  EXPECT_EQ(got.observations, want.observations);
  EXPECT_EQ(got.df, want.df);
  // A wrong size leaves this helper before the loop can index past the end of got; the calling
  // test itself goes on.
  ASSERT_EQ(got.coefficients.size(), want.coefficients.size());
  for (size_t j = 0; j < want.coefficients.size(); ++j) {
    EXPECT_NEAR(double(got.coefficients[j]), double(want.coefficients[j]), tolerance) << "coefficient " << j;
    EXPECT_NEAR(double(got.stdErrs[j]), double(want.stdErrs[j]), tolerance) << "its standard error " << j;
  }
}

long double Mean(const std::vector<long double>& v) {
  long double s = 0;
  for (long double x : v) s += x;
  return s / v.size();
}

// One variable with the constant: the closed forms over the centred sums.
Block SimpleFit(const std::vector<long double>& x, const std::vector<long double>& y) {
  // Needs at least three points, and neither X nor Y may be constant: df is worked out in unsigned
  // arithmetic before it is converted, and sxx and sst are divisors.
  const long double mx = Mean(x), my = Mean(y);
  long double sxx = 0, sxy = 0, sst = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
    sst += (y[i] - my) * (y[i] - my);
  }
  // For x 1 to 5 and y 2, 4, 5, 4, 5 the means are 3 and 4, sxx is 10 and sxy is 6, so the slope
  // is 0.6 and the constant 4 - 0.6 * 3 = 2.2.
  const long double b1 = sxy / sxx, b0 = my - b1 * mx;
  long double sse = 0;
  for (size_t i = 0; i < x.size(); ++i) sse += (y[i] - b0 - b1 * x[i]) * (y[i] - b0 - b1 * x[i]);
  const long double df = x.size() - 2;
  // With the same numbers sse is 2.4 and df 3, so s is the root of 0.8. sst is 6, which gives R
  // squared as 1 - 2.4 / 6 = 0.6, and the slope's standard error is the root of 0.8 / 10.
  const long double s = std::sqrt(sse / df);
  return {b0, s, 1 - sse / sst, static_cast<long double>(x.size()), df, {b1}, {s / std::sqrt(sxx)}};
}

// Two variables with the constant: Cramer's rule on the centred normal
// equations.
Block TwoVariableFit(const std::vector<long double>& x1, const std::vector<long double>& x2,
                     const std::vector<long double>& y) {
  const long double m1 = Mean(x1), m2 = Mean(x2), my = Mean(y);
  long double s11 = 0, s22 = 0, s12 = 0, s1y = 0, s2y = 0, sst = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const long double a = x1[i] - m1, b = x2[i] - m2, c = y[i] - my;
    s11 += a * a, s22 += b * b, s12 += a * b, s1y += a * c, s2y += b * c, sst += c * c;
  }
  // Becomes zero when one centred column is a multiple of the other, so the data must keep the two
  // columns independent.
  const long double det = s11 * s22 - s12 * s12;
  const long double b1 = (s22 * s1y - s12 * s2y) / det, b2 = (s11 * s2y - s12 * s1y) / det;
  const long double b0 = my - b1 * m1 - b2 * m2;
  long double sse = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const long double r = y[i] - b0 - b1 * x1[i] - b2 * x2[i];
    sse += r * r;
  }
  // The constant and two slopes are estimated, which costs three degrees of freedom.
  const long double df = y.size() - 3;
  const long double s2 = sse / df;
  // A slope's variance is s2 times its diagonal entry in the inverse of the centred matrix. That
  // entry is the other column's sum over det, so s22 goes with b1 and s11 with b2.
  return {b0, std::sqrt(s2), 1 - sse / sst, static_cast<long double>(y.size()), df, {b1, b2},
          {std::sqrt(s2 * s22 / det), std::sqrt(s2 * s11 / det)}};
}

TEST_F(Regression, OneVariableWithTheConstantGivesTheHandWorkedFit) {
  const std::vector<long double> x{1, 2, 3, 4, 5}, y{2, 4, 5, 4, 5};
  PutNumbers(0, 0, x);
  PutNumbers(1, 0, y);
  // F17 lies in the row the block leaves free between the statistics and the coefficients; its
  // text must outlive the run.
  Put(At(5, 16), "kept");
  ASSERT_EQ(Fit(At(0, 0), At(0, 4), At(1, 0), At(1, 4), At(3, 10)), 0);
  const Block got = Read(3, 10, 1);
  // The block is held against typed figures and then against SimpleFit, which ties the helper used
  // by later tests to numbers worked out by hand.
  ExpectBlock(got, {2.2L, std::sqrt(0.8L), 0.6L, 5, 3, {0.6L}, {std::sqrt(0.08L)}}, 1e-15);
  ExpectBlock(got, SimpleFit(x, y), 1e-15);
  // The labels in their places; the row between stats and coefficients and
  // the cells beside the labels untouched.
  for (int i = 0; i < 8; ++i) {
    // Label 0 is the heading, one column to the right in the block's first row (E11). Labels 1 to
    // 5 go to D12 to D16. Labels 6 and 7 skip the free row, so i = 6 gives row 11 + 6 = 17, which
    // is D18.
    const unsigned col = i == 0 ? 4 : 3, row = i == 0 ? 10 : i <= 5 ? 10 + unsigned(i) : 11 + unsigned(i);
    EXPECT_EQ(Get(At(col, row)), TextById(uint16_t(kTextRegressionFirst + i))) << i;
  }
  for (unsigned c = 3; c <= 7; ++c) EXPECT_EQ(Get(At(c, 16)), c == 5 ? "kept" : "") << c;
  EXPECT_EQ(Get(At(4, 11)), "");
  EXPECT_EQ(Get(At(3, 17)), TextById(kTextRegressionFirst + 6));
}

TEST_F(Regression, SeveralDataSetsAgreeWithFitsWorkedOutApart) {
  struct Case {
    const char* what;
    std::vector<long double> x1, x2, y;
  };
  // In the second set X1 runs from 1001 to 1022, which makes it nearly a multiple of the
  // constant's column of ones. That is the ill-conditioned case, where rounding costs the most
  // digits.
  const Case cases[] = {
      {"small", {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}, {3.1L, 3.9L, 7.2L, 7.8L, 11.1L, 11.9L}},
      {"large offsets", {1001, 1002, 1004, 1007, 1011, 1016, 1022}, {-3, 5, 2, 8, 1, 9, 4},
       {10, 12.5L, 11, 19, 14.25L, 24, 20}},
      {"negative slopes", {-2, -1, 0, 1, 2, 3, 4, 5}, {0.5L, 0.25L, 1, 0.75L, 2, 1.5L, 3, 2.5L},
       {9, 8.1L, 6.2L, 5.9L, 3.3L, 3.1L, 0.2L, 0.4L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned n = unsigned(c.y.size());
    PutNumbers(0, 0, c.x1);
    PutNumbers(1, 0, c.x2);
    PutNumbers(2, 0, c.y);
    ASSERT_EQ(Fit(At(0, 0), At(1, n - 1), At(2, 0), At(2, n - 1), At(5, 0)), 0);
    ExpectBlock(Read(5, 0, 2), TwoVariableFit(c.x1, c.x2, c.y), 1e-9);
    // One variable of the same data.
    ASSERT_EQ(Fit(At(0, 0), At(0, n - 1), At(2, 0), At(2, n - 1), At(5, 20)), 0);
    ExpectBlock(Read(5, 20, 1), SimpleFit(c.x1, c.y), 1e-9);
    // Clears the data and both blocks, so the next set cannot pass on figures left by this one.
    ASSERT_EQ(RangeEraseBox(At(0, 0), At(20, 40)), 0);
  }
}

TEST_F(Regression, WithTheConstantForcedToZeroTheFitGoesThroughTheOrigin) {
  const std::vector<long double> x{1, 2, 3, 4}, y{2, 3, 7, 8};
  PutNumbers(0, 0, x);
  PutNumbers(1, 0, y);
  ASSERT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(3, 0), kInterceptZero), 0);
  EXPECT_EQ(FileGetRec11Value(kFile), kInterceptZero);
  long double sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) sxx += x[i] * x[i], sxy += x[i] * y[i];
  // The sums are taken about zero instead of the means: sxx is 30 and sxy is 61, so b = 61 / 30.
  const long double b = sxy / sxx;
  long double sse = 0, sst = 0;
  for (size_t i = 0; i < x.size(); ++i) sse += (y[i] - b * x[i]) * (y[i] - b * x[i]);
  // R squared is still measured against the mean of Y, 20 / 4 = 5, though the fit has no constant:
  // the total is 9 + 4 + 4 + 9 = 26.
  for (long double v : y) sst += (v - 5) * (v - 5);
  // No constant is estimated, so one variable costs one degree of freedom: 4 - 1 = 3.
  const long double s = std::sqrt(sse / 3);
  ExpectBlock(Read(3, 0, 1), {0, s, 1 - sse / sst, 4, 3, {b}, {s / std::sqrt(sxx)}}, 1e-15);
  EXPECT_EQ(Get(At(6, 1)), "0") << "the constant shows 0";
  // The setting stays with the file for the next run.
  ASSERT_EQ(RegressionCommand(), 0);
  EXPECT_NEAR(double(Value(At(5, 7))), double(b), 1e-15);
  // A given option replaces the stored one. The new block overwrites the old one in place, so the
  // constant's cell must change from 0 to a computed figure.
  ASSERT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(3, 0), kInterceptComputed), 0);
  ExpectBlock(Read(3, 0, 1), SimpleFit(x, y), 1e-15);
}

TEST_F(Regression, TheDegreesOfFreedomMustBeAtLeastOne) {
  struct Case {
    unsigned n, k;
    uint16_t intercept;
    int result;
  };
  // The degrees of freedom are n - k - 1 with the constant and n - k without it, so dropping the
  // constant lets the fit work with one row fewer.
  const Case cases[] = {
      {3, 2, kInterceptComputed, kMsgRegressionNoDf},  // n = k + 1
      {4, 2, kInterceptComputed, 0},                   // n = k + 2: df 1
      {2, 2, kInterceptZero, kMsgRegressionNoDf},      // n = k
      {3, 2, kInterceptZero, 0},                       // df 1
  };
  const std::vector<long double> x1{1, 2, 4, 8}, x2{3, 1, 4, 1}, y{1, 5, 2, 6};
  PutNumbers(0, 0, x1);
  PutNumbers(1, 0, x2);
  PutNumbers(2, 0, y);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " observations, constant " << c.intercept);
    // An accepted case fills this area. Without the erase, the check that nothing was written
    // would see the block of the case before.
    ASSERT_EQ(RangeEraseBox(At(5, 0), At(12, 10)), 0);
    EXPECT_EQ(Fit(At(0, 0), At(c.k - 1, c.n - 1), At(2, 0), At(2, c.n - 1), At(5, 0), c.intercept), c.result);
    if (c.result == 0) {
      EXPECT_EQ(Value(At(8, 5)), 1) << "df";
      EXPECT_EQ(Value(At(8, 4)), c.n);
    } else {
      EXPECT_EQ(Get(At(6, 0)), "") << "nothing written";
    }
  }
}

// A range of more than one cell must be at least 9 rows high and as wide as the larger of 4 and k
// + 2: four columns for the labels and statistics, more once the coefficients reach further.
TEST_F(Regression, TheOutputIsOneCellOrWideAndHighEnough) {
  PutNumbers(0, 0, {1, 2, 3, 4, 5, 6});
  PutNumbers(1, 0, {2, 1, 4, 3, 6, 5});
  // With k = 3 the X range A to C takes in the Y column itself and the fit is exact. That is
  // accepted, so the output's shape decides the result.
  PutNumbers(2, 0, {1, 3, 2, 5, 4, 6});
  struct Case {
    unsigned columns, rows, k;
    int result;
  };
  const Case cases[] = {
      {1, 1, 2, 0},                  // the block grows from one cell
      {3, 9, 1, kMsgRegressionOut},  // three columns
      {4, 8, 1, kMsgRegressionOut},  // eight rows
      {4, 9, 1, 0},
      {4, 9, 2, 0},                  // k + 2 = 4
      {4, 9, 3, kMsgRegressionOut},  // k + 2 = 5
      {5, 9, 3, 0},
      {1, 2, 1, kMsgRegressionOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " for k " << c.k);
    ASSERT_EQ(RangeEraseBox(At(10, 0), At(20, 20)), 0);
    EXPECT_EQ(Fit(At(0, 0), At(c.k - 1, 5), At(2, 0), At(2, 5), At(10, 0), At(10 + c.columns - 1, c.rows - 1)),
              c.result);
    // K2 takes the first label under the heading, so it is filled exactly when the block was
    // written.
    EXPECT_EQ(Get(At(10, 1)).empty(), c.result != 0);
  }
}

TEST_F(Regression, RangesThatCannotBeFittedAreRefused) {
  PutNumbers(0, 0, {1, 2, 3, 4, 5});
  PutNumbers(1, 0, {2, 4, 5, 4, 5});
  PutNumbers(2, 0, {7, 1, 8, 2, 8});
  Put(At(3, 0), "label");
  struct Case {
    const char* what;
    CellAddr x0, x1, y0, y1;
    int result;
  };
  // The first case has a blank in Y's sixth row too, yet the answer names X, so X is examined
  // before Y. The last case is a valid pair and shows that the set-up itself causes no refusal.
  const Case cases[] = {
      {"X with a blank", At(0, 0), At(0, 5), At(1, 0), At(1, 5), kMsgRegressionX},
      {"X with a label", At(2, 0), At(3, 4), At(1, 0), At(1, 4), kMsgRegressionX},
      {"X on two sheets", At(0, 0, 0), At(0, 4, 1), At(1, 0), At(1, 4), kMsgRegressionX},
      {"Y with a blank", At(0, 0), At(0, 4), At(4, 0), At(4, 4), kMsgRegressionY},
      {"Y too short", At(0, 0), At(0, 4), At(1, 0), At(1, 3), kMsgRegressionY},
      {"Y two columns", At(0, 0), At(0, 4), At(1, 0), At(2, 4), kMsgRegressionY},
      {"Y with a label", At(0, 0), At(0, 4), At(3, 0), At(3, 4), kMsgRegressionY},
      {"two columns", At(0, 0), At(1, 4), At(2, 0), At(2, 4), 0},
  };
  // The second sheet has to exist before the loop, so that the case on two sheets is refused for
  // its span and not for a missing sheet.
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Fit(c.x0, c.x1, c.y0, c.y1, At(10, 0)), c.result);
  }
  // An X column repeated: X'X is singular and nothing is written.
  ASSERT_EQ(RangeEraseBox(At(10, 0), At(20, 20)), 0);
  PutNumbers(1, 0, {1, 2, 3, 4, 5});
  EXPECT_EQ(Fit(At(0, 0), At(1, 4), At(2, 0), At(2, 4), At(10, 0)), kMsgMatrixSingular);
  EXPECT_EQ(Get(At(11, 0)), "");
  // Unset ranges, and an output over two sheets.
  ASSERT_EQ(RegressionClear(), 0);
  EXPECT_EQ(RegressionCommand(), kMsgRegressionX);
  // X and Y are good here, which leaves the output range as the cause of the refusal.
  EXPECT_EQ(Fit(At(0, 0), At(0, 4), At(2, 0), At(2, 4), At(10, 0, 0), At(10, 0, 1)), kMsgRegressionOut);
  // X is still stored from the call above and the output still spans two sheets. The answer names
  // Y, so Y is looked at before the output.
  ASSERT_EQ(NodeArgClear(kRegressionArgNames[kRegressionY]), 0);
  EXPECT_EQ(RegressionCommand(), kMsgRegressionY);
}

TEST_F(Regression, SeventyFiveVariablesAreTheMost) {
  // Values of a linear congruential sequence: no column depends on others.
  uint32_t seed = 12345;
  // The fixed seed gives the same data on each run. The product wraps at 32 bits, and the value is
  // taken from the upper half because the low bits of such a sequence repeat after short periods.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 1000);
  };
  for (unsigned c = 0; c <= 76; ++c)
    for (unsigned r = 0; r < 80; ++r) Put(At(c, r), std::to_string(next()));
  // Y is column 77, which the loop above left blank, so the answer also shows that the number of X
  // columns is checked before Y's cells.
  EXPECT_EQ(Fit(At(0, 0), At(75, 79), At(77, 0), At(77, 79), At(0, 100)), kMsgRegressionTooMany) << "76";
  EXPECT_EQ(Get(At(1, 100)), "");
  ASSERT_EQ(Fit(At(0, 0), At(74, 79), At(76, 0), At(76, 79), At(0, 100)), 0) << "75";
  EXPECT_EQ(Value(At(3, 104)), 80);
  EXPECT_EQ(Value(At(3, 105)), 4) << "80 - 75 - 1";
  EXPECT_EQ(CellContentClass(At(76, 107)), 2) << "the last coefficient at c0 + 76";
  EXPECT_EQ(CellContentClass(At(76, 108)), 2);
  EXPECT_EQ(Get(At(77, 107)), "");
}

// The output is one cell, so the limit applies to the grown block. With k = 2 its last column is
// c0 + 3 and its last row r0 + 8: from 252 that is 255, the last column, and from 8183 it is 8191,
// the last row.
TEST_F(Regression, ABlockPastTheSheetsEdgeIsRefused) {
  PutNumbers(0, 0, {1, 2, 3, 4});
  PutNumbers(1, 0, {3, 1, 4, 1});
  PutNumbers(2, 0, {5, 9, 2, 6});
  EXPECT_EQ(Fit(At(0, 0), At(1, 3), At(2, 0), At(2, 3), At(253, 0)), kMsgResultOffSheet) << "c0 + k + 1 = 256";
  EXPECT_EQ(Fit(At(0, 0), At(1, 3), At(2, 0), At(2, 3), At(252, 0)), 0);
  EXPECT_EQ(Fit(At(0, 0), At(1, 3), At(2, 0), At(2, 3), At(0, 8184)), kMsgResultOffSheet) << "r0 + 8 = 8192";
  EXPECT_EQ(Fit(At(0, 0), At(1, 3), At(2, 0), At(2, 3), At(0, 8183)), 0);
}

// Equal Y values make the total sum of squares 0. One undefined figure does not fail the command:
// R squared becomes ERR while the constant 7 and the slope 0 are written as usual.
TEST_F(Regression, EqualYValuesGiveRSquaredAsErr) {
  PutNumbers(0, 0, {1, 2, 3, 4});
  PutNumbers(1, 0, {7, 7, 7, 7});
  ASSERT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(3, 0)), 0);
  EXPECT_EQ(CellContentClass(At(6, 3)), 4) << "R squared divides by a zero total";
  EXPECT_NEAR(double(Value(At(6, 1))), 7, 1e-15);
  EXPECT_NEAR(double(Value(At(5, 7))), 0, 1e-15);
}

TEST_F(Regression, AProtectedBlockIsRefusedBeforeAnythingIsWritten) {
  PutNumbers(0, 0, {1, 2, 3, 4});
  PutNumbers(1, 0, {2, 4, 5, 9});
  RangeDesc open{};
  MakeRangeDesc(&open, At(0, 0), At(5, 6));
  // The call takes a mask and the new bits, so this opens A1 to F7. The block from C1 needs C1 to
  // F9, and its last two rows stay closed.
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  // Rows 0 to 5 open, the coefficient rows protected.
  EXPECT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(2, 0)), kMsgCellProtected);
  // D1, the heading's cell, is itself open. It stays blank because the whole block is checked
  // before the first write.
  EXPECT_EQ(Get(At(3, 0)), "");
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, kAttrProtected), 0);
  MakeRangeDesc(&open, At(2, 7), At(4, 8));
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  EXPECT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(2, 0)), kMsgCellProtected) << "the statistics protected";
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(Regression, UndoTakesTheBlockAndTheSettingAway) {
  PutNumbers(0, 0, {1, 2, 3, 4});
  PutNumbers(1, 0, {2, 4, 5, 9});
  // F2 is where the constant goes, so undo must bring back an overwritten value as well as clear
  // cells that were blank.
  Put(At(5, 1), "old");
  ASSERT_EQ(UndoEnable(), 0);
  // Opened after the data is typed, so that the undo step holds the fit and not the typing.
  UndoBeginCommand();
  ASSERT_EQ(Fit(At(0, 0), At(0, 3), At(1, 0), At(1, 3), At(2, 0), kInterceptZero), 0);
  EXPECT_EQ(Get(At(5, 1)), "0");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Get(At(5, 1)), "old");
  EXPECT_EQ(Get(At(3, 0)), "");
  EXPECT_EQ(Get(At(4, 7)), "");
  EXPECT_EQ(FileGetRec11Value(kFile), kInterceptComputed);
}

TEST_F(Regression, TheServicesKeepTheRangesAndTheSetting) {
  PutNumbers(0, 0, {1, 2, 3, 4, 5});
  PutNumbers(1, 0, {2, 4, 5, 4, 5});
  const void* x = Hidden("\x19" "X", At(0, 0), At(0, 4));
  const void* y = Hidden("\x19" "Y", At(1, 0), At(1, 4));
  const void* out = Hidden("\x19" "O", At(3, 0));
  // The last argument 0 stores the ranges and the option without a run; the later call with 1 runs
  // as well.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kRegressionSet, x, y, out, uint16_t(1), uint16_t(0))), 0);
  EXPECT_EQ(Get(At(4, 0)), "") << "not run";
  const void* got[3] = {};
  // Starts at a value other than the expected setting, so the check shows that the service wrote
  // through the pointer.
  uint16_t intercept = 9;
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kRegressionGet, &got[0], &got[1], &got[2], &intercept)),
            int(kInterceptZero));
  EXPECT_EQ(intercept, kInterceptZero);
  EXPECT_EQ(Corners(got[0]), Corners(x));
  EXPECT_EQ(Corners(got[1]), Corners(y));
  EXPECT_EQ(Corners(got[2]), Corners(out));
  // Null ranges keep the stored ones, so this run works on the X, Y and output given by the first
  // call.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kRegressionSet, nullptr, nullptr, nullptr, uint16_t(7),
                         uint16_t(1))),
            0);
  EXPECT_EQ(Value(At(6, 1)), 0) << "option 7 left the constant forced to zero";
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kRegressionReset)), 0);
  for (const char* name : kRegressionArgNames) EXPECT_EQ(NodeArgGet(name), nullptr);
  EXPECT_EQ(FileGetRec11Value(kFile), kInterceptComputed);
}

int g_hookAnswer = 0;
int g_hookCalls = 0;
// Phase 0 comes before the command and its answer decides: 0 lets the command run, 1 says the hook
// has done it, and 9284 becomes the command's result. In the later phase the record's own value is
// handed back, so the result passes through unchanged.
int Dispatch(EventRecord* record) {
  ++g_hookCalls;
  return record->block->phase == 0 ? g_hookAnswer : int(record->block->value);
}

TEST_F(Regression, HooksMayDoOrRefuseTheCommandAndTheReset) {
  PutNumbers(0, 0, {1, 2, 3, 4});
  PutNumbers(1, 0, {2, 4, 5, 9});
  ASSERT_EQ(RegressionSet(Hidden("\x19" "X", At(0, 0), At(0, 3)), Hidden("\x19" "Y", At(1, 0), At(1, 3)),
                          Hidden("\x19" "O", At(3, 0)), kInterceptZero, false),
            0);
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  for (uint16_t event : {kEventRegression, kEventRegressionReset}) ASSERT_EQ(HookBitsOr(event, 3), 1);
  g_hookAnswer = 1;
  EXPECT_EQ(RegressionCommand(), 0);
  EXPECT_EQ(Get(At(4, 0)), "") << "the hook did it";
  EXPECT_EQ(RegressionResetCommand(), 0);
  EXPECT_NE(NodeArgGet(kRegressionArgNames[kRegressionX]), nullptr) << "the hook did the reset";
  g_hookAnswer = 9284;
  EXPECT_EQ(RegressionCommand(), 9284);
  EXPECT_EQ(RegressionResetCommand(), 9284);
  g_hookAnswer = 0;
  // Restarts the count, because the calls answered by the hook above went through the dispatcher
  // too.
  g_hookCalls = 0;
  EXPECT_EQ(RegressionCommand(), 0);
  EXPECT_NE(Get(At(4, 0)), "");
  EXPECT_EQ(g_hookCalls, 2) << "before and after";
  EXPECT_EQ(RegressionResetCommand(), 0);
  EXPECT_EQ(NodeArgGet(kRegressionArgNames[kRegressionX]), nullptr);
  EXPECT_EQ(FileGetRec11Value(kFile), kInterceptComputed);
  // The hook bits and the dispatcher are not part of the test object, so both are put back;
  // otherwise later tests would run through Dispatch.
  for (uint16_t event : {kEventRegression, kEventRegressionReset}) HookBitsClear(event, 3);
  HookDispatcherSet(previous);
}

}  // namespace
