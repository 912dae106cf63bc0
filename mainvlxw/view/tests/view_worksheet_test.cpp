// The working sheet: selecting a sheet of an open file points the row
// metrics at its heights; a sheet of no file leaves none working.
#include <gtest/gtest.h>

#include "attrstore.h"
#include "cellmetrics.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "drawobj.h"
#include "openfile.h"
#include "rowheight.h"
#include "sheetdisp.h"
#include "shell.h"
#include "view.h"
#include "view_fixture.h"
#include "viewrec.h"

#include <win/user.h>

namespace {

// Gives each test the view program with the test file open. The working sheet is global state, so
// teardown sets it to none while the program still stands, and lets the base class take the
// program down after that.
class WorkingSheet : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
  }
  void TearDown() override {
    WorkSheetSelect(-1);
    ViewProgram::TearDown();
  }
};

TEST_F(WorkingSheet, ASheetOfAnOpenFileGivesItsRowHeights) {
  ASSERT_GE(FileBySheet(0), 0);
  // Row 40 of sheet 0 gets a height of its own.
  uint32_t words[1] = {kAttrUnformatted};
  // The height reaches the new attribute row through the scratch header, not through an argument,
  // so the header must be filled before AttrRowFindOrCreate. The 30 here is what RowHeightGet
  // gives for row 40 once the mask has taken the other bits off.
  AttrScratch() = {30, 0xFFFF, 0, 0};
  AttrRow* row = AttrRowFindOrCreate(words, 1, 1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(AttrRowReplace(0, 40, row), 0);
  ASSERT_EQ(RowHeightGet(0, 40) & kRowHeightMask, 30);

  EXPECT_EQ(WorkSheetSelect(0), 0);
  EXPECT_EQ(WorkSheetNumber(), 0);
  EXPECT_EQ(WorkRowMetricsGet().sheet, 0);
  EXPECT_EQ(WorkRowHeightGet(40), 30);
  // Row 41 got no height of its own, so the expected value is asked for rather than written down.
  EXPECT_EQ(WorkRowHeightGet(41), static_cast<int16_t>(RowHeightGet(0, 41) & kRowHeightMask));
  EXPECT_EQ(SheetIsFirstOfFile(), 1);
  // Sheet 0 is the last one only when the file's last sheet is 0 too; the test does not rely on
  // how many sheets the file has.
  EXPECT_EQ(SheetIsLastOfFile(), FileLastSheet(FileBySheet(0)) == 0 ? 1 : 0);
}

TEST_F(WorkingSheet, TheWorkingSheetKeepsItsDisplayBlock) {
  // Creating a block where none exists makes the comparison below one of real pointers, not of
  // null with null.
  if (SheetDisplayBlockOf(0) == nullptr) {
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  }
  ASSERT_NE(SheetDisplayBlockOf(0), nullptr);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  EXPECT_EQ(WorkDisplayBlock(), SheetDisplayBlockOf(0));
  EXPECT_EQ(WorkSheetSelect(-1), -1);
  EXPECT_EQ(WorkDisplayBlock(), nullptr);
}

TEST_F(WorkingSheet, NoSheetOrASheetOfNoFileLeavesNoneWorking) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  struct Case {
    int sheet;
  } cases[] = {{-1}, {255}, {256}, {-7}};
  for (const Case& c : cases) {
    // FileBySheet is asked only for 0 to 255; 256 and the negative numbers count as no file
    // without a call. 255 is within range and must belong to no file for its case to mean
    // anything.
    ASSERT_LT(c.sheet >= 0 && c.sheet < 256 ? FileBySheet(c.sheet) : -1, 0) << c.sheet;
    EXPECT_EQ(WorkSheetSelect(c.sheet), -1) << c.sheet;
    EXPECT_EQ(WorkSheetNumber(), -1) << c.sheet;
    EXPECT_EQ(WorkRowMetricsGet().sheet, -1) << c.sheet;
    EXPECT_EQ(SheetIsFirstOfFile(), 0) << c.sheet;
    EXPECT_EQ(SheetIsLastOfFile(), 0) << c.sheet;
  }
}

TEST_F(WorkingSheet, ALayoutWithAZoomedPaneIsFive) {
  // The flag byte belongs to the shared current view, so it is kept here and put back whole at the
  // end.
  const uint8_t flags = g_currentView.flags[0];
  g_currentView.flags[0] = static_cast<uint8_t>(flags & ~kView1PaneZoom);
  EXPECT_EQ(LayoutKindOrZoom(), PaneLayoutKind());
  g_currentView.flags[0] = static_cast<uint8_t>(flags | kView1PaneZoom);
  EXPECT_EQ(LayoutKindOrZoom(), kLayoutPaneZoom);
  g_currentView.flags[0] = flags;
}

TEST_F(WorkingSheet, TheCurrentWindowIsMaximizedOrNot) {
  WindowRec* w = CurrentWorksheetWindow();
  ASSERT_NE(w, nullptr);
  // The MDI client does the maximizing; the child window to act on travels in wParam.
  SendMessage(g_frameHandles.mdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(w->window), 0);
  EXPECT_EQ(SheetWindowMaximized(), 1);
  SendMessage(g_frameHandles.mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(w->window), 0);
  EXPECT_EQ(SheetWindowMaximized(), 0);
}

// The working sheet is marked for a whole repaint, unless repaint requests
// are suspended or no sheet is working.
TEST_F(WorkingSheet, ARepaintOfTheWorkingSheetMarksItsRecord) {
  if (SheetDisplayBlockOf(0) == nullptr) {
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  }
  SheetDisplayBlock* block = SheetDisplayBlockOf(0);
  ASSERT_NE(block, nullptr);
  if (block->record == nullptr) block->record = SheetDisplayRecordNew(0);
  ASSERT_NE(static_cast<SheetDisplayRec*>(block->record), nullptr);
  SheetDisplayRec* record = block->record;

  ASSERT_EQ(WorkSheetSelect(0), 0);
  // The mark is cleared before each attempt that expects it to stay clear or to be set anew, so a
  // set bit can only come from WorkSheetRepaint. Bit 0x08 of state byte 2 suspends the requests.
  record->flags = static_cast<uint8_t>(record->flags & ~kDisplayChanged);
  DisplayStateBytes()[2] = static_cast<uint8_t>(DisplayStateBytes()[2] | 0x08);
  WorkSheetRepaint();
  EXPECT_EQ(record->flags & kDisplayChanged, 0) << "suspended";
  DisplayStateBytes()[2] = static_cast<uint8_t>(DisplayStateBytes()[2] & ~0x08);
  WorkSheetRepaint();
  EXPECT_NE(record->flags & kDisplayChanged, 0);

  record->flags = static_cast<uint8_t>(record->flags & ~kDisplayChanged);
  WorkSheetSelect(-1);
  WorkSheetRepaint();
  EXPECT_EQ(record->flags & kDisplayChanged, 0) << "no working sheet";
}

TEST_F(WorkingSheet, ARowRecordSpansTheWholeRowOfTheWorkingSheet) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  const RangeBounds r = RowRangeRecord(41);
  EXPECT_EQ(r.startColumn, 0);
  EXPECT_EQ(r.endColumn, 255);
  EXPECT_EQ(r.startSheet, 0);
  EXPECT_EQ(r.endSheet, 0);
  EXPECT_EQ(r.startRow, 41);
  EXPECT_EQ(r.endRow, 41);
  EXPECT_EQ(RangeBoundsIsEmpty(&r), 0);
}

TEST_F(WorkingSheet, AFullRepaintIsPendingUntilThePaintTakesIt) {
  // A request may already be pending when the test starts, so it is taken first.
  RepaintFullDone();
  EXPECT_EQ(RepaintFullPending(), 0);
  RepaintFullRequest();
  EXPECT_EQ(RepaintFullPending(), 1);
  RepaintFullDone();
  EXPECT_EQ(RepaintFullPending(), 0);
}

TEST_F(WorkingSheet, InvalidatedPanesAreRepaintedWhole) {
  PaneRec& pane = g_currentView.panes[0];
  ASSERT_NE(pane.flags & kPaneShowsSheet, 0);
  if (SheetDisplayBlockOf(pane.sheet) == nullptr) {
    ASSERT_EQ(SheetDisplayBlocksCreate(pane.sheet, 1, nullptr), 0);
  }
  SheetDisplayBlock* block = SheetDisplayBlockOf(pane.sheet);
  if (block->record == nullptr) block->record = SheetDisplayRecordNew(pane.sheet);
  ASSERT_NE(static_cast<SheetDisplayRec*>(block->record), nullptr);
  block->record->flags = static_cast<uint8_t>(block->record->flags & ~kDisplayChanged);
  // The flags are cut down to one known bit so that the exact comparisons below hold, and the row
  // highlight is turned on so that its removal can be seen.
  pane.flags = kPaneShowsSheet;
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1RowHighlight);

  // The first argument is a bit mask of panes: 0x02 names pane 1 and must leave pane 0 alone, 0x01
  // names pane 0.
  PanesInvalidate(0x02, nullptr);   // pane 1 only
  EXPECT_EQ(pane.flags, kPaneShowsSheet);
  EXPECT_EQ(block->record->flags & kDisplayChanged, 0);

  const RangeBounds rows = RowRangeRecord(4);
  PanesInvalidate(0x01, &rows);
  EXPECT_EQ(pane.flags, kPaneShowsSheet | 0x97);
  EXPECT_NE(block->record->flags & kDisplayChanged, 0);
  EXPECT_EQ(g_currentView.flags[0] & kView1RowHighlight, 0);
}

}  // namespace
