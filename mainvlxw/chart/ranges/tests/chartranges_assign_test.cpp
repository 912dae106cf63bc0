// Graph range assignment: one slot from the range argument, a group range
// spread over the series by orientation and mode, the automatic analysis,
// the legend spread, the automatic ranges from the data block, undo, and
// the host services.
#include "ranges_fixture.h"

#include <cstring>

#include "chartranges.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "nameitem.h"
#include "undo.h"

namespace {

// The tests run against the real range layer and read results back through the slots of the
// current chart, so a wrong slot number shows up as "unset" or as another range.
class Assign : public RangesTest {
 protected:
  static std::string Series(int s) { return Slot(ChartItemSlot(s, kGraphSubData)); }
  // Cells count up from 1 and none is zero: row 2, column 3 of the block holds 2 * 100 + 3 + 1 =
  // 204.
  static void Numbers(int rows, int cols, int top = 0, int left = 0) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) Put(top + r, left + c, std::to_string(r * 100 + c + 1));
  }
  // GroupRangeAssign takes the range and the orientation from globals, not from parameters, so
  // both must be set before the call.
  int Group(const RangeDesc& range, int mode, uint16_t orientation, int automatic = 0) {
    arg = range;
    ChartRangeArgSet(&arg);
    ChartGroupOrientation = orientation;
    return GroupRangeAssign(mode, 0, automatic);
  }
  // ChartRangeArgSet keeps the address and not a copy, so the range is a member: it has to outlive
  // Group for checks made after it returns.
  RangeDesc arg{};
};

TEST_F(Assign, AGroupRangeIsSpreadByOrientationAndMode) {
  const struct {
    int mode;
    uint16_t orientation;
    std::string x;
    std::vector<std::string> series;
  } cases[] = {
      {0, kOrientColumnwise, Corners(0, 0, 4, 0), {Corners(0, 1, 4, 1), Corners(0, 2, 4, 2), Corners(0, 3, 4, 3)}},
      {0, kOrientRowwise, Corners(0, 0, 0, 3),
       {Corners(1, 0, 1, 3), Corners(2, 0, 2, 3), Corners(3, 0, 3, 3), Corners(4, 0, 4, 3)}},
      {1, kOrientColumnwise, "unset",
       {Corners(0, 0, 4, 0), Corners(0, 1, 4, 1), Corners(0, 2, 4, 2), Corners(0, 3, 4, 3)}},
  };
  Numbers(5, 4);
  for (const auto& k : cases) {
    // Every series set and no X range first, so that the spread shows what
    // it clears.
    ASSERT_EQ(Group(Box(0, 0, 4, 22), 1, kOrientColumnwise), 0);
    // The rowwise case leaves an X range behind. Without this clear the "unset" expected in mode 1
    // would depend on what the case before it did.
    ASSERT_EQ(ChartSlotClearJournaled(kGraphSlotX), 0);
    ASSERT_EQ(Group(Box(0, 0, 4, 3), k.mode, k.orientation), 0) << k.mode << "/" << k.orientation;
    EXPECT_EQ(Slot(kGraphSlotX), k.x) << k.mode << "/" << k.orientation;
    for (int s = 0; s < kChartSeriesMax; ++s) {
      // Series past the end of the list must be empty: the first case names three, so series 3 to
      // 22 have to lose the ranges that the 23-column spread gave them.
      const std::string want = s < int(k.series.size()) ? k.series[size_t(s)] : "unset";
      EXPECT_EQ(Series(s), want) << "series " << s << " mode " << k.mode << "/" << k.orientation;
      // A series entry has to exist exactly where a data range does, so entries of cleared series
      // must go as well.
      EXPECT_EQ(ChartFindEntry(&rec, s) != nullptr, s < int(k.series.size())) << s;
    }
    // The group slot keeps the whole range as given, including the line that went to X.
    EXPECT_EQ(Slot(kGraphSlotDataGroup), Corners(0, 0, 4, 3));
  }
}

// Series are numbered 0 to 22, so columns 23 to 29 are dropped without an error.
TEST_F(Assign, ThirtyColumnsGiveTwentyThreeSeries) {
  Numbers(3, 30);
  ASSERT_EQ(Group(Box(0, 0, 2, 29), 1, kOrientColumnwise), 0);
  EXPECT_EQ(Series(0), Corners(0, 0, 2, 0));
  EXPECT_EQ(Series(22), Corners(0, 22, 2, 22));
  EXPECT_EQ(rec.seriesCount, kChartSeriesMax);
}

// Mode 0 gives the first line to X. With a single row nothing is left for the series, which is a
// success and not an error.
TEST_F(Assign, AOneLineGroupRangeInModeZeroIsTheXRangeAlone) {
  Numbers(1, 6);
  ASSERT_EQ(Group(Box(0, 0, 0, 5), 0, kOrientRowwise), 0);
  EXPECT_EQ(Slot(kGraphSlotX), Corners(0, 0, 0, 5));
  for (int s = 0; s < kChartSeriesMax; ++s) EXPECT_EQ(Series(s), "unset") << s;
  EXPECT_EQ(rec.seriesCount, 0);
}

TEST_F(Assign, ArgumentsThatAreNoRange) {
  // This name stands for a value and not a range, which has its own message, 9484; the other three
  // arguments give 9305.
  NameItemData* value = NameValueItemCreate("RATE", 5, 0);
  ASSERT_TRUE(value != nullptr);
  NameItemData* undefined = NameRefForText("NOWHERE");
  ASSERT_TRUE(undefined != nullptr);
  // A range record whose corners are no cells of the sheets.
  RangeDesc outside;
  outside.type = kRangeDescType;
  outside.flags = kRdBuilt;
  // Rows end at 8191, so 9000 and 9005 make a well-formed record that points outside the sheet.
  outside.start = MakeCellAddr(0, 0, 9000);
  outside.end = MakeCellAddr(1, 0, 9005);
  const struct {
    const void* arg;
    int message;
  } cases[] = {{value, 9484}, {undefined, 9305}, {nullptr, 9305}, {&outside, 9305}};
  for (const auto& k : cases) {
    ChartRangeArgSet(k.arg);
    // The target slot is not a parameter: the assignment reads it from the pending registers, so
    // it is set anew in each round.
    ChartPendingRegisters().slot = kGraphSlotData;
    EXPECT_EQ(ChartSlotAssignArgJournaled(), k.message);
    EXPECT_EQ(Slot(kGraphSlotData), "unset");
    ChartGroupOrientation = kOrientColumnwise;
    EXPECT_EQ(GroupRangeAssign(1, 0, 0), k.message);
    // With the second argument at 1 the value name is reported as 9305 too, so here the four cases
    // agree.
    EXPECT_EQ(GroupRangeAssign(1, 1, 0), k.message == 9484 ? 9305 : k.message);
  }
}

TEST_F(Assign, OneUndoTakesAWholeGroupAssignmentBack) {
  Numbers(4, 5);
  // The journal has to be on and a command opened before the assignment; the X range, the group
  // range, the series and their entries then belong to one undo step.
  UndoEnable();
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(Group(Box(0, 0, 3, 4), 0, kOrientColumnwise), 0);
  // The state is checked before the undo, since "unset" afterwards would prove nothing if the
  // assignment had never happened. Five columns in mode 0 give one X range and four series.
  ASSERT_EQ(Slot(kGraphSlotX), Corners(0, 0, 3, 0));
  ASSERT_EQ(rec.seriesCount, 4);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Slot(kGraphSlotX), "unset");
  EXPECT_EQ(Slot(kGraphSlotDataGroup), "unset");
  for (int s = 0; s < kChartSeriesMax; ++s) EXPECT_EQ(Series(s), "unset") << s;
  EXPECT_EQ(rec.seriesCount, 0);
}

TEST_F(Assign, ADataRangeAssignedByHandClearsTheAutomaticMark) {
  Numbers(4, 2);
  rec.image[kChartSetAutoRanges] = 1;
  arg = Box(0, 1, 3, 1);
  ChartRangeArgSet(&arg);
  // Series 2 is assigned while 0 and 1 are empty: its entry is found by series number, not by its
  // place in the array.
  ChartPendingRegisters().slot = uint16_t(ChartItemSlot(2, kGraphSubData));
  ASSERT_EQ(SeriesDataRangeAssign(), 0);
  EXPECT_EQ(Series(2), Corners(0, 1, 3, 1));
  EXPECT_TRUE(ChartFindEntry(&rec, 2) != nullptr);
  // Once the user has chosen a range, the mark must fall, or the ranges would still count as
  // automatic.
  EXPECT_EQ(rec.image[kChartSetAutoRanges], 0);
  EXPECT_TRUE(rec.fontSlots != nullptr);
}

TEST_F(Assign, AutomaticAnalysisFindsLegendsXLabelsAndTitle) {
  // The title is in row 0, the headings in row 1, and the labels and numbers in rows 2 and 3, so
  // each series covers two rows.
  Sheet({"Sales", "|Q1|Q2|Q3", "North|1|2|3", "South|4|5|6"});
  ASSERT_EQ(Group(Box(0, 0, 3, 3), 0, kOrientColumnwise, 1), 0);
  // Columnwise: the data columns are series, the heading row gives their
  // legends, the label column the X labels, the label above the title.
  EXPECT_EQ(Slot(kGraphSlotAutoGroup), Corners(0, 0, 3, 3));
  EXPECT_EQ(Series(0), Corners(2, 1, 3, 1));
  EXPECT_EQ(Series(2), Corners(2, 3, 3, 3));
  EXPECT_EQ(Series(3), "unset");
  EXPECT_EQ(Slot(ChartItemSlot(0, kGraphSubLegend)), Corners(1, 1, 1, 1));
  EXPECT_EQ(Slot(ChartItemSlot(2, kGraphSubLegend)), Corners(1, 3, 1, 3));
  EXPECT_EQ(Slot(ChartItemSlot(3, kGraphSubLegend)), "unset");
  EXPECT_EQ(Slot(kGraphSlotX), Corners(2, 0, 3, 0));
  EXPECT_EQ(Slot(kGraphSlotTitle), Corners(0, 0, 0, 0));
  EXPECT_EQ(Slot(kGraphSlotTitle2), "unset");
  // Two bits of the byte are compared, so its other bits may change without failing the test; a
  // columnwise result reads 0x40 here.
  EXPECT_EQ(rec.image[kChartSetOrientBits] & 0xC0, 0x40);
}

TEST_F(Assign, AutomaticAnalysisWithoutLabelsGivesDefaultLegendsAndTitle) {
  Numbers(3, 2);
  ASSERT_EQ(Group(Box(0, 0, 2, 1), 1, kOrientAutomatic, 1), 0);
  // Two columns and three rows: columnwise.
  EXPECT_EQ(Series(0), Corners(0, 0, 2, 0));
  EXPECT_EQ(Series(1), Corners(0, 1, 2, 1));
  ASSERT_TRUE(ChartTextGet(&rec, 0) != nullptr);
  EXPECT_STREQ(ChartTextGet(&rec, 0), "Series A");
  EXPECT_STREQ(ChartTextGet(&rec, 1), "Series B");
  ASSERT_TRUE(ChartTextGet(&rec, kChartTextTitle) != nullptr);
  EXPECT_STREQ(ChartTextGet(&rec, kChartTextTitle), "Chart Title");
  EXPECT_STREQ(ChartTextGet(&rec, kChartTextXTitle), "X-Axis");
  EXPECT_STREQ(ChartTextGet(&rec, kChartTextYTitle), "Y-Axis");
}

TEST_F(Assign, ALegendRangeIsSpreadOverTheSeriesLegendCells) {
  // Four cells down one column make four legends: series s takes row 1 + s, so series 3 ends at
  // row 4.
  Sheet({"a", "b", "c", "d"}, 1, 1);   // B2..B5
  arg = Box(1, 1, 4, 1);
  ASSERT_EQ(LegendRangeSpreadService(&arg), 0);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Slot(ChartItemSlot(s, kGraphSubLegend)), Corners(1 + s, 1, 1 + s, 1)) << s;
  EXPECT_EQ(Slot(ChartItemSlot(4, kGraphSubLegend)), "unset");
  EXPECT_EQ(Slot(kGraphSlotLegendGroup), Corners(1, 1, 4, 1));
  // The service leaves no argument behind.
  EXPECT_TRUE(ChartRangeArg() == nullptr);
}

TEST_F(Assign, AutomaticRangesComeFromTheDataBlock) {
  Sheet({"|Q1|Q2|Q3", "North|1|2|3", "South|4|5|6"}, 2, 2);   // C3..F5
  g_testPointer = MakeCellAddr(3, 0, 3);
  // A detected block is kept until it is reset, so moving the pointer alone would not start a new
  // search.
  DataBlockReset();
  RangeDesc data;
  ASSERT_TRUE(DataBlockRange(&data, 1) != nullptr);
  // This range lies far from the table, so that it can't be confused with a range the automatic
  // assignment sets itself.
  RangeDesc mine = Box(20, 20, 20, 20);
  ChartRangeArgSet(&mine);
  g_testGraphOrientation = kOrientColumnwise;
  ASSERT_EQ(AutoRangesAssign(&data, DataBlockPart(kBlockXLabels)), 0);
  EXPECT_EQ(rec.image[kChartSetAutoRanges], 1);
  EXPECT_EQ(Series(0), Corners(3, 3, 4, 3));
  EXPECT_EQ(Series(2), Corners(3, 5, 4, 5));
  EXPECT_EQ(Series(3), "unset");
  EXPECT_EQ(Slot(kGraphSlotX), Corners(3, 2, 4, 2));
  // The command's own argument was kept aside and is back.
  EXPECT_EQ(Slot(kGraphSlotArgSave), Corners(20, 20, 20, 20));
  // The comparison is by address: the very argument that was set must return, not an equal range.
  EXPECT_TRUE(ChartRangeArg() == &mine);
  // Without a block only the ranges are cleared.
  ASSERT_EQ(AutoRangesAssign(nullptr, nullptr), 0);
  EXPECT_EQ(Series(0), "unset");
  EXPECT_EQ(Slot(kGraphSlotX), "unset");
}

TEST_F(Assign, TheOrientationServiceRestoresTheCommandItem) {
  Numbers(3, 3);
  // Any value would do, as long as it differs from what the service itself leaves in the register.
  ChartPendingRegisters().item = 7;
  arg = Box(0, 0, 2, 2);
  ASSERT_EQ(GroupOrientationService(&arg, kOrientRowwise), 0);
  EXPECT_EQ(ChartPendingRegisters().item, 7);
  // Of the three rows the first becomes X, which leaves two series.
  EXPECT_EQ(Slot(kGraphSlotX), Corners(0, 0, 0, 2));
  EXPECT_EQ(Series(0), Corners(1, 0, 1, 2));
  EXPECT_EQ(Series(1), Corners(2, 0, 2, 2));
  EXPECT_EQ(ChartSlotAssignService(&arg), 0);
  EXPECT_TRUE(ChartRangeArg() == nullptr);
}

}  // namespace
