// Column widths, hidden and explicit widths and the cell pointer follow
// whole columns inserted and deleted by the commands, on every sheet of the
// command and on none other, and come back with the command's undo.
#include <cstring>

#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "structcmds.h"
#include "undo.h"
#include "view_fixture.h"
#include "viewcmds.h"

namespace {

// Each case runs ColumnsInsert or ColumnsDelete and reads the view positions of the first file's
// sheets directly. SetUp gives sheets 0 to 2 widths that differ between neighbours, so a shift by
// a wrong count shows, and a default of 7 that the pattern, starting at 20, cannot produce. A
// hidden column has width 0, its real width in savedWidths and a place in hiddenCount, and all
// three have to stay in step when columns move.
constexpr int kLast = kColumns - 1;

class ColumnsFollow : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    // Undo is switched on only when it is off; the undo case depends on it.
    if (UndoState() == kUndoOff) {
      ASSERT_EQ(UndoEnable(), 0);
    }
    ASSERT_EQ(SheetRunInsert(1, 2), 0);
    for (int s = 0; s <= 2; ++s) {
      SheetViewPos** slot = SheetPositionSlot(0, s);
      ASSERT_NE(slot, nullptr);
      // A sheet's slot can be empty. It is filled here because Pos follows it without a check.
      if (!*slot) {
        ASSERT_EQ(SheetPositionCreate(slot), 0);
      }
      // Every column has a width of its own: 20 + its number, cut.
      for (int c = 0; c < kColumns; ++c) Pos(s).widths[c] = uint8_t(20 + c % 200);
      Pos(s).defaultWidth = 7;
    }
    UndoBeginCommand();
  }
  // Valid only for the sheets whose slots SetUp has filled, 0 to 2.
  static SheetViewPos& Pos(int sheet) { return **SheetPositionSlot(0, sheet); }
  // The width is saved before it is zeroed. Hiding the same column twice would save 0 and count it
  // twice.
  static void Hide(int sheet, int column) {
    SheetViewPos& p = Pos(sheet);
    p.savedWidths[column] = p.widths[column];
    p.widths[column] = 0;
    ++p.hiddenCount;
  }
  // Both corners lie in row 0; with 0 as their second argument the commands still act on the whole
  // columns.
  static RangeDesc Columns(int c0, int c1, int s0 = 0, int s1 = 0) {
    RangeDesc d;
    MakeRangeDesc(&d, MakeCellAddr(unsigned(c0), unsigned(s0), 0), MakeCellAddr(unsigned(c1), unsigned(s1), 0));
    return d;
  }
  // The width SetUp gave column c, so an expected value can name the column that a width came
  // from: Width(2) at column 5 means a move by three.
  static uint8_t Width(int c) { return uint8_t(20 + c % 200); }
};

// Columns 2 to 4 are three new ones, so column 2 goes to 5 with its explicit mark and column 10 to
// 13 with its saved width of 30. Of the two hidden columns one leaves the sheet, and the count
// falls to 1.
TEST_F(ColumnsFollow, InsertedColumnsPushWidthsRightAndTakeTheDefault) {
  SheetViewPos& p = Pos(0);
  ColumnSetPut(p.explicitWidths, 2, true);
  Hide(0, kLast - 1);   // falls off the sheet
  Hide(0, 10);          // moves to column 13
  const RangeDesc r = Columns(2, 4);
  ASSERT_EQ(ColumnsInsert(&r, 0), 0);
  struct Want {
    int column;
    uint8_t width;
    uint8_t saved;
    bool explicitWidth;
  } wants[] = {
      {0, Width(0), 0, false},      {1, Width(1), 0, false},   {2, 7, 0, false},
      {3, 7, 0, false},             {4, 7, 0, false},          {5, Width(2), 0, true},
      {13, 0, Width(10), false},    {kLast, Width(kLast - 3), 0, false},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.column);
    EXPECT_EQ(int(p.widths[w.column]), int(w.width));
    EXPECT_EQ(int(p.savedWidths[w.column]), w.saved);
    EXPECT_EQ(ColumnSetTest(p.explicitWidths, unsigned(w.column)), w.explicitWidth);
  }
  EXPECT_EQ(int(p.hiddenCount), 1) << "the hidden column pushed off the sheet no longer counts";
  EXPECT_EQ(int(Pos(1).widths[2]), Width(2)) << "another sheet keeps its widths";
}

// Two columns go, so each later one moves left by two: 3 to 1, 4 to 2 and the last to kLast - 2.
// Hidden column 1 is deleted and uncounted, hidden column 3 keeps its saved width, and the two
// places freed at the end take the default.
TEST_F(ColumnsFollow, DeletedColumnsPullWidthsLeftAndFreeTheLastOnes) {
  SheetViewPos& p = Pos(0);
  Hide(0, 1);
  Hide(0, 3);
  const RangeDesc r = Columns(1, 2);
  ASSERT_EQ(ColumnsDelete(&r, 0), 0);
  EXPECT_EQ(int(p.hiddenCount), 1);
  EXPECT_EQ(int(p.widths[1]), 0) << "the former D, hidden, is now B";
  EXPECT_EQ(int(p.savedWidths[1]), Width(3));
  EXPECT_EQ(int(p.widths[2]), Width(4));
  EXPECT_EQ(int(p.widths[kLast - 2]), Width(kLast));
  EXPECT_EQ(int(p.widths[kLast - 1]), 7);
  EXPECT_EQ(int(p.widths[kLast]), 7);
}

TEST_F(ColumnsFollow, ThePointerFollowsItsColumn) {
  struct Case {
    int pointer;
    int first, last;
    int deleted;   // 1 deleted, 0 inserted
    int want;
  } cases[] = {
      {5, 1, 2, 1, 3},    // right of the run: back with it
      {2, 1, 3, 1, 1},    // in the run: the column after it, now at its place
      {0, 1, 2, 1, 0},    // left of it: stays
      {5, 1, 2, 0, 5},    // an insertion moves the cells, not the pointer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // The cases share one sheet, so the pointer is placed anew for each; the widths shifted by
    // earlier cases do not matter here.
    ASSERT_EQ(CellPointerGoTo(MakeCellAddr(unsigned(c.pointer), 0, 4)), 0);
    const RangeDesc r = Columns(c.first, c.last);
    ASSERT_EQ(c.deleted ? ColumnsDelete(&r, 0) : ColumnsInsert(&r, 0), 0);
    // The sheet's own record and the address of the cell pointer must agree.
    EXPECT_EQ(int(Pos(0).pointerColumn), c.want);
    EXPECT_EQ(int(CellAddrColumn(CellPointerAddress())), c.want);
  }
}

TEST_F(ColumnsFollow, EverySheetOfTheCommandAndUndoPutsTheWidthsBack) {
  // Hidden before the copies are taken, so undo has to bring back a hidden column too.
  Hide(1, 6);
  uint8_t before[3][kColumns];
  for (int s = 0; s < 3; ++s) std::memcpy(before[s], Pos(s).widths, kColumns);
  // The command is opened after the direct writes to the widths, so undoing it takes back the
  // insertion alone.
  UndoBeginCommand();
  UndoMarkCommandStart();
  const RangeDesc r = Columns(3, 4, 0, 1);
  ASSERT_EQ(ColumnsInsert(&r, 0), 0);
  // Two columns go in at 3, so column 3 is found at 5 and hidden column 6 at 8.
  EXPECT_EQ(int(Pos(0).widths[5]), Width(3));
  EXPECT_EQ(int(Pos(1).widths[5]), Width(3));
  EXPECT_EQ(int(Pos(1).widths[8]), 0) << "the hidden column moved with its cells";
  EXPECT_EQ(int(Pos(2).widths[5]), Width(5)) << "a sheet outside the range keeps its widths";
  ASSERT_EQ(UndoPerform(), 0);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(std::memcmp(before[s], Pos(s).widths, kColumns), 0) << s;
  EXPECT_EQ(int(Pos(1).hiddenCount), 1);
}

// With 1 as the second argument only the cells of the range move. The column widths serve the
// other rows as well and stay: column 2 keeps 22 and does not take the default 7.
TEST_F(ColumnsFollow, ColumnsWithinARangeLeaveTheWidths) {
  const RangeDesc r = Columns(2, 4);
  ASSERT_EQ(ColumnsInsert(&r, 1), 0);
  EXPECT_EQ(int(Pos(0).widths[2]), Width(2));
  ASSERT_EQ(ColumnsDelete(&r, 1), 0);
  EXPECT_EQ(int(Pos(0).widths[2]), Width(2));
}

}  // namespace
