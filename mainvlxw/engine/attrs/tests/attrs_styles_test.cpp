// Style tables: where records land, finding equal ones, undo and the save
// sweep's marks.
#include <gtest/gtest.h>

#include "attrstore.h"
#include "undo.h"

namespace {

// Checks the style table: the check value kept for each slot, where new records land, what undo
// takes back and which styles the save sweep marks. The tests add records through StyleFindOrAdd,
// which finds an equal record or fills a free slot, and use the id it gives to read the record or
// its check byte. An id is the page times 256 plus the slot. The fixture turns undo off and resets
// the store around every test, so slot numbers can be predicted.
StyleRecord recordWith(uint8_t b0, uint8_t b1 = 0) {
  StyleRecord r{};
  r.b[0] = b0;
  r.b[1] = b1;
  return r;
}

class Styles : public ::testing::Test {
 protected:
  void SetUp() override {
    UndoClear(kUndoOff);
    AttrStoreReset();
    t_ = StyleTableCreate();
    ASSERT_NE(t_, nullptr);
  }
  void TearDown() override {
    UndoClear(kUndoOff);
    StyleTableFree(t_);
    AttrStoreReset();
  }
  StyleTable* t_ = nullptr;
};

TEST_F(Styles, CheckValues) {
  struct Case {
    StyleRecord r;
    uint8_t check;
  } cases[] = {
      {recordWith(0), 127},          // all zero
      {recordWith(0, 0x01), 1},      // plain sum
      {recordWith(5, 3), 8},
      {recordWith(0x80), 127},       // sum keeps 0, font id bits 8-11 clear
      {recordWith(0x7F, 0x01), 1},   // sum keeps 0, font id bits 8-11 set
  };
  // The sum is kept to seven bits, so 0x80 and 0x7F + 0x01 both come to 0. Such a sum is replaced
  // by 127 or 1, which leaves 0 to mean a free slot.
  for (const Case& c : cases) EXPECT_EQ(StyleCheckValue(c.r), c.check);
}

TEST_F(Styles, FirstRecordsLandInSlot17AndZeroIsIdZero) {
  // The start value 99 shows that the call really writes id 0.
  uint16_t id = 99;
  ASSERT_EQ(StyleFindOrAdd(t_, StyleRecord{}, &id), 0);
  EXPECT_EQ(id, 0);
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(7), &id), 0);
  EXPECT_EQ(id, 17);
  uint16_t again = 0;
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(7), &again), 0);
  EXPECT_EQ(again, 17);
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(8), &id), 0);
  EXPECT_EQ(id, 18);
  EXPECT_EQ(StyleRecordById(t_, 18)->b[0], 8);
}

TEST_F(Styles, FullPagesSendRecordsToTheNextPage) {
  // Pages 0-3 full: slot 0 of page 0 holds the zero record, so page 0 takes
  // 239 records and pages 1-3 take 240 each (slot 0 and 17-255).
  unsigned n = 0;
  uint16_t id = 0;
  auto add = [&]() {
    StyleRecord r{};
    // The running number in two bytes makes each record different, and b[4] = 1 keeps the first
    // one from being the all-zero record.
    r.b[2] = uint8_t(n);
    r.b[3] = uint8_t(n >> 8);
    r.b[4] = 1;
    ++n;
    return StyleFindOrAdd(t_, r, &id);
  };
  for (unsigned i = 0; i < 239 + 3 * 240; ++i) ASSERT_EQ(add(), 0);
  EXPECT_EQ(id, 3 * 256 + 255);
  ASSERT_EQ(add(), 0);
  EXPECT_EQ(id, 4 * 256 + 0);
  ASSERT_EQ(add(), 0);
  EXPECT_EQ(id, 4 * 256 + 17);
  // Every page full: no room.
  for (unsigned i = 0; i < 238 + 11 * 240; ++i) ASSERT_EQ(add(), 0);
  EXPECT_EQ(add(), kMsgStylesFull);
}

TEST_F(Styles, UndoFreesAddedSlotsAndRestoresWrittenRecords) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  // Written before recording starts, so undo must return slot 3 to this record and not to a free
  // slot.
  ASSERT_EQ(StyleWrite(t_, 3, recordWith(1)), 0);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  uint16_t id = 0;
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(9), &id), 0);
  ASSERT_EQ(StyleWrite(t_, 3, recordWith(2)), 0);
  EXPECT_EQ(StyleRecordById(t_, 3)->b[0], 2);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(StyleRecordById(t_, 3)->b[0], 1);
  // Check byte 0 shows that the slot added in the undone command is free again.
  EXPECT_EQ(StyleCheckByte(t_, id), 0);
  UndoShutdown();
}

TEST_F(Styles, ChangeApplyKeepsAndSets) {
  uint16_t id = 0;
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(0xF0, 0x0F), &id), 0);
  StyleRecord keep{}, set{};
  keep.b[0] = 0x30;
  keep.b[1] = 0xFF;
  set.b[0] = 0x01;
  // The new record is the old one masked by keep, with set added: 0xF0 & 0x30 | 0x01 is 0x31. The
  // call may move the record, so id is passed by address and read again afterwards.
  ASSERT_EQ(StyleChangeApply(t_, &id, keep, set), 0);
  EXPECT_EQ(StyleRecordById(t_, id)->b[0], 0x31);
  EXPECT_EQ(StyleRecordById(t_, id)->b[1], 0x0F);
}

TEST_F(Styles, TheSaveSweepMarksOnlyStylesInUse) {
  uint16_t used = 0, dropped = 0;
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(1), &used), 0);
  ASSERT_EQ(StyleFindOrAdd(t_, recordWith(2), &dropped), 0);
  const uint32_t style = kAttrStyleSet;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(3, 0, 7), 0x71 | style | (uint32_t(used) << kAttrStyleShift)), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(4, 0, 7), 0x71 | style | (uint32_t(dropped) << kAttrStyleShift)), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(4, 0, 7), 0x71), 0);   // the second style goes out of use
  // A mark left from earlier must not survive: it is set here on the unused style and has to be
  // gone after StyleMarksClear, before the sweep runs.
  StyleMarkUsed(t_, dropped);
  StyleMarksClear(t_);
  SheetStylesMarkUsed(t_, 0, 255);
  EXPECT_TRUE(StyleCheckByte(t_, used) & kStyleUsedMark);
  EXPECT_FALSE(StyleCheckByte(t_, dropped) & kStyleUsedMark);
  // The mark shares the byte with the check value, whose seven low bits must come through
  // unchanged.
  EXPECT_EQ(StyleCheckByte(t_, dropped) & 0x7F, StyleCheckValue(recordWith(2)));
}

}  // namespace
