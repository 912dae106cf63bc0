// The sheet view commands in the started program: column widths over
// ranges and sheets with their limits and refusals, hidden columns, frozen
// titles and the clock display, each undone from its journal entry, and the
// painted sheet after a width change.
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "dlgmgr.h"
#include "formatcmds.h"
#include "intl.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "undo.h"
#include "view_fixture.h"
#include "viewcmds.h"

namespace {

// Every test starts the program with a test file, turns undo on if it is off and opens a fresh
// undo command. The tests then call the commands directly and read the results from the sheet
// position records of file 0, which Sheets() has to create before Pos() may be used.
class ViewCommands : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    if (UndoState() == kUndoOff) {
      ASSERT_EQ(UndoEnable(), 0);
    }
    // Comes last, so that whatever opening the file recorded does not belong to the command a test
    // undoes.
    UndoBeginCommand();
  }
  // File 0 gets sheets 0 to `last`, each with its own position record.
  void Sheets(int last) {
    if (last > 0) {
      // With last = 29 the new sheets are 1 to 29, which with sheet 0 makes 30. For last = 0 there
      // is nothing to insert.
      ASSERT_EQ(SheetRunInsert(1, last), 0);
    }
    for (int s = 0; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(0, s);
      ASSERT_NE(slot, nullptr);
      // A slot that already holds a record keeps it, so settings made by opening the file are not
      // lost.
      if (!*slot) {
        ASSERT_EQ(SheetPositionCreate(slot), 0);
      }
    }
    // The sheets are no part of the commands undone.
    UndoBeginCommand();
  }
  // Looks the slot up anew at each call. Group mode changes which record a slot points to, so a
  // reference kept across such a change may name another sheet's record. An empty slot would be a
  // null dereference here.
  static SheetViewPos& Pos(int sheet) { return **SheetPositionSlot(0, sheet); }
  // Takes column and sheet of both corners, both inclusive; the rows are fixed at 0 to 5 because
  // column commands do not depend on them. Range(2, 0, 4, 1) is columns 2 to 4 on sheets 0 and 1.
  static RangeDesc Range(int c0, int s0, int c1, int s1) {
    RangeDesc d;
    MakeRangeDesc(&d, MakeCellAddr(unsigned(c0), unsigned(s0), 0), MakeCellAddr(unsigned(c1), unsigned(s1), 5));
    return d;
  }
  // The command's entries undone, as the Undo command does it.
  static void Undo() {
    // A failed ASSERT leaves this helper only, not the test that called it. After the undo a new
    // command is opened, so later changes are collected on their own.
    ASSERT_EQ(UndoPerform(), 0);
    UndoBeginCommand();
  }
};

TEST_F(ViewCommands, WidthLimitsAndHiddenColumns) {
  Sheets(0);
  SheetViewPos& p = Pos(0);
  const RangeDesc a = Range(0, 0, 0, 0);
  EXPECT_EQ(RangeColWidthSet(&a, 240), 0);
  EXPECT_EQ(p.widths[0], 240);
  EXPECT_TRUE(ColumnSetTest(p.explicitWidths, 0));
  // Counted after the accepted change, so the comparison below sees only what the refused one
  // would add.
  const int entries = UndoEntryCount();
  EXPECT_EQ(RangeColWidthSet(&a, 241), -1);
  EXPECT_EQ(p.widths[0], 240) << "a refused width changes nothing";
  EXPECT_EQ(UndoEntryCount(), entries) << "and records nothing";
  // A hidden column takes the width aside and stays hidden.
  const RangeDesc b = Range(1, 0, 1, 0);
  // Hiding is width 0 in widths, with the real width kept in savedWidths. That is why setting 17
  // now lands in savedWidths and reaches widths only when the column is shown again.
  ASSERT_EQ(RangeColumnsHide(&b), 0);
  EXPECT_EQ(p.widths[1], 0);
  EXPECT_EQ(RangeColWidthSet(&b, 17), 0);
  EXPECT_EQ(p.widths[1], 0);
  EXPECT_EQ(p.savedWidths[1], 17);
  ASSERT_EQ(RangeColumnsShow(&b), 0);
  EXPECT_EQ(p.widths[1], 17);
  // What is not a range is refused before anything changes.
  RangeDesc bad = a;
  // The addresses are still those of the valid range, so the type alone causes the refusal.
  bad.type = 3;
  EXPECT_EQ(RangeColWidthSet(&bad, 5), kMsgViewNotRange);
  EXPECT_EQ(RangeColWidthReset(&bad), kMsgViewNotRange);
  EXPECT_EQ(RangeColumnsHide(&bad), kMsgViewNotRange);
}

TEST_F(ViewCommands, ANullRangeIsThePointersColumn) {
  Sheets(0);
  // The arguments are column, sheet and row, so the pointer stands in column 3. Column 2 is
  // checked afterwards to show that its neighbour is untouched.
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(3, 0, 2)), 0);
  EXPECT_EQ(RangeColWidthSet(nullptr, 12), 0);
  EXPECT_EQ(Pos(0).widths[3], 12);
  EXPECT_EQ(Pos(0).widths[2], Pos(0).defaultWidth);
}

TEST_F(ViewCommands, UndoOfAWideChangeRestoresEveryWidthFromSeveralBlocks) {
  Sheets(29);
  // 30 sheets of 200 columns: 234 bytes a sheet, 4 sheets a block.
  for (int s = 0; s < 30; ++s)
    for (int c = 0; c < 200; ++c) Pos(s).widths[c] = uint8_t(1 + (s + c) % 30);
  // The width pattern runs from 1 to 30 and shifts by one with each sheet and column (sheet 7,
  // column 5 holds 1 + 12 = 13), so data restored to the wrong place shows. This one flag does the
  // same for the explicit bits: after the undo column 5 must have it and column 6 must not.
  ColumnSetPut(Pos(7).explicitWidths, 5, true);
  // The pattern was written straight into the records. The command under test starts here, so its
  // undo must lead back to exactly that pattern.
  UndoBeginCommand();
  const RangeDesc r = Range(0, 0, 199, 29);
  ASSERT_EQ(RangeColWidthSet(&r, 3), 0);
  for (int s : {0, 13, 29}) {
    EXPECT_EQ(Pos(s).widths[0], 3) << s;
    // Column 199 is the last inside the range and column 200 the first outside it, which pins the
    // inclusive end.
    EXPECT_EQ(Pos(s).widths[199], 3) << s;
    EXPECT_EQ(Pos(s).widths[200], Pos(s).defaultWidth) << "outside the range" << s;
    EXPECT_TRUE(ColumnSetTest(Pos(s).explicitWidths, 150)) << s;
  }
  Undo();
  // The mismatches of all 6000 widths are counted, so a failure gives one message and not
  // thousands.
  int wrong = 0;
  for (int s = 0; s < 30; ++s)
    for (int c = 0; c < 200; ++c) wrong += Pos(s).widths[c] != uint8_t(1 + (s + c) % 30);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(ColumnSetTest(Pos(7).explicitWidths, 5));
  EXPECT_FALSE(ColumnSetTest(Pos(7).explicitWidths, 6));
}

TEST_F(ViewCommands, ResetAndTheSheetDefault) {
  Sheets(1);
  const RangeDesc r = Range(2, 0, 3, 1);
  ASSERT_EQ(RangeColWidthSet(&r, 20), 0);
  // Separates the reset from the width set before it; without this the undo would take back both
  // and the 20 would be gone.
  UndoBeginCommand();
  ASSERT_EQ(RangeColWidthReset(&r), 0);
  for (int s : {0, 1}) {
    EXPECT_EQ(Pos(s).widths[2], Pos(s).defaultWidth);
    EXPECT_FALSE(ColumnSetTest(Pos(s).explicitWidths, 3));
  }
  Undo();
  EXPECT_EQ(Pos(1).widths[3], 20);
  // The flag has to come back with the width. The default set next depends on it, because a column
  // without the flag would be overwritten.
  EXPECT_TRUE(ColumnSetTest(Pos(1).explicitWidths, 3));
  // The default goes to every column without a width of its own.
  const uint8_t old = Pos(0).defaultWidth;
  ASSERT_EQ(SheetDefaultColWidthSet(0, 14), 0);
  EXPECT_EQ(Pos(0).defaultWidth, 14);
  EXPECT_EQ(Pos(0).widths[0], 14);
  EXPECT_EQ(Pos(0).widths[2], 20) << "an explicit width stays";
  EXPECT_EQ(Pos(1).widths[0], old) << "another sheet keeps its default";
  // The default has the same upper limit of 240 as a single column. The refused call leaves the
  // entries alone, so the undo that follows still takes back the 14.
  EXPECT_EQ(SheetDefaultColWidthSet(0, 241), -1);
  Undo();
  EXPECT_EQ(Pos(0).defaultWidth, old);
  EXPECT_EQ(Pos(0).widths[0], old);
}

TEST_F(ViewCommands, InteractiveWidthCancelsAndCommits) {
  Sheets(0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(6, 0, 9)), 0);
  const RangeDesc r = Range(1, 0, 2, 0);
  const uint8_t old = Pos(0).widths[1];
  // Begin takes the pointer from column 6 to column 1, the first of the range, and remembers the
  // view so that both ways of ending can return to it.
  ASSERT_EQ(ColWidthInteractiveBegin(&r), 0);
  EXPECT_EQ(Pos(0).pointerColumn, 1) << "the pointer goes to the range";
  // The trial width is in the records at once, before anything is committed, so Cancel has to
  // write the old widths back itself.
  EXPECT_EQ(ColWidthInteractiveSet(30), 0);
  EXPECT_EQ(Pos(0).widths[2], 30);
  // Taken after the trial width, so it shows that cancelling adds no journal entry of its own.
  const int entries = UndoEntryCount();
  ColWidthInteractiveCancel();
  EXPECT_EQ(Pos(0).widths[2], old);
  EXPECT_EQ(Pos(0).pointerColumn, 6) << "the view comes back";
  EXPECT_EQ(UndoEntryCount(), entries);
  ASSERT_EQ(ColWidthInteractiveBegin(&r), 0);
  EXPECT_EQ(ColWidthInteractiveSet(25), 0);
  // Commit keeps the 25 and makes it undoable, while the pointer returns to column 6 just as after
  // a cancel.
  EXPECT_EQ(ColWidthInteractiveCommit(), 0);
  EXPECT_EQ(Pos(0).widths[1], 25);
  EXPECT_EQ(Pos(0).pointerColumn, 6);
  Undo();
  EXPECT_EQ(Pos(0).widths[1], old);
}

TEST_F(ViewCommands, HidingColumnsMovesThePointerAndUndoShowsThem) {
  Sheets(1);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(3, 0, 0)), 0);
  const uint8_t w = Pos(0).widths[3];
  const RangeDesc r = Range(2, 0, 4, 1);
  // Columns 2 to 4 are hidden on both sheets, hence a hidden count of 3 on each.
  ASSERT_EQ(RangeColumnsHide(&r), 0);
  for (int s : {0, 1}) {
    EXPECT_EQ(Pos(s).widths[3], 0) << s;
    EXPECT_EQ(Pos(s).savedWidths[3], w) << s;
    EXPECT_EQ(Pos(s).hiddenCount, 3) << s;
  }
  // From column 3 the shown neighbours are 1 on the left and 5 on the right, and the right one is
  // taken.
  EXPECT_EQ(Pos(0).pointerColumn, 5) << "the pointer leaves the hidden columns";
  // The pointer steps over hidden columns.
  ASSERT_EQ(CellPointerMoveBy(-1, 0), 0);
  // A single step left from column 5 lands on 1, because 4, 3 and 2 have no width.
  EXPECT_EQ(Pos(0).pointerColumn, 1);
  Undo();
  for (int s : {0, 1}) {
    EXPECT_EQ(Pos(s).widths[3], w) << s;
    // The width set aside is cleared once it is back in widths.
    EXPECT_EQ(Pos(s).savedWidths[3], 0) << s;
    EXPECT_EQ(Pos(s).hiddenCount, 0) << s;
  }
  // Every column of a sheet cannot be hidden.
  const RangeDesc all = Range(0, 0, 255, 0);
  // A sheet has columns 0 to 255, and the pointer needs a shown one to stand in. The refusal comes
  // before any column is hidden, so the count stays 0.
  EXPECT_EQ(RangeColumnsHide(&all), kMsgHiddenColumnsLimit);
  EXPECT_EQ(Pos(0).hiddenCount, 0);
}

TEST_F(ViewCommands, HidingRefusesWhenTheNearestShownColumnIsATitle) {
  Sheets(0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(2, 0, 0)), 0);
  ASSERT_EQ(TitlesVerticalSet(), 0);
  // The pointer in column 2 freezes the columns to its left, 0 and 1.
  ASSERT_EQ(Pos(0).titleColumnCount, 2);
  // Columns 2 to 255 hidden would leave title column 1 the nearest.
  const RangeDesc r = Range(2, 0, 255, 0);
  EXPECT_EQ(RangeColumnsHide(&r), kMsgHiddenColumnsLimit);
  // Hiding 3 and 4 leaves column 2, which is not a title, for the pointer.
  const RangeDesc ok = Range(3, 0, 4, 0);
  EXPECT_EQ(RangeColumnsHide(&ok), 0);
}

TEST_F(ViewCommands, TitlesAreFrozenClearedAndUndone) {
  Sheets(0);
  SheetViewPos& p = Pos(0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(0, 0, 0)), 0);
  // Titles are the rows above the pointer. On the top row there are none, so the command is
  // refused and the record left as it was.
  EXPECT_EQ(TitlesHorizontalSet(), -1) << "the pointer on the top row";
  EXPECT_EQ(p.titleRowCount, 0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(2, 0, 3)), 0);
  UndoBeginCommand();
  // With the pointer in row 3, rows 0 to 2 are frozen and the scrolling part starts at row 3.
  ASSERT_EQ(TitlesHorizontalSet(), 0);
  EXPECT_EQ(p.firstTitleRow, 0);
  EXPECT_EQ(p.titleRowCount, 3);
  EXPECT_EQ(p.topRow, 3);
  // The start value 9 is a count that does not occur here, so a count that was not written would
  // show.
  uint16_t columns = 9, rows = 9;
  EXPECT_EQ(TitleCountsGet(&columns, &rows), 3);
  EXPECT_EQ(columns, 0);
  UndoBeginCommand();
  // The top row is already 3 from the first command, yet the titles are still rows 0 to 2 and not
  // an empty set. A command of its own lets the undo remove the columns and keep the rows.
  ASSERT_EQ(TitlesBothSet(), 0);
  EXPECT_EQ(p.titleRowCount, 3);
  EXPECT_EQ(p.titleColumnCount, 2);
  EXPECT_EQ(p.leftColumn, 2);
  EXPECT_EQ(TitleCountsGet(&columns, &rows), 3);
  EXPECT_EQ(columns, 2);
  Undo();
  EXPECT_EQ(p.titleRowCount, 3) << "the horizontal titles come back";
  EXPECT_EQ(p.titleColumnCount, 0);
  UndoBeginCommand();
  ASSERT_EQ(TitlesClear(), 0);
  EXPECT_EQ(p.titleRowCount, 0);
  // With no rows frozen, the view scrolls back to row 0 so that the former titles stay in sight.
  EXPECT_EQ(p.topRow, 0);
  Undo();
  EXPECT_EQ(p.titleRowCount, 3);
  EXPECT_EQ(p.firstTitleRow, 0);
  // A hidden column among them refuses vertical titles.
  ASSERT_EQ(TitlesClear(), 0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(3, 0, 0)), 0);
  // Writing 0 straight into widths is enough to make the column hidden for the check. The pointer
  // in column 3 would freeze 0 to 2, and column 1 lies among them.
  p.widths[1] = 0;
  EXPECT_EQ(TitlesVerticalSet(), kMsgTitleColumnHidden);
  EXPECT_EQ(p.titleColumnCount, 0);
}

TEST_F(ViewCommands, HiddenSheetsAreSkippedAndUndoShowsThem) {
  Sheets(3);
  ASSERT_EQ(SheetGoTo(1), 0);
  UndoBeginCommand();   // the move ends at ready, which opens the next command
  const RangeDesc one = Range(0, 1, 0, 2);
  ASSERT_EQ(SheetsHide(&one), 0);
  EXPECT_EQ(SheetHiddenTest(1), 1);
  EXPECT_EQ(SheetHiddenTest(2), 1);
  // The pane stood on sheet 1. Sheet 2 is hidden by the same command, so sheet 3 is the first one
  // it can show.
  EXPECT_EQ(CurrentSheet(), 3) << "the pane moves to the next visible sheet";
  // The pointer's sheet steps pass over them.
  ASSERT_EQ(SheetStepBy(-1), 0);
  EXPECT_EQ(CurrentSheet(), 0);
  // The last visible sheet of the file stays.
  const RangeDesc rest = Range(0, 0, 0, 3);
  // Sheets 0 and 3 are still visible and both are in the range. The command is refused as a whole,
  // so sheet 0 is not hidden on the way.
  EXPECT_EQ(SheetsHide(&rest), kMsgNoVisibleSheet);
  EXPECT_EQ(SheetHiddenTest(0), 0);
  Undo();
  EXPECT_EQ(SheetHiddenTest(1), 0);
  EXPECT_EQ(SheetHiddenTest(2), 0);
  EXPECT_EQ(CurrentSheet(), 1) << "undo puts the pane back on its sheet";
  UndoBeginCommand();
  ASSERT_EQ(SheetsHide(&one), 0);
  // Hiding and showing are separate commands, so the undo takes back the showing alone and the
  // sheets are hidden again.
  UndoBeginCommand();
  ASSERT_EQ(SheetsUnhide(&one), 0);
  EXPECT_EQ(SheetHiddenTest(2), 0);
  Undo();
  EXPECT_EQ(SheetHiddenTest(1), 1) << "undo of showing hides again";
  EXPECT_EQ(SheetHiddenTest(2), 1);
}

TEST_F(ViewCommands, GroupModeSharesTheWidthsOfEverySheetUntilUndone) {
  Sheets(2);
  // Makes the records differ before they are joined.
  Pos(2).widths[0] = 4;
  ASSERT_EQ(SheetGoTo(1), 0);
  ASSERT_EQ(FileGroupModeEnable(), 0);
  EXPECT_NE(FileGetGroupFlag(0), 0);
  // The slots hold the same pointer, so the sheets share one record and not equal copies. A
  // release or a write through one slot therefore concerns them all.
  EXPECT_EQ(SheetPositionSlot(0, 0)[0], SheetPositionSlot(0, 1)[0]);
  EXPECT_EQ(SheetPositionSlot(0, 2)[0], SheetPositionSlot(0, 1)[0]);
  // One sheet's width is every sheet's.
  UndoBeginCommand();
  const RangeDesc r = Range(3, 1, 3, 1);
  // The range names sheet 1 alone, but the write goes to the shared record and shows on sheets 0
  // to 2.
  ASSERT_EQ(RangeColWidthSet(&r, 22), 0);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(Pos(s).widths[3], 22) << s;
  Undo();
  EXPECT_EQ(Pos(0).widths[3], Pos(0).defaultWidth);
  ASSERT_EQ(RangeColWidthSet(&r, 22), 0);
  UndoBeginCommand();
  ASSERT_EQ(FileGroupModeDisable(), 0);
  EXPECT_EQ(FileGetGroupFlag(0), 0);
  EXPECT_NE(SheetPositionSlot(0, 0)[0], SheetPositionSlot(0, 1)[0]);
  EXPECT_EQ(Pos(2).widths[3], 22) << "each sheet keeps the shared settings";
  // Changes one copy to prove that the sheets are separate again: sheet 0 keeps its 22. The 7 also
  // serves the next step, where undoing the group has to bring back this difference.
  Pos(2).widths[3] = 7;
  EXPECT_EQ(Pos(0).widths[3], 22);
  // Undo of the group gives every sheet its own record back, as it was.
  UndoBeginCommand();
  ASSERT_EQ(FileGroupModeEnable(), 0);
  Undo();
  EXPECT_EQ(FileGetGroupFlag(0), 0);
  EXPECT_NE(SheetPositionSlot(0, 0)[0], SheetPositionSlot(0, 1)[0]);
  EXPECT_EQ(Pos(2).widths[3], 7);
  EXPECT_EQ(Pos(0).widths[3], 22);
  UndoBeginCommand();
  ASSERT_EQ(FileGroupModeEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(FileGroupModeDisable(), 0);
  // Has to join the separate records again, not just set the flag, which is why the pointers are
  // compared as well.
  Undo();
  EXPECT_NE(FileGetGroupFlag(0), 0) << "undo of leaving group mode shares again";
  EXPECT_EQ(SheetPositionSlot(0, 0)[0], SheetPositionSlot(0, 2)[0]);
  UndoBeginCommand();
  ASSERT_EQ(FilesGroupModeOff(), 0);
  EXPECT_EQ(FileGetGroupFlag(0), 0);
  EXPECT_NE(SheetPositionSlot(0, 0)[0], SheetPositionSlot(0, 2)[0]);
  // A sheet of a group leaves without taking the shared record from the
  // others; the last of them frees it at the end.
  UndoBeginCommand();
  ASSERT_EQ(FileGroupModeEnable(), 0);
  SheetViewPos* shared = SheetPositionSlot(0, 0)[0];
  // Sheet 1 leaves and the former sheet 2 moves down into slot 1, so slots 0 and 1 must both still
  // hold the shared record. Reading its width afterwards needs the record to be alive.
  ASSERT_EQ(SheetRecordsDelete(1, 1, 1), 0);
  EXPECT_EQ(SheetPositionSlot(0, 0)[0], shared);
  EXPECT_EQ(SheetPositionSlot(0, 1)[0], shared);
  EXPECT_EQ(shared->widths[3], 22);
}

TEST_F(ViewCommands, AWholeRecordEntryPutsTheSheetsRecordBack) {
  Sheets(1);
  // A copy by value, altered in width and pointer column, stands for the state an undo entry
  // carries.
  SheetViewPos before = Pos(1);
  before.widths[5] = 33;
  before.pointerColumn = 5;
  // The entry is three 16-bit words, low byte first, for kind, sheet and table, followed by the
  // whole record from byte 6.
  std::vector<uint8_t> entry(2 + 2 + 2 + sizeof(SheetViewPos));
  for (uint16_t kind : {7, 9, 10, 11}) {
    entry[0] = uint8_t(kind);
    entry[1] = 0;
    entry[2] = 1;   // sheet 1
    entry[3] = 0;
    entry[4] = 0;   // main table
    entry[5] = 0;
    std::memcpy(entry.data() + 6, &before, sizeof before);
    // Spoiled again for each kind, so the 33 found afterwards was put there by that kind's entry.
    Pos(1).widths[5] = 2;
    ASSERT_EQ(ReplayChangeRecords(entry.data(), uint16_t(entry.size())), 0);
    EXPECT_EQ(Pos(1).widths[5], 33) << kind;
    EXPECT_EQ(Pos(1).pointerColumn, 5) << kind;
  }
  // Too short an entry changes nothing.
  Pos(1).widths[5] = 2;
  // The length passed decides, though the buffer holds the whole entry: 100 bytes cannot contain a
  // record with widths for 256 columns. The entry is skipped without an error answer.
  ASSERT_EQ(ReplayChangeRecords(entry.data(), 100), 0);
  EXPECT_EQ(Pos(1).widths[5], 2);
}

TEST_F(ViewCommands, TheClockDisplayIsSetAndUndone) {
  ASSERT_EQ(ClockDisplayMode0(), 0);
  // Keeps the starting mode 0 out of the command, so the undo returns to it from 2.
  UndoBeginCommand();
  ASSERT_EQ(ClockDisplaySet(), 0);
  EXPECT_EQ(ClockDisplayGet(), 2);
  Undo();
  EXPECT_EQ(ClockDisplayGet(), 0);
  ASSERT_EQ(ClockDisplayMode1(), 0);
  EXPECT_EQ(ClockDisplayGet(), 1);
  EXPECT_EQ(ClockTypeSet1(), 0);
  EXPECT_EQ(ClockTypeGet(), 1);
  // Choosing a clock type also takes the display from 1 back to 0.
  EXPECT_EQ(ClockDisplayGet(), 0);
  EXPECT_EQ(ClockTypeSet0(), 0);
  EXPECT_EQ(ClockTypeGet(), 0);
}

TEST_F(ViewCommands, TheColumnWidthKeywordsChangeTheWidths) {
  Sheets(0);
  const RangeDesc r = Range(4, 0, 5, 0);
  EXPECT_EQ(ColWidthTargets(15, &r), 0);
  EXPECT_EQ(Pos(0).widths[4], 15);
  EXPECT_EQ(Pos(0).widths[5], 15);
  // A width of 0 goes the way of hiding: the 15 moves to savedWidths and is not lost.
  EXPECT_EQ(ColWidthTargets(0, &r), 0) << "no width hides";
  EXPECT_EQ(Pos(0).widths[4], 0);
  EXPECT_EQ(Pos(0).savedWidths[4], 15);
  EXPECT_NE(ColWidthTargets(241, &r), 0);
}

// The width box of the column-width dialog, as its control class answers.
const char* g_widthText = "";
// The control and the registered procedure must carry the same number, or the dialog would not
// reach the procedure below.
constexpr int kWidthBoxClass = 77;
int32_t WidthBoxProc(DlgControl*, HWND, uint16_t message, uint16_t, uint16_t size, LPARAM buffer) {
  // Fills at most size bytes and ends the text within them. Other messages get the plain answer 0.
  if (message == kDlgGetText) std::snprintf(reinterpret_cast<char*>(buffer), size, "%s", g_widthText);
  return 0;
}

TEST_F(ViewCommands, TheColumnWidthDialogSetsAndResetsThePointersColumn) {
  Sheets(0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(2, 0, 0)), 0);
  // The former procedure is kept and put back at the end, so the class number does not stay bound
  // to the test's text.
  const DlgClassProc previous = DlgClassProcSet(kWidthBoxClass, WidthBoxProc);
  DlgControl box;
  // Only the class number is set by hand, so the remaining fields must start as zero and not as
  // stack contents.
  std::memset(&box, 0, sizeof box);
  box.classNumber = kWidthBoxClass;
  DlgControl* list[1] = {&box};
  DlgCommandArgs args{nullptr, 1, list};
  g_widthText = "31";
  EXPECT_EQ(ColumnWidthDialogApply(&args, 1735), 0);
  EXPECT_EQ(Pos(0).widths[2], 31);
  EXPECT_TRUE(ColumnSetTest(Pos(0).explicitWidths, 2));
  // The box still says 31, but 1736 resets the column: the text is not used and the explicit flag
  // goes.
  EXPECT_EQ(ColumnWidthDialogApply(&args, 1736), 0);
  EXPECT_EQ(Pos(0).widths[2], Pos(0).defaultWidth);
  EXPECT_FALSE(ColumnSetTest(Pos(0).explicitWidths, 2));
  DlgClassProcSet(kWidthBoxClass, previous);
}

TEST_F(ViewCommands, TheSheetIsPaintedWithTheNewWidths) {
  Sheets(0);
  const RangeDesc a = Range(0, 0, 0, 0);
  ASSERT_EQ(RangeColWidthSet(&a, 20), 0);
  const RangeDesc c = Range(2, 0, 2, 0);
  ASSERT_EQ(RangeColumnsHide(&c), 0);
  WindowRec* w = CurrentWorksheetWindow();
  ASSERT_NE(w, nullptr);
  InvalidateRect(w->window, nullptr, TRUE);
  ViewRedisplayNow();
  // Carries out the pending paint, so the capture shows the sheet after the width change.
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/view_widths.png";
  ASSERT_TRUE(UserCaptureWindowPng(w->window, out.c_str()));
  std::ifstream f(out, std::ios::binary);
  EXPECT_TRUE(f.good());
  // The painter measures the columns from the same record: A is as wide as
  // 20 characters, C takes no room.
  const int one = ColumnSpanUnits(1, 1);
  EXPECT_GT(ColumnSpanUnits(0, 1), 2 * one);
  EXPECT_EQ(ColumnSpanUnits(2, 1), 0);
  // Columns 1 to 3 are B, C and D. C is hidden and adds nothing, which leaves two columns of the
  // default width.
  EXPECT_EQ(ColumnSpanUnits(1, 3), 2 * one);
}

}  // namespace
