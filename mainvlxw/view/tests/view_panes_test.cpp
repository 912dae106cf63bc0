// The pane layout on the text grid and in device units: perspective over
// a file's sheets, clearing and restoring splits, titles that no longer
// fit, whole columns and pane sync.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cellmetrics.h"
#include "devops.h"
#include "dispdefaults.h"
#include "drawxform.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "openfile.h"
#include "settings.h"
#include "view_fixture.h"

namespace {

// The numbers expected in these tests are text rows and columns of the window, counted from the
// three panel lines that SetUp puts in place after the base class has set up the program.
class Panes : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    // With three panel lines the first frame row is 3 + 1 = 4, and a window of 24 rows leaves 24 -
    // 3 - 1 = 20 rows to a single pane. Another value here shifts the expected tops and heights.
    g_currentView.panelLines = 3;
  }
  // Gives file 0 sheets 0 to `last` and a position record for each.
  void Sheets(int last) {
    ViewTestFile();
    // Inserts `last` sheets behind sheet 0. The closing check on the last sheet number holds only
    // if the file had a single sheet before.
    ASSERT_EQ(SheetRunInsert(1, last), 0);
    for (int s = 1; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(0, s);
      ASSERT_NE(slot, nullptr);
      // A slot that already has a record keeps it; only an empty slot gets a new one.
      if (!*slot) {
        ASSERT_EQ(SheetPositionCreate(slot), 0);
      }
    }
    ASSERT_EQ(FileLastSheet(0), last);
  }
};

// Three panes share the rows below the panel. With no remainder that is 10 rows each, one above
// the frame and 9 in it: pane 2 starts at row 4, pane 1 at 14 and pane 0 at 24, which ends at 24 +
// 9 = 33, the window's height. The first spare row makes pane 0 higher, the second pane 1.
TEST_F(Panes, PerspectiveGivesTheRemainderToTheLowerPanes) {
  Sheets(3);
  struct Case {
    int rem, h0, h1, h2;
  } cases[] = {{0, 9, 9, 9}, {1, 10, 9, 9}, {2, 10, 10, 9}};
  for (const Case& c : cases) {
    g_currentView.totalRows = static_cast<int16_t>(3 + 3 * 10 + c.rem);
    // Pane 0's sheet is input to the layout as well as output: the layout may replace it, as the
    // next test shows with 5 becoming 2. Each round therefore sets it again.
    g_currentView.panes[0].sheet = 0;
    PerspectiveLayout();
    ASSERT_EQ(g_currentView.paneCount, 3);
    EXPECT_EQ(g_currentView.panes[0].frameHeight, c.h0) << "remainder " << c.rem;
    EXPECT_EQ(g_currentView.panes[1].frameHeight, c.h1) << "remainder " << c.rem;
    EXPECT_EQ(g_currentView.panes[2].frameHeight, c.h2) << "remainder " << c.rem;
    EXPECT_EQ(g_currentView.panes[0].frameTop, 3 + 2 * 10 + 1 + (c.rem >= 1 ? 1 : 0));
    EXPECT_EQ(g_currentView.panes[1].frameTop, 3 + 10 + 1);
    EXPECT_EQ(g_currentView.panes[2].frameTop, 3 + 1);
    // Pane 0 is the front one at the bottom; pane 2 stands two columns further right than pane 1,
    // which gives the stepped look.
    EXPECT_EQ(g_currentView.panes[1].frameLeft, 6);
    EXPECT_EQ(g_currentView.panes[2].frameLeft, 8);
    EXPECT_EQ(PaneLayoutKind(), 3);
  }
}

TEST_F(Panes, PerspectiveShowsTheLastThreeVisibleSheets) {
  Sheets(5);
  // With sheet 4 hidden, the visible sheets are 0, 1, 2, 3 and 5. Starting at 5 would fill one
  // pane only, so the layout goes back to the last three visible ones: 2, 3 and 5.
  ColumnSetPut(g_hiddenSheets, 4, true);
  g_currentView.totalRows = 40;
  g_currentView.panes[0].sheet = 5;
  PerspectiveLayout();
  EXPECT_EQ(g_currentView.panes[0].sheet, 2);
  EXPECT_EQ(g_currentView.panes[1].sheet, 3);
  EXPECT_EQ(g_currentView.panes[2].sheet, 5);
  for (int i = 0; i < 3; ++i) EXPECT_NE(g_currentView.panes[i].flags & kPaneShowsSheet, 0) << "pane " << i;
  // The set of hidden sheets is a global and not part of the fixture, so the change is undone
  // here.
  ColumnSetPut(g_hiddenSheets, 4, false);
}

TEST_F(Panes, PerspectiveOnAShortFileLeavesTheUpperPanesEmpty) {
  Sheets(1);
  g_currentView.totalRows = 40;
  g_currentView.panes[0].sheet = 1;
  PerspectiveLayout();
  // The file has only sheets 0 and 1. The start moves back from 1 to 0 so that two panes can be
  // filled, and the third is left without its shows-a-sheet flag.
  EXPECT_EQ(g_currentView.panes[0].sheet, 0);
  EXPECT_NE(g_currentView.panes[0].flags & kPaneShowsSheet, 0);
  EXPECT_NE(g_currentView.panes[1].flags & kPaneShowsSheet, 0);
  EXPECT_EQ(g_currentView.panes[2].flags & kPaneShowsSheet, 0);
}

TEST_F(Panes, ClearingASplitKeepsTheLastRowsOnTheSheet) {
  g_currentView.totalRows = 3 + 1 + 20;   // one pane of 20 rows
  g_currentView.paneCount = 2;
  ViewCurrentPaneSet(&g_currentView, 0);
  SheetViewPos* p = PanePositionSelect(0);
  struct Case {
    // The sheet has rows 0 to 8191, so a pane of 20 rows can start no lower than 8192 - 20 = 8172.
    // A top row of 8180 is pulled back to that, 8172 just fits, and 100 stays.
    int top, want;
  } cases[] = {{8180, 8172}, {8172, 8172}, {100, 100}};
  for (const Case& c : cases) {
    p->topRow = static_cast<uint16_t>(c.top);
    p->pointerRow = static_cast<uint16_t>(c.top);
    // The clear leaves one pane, so each round has to set up a split again for it to have
    // something to remove.
    g_currentView.paneCount = 2;
    PaneSplitClear();
    EXPECT_EQ(g_currentView.paneCount, 1);
    EXPECT_EQ(g_currentView.panes[0].rowsShown, 20);
    EXPECT_EQ(PanePositionSelect(0)->topRow, c.want) << "top row " << c.top;
  }
}

// A window block: count, sync, current, zoom, then 8-byte pane entries.
void Entry(uint8_t* block, int pane, int offset, int height, int width, int left, int top) {
  // Pane entries follow the four header bytes: pane 0 starts at byte 4 and pane 1 at byte 12. The
  // 28-byte block below has room for three. The entry's last byte is not written and keeps the
  // block's zero.
  uint8_t* e = block + 4 + 8 * pane;
  // The offset is stored low byte first, in two bytes; the sizes and positions that follow take
  // one byte each.
  e[0] = static_cast<uint8_t>(offset & 0xFF);
  e[1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  e[2] = 5;
  e[3] = static_cast<uint8_t>(height);
  e[4] = static_cast<uint8_t>(width);
  e[5] = static_cast<uint8_t>(left);
  e[6] = static_cast<uint8_t>(top);
}

TEST_F(Panes, ARestoredSplitThatDoesNotFitIsCleared) {
  g_currentView.totalRows = 24;
  g_currentView.totalColumns = 60;
  uint8_t block[28] = {2, 1, 0, 0};
  Entry(block, 0, 0, 8, 52, 4, 4);
  Entry(block, 1, 0, 30, 52, 4, 13);   // stacked, ends far below the window
  PaneLayoutRestore(block, 0, 0);
  // Pane 1 would run from row 13 to 13 + 30 = 43 in a window of 24 rows. The whole split is given
  // up and the one remaining pane takes the full height; pane 1 is not merely cut short.
  EXPECT_EQ(g_currentView.paneCount, 1);
  EXPECT_EQ(g_currentView.panes[0].frameHeight, 24 - 3 - 1);

  // Now pane 1 ends at 13 + 6 = 19. Both entries start at column 4, which makes the layout kind 1,
  // panes stacked one above the other.
  Entry(block, 1, 0, 6, 52, 4, 13);   // now it fits
  PaneLayoutRestore(block, 0, 0);
  EXPECT_EQ(g_currentView.paneCount, 2);
  EXPECT_EQ(PaneLayoutKind(), 1);
  EXPECT_EQ(g_currentView.panes[1].frameTop, 13);
}

TEST_F(Panes, TitlesThatFillTheCellAreaAreDropped) {
  WindowRec* w = CurrentWorksheetWindow();
  const int cw = w->children->charWidth;
  // Titles must leave room for cells. Of 30 characters the border takes 5 and leaves 25, too few
  // for 3 titles of 9 (27) or for 4 (36). Of 40 characters 35 are left, so 3 titles stay.
  struct Case {
    int areaChars, titleColumns;
    bool kept;
  } cases[] = {{200, 2, true}, {30, 4, false}, {30, 3, false}, {40, 3, true}};
  for (const Case& c : cases) {
    MoveWindow(w->children->area, 0, 0, c.areaChars * cw, 400, TRUE);
    SheetViewPos* p = PanePositionSelect(0);
    p->firstTitleColumn = 0;
    // Dropping the titles sets this count to zero in the position record itself, so each case
    // writes it afresh.
    p->titleColumnCount = static_cast<uint8_t>(c.titleColumns);
    g_currentView.panes[0].frameLeft = 4;
    g_currentView.panes[0].flags |= kPaneShowsSheet;
    PaneLayoutCompute(1);
    // 9-character columns; the cell area starts after the 5-character border.
    EXPECT_EQ(PanePositionSelect(0)->titleColumnCount != 0, c.kept)
        << c.titleColumns << " title columns in " << c.areaChars << " characters";
    if (c.kept) {
      // Here xs is where the scrolling cells begin, to the right of the titles. Without titles it
      // falls together with xc, the start of the cell area.
      EXPECT_EQ(g_paneLayoutMetrics.xs, g_paneLayoutMetrics.xc + c.titleColumns * 9 * cw);
      EXPECT_EQ(PaneDrawRecords()[0].titleColumns, c.titleColumns);
    } else {
      EXPECT_EQ(PaneDrawRecords()[0].titleColumns, 0);
      EXPECT_EQ(g_paneLayoutMetrics.xs, g_paneLayoutMetrics.xc);
    }
  }
}

TEST_F(Panes, TheDeviceLayoutFollowsTheTextGrid) {
  WindowRec* w = CurrentWorksheetWindow();
  const int cw = w->children->charWidth, lh = w->children->lineHeight;
  g_currentView.paneCount = 2;
  g_currentView.panes[0].frameLeft = 4;
  g_currentView.panes[0].frameTop = 4;
  g_currentView.panes[0].frameWidth = 20;
  g_currentView.panes[1].frameLeft = 28;
  g_currentView.panes[1].frameTop = 4;
  PaneLayoutCompute(1);
  EXPECT_EQ(g_paneLayoutMetrics.x0, 0);
  // Text column 4 is device x 0, so the second pane's frame at column 28 starts at (28 - 4)
  // characters. The first pane ends at the same x where the second begins.
  EXPECT_EQ(g_paneLayoutMetrics.x1, 24 * cw);   // the left pane ends where its frame does
  EXPECT_EQ(g_paneLayoutMetrics.xc, 5 * cw);
  EXPECT_EQ(g_paneLayoutMetrics.yc, lh);
  EXPECT_EQ(g_paneLayoutMetrics.secondOfTwo, 0);
  EXPECT_EQ(PaneDrawRecords()[0].constant113, 113);
  PaneLayoutCompute(2);
  EXPECT_EQ(g_paneLayoutMetrics.x0, 24 * cw);
  EXPECT_EQ(g_paneLayoutMetrics.secondOfTwo, 1);
  // The layout's argument counts panes from 1, while the metrics and the draw records count from
  // 0.
  EXPECT_EQ(g_paneLayoutMetrics.pane, 1);
}

// The count is at least 1 even where no column fits, and it stops at the sheet's last column: from
// 250 there are six, 250 to 255. A run of hidden columns up to the sheet's end adds nothing, so
// with only columns 0 and 1 shown a width of 30 still gives 2.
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
    // The low 16 bits hold the count. The high half carries the widening checked further down, so
    // it is masked off.
    EXPECT_EQ(WholeColumnsCount(c.left, c.width, 0) & 0xFFFF, c.want) << "left " << c.left << " width " << c.width;
  }
  // The last case left the columns from 2 on hidden; the checks below need them all 9 wide again.
  std::memset(p->widths, 9, sizeof p->widths);
  EXPECT_EQ(WholeColumnsCount(0, 20, 1) & 0xFFFF, 3u);   // the part-shown third
  // Pointing with hidden columns shown widens the count by 18.
  p->hiddenCount = 1;
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2Point);
  // The width becomes 20 + 18 = 38 characters, which holds four columns of 9. The 18 comes back in
  // the high half, the 4 in the low one.
  EXPECT_EQ(WholeColumnsCount(0, 20, 0), (18u << 16) | 4u);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  p->hiddenCount = 0;
}

TEST_F(Panes, PaneSyncMovesTheColumnsOfStackedPanesAndTheRowsOfSideBySide) {
  Sheets(1);
  g_currentView.flags[0] |= kView1PaneSync;
  g_currentView.paneCount = 2;
  g_currentView.panes[0].sheet = g_currentView.panes[1].sheet = 0;
  g_currentView.panes[0].frameLeft = g_currentView.panes[1].frameLeft = 4;   // stacked
  ViewCurrentPaneSet(&g_currentView, 0);
  // Both panes show sheet 0, but the second of two panes takes its position from table 1. The two
  // records are thus separate, and a value found in both was copied by the sync.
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

  g_currentView.panes[1].frameLeft = 30;   // side by side
  // A value other than the 7 in pane 0, so that a column wrongly copied between side-by-side panes
  // would show.
  PanePositionSelect(1)->leftColumn = 2;
  PaneSyncApply();
  EXPECT_EQ(PanePositionSelect(1)->leftColumn, 2);
  EXPECT_EQ(PanePositionSelect(1)->topRow, 100);
}

TEST_F(Panes, TheSecondPaneOfATwoPaneWindowUsesTheSecondTable) {
  SheetViewPos** second = SheetPositionSlot(1, 0);
  ASSERT_EQ(SheetPositionCreate(second), 0);
  g_currentView.paneCount = 2;
  g_currentView.panes[1].sheet = 0;
  EXPECT_EQ(PanePositionSelect(1), *second);
  // Selecting a pane's position also makes that record the current one, though the window's
  // current pane was not changed here.
  EXPECT_EQ(CurrentPositionRecord(), *second);
  EXPECT_EQ(PanePositionSelect(0), *SheetPositionSlot(0, 0));
  g_currentView.paneCount = 3;
  // The second table serves only a window of exactly two panes. With three panes, pane 1 finds its
  // record in table 0 by its sheet.
  EXPECT_EQ(PanePositionSelect(1), *SheetPositionSlot(0, 0));
  ViewCurrentPaneSet(&g_currentView, 1);
  int index = -1;
  EXPECT_EQ(CurrentPaneInfo(&index), 0);
  EXPECT_EQ(index, 1);
  ViewCurrentPaneSet(&g_currentView, 0);
}

// The pairs are packed: pane 1 shows no sheet and is skipped, so pair 1 belongs to pane 2. The
// saved current pane remains a pane number, here 2, and is not an index into the pairs.
TEST_F(Panes, ViewPositionSaveFillsOnePairPerPaneThatShowsASheet) {
  Sheets(2);
  g_currentView.paneCount = 3;
  g_currentView.panes[0].sheet = 0;
  g_currentView.panes[1].sheet = 1;
  g_currentView.panes[2].sheet = 2;
  g_currentView.panes[1].flags &= static_cast<uint8_t>(~kPaneShowsSheet);
  g_currentView.panes[0].flags |= kPaneShowsSheet;
  g_currentView.panes[2].flags |= kPaneShowsSheet;
  SheetPositionSelect(2, 0)->pointerRow = 9;
  ViewCurrentPaneSet(&g_currentView, 2);
  ViewPosSaved saved{};
  // A mark unlike the zeroed record, to reveal a write to the third pair, which has no pane to
  // fill it.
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
  // The changed flag goes, the scroll bar flag survives and the pointer-moved flag is added, so a
  // reset does not simply zero the flags.
  EXPECT_EQ(p->posFlags, kPosPointerMoved | kPosScrollBars);
  EXPECT_EQ(int{g_currentView.hScrollKept}, -1);
}

TEST_F(Panes, AnInactiveWindowsViewIsSwappedInAndBack) {
  WindowRec* first = CurrentWorksheetWindow();
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowServiceSelect(second, 1);
  g_currentView.panes[0].sheet = 0;
  // The first window is inactive, so its view lives in its own record; the live view in
  // g_currentView is the second window's and shows sheet 0.
  WindowSheetView(first)->view.panes[0].sheet = 7;
  WindowViewRec saved;
  ASSERT_EQ(ViewWindowSwapIn(first, &saved), 1);
  EXPECT_EQ(g_currentView.panes[0].sheet, 7);
  g_currentView.panes[0].sheet = 8;
  // Swapping out writes the live view, with its 8, back to the first window and then reinstates
  // the second window's view from `saved`. That record must stay untouched between the two calls.
  ViewWindowSwapOut(first, &saved);
  EXPECT_EQ(g_currentView.panes[0].sheet, 0);
  EXPECT_EQ(WindowSheetView(first)->view.panes[0].sheet, 8);
  EXPECT_EQ(ViewWindowSwapIn(second, &saved), 0);   // the current window's is live
}

}  // namespace

namespace {

// The units at a zoom, a screen resolution, a default pitch setting (0 none),
// the format set's first font size (0: no fonts) and the follow-font option,
// with a 7-pixel window font.
struct ZoomCase {
  uint16_t zoom;
  int16_t dpiY, dpiX;
  uint16_t pitch;
  uint16_t firstFont;
  bool follow;
  ZoomUnits want;
};

class ZoomAndClip : public ViewProgram {
 protected:
  WindowRec* w = nullptr;
  int16_t savedDpi[2]{};
  void SetUp() override {
    ViewProgram::SetUp();
    g_currentView.panelLines = 3;
    w = CurrentWorksheetWindow();
    ASSERT_NE(w, nullptr);
    savedDpi[0] = Device().screenDpiY;
    savedDpi[1] = Device().screenDpiX;
  }
  // The screen resolution, the follow-font option and the pitch setting live outside the fixture
  // and are put back before the base class tears down. The setting is read again after it is
  // written, as in the test that changes it.
  void TearDown() override {
    Device().screenDpiY = savedDpi[0];
    Device().screenDpiX = savedDpi[1];
    ZoomColumnsFollowFontSet(false);
    IniPutInt("DEFAULT_PITCH", "pitch", 0);
    DefaultPitchRead();
    ViewProgram::TearDown();
  }
  // Sets only the option. The tests call PaneLayoutCompute afterwards and read the units then.
  void Zoom(uint16_t zoom) { WindowSheetView(w)->options.zoom = zoom; }
};

// The expected row unit is zoom x vertical dpi / 72: 100 x 96 / 72 = 133. The horizontal unit is
// zoom x horizontal dpi / 1000: 150 x 144 / 1000 = 21.6, so 22. Five points are 5 x zoom / 100 x
// dpi / 72: at zoom 200 and 120 dpi that is 16.7, so 17.
TEST_F(ZoomAndClip, TheUnitsFollowZoomResolutionAndDefaultFont) {
  const ZoomCase cases[] = {
      // row unit, horizontal unit, default size, 120, column unit, half, 5 points
      {100, 96, 96, 0, 0, false, {133, 10, 10, 120, 7, 4, 7}},
      {200, 120, 120, 0, 12, true, {333, 24, 12, 120, 17, 9, 17}},
      {50, 96, 96, 14, 12, true, {67, 5, 14, 120, 5, 3, 3}},     // the setting before the file's font
      {150, 72, 144, 0, 12, false, {150, 22, 12, 120, 7, 4, 7}},  // 7.5 points rounds down
      {400, 96, 96, 0, 100, true, {533, 38, 100, 120, 280, 140, 27}},  // zoom x size passes 16 bits
  };
  // With follow-font on, the column unit is this width x default size / 10 x zoom / 100: 7 x 12 x
  // 200 / 1000 = 16.8, so 17. With it off, the unit stays 7 at any zoom. The half unit rounds up,
  // 7 giving 4.
  w->children->charWidth = 7;
  // The layout works with the untitled file's own set: each case puts its
  // first font there for the time being.
  FormatSet* set = FileFormatSet(0);
  ASSERT_NE(set, nullptr);
  FontTableEntry* const keptTable = set->fontTable;
  const uint16_t keptCount = set->fontCount;
  for (const ZoomCase& c : cases) {
    FontDescription desc{};
    desc.size = c.firstFont;
    FontTableEntry entry{&desc, kFontEntryUsed};
    set->fontTable = &entry;
    // A count of zero stands for a set without fonts; if no pitch is set either, the default size
    // is 10.
    set->fontCount = c.firstFont ? 1 : 0;
    ASSERT_TRUE(IniPutInt("DEFAULT_PITCH", "pitch", c.pitch));
    DefaultPitchRead();
    Device().screenDpiY = c.dpiY;
    Device().screenDpiX = c.dpiX;
    ZoomColumnsFollowFontSet(c.follow);
    Zoom(c.zoom);
    PaneLayoutCompute(1);
    const ZoomUnits& u = ZoomUnitsGet();
    const std::string at = "zoom " + std::to_string(c.zoom) + " dpi " + std::to_string(c.dpiY);
    EXPECT_EQ(u.rowUnit, c.want.rowUnit) << at;
    EXPECT_EQ(u.horizontalUnit, c.want.horizontalUnit) << at;
    EXPECT_EQ(u.defaultFontSize, c.want.defaultFontSize) << at;
    EXPECT_EQ(u.referenceSize, 120) << at;
    EXPECT_EQ(u.columnUnit, c.want.columnUnit) << at;
    EXPECT_EQ(u.halfColumnUnit, c.want.halfColumnUnit) << at;
    EXPECT_EQ(u.fivePoints, c.want.fivePoints) << at;
    // The layout measures columns and rows in these units.
    EXPECT_EQ(g_paneLayoutMetrics.columnUnit, c.want.columnUnit) << at;
    EXPECT_EQ(WorkRowMetricsGet().rowUnit, c.want.rowUnit) << at;
  }
  // The set's table pointer still refers to a local of the last round, which is gone, so the kept
  // table and count go back before anything else uses the set.
  set->fontTable = keptTable;
  set->fontCount = keptCount;
}

TEST_F(ZoomAndClip, ANewZoomIsNotAnsweredFromTheLastRowConversion) {
  Device().screenDpiY = Device().screenDpiX = 96;
  Zoom(100);
  PaneLayoutCompute(1);
  const int16_t height = WorkRowHeightGet(0);
  const int16_t at100 = WorkRowHeightUnits(0);
  EXPECT_EQ(at100, std::max<int16_t>(1, MulDivRound(height, 133, 100)));
  Zoom(200);
  PaneLayoutCompute(1);
  // The same row is asked for again, and only the unit has changed: 200 x 96 / 72 = 267 in place
  // of 133. A height remembered without its unit would come back as the old value. The result is
  // never below 1.
  EXPECT_EQ(WorkRowHeightUnits(0), std::max<int16_t>(1, MulDivRound(height, 267, 100)));
  EXPECT_NE(WorkRowHeightUnits(0), at100);
}

TEST_F(ZoomAndClip, TitleColumnsAreMeasuredInTheZoomedColumnUnit) {
  w->children->charWidth = 7;
  MoveWindow(w->children->area, 0, 0, 600, 400, TRUE);
  // The untitled file's set without fonts: the 10-point default.
  FormatSet* set = FileFormatSet(0);
  ASSERT_NE(set, nullptr);
  const uint16_t keptCount = set->fontCount;
  // No fonts means a size of 10, so the column unit is 7 x 10 x 200 / 1000 = 14. Two titles take 2
  // x 9 x 14 = 252 pixels, which the 600-pixel area can hold.
  set->fontCount = 0;
  ZoomColumnsFollowFontSet(true);
  Zoom(200);   // 10-point default: a column unit of 14
  SheetViewPos* p = PanePositionSelect(0);
  p->firstTitleColumn = 0;
  p->titleColumnCount = 2;
  g_currentView.panes[0].frameLeft = 4;
  g_currentView.panes[0].flags |= kPaneShowsSheet;
  PaneLayoutCompute(1);
  EXPECT_EQ(g_paneLayoutMetrics.columnUnit, 14);
  EXPECT_EQ(g_paneLayoutMetrics.xs, g_paneLayoutMetrics.xc + 2 * 9 * 14);
  // The cell width in column units, rounded up: 28 pixels are 2 units, 29 are 3.
  EXPECT_EQ(PaneDrawRecords()[0].charWidths, (g_paneLayoutMetrics.cellWidth + 13) / 14);
  set->fontCount = keptCount;
}

TEST_F(ZoomAndClip, TheClipIsTheCellAreaCutToThePendingUpdate) {
  MoveWindow(w->children->area, 0, 0, 400, 300, TRUE);
  UpdateRectSet(-16384, -16384, 16384, 16384);
  g_currentView.panes[0].frameLeft = 4;
  g_currentView.panes[0].frameTop = 4;
  PaneLayoutCompute(1);
  const PaneMetrics& m = g_paneLayoutMetrics;
  // The cases on the frame and the row numbers mean something only if there is a strip to the left
  // of and above the cells.
  ASSERT_GT(m.xc, 0);
  ASSERT_GT(m.yc, 0);
  ASSERT_EQ(m.x1, 400);
  ASSERT_EQ(m.y1, 300);
  // Update rectangles exclude their right and bottom edges, while the clip includes them: an
  // update up to 150 gives a clip up to 149. An update that ends at xc therefore touches no cell
  // and leaves an empty clip. A changed view ignores the update and takes the whole cell area.
  struct Case {
    const char* what;
    int16_t update[4];   // left -1: none pending
    bool viewChanged;
    int16_t want[4];     // inclusive; right < left: empty
  };
  const int16_t xc = m.xc, yc = m.yc;
  const Case cases[] = {
      {"nothing pending", {-1, 0, 0, 0}, false, {xc, yc, 399, 299}},
      {"inside the cells", {100, 120, 150, 200}, false, {100, 120, 149, 199}},
      {"over the frame", {0, 0, 200, 100}, false, {xc, yc, 199, 99}},
      {"past the window", {300, 250, 900, 900}, false, {300, 250, 399, 299}},
      {"view changed", {100, 120, 150, 200}, true, {xc, yc, 399, 299}},
      {"only the row numbers", {0, 0, int16_t(xc), 300}, false, {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    w->updateLeft = c.update[0];
    w->updateTop = c.update[1];
    w->updateRight = c.update[2];
    w->updateBottom = c.update[3];
    // Sets or clears the flag in every round, so that the changed view of one case does not carry
    // into the next.
    g_currentView.flags[2] = static_cast<uint8_t>(c.viewChanged ? g_currentView.flags[2] | kView3Changed
                                                              : g_currentView.flags[2] & ~kView3Changed);
    PaneClipSet();
    int16_t clip[4];
    ClipGet(clip);
    // An empty clip is known by its right edge lying left of its left edge; its exact coordinates
    // are not part of the check.
    if (c.want[2] < c.want[0]) {
      EXPECT_LT(clip[2], clip[0]) << c.what;
    } else {
      EXPECT_EQ(clip[0], c.want[0]) << c.what;
      EXPECT_EQ(clip[1], c.want[1]) << c.what;
      EXPECT_EQ(clip[2], c.want[2]) << c.what;
      EXPECT_EQ(clip[3], c.want[3]) << c.what;
    }
  }
}

TEST_F(ZoomAndClip, TheClipReachesTheSelectedDevice) {
  MoveWindow(w->children->area, 0, 0, 400, 300, TRUE);
  UpdateRectSet(-16384, -16384, 16384, 16384);
  g_currentView.panes[0].frameLeft = 4;
  g_currentView.panes[0].frameTop = 4;
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  // A new memory DC holds a bitmap of one pixel, which would limit the clip box. The bitmap is
  // made from the screen DC because one made from the memory DC would be monochrome.
  HBITMAP bm = CreateCompatibleBitmap(screen, 400, 300);
  HGDIOBJ old = SelectObject(dc, bm);
  ASSERT_EQ(DeviceSelect(dc, kModePane), 0);
  PaneLayoutCompute(1);
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
  w->updateLeft = 100, w->updateTop = 120, w->updateRight = 150, w->updateBottom = 200;
  PaneClipSet();
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 120);
  // GetClipBox excludes the right and bottom edges, so the update's 150 and 200 come back as they
  // were given.
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.bottom, 200);
  DeviceTearDown();
  // The bitmap has to be out of the DC before it can be deleted, so the old one is selected back
  // first.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  ReleaseDC(0, screen);
}

}  // namespace
