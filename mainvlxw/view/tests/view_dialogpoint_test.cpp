// The sheet's side of pointing from dialogs, in the started program: the
// base that range texts are written relative to and its nesting, the pane
// and pointer put back after a cancel, the press origin, the option word,
// plain-range texts and whole lines, the hidden names of a pointed
// collection recorded as one selection and its additions and selected
// again, the pointing dialog's queries, and the view shown at a range.
#include <cstring>
#include <string>

#include "dialogpoint.h"
#include "dlgmgr.h"
#include "view.h"
#include "viewstate.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "view_fixture.h"
#include "viewrec.h"

namespace {

// The cases call the pointing functions as a dialog would and read the result from the cell
// pointer, the selection, the formatted texts and the macro log. The base, the nesting count, the
// option word and the pointing dialog are shared state that outlasts a call, so the order of the
// steps in a case matters and TearDown puts most of it back. All bits set stands for no address:
// it is the answer when there is no base or the press origin has already been taken.
constexpr CellAddr kNone = 0xFFFFFFFFu;

// Starts each case on B2 with an empty macro log, and closes any pointing a case leaves open.
class DialogPoint : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    ASSERT_EQ(CellPointerGoTo(MakeCellAddr(1, 0, 1)), 0);   // B2
    // Moving the pointer may have been logged; the cases count only what they record themselves.
    ViewLog().macros.clear();
  }
  // A case that stops at a failed ASSERT can leave several begins open, so they are ended one by
  // one until the nesting is 0.
  void TearDown() override {
    while (PointingNesting() > 0) PointingEnd();
    RangeTextBaseClear();
    PointOptionSet(0);
    ViewProgram::TearDown();
  }
  // Also checks at each use that the length answered is that of the text without its terminator.
  static std::string Text(CellAddr start, CellAddr end) {
    RangeDesc r{};
    MakeRangeDesc(&r, start, end);
    char buffer[64];
    const int n = RangeTextFormat(buffer, sizeof buffer, &r, 0);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
  }
};

TEST_F(DialogPoint, NestedBeginsActOnceAndOnlyTheLastEndClearsTheBase) {
  EXPECT_EQ(RangeTextBaseGet(), kNone);
  PointingBegin();
  EXPECT_EQ(RangeTextBaseGet(), MakeCellAddr(1, 0, 1));
  // The outermost begin leaves its base as a press origin, and taking it empties it: the second
  // call answers none.
  EXPECT_EQ(PressOriginTake(), MakeCellAddr(1, 0, 1)) << "the base is the first press origin";
  EXPECT_EQ(PressOriginTake(), kNone) << "taken back once";
  // The pointer leaves B2 before the nested begin, so a begin that took a new base would show E7.
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(4, 0, 6)), 0);
  PointingBegin();
  EXPECT_EQ(RangeTextBaseGet(), MakeCellAddr(1, 0, 1)) << "a nested begin keeps the base";
  PointingEnd();
  EXPECT_EQ(RangeTextBaseGet(), MakeCellAddr(1, 0, 1)) << "the inner end keeps it";
  EXPECT_EQ(PointingNesting(), 1);
  // Restoring moves the pointer only; the nesting stays at 1, and an end is still needed to clear
  // the base.
  PointingRestore();
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1)) << "a cancel puts the pointer back on the base";
  PointingEnd();
  EXPECT_EQ(RangeTextBaseGet(), kNone);
  PointingEnd();
  EXPECT_EQ(PointingNesting(), 0) << "an end too many does nothing";
}

TEST_F(DialogPoint, RangeTextsTakeSheetLettersOnceASecondSheetExists) {
  ASSERT_EQ(LastSheetOfAll(), 0) << "the fixture's file has one sheet";
  EXPECT_EQ(Text(MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 4)), "A1..C5");
  EXPECT_EQ(Text(MakeCellAddr(3, 0, 3), MakeCellAddr(3, 0, 3)), "D4");
  // The same range is formatted before and after this insertion; only the number of sheets
  // differs.
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  ASSERT_GE(LastSheetOfAll(), 1);
  EXPECT_EQ(Text(MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 4)), "A:A1..A:C5");
  EXPECT_EQ(Text(MakeCellAddr(0, 1, 0), MakeCellAddr(0, 1, 0)), "B:A1");
}

// 1 and 0 set the word and 2 turns it over. The first call sets it, so the case does not depend on
// an earlier value.
TEST_F(DialogPoint, TheOptionWordIsSetOrToggled) {
  EXPECT_EQ(PointOptionSet(1), 1);
  EXPECT_EQ(PointOptionSet(2), 0);
  EXPECT_EQ(PointOptionSet(2), 1);
  EXPECT_EQ(PointOptionSet(7), 1) << "another value leaves it";
  EXPECT_EQ(PointOptionGet(), 1);
  EXPECT_EQ(PointOptionSet(0), 0);
}

TEST_F(DialogPoint, PlainRangeTextsAndWholeLines) {
  struct Case {
    const char* text;
    // An empty text counts as a plain range, while a number or a formula with a cell in it does
    // not.
    int plain;
  } cases[] = {{"", 1}, {"A1..C5", 1}, {"B3", 1}, {"42", 0}, {"A1+2", 0}, {"hello there", 0}};
  for (const Case& c : cases) EXPECT_EQ(RangeTextIsPlainRange(c.text), c.plain) << c.text;

  RangeDesc r{};
  // The corners are given the wrong way round, from the last row of C to the first of B. The
  // answer must be the same as for ordered corners, and with apply the range is stored back in
  // order.
  MakeRangeDesc(&r, MakeCellAddr(2, 0, kRowCount - 1), MakeCellAddr(1, 0, 0));
  EXPECT_EQ(WholeLinesMark(&r, 0), 0x00FF) << "every row of columns B and C";
  EXPECT_EQ(CellAddrColumn(r.start), 2u) << "not stored back without apply";
  EXPECT_EQ(WholeLinesMark(&r, 1), 0x00FF);
  EXPECT_EQ(CellAddr(r.start), MakeCellAddr(1, 0, 0));
  EXPECT_EQ(CellAddr(r.end), MakeCellAddr(2, 0, kRowCount - 1));
  MakeRangeDesc(&r, MakeCellAddr(0, 0, 4), MakeCellAddr(kColumnCount - 1, 0, 6));
  EXPECT_EQ(WholeLinesMark(&r, 0), 0xFF00) << "every column of rows 5 to 7";
  // The low byte stands for whole columns and the high byte for whole rows, so the whole sheet
  // sets both.
  MakeRangeDesc(&r, MakeCellAddr(0, 0, 0), MakeCellAddr(kColumnCount - 1, 0, kRowCount - 1));
  EXPECT_EQ(WholeLinesMark(&r, 0), 0xFFFF);
}

TEST_F(DialogPoint, ACollectionOfThreeRangesIsRecordedAsOneSelectionAndTwoAdditions) {
  EXPECT_EQ(CollectionRecord(), -1) << "not prepared";
  // Clearing without any names is no error, unlike recording before the names are prepared.
  EXPECT_EQ(CollectionNamesClear(), 0) << "no names: stops at the first";
  ASSERT_EQ(CollectionNamesPrepare(0), 0);
  RangeDesc a{}, b{}, c{};
  MakeRangeDesc(&a, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2));
  MakeRangeDesc(&b, MakeCellAddr(3, 0, 3), MakeCellAddr(3, 0, 3));
  MakeRangeDesc(&c, MakeCellAddr(5, 0, 1), MakeCellAddr(6, 0, 9));
  ASSERT_EQ(CollectionNameAdd(&a), 0);
  ASSERT_EQ(CollectionNameAdd(&b), 0);
  ASSERT_EQ(CollectionNameAdd(&c), 0);
  EXPECT_EQ(CollectionRecord(), 0);
  ASSERT_EQ(ViewLog().macros.size(), 3u);
  // Corners are written as column and row from 0, so A1..B3 is 0,0..1,2. The first range has a
  // command of its own; each later one is an addition that also carries a single cell, here the
  // range's start corner.
  EXPECT_EQ(ViewLog().macros[0], "{<3797> [0,0..1,2]}");
  EXPECT_EQ(ViewLog().macros[1], "{<3798> [3,3..3,3];[3,3..3,3]}");
  EXPECT_EQ(ViewLog().macros[2], "{<3798> [5,1..6,9];[5,1..5,1]}");
  // Preparing again drops the names left over: nothing more is recorded.
  ASSERT_EQ(CollectionNamesPrepare(0), 0);
  // The log is emptied after the names were prepared again, so anything in it comes from the
  // second recording.
  ViewLog().macros.clear();
  EXPECT_EQ(CollectionRecord(), 0);
  EXPECT_TRUE(ViewLog().macros.empty());
}

TEST_F(DialogPoint, ACollectionIsSelectedAgainWithThePointerAtItsLastRange) {
  EXPECT_EQ(CollectionReselect(), -1) << "not prepared";
  ASSERT_EQ(CollectionNamesPrepare(0), 0);
  RangeDesc a{}, b{};
  MakeRangeDesc(&a, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2));
  MakeRangeDesc(&b, MakeCellAddr(4, 0, 5), MakeCellAddr(6, 0, 9));
  ASSERT_EQ(CollectionNameAdd(&a), 0);
  ASSERT_EQ(CollectionNameAdd(&b), 0);
  // The selection is emptied first, so the count of 2 comes from the reselecting alone.
  SelectionListClear();
  EXPECT_EQ(CollectionReselect(), 0);
  EXPECT_EQ(SelectionCount(), 2);
  RangeDesc active{};
  ASSERT_TRUE(SelectionFirstRange(&active));
  EXPECT_EQ(CellAddr(active.start), MakeCellAddr(4, 0, 5)) << "the last range added is the active one";
  EXPECT_EQ(CellAddr(active.end), MakeCellAddr(6, 0, 9));
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(6, 0, 9)) << "the pointer at the last range's end corner";

  // One cell where the pointer stands is the pointer itself, not a range;
  // the names of the collection before are gone with the new one.
  ASSERT_EQ(CollectionNamesPrepare(0), 0);
  RangeDesc cell{};
  MakeRangeDesc(&cell, MakeCellAddr(6, 0, 9), MakeCellAddr(6, 0, 9));
  // The pointer still stands on column 6, row 9 from the reselecting above, which is why this one
  // cell adds nothing.
  ASSERT_EQ(CollectionNameAdd(&cell), 0);
  SelectionListClear();
  EXPECT_EQ(CollectionReselect(), 0);
  EXPECT_EQ(SelectionCount(), 0);
}

TEST_F(DialogPoint, NoDialogPointsUntilOneIsSetAndItsFieldIsAsked) {
  EXPECT_EQ(PointingDialogGet(), nullptr);
  EXPECT_EQ(PointingActive(), 0);
  EXPECT_EQ(PointingAccepts(6294), 0) << "no dialog, no field to ask";
  EXPECT_EQ(PointingFocusTo(nullptr), 0);
  EXPECT_EQ(DialogRangeAsk(nullptr, 1), 0);
  // A zeroed header is enough, as only its address is compared and no field is given with it.
  DlgHeader header{};
  PointingDialogSet(&header, nullptr);
  EXPECT_EQ(PointingDialogGet(), &header);
  EXPECT_EQ(PointingActive(), 1);
  // A dialog without a field counts as pointing, but the focus request is still refused.
  EXPECT_EQ(PointingFocusTo(&header), 0) << "no field to move the focus to";
  // The header is a local of this case, so it has to be withdrawn before it goes out of scope.
  PointingDialogSet(nullptr, nullptr);
  EXPECT_EQ(PointingActive(), 0);
  EXPECT_EQ(FileSealOfSheet(0), FileGetSealFlag(CurrentFile()));
}

TEST_F(DialogPoint, TheViewIsScrolledByARangesDistanceFromThePointer) {
  // The expected row is counted from the view as it stands, not from a fixed row.
  const CellAddr before = TopLeftCellAddress();
  PointedRangeShow(CellPointerAddress(), 1);
  EXPECT_EQ(TopLeftCellAddress(), before) << "no distance, no scroll";
  // The pointer is on row 1 and the range on row 41, so the view moves by 41 - 1 = 40 rows.
  PointedRangeShow(MakeCellAddr(1, 0, 41), 1);
  EXPECT_EQ(CellAddrRow(TopLeftCellAddress()), CellAddrRow(before) + 40) << "forty rows on";
}

}  // namespace
