// Charts from several selected ranges: classes, the orientation of the
// selection, X labels from a text range, legends from label lines, and
// the default legends.
#include "ranges_fixture.h"

#include <cstring>

#include "chartranges.h"
#include "chartset.h"

namespace {

class Multi : public RangesTest {
 protected:
  static std::string Series(int s) { return Slot(ChartItemSlot(s, kGraphSubData)); }
  static std::string Legend(int s) { return Slot(ChartItemSlot(s, kGraphSubLegend)); }
};

TEST_F(Multi, ALabelRangeBesideANumberRangeGivesTheXLabels) {
  Sheet({"a|1", "b|2", "c|3", "d|4", "e|5"});
  // Both ranges are five rows by one column. The one holding labels becomes X, so the numbers
  // start at series 0 and not 1.
  g_testSelection = {Box(0, 0, 4, 0), Box(0, 1, 4, 1)};
  ASSERT_EQ(MultiRangeChartAssign(), 0);
  EXPECT_EQ(ChartGroupOrientation, kOrientColumnwise);
  EXPECT_EQ(Slot(kGraphSlotX), Corners(0, 0, 4, 0));
  EXPECT_EQ(Series(0), Corners(0, 1, 4, 1));
  EXPECT_EQ(Series(1), "unset");
  EXPECT_STREQ(ChartTextGet(&rec, 0), "Series A");
  EXPECT_STREQ(ChartTextGet(&rec, kChartTextTitle), "Chart Title");
}

// Each row is split after its first cell: column 0 is the legend and columns 1 to 11 are the data.
TEST_F(Multi, RowsWithALabelFirstBecomeSeriesWithThoseLegends) {
  std::vector<std::string> rows;
  for (const char* name : {"North", "South", "East"}) {
    std::string row = name;
    for (int m = 1; m <= 11; ++m) row += "|" + std::to_string(m);
    rows.push_back(row);
  }
  Sheet(rows, 0, 0);
  g_testSelection = {Box(0, 0, 0, 11), Box(1, 0, 1, 11), Box(2, 0, 2, 11)};
  ASSERT_EQ(MultiRangeChartAssign(), 0);
  EXPECT_EQ(ChartGroupOrientation, kOrientRowwise);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(Series(s), Corners(s, 1, s, 11)) << s;
    EXPECT_EQ(Legend(s), Corners(s, 0, s, 0)) << s;
    // A legend taken from a cell and a default legend text exclude each other, so no text may be
    // stored here.
    EXPECT_TRUE(ChartTextGet(&rec, s) == nullptr) << s;
  }
  EXPECT_EQ(Series(3), "unset");
}

// Each of the 30 rows is a range of its own; rows 23 to 29 find no series left and are passed over
// without an error.
TEST_F(Multi, AtMostTwentyThreeSeriesAndDefaultLegendsInTheEntries) {
  std::vector<RangeDesc> sel;
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 4; ++c) Put(r, c, std::to_string(r * 10 + c + 1));
    sel.push_back(Box(r, 0, r, 3));
  }
  g_testSelection = sel;
  ASSERT_EQ(MultiRangeChartAssign(), 0);
  EXPECT_EQ(ChartGroupOrientation, kOrientRowwise);
  EXPECT_EQ(Series(22), Corners(22, 0, 22, 3));
  EXPECT_EQ(rec.seriesCount, kChartSeriesMax);
  EXPECT_STREQ(ChartTextGet(&rec, 5), "Series F");
  // The low series keep their default legend among the chart's texts, while series 22 has it in
  // its own entry, so both places are checked.
  const ChartSeriesEntry* w = ChartFindEntry(&rec, 22);
  ASSERT_TRUE(w != nullptr && w->legend != nullptr);
  EXPECT_STREQ(w->legend, "Series W");
}

TEST_F(Multi, AnEmptyCornerWithLabelsDownTheFirstColumnIsALabelColumn) {
  // Labels down column 0 below the empty corner, numbers to their right.
  Sheet({"|1|2|3", "x|4|5|6", "y|7|8|9"});
  // The whole table is one range here, so the label column has to be found inside it and not from
  // a range of its own.
  g_testSelection = {Box(0, 0, 2, 3)};
  ASSERT_EQ(MultiRangeChartAssignList(g_testSelection.data(), 1), 0);
  // A label column only: the data lines start one column right; rowwise,
  // each row a series with its label as legend.
  EXPECT_EQ(ChartGroupOrientation, kOrientRowwise);
  EXPECT_EQ(Series(0), Corners(0, 1, 0, 3));
  EXPECT_EQ(Series(1), Corners(1, 1, 1, 3));
  EXPECT_EQ(Legend(1), Corners(1, 0, 1, 0));
  EXPECT_EQ(Legend(2), Corners(2, 0, 2, 0));
}

// The letter is counted from A: series 22 gives W, the last one there is.
TEST_F(Multi, SeriesDefaultLegendText) {
  char buffer[kSeriesLegendBuffer];
  const struct {
    int series;
    const char* text;
  } cases[] = {{0, "Series A"}, {6, "Series G"}, {22, "Series W"}};
  for (const auto& k : cases) {
    SeriesDefaultLegend(k.series, buffer);
    EXPECT_STREQ(buffer, k.text);
  }
}

// A return of 0 does not mean that a chart was made: with nothing but labels selected the call
// succeeds and leaves each slot as it was.
TEST_F(Multi, ASelectionWithoutDataAssignsNothing) {
  Sheet({"a|b", "c|d"});
  g_testSelection = {Box(0, 0, 0, 1), Box(1, 0, 1, 1)};
  ASSERT_EQ(MultiRangeChartAssign(), 0);
  for (int s = 0; s < kChartSeriesMax; ++s) EXPECT_EQ(Series(s), "unset");
  EXPECT_EQ(Slot(kGraphSlotX), "unset");
}

}  // namespace
