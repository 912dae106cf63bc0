// Structural edits: rows and columns inserted and deleted, references that
// move, shrink or are deleted with what they named, and undo of it all.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cstring>
#include <string>
#include <utility>

#include "../../refs/refs_standin.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula_fixture.h"
#include "rangedesc.h"
#include "celladdr.h"
#include "changemap.h"
#include "recalc.h"
#include "refrecord.h"
#include "structedit.h"
#include "valstack.h"
#include "undo.h"

namespace {

// The commands' calls: the cells from `first` on move by `count` columns
// or rows (negative: the ones before them are deleted).
int EditColumns(unsigned first, int count) {
  const unsigned from = count > 0 ? first : first - unsigned(count);
  const unsigned to = count > 0 ? first + unsigned(count) : first;
  const RangeDesc s = Box(MakeCellAddr(from, 0, 0), MakeCellAddr(255, 0, 8191));
  const RangeDesc d = Box(MakeCellAddr(to, 0, 0), MakeCellAddr(255, 0, 8191));
  return StructEditRun(&s, &d, count > 0 ? kEditColumnsInserted : kEditColumnsDeleted);
}
int EditRows(unsigned first, int count) {
  const unsigned from = count > 0 ? first : first - unsigned(count);
  const unsigned to = count > 0 ? first + unsigned(count) : first;
  const RangeDesc s = Box(MakeCellAddr(0, 0, from), MakeCellAddr(255, 0, 8191));
  const RangeDesc d = Box(MakeCellAddr(0, 0, to), MakeCellAddr(255, 0, 8191));
  return StructEditRun(&s, &d, count > 0 ? kEditRowsInserted : kEditRowsDeleted);
}

// Rows from `first` on move by `count` on the sheets given.
int EditRowsOn(unsigned firstSheet, unsigned lastSheet, unsigned first, int count) {
  const unsigned from = count > 0 ? first : first - unsigned(count);
  const unsigned to = count > 0 ? first + unsigned(count) : first;
  const RangeDesc s = Box(MakeCellAddr(0, firstSheet, from), MakeCellAddr(255, lastSheet, 8191));
  const RangeDesc d = Box(MakeCellAddr(0, firstSheet, to), MakeCellAddr(255, lastSheet, 8191));
  return StructEditRun(&s, &d, count > 0 ? kEditRowsInserted : kEditRowsDeleted);
}

// A fully absolute range record of the shared list, and its range now.
void* AbsoluteRecord(CellAddr s, CellAddr e) {
  RangeDesc d = Box(s, e);
  return RangeRecordGet(&d, 0, int(CellAddrSheet(s)), 1);
}
std::pair<CellAddr, CellAddr> RangeOf(const void* record) {
  RangeDesc d{};
  RangeRecordCopy(&d, record);
  return {+d.start, +d.end};
}

class StructEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    ASSERT_EQ(UndoInit(), 0);
    StructEditUndoInit();
  }
  void TearDown() override {
    KernelTestFailAllocAfter(-1);
    StandInReset();
    UndoShutdown();
    CellStoreClearAll();
    g_formulaHead = g_formulaTail = nullptr;
    g_formulaCount = 0;
  }
  static void BeginCommand() {
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
  }
};

TEST(StructEditMap, AddressesThroughAnEdit) {
  // Columns C:D deleted: the source starts at E, the destination at C.
  const RangeDesc s = Box(MakeCellAddr(4, 0, 0), MakeCellAddr(255, 0, 8191));
  const RangeDesc d = Box(MakeCellAddr(2, 0, 0), MakeCellAddr(255, 0, 8191));
  StructEditSetBoth(&s, &d);
  struct Case {
    const char* in;
    int result;
    const char* out;
  } cases[] = {{"B7", kAdjustUnchanged, "B7"}, {"C7", kAdjustOverwritten, "C7"}, {"D1", kAdjustOverwritten, "D1"},
               {"E1", kAdjustMoved, "C1"},     {"IV9", kAdjustMoved, "IT9"}};
  for (const Case& c : cases) {
    CellAddr out = 0;
    EXPECT_EQ(AddrAdjust(At(c.in), &out), c.result) << c.in;
    EXPECT_EQ(out, At(c.out)) << c.in;
  }
  // Two rows inserted at row 10: the last rows are pushed off the sheet.
  const RangeDesc rs = Box(MakeCellAddr(0, 0, 9), MakeCellAddr(255, 0, 8191));
  const RangeDesc rd = Box(MakeCellAddr(0, 0, 11), MakeCellAddr(255, 0, 8191));
  StructEditSetBoth(&rs, &rd);
  CellAddr out = 0;
  EXPECT_EQ(AddrAdjust(MakeCellAddr(0, 0, 8191), &out), kAdjustPushedOff);
  EXPECT_EQ(AddrAdjust(MakeCellAddr(0, 0, 11), &out), kAdjustMoved);
  EXPECT_EQ(out, MakeCellAddr(0, 0, 13));
  // A deleted row gives an add-in's address all bits set.
  const RangeDesc ds = Box(MakeCellAddr(0, 0, 5), MakeCellAddr(255, 0, 8191));
  const RangeDesc dd = Box(MakeCellAddr(0, 0, 4), MakeCellAddr(255, 0, 8191));
  StructEditSetBoth(&ds, &dd);
  CellAddr handle = MakeCellAddr(3, 0, 4);
  EXPECT_NE(AddrAdjustStructEdit(&handle), 0);
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  handle = MakeCellAddr(3, 0, 9);
  EXPECT_EQ(AddrAdjustStructEdit(&handle), 0);
  EXPECT_EQ(handle, MakeCellAddr(3, 0, 8));
}

TEST_F(StructEdit, DeletingAColumnDeletesTheReferencesIntoItAndUndoBringsThemBack) {
  PutNumber(At("C5"), 7);
  PutNumber(At("E5"), 9);
  PutFormula(At("A1"), "+C5+1");
  PutFormula(At("A2"), "+E5");
  BeginCommand();
  ASSERT_EQ(EditColumns(2, -1), 0);
  EXPECT_EQ(Text(At("A1")), "+ERR+1");
  EXPECT_EQ(Text(At("A2")), "+D5");
  EXPECT_EQ(CellContentClass(At("D5")), 2);   // E5 moved
  EXPECT_EQ(CellContentClass(At("E5")), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(CellContentClass(At("A1")), 3);
  const FormulaCellHeader* h = static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(At("A1"))));
  EXPECT_EQ(FormulaResultKind(h->result), kResultKindErr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Text(At("A1")), "+C5+1");
  EXPECT_EQ(Text(At("A2")), "+E5");
  EXPECT_EQ(CellContentClass(At("C5")), 2);
  EXPECT_EQ(CellContentClass(At("E5")), 2);
  EXPECT_EQ(CellContentClass(At("D5")), 0);
}

TEST_F(StructEdit, RangesShrinkOrAreDeletedWithTheColumns) {
  struct Case {
    unsigned first;
    int count;
    const char* after;
  } cases[] = {
      {2, -2, "@SUM(B1..C1)"},   // C:D deleted under B1..E1
      {1, -4, "@SUM(ERR)"},      // B:E deleted: nothing is left
      {0, -1, "@SUM(A1..D1)"},   // A deleted: the start corner is now A
      {5, -3, "@SUM(B1..E1)"},   // beyond the range: unchanged
      {3, 2, "@SUM(B1..G1)"},    // two inserted inside it: it grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    TearDown();
    SetUp();
    PutFormula(At("A3"), "@SUM(B1..E1)");
    BeginCommand();
    ASSERT_EQ(EditColumns(c.first, c.count), 0);
    const CellAddr home = c.first == 0 ? MakeCellAddr(0, 0, 2) : At("A3");
    if (c.first == 0) {
      // The formula in column A went with the column.
      EXPECT_EQ(CellContentClass(home), 0);
      continue;
    }
    EXPECT_EQ(Text(home), c.after);
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Text(At("A3")), "@SUM(B1..E1)");
  }
}

TEST_F(StructEdit, ARowInsertedAboveMovesCellsReferencesAndRanges) {
  PutNumber(At("A5"), 3);
  PutFormula(At("B1"), "+A5*2");
  PutFormula(At("B2"), "@SUM(A1..A10)");
  PutFormula(At("B7"), "+A5+A4");
  BeginCommand();
  ASSERT_EQ(EditRows(4, 1), 0);
  EXPECT_EQ(Text(At("B1")), "+A6*2");
  EXPECT_EQ(Text(At("B2")), "@SUM(A1..A11)");
  EXPECT_EQ(CellContentClass(At("A6")), 2);
  EXPECT_EQ(CellContentClass(At("A5")), 0);
  EXPECT_EQ(CellContentClass(At("B7")), 0);
  EXPECT_EQ(Text(At("B8")), "+A6+A4");
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Text(At("B1")), "+A5*2");
  EXPECT_EQ(Text(At("B2")), "@SUM(A1..A10)");
  EXPECT_EQ(Text(At("B7")), "+A5+A4");
  EXPECT_EQ(CellContentClass(At("A5")), 2);
}

TEST_F(StructEdit, RowsDeletedAroundAReference) {
  PutFormula(At("C1"), "A12");
  PutFormula(At("C2"), "+A9");
  BeginCommand();
  ASSERT_EQ(EditRows(9, 2), 0);   // two rows inserted at row 10
  EXPECT_EQ(Text(At("C1")), "+A14");
  EXPECT_EQ(Text(At("C2")), "+A9");
  ASSERT_EQ(EditRows(9, -5), 0);  // five deleted at row 10: A14 goes
  EXPECT_EQ(Text(At("C1")), "+ERR");
  EXPECT_EQ(Text(At("C2")), "+A9");
}

TEST_F(StructEdit, AFailureAfterTheBeginRestoresEveryReference) {
  PutFormula(At("A1"), "+C5+E5");
  PutFormula(At("A2"), "@SUM(B1..E1)");
  BeginCommand();
  bool failed = false;
  for (int n = 0; n < 40 && !failed; ++n) {
    KernelTestFailAllocAfter(n);
    const int r = EditColumns(2, -1);
    KernelTestFailAllocAfter(-1);
    if (r == 0) {
      // It went through this time: undo it and try with a later failure.
      ASSERT_EQ(UndoPerform(), 0);
      BeginCommand();
    } else {
      failed = true;
      EXPECT_EQ(r, 9218);
    }
    EXPECT_EQ(Text(At("A1")), "+C5+E5") << n;
    EXPECT_EQ(Text(At("A2")), "@SUM(B1..E1)") << n;
  }
  EXPECT_TRUE(failed);
}

TEST_F(StructEdit, DeletedRowsShrinkRangesAndThreeDRangesGiveUpSheets) {
  struct Case {
    const char* before;
    unsigned firstSheet, lastSheet, first;
    int count;
    const char* after;
  } cases[] = {
      // Rows 5 to 10 deleted under B1..E7: the end keeps its column.
      {"@SUM(B1..E7)", 0, 0, 4, -6, "@SUM(B1..E4)"},
      // Only sheet C loses them: the range gives up that sheet instead.
      {"@SUM(A1..C:A7)", 2, 2, 4, -6, "@SUM(A1..B:A7)"},
      // Every sheet of it loses them: the end moves onto the block's edge.
      {"@SUM(A1..C:A7)", 0, 2, 4, -6, "@SUM(A1..C:A4)"},
      // The start corner's sheet loses rows 3 to 6: it moves to sheet B.
      {"@SUM(B5..C:B20)", 0, 0, 2, -4, "@SUM(B:B5..C:B20)"},
      // Sheets A and B lose them: the start moves two sheets on.
      {"@SUM(B5..C:B20)", 0, 1, 2, -4, "@SUM(C:B5..C:B20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TearDown();
    SetUp();
    PutFormula(At("H1"), c.before);
    ASSERT_EQ(Text(At("H1")), c.before);
    BeginCommand();
    ASSERT_EQ(EditRowsOn(c.firstSheet, c.lastSheet, c.first, c.count), 0);
    EXPECT_EQ(Text(At("H1")), c.after);
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Text(At("H1")), c.before);
  }
}

TEST_F(StructEdit, AnotherFilesRangesChangeOnlyWhenThatFileIsEdited) {
  const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 3, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  void* mine = AbsoluteRecord(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 9));
  void* theirs = AbsoluteRecord(MakeCellAddr(0, 2, 0), MakeCellAddr(0, 2, 9));
  // Partly outside its file: left to the file it reaches into.
  void* across = AbsoluteRecord(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 2, 9));
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(across, nullptr);
  const int links = g_standIn.linksChanged;
  // A row inserted at row 1 over the sheets of both files, in file ONE.
  ASSERT_EQ(EditRowsOn(0, 3, 0, 1), 0);
  EXPECT_EQ(RangeOf(mine), std::make_pair(MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 10)));
  EXPECT_EQ(RangeOf(theirs), std::make_pair(MakeCellAddr(0, 2, 0), MakeCellAddr(0, 2, 9)));
  EXPECT_EQ(RangeOf(across), std::make_pair(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 2, 9)));
  // The links were told that ranges moved.
  EXPECT_GT(g_standIn.linksChanged, links);
  // The same edit made in file TWO moves its range and leaves file ONE's.
  ASSERT_EQ(EditRowsOn(2, 3, 0, 1), 0);
  EXPECT_EQ(RangeOf(theirs), std::make_pair(MakeCellAddr(0, 2, 1), MakeCellAddr(0, 2, 10)));
  EXPECT_EQ(RangeOf(mine), std::make_pair(MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 10)));
}

TEST_F(StructEdit, InsertedAndDeletedRowsShiftTheTrackedRows) {
  ASSERT_EQ(ChangeMapReserve(4), 0);
  ChangeMapRowsTrack(0, 11, 1);   // row 12 is on the screen
  const auto tracked = [] {
    uint16_t cursor = 0, row = 0, sheet = 0;
    return ChangeMapNextRow(&cursor, &row, &sheet) ? int(row) : -1;
  };
  ASSERT_EQ(tracked(), 11);
  ASSERT_EQ(EditRows(9, 2), 0);   // two rows inserted at row 10
  EXPECT_EQ(tracked(), 13);
  ASSERT_EQ(EditRows(9, -5), 0);  // five deleted at row 10: it goes
  EXPECT_EQ(tracked(), -1);
  ChangeMapRelease();
}

TEST_F(StructEdit, AFailureAnywhereLeavesEveryCellWhereItWas) {
  // Cells near the end of a row block, so that moving them needs new room.
  for (unsigned r = 500; r < 530; ++r) PutNumber(MakeCellAddr(0, 0, r), r);
  PutNumber(MakeCellAddr(3, 0, 8191), 7);   // pushed off the sheet
  PutFormula(At("B1"), "+A501+D8192");
  // A failure at every allocation in turn, until the edit needs no more.
  int failures = 0;
  for (int n = 0; n < 400; ++n) {
    BeginCommand();
    KernelTestFailAllocAfter(n);
    const int r = EditRows(0, 20);
    KernelTestFailAllocAfter(-1);
    if (r == 0) {
      ASSERT_EQ(UndoPerform(), 0);
    } else {
      ++failures;
      ASSERT_EQ(r, 9218) << n;
    }
    for (unsigned row = 500; row < 530; ++row)
      ASSERT_EQ(CellContentClass(MakeCellAddr(0, 0, row)), 2) << n << " row " << row;
    ASSERT_EQ(CellContentClass(MakeCellAddr(0, 0, 549)), 0) << n;
    ASSERT_EQ(CellContentClass(MakeCellAddr(3, 0, 8191)), 2) << n;
    ASSERT_EQ(Text(At("B1")), "+A501+D8192") << n;
    if (r == 0) break;
  }
  EXPECT_GT(failures, 1);
}

}  // namespace
