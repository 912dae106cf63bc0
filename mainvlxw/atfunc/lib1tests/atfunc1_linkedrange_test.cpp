// Lookups over a range of a file that is not open: its cells are read from
// the linked file's own cell store.
#include <string>

#include "argref.h"
#include "atfunc_lookup.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "lib1_fixture.h"
#include "linkedfile.h"
#include "refrecord.h"
#include "refs_standin.h"
#include "valstack.h"

// The linked-file layer as this test sets it.
void* g_testLinkedFile = nullptr;
void* ArgLinkedFile(const void* record) { return RefIsExternal(record) ? g_testLinkedFile : nullptr; }

namespace {

constexpr int16_t kExternal = -3;

class LinkedRangeTest : public Lib1Test {
 protected:
  void SetUp() override {
    Lib1Test::SetUp();
    const StandInFile files[] = {{0, 0, 255, "FILE0001.VW5", -1}, {kExternal, 0, 3, "AWAY.VW4", -1}};
    StandInFilesSet(files, 2);
    linked_.sheets = cells_;
    linked_.highestSheet = 1;
    linked_.file = kExternal;
    g_testLinkedFile = &linked_;
    // The linked file: A1..A3 = 1, 4, 7 and B1..B3 = "one", "four", "seven"
    // on its first sheet; in the current file the same cells hold others.
    SheetCellTableEntry* saved = CellStoreSwitch(cells_);
    const char* names[] = {"one", "four", "seven"};
    for (unsigned r = 0; r < 3; ++r) {
      PutNumber(0, r, 1 + 3 * r);
      PutLabel(1, r, names[r]);
    }
    CellStoreSwitchBack(saved);
    PutNumber(0, 0, 100);
    PutLabel(1, 1, "here");
  }
  void TearDown() override {
    SheetCellTableEntry* saved = CellStoreSwitch(cells_);
    for (unsigned c = 0; c < 2; ++c)
      for (unsigned r = 0; r < 3; ++r) CellErase(MakeCellAddr(c, 0, r));
    CellStoreSwitchBack(saved);
    g_testLinkedFile = nullptr;
    StandInFilesSet(nullptr, 0);
    Lib1Test::TearDown();
  }
  // A range record of the external file.
  void* Away(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned s1 = 0) {
    RangeDesc d;
    MakeRangeDesc(&d, MakeCellAddr(c0, 0, r0), MakeCellAddr(c1, s1, r1));
    void* record = RangeRecordGet(&d, kExternal, 0, 0);
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(RefIsExternal(record), 1);
    return record;
  }
  Result CallRecord(AtFnBody body, void* record, const std::vector<Arg>& before, const std::vector<Arg>& after) {
    // The fixture pushes RangeDesc pointers; a record pushes the same way.
    std::vector<Arg> args = before;
    args.emplace_back(static_cast<RangeDesc*>(record));
    for (const Arg& a : after) args.push_back(a);
    return Call(body, args);
  }

  // The linked file's private sheet table, new with each test's memory.
  SheetCellTableEntry cells_[2]{};
  LinkedFileRecord linked_{};
};

TEST_F(LinkedRangeTest, LookupsReadTheLinkedFilesCells) {
  void* table = Away(0, 0, 1, 2);
  EXPECT_TEXT(CallRecord(VLOOKUP, table, {5}, {1}), "four");
  EXPECT_NUM(CallRecord(VLOOKUP, table, {9}, {0}), 7);
  EXPECT_NUM(CallRecord(AtFnIndex, table, {}, {0, 0}), 1);
  EXPECT_TEXT(CallRecord(AtFnIndex, table, {}, {1, 2}), "seven");
  EXPECT_NUM(CallRecord(AtFnNumberOf, table, {}, {}), 1);
  EXPECT_NUM(CallRecord(AtFnMatchPos, Away(0, 0, 0, 2), {7}, {0}), 2);
  EXPECT_TEXT(CallRecord(AtFnHeaderLookup, table, {}, {"one", 4}), "four");
  EXPECT_NUM(CallRecord(AtFnCols, table, {}, {}), 2);
}

TEST_F(LinkedRangeTest, SheetsPastTheLinkedFilesLastHoldNothing) {
  // Sheets 0 to 3: only 0 and 1 exist in the linked file.
  void* deep = Away(0, 0, 0, 2, 3);
  EXPECT_EQ(CallRecord(AtFnIndex, deep, {}, {0, 0, 3}).type, 0x20);
  EXPECT_NUM(CallRecord(AtFnIndex, deep, {}, {0, 2, 0}), 7);
  EXPECT_ERR(CallRecord(AtFnMatchPos, deep, {99}, {0}));
}

TEST_F(LinkedRangeTest, AFileThatCannotBeReadGivesErr) {
  g_testLinkedFile = kLinkedFileUnreadable;
  void* table = Away(0, 0, 1, 2);
  EXPECT_ERR(CallRecord(VLOOKUP, table, {5}, {1}));
  EXPECT_ERR(CallRecord(AtFnMatchPos, table, {5}, {0}));
  EXPECT_ERR(CallRecord(AtFnHeaderLookup, table, {}, {"one", 4}));
}

}  // namespace
