// The range sort in the started program, over an untitled file: the
// cell store's body primitives it moves rows with, the orders of values
// of every kind, several keys, formulas and attributes moving with their
// rows, the refusals, and the undo of a sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "cell_typed.h"
#include "filehandle.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "nameitem.h"
#include "openfile.h"
#include "program_start.h"
#include "rangedesc.h"
#include "rangesort.h"
#include "recalc.h"
#include "refrecord.h"
#include "shell.h"
#include "shell_fixture.h"
#include "sortorders.h"
#include "undo.h"
#include "valstack.h"


namespace {

constexpr int16_t kFile = 0;

CellAddr At(unsigned col, unsigned row, unsigned sheet = 0) { return MakeCellAddr(col, sheet, row); }

void Put(CellAddr a, const std::string& v) { CellPutTyped(a, v); }

std::string Get(CellAddr a) { return CellTyped(a); }

std::vector<std::string> Column(unsigned col, unsigned r0, unsigned r1, unsigned sheet = 0) {
  std::vector<std::string> out;
  for (unsigned r = r0; r <= r1; ++r) out.push_back(Get(At(col, r, sheet)));
  return out;
}

long double Value(CellAddr a) {
  CellPushValueAt(a);
  long double v = NAN;
  VsPopFloat10(&v);
  return v;
}

void DefineHidden(const char* name, CellAddr start, CellAddr end) {
  NameItemData* item = nullptr;
  if (RangeNameFind(name, kFile, &item)) NameItemDrop(item);
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  ASSERT_NE(NameItemCreateRange(kRefRangeName, name, kFile, &d), nullptr);
}

// The settings: the data range, and key n in column columns[n-1] with
// orders[n-1] (0 ascending, 1 descending, 255 unset and no name).
void Settings(CellAddr start, CellAddr end, const std::vector<unsigned>& columns, const std::vector<int>& orders) {
  DefineHidden(kSortDataRangeName, start, end);
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  for (size_t k = 0; k < orders.size(); ++k) {
    ASSERT_EQ(SortOrderSetByCode(int(k) + 1, uint8_t(orders[k]), kFile), 0);
    char name[5];
    SortKeyName(int(k) + 1, name);
    NameItemData* item = nullptr;
    if (k < columns.size())
      DefineHidden(name, At(columns[k], CellAddrRow(start), CellAddrSheet(start)),
                   At(columns[k], CellAddrRow(start), CellAddrSheet(start)));
    else if (RangeNameFind(name, kFile, &item))
      NameItemDrop(item);
  }
}

class RangeSort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    ASSERT_EQ(CurrentFile(), kFile);
    depth = VsDepth();
  }
  void TearDown() override {
    EXPECT_EQ(VsDepth(), depth) << "the sort leaves the value stack as it found it";
    ShutdownByStage();
  }
  // Column A holds the keys, column B tags naming each row.
  void PutRows(const std::vector<std::string>& keys, unsigned r0 = 0) {
    for (size_t i = 0; i < keys.size(); ++i) {
      Put(At(0, r0 + unsigned(i)), keys[i]);
      Put(At(1, r0 + unsigned(i)), "t" + std::to_string(i));
    }
  }
  int depth = 0;
};

TEST_F(RangeSort, BodyPrimitivesTakeMoveAndPlaceWithTheirFormulasShifted) {
  Put(At(0, 0), "5");
  Put(At(0, 1), "7");
  Put(At(1, 0), "+A1*2");
  Put(At(2, 0), "x");
  const CellSlot taken = CellTakeBody(At(2, 0));
  EXPECT_NE(taken, CellSlot(0));
  EXPECT_EQ(Get(At(2, 0)), "") << "taken out";
  EXPECT_EQ(CellTakeBody(At(2, 9)), CellSlot(0)) << "an empty cell gives nothing";
  ASSERT_EQ(CellPlaceBody(At(2, 4), taken, 4), 0);
  EXPECT_EQ(Get(At(2, 4)), "x");
  EXPECT_EQ(CellPlaceBody(At(2, 5), 0, 1), 0) << "nothing placed";
  EXPECT_EQ(Get(At(2, 5)), "");

  ASSERT_EQ(CellMoveBody(At(1, 0), At(1, 1)), 0);
  EXPECT_EQ(Get(At(1, 0)), "");
  EXPECT_EQ(Get(At(1, 1)), "+A2*2") << "the relative row moved with the formula";
  const CellSlot formula = CellTakeBody(At(1, 1));
  ASSERT_EQ(CellPlaceBody(At(1, 0), formula, -1), 0);
  EXPECT_EQ(Get(At(1, 0)), "+A1*2");

  // Room made ahead holds no cell.
  EXPECT_EQ(CellStoreRowsReady(At(3, 0), 100, 1300), 0);
  EXPECT_EQ(Get(At(3, 100)), "");
  EXPECT_EQ(Get(At(3, 1300)), "");
  EXPECT_EQ(CellStoreRowsReady(At(3, 0), 8000, 9000), 0) << "rows past the sheet are left out";
}

TEST_F(RangeSort, RowAttributesAreComparedAndCopiedByColumn) {
  RangeDesc r;
  MakeRangeDesc(&r, At(1, 2), At(1, 2));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, 0x21), 0);
  uint32_t work[512];
  EXPECT_FALSE(RowAttrsDiffer(At(0, 0), 1, 5, work)) << "column A is the same in every row";
  EXPECT_TRUE(RowAttrsDiffer(At(0, 0), 2, 5, work));
  EXPECT_FALSE(RowAttrsDiffer(At(1, 3), 1, 5, nullptr)) << "the rows below the formatted one";
  ASSERT_EQ(RowAttrsCopy(0, 4, 2, 1, 1), 0);
  uint32_t a = 0, b = 0;
  AttrStripRead(At(1, 2), 1, &a, 0);
  AttrStripRead(At(1, 4), 1, &b, 0);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(RowAttrsDiffer(At(1, 2), 1, 4, nullptr));
}

TEST_F(RangeSort, OneKeyOrdersEveryKindOfValueAndDescendingReversesIt) {
  // Blanks first, labels by collation, NA, numbers, ERR last.
  const std::vector<std::string> keys = {"10", "b", "ERR", "", "NA", "-3", "a", "2.5", "B2"};
  const std::vector<std::string> ascending = {"", "a", "b", "B2", "NA", "-3", "2.5", "10", "ERR"};
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    for (unsigned r = 0; r < 12; ++r) CellErase(At(0, r)), CellErase(At(1, r));
    PutRows(keys, 1);
    Settings(At(0, 1), At(1, 9), {0}, {order, 255});
    ASSERT_EQ(SortRun(), 0);
    std::vector<std::string> want = ascending;
    if (order == 1) want.assign(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(Column(0, 1, 9), want);
    // Each tag moved with its key.
    for (unsigned r = 1; r <= 9; ++r) {
      const std::string tag = Get(At(1, r));
      ASSERT_EQ(tag.size(), 2u);
      EXPECT_EQ(keys[size_t(tag[1] - '0')], Get(At(0, r))) << r;
    }
  }
}

TEST_F(RangeSort, TwoKeysBreakTiesOfTheFirst) {
  struct Case {
    int first, second;
    std::vector<std::string> want;  // column B after the sort
  } cases[] = {
      {0, 0, {"p", "r", "q", "s"}},
      {0, 1, {"r", "p", "s", "q"}},
      {1, 0, {"q", "s", "p", "r"}},
      {1, 1, {"s", "q", "r", "p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
    const char* a[] = {"1", "2", "1", "2"};
    const char* b[] = {"p", "q", "r", "s"};
    const char* cc[] = {"5", "6", "9", "8"};
    for (unsigned r = 0; r < 4; ++r) {
      Put(At(0, r), a[r]);
      Put(At(1, r), b[r]);
      Put(At(2, r), cc[r]);
    }
    // Key 1 on A, key 2 on C.
    Settings(At(0, 0), At(2, 3), {0, 2}, {c.first, c.second});
    ASSERT_EQ(SortRun(), 0);
    EXPECT_EQ(Column(1, 0, 3), c.want);
  }
}

TEST_F(RangeSort, FormulasMoveWithTheirRowsAndOutsideReferencesKeepTheirAddress) {
  PutRows({"3", "1", "2"});
  for (unsigned r = 0; r < 3; ++r) Put(At(2, r), "+A" + std::to_string(r + 1) + "*10");
  Put(At(4, 0), "+A1");  // outside the range
  Settings(At(0, 0), At(2, 2), {0}, {0, 255});
  ASSERT_EQ(SortRun(), 0);
  EXPECT_EQ(Column(0, 0, 2), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(1, 0, 2), (std::vector<std::string>{"t1", "t2", "t0"}));
  EXPECT_EQ(Column(2, 0, 2), (std::vector<std::string>{"+A1*10", "+A2*10", "+A3*10"}))
      << "each formula still refers to the cell of its own row";
  EXPECT_EQ(Value(At(2, 0)), 10);
  EXPECT_EQ(Value(At(2, 2)), 30);
  EXPECT_EQ(Get(At(4, 0)), "+A1");
  RecalcNow(1);
  EXPECT_EQ(Value(At(4, 0)), 1) << "the outside formula reads what its address holds now";
}

TEST_F(RangeSort, RefusalsAndTheirMessages) {
  struct Case {
    const char* name;
    std::vector<unsigned> columns;
    std::vector<int> orders;
    int result;
  } cases[] = {
      {"one set key and unset ones", {0}, {0, 255, 255}, 0},
      {"two set keys then an unset one", {0, 1}, {0, 0, 255}, kMsgSortKeysInvalid},
      {"an unset key first", {}, {255, 0}, kMsgSortKeysInvalid},
      {"a key outside the data range", {5}, {0, 255}, kMsgSortKeyOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutRows({"2", "1"});
    Settings(At(0, 0), At(1, 1), c.columns, c.orders);
    EXPECT_EQ(SortRun(), c.result);
    EXPECT_EQ(Column(0, 0, 1), c.result == 0 ? (std::vector<std::string>{"1", "2"}) : (std::vector<std::string>{"2", "1"}));
  }
  // No primary key name at all.
  PutRows({"2", "1"});
  Settings(At(0, 0), At(1, 1), {}, {0, 255});
  EXPECT_EQ(SortRun(), kMsgSortKeysInvalid);
  // A missing later key sorts by the column of the one before it.
  Settings(At(0, 0), At(1, 1), {1}, {1, 0});
  EXPECT_EQ(SortRun(), 0);
  EXPECT_EQ(Column(1, 0, 1), (std::vector<std::string>{"t1", "t0"}));
  char name[5];
  SortKeyName(2, name);
  NameItemData* item = nullptr;
  ASSERT_TRUE(RangeNameFind(name, kFile, &item)) << "key 2 is defined again";
  RangeDesc d{};
  ASSERT_EQ(ArgToRange(item, &d, 0), 0);
  const CellAddr keyStart = d.start;
  EXPECT_EQ(keyStart, At(1, 0));
  // Without the list or the data range nothing runs.
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  EXPECT_EQ(SortRun(), -1);
  ASSERT_TRUE(RangeNameFind(kSortDataRangeName, kFile, &item));
  NameItemDrop(item);
  Settings(At(0, 0), At(1, 1), {0}, {0, 255});
  ASSERT_TRUE(RangeNameFind(kSortDataRangeName, kFile, &item));
  NameItemDrop(item);
  EXPECT_EQ(SortRun(), -1);
}

TEST_F(RangeSort, AProtectedRangeIsRefusedAndLeftAlone) {
  PutRows({"2", "1"});
  Settings(At(0, 0), At(1, 1), {0}, {0, 255});
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(SortRun(), kMsgCellProtected);
  EXPECT_EQ(Column(0, 0, 1), (std::vector<std::string>{"2", "1"}));
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
  EXPECT_EQ(SortRun(), 0);
}

TEST_F(RangeSort, EachSheetOfAThreeSheetRangeIsSortedOnItsOwnByTheSameColumns) {
  ASSERT_EQ(SheetRunInsert(1, 2), 0);
  const char* keys[3][3] = {{"3", "1", "2"}, {"b", "c", "a"}, {"2", "", "1"}};
  for (unsigned sheet = 0; sheet < 3; ++sheet)
    for (unsigned r = 0; r < 3; ++r) {
      Put(At(0, r, sheet), keys[sheet][r]);
      Put(At(1, r, sheet), "s" + std::to_string(sheet) + "r" + std::to_string(r));
    }
  Settings(At(0, 0, 0), At(1, 2, 2), {0}, {0, 255});
  ASSERT_EQ(SortRun(), 0);
  EXPECT_EQ(Column(1, 0, 2, 0), (std::vector<std::string>{"s0r1", "s0r2", "s0r0"}));
  EXPECT_EQ(Column(1, 0, 2, 1), (std::vector<std::string>{"s1r2", "s1r0", "s1r1"}));
  EXPECT_EQ(Column(1, 0, 2, 2), (std::vector<std::string>{"s2r1", "s2r2", "s2r0"})) << "the blank first";
}

TEST_F(RangeSort, OneRowMovesNothing) {
  PutRows({"b"});
  Settings(At(0, 0), At(1, 0), {0}, {0, 255});
  EXPECT_EQ(SortRun(), 0);
  EXPECT_EQ(Get(At(1, 0)), "t0");
}

TEST_F(RangeSort, ALongCycleIsJournalledInThreeEntriesAndUndoneRowForRow) {
  // Row p holds p + 1 (the last 0): sorting it is one cycle of 25 rows.
  std::vector<std::string> keys;
  for (int p = 0; p < 25; ++p) keys.push_back(std::to_string((p + 1) % 25));
  PutRows(keys, 2);
  for (unsigned r = 2; r < 27; ++r) Put(At(2, r), "+A" + std::to_string(r + 1) + "+1");
  Settings(At(0, 2), At(2, 26), {0}, {0, 255});
  const auto a = Column(0, 2, 26), b = Column(1, 2, 26), c = Column(2, 2, 26);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(SortRun(), 0);
  EXPECT_EQ(Get(At(0, 2)), "0");
  EXPECT_EQ(Get(At(0, 26)), "24");
  EXPECT_EQ(Get(At(1, 2)), "t24");
  EXPECT_EQ(Get(At(2, 2)), "+A3+1");
  EXPECT_EQ(UndoEntryCount(), 3) << "11 + 11 + the rest";
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Column(0, 2, 26), a);
  EXPECT_EQ(Column(1, 2, 26), b);
  EXPECT_EQ(Column(2, 2, 26), c) << "formulas back in their rows, referring to their own row";
  EXPECT_EQ(Value(At(2, 2)), 2);
}

TEST_F(RangeSort, ManyCyclesUndoToTheExactRows) {
  std::vector<std::string> keys;
  for (int p = 0; p < 60; ++p) keys.push_back(std::to_string((p * 37 + 11) % 23));
  PutRows(keys);
  Put(At(2, 7), "+B8");
  Put(At(2, 30), "ERR");
  Settings(At(0, 0), At(2, 59), {0, 1}, {1, 0});
  std::vector<std::vector<std::string>> before;
  for (unsigned col = 0; col < 3; ++col) before.push_back(Column(col, 0, 59));
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(SortRun(), 0);
  const auto sorted = Column(0, 0, 59);
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(std::stoi(sorted[i - 1]), std::stoi(sorted[i])) << i;
  ASSERT_EQ(UndoPerform(), 0);
  for (unsigned col = 0; col < 3; ++col) EXPECT_EQ(Column(col, 0, 59), before[col]) << col;
}

TEST_F(RangeSort, AttributesMoveWithTheirRowsAndUndoBringsThemBack) {
  PutRows({"3", "1", "2"});
  RangeDesc r;
  MakeRangeDesc(&r, At(1, 0), At(1, 0));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, 0x21), 0);
  uint32_t formatted = 0;
  AttrStripRead(At(1, 0), 1, &formatted, 0);
  Settings(At(0, 0), At(1, 2), {0}, {0, 255});
  for (bool undo : {false, true}) {
    SCOPED_TRACE(undo);
    if (undo) {
      ASSERT_EQ(UndoEnable(), 0);
      UndoBeginCommand();
    } else {
      UndoClear(kUndoOff);
    }
    ASSERT_EQ(SortRun(), 0);
    uint32_t w[3];
    for (unsigned row = 0; row < 3; ++row) AttrStripRead(At(1, row), 1, &w[row], 0);
    EXPECT_EQ(Get(At(1, 2)), "t0");
    EXPECT_EQ(w[2], formatted) << "the format went with row t0";
    EXPECT_NE(w[0], formatted);
    if (undo) {
      ASSERT_EQ(UndoPerform(), 0);
      AttrStripRead(At(1, 0), 1, &w[0], 0);
      EXPECT_EQ(Get(At(1, 0)), "t0");
      EXPECT_EQ(w[0], formatted);
    } else {
      EXPECT_EQ(UndoState(), kUndoOff) << "undo is off again after the sort";
      // Back to the first order for the second round.
      for (unsigned row = 0; row < 3; ++row) CellErase(At(0, row)), CellErase(At(1, row));
      MakeRangeDesc(&r, At(1, 0), At(1, 2));
      ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, w[0]), 0);
      PutRows({"3", "1", "2"});
      MakeRangeDesc(&r, At(1, 0), At(1, 0));
      ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, 0x21), 0);
    }
  }
}

}  // namespace

// The data range through host services 761 and 787, as an add-in calls them.
int DataRangeSet(const void* value, uint16_t run) {
  return static_cast<int>(HostCall(&HostServiceDirect, hs::kSortDataRangeSet, value, run));
}
const void* DataRangeGet() {
  const void* out = reinterpret_cast<const void*>(1);
  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortDataRangeGet, &out)), 0);
  return out;
}
void ExpectDataRange(CellAddr start, CellAddr end) {
  const void* got = DataRangeGet();
  ASSERT_NE(got, nullptr);
  RangeDesc d{};
  ASSERT_EQ(ArgToRange(got, &d, 0), 0);
  const CellAddr s = d.start, e = d.end;
  EXPECT_EQ(s, start);
  EXPECT_EQ(e, end);
}

TEST_F(RangeSort, AnAddinSetsTheDataRangeAndRunsTheSort) {
  EXPECT_EQ(DataRangeGet(), nullptr) << "no data range yet";
  EXPECT_EQ(DataRangeSet(nullptr, 1), -1) << "a run without a data range";
  PutRows({"3", "1", "2"});
  Settings(At(5, 5), At(5, 5), {0}, {0, 255});   // key 1 in column A, ascending
  RangeDesc range;
  MakeRangeDesc(&range, At(0, 0), At(1, 2));

  struct Case {
    const char* what;
    bool give;
    uint16_t run;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"stored, not run", true, 0, {"3", "1", "2"}},
      {"stored and run", true, 1, {"1", "2", "3"}},
      {"run on the stored range", false, 1, {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned r = 0; r < 3; ++r) CellErase(At(0, r)), CellErase(At(1, r));
    PutRows({"3", "1", "2"});
    ASSERT_EQ(DataRangeSet(c.give ? &range : nullptr, c.run), 0);
    ExpectDataRange(At(0, 0), At(1, 2));
    EXPECT_EQ(Column(0, 0, 2), c.keys);
    if (c.run) {
      EXPECT_EQ(Column(1, 0, 2), (std::vector<std::string>{"t1", "t2", "t0"})) << "whole rows moved";
    }
  }
}

TEST_F(RangeSort, AnAddinsBadDataRangeIsRefusedAndTheStoredOneKept) {
  PutRows({"2", "1"});
  Settings(At(0, 0), At(1, 1), {0}, {0, 255});
  NameItemData* number = NameValueItemCreate("nonrange", 7, kFile);
  ASSERT_NE(number, nullptr);
  RangeDesc key;
  MakeRangeDesc(&key, At(3, 0), At(3, 0));
  struct Case {
    const char* what;
    const void* value;
    uint16_t run;
    int result;
  };
  const Case cases[] = {
      {"a name of a number", number, 0, kMsgSortRangeNotPlain},
      {"a name of a number, with the run", number, 1, kMsgSortRangeNotPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DataRangeSet(c.value, c.run), c.result);
    ExpectDataRange(At(0, 0), At(1, 1));
    EXPECT_EQ(Column(0, 0, 1), (std::vector<std::string>{"2", "1"})) << "nothing sorted";
  }
  // A range the keys lie outside of is stored, and the run says so.
  MakeRangeDesc(&key, At(2, 0), At(3, 1));
  EXPECT_EQ(DataRangeSet(&key, 1), kMsgSortKeyOutside);
  ExpectDataRange(At(2, 0), At(3, 1));
}

// Keys, the reset and the next extra key through services 786, 760, 844
// and 845.
int KeySet(const void* range, uint32_t order, uint16_t n) {
  return static_cast<int>(HostCall(&HostServiceDirect, hs::kSortKeySet, range, order, n));
}
int KeyGet(uint16_t n, uint32_t* order, const void** range) {
  return static_cast<int>(HostCall(&HostServiceDirect, hs::kSortKeyGet, n, order, range));
}
CellAddr RangeStart(const void* value) {
  RangeDesc d{};
  EXPECT_EQ(ArgToRange(value, &d, 0), 0);
  return d.start;
}

TEST_F(RangeSort, AnAddinSetsAndReadsKeys) {
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  const uint32_t up = SortAscendingLetter(), down = SortDescendingLetter();
  ASSERT_NE(up, 0u);
  NameItemData* number = NameValueItemCreate("nonrange", 7, kFile);
  ASSERT_NE(number, nullptr);
  RangeDesc colC;
  MakeRangeDesc(&colC, At(2, 0), At(2, 4));
  struct Case {
    const char* what;
    const void* range;
    uint32_t order;
    uint16_t n;
    int result;
    uint32_t stored;   // the order read back; 0 when nothing is stored
  };
  const Case cases[] = {
      {"key 0", &colC, up, 0, kMsgSortKeyRefused, 0},
      {"key 256", &colC, up, 256, kMsgSortKeyRefused, 0},
      {"no order", &colC, 'x', 1, kMsgSortKeyRefused, 0},
      {"an order with a high word", &colC, 0x10000u | up, 1, kMsgSortKeyRefused, 0},
      {"not a plain range", number, up, 1, kMsgSortRangeNotPlain, 0},
      {"lower-case ascending letter", &colC, up | 0x20u, 1, 0, up},
      {"the second choice", &colC, 6914, 2, 0, down},
      {"the first choice", &colC, 6913, 3, 0, up},
      {"key 255 appends", &colC, down, 255, 0, down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeySet(c.range, c.order, c.n), c.result);
    if (c.stored == 0) continue;
    uint32_t order = 0;
    const void* range = nullptr;
    ASSERT_EQ(KeyGet(c.n, &order, &range), 0);
    EXPECT_EQ(order, c.stored);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(RangeStart(range), At(2, 0));
  }
  uint8_t orders[kSortKeysMax];
  EXPECT_EQ(SortOrderEntries(kFile, orders, kSortKeysMax), 4) << "keys 1-3 and key 255 appended as the fourth";
  EXPECT_EQ(orders[0], 0);
  EXPECT_EQ(orders[1], 1);
  EXPECT_EQ(orders[2], 0);

  uint32_t order = 1;
  const void* range = &colC;
  EXPECT_EQ(KeyGet(0, &order, &range), kMsgSortKeyRefused);
  EXPECT_EQ(KeyGet(256, &order, &range), kMsgSortKeyRefused);
  ASSERT_EQ(KeyGet(9, &order, &range), 0) << "a key never set";
  EXPECT_EQ(order, down) << "a key without an order reads as descending";
  EXPECT_EQ(range, nullptr);
}

TEST_F(RangeSort, AnAddinSortsByItsKeysAndResetsTheSettings) {
  PutRows({"1", "3", "2", "3"});
  Put(At(2, 0), "9"), Put(At(2, 1), "5"), Put(At(2, 2), "0"), Put(At(2, 3), "7");
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  RangeDesc data, keyA, keyC;
  MakeRangeDesc(&data, At(0, 0), At(2, 3));
  MakeRangeDesc(&keyA, At(0, 0), At(0, 0));
  MakeRangeDesc(&keyC, At(2, 2), At(2, 2));
  ASSERT_EQ(KeySet(&keyA, SortDescendingLetter(), 1), 0);
  ASSERT_EQ(KeySet(&keyC, SortAscendingLetter(), 2), 0);
  ASSERT_EQ(DataRangeSet(&data, 1), 0);
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"3", "3", "2", "1"}));
  EXPECT_EQ(Column(2, 0, 3), (std::vector<std::string>{"5", "7", "0", "9"})) << "ties broken by key 2";

  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortNextExtraKeyGet)), 1) << "two entries";
  ASSERT_EQ(KeySet(&keyC, SortAscendingLetter(), 3), 0);
  ASSERT_EQ(KeySet(&keyC, SortAscendingLetter(), 4), 0);
  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortNextExtraKeyGet)), 3) << "four entries";

  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortResetCommand)), 0);
  EXPECT_EQ(DataRangeGet(), nullptr);
  EXPECT_EQ(FileGetRec12List(kFile), nullptr);
  for (uint16_t n = 1; n <= 4; ++n) {
    char name[5];
    SortKeyName(n, name);
    NameItemData* item = nullptr;
    EXPECT_FALSE(RangeNameFind(name, kFile, &item)) << n;
  }
  uint32_t order = 0;
  const void* range = &keyA;
  ASSERT_EQ(KeyGet(1, &order, &range), 0);
  EXPECT_EQ(range, nullptr);
  EXPECT_EQ(DataRangeSet(nullptr, 1), -1) << "nothing left to sort by";
  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortNextExtraKeyGet)), 1) << "no list";
  EXPECT_EQ(static_cast<int>(HostCall(&HostServiceDirect, hs::kSortResetCommand)), 0) << "a second reset";
}
