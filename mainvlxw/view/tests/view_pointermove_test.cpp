// Cell-pointer movement: the sheet edges and frozen titles that refuse a
// move, END and FILE followed by a key, pages and screens, sheets of other
// files, repeat counts and the confinement band.
#include <cstring>
#include <vector>

#include "cellwrite.h"
#include "filehandle.h"
#include "keyboard.h"
#include "openfile.h"
#include "pointermove.h"
#include "view_fixture.h"
#include "viewkeys.h"

namespace {

class Move : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    Sheets(0, 2);
    g_currentView.paneCount = 1;
    ViewCurrentPaneSet(&g_currentView, 0);
    PaneRec& pane = g_currentView.panes[0];
    pane.sheet = 0;
    pane.flags = static_cast<uint8_t>(pane.flags | kPaneShowsSheet);
    pane.rowsShown = 20;
    pane.cellWidth = 72;   // eight columns of 9
    Reset();
  }
  void TearDown() override {
    KeyModeWordSet(0);
    FindConfineEnd();
    ViewProgram::TearDown();
  }
  // Sheets first..last of file 0, each with a position record.
  void Sheets(int first, int last) {
    ViewTestFile();
    if (FileLastSheet(0) < last) {
      ASSERT_EQ(SheetRunInsert(FileLastSheet(0) + 1, last - FileLastSheet(0)), 0);
    }
    for (int s = first; s <= last; ++s) Record(s);
  }
  void Record(int s) {
    SheetViewPos** slot = SheetPositionSlot(0, s);
    ASSERT_NE(slot, nullptr);
    if (!*slot) {
      ASSERT_EQ(SheetPositionCreate(slot), 0);
    }
  }
  // The current sheet's pointer and view at (column, row), no titles.
  void Reset(int column = 0, int row = 0) {
    SheetViewPos* p = CurrentPositionSelect();
    p->titleColumnCount = p->titleRowCount = 0;
    p->leftColumn = static_cast<uint8_t>(column);
    p->topRow = static_cast<uint16_t>(row);
    p->pointerColumn = static_cast<uint8_t>(column);
    p->pointerRow = static_cast<uint16_t>(row);
    std::memset(p->widths, 9, sizeof p->widths);
    p->posFlags = 0;
    PaneColumnsFit(0);
    TitleBoundsCompute();
    EdgeSignalClear();
  }
  static SheetViewPos* P() { return CurrentPositionSelect(); }
  static CellAddr At() { return CellPointerAddress(); }
};

}  // namespace

TEST_F(Move, AMoveOffTheSheetSetsOnlyTheEdgeSignal) {
  struct Case {
    int column, row, dc, dr;
  } cases[] = {{255, 5, 1, 0}, {4, 8191, 0, 1}, {0, 7, -1, 0}, {3, 0, 0, -1}};
  for (const Case& c : cases) {
    Reset(c.column, c.row);
    const uint8_t left = P()->leftColumn;
    const uint16_t top = P()->topRow;
    KeyModeWordSet(kKeyModeEnd);
    EXPECT_EQ(CellPointerMoveBy(c.dc, c.dr), 0);
    EXPECT_EQ(EdgeSignal(), 1) << c.column << "," << c.row;
    EXPECT_EQ(At(), MakeCellAddr(c.column, 0, c.row));
    EXPECT_EQ(P()->leftColumn, left);
    EXPECT_EQ(P()->topRow, top);
    EXPECT_EQ(KeyModeWord() & kKeyModeEnd, 0) << "a refused move turns END off";
  }
}

TEST_F(Move, FrozenTitleRowsStopTheUpKeyButNotAGoTo) {
  SheetViewPos* p = P();
  p->firstTitleRow = 0;
  p->titleRowCount = 2;
  p->topRow = 2;
  p->pointerRow = 2;
  TitleBoundsCompute();
  EXPECT_EQ(g_currentView.titleRowBound, 2);
  EXPECT_EQ(PointerKeyMove(6148, 1), -1);
  EXPECT_EQ(CellAddrRow(At()), 2u);
  EXPECT_EQ(CellPointerGoTo(MakeCellAddr(0, 0, 1)), 0);
  EXPECT_EQ(CellAddrRow(At()), 1u);
  EXPECT_EQ(g_currentView.titleRowBound, 0) << "going into the titles clears the bound";
}

TEST_F(Move, EndAndAnArrowStopAtTheBlocksEdgeOnAVisibleColumn) {
  for (int c = 0; c <= 5; ++c) ASSERT_EQ(CellPutLabel(MakeCellAddr(c, 0, 3), "x", '\''), 0);
  Reset(0, 3);
  EXPECT_EQ(EndModeToggle(), 0);
  EXPECT_EQ(PointerKeyMove(6151, 1), 0);
  EXPECT_EQ(At(), MakeCellAddr(5, 0, 3));
  EXPECT_EQ(KeyModeWord() & kKeyModeEnd, 0);
  // The block's end lies on a hidden column: the next visible one to its right.
  Reset(0, 3);
  P()->widths[5] = 0;
  P()->widths[6] = 0;
  EndModeToggle();
  EXPECT_EQ(CellPointerMoveBy(1, 0), 0);
  EXPECT_EQ(At(), MakeCellAddr(7, 0, 3));
}

// END and an arrow key: from above a block to its first cell, from inside
// it to its last, from a column's last filled cell to the sheet's last row.
TEST_F(Move, EndAndDownFollowTheColumnsBlocks) {
  for (int r = 4; r <= 8; ++r) ASSERT_EQ(CellPutLabel(MakeCellAddr(2, 0, r), "x", '\''), 0);
  struct Case {
    int fromRow, toRow;
    uint16_t key;
  } cases[] = {{1, 4, 6149}, {4, 8, 6149}, {6, 8, 6149}, {8, 8191, 6149}, {8191, 8, 6148}, {6, 4, 6148}};
  for (const Case& c : cases) {
    Reset(0, c.fromRow);
    ASSERT_EQ(GoToCell(static_cast<uint16_t>(c.fromRow), 2 * 256, kGoToCell), 0);
    EXPECT_EQ(PointerKeyMove(6147, 1), 0);
    EXPECT_EQ(PointerKeyMove(c.key, 1), 0);
    EXPECT_EQ(At(), MakeCellAddr(2, 0, unsigned(c.toRow))) << "from row " << c.fromRow;
    EXPECT_EQ(KeyModeWord() & kKeyModeEnd, 0);
  }
}

TEST_F(Move, PageUpStopsBelowTheTitles) {
  SheetViewPos* p = P();
  p->firstTitleRow = 0;
  p->titleRowCount = 2;
  p->topRow = 12;
  p->pointerRow = 14;
  TitleBoundsCompute();
  EXPECT_EQ(PageMove(-1), 0);
  EXPECT_EQ(CellAddrRow(At()), 2u);
  EXPECT_EQ(P()->topRow, 2);
  EXPECT_EQ(EdgeSignal(), 0);
  // Down a page, then the bottom: top + rows shown stays within the sheet.
  Reset(0, 8180);
  P()->topRow = 8170;
  EXPECT_EQ(PageMove(1), 0);
  EXPECT_EQ(P()->topRow, 8192 - 20);
  EXPECT_EQ(CellAddrRow(At()), 8191u);
  EXPECT_EQ(PageMove(1), 0);
  EXPECT_EQ(EdgeSignal(), 1);
}

TEST_F(Move, BigRightPastColumn254IsRefused) {
  Reset(240, 0);
  ASSERT_EQ(g_currentView.panes[0].wholeColumns, 8);
  EXPECT_EQ(BigColumnMove(1), 8);
  EXPECT_EQ(P()->leftColumn, 248);
  EXPECT_EQ(CellAddrColumn(At()), 248u);
  EXPECT_EQ(BigColumnMove(1), 0);
  EXPECT_EQ(EdgeSignal(), 1);
  EXPECT_EQ(P()->leftColumn, 248);
  EdgeSignalClear();
  EXPECT_EQ(BigColumnMove(-1), -8);
  EXPECT_EQ(P()->leftColumn, 240);
}

// A count moves that many screens; the screens before a refusal stay moved
// and only a refused first screen signals the edge.
TEST_F(Move, BigMovesTakeTheirCount) {
  struct Case {
    int startLeft, count, left, signal;
  } cases[] = {
      {0, 3, 24, 0},      // three screens right
      {232, 4, 248, 0},   // two screens, the third would pass 254
      {248, 2, 248, 1},   // refused at once
      {40, -3, 16, 0},    // three screens left
      {8, -3, 0, 0},      // stops at column A
      {0, -2, 0, 1},
  };
  for (const Case& c : cases) {
    Reset(c.startLeft, 3);
    EdgeSignalClear();
    EXPECT_EQ(BigColumnMove(c.count), c.left - c.startLeft) << c.startLeft << " by " << c.count;
    EXPECT_EQ(P()->leftColumn, c.left);
    EXPECT_EQ(CellAddrColumn(At()), static_cast<unsigned>(c.left));
    EXPECT_EQ(CellAddrRow(At()), 3u);
    EXPECT_EQ(EdgeSignal(), c.signal) << c.startLeft << " by " << c.count;
  }
  Reset(0, 0);
  EXPECT_EQ(PointerKeyMove(6156, 2), 0);
  EXPECT_EQ(P()->leftColumn, 16);
  EXPECT_EQ(PointerKeyMove(6154, 2), 0);
  EXPECT_EQ(P()->leftColumn, 0);
}

TEST_F(Move, ARepeatCountMovesInOneStepAndClampsAtTheLastRow) {
  Reset(0, 8188);
  EXPECT_EQ(PointerKeyMove(6149, 5), 0);
  EXPECT_EQ(CellAddrRow(At()), 8191u);
  EXPECT_EQ(EdgeSignal(), 0);
  Reset(0, 10);
  EXPECT_EQ(PointerKeyMove(6149, 5), 0);
  EXPECT_EQ(CellAddrRow(At()), 15u);
  // Down past the rows shown scrolls so the pointer is on the last row shown.
  EXPECT_EQ(PointerKeyMove(6149, 20), 0);
  EXPECT_EQ(P()->topRow, 35 - 20 + 1);
}

TEST_F(Move, HiddenColumnsAreSkipped) {
  Reset(2, 0);
  P()->widths[3] = 0;
  P()->widths[4] = 0;
  EXPECT_EQ(CellPointerMoveBy(1, 0), 0);
  EXPECT_EQ(CellAddrColumn(At()), 5u);
  EXPECT_EQ(CellPointerMoveBy(-1, 0), 0);
  EXPECT_EQ(CellAddrColumn(At()), 2u);
}

TEST_F(Move, ConfinementHoldsThePointerInTheBand) {
  FindConfineSet(MakeCellAddr(2, 0, 6), 4);   // C..F
  EXPECT_EQ(At(), MakeCellAddr(2, 0, 6));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PointerKeyMove(6151, 1), 0);
  EXPECT_EQ(CellAddrColumn(At()), 5u);
  EXPECT_EQ(PointerKeyMove(6151, 1), -1) << "Right at F";
  EXPECT_EQ(CellAddrColumn(At()), 5u);
  Reset(2, 6);
  EXPECT_EQ(PointerKeyMove(6150, 1), -1) << "Left at C";
  EXPECT_EQ(CellAddrColumn(At()), 2u);
}

TEST_F(Move, SheetsStepAndStopAtTheLastSheetInUse) {
  EXPECT_EQ(PointerKeyMove(6158, 1), 0);
  EXPECT_EQ(CurrentSheet(), 1);
  ColumnSetPut(g_hiddenSheets, 2, true);
  EXPECT_EQ(PointerKeyMove(6158, 1), 0) << "the hidden last sheet: no visible sheet is left";
  EXPECT_EQ(CurrentSheet(), 1);
  ColumnSetPut(g_hiddenSheets, 2, false);
  EXPECT_EQ(SheetGoTo(2), 0);
  EXPECT_EQ(PointerKeyMove(6158, 1), -1);
  EXPECT_EQ(SheetGoTo(LastSheetOfAll() + 1), kMsgSheetPastLast);
  EXPECT_EQ(CurrentSheet(), 2);
  EXPECT_EQ(CellPointerGoTo(MakeCellAddr(1, 9, 1)), kMsgSheetPastLast);
  // Ctrl+PgDn from sheet 0 only signals.
  EXPECT_EQ(SheetGoTo(0), 0);
  EXPECT_EQ(PointerKeyMove(6159, 1), -1);
}

// With pane sync on, a sheet step brings the other pane back to where the
// panes stood: side by side, its columns are those the step left.
TEST_F(Move, ASheetStepKeepsTheSyncedPaneWhereThePanesStood) {
  g_currentView.flags[0] |= kView1PaneSync;
  g_currentView.paneCount = 2;
  g_currentView.panes[0].frameLeft = 4;
  g_currentView.panes[1].frameLeft = 30;   // side by side
  g_currentView.panes[1].sheet = 0;
  g_currentView.panes[1].rowsShown = 20;
  g_currentView.panes[1].cellWidth = 72;
  g_currentView.panes[1].flags = static_cast<uint8_t>(g_currentView.panes[1].flags | kPaneShowsSheet);
  SheetViewPos** second = SheetPositionSlot(1, 0);
  ASSERT_EQ(SheetPositionCreate(second), 0);
  ViewCurrentPaneSet(&g_currentView, 0);
  SheetViewPos* a = PanePositionSelect(0);
  a->leftColumn = 7;
  a->pointerColumn = 8;
  a->pointerRow = 40;
  a->topRow = 30;
  SheetViewPos* b = PanePositionSelect(1);
  std::memset(b->widths, 9, sizeof b->widths);
  b->leftColumn = 1;
  b->pointerColumn = 2;
  CurrentPositionSelect();
  ASSERT_EQ(PointerKeyMove(6158, 1), 0);
  ASSERT_EQ(CurrentSheet(), 1);
  EXPECT_EQ(PanePositionSelect(1)->pointerColumn, 8);
  EXPECT_EQ(PanePositionSelect(1)->leftColumn, 7);
  EXPECT_EQ(PanePositionSelect(1)->topRow, PanePositionSelect(0)->topRow) << "the rows follow the current pane";
  CurrentPositionSelect();
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PaneSync);
  g_currentView.paneCount = 1;
}

TEST_F(Move, TheNextFileIsEnteredAndItsWindowActivated) {
  // File 1 after file 0 (sheets 0-2), with a window of its own.
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  const int16_t second = FileBySheet(LastSheetOfAll());
  ASSERT_NE(second, 0);
  const int first = FileFirstSheet(second);
  Record(first);
  WindowRec* firstWindow = CurrentWorksheetWindow();
  uint16_t error = 1;
  WindowRec* secondWindow = SheetWindowCreate("B", second, &error);
  ASSERT_NE(secondWindow, nullptr);
  WindowActivateByFile(0);
  ASSERT_EQ(CurrentWorksheetWindow(), firstWindow);
  ASSERT_EQ(SheetGoTo(FileLastSheet(0)), 0);
  // With END pending the sheet key only signals.
  EndModeToggle();
  EXPECT_EQ(PointerKeyMove(6158, 1), -1);
  EXPECT_EQ(CurrentSheet(), FileLastSheet(0));
  EXPECT_EQ(CurrentWorksheetWindow(), firstWindow);
  EXPECT_EQ(PointerKeyMove(6158, 1), 0);
  EXPECT_EQ(CurrentSheet(), first);
  EXPECT_EQ(CurrentWorksheetWindow(), secondWindow) << "the next file's window is active";
  EXPECT_EQ(g_currentWindowFileId, second);
  // FILE Home: the file of sheet 0; FILE End: the last open file.
  EXPECT_EQ(FileModeToggle(), 0);
  EXPECT_EQ(HomeMove(), 0);
  EXPECT_EQ(FileBySheet(CurrentSheet()), 0);
  EXPECT_EQ(CurrentWorksheetWindow(), firstWindow);
  EXPECT_EQ(CurrentSheet(), FileLastSheet(0)) << "the file's remembered sheet";
  EXPECT_EQ(FileModeToggle(), 0);
  EXPECT_EQ(EndModeToggle(), 0);
  EXPECT_EQ(FileBySheet(CurrentSheet()), second);
  EXPECT_EQ(CurrentWorksheetWindow(), secondWindow);
  EXPECT_EQ(KeyModeWord() & (kKeyModeEnd | kKeyModeFile), 0);
}

TEST_F(Move, HomeAndPlacementWithoutScrolling) {
  Reset(30, 300);
  EXPECT_EQ(HomeMove(), 0);
  EXPECT_EQ(At(), MakeCellAddr(0, 0, 0));
  EXPECT_EQ(TopLeftCellAddress(), MakeCellAddr(0, 0, 0));
  CellPointerPlace(MakeCellAddr(40, 0, 500));
  EXPECT_EQ(At(), MakeCellAddr(40, 0, 500));
  EXPECT_EQ(TopLeftCellAddress(), MakeCellAddr(0, 0, 0)) << "placed without scrolling";
  EXPECT_NE(P()->posFlags & kPosNoScroll, 0);
  PointerPlaceEnd(1);
  EXPECT_EQ(P()->posFlags & kPosNoScroll, 0);
  EXPECT_EQ(P()->leftColumn, 40 - 7);
  EXPECT_EQ(P()->topRow, 500 - 19);
  EXPECT_EQ(CellTopLeftSetAt(MakeCellAddr(3, 0, 4)), 0);
  EXPECT_EQ(TopLeftCellAddress(), MakeCellAddr(3, 0, 4));
}

TEST_F(Move, ScrollLockScrollsTheViewAndKeepsTheCell) {
  Reset(3, 3);
  ScrollLockModeSet(1);
  EXPECT_EQ(CellPointerMoveBy(1, 2), 0);
  EXPECT_EQ(P()->leftColumn, 4);
  EXPECT_EQ(P()->topRow, 5);
  EXPECT_EQ(At(), MakeCellAddr(3, 0, 3)) << "the pointer keeps its cell";
  ScrollLockModeSet(0);
}

// The engine's lock-state word carries the source's lock state four bits
// up: Scroll Lock there is scroll-lock mode here; Caps and Num Lock are not.
TEST_F(Move, ScrollLockModeFollowsTheEnginesLockWord) {
  KeyModeWordSet(0);
  LockIndicatorsUpdate(static_cast<uint16_t>((kLockCaps | kLockNum) << 4));
  EXPECT_EQ(KeyModeWord(), 0);
  LockIndicatorsUpdate(static_cast<uint16_t>((kLockScroll | kLockNum) << 4 | kLockOvertype));
  EXPECT_EQ(KeyModeWord(), kKeyModeScrollLock | kKeyModeIndicators) << "a change asks for the indicators";
  KeyModeWordSet(kKeyModeScrollLock);
  LockIndicatorsUpdate(static_cast<uint16_t>(kLockScroll << 4));
  EXPECT_EQ(KeyModeWord(), kKeyModeScrollLock) << "no change, nothing asked";
  LockIndicatorsUpdate(0);
  EXPECT_EQ(KeyModeWord(), kKeyModeIndicators);
  KeyModeWordSet(0);
}

TEST_F(Move, CommonColumnWidthIgnoresHiddenColumns) {
  P()->widths[4] = 0;
  EXPECT_EQ(ColumnWidthCommon(MakeCellAddr(2, 0, 0), MakeCellAddr(6, 1, 0)), 9);
  P()->widths[5] = 12;
  EXPECT_EQ(ColumnWidthCommon(MakeCellAddr(2, 0, 0), MakeCellAddr(6, 0, 0)), -1);
  EXPECT_EQ(SheetColumnWidthSum(0, 2, 4), 9 + 0 + 12 + 9);
}

// The edge signal is the caller's to sound and to clear.
TEST(EdgeSignal, IsSetForTheCallerAndClearedByIt) {
  EdgeSignalClear();
  EXPECT_EQ(EdgeSignal(), 0);
  EdgeSignalSet();
  EXPECT_NE(EdgeSignal(), 0);
  EdgeSignalClear();
  EXPECT_EQ(EdgeSignal(), 0);
}
