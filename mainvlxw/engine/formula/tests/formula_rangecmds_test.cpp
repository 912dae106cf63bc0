// The range-name commands and the transpose command: the three transpose
// modes, repetition along the target, the checks that leave the target as it
// was, undo; names created, redefined, deleted, undefined and reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula_fixture.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangecmds.h"
#include "rangedesc.h"
#include "recalc.h"
#include "structedit.h"
#include "undo.h"
#include "valstack.h"

namespace {

// Column, row and sheet all count from 0, so Cell(4, 0) is E1 on sheet A. The sheet comes last
// here but in the middle for MakeCellAddr, so the two argument lists must not be mixed up.
CellAddr Cell(unsigned column, unsigned row, unsigned sheet = 0) { return MakeCellAddr(column, sheet, row); }

// The cell's number, or -1 for an empty cell.
long double NumberAt(CellAddr a) {
  // The tests store positive numbers only, so -1 cannot be mistaken for a stored value. For a
  // filled cell the push and the pop pair up, leaving nothing extra on the value stack.
  if (CellContentClass(a) == 0) return -1;
  CellPushValueAt(a);
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

// Each test starts with an empty two-sheet file 0, undo enabled and a command already open. The
// transpose mode is a setting outside the command's arguments, so it is put back to rows and
// columns here rather than carried from test to test.
class RangeCmds : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    ASSERT_EQ(NameDictInit(), 0);
    NameItemUndoInit();
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(FileListReset(0), 0);
    // The sheet modes need a second sheet to write to, and the failing case counts on there being
    // no third.
    FileLookup(0)->lastSheet = 1;   // sheets A and B
    StructEditUndoInit();
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
    RangeTransposeModeSet(kTransposeRowsColumns);
  }
  void TearDown() override {
    // Clears only the protection bit of the sheet's default word, while file 0 is still open.
    SheetAttrRecordGet(0)->defaultWord &= ~kAttrProtected;
    FileCloseAll(0);
    UndoShutdown();
    FormulaTestStoreClear();
  }
  // Numbers 1, 2, ... into the box, sheet by sheet, row by row.
  static void Fill(CellAddr s, CellAddr e) {
    // The column runs fastest and the sheet slowest: A1..C2 gets 1 2 3 in row 1 and 4 5 6 in row
    // 2.
    long double n = 1;
    for (unsigned sh = CellAddrSheet(s); sh <= CellAddrSheet(e); ++sh)
      for (unsigned r = CellAddrRow(s); r <= CellAddrRow(e); ++r)
        for (unsigned c = CellAddrColumn(s); c <= CellAddrColumn(e); ++c) PutNumber(Cell(c, r, sh), n++);
  }
};

struct Expect {
  CellAddr cell;
  // A value of -1 says the cell must be empty, which is how the cases check that the block ends
  // where it should.
  long double value;
};

TEST_F(RangeCmds, TheThreeModesTradeTheirAxes) {
  struct Case {
    uint16_t mode;
    CellAddr sourceStart, sourceEnd;
    std::vector<Expect> expected;
  } cases[] = {
      // A1..C2 (1 2 3 / 4 5 6): rows become columns, E1..F3.
      {kTransposeRowsColumns, Cell(0, 0), Cell(2, 1),
       {{Cell(4, 0), 1}, {Cell(4, 1), 2}, {Cell(4, 2), 3}, {Cell(5, 0), 4}, {Cell(5, 1), 5}, {Cell(5, 2), 6},
        {Cell(6, 0), -1}, {Cell(4, 3), -1}}},
      // A1..B1 on sheets A and B (1 2 / 3 4): columns become sheets.
      {kTransposeColumnsSheets, Cell(0, 0, 0), Cell(1, 0, 1),
       {{Cell(4, 0, 0), 1}, {Cell(4, 0, 1), 2}, {Cell(5, 0, 0), 3}, {Cell(5, 0, 1), 4}, {Cell(6, 0, 0), -1}}},
      // A1..A2 (1 / 2): rows become sheets, the columns kept.
      {kTransposeRowsSheets, Cell(0, 0), Cell(0, 1),
       {{Cell(4, 0, 0), 1}, {Cell(4, 0, 1), 2}, {Cell(4, 1, 0), -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The cases share the target E1. Without clearing, the 2 that the first case leaves in E2
    // would fail the third, which expects E2 empty.
    CellStoreClearAll();
    Fill(c.sourceStart, c.sourceEnd);
    RangeTransposeModeSet(c.mode);
    // The target is only a corner; the size of the result comes from the source and the mode.
    const RangeDesc src = Box(c.sourceStart, c.sourceEnd), dst = Box(Cell(4, 0), Cell(4, 0));
    ASSERT_EQ(RangeTransposeCmd(&src, &dst), 0);
    for (const Expect& e : c.expected)
      EXPECT_EQ(NumberAt(e.cell), e.value) << CellAddrColumn(e.cell) << "," << CellAddrRow(e.cell) << ","
                                           << CellAddrSheet(e.cell);
  }
}

// A one-row source turns into a block one column wide, E1..E3, so the four columns of E1..H1 take
// four copies of it. The target's single row does not limit the depth.
TEST_F(RangeCmds, AOneDeepBlockRepeatsAlongTheTarget) {
  Fill(At("A1"), At("C1"));
  const RangeDesc src = Box("A1", "C1"), dst = Box("E1", "H1");
  ASSERT_EQ(RangeTransposeCmd(&src, &dst), 0);
  for (const char* column : {"E", "F", "G", "H"})
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(NumberAt(At((std::string(column) + std::to_string(row)).c_str())), row) << column << row;
  EXPECT_EQ(NumberAt(At("I1")), -1);
  EXPECT_EQ(NumberAt(At("E4")), -1);
}

// B1 is the second column of the source, so it lands in the second row, D2, as the number 6 and
// not as a formula.
TEST_F(RangeCmds, FormulasArriveAsValuesWithTheirAttributes) {
  PutNumber(At("A1"), 3);
  PutFormula(At("B1"), "A1*2");
  ASSERT_EQ(CellAttrSet(At("B1"), 0x25u), 0);
  const RangeDesc src = Box("A1", "B1"), dst = Box("D1");
  ASSERT_EQ(RangeTransposeCmd(&src, &dst), 0);
  EXPECT_EQ(CellContentClass(At("D2")), 2);
  EXPECT_EQ(NumberAt(At("D2")), 6);
  // AttrRowWordAt reads from the row selected last, so row 2 of sheet A is selected before column
  // D is read.
  CellAttrRowSelect(0, 1);
  EXPECT_EQ(AttrRowWordAt(3), 0x25u);
}

// Each block is one step too long or meets protection. Three columns from index 254 would need
// 256, where 255 is the last; three rows from 8190 would need 8192, where 8191 is the last; three
// sheets would need index 2, where lastSheet is 1.
TEST_F(RangeCmds, AFailedCheckLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    uint16_t mode;
    CellAddr sourceEnd;
    CellAddr target;
    bool protect;
    int result;
  } cases[] = {
      {"past column IV", kTransposeRowsColumns, Cell(0, 2), Cell(254, 0), false, 9478},
      {"past row 8192", kTransposeRowsColumns, Cell(2, 0), Cell(4, 8190), false, 9478},
      {"past the last sheet", kTransposeColumnsSheets, Cell(2, 0), Cell(4, 0), false, 9285},
      {"a protected cell", kTransposeRowsColumns, Cell(1, 0), Cell(4, 0), true, 9284},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellStoreClearAll();
    Fill(Cell(0, 0), c.sourceEnd);
    PutNumber(c.target, 99);
    if (c.protect) SheetAttrRecordGet(0)->defaultWord |= kAttrProtected;
    RangeTransposeModeSet(c.mode);
    const RangeDesc src = Box(Cell(0, 0), c.sourceEnd), dst = Box(c.target, c.target);
    EXPECT_EQ(RangeTransposeCmd(&src, &dst), c.result);
    SheetAttrRecordGet(0)->defaultWord &= ~kAttrProtected;
    EXPECT_EQ(NumberAt(c.target), 99);
    // The cell below and the same cell on sheet B are where a second value would go when the block
    // grows by rows or by sheets, so a partly written block shows up here.
    EXPECT_EQ(NumberAt(Cell(CellAddrColumn(c.target), CellAddrRow(c.target) + 1)), -1);
    EXPECT_EQ(NumberAt(Cell(CellAddrColumn(c.target), CellAddrRow(c.target), 1)), -1);
  }
}

// A1..B3 becomes three columns by two rows. From B1 it would cover B1..D2 and from B3 it would
// cover B3..D4, each sharing at least one cell with the source; from C1 it covers C1..E2 and
// shares none.
TEST_F(RangeCmds, ABlockLaidOverItsOwnSourceIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    CellAddr target;
    int result;
  } cases[] = {
      {"onto its own corner", Cell(0, 0), 9636},
      {"one column across", Cell(1, 0), 9636},
      {"touching its far corner", Cell(1, 2), 9636},
      {"just beside it", Cell(2, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellStoreClearAll();
    Fill(Cell(0, 0), Cell(1, 2));  // A1..B3: 1 2 / 3 4 / 5 6
    const RangeDesc src = Box(Cell(0, 0), Cell(1, 2)), dst = Box(c.target, c.target);
    EXPECT_EQ(RangeTransposeCmd(&src, &dst), c.result);
    if (c.result != 0) {
      // Row r, column col was filled with 1 + r * 2 + col, so B2 must still hold 4.
      for (unsigned r = 0; r < 3; ++r)
        for (unsigned col = 0; col < 2; ++col) EXPECT_EQ(NumberAt(Cell(col, r)), 1 + r * 2 + col);
      EXPECT_EQ(NumberAt(Cell(2, 0)), -1);
    } else {
      // The source's A1, A3 and B2 arrive in C1, E1 and D2.
      EXPECT_EQ(NumberAt(Cell(2, 0)), 1);
      EXPECT_EQ(NumberAt(Cell(4, 0)), 5);
      EXPECT_EQ(NumberAt(Cell(3, 1)), 4);
    }
  }
}

TEST_F(RangeCmds, ArgumentsThatAreNoRanges) {
  PutNumber(At("A1"), 1);
  NameItemData* rate = NameValueItemCreate("RATE", 5, 0);
  ASSERT_NE(rate, nullptr);
  const RangeDesc a1 = Box("A1"), d1 = Box("D1");
  // RATE names a number, not a range. The result tells which side was wrong: 9313 for the target,
  // 9484 for the source.
  EXPECT_EQ(RangeTransposeCmd(&a1, rate), 9313);
  EXPECT_EQ(RangeTransposeCmd(rate, &d1), 9484);
  EXPECT_EQ(NumberAt(At("D1")), -1);
  // A name stands for its range on either side.
  RangeDesc there = Box("D1", "D1");
  NameItemData* target = NameItemCreateRange(kRefRangeName, "THERE", 0, &there);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(RangeTransposeCmd(&a1, target), 0);
  EXPECT_EQ(NumberAt(At("D1")), 1);
}

TEST_F(RangeCmds, UndoTakesTheTransposeBack) {
  Fill(At("A1"), At("B1"));
  PutNumber(At("E2"), 7);
  // Starts a new command after the cells are filled, so the undo below takes back the transpose
  // alone and the 7 in E2 returns instead of being removed too.
  UndoBeginCommand();
  UndoMarkCommandStart();
  const RangeDesc src = Box("A1", "B1"), dst = Box("E1");
  ASSERT_EQ(RangeTransposeCmd(&src, &dst), 0);
  EXPECT_EQ(NumberAt(At("E1")), 1);
  EXPECT_EQ(NumberAt(At("E2")), 2);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(NumberAt(At("E1")), -1);
  EXPECT_EQ(NumberAt(At("E2")), 7);
}

TEST_F(RangeCmds, FlatRangesSetTheFirstMode) {
  // Starts from another mode so that a change can be seen. A source spanning two sheets gives 2
  // and leaves the mode alone; a flat one gives 0 and sets rows and columns.
  RangeTransposeModeSet(kTransposeRowsSheets);
  const RangeDesc flat = Box("A1", "C2"), deep = Box(Cell(0, 0, 0), Cell(0, 0, 1)), e1 = Box("E1");
  EXPECT_EQ(TransposeRangesFlat(&deep, &e1), 2);
  EXPECT_EQ(RangeTransposeModeGet(), kTransposeRowsSheets);
  EXPECT_EQ(TransposeRangesFlat(&flat, &e1), 0);
  EXPECT_EQ(RangeTransposeModeGet(), kTransposeRowsColumns);
}

// --- Range names ---------------------------------------------------------------

RangeDesc NamedRange(const char* name) {
  NameItemData* item = nullptr;
  // Stays zeroed when the name is not found or is not a range name, so the tests read type 0 as
  // "no range by this name".
  RangeDesc d{};
  if (RangeNameFind(name, 0, &item) == 1 && item != nullptr && item->kind == kRefRangeName)
    ArgToRange(item, &d, 0);
  return d;
}

TEST_F(RangeCmds, CreatingANameAgainRedefinesIt) {
  const RangeDesc b = Box("B2", "B5"), c = Box("C2", "C5");
  ASSERT_EQ(RangeNameCreateCmd("SALES", &b), 0);
  EXPECT_EQ(CellAddr(NamedRange("SALES").start), At("B2"));
  // The lower-case spelling reaches the same name, and the command needs no separate request to
  // redefine it.
  ASSERT_EQ(RangeNameCreateCmd("sales", &c), 0);
  EXPECT_EQ(CellAddr(NamedRange("SALES").start), At("C2"));
  EXPECT_EQ(CellAddr(NamedRange("SALES").end), At("C5"));
}

TEST_F(RangeCmds, NamesThatCannotBeCreated) {
  NameItemData* rate = NameValueItemCreate("RATE", 5, 0);
  ASSERT_NE(rate, nullptr);
  const RangeDesc b = Box("B2", "B5");
  struct Case {
    const char* name;
    const void* range;
    int result;
  } cases[] = {
      {"SIXTEENCHARSLONG", &b, 9333},
      {"<<OTHER.VW3>>SALES", &b, 9322},
      {"FROMVALUE", rate, 9484},
  };
  // The cases fail for different reasons: a name of sixteen characters, a name with a file prefix,
  // and a value name given as the range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RangeNameCreateCmd(c.name, c.range), c.result);
  }
  EXPECT_EQ(NamedRange("SIXTEENCHARSLONG").type, 0);
  EXPECT_EQ(NamedRange("FROMVALUE").type, 0);
  // The same name and range are accepted in an unsealed file, so 9361 comes from the seal alone.
  ASSERT_EQ(FileSetSealed(0, 1, "secret", 0), 0);
  EXPECT_EQ(RangeNameCreateCmd("SALES", &b), 9361);
  EXPECT_EQ(NamedRange("SALES").type, 0);
}

TEST_F(RangeCmds, DeletingAndUndefiningOneName) {
  const RangeDesc b = Box("B2", "B5"), c = Box("C1");
  ASSERT_EQ(RangeNameCreateCmd("SALES", &b), 0);
  ASSERT_EQ(RangeNameCreateCmd("COSTS", &c), 0);
  PutFormula(At("A1"), "@SUM(SALES)");
  ASSERT_EQ(RangeNameDropCmd("SALES"), 0);
  EXPECT_EQ(NamedRange("SALES").type, 0);
  EXPECT_EQ(Text(At("A1")), "@SUM(SALES)") << "the formula keeps the undefined name";
  // Defined again, the formula's name has its range back.
  ASSERT_EQ(RangeNameCreateCmd("SALES", &b), 0);
  EXPECT_EQ(CellAddr(NamedRange("SALES").start), At("B2"));
  // Unlinking also leaves the name without a range, but it reports an error for an unknown name
  // and 9484 for a value name.
  ASSERT_EQ(RangeNameUnlinkCmd("COSTS"), 0);
  EXPECT_EQ(NamedRange("COSTS").type, 0);
  EXPECT_NE(RangeNameUnlinkCmd("NOSUCH"), 0);
  NameValueItemCreate("RATE", 5, 0);
  EXPECT_EQ(RangeNameUnlinkCmd("RATE"), 9484);
}

TEST_F(RangeCmds, ResettingDeletesEveryNameUnlessTheFileIsSealed) {
  const RangeDesc b = Box("B2", "B5"), c = Box("C1");
  ASSERT_EQ(RangeNameCreateCmd("SALES", &b), 0);
  ASSERT_EQ(RangeNameCreateCmd("COSTS", &c), 0);
  // The refusal must be complete: both names still have their ranges afterwards, and the same
  // reset succeeds once the seal is lifted.
  ASSERT_EQ(FileSetSealed(0, 1, "secret", 0), 0);
  EXPECT_EQ(RangeNameResetCmd(), 9361);
  EXPECT_EQ(NamedRange("SALES").type, kRangeDescType);
  EXPECT_EQ(NamedRange("COSTS").type, kRangeDescType);
  ASSERT_EQ(FileSetSealed(0, 0, "secret", 0), 0);
  ASSERT_EQ(RangeNameResetCmd(), 0);
  EXPECT_EQ(NamedRange("SALES").type, 0);
  EXPECT_EQ(NamedRange("COSTS").type, 0);
}

TEST_F(RangeCmds, UndoTakesANewNameBack) {
  // SALES did not exist before this command, so undo must leave no range at all rather than an
  // earlier one.
  UndoBeginCommand();
  UndoMarkCommandStart();
  const RangeDesc b = Box("B2", "B5");
  ASSERT_EQ(RangeNameCreateCmd("SALES", &b), 0);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(NamedRange("SALES").type, 0);
}

}  // namespace
