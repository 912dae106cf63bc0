// A running macro whose cells move under it, in the started program: rows,
// columns and sheets inserted or deleted above, below and beside it, by
// its own command or while it waits; the macro reads on from its own next
// line, a subroutine returns to the line that called it, a loop goes back
// to its body and counts in its counter cell wherever they went, and a
// macro whose own cell was deleted stops instead of reading what took its
// place.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "argref.h"
#include "cell_typed.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "macro.h"
#include "nameitem.h"
#include "pointermove.h"
#include "program_start.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "sheetedit.h"
#include "structcmds.h"

namespace {

// The macro lives on sheet B, from C20 down; what it writes goes to sheet A.
constexpr unsigned kSheet = 1, kColumn = 2, kRow = 19;

CellAddr At(unsigned col, unsigned row, unsigned sheet = kSheet) { return MakeCellAddr(col, sheet, row); }

RangeDesc Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned s0 = kSheet, unsigned s1 = kSheet) {
  RangeDesc d;
  MakeRangeDesc(&d, At(c0, r0, s0), At(c1, r1, s1));
  return d;
}

void Lines(CellAddr a, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    ASSERT_EQ(CellPutLabel(a, l.c_str(), '\''), 0) << l;
    a = MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a), CellAddrRow(a) + 1);
  }
}

class MacroMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
    ASSERT_EQ(SheetGoTo(0), 0);
  }
  void TearDown() override { ShutdownByStage(); }

  // Runs the macro at C20 of sheet B: after the first key it hands out the
  // edit is made (when there is one), then the run goes on to its end.
  // Answers the keys handed out.
  static std::vector<uint32_t> Run(const std::function<int()>& edit) {
    std::vector<uint32_t> keys;
    EXPECT_EQ(MacroStartAt(At(kColumn, kRow)), 0);
    bool edited = !edit;
    for (int n = 0; n < 400 && MacroRunning(); ++n) {
      const uint32_t k = MacroKeyFetch(0);
      if (k == 0) continue;
      keys.push_back(k);
      if (!edited) {
        edited = true;
        EXPECT_EQ(edit(), 0);
      }
    }
    EXPECT_FALSE(MacroRunning());
    return keys;
  }

  static void Name(const char* name, CellAddr cell) {
    const RangeDesc r{kRangeDescType, kRdBuilt, cell, cell};
    NameItemData* item = NameItemCreateRange(kRefRangeName, name, 0, &r);
    ASSERT_NE(item, nullptr);
    RefRetain(item, 1);
  }
};

using Keys = std::vector<uint32_t>;

// The two lines after the first write into A:H1 and A:H2 (what the
// keyboard holds: nothing, but the cell is written).
const std::vector<std::string> kWrites = {"{LOOK A:H1}", "{LOOK A:H2}"};

bool Written(unsigned row) { return CellContentClass(MakeCellAddr(7, 0, row)) != 0; }

void WritesExpected(const char* what) {
  EXPECT_TRUE(Written(0)) << what;
  EXPECT_TRUE(Written(1)) << what;
}

struct MoveCase {
  const char* what;
  std::function<int()> edit;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.what; }

class MacroMovesUnder : public MacroMoves, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MacroMovesUnder, TheMacroReadsOnFromItsOwnNextLine) {
  const MoveCase& c = GetParam();
  std::vector<std::string> lines = {"a"};
  lines.insert(lines.end(), kWrites.begin(), kWrites.end());
  Lines(At(kColumn, kRow), lines);
  EXPECT_EQ(Run(c.edit), (Keys{'a'}));
  WritesExpected(c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MacroMovesUnder,
    ::testing::Values(
        MoveCase{"RowsInsertedAbove", [] { const RangeDesc r = Range(0, 4, 0, 5); return RowsInsert(&r, 0); }},
        MoveCase{"RowInsertedBelow", [] { const RangeDesc r = Range(0, 29, 0, 29); return RowsInsert(&r, 0); }},
        MoveCase{"RowsDeletedAbove", [] { const RangeDesc r = Range(0, 4, 0, 5); return RowsDelete(&r, 0); }},
        MoveCase{"RowDeletedBelow", [] { const RangeDesc r = Range(0, 29, 0, 29); return RowsDelete(&r, 0); }},
        MoveCase{"ColumnInsertedLeft", [] { const RangeDesc r = Range(0, 0, 0, 0); return ColumnsInsert(&r, 0); }},
        MoveCase{"ColumnsDeletedLeft", [] { const RangeDesc r = Range(0, 0, 1, 0); return ColumnsDelete(&r, 0); }},
        MoveCase{"ColumnInsertedRight", [] { const RangeDesc r = Range(5, 0, 5, 0); return ColumnsInsert(&r, 0); }},
        MoveCase{"RowsInsertedOnAnotherSheet",
                 [] { const RangeDesc r = Range(0, 0, 0, 9, 0, 0); return RowsInsert(&r, 0); }},
        MoveCase{"SheetInsertedBefore", [] { return SheetsInsert(0, 1, 0); }},
        MoveCase{"SheetDeletedBefore", [] { return SheetsDelete(0, 1, 0); }}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.what); });

TEST_F(MacroMoves, RowsInsertedByTheMacroItselfRunOnce) {
  // A marker below the edit shows how often the rows went in.
  ASSERT_EQ(CellPutLabel(At(4, 9), "m", '\''), 0);
  std::vector<std::string> lines = {"{INSERT-ROWS B:A5}"};
  lines.insert(lines.end(), kWrites.begin(), kWrites.end());
  Lines(At(kColumn, kRow), lines);
  EXPECT_EQ(Run(nullptr), Keys{});
  EXPECT_EQ(CellTyped(At(4, 10)), "m");
  EXPECT_EQ(CellTyped(At(4, 11)), "");
  WritesExpected("inserted by the macro");
}

TEST_F(MacroMoves, ASubroutineReturnsToTheLineThatCalledItWhereverItWent) {
  Lines(At(kColumn, 39), {"b", "{RETURN}"});
  Name("SUB", At(kColumn, 39));
  std::vector<std::string> lines = {"{SUB}"};
  lines.insert(lines.end(), kWrites.begin(), kWrites.end());
  Lines(At(kColumn, kRow), lines);
  // While the subroutine runs, rows go in above both the call and the
  // subroutine.
  EXPECT_EQ(Run([] { const RangeDesc r = Range(0, 4, 0, 5); return RowsInsert(&r, 0); }), (Keys{'b'}));
  WritesExpected("the return cell moved");
  EXPECT_EQ(MacroRunState().frames, 0);
}

TEST_F(MacroMoves, ALoopGoesBackToItsBodyAndCountsInItsCounterWhereverTheyWent) {
  Lines(At(kColumn, 39), {"c"});
  Name("BODY", At(kColumn, 39));
  std::vector<std::string> lines = {"{FOR B:H10;1;2;1;BODY}"};
  lines.insert(lines.end(), kWrites.begin(), kWrites.end());
  Lines(At(kColumn, kRow), lines);
  EXPECT_EQ(Run([] { const RangeDesc r = Range(0, 4, 0, 5); return RowsInsert(&r, 0); }), (Keys{'c', 'c'}));
  WritesExpected("the loop's cells moved");
  EXPECT_EQ(CellTyped(At(7, 9)), "") << "the counter moved down with its row";
  EXPECT_EQ(CellTyped(At(7, 11)), "3");
}

TEST_F(MacroMoves, AMacroWhoseOwnCellIsDeletedStops) {
  std::vector<std::string> lines = {"a"};
  lines.insert(lines.end(), kWrites.begin(), kWrites.end());
  Lines(At(kColumn, kRow), lines);
  // Its row goes: what moved up into it is not read from the middle.
  EXPECT_EQ(Run([] { const RangeDesc r = Range(0, kRow, 0, kRow); return RowsDelete(&r, 0); }), (Keys{'a'}));
  EXPECT_FALSE(Written(0));
  EXPECT_FALSE(Written(1));
  EXPECT_EQ(MacroRunState().frames, 0);
}

}  // namespace
