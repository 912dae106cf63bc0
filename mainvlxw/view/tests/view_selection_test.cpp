// The multi-range selection of a worksheet window in the started program:
// the state word over the kinds of selection, the overflow blocks past
// eight ranges, saving and putting back a selection, the pointer's walk
// inside it with Enter and Tab, and deleting a range.
#include <gtest/gtest.h>

#include <vector>

#include "attrstore.h"
#include "chartui.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "selection.h"
#include "view.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

// Both are zero-based, so a range from 0 to `kLastRow` covers a whole column and one from 0 to
// `kLastCol` a whole row.
constexpr unsigned kLastRow = kRowCount - 1, kLastCol = kColumnCount - 1;

// Takes the row before the sheet, while `MakeCellAddr` wants the sheet in the middle: `At(4, 5)`
// is E6 on sheet 0, and `At(1, 1, 2)` is B2 on sheet 2.
CellAddr At(unsigned column, unsigned row, unsigned sheet = 0) { return MakeCellAddr(column, sheet, row); }

// Answers what `SelectionRangeAdd` answers, 1 when the range went in. The range added last becomes
// the active one, which several tests below rely on.
int Add(CellAddr a, CellAddr b) {
  RangeDesc d{};
  return SelectionRangeAdd(MakeRangeDesc(&d, a, b));
}

// Packed links are read into a value before they are compared.
const void* Ptr(const void* p) { return p; }

// The word as it stands in the record. `SelectionStateGet` may add the protected bit to it, so the
// tests compare the two separately.
uint16_t StoredState() {
  const uint16_t s = SelectionCurrent()->state;
  return s;
}

// Lists the start corner of each range in the order the ranges were added, crossing from the head
// into the chained blocks. A first argument of 1 begins the walk and 0 carries on from the cursor;
// the walk ends when the call answers 0.
std::vector<CellAddr> Starts() {
  std::vector<CellAddr> out;
  uint16_t cursor = 0;
  RangeDesc d{};
  for (int first = 1; SelectionRangeNext(first, &cursor, &d); first = 0) out.push_back(CellAddr(d.start));
  return out;
}

// Each test starts from an empty selection in the current worksheet window, and needs that window
// to have a sheet view.
class Selection : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ASSERT_NE(WindowSheetView(CurrentWorksheetWindow()), nullptr);
    SelectionListClear();
  }
  // The list is cleared before the base class takes the program down, because clearing also frees
  // the overflow blocks and needs the selection record still there.
  void TearDown() override {
    SelectionListClear();
    ViewProgram::TearDown();
  }
};

// The ranges are added in the order given; `state` is the exact word expected, not a mask of bits
// that must be present.
struct StateCase {
  const char* what;
  std::vector<std::pair<CellAddr, CellAddr>> ranges;
  uint16_t state;
};

TEST_F(Selection, TheStateWordSumsUpTheSelectedRanges) {
  // The bits come from the shape of each range, not from the area the ranges span together: two
  // single cells in different rows and columns give only `kSelSeveralRanges`. A whole sheet has
  // its own bit and sets neither the whole-rows nor the whole-columns one.
  const StateCase cases[] = {
      {"one cell", {{At(1, 1), At(1, 1)}}, kSelSingleCell},
      {"one row of columns", {{At(1, 1), At(3, 1)}}, kSelManyColumns},
      {"one column of rows", {{At(1, 4), At(1, 1)}}, kSelManyRows},
      {"a block, corners reversed", {{At(3, 3), At(1, 1)}}, kSelManyRows | kSelManyColumns | kSelRowsAndColumns},
      {"whole column C", {{At(2, 0), At(2, kLastRow)}}, kSelWholeColumns | kSelManyRows},
      {"whole rows 4-6", {{At(0, 3), At(kLastCol, 5)}},
       kSelWholeRows | kSelManyRows | kSelManyColumns | kSelRowsAndColumns},
      {"one whole row", {{At(0, 3), At(kLastCol, 3)}}, kSelWholeRows | kSelManyColumns},
      {"a whole sheet", {{At(0, 0), At(kLastCol, kLastRow)}},
       kSelWholeSheets | kSelManyRows | kSelManyColumns | kSelRowsAndColumns},
      {"one cell on three sheets", {{At(1, 1, 0), At(1, 1, 2)}}, kSelManySheets},
      {"B2..D4 and F6..F9", {{At(1, 1), At(3, 3)}, {At(5, 5), At(5, 8)}},
       kSelSeveralRanges | kSelManyRows | kSelManyColumns | kSelRowsAndColumns},
      {"two single cells", {{At(1, 1), At(1, 1)}, {At(4, 4), At(4, 4)}}, kSelSeveralRanges},
  };
  for (const StateCase& c : cases) {
    SelectionListClear();
    for (const auto& [a, b] : c.ranges) ASSERT_EQ(Add(a, b), 1) << c.what;
    EXPECT_EQ(StoredState(), c.state) << c.what;
    EXPECT_EQ(SelectionStateGet(), c.state) << c.what << ": no protected cell";
    // The word kept up to date while ranges were added must equal the one built afresh from the
    // list.
    SelectionStateRecompute(0);
    EXPECT_EQ(StoredState(), c.state) << c.what << ": recomputed from the ranges";
  }
  SelectionListClear();
  EXPECT_EQ(StoredState(), 0);
}

TEST_F(Selection, AProtectedCellAddsItsBitToTheAnsweredStateOnly) {
  const uint32_t saved = SheetDefaultAttrGet(0);
  ASSERT_EQ(SheetDefaultAttrSet(0, saved | kAttrProtected), 0);
  // With an empty list the shape bits are all 0, so the protected bit stands alone.
  EXPECT_EQ(SelectionStateGet(), kSelProtected) << "no range: the pointer's cell";
  ASSERT_EQ(Add(At(1, 1), At(2, 2)), 1);
  EXPECT_EQ(SelectionStateGet(), kSelProtected | kSelManyRows | kSelManyColumns | kSelRowsAndColumns);
  // Protection is looked up when the state is asked for and not stored, so taking it off the sheet
  // below shows at once without a recompute.
  EXPECT_EQ(StoredState() & kSelProtected, 0);
  ASSERT_EQ(SheetDefaultAttrSet(0, saved), 0);
  EXPECT_EQ(SelectionStateGet() & kSelProtected, 0u);
}

// The head and each chained block hold eight ranges. Seventeen are 8 + 8 + 1, so the last one
// lands in entry 0 of the second chained block.
TEST_F(Selection, RangesPastEightGoToChainedBlocksThatClearingFrees) {
  MultiRangeSel* s = SelectionCurrent();
  EXPECT_EQ(SelectionListClear(), 0) << "an empty list";
  RangeDesc d{};
  EXPECT_EQ(SelectionFirstRange(&d), 0);
  std::vector<CellAddr> want;
  // Each range is one cell on a diagonal, so every start differs and a wrong order would show.
  for (unsigned i = 0; i < 17; ++i) {
    ASSERT_EQ(Add(At(i, i + 1), At(i, i + 1)), 1);
    want.push_back(At(i, i + 1));
    if (i == 7) {
      EXPECT_EQ(Ptr(s->head.next), nullptr) << "eight ranges fit the head";
    }
    if (i == 8) {
      ASSERT_NE(Ptr(s->head.next), nullptr) << "the ninth range allocates a block";
      EXPECT_EQ(Ptr(s->head.next->previous), &s->head);
      EXPECT_EQ(Ptr(s->head.next->next), nullptr);
      EXPECT_EQ(Ptr(s->lastUsed), &s->head.next->entries[0]);
    }
  }
  ASSERT_NE(Ptr(s->head.next), nullptr);
  ASSERT_NE(Ptr(s->head.next->next), nullptr) << "the seventeenth range allocates a second block";
  EXPECT_EQ(Ptr(s->head.next->next->previous), Ptr(s->head.next));
  EXPECT_EQ(Ptr(s->active), &s->head.next->next->entries[0]);
  EXPECT_EQ(SelectionCount(), 17);
  EXPECT_EQ(Starts(), want);
  // Despite its name, this answers the active range, not the first in the list.
  ASSERT_EQ(SelectionFirstRange(&d), 1);
  EXPECT_EQ(CellAddr(d.start), At(16, 17)) << "the active range is the one added last";
  EXPECT_EQ(ColumnWhollySelected(3), 0);
  EXPECT_EQ(SelectionListClear(), 1);
  EXPECT_EQ(Ptr(s->head.next), nullptr);
  EXPECT_EQ(Ptr(s->lastUsed), nullptr);
  EXPECT_EQ(Ptr(s->active), nullptr);
  EXPECT_EQ(SelectionCount(), 0);
  EXPECT_EQ(SelectionFirstRange(&d), 0);
  // Starting from 0 proves that the call writes the free mark even when it answers 0 for no active
  // range.
  CellAddr a = 0, b = 0;
  EXPECT_EQ(SelectionActiveRaw(&a, &b), 0);
  EXPECT_EQ(a, kSelEntryFree);
  const RangeBounds bounds = *SelectionActiveBounds();
  EXPECT_EQ(bounds.startColumn, 255);
  EXPECT_EQ(bounds.endRow, 0xFFFF);
}

TEST_F(Selection, SheetsInsertedBeforeTheFileMoveItsRangesAlong) {
  Add(At(1, 1, 2), At(3, 3, 4));
  Add(At(5, 5, 3), At(5, 5, 3));
  // The last argument is a signed number of sheets added to both corners: sheets 2 to 4 become 4
  // to 6, and columns and rows stay.
  SelectionSheetsShift(SelectionCurrent(), 1, 2);
  std::vector<std::pair<CellAddr, CellAddr>> got;
  uint16_t cursor = 0;
  RangeDesc d{};
  for (int first = 1; SelectionRangeNext(first, &cursor, &d); first = 0) got.push_back({CellAddr(d.start), CellAddr(d.end)});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(At(1, 1, 4), At(3, 3, 6)));
  EXPECT_EQ(got[1], std::make_pair(At(5, 5, 5), At(5, 5, 5)));
  SelectionSheetsShift(SelectionCurrent(), 1, -2);
  cursor = 0;
  ASSERT_TRUE(SelectionRangeNext(1, &cursor, &d));
  EXPECT_EQ(CellAddr(d.start), At(1, 1, 2)) << "deleted sheets move them back";
  // Without an active range nothing moves.
  SelectionCurrent()->active = nullptr;
  // Sheet 2 would become 5 if this shift took effect. The list can still be walked, since
  // `SelectionRangeNext` does not need an active range.
  SelectionSheetsShift(SelectionCurrent(), 1, 3);
  cursor = 0;
  ASSERT_TRUE(SelectionRangeNext(1, &cursor, &d));
  EXPECT_EQ(CellAddr(d.start), At(1, 1, 2));
}

// Ten whole columns, A to J, fill the head and two entries of one chained block, so both the links
// and the last-used entry have to come back right.
TEST_F(Selection, ACopyPutsBackTheRangesTheActiveOneAndTheState) {
  for (unsigned i = 0; i < 10; ++i) ASSERT_EQ(Add(At(i, 0), At(i, kLastRow)), 1);
  const std::vector<CellAddr> before = Starts();
  const uint16_t state = StoredState();
  RangeListCopy copy{};
  ASSERT_EQ(SelectionCopy(&copy), 1);
  ASSERT_NE(Ptr(copy.first), nullptr);
  ASSERT_NE(Ptr(copy.first->next), nullptr) << "both blocks are copied";

  SelectionListClear();
  // A different selection is in force when the copy goes back, so the restore must replace it and
  // not add to it.
  ASSERT_EQ(Add(At(20, 20), At(21, 21)), 1);
  SelectionRestore(&copy);
  EXPECT_EQ(Ptr(copy.first), nullptr) << "the copy is used up";
  MultiRangeSel* s = SelectionCurrent();
  EXPECT_EQ(Starts(), before);
  EXPECT_EQ(StoredState(), state);
  ASSERT_NE(Ptr(s->head.next), nullptr);
  // The head is part of the selection record itself, so this link must name it and not the first
  // block of the copy.
  EXPECT_EQ(Ptr(s->head.next->previous), &s->head) << "the second block links back to the head";
  EXPECT_EQ(Ptr(s->lastUsed), &s->head.next->entries[1]);
  EXPECT_EQ(Ptr(s->active), Ptr(s->lastUsed));
  // Columns 0 to 9 are selected from the first row to the last; row 5 is covered only in those ten
  // columns.
  EXPECT_EQ(ColumnWhollySelected(9), 1);
  EXPECT_EQ(ColumnWhollySelected(10), 0);
  EXPECT_EQ(RowWhollySelected(5), 0);

  // A copy that is only freed leaves the selection as it is.
  RangeListCopy other{};
  ASSERT_EQ(SelectionCopy(&other), 1);
  RangeListFree(&other);
  EXPECT_EQ(Ptr(other.first), nullptr);
  EXPECT_EQ(Starts(), before);
}

// B2..C3 and E5..E6, the pointer at B2.
class Walk : public Selection {
 protected:
  // The second range is active after this, as the one added last, although the pointer stands in
  // the first.
  void SetUp() override {
    Selection::SetUp();
    ASSERT_EQ(Add(At(1, 1), At(2, 2)), 1);
    ASSERT_EQ(Add(At(4, 4), At(4, 5)), 1);
    ASSERT_EQ(CellPointerGoTo(At(1, 1)), 0);
  }
  // Presses the key up to n times from wherever the pointer stands and lists the cells reached. A
  // key that is not taken ends the list early, so a short result fails the comparison.
  std::vector<CellAddr> Keys(uint16_t key, int n) {
    std::vector<CellAddr> out;
    for (int i = 0; i < n; ++i) {
      if (!SelectionMoveInside(key)) break;
      out.push_back(CellPointerAddress());
    }
    return out;
  }
};

TEST_F(Walk, EnterGoesDownTheColumnsThenToTheNextRangeAndRoundAgain) {
  // The two ranges hold six cells, so six steps make a full round and the Shift+Enter check starts
  // at B2 again.
  EXPECT_EQ(Keys(kKeySelEnter, 6),
            (std::vector<CellAddr>{At(1, 2), At(2, 1), At(2, 2), At(4, 4), At(4, 5), At(1, 1)}));
  EXPECT_EQ(Keys(kKeySelShiftEnter, 6),
            (std::vector<CellAddr>{At(4, 5), At(4, 4), At(2, 2), At(2, 1), At(1, 2), At(1, 1)}));
}

TEST_F(Walk, ThePointerKeysWalkTheSelectionBeforeTheEnterDirection) {
  EXPECT_EQ(PointerKeyMove(kKeySelEnter, 1), 0);
  EXPECT_EQ(CellPointerAddress(), At(1, 2));
  // From B3 Tab leaves the rest of the first range, C2 and C3 included, and lands on E5.
  EXPECT_EQ(PointerKeyMove(kKeySelTab, 1), 0);
  EXPECT_EQ(CellPointerAddress(), At(4, 4));
  SelectionListClear();
  EXPECT_EQ(PointerKeyMove(kKeySelEnter, 1), 0);
  EXPECT_EQ(CellPointerAddress(), At(4, 5)) << "no selection: one down, the Enter direction";
}

TEST_F(Walk, TabGoesToTheStartOfTheNextRange) {
  ASSERT_EQ(CellPointerGoTo(At(2, 2)), 0);
  EXPECT_EQ(Keys(kKeySelTab, 2), (std::vector<CellAddr>{At(4, 4), At(1, 1)}));
  // Backwards from B2 the walk wraps to the last range, but to its start E5, where Shift+Enter
  // would reach its end E6.
  EXPECT_EQ(Keys(kKeySelShiftTab, 2), (std::vector<CellAddr>{At(4, 4), At(1, 1)}));
}

TEST_F(Walk, AHiddenColumnIsPassedOver) {
  SheetViewPos* p = SheetViewSelect(0);
  const uint8_t width = p->widths[2];
  p->widths[2] = 0;
  CurrentPositionSelect();
  // A width of 0 hides column C, so after B3 the walk passes over C2 and C3 and goes on in the
  // second range.
  EXPECT_EQ(Keys(kKeySelEnter, 3), (std::vector<CellAddr>{At(1, 2), At(4, 4), At(4, 5)}));
  SheetViewSelect(0)->widths[2] = width;
  CurrentPositionSelect();
}

TEST_F(Walk, ThePointerOutsideTheActiveRangeTakesTheRangeThatHoldsIt) {
  ASSERT_EQ(CellPointerGoTo(At(2, 1)), 0);   // C2, in the first range; the second is active
  EXPECT_EQ(Keys(kKeySelEnter, 1), (std::vector<CellAddr>{At(2, 2)}));
  ASSERT_EQ(CellPointerGoTo(At(9, 9)), 0);   // outside every range
  // An answer of 0 leaves the pointer where it was, so the caller can treat the key as a plain
  // move.
  EXPECT_EQ(SelectionMoveInside(kKeySelEnter), 0);
  EXPECT_EQ(CellPointerAddress(), At(9, 9));
  EXPECT_EQ(SelectionMoveInside(1234), 0) << "not a key of the walk";
}

TEST_F(Walk, DeletingARangeSendsThePointerToThePreviousOne) {
  ASSERT_EQ(CellPointerGoTo(At(4, 5)), 0);
  RangeDesc old{}, gone{};
  MakeRangeDesc(&old, At(4, 4), At(4, 5));
  // Two free corners as the replacement mean that the range is deleted.
  MakeRangeDesc(&gone, kSelEntryFree, kSelEntryFree);
  // The last argument asks for an exact match of both corners. `old` is input and output: it names
  // the range to find and comes back holding another one.
  ASSERT_EQ(SelectionRangeReplace(&old, &gone, 1), 1);
  EXPECT_EQ(CellPointerAddress(), At(1, 1));
  EXPECT_EQ(CellAddr(old.start), At(1, 1)) << "the previous range is answered";
  EXPECT_EQ(CellAddr(old.end), At(2, 2));
  EXPECT_EQ(SelectionCount(), 1);
  EXPECT_EQ(StoredState(), kSelManyRows | kSelManyColumns | kSelRowsAndColumns) << "one range again";

  // A range replaced by one that holds both its corners.
  RangeDesc inner{}, wider{};
  MakeRangeDesc(&inner, At(2, 2), At(2, 2));
  MakeRangeDesc(&wider, At(0, 0), At(kLastCol, 2));
  EXPECT_EQ(SelectionRangeReplace(&inner, &wider, 1), 0) << "not an exact match";
  // Without the exact match, C3 finds B2..C3, which contains it, and that range becomes rows 1 to
  // 3 in full. Hence row index 2 is wholly selected and 3 is not.
  ASSERT_EQ(SelectionRangeReplace(&inner, &wider, 0), 1);
  EXPECT_EQ(RowWhollySelected(2), 1);
  EXPECT_EQ(RowWhollySelected(3), 0);

  // Only one range is left, so removing the active one must leave the same empty state as
  // `SelectionListClear`.
  SelectionActiveClear();
  EXPECT_EQ(SelectionCount(), 0);
  EXPECT_EQ(StoredState(), 0);
  EXPECT_EQ(Ptr(SelectionCurrent()->lastUsed), nullptr) << "an empty list is cleared";
}

}  // namespace
