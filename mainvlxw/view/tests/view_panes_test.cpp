// The pane layout on the text grid and in device units: perspective over
// a file's sheets, clearing and restoring splits, titles that no longer
// fit, whole columns and pane sync.
#include <win/user.h>

#include <cstring>

#include "openfile.h"
#include "view_fixture.h"

namespace {

class Panes : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    CurrentView.panelLines = 3;
  }
  // Gives file 0 sheets 0 to `last` and a position record for each.
  void Sheets(int last) {
    ViewTestFile();
    ASSERT_EQ(SheetRunInsert(1, last), 0);
    for (int s = 1; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(0, s);
      ASSERT_NE(slot, nullptr);
      if (!*slot) {
        ASSERT_EQ(SheetPositionCreate(slot), 0);
      }
    }
    ASSERT_EQ(FileLastSheet(0), last);
  }
};

TEST_F(Panes, PerspectiveGivesTheRemainderToTheLowerPanes) {
  Sheets(3);
  struct Case {
    int rem, h0, h1, h2;
  } cases[] = {{0, 9, 9, 9}, {1, 10, 9, 9}, {2, 10, 10, 9}};
  for (const Case& c : cases) {
    CurrentView.totalRows = static_cast<int16_t>(3 + 3 * 10 + c.rem);
    CurrentView.panes[0].sheet = 0;
    PerspectiveLayout();
    ASSERT_EQ(CurrentView.paneCount, 3);
    EXPECT_EQ(CurrentView.panes[0].frameHeight, c.h0) << "remainder " << c.rem;
    EXPECT_EQ(CurrentView.panes[1].frameHeight, c.h1) << "remainder " << c.rem;
    EXPECT_EQ(CurrentView.panes[2].frameHeight, c.h2) << "remainder " << c.rem;
    EXPECT_EQ(CurrentView.panes[0].frameTop, 3 + 2 * 10 + 1 + (c.rem >= 1 ? 1 : 0));
    EXPECT_EQ(CurrentView.panes[1].frameTop, 3 + 10 + 1);
    EXPECT_EQ(CurrentView.panes[2].frameTop, 3 + 1);
    EXPECT_EQ(CurrentView.panes[1].frameLeft, 6);
    EXPECT_EQ(CurrentView.panes[2].frameLeft, 8);
    EXPECT_EQ(PaneLayoutKind(), 3);
  }
}

TEST_F(Panes, PerspectiveShowsTheLastThreeVisibleSheets) {
  Sheets(5);
  ColumnSetPut(HiddenSheets, 4, true);
  CurrentView.totalRows = 40;
  CurrentView.panes[0].sheet = 5;
  PerspectiveLayout();
  EXPECT_EQ(CurrentView.panes[0].sheet, 2);
  EXPECT_EQ(CurrentView.panes[1].sheet, 3);
  EXPECT_EQ(CurrentView.panes[2].sheet, 5);
  for (int i = 0; i < 3; ++i) EXPECT_NE(CurrentView.panes[i].flags & kPaneShowsSheet, 0) << "pane " << i;
  ColumnSetPut(HiddenSheets, 4, false);
}

TEST_F(Panes, PerspectiveOnAShortFileLeavesTheUpperPanesEmpty) {
  Sheets(1);
  CurrentView.totalRows = 40;
  CurrentView.panes[0].sheet = 1;
  PerspectiveLayout();
  EXPECT_EQ(CurrentView.panes[0].sheet, 0);
  EXPECT_NE(CurrentView.panes[0].flags & kPaneShowsSheet, 0);
  EXPECT_NE(CurrentView.panes[1].flags & kPaneShowsSheet, 0);
  EXPECT_EQ(CurrentView.panes[2].flags & kPaneShowsSheet, 0);
}

TEST_F(Panes, ClearingASplitKeepsTheLastRowsOnTheSheet) {
  CurrentView.totalRows = 3 + 1 + 20;   // one pane of 20 rows
  CurrentView.paneCount = 2;
  ViewCurrentPaneSet(&CurrentView, 0);
  SheetViewPos* p = PanePositionSelect(0);
  struct Case {
    int top, want;
  } cases[] = {{8180, 8172}, {8172, 8172}, {100, 100}};
  for (const Case& c : cases) {
    p->topRow = static_cast<uint16_t>(c.top);
    p->pointerRow = static_cast<uint16_t>(c.top);
    CurrentView.paneCount = 2;
    PaneSplitClear();
    EXPECT_EQ(CurrentView.paneCount, 1);
    EXPECT_EQ(CurrentView.panes[0].rowsShown, 20);
    EXPECT_EQ(PanePositionSelect(0)->topRow, c.want) << "top row " << c.top;
  }
}

// A window block: count, sync, current, zoom, then 8-byte pane entries.
void Entry(uint8_t* block, int pane, int offset, int height, int width, int left, int top) {
  uint8_t* e = block + 4 + 8 * pane;
  e[0] = static_cast<uint8_t>(offset & 0xFF);
  e[1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  e[2] = 5;
  e[3] = static_cast<uint8_t>(height);
  e[4] = static_cast<uint8_t>(width);
  e[5] = static_cast<uint8_t>(left);
  e[6] = static_cast<uint8_t>(top);
}

TEST_F(Panes, ARestoredSplitThatDoesNotFitIsCleared) {
  CurrentView.totalRows = 24;
  CurrentView.totalColumns = 60;
  uint8_t block[28] = {2, 1, 0, 0};
  Entry(block, 0, 0, 8, 52, 4, 4);
  Entry(block, 1, 0, 30, 52, 4, 13);   // stacked, ends far below the window
  PaneLayoutRestore(block, 0, 0);
  EXPECT_EQ(CurrentView.paneCount, 1);
  EXPECT_EQ(CurrentView.panes[0].frameHeight, 24 - 3 - 1);

  Entry(block, 1, 0, 6, 52, 4, 13);   // now it fits
  PaneLayoutRestore(block, 0, 0);
  EXPECT_EQ(CurrentView.paneCount, 2);
  EXPECT_EQ(PaneLayoutKind(), 1);
  EXPECT_EQ(CurrentView.panes[1].frameTop, 13);
}

TEST_F(Panes, TitlesThatFillTheCellAreaAreDropped) {
  WindowRec* w = CurrentWorksheetWindow();
  const int cw = w->children->charWidth;
  struct Case {
    int areaChars, titleColumns;
    bool kept;
  } cases[] = {{200, 2, true}, {30, 4, false}, {30, 3, false}, {40, 3, true}};
  for (const Case& c : cases) {
    MoveWindow(w->children->area, 0, 0, c.areaChars * cw, 400, TRUE);
    SheetViewPos* p = PanePositionSelect(0);
    p->firstTitleColumn = 0;
    p->titleColumnCount = static_cast<uint8_t>(c.titleColumns);
    CurrentView.panes[0].frameLeft = 4;
    CurrentView.panes[0].flags |= kPaneShowsSheet;
    PaneLayoutCompute(1);
    // 9-character columns; the cell area starts after the 5-character border.
    EXPECT_EQ(PanePositionSelect(0)->titleColumnCount != 0, c.kept)
        << c.titleColumns << " title columns in " << c.areaChars << " characters";
    if (c.kept) {
      EXPECT_EQ(PaneLayoutMetrics.xs, PaneLayoutMetrics.xc + c.titleColumns * 9 * cw);
      EXPECT_EQ(PaneDrawRecords()[0].titleColumns, c.titleColumns);
    } else {
      EXPECT_EQ(PaneDrawRecords()[0].titleColumns, 0);
      EXPECT_EQ(PaneLayoutMetrics.xs, PaneLayoutMetrics.xc);
    }
  }
}

TEST_F(Panes, TheDeviceLayoutFollowsTheTextGrid) {
  WindowRec* w = CurrentWorksheetWindow();
  const int cw = w->children->charWidth, lh = w->children->lineHeight;
  CurrentView.paneCount = 2;
  CurrentView.panes[0].frameLeft = 4;
  CurrentView.panes[0].frameTop = 4;
  CurrentView.panes[0].frameWidth = 20;
  CurrentView.panes[1].frameLeft = 28;
  CurrentView.panes[1].frameTop = 4;
  PaneLayoutCompute(1);
  EXPECT_EQ(PaneLayoutMetrics.x0, 0);
  EXPECT_EQ(PaneLayoutMetrics.x1, 24 * cw);   // the left pane ends where its frame does
  EXPECT_EQ(PaneLayoutMetrics.xc, 5 * cw);
  EXPECT_EQ(PaneLayoutMetrics.yc, lh);
  EXPECT_EQ(PaneLayoutMetrics.secondOfTwo, 0);
  EXPECT_EQ(PaneDrawRecords()[0].constant113, 113);
  PaneLayoutCompute(2);
  EXPECT_EQ(PaneLayoutMetrics.x0, 24 * cw);
  EXPECT_EQ(PaneLayoutMetrics.secondOfTwo, 1);
  EXPECT_EQ(PaneLayoutMetrics.pane, 1);
}

TEST_F(Panes, WholeColumnsNeverCountZero) {
  SheetViewPos* p = CurrentPositionSelect();
  struct Case {
    int left, width, hideFrom;
    uint32_t want;
  } cases[] = {
      {0, 20, 256, 2},     // two 9-character columns
      {0, 4, 256, 1},      // not even one
      {250, 200, 256, 6},  // the sheet ends
      {10, 50, 10, 1},     // every column from the left one on is hidden
      {0, 30, 2, 2},       // ends on the last shown column
  };
  for (const Case& c : cases) {
    std::memset(p->widths, 9, sizeof p->widths);
    for (int col = c.hideFrom; col < kColumns; ++col) p->widths[col] = 0;
    EXPECT_EQ(WholeColumnsCount(c.left, c.width, 0) & 0xFFFF, c.want) << "left " << c.left << " width " << c.width;
  }
  std::memset(p->widths, 9, sizeof p->widths);
  EXPECT_EQ(WholeColumnsCount(0, 20, 1) & 0xFFFF, 3u);   // the part-shown third
  // Pointing with hidden columns shown widens the count by 18.
  p->hiddenCount = 1;
  CurrentView.flags[1] = static_cast<uint8_t>(CurrentView.flags[1] | kView2Point);
  EXPECT_EQ(WholeColumnsCount(0, 20, 0), (18u << 16) | 4u);
  CurrentView.flags[1] = static_cast<uint8_t>(CurrentView.flags[1] & ~kView2Point);
  p->hiddenCount = 0;
}

TEST_F(Panes, PaneSyncMovesTheColumnsOfStackedPanesAndTheRowsOfSideBySide) {
  Sheets(1);
  CurrentView.flags[0] |= kView1PaneSync;
  CurrentView.paneCount = 2;
  CurrentView.panes[0].sheet = CurrentView.panes[1].sheet = 0;
  CurrentView.panes[0].frameLeft = CurrentView.panes[1].frameLeft = 4;   // stacked
  ViewCurrentPaneSet(&CurrentView, 0);
  SheetViewPos** second = SheetPositionSlot(1, 0);
  ASSERT_EQ(SheetPositionCreate(second), 0);
  SheetViewPos* a = PanePositionSelect(0);
  a->leftColumn = 7;
  a->pointerColumn = 8;
  a->topRow = 100;
  PanePositionSelect(1)->topRow = 5;
  PaneSyncApply();
  EXPECT_EQ(PanePositionSelect(1)->leftColumn, 7);
  EXPECT_EQ(PanePositionSelect(1)->topRow, 5);
  EXPECT_EQ(PanePositionSelect(1)->pointerColumn, 8);

  CurrentView.panes[1].frameLeft = 30;   // side by side
  PanePositionSelect(1)->leftColumn = 2;
  PaneSyncApply();
  EXPECT_EQ(PanePositionSelect(1)->leftColumn, 2);
  EXPECT_EQ(PanePositionSelect(1)->topRow, 100);
}

TEST_F(Panes, TheSecondPaneOfATwoPaneWindowUsesTheSecondTable) {
  SheetViewPos** second = SheetPositionSlot(1, 0);
  ASSERT_EQ(SheetPositionCreate(second), 0);
  CurrentView.paneCount = 2;
  CurrentView.panes[1].sheet = 0;
  EXPECT_EQ(PanePositionSelect(1), *second);
  EXPECT_EQ(CurrentPositionRecord(), *second);
  EXPECT_EQ(PanePositionSelect(0), *SheetPositionSlot(0, 0));
  CurrentView.paneCount = 3;
  EXPECT_EQ(PanePositionSelect(1), *SheetPositionSlot(0, 0));
  ViewCurrentPaneSet(&CurrentView, 1);
  int index = -1;
  EXPECT_EQ(CurrentPaneInfo(&index), 0);
  EXPECT_EQ(index, 1);
  ViewCurrentPaneSet(&CurrentView, 0);
}

TEST_F(Panes, ViewPositionSaveFillsOnePairPerPaneThatShowsASheet) {
  Sheets(2);
  CurrentView.paneCount = 3;
  CurrentView.panes[0].sheet = 0;
  CurrentView.panes[1].sheet = 1;
  CurrentView.panes[2].sheet = 2;
  CurrentView.panes[1].flags &= static_cast<uint8_t>(~kPaneShowsSheet);
  CurrentView.panes[0].flags |= kPaneShowsSheet;
  CurrentView.panes[2].flags |= kPaneShowsSheet;
  SheetPositionSelect(2, 0)->pointerRow = 9;
  ViewCurrentPaneSet(&CurrentView, 2);
  ViewPosSaved saved{};
  saved.topLeft[2] = 0xABCD;
  ViewPositionSave(&saved);
  EXPECT_EQ(saved.currentPane, 2);
  EXPECT_EQ(CellAddrSheet(saved.topLeft[0]), 0u);
  EXPECT_EQ(CellAddrSheet(saved.pointer[1]), 2u);
  EXPECT_EQ(CellAddrRow(saved.pointer[1]), 9u);
  EXPECT_EQ(saved.topLeft[2], 0xABCDu);   // left as it was
}

TEST_F(Panes, AResetPositionRecordKeepsItsFirstTitles) {
  SheetViewPos* p = CurrentPositionSelect();
  p->firstTitleRow = 3;
  p->titleRowCount = 2;
  p->widths[4] = 0;
  p->posFlags = kPosChanged | kPosScrollBars;
  PositionRecordReset();
  EXPECT_EQ(p->firstTitleRow, 3);
  EXPECT_EQ(p->titleRowCount, 0);
  EXPECT_EQ(p->widths[4], 9);
  EXPECT_EQ(p->resetMark, 255);
  EXPECT_EQ(int{p->lastPaintLeft}, -1);   // a packed field: read by value
  EXPECT_EQ(p->posFlags, kPosPointerMoved | kPosScrollBars);
  EXPECT_EQ(int{CurrentView.hScrollKept}, -1);
}

TEST_F(Panes, AnInactiveWindowsViewIsSwappedInAndBack) {
  WindowRec* first = CurrentWorksheetWindow();
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowServiceSelect(second, 1);
  CurrentView.panes[0].sheet = 0;
  WindowSheetView(first)->view.panes[0].sheet = 7;
  WindowViewRec saved;
  ASSERT_EQ(ViewWindowSwapIn(first, &saved), 1);
  EXPECT_EQ(CurrentView.panes[0].sheet, 7);
  CurrentView.panes[0].sheet = 8;
  ViewWindowSwapOut(first, &saved);
  EXPECT_EQ(CurrentView.panes[0].sheet, 0);
  EXPECT_EQ(WindowSheetView(first)->view.panes[0].sheet, 8);
  EXPECT_EQ(ViewWindowSwapIn(second, &saved), 0);   // the current window's is live
}

}  // namespace
