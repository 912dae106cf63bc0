// The shared default record's word, and range changes in a shared file.
#include <vector>

#include "attrs_fixture.h"
#include "celladdr.h"
#include "rangedesc.h"

namespace {

class SharedDefaults : public AttrFileTest {};

TEST_F(SharedDefaults, TheDefaultRecordChangesForNewSheetsOnly) {
  const uint32_t old = SheetDefaultAttrGet(0);
  ASSERT_EQ(AttrDefaultRecord(), SheetAttrRecordGet(0));
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(DefaultRecordAttrChange(0x7F, 0, 0x22), 0);
  // The file's sheet keeps its default; a sheet of no file takes the new one.
  EXPECT_EQ(SheetDefaultAttrGet(0), old);
  EXPECT_EQ(SheetDefaultAttrGet(40), (old & ~0x7Fu) | 0x22u);
  // The same bits again change nothing.
  EXPECT_EQ(DefaultRecordAttrChange(0x7F, 0, 0x22), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(SheetDefaultAttrGet(40), old);
  EXPECT_EQ(SheetDefaultAttrGet(0), old);
  EXPECT_EQ(AttrDefaultRecord(), SheetAttrRecordGet(0));
  // With the low mask word 1 every sheet on the default record follows.
  ASSERT_EQ(DefaultRecordAttrChange(1, 0, old ^ 1u), 0);
  EXPECT_EQ(SheetDefaultAttrGet(0), old ^ 1u);
  ASSERT_EQ(DefaultRecordAttrChange(1, 0, old), 0);
  UndoShutdown();
}

TEST_F(SharedDefaults, AChangeInASharedFileRespectsProtectedCells) {
  RangeDesc a1, b1;
  MakeRangeDesc(&a1, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  MakeRangeDesc(&b1, MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 0));
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 0), 0x22), 0);   // unprotected
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  char shared[519] = {};
  FileSetOpenParam(file0_, shared);
  EXPECT_EQ(RangeChangeAttrs(&a1, 0x0F, 0x02), kMsgCellProtected);
  EXPECT_EQ(storedWord(MakeCellAddr(0, 0, 0)), kAttrUnformatted);
  EXPECT_EQ(RangeChangeAttrs(&b1, 0x0F, 0x03), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(1, 0, 0)), 0x23u);
  FileSetOpenParam(file0_, nullptr);
  // Not shared: protection is the commands' to check.
  EXPECT_EQ(RangeChangeAttrs(&a1, 0x0F, 0x02), 0);
}

}  // namespace
