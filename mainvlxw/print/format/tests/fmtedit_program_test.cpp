// Format ranges, column breaks and drawn objects through inserted and
// deleted rows, columns and sheets, in the started program: file 0 with
// three sheets, its format set, and the display records of its sheets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dispsvc.h"
#include "fileopen.h"
#include "filesave.h"
#include "pathobj.h"
#include "pointermove.h"
#include "wkssave.h"
#include "drawobj.h"
#include "fmtedit.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "openfile.h"
#include "pagesettings.h"
#include "program_start.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "undo.h"
#include "view.h"

namespace {

// Checks how format ranges, column breaks and drawn objects follow structural edits, by comparing
// positions as short strings. B and Desc build ranges from column, sheet and row, and the Text
// overloads turn them back into the compared form. Two tests fill the global FmtEdit through
// EditSet and call the adjusting functions directly; the others go through events, sheet inserts
// and file commands, as the running program does. The fixture starts the program before each test
// and holds the format set that its range helpers read and write, so a test that turns to another
// file must repoint it first.
RangeBounds B(int c0, int s0, int r0, int c1, int s1, int r1) {
  return RangeBounds{uint8_t(c0), uint8_t(s0), uint16_t(r0), uint8_t(c1), uint8_t(s1), uint16_t(r1)};
}

std::string Text(const RangeBounds& b) {
  // The start row alone marks an empty range, so "none" says nothing about the other five fields.
  if (b.startRow == 0xFFFF) return "none";
  // Column, sheet, row for the start, then the same for the end: B(0, 0, 12, 3, 0, 20) gives
  // "0,0,12..3,0,20".
  return std::to_string(b.startColumn) + "," + std::to_string(b.startSheet) + "," + std::to_string(b.startRow) +
         ".." + std::to_string(b.endColumn) + "," + std::to_string(b.endSheet) + "," + std::to_string(b.endRow);
}

RangeDesc Desc(int c0, int s0, int r0, int c1, int s1, int r1) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = MakeCellAddr(unsigned(c0), unsigned(s0), unsigned(r0));
  d.end = MakeCellAddr(unsigned(c1), unsigned(s1), unsigned(r1));
  return d;
}

std::string Text(const RangeDesc& d) {
  return Text(B(int(CellAddrColumn(d.start)), int(CellAddrSheet(d.start)), int(CellAddrRow(d.start)),
                int(CellAddrColumn(d.end)), int(CellAddrSheet(d.end)), int(CellAddrRow(d.end))));
}

// Writes the pending edit straight into the global FmtEdit, with no event. The count is signed: 3
// at row 10 inserts three rows there, and -11 at row 10 deletes rows 10 to 20. Unless a span is
// given, the edit starts at sheet 0 and runs to the open end.
void EditSet(uint16_t kind, int first, int count, int spanFirst = 0, int spanEnd = kFmtSheetSpanEnd) {
  FmtEdit.kind = kind;
  FmtEdit.first = int16_t(first);
  FmtEdit.count = int16_t(count);
  FmtEdit.spanFirst = int16_t(spanFirst);
  FmtEdit.spanEnd = int16_t(spanEnd);
}

class FmtEditProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside a called function only leaves that function; this wrapper makes it
    // stop the set-up too.
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    // Two sheets go in after sheet 0, so the file holds sheets 0 to 2.
    ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
    ASSERT_EQ(FileLastSheet(0), 2);
    for (int s = 0; s <= 2; ++s) ASSERT_NE(SheetDisplayRecord(s), nullptr) << s;
    // The selection comes before CurrentFormatSet is read, so that the set held is that of file 0;
    // the check against FileFormatSet(0) confirms it.
    ASSERT_EQ(WorkSheetSelect(0), 0);
    set_ = CurrentFormatSet;
    ASSERT_NE(set_, nullptr);
    ASSERT_EQ(set_, FileFormatSet(0));
  }
  // The test framework runs this even when SetUp fails, so it can meet a program that started only
  // in part.
  void TearDown() override { ShutdownByStage(); }

  // A range of the file's format range list.
  RangeDesc* AddFormatRange(const RangeDesc& d) {
    // The slot table is made with the first range. It is zeroed because a null slot ends the list,
    // both for the search below and for FormatRanges. The memory and the pointer to it go through
    // the journaled calls, as the undo test works on this list.
    if (!set_->printRanges) {
      void* table = FmtAllocJournaled(uint16_t(sizeof(void*) * kFmtSlotTable));
      // This helper returns a value, so it can only use the EXPECT forms; the ASSERT forms need a
      // void function.
      EXPECT_NE(table, nullptr);
      std::memset(table, 0, sizeof(void*) * kFmtSlotTable);
      FmtSetPtrJournaled(reinterpret_cast<void**>(&set_->printRanges), table);
    }
    int n = 0;
    while (PrintRangeSlot(set_->printRanges, n)) ++n;
    auto* e = static_cast<RangeDesc*>(FmtAllocJournaled(uint16_t(sizeof(RangeDesc))));
    EXPECT_NE(e, nullptr);
    // The entry is filled before its slot points to it, so the list never shows a half-made range.
    std::memcpy(e, &d, sizeof d);
    PrintRangeSlotSet(set_->printRanges, n, e);
    return e;
  }
  // Lists the ranges in slot order up to the first null slot, so a gap left by a dropped range
  // would hide those after it. Without a table the list is empty.
  std::vector<std::string> FormatRanges() {
    std::vector<std::string> out;
    for (int i = 0; set_->printRanges && PrintRangeSlot(set_->printRanges, i); ++i) {
      RangeDesc d;
      std::memcpy(&d, PrintRangeSlot(set_->printRanges, i), sizeof d);
      out.push_back(Text(d));
    }
    return out;
  }
  // A drawn object over the cells (it ends inside its last cell).
  DrawObject* AddObject(int sheet, uint8_t kind, const RangeBounds& cells) {
    // The sheet's record is made current for both the allocation and the linking, then unset so
    // that no later call works on it by accident.
    CurrentDisplayRecordSet(SheetDisplayRecord(sheet));
    DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
    EXPECT_NE(o, nullptr);
    o->kind = kind;
    DrawObjectPlacement p{};
    p.startColumn = cells.startColumn;
    p.startRow = cells.startRow;
    p.endColumn = cells.endColumn;
    p.endRow = cells.endRow;
    p.endX = p.endY = 10;
    // The sheet comes from the parameter; the sheets inside cells are not used.
    p.sheet = uint8_t(sheet);
    std::memcpy(&o->placement, &p, sizeof p);
    DrawObjectLink(o, 0, 0);
    CurrentDisplayRecordSet(nullptr);
    return o;
  }
  // Reads an object's position back in the form Text gives, the reverse of AddObject.
  static std::string Cells(const DrawObject* o) {
    DrawObjectPlacement p;
    std::memcpy(&p, &o->placement, sizeof p);
    RangeBounds b;
    ObjectExtentToBounds(&p, &b);
    // Both sheets are filled in from the object's own placement. A test can thus tell whether the
    // object itself was renumbered, apart from which sheet's record lists it.
    b.startSheet = b.endSheet = p.sheet;
    return Text(b);
  }
  // Only compares addresses and never reads through o, so it can be asked about an object that an
  // edit has taken out. A sheet without a record lists nothing.
  static bool Listed(int sheet, const DrawObject* o) {
    SheetDisplayRec* r = SheetDisplayRecord(sheet);
    for (DrawObject* x = r ? r->objects : nullptr; x; x = x->next)
      if (x == o) return true;
    return false;
  }
  // Runs both phases of one event: phase 0 before the edit, which keeps the range, then phase 1
  // with status 0 for an edit that succeeded. The result of the second phase is returned.
  static int Edit(uint16_t event, const RangeDesc& range) {
    EXPECT_EQ(FormatColumnRowEvent(event, 0, 0, &range), 0);
    return FormatColumnRowEvent(event, 1, 0, &range);
  }

  // Points at the program's own set and is not freed here. It is file 0's set until a test
  // repoints it.
  FormatSet* set_ = nullptr;
};

}  // namespace

// Rows and columns: before, inside, across and at the edges of the edit.
TEST_F(FmtEditProgram, RangesMoveShrinkOrGoWithTheRowsAndColumns) {
  // The last field is the expected result of FmtRangeAdjust: 1 when the edit removes the range, 0
  // otherwise. A range that was already empty reads "none" as well but gives 0.
  struct Case {
    const char* what;
    uint16_t kind;
    int first, count;
    RangeBounds range;
    const char* after;
    int gone;
  };
  // Rows end at 8191 and columns at 255. An end pushed beyond is cut back (8190 + 3 gives 8191),
  // while a start pushed beyond removes the range. In a deletion of rows 10 to 20, a start inside
  // moves to row 10, an end inside moves to row 9, and later rows drop by 11, so 40 becomes 29.
  const Case cases[] = {
      {"rows after an insert move", kFmtEditRowsInsert, 10, 3, B(0, 0, 12, 3, 0, 20), "0,0,15..3,0,23", 0},
      {"rows before an insert stay", kFmtEditRowsInsert, 10, 3, B(0, 0, 1, 3, 0, 5), "0,0,1..3,0,5", 0},
      {"an insert inside widens", kFmtEditRowsInsert, 10, 3, B(0, 0, 5, 3, 0, 30), "0,0,5..3,0,33", 0},
      {"an insert at the first row moves it", kFmtEditRowsInsert, 10, 3, B(0, 0, 10, 0, 0, 10), "0,0,13..0,0,13", 0},
      {"the last row is kept at the end", kFmtEditRowsInsert, 10, 3, B(0, 0, 100, 0, 0, 8190), "0,0,103..0,0,8191", 0},
      {"pushed past the last row goes", kFmtEditRowsInsert, 10, 3, B(0, 0, 8190, 0, 0, 8191), "none", 1},
      {"deleted rows inside go", kFmtEditRowsDelete, 10, -11, B(0, 0, 12, 3, 0, 15), "none", 1},
      {"a deletion inside shrinks", kFmtEditRowsDelete, 10, -11, B(0, 0, 5, 3, 0, 30), "0,0,5..3,0,19", 0},
      {"the deleted rows exactly go", kFmtEditRowsDelete, 10, -11, B(0, 0, 10, 3, 0, 20), "none", 1},
      {"the end in the deletion is cut", kFmtEditRowsDelete, 10, -11, B(0, 0, 8, 3, 0, 15), "0,0,8..3,0,9", 0},
      {"the start in the deletion moves up", kFmtEditRowsDelete, 10, -11, B(0, 0, 15, 3, 0, 40), "0,0,10..3,0,29", 0},
      {"columns after an insert move", kFmtEditColumnsInsert, 2, 4, B(3, 0, 0, 5, 0, 9), "7,0,0..9,0,9", 0},
      {"pushed past column 255 goes", kFmtEditColumnsInsert, 2, 4, B(252, 0, 0, 255, 0, 9), "none", 1},
      {"column 255 is kept at the end", kFmtEditColumnsInsert, 2, 4, B(200, 0, 0, 254, 0, 9), "204,0,0..255,0,9", 0},
      {"deleted columns inside go", kFmtEditColumnsDelete, 2, -2, B(2, 0, 0, 3, 0, 9), "none", 1},
      {"a column deletion shrinks", kFmtEditColumnsDelete, 2, -2, B(0, 0, 0, 9, 0, 9), "0,0,0..7,0,9", 0},
      {"an empty range is left", kFmtEditRowsInsert, 10, 3, B(255, 255, 0xFFFF, 255, 255, 0xFFFF), "none", 0},
  };
  for (const Case& c : cases) {
    EditSet(c.kind, c.first, c.count);
    // The adjustment works in place, so each case is run on a copy.
    RangeBounds r = c.range;
    EXPECT_EQ(FmtRangeAdjust(&r, 0), c.gone) << c.what;
    EXPECT_EQ(Text(r), c.after) << c.what;
  }
  // A sheet outside the edit's span is not touched.
  EditSet(kFmtEditRowsInsert, 10, 3, 1, 2);
  RangeBounds r = B(0, 0, 12, 3, 0, 20);
  EXPECT_EQ(FmtRangeAdjust(&r, 0), 0);
  EXPECT_EQ(Text(r), "0,0,12..3,0,20");
  int position = 12;
  // The span's end is exclusive: with a span of 1 to 2, sheet 1 is in the edit and its row 12
  // becomes 15, but sheet 2 is not and the position stays.
  EXPECT_EQ(FmtCoordMove(&position, 1), 1);
  EXPECT_EQ(position, 15);
  EXPECT_EQ(FmtCoordMove(&position, 2), 0);
  EXPECT_EQ(position, 15);
}

TEST_F(FmtEditProgram, SheetRangesFollowInsertedAndDeletedSheets) {
  // Here first is a sheet number and count a number of sheets, negative for a deletion. Inserting
  // 2 at sheet 1 turns sheets 2 to 3 into 4 to 5. Sheet 253 plus 3 would be 256, past the last
  // sheet 255, so that range goes.
  struct Case {
    const char* what;
    int first, count;
    RangeBounds range;
    const char* after;
  };
  const Case cases[] = {
      {"later sheets move up", 1, 2, B(0, 2, 0, 5, 3, 9), "0,4,0..5,5,9"},
      {"a run across the insert widens", 1, 2, B(0, 0, 0, 5, 1, 9), "0,0,0..5,3,9"},
      {"earlier sheets stay", 3, 2, B(0, 0, 0, 5, 2, 9), "0,0,0..5,2,9"},
      {"a deleted sheet's range goes", 1, -1, B(0, 1, 0, 5, 1, 9), "none"},
      {"a run across the deletion shrinks", 1, -1, B(0, 0, 0, 5, 2, 9), "0,0,0..5,1,9"},
      {"later sheets move down", 1, -1, B(0, 2, 0, 5, 2, 9), "0,1,0..5,1,9"},
      {"pushed past sheet 255 goes", 1, 3, B(0, 253, 0, 0, 254, 0), "none"},
  };
  for (const Case& c : cases) {
    EditSet(kFmtEditSheets, c.first, c.count);
    RangeBounds r = c.range;
    FmtRangeAdjust(&r, 0);
    EXPECT_EQ(Text(r), c.after) << c.what;
  }
  // The marker of ranges across sheets under an edit at position 0 keeps
  // the start and moves it to the next sheet, as the rule has it; no
  // caller of this module sets it.
  EditSet(kFmtEditRowsDelete, 0, -3);
  RangeBounds r = B(0, 0, 1, 0, 2, 5);
  EXPECT_EQ(FmtRangeAdjust(&r, kFmtAdjustSheetMarker), 0);
  // Rows 0 to 2 are deleted, so the end row 5 becomes 2. The start row 1 lies in the deletion yet
  // stays 1, and its sheet goes from 0 to 1.
  EXPECT_EQ(Text(r), "0,1,1..0,2,2");
}

TEST_F(FmtEditProgram, RowEventsMoveFormatRangesPageRangesAndObjectsAndUndoBringsThemBack) {
  // The first two ranges lie wholly inside rows 10 to 20 and the third before them, so the
  // deletion has to close two empty slots at the front of the list.
  AddFormatRange(Desc(0, 0, 12, 3, 0, 20));
  AddFormatRange(Desc(0, 0, 12, 3, 0, 15));
  AddFormatRange(Desc(0, 0, 1, 3, 0, 5));
  set_->page.printRange = B(0, 0, 5, 7, 1, 30);
  set_->page.titleRows = B(0, 0, 0, 255, 0, 1);
  DrawObject* moved = AddObject(1, kDrawLine, B(1, 1, 12, 2, 1, 20));
  DrawObject* inside = AddObject(1, kDrawChart, B(1, 1, 12, 2, 1, 15));
  DrawObject* other = AddObject(2, kDrawLine, B(1, 2, 12, 2, 2, 20));
  const std::string pageBefore = Text(set_->page.printRange);
  // The display layer's set-up turns the format journal on.
  FormatJournalSwitch(1);
  ASSERT_EQ(UndoEnable(), 0);
  // Each edit below gets its own command, so one undo takes back that edit alone.
  UndoBeginCommand();
  // Rows 10 to 20 of sheets 0 and 1 go.
  EXPECT_EQ(Edit(147, Desc(0, 0, 10, 0, 1, 20)), 0);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,0,1..3,0,5"}))
      << "the later entries moved up over those that went";
  // The end row drops by the 11 deleted rows, from 30 to 19; the start row 5 lies before them.
  EXPECT_EQ(Text(set_->page.printRange), "0,0,5..7,1,19");
  EXPECT_EQ(Text(set_->page.titleRows), "0,0,0..255,0,1");
  EXPECT_FALSE(Listed(1, moved)) << "rows 12-20 are all inside the deletion";
  EXPECT_FALSE(Listed(1, inside));
  EXPECT_TRUE(Listed(2, other));
  EXPECT_EQ(Cells(other), "1,2,12..2,2,20") << "sheet 2 is not in the edit";
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,0,12..3,0,20", "0,0,12..3,0,15", "0,0,1..3,0,5"}));
  EXPECT_EQ(Text(set_->page.printRange), pageBefore);
  // The comparison is by address, so undo must link the same object back in rather than a copy of
  // it.
  EXPECT_TRUE(Listed(1, moved));
  EXPECT_TRUE(Listed(1, inside));
  EXPECT_EQ(Cells(moved), "1,1,12..2,1,20");

  // Three rows come in at row 10 of sheet 1.
  UndoBeginCommand();
  // Event 145 inserts rows, as 147 above deletes them; the range given, rows 10 to 12, sets the
  // count of 3.
  EXPECT_EQ(Edit(145, Desc(0, 1, 10, 0, 1, 12)), 0);
  EXPECT_EQ(Cells(moved), "1,1,15..2,1,23");
  EXPECT_EQ(Cells(inside), "1,1,15..2,1,18");
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,0,12..3,0,20", "0,0,12..3,0,15", "0,0,1..3,0,5"}))
      << "the file's ranges lie on sheet 0";
  EXPECT_EQ(Text(set_->page.printRange), "0,0,5..7,1,33") << "its end lies on sheet 1, its start on sheet 0";
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Cells(moved), "1,1,12..2,1,20");
}

TEST_F(FmtEditProgram, ColumnEventsShiftBreaksAndDropWhatIsPushedOff) {
  AddFormatRange(Desc(252, 0, 0, 255, 0, 9));
  AddFormatRange(Desc(3, 0, 0, 5, 0, 9));
  // A bitmap of 32 bytes, one bit for each of the 256 columns; a set bit is a break at that
  // column.
  uint8_t* breaks = SheetDisplayBlockOf(0)->format;
  std::memset(breaks, 0, 32);
  BitSet(1, 1, breaks);
  BitSet(5, 1, breaks);
  BitSet(254, 1, breaks);
  DrawObject* frame = AddObject(0, kDrawFrame, B(250, 0, 0, 253, 0, 3));
  // Event 144 inserts four columns at column 2. The range at 252 would start at 256 and goes,
  // while 3 to 5 becomes 7 to 9. The break at 5 moves to 9 and the frame's end is cut at 255.
  EXPECT_EQ(Edit(144, Desc(2, 0, 0, 5, 0, 0)), 0);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"7,0,0..9,0,9"}));
  EXPECT_EQ(BitTest(1, breaks), 1);
  EXPECT_EQ(BitTest(5, breaks), 0);
  EXPECT_EQ(BitTest(9, breaks), 1);
  EXPECT_EQ(BitTest(254, breaks), 0) << "pushed past the last column";
  EXPECT_EQ(Cells(frame), "254,0,0..255,0,3");
  // Columns 2 to 8 go: the break at 9 moves to 2, the one at 1 stays.
  EXPECT_EQ(Edit(146, Desc(2, 0, 0, 8, 0, 0)), 0);
  EXPECT_EQ(BitTest(1, breaks), 1);
  EXPECT_EQ(BitTest(2, breaks), 1);
  EXPECT_EQ(BitTest(9, breaks), 0);
  // Columns 7 and 8 of the range are deleted and column 9 becomes 2, so a single column is left.
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"2,0,0..2,0,9"}));
  // The frame comes back 7 columns from 254 to 255. It stays two columns wide: what the insert cut
  // off at column 255 is not restored.
  EXPECT_EQ(Cells(frame), "247,0,0..248,0,3");
  // A failed edit changes nothing; a before phase alone neither.
  const RangeDesc again = Desc(2, 0, 0, 5, 0, 0);
  EXPECT_EQ(FormatColumnRowEvent(144, 0, 0, &again), 0);
  // The third argument is the edit's status; any failure code here must leave the ranges alone.
  EXPECT_EQ(FormatColumnRowEvent(144, 1, 9478, &again), 0);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"2,0,0..2,0,9"}));
  EXPECT_EQ(FormatColumnRowEvent(500, 1, 0, &again), 0);
  // The failed second phase also used up the range that phase 0 kept, so a structural edit now
  // finds none and returns 1.
  EXPECT_EQ(FmtStructuralEdit(kFmtEditColumnsInsert, 0), 1) << "no edit range kept";
}

TEST_F(FmtEditProgram, InsertedSheetsMoveTheLaterSheetsObjectsAndRanges) {
  AddFormatRange(Desc(0, 2, 0, 3, 2, 9));
  // This range ends on sheet 1, where the new sheets go in, so it widens to end on sheet 3.
  AddFormatRange(Desc(0, 0, 0, 3, 1, 9));
  DrawObject* on2 = AddObject(2, kDrawLine, B(1, 2, 1, 2, 2, 2));
  DrawObject* on0 = AddObject(0, kDrawLine, B(1, 0, 1, 2, 0, 2));
  // Two sheets after sheet 0: sheets 1 and 2 become 3 and 4.
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(FileLastSheet(0), 4);
  // No event is sent by hand here: SheetsInsert itself has to bring the format layer along. The
  // record moves with its objects from sheet 2 to sheet 4.
  EXPECT_TRUE(Listed(4, on2));
  EXPECT_EQ(SheetDisplayRecord(4)->sheet, 4);
  EXPECT_EQ(Cells(on2), "1,4,1..2,4,2");
  EXPECT_EQ(Cells(on0), "1,0,1..2,0,2");
  EXPECT_EQ(SheetDisplayRecord(1)->sheet, 1) << "a new sheet is left as made";
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,4,0..3,4,9", "0,0,0..3,3,9"}));
  // The count includes the sheet asked about: 1 to 4 is four sheets. A sheet that is in no file
  // gives 0.
  EXPECT_EQ(FmtSheetCountToFileEnd(1), 4);
  EXPECT_EQ(FmtSheetCountToFileEnd(4), 1);
  EXPECT_EQ(FmtSheetCountToFileEnd(200), 0);
}

TEST_F(FmtEditProgram, DeletedSheetsTakeTheirObjectsAndMoveTheOthersDown) {
  AddFormatRange(Desc(0, 1, 0, 3, 1, 9));
  AddFormatRange(Desc(0, 0, 0, 3, 2, 9));
  AddFormatRange(Desc(0, 2, 0, 3, 2, 9));
  AddObject(1, kDrawLine, B(1, 1, 1, 2, 1, 2));
  DrawObject* on2 = AddObject(2, kDrawLine, B(1, 2, 1, 2, 2, 2));
  // Sheet 1 goes, as the sheet commands tell the display layer.
  EXPECT_EQ(ViewEventListener(kViewEventSheetsDeleted, 1, 0, nullptr, ViewSheetRunWord(1, 1, false)), 0);
  EXPECT_TRUE(Listed(1, on2));
  EXPECT_EQ(SheetDisplayRecord(1)->sheet, 1);
  EXPECT_EQ(Cells(on2), "1,1,1..2,1,2");
  EXPECT_EQ(SheetDisplayRecord(2), nullptr);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,0,0..3,1,9", "0,1,0..3,1,9"}));
  // The last flag also empties the run's file's range list.
  FmtSheetsDelete(1, 1, 1);
  EXPECT_TRUE(FormatRanges().empty());
  EXPECT_EQ(SheetDisplayRecord(1), nullptr);
}

TEST_F(FmtEditProgram, GroupMembersTakeTheSheetOfTheirGroup) {
  SheetDisplayRec* r2 = SheetDisplayRecord(2);
  DrawObject* group = AddObject(2, kDrawGroup, B(1, 2, 1, 2, 2, 2));
  // The member is not linked into the sheet's object list. It can be reached only through the
  // group record, which is what the test is about.
  DrawObject* member = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
  ASSERT_NE(member, nullptr);
  member->placement.sheet = 2;
  auto* g = static_cast<DrawGroupRec*>(DispBlockAlloc(sizeof(DrawGroupRec)));
  ASSERT_NE(g, nullptr);
  // The id ties the group object to this record, so the group's tail below must carry the same
  // number.
  g->id = 7;
  g->useCount = 1;
  g->members = member;
  // Pushed at the front of the list, which keeps any groups the sheet already has.
  g->next = r2->groups;
  r2->groups = g;
  DrawGroupTailOf(group)->groupId = 7;
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  EXPECT_EQ(group->placement.sheet, 3);
  EXPECT_EQ(member->placement.sheet, 3);
}

TEST_F(FmtEditProgram, TheResetForgetsTheEditAndTheImportSpan) {
  // Two separate pieces of state are set, the import span and the kept edit range, so the reset is
  // seen to clear both.
  FmtImportSpanSet(1, 2);
  const RangeDesc rows = Desc(0, 0, 10, 0, 0, 12);
  FmtEditRangeKeep(&rows);
  FmtStateReset();
  // Started at 0 so that the -1 expected below can only come from the call.
  int first = 0, last = 0;
  FmtImportSpanGet(&first, &last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  // The result 1 means that no edit range was kept.
  EXPECT_EQ(FmtStructuralEdit(kFmtEditRowsInsert, 0), 1);
}

// A file read in place of one with more sheets: the later file's sheet, its
// record and its objects come down with it, and the replaced run's format
// ranges go.
TEST_F(FmtEditProgram, ARetrieveMovesTheLaterFilesObjectsByTheDifference) {
  char host[512];
  // The process number in the folder's name keeps test runs going on at the same time apart; the
  // remainder holds it to five digits.
  std::snprintf(host, sizeof host, "%s/FME%05d", DosPathToHostString("C:\\").c_str(), int(getpid() % 100000));
  // A folder left by an earlier run is accepted.
  ASSERT_TRUE(mkdir(host, 0755) == 0 || errno == EEXIST);
  std::snprintf(host + std::strlen(host), 64, "/ONE.VW4");
  char dos[260];
  ASSERT_EQ(DosPathFromHost(host, dos, sizeof dos), 0);
  PathObj path;
  ASSERT_EQ(PathFromText(&path, dos), 0);
  // A file of one sheet after file 0, saved as the file to read.
  ASSERT_EQ(FileNewAfter("LATER"), 0);
  // File 0 holds sheets 0 to 2, so the new file's only sheet is number 3.
  const int16_t later = FileBySheet(3);
  ASSERT_GT(later, 0);
  ASSERT_EQ(FileSheetCount(later), 1);
  // Saved before the object below is added, so the file read back has one sheet and the object
  // belongs to the later file alone.
  ASSERT_EQ(WksSaveToPath(later, &path, 4096), 0);
  ASSERT_NE(SheetDisplayRecord(3), nullptr);
  DrawObject* theirs = AddObject(3, kDrawLine, B(1, 3, 1, 2, 3, 2));
  // The fixture still holds file 0's set, so this range belongs to the file about to be replaced.
  AddFormatRange(Desc(0, 0, 0, 3, 2, 9));
  // File 0 is replaced.
  SheetGoTo(0);
  ASSERT_EQ(CurrentFile(), 0);
  ASSERT_EQ(FileOpenByName(dos), 0);
  ASSERT_EQ(FileRetrieve(dos, nullptr), 0);
  FileOpenCurrentClose();
  // Looked up again by its sheet, since the file read in need not have the old one's number.
  const int16_t replaced = FileBySheet(0);
  ASSERT_EQ(FileSheetCount(replaced), 1);
  // One sheet replaces three, so everything after them moves down by 2, from sheet 3 to 1.
  ASSERT_EQ(FileFirstSheet(later), 1) << "one sheet in place of three";
  EXPECT_TRUE(Listed(1, theirs));
  EXPECT_EQ(Cells(theirs), "1,1,1..2,1,2");
  ASSERT_NE(SheetDisplayRecord(1), nullptr);
  EXPECT_EQ(SheetDisplayRecord(1)->sheet, 1);
  EXPECT_EQ(SheetDisplayRecord(2), nullptr);
  EXPECT_EQ(SheetDisplayRecord(3), nullptr);
  ASSERT_NE(SheetDisplayRecord(0), nullptr);
  // The set is fetched anew, because the one held by the fixture was taken from the replaced file.
  // A set without a range table also counts as having no ranges.
  if (FormatSet* set = FileFormatSet(replaced); set && set->printRanges) {
    EXPECT_EQ(PrintRangeSlot(set->printRanges, 0), nullptr) << "the replaced file's ranges went";
  }
  // The file goes first, as a folder must be empty to be removed; cutting the path at its last
  // slash then leaves the folder's name.
  unlink(host);
  *std::strrchr(host, '/') = 0;
  rmdir(host);
}

// A file that closes takes its sheets out of the order: the later file's
// records, objects and format ranges come down, and the closed file's own
// set is gone before anything is adjusted.
TEST_F(FmtEditProgram, AClosingFileMovesTheLaterFilesDown) {
  ASSERT_EQ(FileNewAfter("LATER"), 0);
  const int16_t later = FileBySheet(3);
  ASSERT_GT(later, 0);
  DrawObject* theirs = AddObject(3, kDrawLine, B(1, 3, 1, 2, 3, 2));
  ASSERT_EQ(WorkSheetSelect(3), 0);
  // Repointed to the later file's set, so that the range helpers now work on the file that stays.
  set_ = CurrentFormatSet;
  ASSERT_EQ(set_, FileFormatSet(later));
  AddFormatRange(Desc(0, 3, 0, 3, 3, 9));
  set_->page.printRange = B(0, 3, 0, 5, 3, 9);
  // The file layer tells the display layer before file 0 goes.
  EXPECT_EQ(ViewEventListener(kViewEventClose, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(FileFormatSet(0), nullptr);
  // The closing file held three sheets, so sheet 3 becomes sheet 0.
  EXPECT_TRUE(Listed(0, theirs));
  EXPECT_EQ(SheetDisplayRecord(0)->sheet, 0);
  EXPECT_EQ(Cells(theirs), "1,0,1..2,0,2");
  // The later file has one sheet, so no record may be left behind at the old numbers.
  EXPECT_EQ(SheetDisplayRecord(1), nullptr);
  EXPECT_EQ(FormatRanges(), (std::vector<std::string>{"0,0,0..3,0,9"}));
  // The page settings' own range is kept apart from the range list and has to be renumbered as
  // well.
  EXPECT_EQ(Text(set_->page.printRange), "0,0,0..5,0,9");
}
