// The sort macro command in the started program: the data range, keys and
// orders it stores, the sort it runs, its refusals and its undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "command.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro.h"
#include "macro_cells.h"
#include "macro_message.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangesort.h"
#include "ritext.h"
#include "sortorders.h"
#include "undo.h"

namespace {

constexpr int kKwSort = 3903;
// RunMacro gives this number back when an order argument is neither 0 nor 1; the refusal cases
// below try 2 and -1.
constexpr int kMsgBadArgument = 9298;

// Both rows are included, so r0 equal to r1 reads a single cell. A blank cell comes back as an
// empty string and still takes a place in the list.
std::vector<std::string> Column(unsigned col, unsigned r0, unsigned r1) {
  std::vector<std::string> out;
  for (unsigned r = r0; r <= r1; ++r) out.push_back(LabelText(Cell(col, r)));
  return out;
}

using Strings = std::vector<std::string>;

// The count returned decides how much of the buffer is copied. With no orders stored the list is
// empty, so check that before indexing it.
std::vector<int> Orders() {
  uint8_t out[kSortKeysMax];
  const int n = SortOrderEntries(CurrentFile(), out, kSortKeysMax);
  return std::vector<int>(out, out + n);
}

// The range a hidden name covers, as its first and last cell.
std::pair<CellAddr, CellAddr> Covered(const char* name) {
  NameItemData* item = nullptr;
  // A name that is not defined and a name that covers no range give the same pair of kNoAddress,
  // so a caller cannot tell the two apart.
  if (!RangeNameFind(name, CurrentFile(), &item)) return {kNoAddress, kNoAddress};
  RangeDesc d{};
  if (ArgToRange(item, &d, 0) != 0) return {kNoAddress, kNoAddress};
  return {CellAddr(d.start), CellAddr(d.end)};
}

class SortMacro : public ExchangeProgram {
 protected:
  // Column A the first key, column B the second, column C a tag per row.
  void Rows(const Strings& a, const Strings& b) {
    // The length of a drives the loop, so b must have at least as many entries. The tag holds the
    // row's starting index, so column C read after a sort shows where each row came from.
    for (size_t i = 0; i < a.size(); ++i) {
      PutLabel(Cell(0, unsigned(i)), a[i].c_str());
      PutLabel(Cell(1, unsigned(i)), b[i].c_str());
      PutLabel(Cell(2, unsigned(i)), ("t" + std::to_string(i)).c_str());
    }
  }
};

// Keys c, a, d, b carry tags t0 to t3. Ascending puts a (t1) first, then b (t3), c (t0) and d
// (t2); descending is the exact reverse. Column B is the same in all rows, so it cannot influence
// the result.
TEST_F(SortMacro, TheDataRangeAndAKeyWithEachOrderSortTheRows) {
  struct Case {
    const char* args;
    Strings keys, tags;
    int order;
  } cases[] = {
      {"A1..C4;A1;1", {"a", "b", "c", "d"}, {"t1", "t3", "t0", "t2"}, kSortEntryAscending},
      {"A1..C4;A1;0", {"d", "c", "b", "a"}, {"t2", "t0", "t3", "t1"}, kSortEntryDescending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The previous case left the sheet sorted, so the rows and tags are written afresh before each
    // run.
    Rows({"c", "a", "d", "b"}, {"x", "x", "x", "x"});
    ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, c.args)), 0);
    EXPECT_EQ(Column(0, 0, 3), c.keys);
    EXPECT_EQ(Column(2, 0, 3), c.tags) << "whole rows move";
    EXPECT_EQ(Column(0, 4, 4), Strings{""}) << "nothing below the range";
    // Stops the test here if no order was stored, since the next line reads the first entry.
    ASSERT_FALSE(Orders().empty());
    EXPECT_EQ(Orders()[0], c.order);
    EXPECT_EQ(Covered(kSortDataRangeName), std::make_pair(Cell(0, 0), Cell(2, 3)));
    char key1[5];
    SortKeyName(1, key1);
    EXPECT_EQ(Covered(key1), std::make_pair(Cell(0, 0), Cell(0, 0)));
  }
}

TEST_F(SortMacro, TheSecondaryAndExtraKeysBreakTies) {
  // Ties in A broken by B descending, ties in both by C (the tag) descending.
  PutLabel(Cell(0, 0), "a"); PutLabel(Cell(1, 0), "x"); PutLabel(Cell(2, 0), "p");
  PutLabel(Cell(0, 1), "b"); PutLabel(Cell(1, 1), "y"); PutLabel(Cell(2, 1), "q");
  PutLabel(Cell(0, 2), "a"); PutLabel(Cell(1, 2), "y"); PutLabel(Cell(2, 2), "r");
  PutLabel(Cell(0, 3), "a"); PutLabel(Cell(1, 3), "x"); PutLabel(Cell(2, 3), "s");
  // Row 2 goes last, because b follows a. Of the three rows with a, the one with y in B comes
  // first (r). The two with x are still tied, and C descending puts s before p.
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, "A1..C4;A1;1;B1;0;C1;0")), 0);
  EXPECT_EQ(Column(2, 0, 3), (Strings{"r", "s", "p", "q"}));
  EXPECT_EQ(Orders(), (std::vector<int>{kSortEntryAscending, kSortEntryDescending, kSortEntryDescending}));
  EXPECT_EQ(SortExtraKeyIndex(), 1);
  char key3[5];
  SortKeyName(3, key3);
  EXPECT_EQ(Covered(key3), std::make_pair(Cell(2, 0), Cell(2, 0)));
}

TEST_F(SortMacro, TheExtraKeysOrderAloneMakesKeyThreeTheExtraKeyWithoutARange) {
  // Starts from a different index, so the 1 found after the macro must have been set by the
  // command.
  SortExtraKeyIndexSet(5);
  // Six empty arguments come before the 1, so the data range, the three keys and the first two
  // orders are all missing and the third order alone is given.
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, ";;;;;;1")), 0) << "no data range: nothing to sort";
  EXPECT_EQ(SortExtraKeyIndex(), 1);
  // Keys one and two get unset entries as placeholders, so the third order keeps its position in
  // the list.
  EXPECT_EQ(Orders(), (std::vector<int>{kSortEntryUnset, kSortEntryUnset, kSortEntryAscending}));
  char key3[5];
  SortKeyName(3, key3);
  EXPECT_EQ(Covered(key3).first, kNoAddress);
}

TEST_F(SortMacro, MissingArgumentsKeepTheSettingsTheyWouldHaveSet) {
  // Nothing set: no data range, nothing sorted, no error.
  Rows({"b", "a"}, {"x", "x"});
  // This must run before any range is stored: the same empty call further down does sort, because
  // the file then has settings.
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, "")), 0);
  EXPECT_EQ(Column(0, 0, 1), (Strings{"b", "a"}));
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, "A1..C2;A1;1")), 0);
  EXPECT_EQ(Column(0, 0, 1), (Strings{"a", "b"}));
  // Without arguments it sorts again by the file's settings.
  PutLabel(Cell(0, 0), "z");
  // A1 now holds z above b, out of order again. The stored range, key and ascending order bring b
  // back to the top.
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, "")), 0);
  EXPECT_EQ(Column(0, 0, 1), (Strings{"b", "z"}));
  // An order alone changes only that key's order.
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, ";;0")), 0);
  EXPECT_EQ(Column(0, 0, 1), (Strings{"z", "b"}));
  EXPECT_EQ(Covered(kSortDataRangeName), std::make_pair(Cell(0, 0), Cell(2, 1)));
}

// F1 lies outside columns A to C. The last case leaves the second key empty but gives it the order
// -1, which shows that an order is checked even when its key is missing.
TEST_F(SortMacro, BadRangesAndOrdersAreRefusedWithTheirMessages) {
  Rows({"b", "a"}, {"x", "x"});
  struct Case {
    const char* args;
    int message;
  } cases[] = {
      {"A1..C2;F1;1", kMsgSortKeyOutside},
      {"A1..C2;A1;2", kMsgBadArgument},
      {"A1..C2;A1;1;;-1", kMsgBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunMacro(KeywordCommand(kKwSort, c.args)), c.message);
    // The rows start as b, a, so an ascending sort that slipped through would show up as a, b.
    EXPECT_EQ(Column(0, 0, 1), (Strings{"b", "a"})) << "nothing sorted";
  }
  // A text that is no range is refused by the argument reader.
  const int notRange = RunMacro(KeywordCommand(kKwSort, "\"a text\";A1;1"));
  // Tests for failure without fixing the message number, which comes from the argument reader.
  EXPECT_NE(notRange, 0);
  EXPECT_EQ(Column(0, 0, 1), (Strings{"b", "a"}));
}

TEST_F(SortMacro, TheSortIsUndone) {
  Rows({"c", "a", "b"}, {"x", "y", "z"});
  // Undo is enabled after the rows are written, so the single undo below takes back the sort and
  // leaves the labels in place.
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(RunMacro(KeywordCommand(kKwSort, "A1..C3;A1;1")), 0);
  EXPECT_EQ(Column(0, 0, 2), (Strings{"a", "b", "c"}));
  EXPECT_EQ(Column(1, 0, 2), (Strings{"y", "z", "x"}));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Column(0, 0, 2), (Strings{"c", "a", "b"}));
  EXPECT_EQ(Column(1, 0, 2), (Strings{"x", "y", "z"}));
  // The tags return to t0, t1, t2, so whole rows went back and not just the key column.
  EXPECT_EQ(Column(2, 0, 2), (Strings{"t0", "t1", "t2"}));
}

}  // namespace
