// Sheets leaving the worksheet: their cells are freed, the later sheets'
// cells move down, and references follow them, shrink to what is left or
// become deleted references.
#include <gtest/gtest.h>

#include <cstring>

#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula_fixture.h"
#include "pool.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetedit.h"
#include "undo.h"

namespace {

class SheetDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
  }
  void TearDown() override {
    CellStoreClearAll();
    g_formulaHead = g_formulaTail = nullptr;
    g_formulaCount = 0;
  }
};

// The first reference operand of a stored formula.
uint8_t* FirstOperand(CellAddr a) {
  uint8_t* code = const_cast<uint8_t*>(CellFormulaCode(a));
  for (uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p))
    if (*p == kFcCell || *p == kFcBadCell || *p == kFcRange) return p;
  return nullptr;
}

CellAddr OnSheet(CellAddr a, unsigned sheet) { return (a & ~0x00FF0000u) | (CellAddr(sheet) << 16); }

}  // namespace

TEST_F(SheetDelete, LaterSheetsMoveDownAndReferencesIntoTheGapAreDeleted) {
  for (unsigned s = 0; s < 4; ++s) ASSERT_EQ(CellPutLabel(MakeCellAddr(0, s, 0), "x", '\''), 0);
  uint16_t err = 0;
  // On sheet 3: one formula into sheet 0, one into sheet 2, one into its own.
  const unsigned targets[] = {0, 2, 3};
  for (unsigned i = 0; i < 3; ++i) {
    const CellAddr f = MakeCellAddr(1, 3, i);
    ASSERT_EQ(CellPutFormulaText(f, "+A1", &err), 0);
    uint8_t* p = FirstOperand(f);
    CodePutLong(p + 1, OnSheet(CodeLong(p + 1), targets[i]));
  }
  ASSERT_EQ(SheetCellsRemove(1, 2, 0), 0);
  ASSERT_EQ(SheetTableDelete(1, 2, 0), 0);
  EXPECT_EQ(CellHighestSheetWithRecord(), 1);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 1);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 1, 0)), 1);   // sheet 3's label
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 2, 0)), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 3, 0)), 0);
  const struct {
    uint8_t code;
    unsigned sheet;
  } want[] = {{kFcCell, 0}, {kFcBadCell, 2}, {kFcCell, 1}};
  for (unsigned i = 0; i < 3; ++i) {
    const uint8_t* p = FirstOperand(MakeCellAddr(1, 1, i));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p[0], want[i].code) << i;
    EXPECT_EQ(CellAddrSheet(CodeLong(p + 1)), want[i].sheet) << i;
  }
  EXPECT_EQ(g_formulaCount, 3u);
}

TEST_F(SheetDelete, RangesShrinkToTheSheetsLeftOrBecomeErrors) {
  // Sheets 2 and 3 go; a range's ends before, in and after them.
  const struct {
    unsigned first, last;
    uint8_t kind;
    int newFirst, newLast;
  } cases[] = {
      {0, 1, kRefRange, 0, 1},    // before: unchanged
      {0, 5, kRefRange, 0, 3},    // across: the gap closes
      {0, 2, kRefRange, 0, 1},    // the end inside: the last sheet before
      {3, 6, kRefRange, 2, 4},    // the start inside: the first sheet after
      {2, 3, kRefInvalid, -1, 0}, // wholly inside: an error reference
      {5, 7, kRefRange, 3, 5},    // after: moved down
  };
  uint16_t err = 0;
  int row = 0;
  for (const auto& c : cases) {
    const CellAddr f = MakeCellAddr(2, 0, unsigned(row++));
    ASSERT_EQ(CellPutFormulaText(f, "+A1..B2", &err), 0);
    uint8_t* rec = static_cast<uint8_t*>(CodeRecord(FirstOperand(f)));
    CellAddr s, e;
    std::memcpy(&s, rec + 2, 4);
    std::memcpy(&e, rec + 6, 4);
    s = OnSheet(s, c.first);
    e = OnSheet(e, c.last);
    std::memcpy(rec + 2, &s, 4);
    std::memcpy(rec + 6, &e, 4);
  }
  ASSERT_EQ(SheetCellsRemove(2, 3, 0), 0);
  ASSERT_EQ(SheetTableDelete(2, 2, 0), 0);
  row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first * 10 + c.last);
    const uint8_t* rec = static_cast<const uint8_t*>(CodeRecord(FirstOperand(MakeCellAddr(2, 0, unsigned(row++)))));
    EXPECT_EQ(rec[0] & kRefKindMask, c.kind);
    CellAddr s, e;
    std::memcpy(&s, rec + 2, 4);
    std::memcpy(&e, rec + 6, 4);
    if (c.newFirst < 0) {
      EXPECT_EQ(s, 0xFFFFFFFFu);
      continue;
    }
    EXPECT_EQ(int(CellAddrSheet(s)), c.newFirst);
    EXPECT_EQ(int(CellAddrSheet(e)), c.newLast);
  }
}

TEST_F(SheetDelete, BadRunsAreRefused) {
  EXPECT_EQ(SheetCellsRemove(3, 2, 0), 9313);
  EXPECT_EQ(SheetTableDelete(0, 0, 0), 9313);
  EXPECT_EQ(SheetTableDelete(250, 10, 0), 9313);
  EXPECT_EQ(FileSheetsRemove(0, 255, 2, 0), 9313);
}

TEST_F(SheetDelete, InsertedSheetsPushTheLaterOnesUpWithTheirReferences) {
  for (unsigned s = 0; s < 3; ++s) ASSERT_EQ(CellPutLabel(MakeCellAddr(0, s, 0), "x", '\''), 0);
  uint16_t err = 0;
  // On sheet 2: references into sheet 0 (before the new sheets) and into
  // its own sheet (after them).
  const unsigned targets[] = {0, 2};
  for (unsigned i = 0; i < 2; ++i) {
    const CellAddr f = MakeCellAddr(1, 2, i);
    ASSERT_EQ(CellPutFormulaText(f, "+A1", &err), 0);
    uint8_t* p = FirstOperand(f);
    CodePutLong(p + 1, OnSheet(CodeLong(p + 1), targets[i]));
  }
  // Ranges on sheet 0 whose sheets lie before, across and after sheet 1.
  const struct {
    unsigned first, last;
    unsigned newFirst, newLast;
  } ranges[] = {{0, 0, 0, 0}, {0, 2, 0, 4}, {1, 2, 3, 4}};
  unsigned row = 0;
  for (const auto& c : ranges) {
    const CellAddr f = MakeCellAddr(2, 0, row++);
    ASSERT_EQ(CellPutFormulaText(f, "+A1..B2", &err), 0);
    uint8_t* rec = static_cast<uint8_t*>(CodeRecord(FirstOperand(f)));
    CellAddr s = OnSheet(0, c.first), e = OnSheet(0, c.last);
    std::memcpy(rec + 2, &s, 4);
    std::memcpy(rec + 6, &e, 4);
  }
  ASSERT_EQ(SheetTableInsert(1, 2, 0, -1), 0);
  EXPECT_EQ(CellHighestSheetWithRecord(), 4);
  const int want[] = {1, 0, 0, 1, 1};
  for (unsigned s = 0; s < 5; ++s) EXPECT_EQ(CellContentClass(MakeCellAddr(0, s, 0)), want[s]) << s;
  const unsigned moved[] = {0, 4};
  for (unsigned i = 0; i < 2; ++i) {
    const CellAddr f = MakeCellAddr(1, 4, i);
    ASSERT_EQ(CellContentClass(f), 3) << i;
    EXPECT_EQ(CellAddrSheet(CodeLong(FirstOperand(f) + 1)), moved[i]) << i;
  }
  row = 0;
  for (const auto& c : ranges) {
    SCOPED_TRACE(c.first * 10 + c.last);
    const uint8_t* rec = static_cast<const uint8_t*>(CodeRecord(FirstOperand(MakeCellAddr(2, 0, row++))));
    CellAddr s, e;
    std::memcpy(&s, rec + 2, 4);
    std::memcpy(&e, rec + 6, 4);
    EXPECT_EQ(CellAddrSheet(s), c.newFirst);
    EXPECT_EQ(CellAddrSheet(e), c.newLast);
  }
  // No sheet with cells is pushed past the last one.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 254, 0), "edge", '\''), 0);
  EXPECT_EQ(SheetTableInsert(10, 2, 0, 1), 9499);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 254, 0)), 1);
  EXPECT_EQ(SheetTableInsert(0, 0, 0, 1), 9313);
}

TEST_F(SheetDelete, AFilesSheetsGoWithTheirOwnPoolAndLeaveTheOthersCells) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "first file", '\''), 0);
  const int pools = PoolCount();
  // The sheet of file 5 comes in after sheet 0; its cells take a pool of
  // the file's own.
  ASSERT_EQ(SheetTableInsert(1, 1, 5, 1), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 1, 0), "second file", '\''), 0);
  ASSERT_EQ(PoolCount(), pools + 1);
  ASSERT_EQ(FileSheetsRemove(5, 1, 1, 0), 0);
  EXPECT_EQ(PoolCount(), pools);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 1, 0)), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 1);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 0), "after", '\''), 0);
  EXPECT_EQ(PoolCount(), pools) << "the first file's cells stay in its pool";
}

TEST_F(SheetDelete, APoolThatASheetStillUsesOutlivesItsEntry) {
  ASSERT_EQ(SheetTableInsert(1, 1, 7, 1), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 1, 0), "kept", '\''), 0);
  const int pools = PoolCount();
  // The entry lets go of the pool its sheet still fills: releasing the
  // entry then leaves the sheet's cells alone.
  CellFilePoolLetGo(7);
  FileCellDataRelease(7, nullptr, 0);
  EXPECT_EQ(PoolCount(), pools);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 1, 0)), 1);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 1, 1), "more", '\''), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 1, 1)), 1);
}

// Before the whole worksheet is replaced the shared range records and the
// name records go: to the journal while it records (an undo puts both
// lists back, and what was made since goes; a discard frees them), at once
// while undo is off.
TEST_F(SheetDelete, TheReferenceListsGoToTheJournalOrAtOnce) {
  ASSERT_EQ(UndoInit(), 0);
  DWORD total = 0, base = 0, now = 0;
  const auto fill = [] {
    ASSERT_NE(RefRecordAlloc(kSharedRecordSize, &g_sharedRefList), nullptr);
    ASSERT_NE(RefRecordAlloc(kNameRecordSize, &g_nameRefList), nullptr);
  };
  RefRecordListFree(&g_sharedRefList);
  RefRecordListFree(&g_nameRefList);
  PoolStats(&total, &base);

  // Recorded and undone: the very lists are back.
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  fill();
  const RefRecordList shared = g_sharedRefList, names = g_nameRefList;
  ASSERT_EQ(RefListsSaveAndClear(), 0);
  EXPECT_EQ(g_sharedRefList.blocks, nullptr);
  EXPECT_EQ(g_nameRefList.blocks, nullptr);
  ASSERT_NE(RefRecordAlloc(kSharedRecordSize, &g_sharedRefList), nullptr);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_sharedRefList.blocks, shared.blocks);
  EXPECT_EQ(g_sharedRefList.freeHead, shared.freeHead);
  EXPECT_EQ(g_nameRefList.blocks, names.blocks);
  EXPECT_EQ(g_nameRefList.freeHead, names.freeHead);

  // Recorded and dropped: the journal frees them.
  UndoBeginCommand();
  ASSERT_EQ(RefListsSaveAndClear(), 0);
  UndoClear(1);
  EXPECT_EQ(g_sharedRefList.blocks, nullptr);
  PoolStats(&total, &now);
  EXPECT_EQ(now, base) << "the journal kept the lists' blocks";

  // Undo off: freed at once.
  UndoClear(0);
  fill();
  ASSERT_EQ(RefListsSaveAndClear(), 0);
  EXPECT_EQ(g_sharedRefList.blocks, nullptr);
  EXPECT_EQ(g_nameRefList.blocks, nullptr);
  PoolStats(&total, &now);
  EXPECT_EQ(now, base);
  UndoShutdown();
}
