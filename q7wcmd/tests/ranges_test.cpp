// The range notifications on the real core: deleting, undefining,
// redefining and renaming versioned ranges, rows, columns and sheets
// inserted and deleted, cells moved, each in its two passes.
#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\BUDGET.WK4";
// The pass is told by one flag: the first pass checks and may refuse, the second carries
// kCcbPerform alone and applies the change.
constexpr WORD kFirst = kCcbPerform | kCcbFirstPass;
constexpr WORD kSecond = kCcbPerform;

class Ranges : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    auto at = [&](WORD code) -> CmdWorker& { return table[code - kVqCmdFirst]; };
    // Deleting and undefining share one worker, so both codes must be filled for the tests that
    // run either.
    at(0x0A06).withSession = CaptureS<CMDIRANGEDELETEWORKER>;
    at(0x0A07).withSession = CaptureS<CMDIRANGEDELETEWORKER>;
    at(0x0A15).withSession = CaptureS<CMDIINSERTDELETEWORKER>;
    at(0x0A16).withSession = CaptureS<CMDICELLSMOVEWORKER>;
    at(0x0A19).withSession = CaptureS<CMDIRANGERENAMEDWORKER>;
    at(0x0A1A).withSession = CaptureS<CMDIRANGEREDEFINEWORKER>;
    at(0x0A24).withSession = CaptureS<CMDIRENAMERANGEWORKER>;
  }
  // A versioned range of rows r1..r2 and columns c1..c2 on sheet 0.
  void Versioned(const char* range, WORD r1, BYTE c1, WORD r2, BYTE c2) {
    // The sheet has to know the name before a version can be made on it. The new version V1 also
    // becomes the range's current version, which later tests watch being cleared.
    Name(kFile, range, r1, 0, c1, r2, 0, c2);
    ASSERT_EQ(CreateVersion(kFile, range, "V1"), 0u);
  }
  // Returns a copy of the stored extent, so it must be called again after a change; the range has
  // to exist in the store.
  ObjsAddress Extent(const char* range) { return Range(kFile, range)->extent; }
  // Inserts (direction 2) or deletes lines of `dimension` over `block`.
  DWORD Lines(WORD direction, WORD dimension, ObjsAddress block, WORD flags, WORD whole = 0) {
    // The address is a by-value parameter that lives until this function returns, so slot 3 may
    // point to it during Run and is emptied before Release.
    CommandControlBlock* b = Block(0x0A15, {{0, kFile}}, {{1, direction}, {2, dimension}, {4, whole}});
    b->slots[3].data = &block;
    const DWORD r = Run(b, flags);
    b->slots[3].data = nullptr;
    Release(b);
    return r;
  }
  DWORD Move(ObjsAddress source, ObjsAddress destination, WORD flags) {
    CommandControlBlock* b = Block(0x0A16, {{0, kFile}});
    b->slots[1].data = &source;
    b->slots[2].data = &destination;
    const DWORD r = Run(b, flags);
    b->slots[1].data = b->slots[2].data = nullptr;
    Release(b);
    return r;
  }
  DWORD Redefine(const char* range, ObjsAddress to, WORD flags) {
    CommandControlBlock* b = Block(0x0A1A, {{0, kFile}, {1, range}});
    b->slots[2].data = &to;
    const DWORD r = Run(b, flags);
    b->slots[2].data = nullptr;
    Release(b);
    return r;
  }
  // Addresses run row, sheet, column for the first corner and then for the last, both ends
  // included, so Rows(5, 5) is one row. The columns stay 0 because a row operation goes by the
  // rows.
  static ObjsAddress Rows(WORD r1, WORD r2) { return ObjsAddress{r1, 0, 0, r2, 0, 0, 0}; }
  static ObjsAddress Cells(WORD r1, BYTE c1, WORD r2, BYTE c2) { return ObjsAddress{r1, 0, c1, r2, 0, c2, 0}; }
};

TEST_F(Ranges, DeletingOrUndefiningARangeThatHoldsVersionsIsRefused) {
  Versioned("SALES", 0, 0, 3, 3);
  // Both commands must refuse alike and leave the range in the store.
  for (WORD code : {WORD(0x0A06), WORD(0x0A07)}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Go(code, {{0, kFile}, {1, "SALES"}}, {}, kFirst), kCmdRefused);
    EXPECT_EQ(g_error.code, 824u);
    EXPECT_EQ(g_error.args, std::vector<std::string>{"SALES"});
    EXPECT_EQ(sheet.shown.back(), "Range 'SALES' contains versions and cannot be deleted or undefined");
    EXPECT_NE(Range(kFile, "SALES"), nullptr);
  }
}

TEST_F(Ranges, ARangeWithoutVersionsGoesAndAllRangesNeedTheirMark) {
  Versioned("SALES", 0, 0, 3, 3);
  ObjsRange* g = Range(kFile, "SALES");
  // Deleting the version directly in the store leaves an empty range behind, which is the state in
  // which the command may remove it.
  ASSERT_EQ(Objs<ObjsDeleteVersionFn>(kObjsOrdDeleteVersion)(g->versions[0], 0, g), 0u);
  ASSERT_TRUE(g->versions.empty());
  sheet.undo.clear();
  EXPECT_EQ(Go(0x0A06, {{0, kFile}, {1, "SALES"}}, {}, kFirst), 0u);
  EXPECT_EQ(Range(kFile, "SALES"), nullptr);
  EXPECT_EQ(UndoOf(kObjsSnapRangeRemoved).size(), 1u) << "the store records the range for undo";

  // No range name is refused unless the block says all ranges.
  CommandControlBlock* b = Block(0x0A06, {{0, kFile}});
  Run(b, kFirst);
  EXPECT_EQ(g_error.code, 817u);
  // The same block that was just refused with 817 now passes, so this bit alone makes the missing
  // name acceptable.
  b->slots[1].extra |= 0x40000000u;
  EXPECT_EQ(Run(b, kFirst), 0u);
  Release(b);
  // Nothing happens in a second pass.
  Versioned("COSTS", 0, 0, 1, 1);
  // COSTS holds a version and a first pass would refuse it with 824, so the clean result shows
  // that the second pass does not look at the range at all.
  EXPECT_EQ(Go(0x0A06, {{0, kFile}, {1, "COSTS"}}, {}, kSecond), 0u);
  EXPECT_EQ(g_error.code, 0u);
}

TEST_F(Ranges, InsertingRowsMovesOrGrowsAVersionedRange) {
  Versioned("SALES", 10, 0, 19, 3);
  // One row inserted above shifts rows 10 to 19 to 11 to 20. The size is unchanged, so the version
  // still fits its cells.
  ASSERT_EQ(Lines(2, 4, Rows(5, 5), kFirst), 0u);
  ASSERT_EQ(Lines(2, 4, Rows(5, 5), kSecond), 0u);
  EXPECT_EQ(Extent("SALES").firstRow, 11);
  EXPECT_EQ(Extent("SALES").lastRow, 20);
  EXPECT_NE(Range(kFile, "SALES")->current, nullptr) << "a move keeps the current version";

  // Rows inserted inside grow it, and the cells no longer match the version.
  ASSERT_EQ(Lines(2, 4, Rows(15, 16), kFirst), 0u);
  ASSERT_EQ(Lines(2, 4, Rows(15, 16), kSecond), 0u);
  // Two rows inserted inside rows 11 to 20 leave the start alone and push the end to 22.
  EXPECT_EQ(Extent("SALES").firstRow, 11);
  EXPECT_EQ(Extent("SALES").lastRow, 22);
  EXPECT_EQ(Range(kFile, "SALES")->current, nullptr);
  // Clearing the current version leaves one record of kind 12; the earlier move added none.
  EXPECT_EQ(UndoOf(12).size(), 1u);

  // Rows after it change nothing.
  ASSERT_EQ(Lines(2, 4, Rows(100, 100), kSecond), 0u);
  EXPECT_EQ(Extent("SALES").lastRow, 22);
}

TEST_F(Ranges, TheFirstPassRefusesWhatWouldBreakAVersionedRange) {
  // Ten rows of 100 columns. Accepted cases below run just their first pass, which moves nothing,
  // so each case starts again from rows 10 to 19.
  Versioned("SALES", 10, 0, 19, 99);  // 1000 cells
  struct Case {
    WORD direction, dimension;
    ObjsAddress block;
    DWORD code;
  } cases[] = {
      {2, 4, Rows(12, 22), 827},            // 11 more rows of 100: 2100 cells
      {2, 4, Rows(8000, 8191), 0},          // below it: nothing
      {0, 4, Rows(10, 19), 824},            // deleting every row of it
      {0, 4, Rows(15, 25), 826},            // deleting its last row
      {0, 4, Rows(0, 12), 826},             // deleting its first row
      {0, 4, Rows(12, 13), 0},              // deleting rows inside shrinks it
      {2, 2, Cells(0, 50, 0, 210), 784},    // 161 columns more pass column 255
      {2, 4, Rows(0, 8182), 784},           // 8183 rows push its last row past 8191
  };
  for (const Case& c : cases) {
    // Packs both rows into one number to tell the cases apart: rows 12 to 22 trace as 12022.
    SCOPED_TRACE(c.block.firstRow * 1000 + c.block.lastRow);
    // Two cases fail on the sheet's edge and not on the number of cells: column 99 plus 161 is
    // 260, past 255, and row 19 plus 8183 is 8202, past 8191.
    const DWORD r = Lines(c.direction, c.dimension, c.block, kFirst);
    EXPECT_EQ(g_error.code, c.code);
    EXPECT_EQ(r, c.code ? kCmdRefused : 0u);
    // The second pass after a refusal does nothing.
    if (c.code) {
      // The flag tells the second pass that the first was refused; the extent must then stay as it
      // was.
      EXPECT_EQ(Lines(c.direction, c.dimension, c.block, kSecond | kCcbSecondPassRefused), 0u);
      EXPECT_EQ(Extent("SALES").firstRow, 10);
      EXPECT_EQ(Extent("SALES").lastRow, 19);
    }
  }
}

TEST_F(Ranges, InsertingSheetsIntoASharedFileIsRefused) {
  Versioned("SALES", 0, 0, 3, 3);
  File(kFile)->shared = true;
  ObjsAddress sheets{0, 0, 0, 0, 0, 0, 0};
  // Dimension 1 stands for sheets, and the all-zero block covers the single sheet 0.
  EXPECT_EQ(Lines(2, 1, sheets, kFirst), kCmdRefused);
  EXPECT_EQ(g_error.code, 797u);
  EXPECT_EQ(Lines(2, 4, Rows(100, 100), kFirst), 0u) << "rows are not refused";
}

TEST_F(Ranges, MovedCellsTakeTheRangesWhollyInsideThemAlong) {
  Versioned("SALES", 10, 0, 11, 1);
  Versioned("COSTS", 30, 0, 31, 1);
  File(kFile)->highlight = true;
  // The destination has the source's shape, so SALES shifts by 40 rows and 2 columns, from row 10,
  // column 0 to row 50, column 2.
  ASSERT_EQ(Move(Cells(10, 0, 11, 1), Cells(50, 2, 51, 3), kFirst), 0u);
  ASSERT_EQ(Move(Cells(10, 0, 11, 1), Cells(50, 2, 51, 3), kSecond), 0u);
  EXPECT_EQ(Extent("SALES").firstRow, 50);
  EXPECT_EQ(Extent("SALES").firstCol, 2);
  EXPECT_EQ(Extent("SALES").lastCol, 3);
  EXPECT_EQ(UndoOf(20).size(), 1u) << "a highlighted file keeps the moved range for undo";

  // Row 30 is half of COSTS, and moving it would tear the range apart, so the answer is 826. The
  // next move would land on the whole of COSTS and gets 824, the code also used for deleting a
  // versioned range.
  EXPECT_EQ(Move(Cells(30, 0, 30, 1), Cells(60, 0, 60, 1), kFirst), kCmdRefused);
  EXPECT_EQ(g_error.code, 826u);
  EXPECT_EQ(Move(Cells(0, 0, 1, 1), Cells(30, 0, 31, 1), kFirst), kCmdRefused);
  EXPECT_EQ(g_error.code, 824u);
  EXPECT_EQ(Extent("COSTS").firstRow, 30);

  File(kFile)->shared = true;
  // This block holds the whole of COSTS and would otherwise be movable, so the refusal comes from
  // the shared file.
  EXPECT_EQ(Move(Cells(30, 0, 31, 1), Cells(60, 0, 61, 1), kFirst), kCmdRefused);
  EXPECT_EQ(g_error.code, 792u);
  EXPECT_EQ(sheet.shown.back(), std::string("Cannot move cells in shared file '") + kFile + "'");
}

TEST_F(Ranges, RedefiningResizesTheVersionsOrRefusesMoreThan2000Cells) {
  Versioned("SALES", 0, 0, 9, 9);
  // Rows 0 to 20 of 100 columns make 2100 cells and are refused; rows 0 to 19 make exactly 2000,
  // which is still allowed.
  EXPECT_EQ(Redefine("SALES", Cells(0, 0, 20, 99), kFirst), kCmdRefused);
  EXPECT_EQ(g_error.code, 827u);
  EXPECT_EQ(Redefine("SALES", Cells(0, 0, 19, 99), kFirst), 0u);
  EXPECT_EQ(Redefine("SALES", Cells(0, 0, 19, 99), kSecond), 0u);
  EXPECT_EQ(Extent("SALES").lastRow, 19);
  EXPECT_EQ(Extent("SALES").lastCol, 99);
  // The resized version no longer matches what the sheet shows, so the range is left without a
  // current version.
  EXPECT_EQ(Range(kFile, "SALES")->current, nullptr);
  EXPECT_EQ(UndoOf(kObjsSnapRangeExtent).size(), 1u);
  // Shrinking cuts the versions' cells.
  EXPECT_EQ(Redefine("SALES", Cells(0, 0, 4, 4), kSecond), 0u);
  EXPECT_EQ(Extent("SALES").lastRow, 4);
  Redefine("NONE", Cells(0, 0, 1, 1), kFirst);
  EXPECT_EQ(g_error.code, 817u);
}

TEST_F(Ranges, TheManagersRenameIsUndoneByItsRecord) {
  Versioned("SALES", 0, 0, 3, 3);
  CommandControlBlock* b = Block(0x0A24, {{0, kFile}, {1, "SALES"}});
  // The new name in slot 2 is missing, and the command marks that slot as the wrong one; the mark
  // is read before the block is released.
  Run(b, 0);
  EXPECT_EQ(g_error.code, 817u);
  EXPECT_EQ(b->slots[2].state & kCcbWrong, kCcbWrong);
  Release(b);
  ASSERT_EQ(Go(0x0A24, {{0, kFile}, {1, "SALES"}, {2, "INCOME"}}), 0u);
  EXPECT_EQ(Range(kFile, "SALES"), nullptr);
  ASSERT_NE(Range(kFile, "INCOME"), nullptr);
  auto renames = UndoOf(14);
  ASSERT_EQ(renames.size(), 1u);
  // The record is a two-byte word, a pointer and a fixed field of 177 bytes, so its size does not
  // depend on the length of the name.
  EXPECT_EQ(renames[0].size(), 2 + sizeof(void*) + 177);
  EXPECT_EQ(Undo(renames[0]), 0u);
  EXPECT_NE(Range(kFile, "SALES"), nullptr);
  // A file or range the store does not know is no error.
  EXPECT_EQ(Go(0x0A24, {{0, "C:\\NONE.WK4"}, {1, "SALES"}, {2, "X"}}), 0u);
}

TEST_F(Ranges, ARenameInTheSheetClearsTheCurrentVersion) {
  Versioned("SALES", 0, 0, 3, 3);
  ASSERT_NE(Range(kFile, "SALES")->current, nullptr);
  // This notification carries no new name. The range stays in the store under the old one and just
  // loses its current version, with a record of kind 12 for undo.
  ASSERT_EQ(Go(0x0A19, {{0, kFile}, {1, "SALES"}}), 0u);
  EXPECT_EQ(Range(kFile, "SALES")->current, nullptr);
  EXPECT_EQ(UndoOf(12).size(), 1u);
  // Unlike the manager's rename, which accepts an unknown file, this notification reports an
  // unknown range as 817.
  Go(0x0A19, {{0, kFile}, {1, "NONE"}});
  EXPECT_EQ(g_error.code, 817u);
}

}  // namespace
}  // namespace wtest
