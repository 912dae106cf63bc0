// Reference records and the argument layer: sharing, recycling, walks,
// conversions by kind, cursors, value pushes, erasing and the list walkers.
#include <cstring>
#include <vector>

#include "argref.h"
#include "cellstore.h"
#include "events.h"
#include "nameitem.h"
#include "refrecord.h"
#include "refs_fixture.h"
#include "refs_standin.h"
#include "valstack.h"

namespace {
class ArgRefTest : public RefsTest {
 protected:
  // The slot holds the number shifted left by one, so 7 is stored as 14 and comes back from the
  // value stack as 7.
  void Put(unsigned col, unsigned sheet, unsigned row, int16_t v) {
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, sheet, row), CellSlotFromPacked(uint16_t(v << 1))), 0);
  }
  // The low six flag bits mark relative parts: bits 0 to 2 are column, row and sheet of the start,
  // bits 3 to 5 the same for the end. The default 0xFF makes both corners fully relative, and 0xC0
  // makes them absolute.
  RangeDesc Desc(CellAddr s, CellAddr e, uint8_t flags = 0xFF) {
    RangeDesc d;
    MakeRangeDesc(&d, s, e);
    d.flags = flags;
    return d;
  }
};

// Two requests for the same absolute range in the same file give one shared record, while ranges
// with relative parts get a record of their own even when they are equal. Reuse of a freed record
// therefore shows as the same pointer coming back.
TEST_F(ArgRefTest, SharingAndOwnRecords) {
  RangeDesc abs = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 4), 0xC0);
  void* a = RangeRecordGet(&abs, 0, 0, 1);
  RangeDesc abs2 = abs;
  void* b = RangeRecordGet(&abs2, 0, 0, 1);
  EXPECT_EQ(a, b);
  RangeDesc rel = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 4));
  void* c = RangeRecordGet(&rel, 0, 0, 1);
  RangeDesc rel2 = rel;
  void* d = RangeRecordGet(&rel2, 0, 0, 1);
  EXPECT_NE(c, d);
  RangeDesc ext = abs;
  void* e = RangeRecordGet(&ext, -3, 0, 1);
  RangeDesc ext2 = abs;
  EXPECT_NE(e, RangeRecordGet(&ext2, -3, 0, 1));   // another file: always its own
  // Releasing a shared record does nothing; an own record is reused next.
  RefRecordRelease(0, a);
  EXPECT_EQ(ValueTag(a), kRefRange);
  RefRecordRelease(0, c);
  EXPECT_EQ(ValueTag(c), kRefDesc);
  RangeDesc rel3 = rel;
  EXPECT_EQ(RangeRecordGet(&rel3, 0, 0, 1), c);
  // Reclaim moves a free record to the head of its chain.
  RefRecordRelease(0, c);
  // With both c and d free, getting c back below shows that the reclaim, and not chance, decided
  // which record is used next.
  RefRecordRelease(0, d);
  RefRecordReclaim(0, c);
  RangeDesc rel4 = rel;
  EXPECT_EQ(RangeRecordGet(&rel4, 0, 0, 1), c);
}

// 130 records fill two blocks of 64 and put two in a third, so the walk has to cross block ends
// and must not count the unused places of the last block.
TEST_F(ArgRefTest, BlocksOfSixtyFourAndWalks) {
  std::vector<void*> recs;
  for (int i = 0; i < 130; ++i) {
    RangeDesc r = Desc(MakeCellAddr(0, 0, uint16_t(i)), MakeCellAddr(0, 0, uint16_t(i)));
    recs.push_back(RangeRecordGet(&r, 0, 0, 0));
    ASSERT_NE(recs.back(), nullptr);
  }
  // The counter is static because a lambda passed as a plain function pointer cannot capture a
  // local. It is set to 0 again before the next walk.
  static int count;
  count = 0;
  RefRecordsWalkFile(0, [](void*, void*) {
    ++count;
    return 0;
  }, 0, nullptr);
  EXPECT_EQ(count, 130);
  count = 0;
  RefRecordsWalkFile(0, [](void*, void*) {
    ++count;
    return 0;
  }, 1, nullptr);
  EXPECT_EQ(count, 0);   // flag 1 skips range records
  // The bit is set by hand in the byte that also holds the record's tag, so clearing it must leave
  // the tag as it was.
  static_cast<uint8_t*>(recs[3])[0] |= kRefTouched;
  RefRecordsClearBits(kRefTouched);
  EXPECT_EQ(static_cast<uint8_t*>(recs[3])[0], kRefRange);
}

TEST_F(ArgRefTest, ConversionsByKind) {
  RangeDesc d;
  NameItemData* undef = NameItemCreate(kRefUndefined, 0, "NOTHING");
  EXPECT_EQ(ArgToRange(undef, &d, 0), kMsgNotRange);
  NameItemData* value = NameValueItemCreate("RATE", 5, 0);
  EXPECT_EQ(ArgToRange(value, &d, 0), kMsgValueName);
  // A range record written C7..A5 with only the start column relative.
  RangeDesc rev = Desc(MakeCellAddr(2, 0, 6), MakeCellAddr(0, 0, 4), 0x01);
  void* rec = RangeRecordGet(&rev, 0, 0, 0);
  ASSERT_EQ(ArgToRange(rec, &d, 0), 0);
  // The unary plus makes a temporary value, so the macro binds no reference to the field itself.
  EXPECT_EQ(+d.start, MakeCellAddr(0, 0, 4));
  EXPECT_EQ(+d.end, MakeCellAddr(2, 0, 6));
  // Ordering swaps the flags along with the corners. Column C was the relative start column (0x01)
  // and is now the end column, so its flag moves to 0x08.
  EXPECT_EQ(d.flags & 0x3F, 0x08);
  EXPECT_TRUE(d.flags & kRdOrdered);
  // An indirect record leads to its name.
  RangeDesc nr = Desc(MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 2));
  NameItemData* name = NameItemCreateRange(kRefRangeName, "PART", 0, &nr);
  void* ind = NameRefRecordGet(name, 0, 0, 0);
  ASSERT_EQ(ArgToRange(ind, &d, 0), 0);
  EXPECT_EQ(+d.end, MakeCellAddr(2, 0, 2));
  EXPECT_EQ(RefDeref(ind), name);
  EXPECT_EQ(RefIsUsable(name), 1);
  EXPECT_EQ(RefIsUsable(undef), 0);
  EXPECT_EQ(ArgIsNotPlainRange(name), 0);
  EXPECT_EQ(ArgIsNotPlainRange(ind), 1);
  // PART covers B2..C3 on one sheet, hence two rows, two columns and one sheet, counted with both
  // corners included.
  EXPECT_EQ(ArgRowCount(name), 2);
  EXPECT_EQ(ArgColumnCount(name), 2);
  EXPECT_EQ(ArgSheetCount(name), 1);
  // An operand without a range answers with all bits set in place of an address.
  EXPECT_EQ(ArgRangeStart(undef), 0xFFFFFFFFu);
  EXPECT_STREQ(RefNameText(name), "PART");
}

// The offsets are column, row and sheet, counted from 0 at the range's start. A1..B2 is two
// columns wide, so column offset 2 is already outside; a refused offset pushes nothing, which the
// unchanged depth shows.
TEST_F(ArgRefTest, IndexPushAndFirstCell) {
  Put(0, 0, 0, 7);
  Put(1, 0, 1, 9);
  RangeDesc r = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1));
  int depth = VsDepth();
  EXPECT_EQ(ArgRangeIndexPush(&r, 2, 0, 0), -1);   // the width itself
  EXPECT_EQ(ArgRangeIndexPush(&r, 0, -1, 0), -1);
  EXPECT_EQ(VsDepth(), depth);
  EXPECT_EQ(ArgRangeIndexPush(&r, 1, 1, 0), 0);
  EXPECT_EQ(VsPopShort(), 9);
  EXPECT_EQ(RangeFirstCellPush(&r, 1), -1);
  EXPECT_EQ(RangeFirstCellPush(&r, 0), 0);
  EXPECT_EQ(VsPopShort(), 7);
}

// The second argument of RangeCursorOpen makes the cursor skip empty cells, and the third makes
// each step push the cell's value, which the caller must then drop. Opening a range without filled
// cells still succeeds; the first step then answers 0.
TEST_F(ArgRefTest, Cursors) {
  RangeDesc empty = Desc(MakeCellAddr(3, 0, 0), MakeCellAddr(4, 0, 9));
  RangeCursor c;
  ASSERT_EQ(RangeCursorOpen(&empty, 1, 0, &c), 1);
  EXPECT_EQ(RangeCursorNext(&c), 0);
  ASSERT_EQ(RangeCursorOpen(&empty, 0, 1, &c), 1);
  int n = 0;
  while (RangeCursorNext(&c)) {
    EXPECT_EQ(VsTopType(), kVsBlank);
    VsDropOne();
    ++n;
  }
  // D1..E10 is two columns of ten rows, and the empty cells are visited too.
  EXPECT_EQ(n, 20);
  Put(0, 0, 2, 1);
  Put(0, 0, 5, 2);
  Put(1, 0, 0, 3);
  Put(0, 1, 1, 4);
  RangeDesc box = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 1, 6));
  ASSERT_EQ(RangeCursorOpen(&box, 1, 0, &c), 1);
  std::vector<CellAddr> seen;
  while (RangeCursorNext(&c)) seen.push_back(CellAddr(c.current));
  std::vector<CellAddr> want = {MakeCellAddr(0, 0, 2), MakeCellAddr(0, 0, 5), MakeCellAddr(1, 0, 0),
                                MakeCellAddr(0, 1, 1)};
  EXPECT_EQ(seen, want);   // rows fastest, then columns, then sheets
  EXPECT_EQ(ArgCountNonEmpty(&box), 4);
  // A column cursor runs from the start cell to row 8191 of the column at
  // the 1-based offset.
  ASSERT_EQ(ColumnCursorOpen(&box, 2, &c), 1);
  // Offset 2 from column A is column B. The end row is 8191 although the box itself stops at row
  // index 6.
  EXPECT_EQ(+c.end, MakeCellAddr(1, 0, 8191));
  EXPECT_EQ(ColumnCursorOpen(&box, 0, &c), 0);
  RangeDesc wide = Desc(MakeCellAddr(250, 0, 0), MakeCellAddr(255, 0, 0));
  EXPECT_EQ(ColumnCursorOpen(&wide, 7, &c), 0);   // column 256
  EXPECT_EQ(ColumnCursorOpenName(&box, 1, &c), 0); // no name of another file
  NameItemData* undef = NameItemCreate(kRefUndefined, 0, "NONE");
  EXPECT_EQ(RangeCursorOpen(undef, 0, 0, &c), 0);
  // A failed open answers 0 and leaves its reason in this global.
  EXPECT_EQ(g_rangeCursorError, kMsgNotRange);
}

// A1..A5 holds three numbers and two empty cells, so the walkers that pass over empty cells count
// 3 and ListWalkAll counts 5. The callback must take the handed value off the stack, as the
// accumulator lies below it.
TEST_F(ArgRefTest, ListWalkers) {
  Put(0, 0, 0, 1);
  Put(0, 0, 1, 2);
  Put(0, 0, 3, 4);
  static RangeDesc r;
  r = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 4));
  static int handed;
  auto fn = [] {
    ++handed;
    VsDropOne();
  };
  VsPushZero();   // the accumulator
  VsPushRange(&r);
  handed = 0;
  EXPECT_EQ(ListWalkNumeric(fn), 3);
  EXPECT_EQ(handed, 3);
  VsPushRange(&r);
  handed = 0;
  EXPECT_EQ(ListWalkAll(fn), 5);
  VsPushRange(&r);
  handed = 0;
  EXPECT_EQ(ListWalkFull(fn), 3);
  // A single number counts as a list of one.
  VsPushOne();
  EXPECT_EQ(ListWalkAll(fn), 1);
  // A range that cannot be opened replaces the accumulator with ERR.
  NameItemData* undef = NameItemCreate(kRefUndefined, 0, "NONE");
  VsPushRange(undef);
  int depth = VsDepth();
  EXPECT_EQ(ListWalkNumeric(fn), 0);
  // The list argument is gone, so the depth is one less, and the accumulator that is now on top
  // has become ERR.
  EXPECT_EQ(VsDepth(), depth - 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
}

int g_hookAnswer = 0;
// In phase 0 it gives the answer the test has set; in another phase it passes on the result
// already in the block, so that this result stays unchanged.
int Dispatcher(EventRecord* record) {
  return record->block->phase == 0 ? g_hookAnswer : record->block->result;
}

// The hook's answer in phase 0 decides the erase: 0 lets it go on, 1 reports success with the
// cells left in place, and 9305 comes back from RangeErase as its error. The cell in column C lies
// outside A1..B6 and has to survive the real erase.
TEST_F(ArgRefTest, EraseAndItsEvent) {
  Put(0, 0, 0, 1);
  Put(0, 0, 3, 2);
  Put(2, 0, 1, 3);
  RangeDesc r = Desc(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 5));
  HookDispatcherSet(Dispatcher);
  HookBitsOr(kEventRangeErase, 3);
  g_hookAnswer = 1;   // a hook did it: success, nothing erased
  EXPECT_EQ(RangeErase(&r), 0);
  EXPECT_NE(CellFind(MakeCellAddr(0, 0, 0)), 0u);
  g_hookAnswer = 9305;
  EXPECT_EQ(RangeErase(&r), 9305);
  g_hookAnswer = 0;
  EXPECT_EQ(RangeErase(&r), 0);
  EXPECT_EQ(CellFind(MakeCellAddr(0, 0, 0)), 0u);
  EXPECT_EQ(CellFind(MakeCellAddr(0, 0, 3)), 0u);
  EXPECT_NE(CellFind(MakeCellAddr(2, 0, 1)), 0u);   // outside the range
  // The dispatcher is taken off so that later erases do not call this test's function.
  HookDispatcherSet(nullptr);
}

TEST_F(ArgRefTest, OrderHelpers) {
  CellAddr s = MakeCellAddr(5, 3, 1), e = MakeCellAddr(2, 1, 9);
  // Columns 5 and 2 and sheets 3 and 1 are out of order, so both pairs are swapped, while rows 1
  // and 9 stay. The result has the two flag bits of each swapped part: 0x09 for the column and
  // 0x24 for the sheet.
  EXPECT_EQ(AddrPairOrder(&s, &e), 0x09 | 0x24);
  EXPECT_EQ(s, MakeCellAddr(2, 1, 1));
  // The swap mask 0x09 exchanges bits 0 and 3, so a relative start column becomes a relative end
  // column.
  EXPECT_EQ(RangeFlagsSwap(0x09, 0x01), 0x08);
  // Row numbers up to 8191 need 13 bits, which leaves the top three bits of the row word for the
  // flags: 5 shifted left by 13 is 0xA000.
  EXPECT_EQ(CellAddrWithFlags(5, MakeCellAddr(1, 0, 3)), MakeCellAddr(1, 0, 3 | 0xA000));
  EXPECT_EQ(AddrInRange(MakeCellAddr(1, 0, 2), MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2)), 1);
  // The corners of a are given in reverse, and its range A1..D4 shares just the cell D4 with b.
  // The touching corner counts as an overlap, and moving b to start in column E ends it.
  RangeDesc a = Desc(MakeCellAddr(3, 0, 3), MakeCellAddr(0, 0, 0), 0x40);
  RangeDesc b = Desc(MakeCellAddr(3, 0, 3), MakeCellAddr(5, 0, 5));
  EXPECT_EQ(RangeOverlaps(&a, &b), 1);
  b = Desc(MakeCellAddr(4, 0, 0), MakeCellAddr(5, 0, 5));
  EXPECT_EQ(RangeOverlaps(&a, &b), 0);
}
}  // namespace
