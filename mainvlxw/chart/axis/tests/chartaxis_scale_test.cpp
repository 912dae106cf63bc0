// The scale rule over its cases, the interval guess, the scale indicator,
// and the plot primitives' value classes, label placement and 3-D order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chartaxis.h"
#include "chartengine.h"
#include "valstack.h"

namespace {

// Checks the axis scale rule, the plot helpers and the record writers against literal numbers. The
// scale tests pass the data's limits to AxisScaleCompute and read the axis back through the
// pointers in AxisScaleParams, which also carry in the limits or step a user has set. Other tests
// call the helpers for interval count, step and indicator directly. The writer test aims the chart
// engine's shared write pointer at a local buffer and compares the bytes. The value stack is
// shared as well, so a closing VsDepth() of 0 shows that whatever was pushed has been popped.
struct ScaleCase {
  const char* name;
  uint16_t mode;
  int zero;
  long double a, b;
  bool userStep;
  long double step;
  // Expected: minimum and maximum (exponents on logarithmic axes), step,
  // interval count.
  long double min, max, wantStep;
  int count;
};

// Every row keeps min + count * step = max; the second logarithmic one runs from exponent -1 to 13
// in 7 steps of 2.
TEST(AxisScaleRule, Cases) {
  const ScaleCase cases[] = {
      {"line 3-47", kAxisLinear, 0, 3, 47, false, 0, 0, 50, 10, 5},
      {"bar 3-47", kAxisLinear, 1, 3, 47, false, 0, 0, 50, 10, 5},
      {"bar 0-100", kAxisLinear, 1, 0, 100, false, 0, 0, 120, 20, 6},
      {"percent with negatives", kAxisPercent, 0, -30, 80, false, 0, -100, 100, 20, 10},
      {"percent", kAxisPercent, 0, 5, 80, false, 0, 0, 100, 10, 10},
      {"log 0.5-20000", kAxisLogarithmic, 0, 0.5L, 20000, false, 0, -1, 5, 1, 6},
      {"log 1-1e12", kAxisLogarithmic, 0, 1, 1e12L, false, 0, -1, 13, 2, 7},
      {"user step 250", kAxisLinear, 0, 0, 1000, true, 250, 0, 1250, 250, 5},
      {"negative line", kAxisLinear, 0, -47, -3, false, 0, -50, 0, 10, 5},
      {"one value", kAxisLinear, 0, 5, 5, false, 0, 0, 6, 2, 3},
  };
  for (const ScaleCase& c : cases) {
    // st goes both ways: with c.userStep set it brings in the user's step, and 250 must come back
    // unchanged.
    long double mn = 0, mx = 0, st = c.step, mi = 0;
    AxisScaleParams p{&mn, &mx, &st, &mi, false, false, c.userStep, false, 0, c.mode};
    const uint16_t n = AxisScaleCompute(c.zero, 0, c.a, c.b, &p);
    EXPECT_NEAR(double(mn), double(c.min), 1e-9) << c.name;
    EXPECT_NEAR(double(mx), double(c.max), 1e-9) << c.name;
    EXPECT_NEAR(double(st), double(c.wantStep), 1e-9) << c.name;
    EXPECT_EQ(int(n), c.count) << c.name;
    // mi has no wanted value in the table; it must be above 0 and no larger than the step.
    EXPECT_GT(double(mi), 0) << c.name;
    EXPECT_LE(double(mi), double(st)) << c.name;
  }
  EXPECT_EQ(VsDepth(), 0);
}

// Both limits are set but reversed, 80 and 20: the minimum must come out as 20, and the maximum
// p.result whole steps above it.
TEST(AxisScaleRule, UserLimitsStayAndAreOrdered) {
  long double mn = 80, mx = 20, st = 0, mi = 0;
  AxisScaleParams p{&mn, &mx, &st, &mi, true, true, false, false, 0, kAxisLinear};
  AxisScaleCompute(0, 0, 80, 20, &p);
  EXPECT_EQ(double(mn), 20);
  EXPECT_NEAR(double(mx), 20 + double(p.result) * double(st), 1e-9);
  // Only the minimum set and above the data: the maximum is half again.
  mn = 40;
  // The data end at 10, below the set minimum of 40, so they cannot supply the maximum; it must
  // reach at least 40 * 1.5 = 60.
  mx = 0;
  AxisScaleParams q{&mn, &mx, &st, &mi, true, false, false, false, 0, kAxisLinear};
  AxisScaleCompute(0, 0, 1, 10, &q);
  EXPECT_EQ(double(mn), 40);
  EXPECT_GE(double(mx), 60);
}

TEST(AxisScaleRule, IntervalGuessTable) {
  struct {
    long double lo, hi;
    int want;
  } cases[] = {{0.8L, 49.2L, 5}, {0, 105, 5}, {0, 0, 5}, {0, 1, 5}, {0, 0.5L, 5}, {0, 0.12L, 6},
               {0, 14, 3},       {0, 70, 4},  {0, 85, 3}, {0, 999, 5}, {-2, 2, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(AxisIntervalsGuess(c.lo, c.hi), c.want) << double(c.lo) << " " << double(c.hi);
  EXPECT_EQ(AxisIntervalTable(0), 5);
  EXPECT_EQ(AxisIntervalTable(100), 5);
  // 80 is the last value answered with 4 and 81 already gives 3, so this pair pins the boundary.
  EXPECT_EQ(AxisIntervalTable(80), 4);
  EXPECT_EQ(AxisIntervalTable(81), 3);
}

// The count passed in is a target, not a promise. For 0 to 105 in 5 intervals, 105 / 5 = 21 gives
// step 20, and reaching past 105 takes six, up to 120; for 1.3 in 4, 0.325 rises to 0.5 and three
// suffice.
TEST(AxisScaleRule, LinearStepsAndTolerance) {
  struct {
    int n;
    long double lo, hi, step, min, max;
  } cases[] = {{5, 0.8L, 49.2L, 10, 0, 50},
               {5, 0, 105, 20, 0, 120},
               {4, 0, 1.3L, 0.5L, 0, 1.5L},
               {5, 0.1L, 0.9L, 0.2L, 0, 1},
               // 100.000001 / 20 lies within the tolerance of 5: the maximum
               // stays a step lower.
               {5, 0, 100.0001L, 20, 0, 100.0001L}};
  for (const auto& c : cases) {
    // AxisLinearStep works in place: the data's limits go in and the axis limits come out, hence
    // fresh copies for each row.
    long double mn = c.lo, mx = c.hi, st = 0;
    AxisLinearStep(c.n, &mn, &mx, &st, false, false);
    EXPECT_NEAR(double(st), double(c.step), 1e-12) << double(c.hi);
    EXPECT_NEAR(double(mn), double(c.min), 1e-12) << double(c.hi);
    EXPECT_NEAR(double(mx), double(c.max), 1e-9) << double(c.hi);
  }
}

// With fixed at 0 the step decides the power, 25000 giving 3 and 0.0005 giving -3; a fixed 6 wins
// even over a step of 10.
TEST(AxisScaleRule, IndicatorCodes) {
  struct {
    long double step;
    int fixed, code, power;
  } cases[] = {{25000, 0, 3, 3}, {10, 0, -1, 0}, {5e6L, 0, 4, 6}, {0.0005L, 0, 2, -3}, {1e-7L, 0, 1, -6},
               {5e-10L, 0, 0, -9}, {5e12L, 0, 7, 12}, {10, 6, 4, 6}, {0, 0, -1, 0}};
  for (const auto& c : cases) {
    // No row wants 99, so the check below passes only if the call writes the power, even when its
    // code is -1.
    int power = 99;
    EXPECT_EQ(AxisIndicatorFor(c.step, c.fixed, &power), c.code) << double(c.step);
    EXPECT_EQ(power, c.power) << double(c.step);
  }
}

TEST(PlotPrimitives, ValueClasses) {
  struct {
    uint8_t type;
    long double v;
    uint16_t mode;
    bool area;
    uint8_t want;
  } cases[] = {
      {kVsNumber, 5, kAxisLinear, false, kValueNumber},   {kVsLabel, 0, kAxisLinear, false, kValueLabel},
      {kVsLabel, 0, kAxisLogarithmic, false, kValueMissing}, {kVsNumber, -2, kAxisLogarithmic, false, kValueMissing},
      {kVsNumber, 0, kAxisLinear, true, kValueMissing},    {kVsNumber, -2, kAxisLinear, false, kValueNumber},
      {kVsBlank, 0, kAxisLinear, false, kValueMissing},     {kVsErr, 0, kAxisLinear, false, kValueMissing},
      {kVsNa, 0, kAxisLinear, false, kValueMissing},
  };
  for (const auto& c : cases) {
    long double v = c.v;
    EXPECT_EQ(int(ValueClassOf(c.type, &v, c.mode, c.area)), int(c.want)) << int(c.type) << " " << double(c.v);
    // A value that is not plotted as a number must also be zeroed; the logarithmic -2 is the row
    // that goes in nonzero and proves it.
    if (c.want != kValueNumber) {
      EXPECT_EQ(double(v), 0);
    }
  }
}

TEST(PlotPrimitives, LabelPlacement) {
  const LabelPlacement above = DataLabelPlacement(4, false, true, true);
  EXPECT_EQ(int(above.alignment), 17);
  EXPECT_EQ(above.dy, -1024);
  // Only the last argument differs from the call before, and it turns dy from -1024 to 1024 and
  // the alignment from 17 to 21.
  const LabelPlacement up = DataLabelPlacement(4, false, true, false);
  EXPECT_EQ(int(up.alignment), 21);
  EXPECT_EQ(up.dy, 1024);
  const LabelPlacement right = DataLabelPlacement(1, false, false, false);
  EXPECT_EQ(int(right.alignment), 11);
  EXPECT_EQ(right.dx, 1024);
  const LabelPlacement hbar = DataLabelPlacement(2, true, true, false);
  EXPECT_EQ(int(hbar.alignment), 27);
  EXPECT_EQ(hbar.dy, -1024);
}

TEST(PlotPrimitives, CoordinateTurnsAndArithmetic) {
  uint16_t x = 100, y = 200;
  // The turn moves y into x and 65535 - x into y: 65535 - 100 = 65435. The turn back must restore
  // both exactly.
  CoordExchange(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 65435);
  CoordExchangeBack(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  CoordComplement(&x, &y);
  EXPECT_EQ(x, 65435);
  EXPECT_EQ(y, 65335);
  // Equal first arguments leave a span of 0, which must answer 0 instead of dividing; below, 5000
  // over a span of 10 is 500.
  EXPECT_EQ(double(ValueRatio(10, 10, 1, 5)), 0);
  EXPECT_EQ(double(ValueRatio(10, 0, 0, 5000)), 500);
  // Linear: 2048 + (50 - 0) * 10 = 2548. With the last argument true the second one is an
  // exponent: log10(1000) = 3, so 2048 + (3 - 1) * 100 = 2248, while -1 has no logarithm and stays
  // at the base, 2048.
  EXPECT_EQ(double(ValueToPlotArith(50, 0, 2048, 10, false)), 2548);
  EXPECT_EQ(double(ValueToPlotArith(-1, 0, 2048, 10, true)), 2048);
  EXPECT_NEAR(double(ValueToPlotArith(1000, 1, 2048, 100, true)), 2248, 1e-9);
  EXPECT_EQ(VsDepth(), 0);
}

TEST(PlotPrimitives, StackedBarsOfTheYAxisComeFirst) {
  // Series A on the second Y axis, B and C on the Y axis, D without points.
  uint8_t order[4] = {0, 1, 2, 3};
  const uint8_t axis[4] = {2, 1, 1, 2};
  const uint16_t points[4] = {5, 5, 5, 0};
  StackSeriesOrder3D(order, 4, axis, points);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 0);
  uint8_t a[300], b[300];
  // 300 bytes run past the point where the 8-bit pattern wraps, so the last byte of a is 299 - 256
  // = 43.
  for (int i = 0; i < 300; ++i) a[i] = uint8_t(i), b[i] = uint8_t(255 - i % 256);
  HugeBlockSwap(a, b, 300);
  EXPECT_EQ(a[0], 255);
  EXPECT_EQ(b[299], uint8_t(299));
}

}  // namespace

namespace {

// The writers' records, played back by the player's own reading of them.
TEST(PlotWriters, LinesAndThreeDBoxes) {
  uint8_t buffer[256] = {};
  ChartEngine().write = buffer;
  LineElementWrite(100, 200, 300, 400, 12, 1, 2, false, true, true);
  // Words are stored low byte first: 300 is 44, 1 and 400 is 144, 1.
  const uint8_t line[] = {131, 0xA1, 12, 4, 0x21, 133, 0xA2, 2, 0, 144, 0xA8, 100, 0, 200, 0, 44, 1, 144, 1};
  // The length is checked first because the comparison below looks at just the first 19 bytes and
  // would miss extra ones.
  ASSERT_EQ(ChartEngine().write - buffer, ptrdiff_t(sizeof line));
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + sizeof line), std::vector<uint8_t>(line, line + sizeof line));
  ChartEngine().write = buffer;
  Box3DWrite(1, 1000, 0, 2000, 5000, 300, 200, false);
  const uint8_t* p = buffer;
  // Part 264, the front face moved back by the depth, part 265, the top
  // face, the dimmed side face.
  EXPECT_EQ(p[0], 137);
  EXPECT_EQ(p[2] | (p[3] << 8), 264);
  EXPECT_EQ(p[4], 147);
  // 1000 - 300 = 700 and, below, 5000 - 200 = 4800: the depth is taken off both coordinates.
  EXPECT_EQ(p[6] | (p[7] << 8), 700);
  EXPECT_EQ(p[12] | (p[13] << 8), 4800);
  EXPECT_EQ(p[14], 137);
  EXPECT_EQ(p[16] | (p[17] << 8), 265);
  EXPECT_EQ(p[18], 154);
  EXPECT_EQ(p[20] | (p[21] << 8), 16);
  EXPECT_EQ(p[38], 8);
  EXPECT_EQ(p[39], 0x21);
  EXPECT_EQ(p[40], 154);
  EXPECT_EQ(p[60], 8);
  EXPECT_EQ(p[61], 0x20);
  EXPECT_EQ(ChartEngine().write - buffer, 62);
  // The buffer ends with this test, but the engine's pointer outlives it and must not keep its
  // address.
  ChartEngine().write = nullptr;
}

}  // namespace

namespace {

// Sums of huge cells overflow the reals: the rule still answers a count
// and leaves the value stack as it found it.
TEST(AxisScaleRule, RangesBeyondTheRealsStayBounded) {
  // 1e4900 fits an 80-bit long double, whose limit is near 1.19e4932, but no double.
  const long double huge = 1e4900L;
  const struct {
    long double a, b;
    uint16_t mode;
  } cases[] = {{-huge, huge, kAxisLinear},
               {0, huge * 10, kAxisLinear},
               {1e-4000L, 1e4000L, kAxisLogarithmic},
               {-huge, huge, kAxisPercent}};
  for (const auto& c : cases) {
    long double mn = 0, mx = 0, st = 0, mi = 0;
    AxisScaleParams p{&mn, &mx, &st, &mi, false, false, false, false, 0, c.mode};
    const uint16_t n = AxisScaleCompute(0, 0, c.a, c.b, &p);
    EXPECT_LE(n, 65535);
    int power = 0;
    AxisIndicatorFor(st, 0, &power);
    EXPECT_GE(AxisIntervalsGuess(c.a, c.b), 3);
  }
  EXPECT_EQ(VsDepth(), 0);
}

}  // namespace
