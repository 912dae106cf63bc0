// The range totals and the quick sort in the started program: which sums
// go where, what is refused before anything is written, how the region
// around the cell pointer is found, and the sort that the command plays.
#include <cmath>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "command.h"
#include "error.h"
#include "macro.h"
#include "pointermove.h"
#include "query_fixture.h"
#include "rangelayout.h"
#include "view.h"

namespace {

using Strings = std::vector<std::string>;

// A cell as the tests compare it: a formula's text, a label's text, a
// number, or "" for a blank cell.
std::string Show(CellAddr a) {
  switch (CellContentClass(a)) {
    case 0: return "";
    case 1: return LabelAt(a);
    case 3: {
      char text[600];
      return CellFormulaText(a, text, sizeof text) ? text : "?";
    }
    default: {
      char n[32];
      std::snprintf(n, sizeof n, "%g", double(NumberAt(a)));
      return n;
    }
  }
}

RangeDesc Box(CellAddr a, CellAddr b) {
  RangeDesc d;
  MakeRangeDesc(&d, a, b);
  return d;
}


// Puts a grid of cells from A1 on: numbers, labels ('x) or blanks ("").
void Grid(const std::vector<Strings>& rows, unsigned column0 = 0, unsigned row0 = 0) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& v = rows[r][c];
      const CellAddr a = Cell(column0 + unsigned(c), row0 + unsigned(r));
      if (v.empty()) continue;
      if (v[0] == '\'')
        PutLabel(a, v.c_str() + 1);
      else
        PutNumber(a, std::stold(v));
    }
}

// Every case starts on an empty, unprotected sheet without a selection.
void Clear() {
  RangeEraseBox(Cell(0, 0), Cell(12, 40));
  SelectionListClear();
  SheetSetProtection(0, 0);
  CellTopLeftSetAt(Cell(0, 0));
}

using Totals = QueryProgram;

TEST_F(Totals, ASingleBlankCellSumsTheNearerRunAboveOrToTheLeft) {
  struct Case {
    const char* name;
    std::vector<Strings> grid;
    CellAddr target;
    const char* want;
  } cases[] = {
      // Above two rows up, left three columns away: above.
      {"above nearer", {{"", "", "", "5"}, {"", "", "", ""}, {"7", "", "", ""}}, Cell(3, 2), "@SUM(D1..D2)"},
      // Equal distances: above.
      {"a tie", {{"", "", "5"}, {"", "", ""}, {"7", "", ""}}, Cell(2, 2), "@SUM(C1..C2)"},
      // Left nearer: the run to the left up to the cell.
      {"left nearer", {{"", "", "5"}, {"", "", ""}, {"1", "2", ""}}, Cell(2, 2), "@SUM(A3..B3)"},
      // The run above with a label between it and the target.
      {"a gap", {{"1"}, {"2"}, {"'x"}, {""}}, Cell(0, 3), "@SUM(A1..A3)"},
      // Nothing to sum: nothing written.
      {"nothing", {{"'a", ""}}, Cell(1, 0), ""},
      // A cell that is not blank is left alone.
      {"not blank", {{"1"}, {"'x"}}, Cell(0, 1), "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Grid(c.grid);
    const RangeDesc one = Box(c.target, c.target);
    EXPECT_EQ(RangeTotals(&one), 0);
    EXPECT_EQ(Show(c.target), c.want);
  }
}

TEST_F(Totals, TheSearchAboveStopsAtThePanesTopRow) {
  PutNumber(Cell(0, 0), 4);
  CellTopLeftSetAt(Cell(0, 5));
  ASSERT_EQ(CellAddrRow(TopLeftCellAddress()), 5u);
  EXPECT_EQ(NumberAboveFind(Cell(0, 9)), kNoAddress);
  const RangeDesc one = Box(Cell(0, 9), Cell(0, 9));
  EXPECT_EQ(RangeTotals(&one), 0);
  EXPECT_EQ(Show(Cell(0, 9)), "");
  PutNumber(Cell(0, 5), 6);
  EXPECT_EQ(NumberAboveFind(Cell(0, 9)), Cell(0, 5)) << "the top row itself is examined";
}

TEST_F(Totals, BlocksGetRowAndColumnTotals) {
  struct Case {
    const char* name;
    std::vector<Strings> grid;
    CellAddr end;
    std::vector<Strings> want;
  } cases[] = {
      {"both",
       {{"1", "2", ""}, {"3", "4", ""}},
       Cell(2, 2),
       {{"1", "2", "@SUM(A1..B1)"},
        {"3", "4", "@SUM(A2..B2)"},
        {"@SUM(A1..A2)", "@SUM(B1..B2)", "@SUM(C1..C2)"}}},
      {"columns only",
       {{"1", "2", "9"}, {"3", "4", "9"}},
       Cell(2, 2),
       {{"1", "2", "9"}, {"3", "4", "9"}, {"@SUM(A1..A2)", "@SUM(B1..B2)", "@SUM(C1..C2)"}}},
      {"rows only, past a heading row",
       {{"'a", "'b", ""}, {"1", "2", ""}, {"3", "4", ""}},
       Cell(2, 2),
       {{"a", "b", ""}, {"1", "2", "@SUM(A2..B2)"}, {"3", "4", "@SUM(A3..B3)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Grid(c.grid);
    const RangeDesc block = Box(Cell(0, 0), c.end);
    EXPECT_EQ(RangeTotals(&block), 0);
    std::vector<Strings> got;
    for (unsigned r = 0; r < c.want.size(); ++r) {
      got.emplace_back();
      for (unsigned col = 0; col < 3; ++col) got.back().push_back(Show(Cell(col, r)));
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(Totals, ARowOfBlankCellsUnderATableSumsTheRowsFoundForItsFirstColumn) {
  Grid({{"'q", "'r"}, {"1", "2"}, {"3", "4"}, {"5", ""}});
  const RangeDesc row = Box(Cell(0, 4), Cell(1, 4));
  EXPECT_EQ(RangeTotals(&row), 0);
  EXPECT_EQ(Show(Cell(0, 4)), "@SUM(A2..A4)");
  EXPECT_EQ(Show(Cell(1, 4)), "@SUM(B2..B4)");
}

TEST_F(Totals, AProtectedTargetStopsEveryRangeAndTwoSheetsGetNothing) {
  Grid({{"1", ""}, {"2", ""}, {"", ""}});
  PutNumber(Cell(3, 0), 5);
  // A selection of two ranges: the single cell D2 and the block A1..B3.
  RangeDesc a = Box(Cell(3, 1), Cell(3, 1)), b = Box(Cell(0, 0), Cell(1, 2));
  ASSERT_TRUE(SelectionRangeAdd(&a));
  ASSERT_TRUE(SelectionRangeAdd(&b));
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_NE(CellCheckProtected(Cell(0, 2)), 0);
  EXPECT_EQ(RangeTotals(nullptr), kMsgCellProtected);
  EXPECT_EQ(Show(Cell(3, 1)), "") << "nothing is written in any range";
  EXPECT_EQ(Show(Cell(0, 2)), "");
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
  EXPECT_EQ(RangeTotals(nullptr), 0);
  EXPECT_EQ(Show(Cell(3, 1)), "@SUM(D1)");
  EXPECT_EQ(Show(Cell(0, 2)), "@SUM(A1..A2)");
  const RangeDesc twoSheets = Box(Cell(5, 0, 0), Cell(6, 3, 1));
  PutNumber(Cell(5, 0), 1);
  EXPECT_EQ(RangeTotals(&twoSheets), 0);
  EXPECT_EQ(Show(Cell(5, 3)), "");
}

TEST_F(Totals, TheMacroCommandTakesARangeOrTheCellPointer) {
  Grid({{"1", "2", ""}, {"3", "4", ""}});
  EXPECT_EQ(RunMacro("{GLINTSUM A1..C3}"), 0);
  EXPECT_EQ(Show(Cell(2, 2)), "@SUM(C1..C2)");
  PutNumber(Cell(5, 0), 8);
  ASSERT_EQ(CellPointerGoTo(Cell(5, 1)), 0);
  EXPECT_EQ(RunMacro("{GLINTSUM}"), 0);
  EXPECT_EQ(Show(Cell(5, 1)), "@SUM(F1)");
}

using QuickSorts = QueryProgram;

TEST_F(QuickSorts, ColumnLettersRunFromAToIV) {
  struct Case {
    unsigned column;
    const char* letters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
  for (const Case& c : cases) {
    char buffer[4];
    EXPECT_STREQ(ColumnLetters(c.column, buffer), c.letters) << c.column;
  }
}

TEST_F(QuickSorts, TheRegionAroundTheCellPointer) {
  struct Case {
    const char* name;
    std::vector<Strings> grid;
    CellAddr start, end;      // the starting cell or one-column range
    CellAddr first, last;     // the region found
  } cases[] = {
      {"one blank row is bridged",
       {{"3", "1"}, {"1", "2"}, {"", ""}, {"2", "3"}, {"5", "4"}},
       Cell(0, 1), Cell(0, 1), Cell(0, 0), Cell(1, 4)},
      {"two blank columns part two tables",
       {{"3", "1", "", "", "7"}, {"1", "2", "", "", "8"}},
       Cell(1, 0), Cell(1, 0), Cell(0, 0), Cell(1, 1)},
      {"one blank column is bridged",
       {{"3", "", "7"}, {"1", "", "8"}},
       Cell(0, 1), Cell(0, 1), Cell(0, 0), Cell(2, 1)},
      {"a heading row of text stays out",
       {{"'name", "'size"}, {"3", "1"}, {"1", "2"}},
       Cell(0, 2), Cell(0, 2), Cell(0, 1), Cell(1, 2)},
      {"three rows of plain text are data, the heading the first only",
       {{"'a", "'b"}, {"'c", "'d"}, {"'e", "'f"}},
       Cell(0, 1), Cell(0, 1), Cell(0, 1), Cell(1, 2)},
      {"a one-column selection keeps its rows",
       {{"'h", "'h", "'h"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}},
       Cell(1, 0), Cell(1, 3), Cell(0, 0), Cell(2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Grid(c.grid, 0, 0);
    CellAddr start = c.start, end = c.end;
    SortRegionFind(&start, &end);
    EXPECT_EQ(start, c.first);
    EXPECT_EQ(end, c.last);
  }
}

TEST_F(QuickSorts, TheMacroTextSortsTheRegionByTheKeyColumn) {
  char text[256];
  ASSERT_GT(QuickSortMacroText(Cell(0, 1), Cell(2, 9), 1, kQuickSortAscending, text, sizeof text), 0);
  EXPECT_STREQ(text, "{DATA-SORT A:A2..A:C10;B1;1}");
  ASSERT_GT(QuickSortMacroText(Cell(0, 1), Cell(2, 9), 2, kQuickSortDescending, text, sizeof text), 0);
  EXPECT_STREQ(text, "{DATA-SORT A:A2..A:C10;C1;0}");
}

TEST_F(QuickSorts, TheCommandsSortAscendingAndDescendingBelowTheHeading) {
  struct Case {
    const char* macro;
    Strings keys, tags;
  } cases[] = {
      {"{SORT-ASCENDING}", {"key", "1", "2", "3"}, {"tag", "b", "c", "a"}},
      {"{SORT-DESCENDING}", {"key", "3", "2", "1"}, {"tag", "a", "c", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro);
    Clear();
    Grid({{"'key", "'tag"}, {"3", "'a"}, {"1", "'b"}, {"2", "'c"}});
    ASSERT_EQ(CellPointerGoTo(Cell(0, 2)), 0);
    EXPECT_EQ(RunMacro(c.macro), 0);
    Strings keys, tags;
    for (unsigned r = 0; r < 4; ++r) {
      keys.push_back(Show(Cell(0, r)));
      tags.push_back(Show(Cell(1, r)));
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(tags, c.tags) << "whole rows move";
  }
}

TEST_F(QuickSorts, RefusalsAndAnEmptySheet) {
  EXPECT_EQ(QuickSort(kQuickSortAscending), 0) << "an empty sheet: nothing to do";
  Grid({{"3", "1"}, {"1", "2"}});
  // A selection over two columns cannot be sorted this way.
  RangeDesc two = Box(Cell(1, 2), Cell(2, 8));
  ASSERT_TRUE(SelectionRangeAdd(&two));
  EXPECT_EQ(QuickSort(kQuickSortAscending), kMsgRegionUnusable);
  SelectionListClear();
  // The key column blank in every row of the region.
  ASSERT_EQ(CellPointerGoTo(Cell(4, 0)), 0);
  PutNumber(Cell(5, 0), 1);
  PutNumber(Cell(5, 1), 1);
  EXPECT_EQ(QuickSort(kQuickSortAscending), kMsgRegionUnusable);
  // A protected cell in the region.
  ASSERT_EQ(CellPointerGoTo(Cell(0, 0)), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(QuickSort(kQuickSortAscending), kMsgCellProtected);
}

}  // namespace

namespace {

// Bold text headings: rows of bold text in one colour count together.
TEST_F(QuickSorts, BoldTextRowsAlikeAreHeadingsTogether) {
  struct Case {
    const char* name;
    std::vector<Strings> grid;
    const char* bold;     // the range made bold
    CellAddr first;       // the region's first cell
  } cases[] = {
      // (Erasing keeps the cells' styles: each case makes more cells bold.)
      {"a plain second row is data", {{"'a", "'b"}, {"'c", "'d"}, {"3", "1"}}, "A1..B1", Cell(0, 1)},
      {"two bold heading rows stay out", {{"'a", "'b"}, {"'c", "'d"}, {"3", "1"}, {"1", "2"}}, "A1..B2",
       Cell(0, 2)},
      {"three bold rows are data", {{"'a", "'b"}, {"'c", "'d"}, {"'e", "'f"}, {"'g", "'h"}}, "A1..B4",
       Cell(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Grid(c.grid);
    ASSERT_EQ(RunMacro(("{STYLE-FONT-ATTRIBUTE 0;1;" + std::string(c.bold) + "}").c_str()), 0);
    int bold = 0, colour = 0;
    CellBoldAndColour(Cell(0, 0), &bold, &colour);
    ASSERT_TRUE(bold);
    CellAddr start = Cell(0, 2), end = start;
    SortRegionFind(&start, &end);
    EXPECT_EQ(start, c.first);
  }
}

TEST_F(QuickSorts, TwoBoldRowsAloneLeaveNoRowsToSort) {
  Grid({{"'a", "'b"}, {"'c", "'d"}});
  ASSERT_EQ(RunMacro("{STYLE-FONT-ATTRIBUTE 0;1;A1..B2}"), 0);
  ASSERT_EQ(CellPointerGoTo(Cell(0, 0)), 0);
  EXPECT_EQ(QuickSort(kQuickSortAscending), kMsgRegionUnusable);
}

}  // namespace
