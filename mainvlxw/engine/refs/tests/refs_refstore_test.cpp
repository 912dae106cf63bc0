// A file's cell data released when it closes: its reference records, and its
// cell pool with every body and sheet record in it; the other file's cells
// stay, and the next file in the entry gets a pool of its own.
#include <cstring>

#include "../../engine_deps.h"
#include "cellstore.h"
#include "pool.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "refs_fixture.h"
#include "refs_standin.h"

namespace {
class RefStoreTest : public RefsTest {
 protected:
  void SetUp() override {
    RefsTest::SetUp();
    static const StandInFile files[] = {{0, 0, 1, "A.VW5", -1}, {1, 2, 3, "B.VW5", -1}};
    StandInFilesSet(files, 2);
    CellSheetRecordInstall(2, nullptr, 1);
    CellSheetRecordInstall(3, nullptr, 1);
  }
  void Put(unsigned col, unsigned sheet, unsigned row, int16_t v) {
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, sheet, row), CellSlotFromPacked(uint16_t(v << 1))), 0);
  }
};

TEST_F(RefStoreTest, ReleasedFileLosesItsPoolAndANewFileGetsAFreshOne) {
  Put(0, 0, 0, 7);
  Put(1, 2, 5, 8);
  Put(4, 3, 9, 9);
  void* body = CellBodyAlloc(2, 16, kCellLabel);
  ASSERT_NE(body, nullptr);
  RangeDesc rel;
  MakeRangeDesc(&rel, MakeCellAddr(0, 2, 0), MakeCellAddr(1, 2, 4));
  rel.flags = 0xFF;
  ASSERT_NE(RangeRecordGet(&rel, 1, 2, 1), nullptr);
  ASSERT_NE(RefRecordFileList(1)->blocks, nullptr);
  uint16_t pool0 = *FileTableCellPoolId(0);
  uint16_t pool1 = *FileTableCellPoolId(1);
  ASSERT_NE(pool0, 0);
  ASSERT_NE(pool1, 0);
  ASSERT_NE(pool0, pool1);
  EXPECT_EQ(PoolOfBlock(body), pool1);
  EXPECT_EQ(g_sheetCellTable[3].poolId, pool1);

  FileCellDataRelease(1, nullptr, 0);
  EXPECT_EQ(RefRecordFileList(1)->blocks, nullptr);
  EXPECT_EQ(*FileTableCellPoolId(1), 0);
  EXPECT_EQ(PoolOfBlock(body), 0);   // the pool's segments are gone
  for (int s : {2, 3}) {
    EXPECT_EQ(g_sheetCellTable[s].record, nullptr) << s;
    EXPECT_EQ(g_sheetCellTable[s].poolId, 0) << s;
  }
  EXPECT_EQ(CellFind(MakeCellAddr(1, 2, 5)), 0u);
  EXPECT_EQ(CellHighestSheetWithRecord(), 0);
  // The other file keeps its pool and cells.
  EXPECT_EQ(*FileTableCellPoolId(0), pool0);
  EXPECT_EQ(CellFind(MakeCellAddr(0, 0, 0)), CellSlotFromPacked(7 << 1));

  // A new file in the entry: a pool made for it, its sheets on it.
  Put(1, 2, 5, 10);
  uint16_t fresh = *FileTableCellPoolId(1);
  ASSERT_NE(fresh, 0);
  EXPECT_NE(fresh, pool0);
  EXPECT_EQ(g_sheetCellTable[2].poolId, fresh);
  void* again = CellBodyAlloc(3, 16, kCellLabel);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(PoolOfBlock(again), fresh);
  EXPECT_EQ(CellFind(MakeCellAddr(1, 2, 5)), CellSlotFromPacked(10 << 1));
  EXPECT_EQ(CellFind(MakeCellAddr(4, 3, 9)), 0u);

  // A file entry that never had cells: only its records go.
  FileCellDataRelease(5, nullptr, 0);
  EXPECT_EQ(*FileTableCellPoolId(1), fresh);
  EXPECT_EQ(*FileTableCellPoolId(0), pool0);
}
}  // namespace
