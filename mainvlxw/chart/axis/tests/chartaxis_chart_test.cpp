// Scaling through the chart engine's prepare step: series cells scanned
// from their hidden range names, the scales written back into the chart
// record, stacked sums, and a user step that gives too many intervals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "celladdr.h"
#include "chart_record_test.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartaxis.h"
#include "chartengine.h"
#include "chartset.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "undo.h"
#include "valstack.h"

namespace {

// The size check returns from this helper alone, so a mismatch skips the indexed loop below while
// the calling test runs on.
void ExpectScale(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

// A test fills cells and names their ranges with Series, sets bytes of rec_.image, and then runs
// the scan or the whole prepare step. The engine state and work record are reached through global
// accessors and belong to no fixture member, so a test that calls the scan or the reader directly
// first sets the entries it relies on.
class AxisChart : public ChartRecordTest {
 protected:
  // Series s in column s + 1 of sheet 0, one value a row.
  void Series(int s, const std::vector<long double>& values) {
    // Each value travels through the value stack: pushed here and stored into its cell by
    // CellPutStackNumber.
    for (size_t i = 0; i < values.size(); ++i) {
      long double v = values[i];
      VsPushFloat10(&v);
      ASSERT_EQ(CellPutStackNumber(MakeCellAddr(unsigned(s + 1), 0, unsigned(i))), 0);
    }
    RangeDesc r;
    // The last row is values.size() - 1, so the list needs at least one value; with an empty one
    // the subtraction would wrap.
    MakeRangeDesc(&r, MakeCellAddr(unsigned(s + 1), 0, 0), MakeCellAddr(unsigned(s + 1), 0, unsigned(values.size() - 1)));
    ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(s, kGraphSubData), &rec_), 0, &r) !=
                nullptr);
  }
  // The prepare step scans and scales (it stops later without an output
  // area); answers Y's computed minimum, maximum and step.
  std::vector<double> ScaleY() {
    ChartPrepareStep();
    // computed holds groups of three, one entry per axis: minimum at 0 + axis, maximum at 3 +
    // axis, step at 6 + axis. Y is axis 1, hence 1, 4 and 7.
    return {double(rec_.computed[1]), double(rec_.computed[4]), double(rec_.computed[7])};
  }

};

TEST_F(AxisChart, LineAndBarChartsOfThreeToFortySeven) {
  Series(0, {3, 20, 47, 11});
  rec_.image[kChartImageType] = 0;
  // The scan alone: the series' points and its range on the Y axis.
  ChartTypeResolve(nullptr);
  // The scan is called here without the prepare step, so the test assigns every series its axis
  // itself.
  for (int s = 0; s < kChartSeriesCount; ++s) ChartEngine().axis[s] = SeriesAxisOf(s);
  EXPECT_EQ(AxisDataScan(), 0);
  EXPECT_EQ(ChartEngineWorkRecord()->pointCount[0], 4);
  EXPECT_EQ(double(ChartEngineWorkRecord()->dataMax[1]), 47);
  ExpectScale(ScaleY(), {0, 50, 10});
  EXPECT_EQ(ChartEngineWorkRecord()->pointCount[0], 4);
  // numberLabels counts intervals rather than marks: 0 to 50 by 10 has six marks but five
  // intervals.
  EXPECT_EQ(ChartEngineWorkRecord()->numberLabels[1], 5);
  rec_.image[kChartImageType] = 1;
  ExpectScale(ScaleY(), {0, 50, 10});
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(AxisChart, StackedBarsScaleTheirSums) {
  Series(0, {30, 40});
  Series(1, {50, -10});
  rec_.image[kChartImageType] = 3;   // stacked bars
  // The first category sums to 30 + 50 = 80. In the second, 40 and -10 are not netted to 30: the
  // negative part runs down from zero by itself, which gives the data minimum of -10.
  const std::vector<double> y = ScaleY();
  EXPECT_NEAR(y[0], -20, 1e-9);
  EXPECT_GE(y[1], 80);
  EXPECT_EQ(double(ChartEngineWorkRecord()->dataMax[1]), 80);
  EXPECT_EQ(double(ChartEngineWorkRecord()->dataMin[1]), -10);
}

TEST_F(AxisChart, AUserStepOfTooManyIntervalsIsDroppedForTheDrawing) {
  Series(0, {0, 1000});
  rec_.image[kChartImageType] = 0;
  rec_.image[kChartSetAxisFlags + 1] |= kAxisUserStep;
  // Index 3 * 2 + 1 = 7 is the step of the Y axis. A step of 0.001 over 0 to 1000 would make a
  // million intervals.
  ChartSettingRealStore(&rec_, 3 * 2 + 1, 0.001L);
  const std::vector<double> y = ScaleY();
  EXPECT_GT(y[2], 1);
  EXPECT_LE(ChartEngineWorkRecord()->numberLabels[1], 100);
  // The record keeps the user's step and its flag.
  EXPECT_TRUE(rec_.image[kChartSetAxisFlags + 1] & kAxisUserStep);
  EXPECT_EQ(double(ChartSettingReal(&rec_, 7)), double(0.001L));
}

TEST_F(AxisChart, ReversedUserLimitsStopTheDrawing) {
  Series(0, {1, 2});
  rec_.image[kChartSetAxisFlags + 1] |= kAxisUserMin | kAxisUserMax;
  // Entry 1 is the Y minimum and entry 4 its maximum, so the limits are 50 and 10, the wrong way
  // round. The scan then answers 1 instead of 0, and the prepare step stops.
  ChartSettingRealStore(&rec_, 1, 50);
  ChartSettingRealStore(&rec_, 4, 10);
  EXPECT_EQ(AxisDataScan(), 1);
  EXPECT_EQ(ChartPrepareStep(), kChartStepStop);
}

TEST_F(AxisChart, LogarithmicAxisByDecades) {
  // 0.5 goes down to the decade 0.1 and 20000 up to 100000, six decades in all. The -3 has no
  // logarithm and does not pull the minimum down.
  Series(0, {0.5L, 20000, -3, 7});
  rec_.image[kChartSetAxisKind + 1] = 1;
  const std::vector<double> y = ScaleY();
  EXPECT_NEAR(y[0], 0.1, 1e-12);
  EXPECT_NEAR(y[1], 100000, 1e-6);
  EXPECT_EQ(ChartEngineWorkRecord()->numberLabels[1], 6);
}

}  // namespace

namespace {

TEST_F(AxisChart, TheValueReaderClassifiesEachCell) {
  Series(0, {5, -2, 0, 7});
  // The label replaces the 0 in the third cell, while the series' range still covers all four
  // rows.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 2), "Q3", '\''), 0);
  ChartTypeResolve(nullptr);
  for (int s = 0; s < kChartSeriesCount; ++s) {
    // The reader takes the linear or logarithmic mode from the series' axis and checks its style
    // for areas, so both are set before the first read.
    ChartEngine().axis[s] = SeriesAxisOf(s);
    ChartEngine().style[s] = SeriesStyleOf(s);
  }
  struct Case {
    uint8_t kind;   // the Y axis kind: 0 linear, 1 logarithmic
    std::vector<int> classes;
  };
  const Case cases[] = {
      {0, {kValueNumber, kValueNumber, kValueLabel, kValueNumber, kValueEnd}},
      {1, {kValueNumber, kValueMissing, kValueMissing, kValueNumber, kValueEnd}},
  };
  for (const Case& c : cases) {
    rec_.image[kChartSetAxisKind + 1] = c.kind;
    std::vector<int> got;
    std::vector<double> values;
    // Category 0 reopens the cursor, so the second case starts again at the first cell. The
    // categories must follow in order, as each read moves the cursor one cell on; the fifth finds
    // the range used up.
    for (int i = 0; i < 5; ++i) {
      SeriesValueRead(0, i);
      got.push_back(SeriesValueClass());
      long double v = -1;
      // Every read leaves exactly one number on the stack, even for a label or past the end, and
      // it has to be taken off each time. Starting v at -1 shows that the 0 expected for the label
      // was really popped.
      VsPopFloat10(&v);
      values.push_back(double(v));
    }
    EXPECT_EQ(got, c.classes) << int(c.kind);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[0], 5);
  }
  SeriesValueRead(4, 0);
  EXPECT_EQ(int(SeriesValueClass()), int(kValueNoRange));
  VsDropOne();
  EXPECT_EQ(VsDepth(), 0);
  // Hidden data labels have no range.
  CellAddr a, b;
  rec_.image[70] = 254;
  EXPECT_EQ(SeriesRangeOf(0, kSeriesRoleLabels, &a, &b), 0);
}

}  // namespace

namespace {

TEST_F(AxisChart, SeriesElementsAreBegunForSeriesWithPoints) {
  Series(0, {1, 2, 3});
  Series(2, {4, 5});
  RangeDesc r;
  // Ten label cells against three points: the label count is cut to the smaller, 3.
  MakeRangeDesc(&r, MakeCellAddr(9, 0, 0), MakeCellAddr(9, 0, 9));
  ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(0, kGraphSubLabels), &rec_), 0, &r) !=
              nullptr);
  rec_.image[kChartImageType] = 0;
  ASSERT_EQ(ChartEngineSetup(), 1);
  ChartPrepareStep();
  ChartEngineState& e = ChartEngine();
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  e.seriesKinds = 2;
  // Two kinds are begun for each series with points, but only kind 0 is counted, so A and C give 2
  // and B, without points, gives none.
  EXPECT_EQ(SeriesElementsBegin(), 2);
  EXPECT_EQ(+ChartEngineWorkRecord()->dataLabels[0], 3);
  EXPECT_EQ(+ChartEngineWorkRecord()->dataLabels[2], 0);
  EXPECT_TRUE(ChartElementData(ChartSeriesElementSlot(0, 0)) != nullptr);
  EXPECT_TRUE(ChartElementData(ChartSeriesElementSlot(0, 1)) != nullptr);
  EXPECT_TRUE(ChartElementData(ChartSeriesElementSlot(1, 0)) == nullptr);
  EXPECT_TRUE(ChartElementData(ChartSeriesElementSlot(2, 0)) != nullptr);
  // Series C stands on A when both are areas of one axis and A is as long.
  e.style[0] = e.style[2] = kSeriesStyleArea;
  int below = -1;
  // The search goes down from B, which is passed over because its 0 points are fewer than C's 2,
  // and stops at A with 3.
  EXPECT_EQ(AreaSeriesBelow(2, &below), 1);
  EXPECT_EQ(below, 0);
  e.rows3d = true;
  EXPECT_EQ(AreaSeriesBelow(2, &below), 0);
  e.rows3d = false;
  e.axis[2] = 2;
  EXPECT_EQ(AreaSeriesBelow(2, &below), 0);
  // The picture is freed before the count of live blocks, and the pointer cleared so that the
  // request does not keep a freed picture.
  ChartPictureFree(request_.picture);
  request_.picture = nullptr;
  EXPECT_EQ(ChartBlocksLive(), 0u);
}

}  // namespace

namespace {

TEST_F(AxisChart, TheXAxisOfAnXYChartIsScaledFromTheXRange) {
  // Without an X range, series A of an XY chart would count as having no range either.
  Series(kGraphSeriesX, {0, 40, 100});
  Series(0, {3, 47, 20});
  rec_.image[kChartImageType] = 2;
  ChartPrepareStep();
  EXPECT_NEAR(double(rec_.computed[0]), 0, 1e-9);
  // 100 lies on a mark of step 20, yet the axis runs one step further to 120, which makes six
  // intervals.
  EXPECT_NEAR(double(rec_.computed[3]), 120, 1e-9);
  EXPECT_NEAR(double(rec_.computed[6]), 20, 1e-9);
  EXPECT_EQ(ChartEngineWorkRecord()->numberLabels[0], 6);
  EXPECT_EQ(ChartEngineWorkRecord()->categoryLabels, 3);
}

TEST_F(AxisChart, RadarChartsRecordTwiceTheStep) {
  Series(0, {3, 47, 20});
  rec_.image[kChartImageType] = 8;
  const std::vector<double> y = ScaleY();
  // The record's step is 20 while the work record keeps 10; the undoubled step also stands in
  // computed[10], the fourth group's Y entry.
  EXPECT_NEAR(y[2], 20, 1e-9);
  EXPECT_NEAR(double(rec_.computed[10]), 10, 1e-9);
  EXPECT_NEAR(double(ChartEngineWorkRecord()->step[1]), 10, 1e-9);
}

TEST_F(AxisChart, PercentChartsRunToAHundred) {
  Series(0, {3, 47, -20});
  rec_.image[kChartSetPercent] = 1;
  // The one negative value extends the scale to -100; the size of the values does not matter.
  ExpectScale(ScaleY(), {-100, 100, 20});
  EXPECT_EQ(ChartEngine().scaleCode[1], -1);
}

}  // namespace

namespace {

TEST_F(AxisChart, TheDataTableHasRowLabelsWhenAnyLegendOrTheXTitleExists) {
  Series(0, {1, 2});
  EXPECT_EQ(SeriesHasLegend(0), 0);
  EXPECT_EQ(DataTableHasRowLabels(), 0);
  // A legend range of series C.
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(9, 0, 0), MakeCellAddr(9, 0, 0));
  ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(2, kGraphSubLegend), &rec_), 0, &r) !=
              nullptr);
  EXPECT_EQ(SeriesHasLegend(2), 1);
  EXPECT_EQ(DataTableHasRowLabels(), 1);
  ChartPrepareStep();
  // The header depends on category labels, and this chart has no X range to supply them.
  EXPECT_EQ(DataTableHasHeader(), 0);
}

}  // namespace
