// The cell attribute store: reads, copy-on-write writes, shared rows and undo.
#include <gtest/gtest.h>

#include "attrs_fixture.h"
#include "attrstore.h"
#include "undo.h"

namespace {

// Exercises the cell attribute store by writing words cell by cell or as whole rows and reading
// them back, either raw as stored or effective once defaults and styles are merged in. Sharing is
// checked by comparing record and row pointers and by the reference counts, since two cells can
// hold equal words without sharing a row. The first fixture leaves undo to the tests that want it;
// the sheet-level fixture has it running in every test. Undo tests prepare their cells, clear the
// history, and only then begin the command that UndoPerform is to take back.
class Store : public AttrStoreTest {
 protected:
  static uint32_t raw(int sheet, unsigned row, unsigned column) { return storedWord(MakeCellAddr(column, sheet, row)); }
  static uint32_t effective(int sheet, unsigned row, unsigned column) {
    uint32_t w;
    CellAttrWordsEffective(MakeCellAddr(column, sheet, row), 1, &w);
    return w;
  }
  // A row of one word over `count` columns, the rest unformatted.
  static AttrRow* rowOf(uint32_t word, unsigned count) {
    uint32_t w[256];
    for (unsigned i = 0; i < 256; ++i) w[i] = i < count ? word : kAttrUnformatted;
    // Heights and flags travel to AttrRowFindOrCreate through AttrScratch, so it has to be filled
    // before the call.
    AttrScratch() = {0xFFFF, 0xFFFF, kAttrRowAutoHeight, 0};
    return AttrRowFindOrCreate(w, 256, 0);
  }
};

TEST_F(Store, ReadsOfAnUntouchedStore) {
  EXPECT_EQ(raw(0, 0, 0), 0xFFu);
  EXPECT_EQ(SheetLabelPrefixGet(3), '\'');
  // -1 means that nothing is formatted; 0 would already name the first sheet, row or column.
  EXPECT_EQ(AttrLastSheet(), -1);
  EXPECT_EQ(AttrLastRow(0, 255), -1);
  EXPECT_EQ(AttrLastColumn(0, 255), -1);
  EXPECT_EQ(SheetAttrRecordGet(7), AttrDefaultRecord());
  const uint32_t d = SheetDefaultAttrGet(0);
  EXPECT_TRUE(d == kAttrDefaultAuto || d == kAttrDefaultGeneral);
}

TEST_F(Store, ProtectionTakesEffectOnlyUnderSheetProtection) {
  const CellAddr a = MakeCellAddr(2, 1, 5);
  EXPECT_EQ(CellCheckProtected(a), 0);
  ASSERT_EQ(SheetDefaultAttrSet(1, SheetDefaultAttrGet(1) | kAttrProtected), 0);
  EXPECT_EQ(CellCheckProtected(a), kMsgCellProtected);
  // 0x71 has bit 0x80 clear, so this one cell is open while its untouched neighbours hold 0xFF.
  ASSERT_EQ(CellAttrSet(a, 0x71), 0);   // unprotected
  EXPECT_EQ(CellCheckProtected(a), 0);
  // The block holds the open cell in its last row beside untouched ones; one protected cell is
  // enough to refuse the whole block.
  EXPECT_EQ(AttrBlockCheckProtected(MakeCellAddr(0, 1, 0), MakeCellAddr(3, 1, 5)), kMsgCellProtected);
}

TEST_F(Store, ResolutionOfDefaultAndNamedStyles) {
  ASSERT_EQ(SheetDefaultAttrSet(0, 0x22 | 0x100), 0);   // currency, 2 places, modifier 8
  // Format 0x7F lets the sheet default show through and the modifier bits add up: 0x22 and 0x100
  // come from the sheet, 0x200 from the cell, giving 0x322.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), 0x7F | 0x200), 0);
  EXPECT_EQ(effective(0, 0, 0), 0x22u | 0x100 | 0x200);
  // Named style 3 gives the cell its number format; the style field stays
  // the cell's for the style record.
  NamedStyleWordSet(3, 0x05 | (7u << kAttrStyleShift) | kAttrStyleSet);
  // The cell points to style 3, while the style's own word carries 7 in that field. The result
  // must take format 0x05 from the style and still read 3, not 7.
  const uint32_t cell = 0x7F | (3u << kAttrStyleShift) | kAttrStyleSet;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 0), cell), 0);
  EXPECT_EQ(effective(0, 0, 1) & kAttrFormatMask, 0x05u);
  const uint32_t resolved = CellAttrWordResolved(MakeCellAddr(1, 0, 0));
  EXPECT_EQ(resolved & kAttrFormatMask, 0x05u);
  EXPECT_EQ((resolved & kAttrStyleField) >> kAttrStyleShift, 3u);
}

TEST_F(Store, RunsAndTheLastColumnOfAFullRow) {
  AttrRow* full = rowOf(0x12345, 256);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->length, 12);   // 255 + 1 long runs
  ASSERT_EQ(AttrRowReplace(0, 8191, full), 0);
  EXPECT_EQ(raw(0, 8191, 255), 0x12345u);
  EXPECT_EQ(raw(0, 8191, 0), 0x12345u);
  EXPECT_EQ(AttrLastRow(0, 0), 8191);
  EXPECT_EQ(AttrLastColumn(0, 0), 255);
  EXPECT_EQ(AttrLastSheet(), 0);
  AttrRow* small = rowOf(0x21, 3);
  // One short run of a small word takes 2, against 6 for each of the two long runs above.
  EXPECT_EQ(small->length, 2);
}

TEST_F(Store, RowHeights) {
  struct Case {
    uint16_t height, second;
    uint8_t flags;
    uint16_t word, secondOut;
  } cases[] = {
      {300, 290, kAttrRowAutoHeight, 255, 245},
      {20, 16, 0, 20 | 0x8000, 16},
      {0xFFFF, 0xFFFF, kAttrRowAutoHeight | 0x04 | 0x10, 14 | 0x1000 | 0x4000, 11},
  };
  // Heights are capped at 255 and the second value drops by the same amount: 300 becomes 255, so
  // 290 becomes 245. Without the auto-height flag bit 0x8000 is set. 0xFFFF reads as the defaults
  // 14 and 11, and flags 0x04 and 0x10 come out as 0x1000 and 0x4000.
  for (const Case& c : cases) {
    uint32_t w[1] = {0x21};
    AttrScratch() = {c.height, c.second, c.flags, 0};
    AttrRow* r = AttrRowFindOrCreate(w, 1, 0);
    ASSERT_EQ(AttrRowReplace(2, 40, r), 0);
    EXPECT_EQ(RowHeightGet(2, 40), c.word) << c.height;
    // RowHeightSecondValue takes no row: it belongs to the RowHeightGet just before it, so the two
    // calls must stay in this order.
    EXPECT_EQ(RowHeightSecondValue(), c.secondOut) << c.height;
  }
  EXPECT_EQ(RowHeightGet(2, 9000), 14);
}

TEST_F(Store, FormatThenClearLeavesTheDefaults) {
  const CellAddr a = MakeCellAddr(4, 2, 100);
  ASSERT_EQ(CellAttrSet(a, 0x21), 0);
  // The first write takes the sheet off the shared default record and gives it one of its own.
  EXPECT_NE(SheetAttrRecordGet(2), AttrDefaultRecord());
  ASSERT_EQ(CellAttrSet(a, 0xFF), 0);
  // A group covers 64 rows, so row 100 lies in group 1. Clearing its last formatted cell returns
  // the group to the default, but the sheet goes back to the default record only after
  // AttrStoreCompact.
  EXPECT_EQ(SheetAttrRecordGet(2)->groups[1], AttrDefaultGroup());
  ASSERT_EQ(AttrStoreCompact(), 0);
  EXPECT_EQ(SheetAttrRecordGet(2), AttrDefaultRecord());
  EXPECT_EQ(AttrPendingCount(), 0u);
}

TEST_F(Store, IdenticalSheetsShareRowsAndUndoRestoresThem) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  for (int s = 0; s < 2; ++s)
    for (unsigned r = 0; r < 3; ++r) ASSERT_EQ(CellAttrSet(MakeCellAddr(1, s, r), 0x21), 0);
  AttrRow* shared = SheetAttrRowAt(0, 0);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(SheetAttrRowAt(1, 2), shared);
  // Two sheets of three equal rows make six references to one row. The count is in the low 30
  // bits, so the top two are masked off.
  EXPECT_EQ(shared->refs & 0x3FFFFFFF, 6u);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  // The write must not touch the shared row: row 1 moves to another row and the count falls to 5.
  // Undo brings back the same pointer, not just an equal word.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 1), 0x22), 0);
  EXPECT_EQ(shared->refs & 0x3FFFFFFF, 5u);
  EXPECT_EQ(raw(0, 1, 1), 0x22u);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(raw(0, 1, 1), 0x21u);
  EXPECT_EQ(SheetAttrRowAt(0, 1), shared);
  EXPECT_EQ(shared->refs & 0x3FFFFFFF, 6u);
  UndoShutdown();
}

TEST_F(Store, InsertedRowsAndColumnsTakeTheirNeighbours) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 0), 0x21), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 9), 0x33), 0);
  ASSERT_EQ(AttrRowsInsert(0, 0, 5), 0);
  for (unsigned r = 0; r < 5; ++r) EXPECT_EQ(SheetAttrRowAt(0, r), nullptr) << r;
  // Five rows inserted at the top move row 0 to 5 and row 9 to 14; there is no row above to copy,
  // so the new ones stay empty.
  EXPECT_EQ(raw(0, 5, 2), 0x21u);
  EXPECT_EQ(raw(0, 14, 2), 0x33u);
  ASSERT_EQ(AttrRowsInsert(0, 10, 2), 0);
  EXPECT_EQ(raw(0, 10, 2), raw(0, 9, 2));
  ASSERT_EQ(AttrRowsDelete(0, 0, 5), 0);
  EXPECT_EQ(raw(0, 0, 2), 0x21u);
  // Columns: at 0 the new ones are unformatted, at 3 they take column 2's word.
  ASSERT_EQ(AttrColumnsInsert(0, 3, 2), 0);
  EXPECT_EQ(raw(0, 0, 3), 0x21u);
  EXPECT_EQ(raw(0, 0, 4), 0x21u);
  // This shifts every column by one, so column 3 now shows what was column 2.
  ASSERT_EQ(AttrColumnsInsert(0, 0, 1), 0);
  EXPECT_EQ(raw(0, 0, 0), 0xFFu);
  EXPECT_EQ(raw(0, 0, 3), 0x21u);
}

TEST_F(Store, ABadSharedGroupReferenceReadsAsDefault) {
  ASSERT_EQ(SheetAttrMakeOwn(4), 0);
  SheetAttrRecord* rec = SheetAttrRecordGet(4);
  // A group entry may refer to another shared group. Both bad kinds, a loop and an index out of
  // range, must read as unformatted.
  rec->groups[5] = AttrGroupReference(5);     // itself
  rec->groups[6] = AttrGroupReference(900);   // no such group
  EXPECT_EQ(raw(4, 5 * 64, 0), 0xFFu);
  EXPECT_EQ(raw(4, 6 * 64 + 3, 0), 0xFFu);
  // AttrGroupResolve has no sheet argument and works on the selected sheet, hence the select
  // first.
  SheetAttrSelect(4);
  EXPECT_EQ(AttrGroupResolve(6), nullptr);
  // Writing through the bad reference must replace it with a usable group, so the new word can be
  // read back.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 4, 6 * 64), 0x21), 0);
  EXPECT_EQ(raw(4, 6 * 64, 0), 0x21u);
}

}  // namespace

namespace {

// Undo starts after the base fixture has set up the store and is shut down before the base tears
// it down.
class SheetLevel : public AttrStoreTest {
 protected:
  void SetUp() override {
    AttrStoreTest::SetUp();
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(UndoEnable(), 0);
  }
  void TearDown() override {
    UndoShutdown();
    AttrStoreTest::TearDown();
  }
  static uint32_t raw(int sheet, unsigned row, unsigned column) { return storedWord(MakeCellAddr(column, sheet, row)); }
};

TEST_F(SheetLevel, InsertedAndDeletedSheetsShiftTheTableAndUndoShiftsBack) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), 0x21), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 1, 0), 0x22), 0);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  // Two sheets inserted at 1 push old sheet 1 to 3 and leave sheets 1 and 2 on the default record.
  ASSERT_EQ(SheetsAttrInsert(1, 2), 0);
  EXPECT_EQ(raw(0, 0, 0), 0x21u);
  EXPECT_EQ(SheetAttrRecordGet(1), AttrDefaultRecord());
  EXPECT_EQ(raw(3, 0, 0), 0x22u);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(raw(1, 0, 0), 0x22u);
  EXPECT_EQ(SheetAttrRecordGet(3), AttrDefaultRecord());
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  // Deleting sheet 0 moves sheet 1 into its place; undo has to bring back the deleted sheet's
  // attributes as well as the order.
  ASSERT_EQ(SheetsAttrDelete(0, 1), 0);
  EXPECT_EQ(raw(0, 0, 0), 0x22u);
  EXPECT_EQ(SheetAttrRecordGet(1), AttrDefaultRecord());
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(raw(0, 0, 0), 0x21u);
  EXPECT_EQ(raw(1, 0, 0), 0x22u);
}

TEST_F(SheetLevel, GroupModeSharesOneRecordAndEndsWithCopies) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 2, 5), 0x21), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 1, 5), 0x33), 0);
  // Sheets 1 to 3 take the record of sheet 2, the middle argument, so a write to one of them shows
  // in all three.
  ASSERT_EQ(SheetsShareAttrs(1, 2, 3), 0);
  EXPECT_EQ(SheetAttrRecordGet(1), SheetAttrRecordGet(3));
  EXPECT_EQ(raw(1, 5, 0), 0x21u);   // the other sheets' own attributes are gone
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 3, 6), 0x24), 0);
  EXPECT_EQ(raw(1, 6, 1), 0x24u);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  ASSERT_EQ(SheetsUnshareAttrs(1, 3), 0);
  EXPECT_NE(SheetAttrRecordGet(1), SheetAttrRecordGet(3));
  EXPECT_EQ(raw(3, 6, 1), 0x24u);
  AttrRow* shared = SheetAttrRowAt(1, 6);
  EXPECT_EQ(SheetAttrRowAt(3, 6), shared);
  // Ending the sharing copies the records but not the rows: three records now refer to the same
  // row, until the next write splits sheet 1 off.
  EXPECT_EQ(shared->refs & 0x3FFFFFFF, 3u);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 1, 6), 0x25), 0);
  EXPECT_EQ(raw(3, 6, 1), 0x24u);
  // The unshare and the write belong to one command, so one undo reverses both and a single record
  // refers to the row again.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(SheetAttrRecordGet(1), SheetAttrRecordGet(3));
  EXPECT_EQ(raw(1, 6, 1), 0x24u);
  EXPECT_EQ(shared->refs & 0x3FFFFFFF, 1u);
}

}  // namespace
