// Handle slots, general-pool allocation, scratch arenas, large buffers,
// linked lists and chained block lists.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cstring>
#include <vector>

#include "arena.h"
#include "chain.h"
#include "pool.h"
#include "slots.h"

namespace {

// Each test starts from a fresh MemoryInit and must leave nothing behind for the next, since
// slots, arenas and pools are program-wide state. Teardown therefore clears the forced allocation
// failure first, in case an ASSERT ended the test before its own reset.
class Mem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MemoryInit(), 0); }
  void TearDown() override {
    KernelTestFailAllocAfter(-1);
    LargeBuffersRelease();
    PoolsTeardown();
  }
  // Gives the pool's used bytes with block headers counted in, so a 2,006-byte chunk shows up here
  // as 2,008.
  static DWORD Used(uint16_t id) {
    DWORD t, u;
    PoolStatsOf(id, &t, &u);
    return u;
  }
};

TEST_F(Mem, SlotTableHoldsTheSlotRoutines) {
  void** t = SlotTableAddress();
  EXPECT_EQ(t[kSlotSetters + 0], reinterpret_cast<void*>(&SlotSet0));
  EXPECT_EQ(t[kSlotSetters + 3], reinterpret_cast<void*>(&SlotSet3));
  EXPECT_EQ(t[kSlotGetters + 0], reinterpret_cast<void*>(&SlotGet0));
  EXPECT_EQ(t[kSlotGetters + 3], reinterpret_cast<void*>(&SlotGet3));
  int x = 0;
  uintptr_t a = reinterpret_cast<uintptr_t>(&x);
  // A setter returns the low 16 bits of the address it stored; the getter gives back the whole
  // pointer.
  EXPECT_EQ(SlotSet2(&x), uint16_t(a));
  EXPECT_EQ(SlotGet2(), &x);
  // The index counts from slot 9, so 4 lands in t[13]. Index 55 would be slot 64, the number
  // SlotAlloc also refuses.
  SlotSetFrom9(&x, 4);
  EXPECT_EQ(t[13], &x);
  EXPECT_EQ(SlotGetFrom9(4), &x);
  EXPECT_EQ(SlotGetFrom9(55), nullptr);   // beyond the table
  EXPECT_EQ(MakeLong(0x1234, 0xABCD), 0x1234ABCDu);
}

TEST_F(Mem, SlotAllocStoresTheBlockAndKeepsTheSlotOnFailure) {
  void** t = SlotTableAddress();
  void* p = SlotAlloc(36, 50, kSlotSetupText);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(t[kSlotSetupText], p);
  EXPECT_EQ(BlockTagByte(p), 36);
  EXPECT_EQ(PoolOfBlock(p), kPoolGeneral);
  // The failing request is large, so the pool has to ask the kernel for memory; a small one could
  // be met from the segment it already has. The slot must still hold p afterwards.
  KernelTestFailAllocAfter(0);
  EXPECT_EQ(SlotAlloc(36, 60000, kSlotSetupText), nullptr);
  EXPECT_EQ(t[kSlotSetupText], p);
  KernelTestFailAllocAfter(-1);
  // Failures are switched off again here, so the null comes from the slot number: the last slot is
  // 63.
  EXPECT_EQ(SlotAlloc(36, 10, 64), nullptr);
  void* high = SlotAlloc(36, 10, 54);   // the external file table's slot
  EXPECT_EQ(t[54], high);
  MemFree(high, 10);
  // MemFree reports 0 for a freed block and 1 for null, while MemFreeOk below reports success as
  // 1.
  EXPECT_EQ(MemFree(p, 50), 0);
  EXPECT_EQ(MemFree(nullptr, 50), 1);

  void* m = MemAlloc(30);
  EXPECT_EQ(BlockTagByte(m), kTagMemAlloc);
  EXPECT_EQ(MemFreeOk(m, 30), 1);
  auto* z = static_cast<uint8_t*>(MemAllocZero(30));
  for (int i = 0; i < 30; ++i) EXPECT_EQ(z[i], 0);
  MemFreeSized(z, 30);
  MemFreeSized(nullptr, 30);

  char* s = SlotDupBlock("text copy", kSlotTextField);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "text copy");
  EXPECT_EQ(t[kSlotTextField], s);
  EXPECT_EQ(BlockTagByte(s), kTagTextCopy);
  StrFree(s);
  // Every block above was freed with the size it was requested with, so the general pool must
  // count down to exactly zero.
  DWORD total, used;
  PoolStatsOf(kPoolGeneral, &total, &used);
  EXPECT_EQ(used, 0u);
}

TEST_F(Mem, SeventeenthArenaIsNone) {
  std::vector<uint16_t> open;
  for (int i = 0; i < 16; ++i) {
    uint16_t a = ArenaOpen();
    EXPECT_EQ(a, i);
    open.push_back(a);
  }
  EXPECT_EQ(ArenaOpen(), kArenaNone);
  ArenaClose(5);
  EXPECT_EQ(ArenaOpen(), 5);
  void** t = SlotTableAddress();
  // A non-null value is planted so the next check proves the slot was written: a failed ArenaAlloc
  // clears its slot, whereas a failed SlotAlloc leaves it alone.
  t[2] = &open;
  EXPECT_EQ(ArenaAlloc(10, 2, kArenaNone), nullptr);
  EXPECT_EQ(t[2], nullptr);
}

TEST_F(Mem, ArenaChunkRules) {
  uint16_t a = ArenaOpen();
  uint16_t pool = ArenaPoolId(a);
  ASSERT_NE(pool, 0);
  struct Case { std::vector<uint16_t> take; DWORD chunkGross; };
  // A request of 2,000 gets a chunk of its own of 2,006 bytes (2,008 with
  // the pool's header); smaller ones share a 1,023-byte chunk (1,026).
  const Case cases[] = {{{2000}, 2008}, {{500, 300}, 1026}, {{1}, 1026}, {{1017}, 1026}, {{1018}, 1026}};
  for (const Case& c : cases) {
    // Measured again for each case, so that only the chunk taken by this case is compared.
    DWORD before = Used(pool);
    for (uint16_t n : c.take) ASSERT_NE(ArenaAlloc(n, 0, a), nullptr);
    EXPECT_EQ(Used(pool) - before, c.chunkGross) << c.take[0];
    // ArenaGiveBack takes a size and no pointer, so sizes go back newest first. For 500 and 300,
    // the 300 returns first and the chunk is freed only when the 500 follows.
    for (size_t i = c.take.size(); i-- > 0;) ArenaGiveBack(c.take[i], a);
    EXPECT_EQ(Used(pool), before) << c.take[0];
  }
  ArenaClose(a);
}

TEST_F(Mem, ArenaBlocksComeFromTheTopAndSpillIntoNewChunks) {
  uint16_t a = ArenaOpen();
  auto* p1 = static_cast<uint8_t*>(ArenaAlloc(100, 1, a));
  auto* p2 = static_cast<uint8_t*>(ArenaAlloc(7, 1, a));
  // Blocks are cut downwards with no alignment: the 7 bytes end exactly where the earlier 100
  // begin. That leaves 1,017 - 107 = 910 bytes in the chunk.
  EXPECT_EQ(p2 + 7, p1);
  EXPECT_EQ(SlotTableAddress()[1], p2);
  void* p3 = ArenaAlloc(1000, 1, a);   // 910 left: a second chunk
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(PoolOfBlock(p3), ArenaPoolId(a));
  ArenaGiveBack(1000, a);              // frees the second chunk
  auto* p4 = static_cast<uint8_t*>(ArenaAlloc(3, 1, a));
  EXPECT_EQ(p4 + 3, p2);               // back in the first chunk
  char* s = ArenaDupText("arena text", 0, a);
  EXPECT_STREQ(s, "arena text");
  ArenaClose(a);
  EXPECT_EQ(ArenaPoolId(a), 0);
}

TEST_F(Mem, PartlyGivenBackLargeChunkStays) {
  uint16_t a = ArenaOpen();
  auto* p = static_cast<uint8_t*>(ArenaAlloc(3000, 0, a));
  std::memset(p, 1, 3000);
  ArenaGiveBack(1500, a);   // the chunk still holds 1,500 bytes
  auto* q = static_cast<uint8_t*>(ArenaAlloc(1500, 0, a));
  // The upper 1,500 bytes are still taken, so the new block fills the lower half and starts at the
  // chunk's old lowest address.
  EXPECT_EQ(q, p);
  // One call may cover several allocations: this returns the 1,500 left of p together with the
  // 1,500 of q, which empties the chunk and frees it.
  ArenaGiveBack(3000, a);
  DWORD total, used;
  PoolStatsOf(ArenaPoolId(a), &total, &used);
  EXPECT_EQ(used, 0u);
}

TEST_F(Mem, GivingBackMoreThanTakenAborts) {
  // The threadsafe style runs the test program again for the dying child, so the fixture's setup
  // is repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint16_t a = ArenaOpen();
  ArenaAlloc(100, 0, a);
  // The limit is what was taken, not what fits: 1,000 is below the chunk's capacity, but only 100
  // bytes are in use.
  EXPECT_DEATH(ArenaGiveBack(1000, a), "more than the newest chunk");
}

TEST_F(Mem, LargeBufferChain) {
  uint16_t size = 0;
  EXPECT_EQ(LargeBufferTake(&size), nullptr);
  EXPECT_EQ(LargeBuffersAdd(2), 2);
  void* a = LargeBufferTake(&size);
  EXPECT_EQ(size, kLargeBufferData);
  void* b = LargeBufferTake(&size);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  std::memset(b, 7, kLargeBufferData);
  EXPECT_EQ(LargeBufferTake(&size), nullptr);
  LargeBufferReturn(a);                    // cursor was at the end
  EXPECT_EQ(LargeBufferTake(&size), a);
  // Both older buffers are out and the cursor is at the end, so the added buffer is the next one
  // handed out.
  EXPECT_EQ(LargeBuffersAdd(1), 1);
  void* c = LargeBufferTake(&size);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(LargeBufferCount(), 3);
  KernelTestFailAllocAfter(0);
  // A failed addition costs the whole chain, not just the new buffer: the count falls from 3 to 0,
  // and a, b and c must not be used after it.
  EXPECT_EQ(LargeBuffersAdd(1), 0);        // the chain is released
  KernelTestFailAllocAfter(-1);
  EXPECT_EQ(LargeBufferCount(), 0);
  EXPECT_EQ(LargeBufferTake(&size), nullptr);
}

// The link must stay the first member, because Values casts a ListNode pointer straight to a Node.
struct Node {
  ListNode link;
  int value;
};

// Collects the values along next while checking each prev against the node just left, then checks
// that the walk ended at tail. For an empty list both must be null.
std::vector<int> Values(ListNode* head, ListNode* tail) {
  std::vector<int> v;
  ListNode* last = nullptr;
  for (ListNode* n = head; n != nullptr; n = n->next) {
    ListNode* prev = n->prev;   // packed: copied before comparing
    EXPECT_EQ(prev, last);
    v.push_back(reinterpret_cast<Node*>(n)->value);
    last = n;
  }
  EXPECT_EQ(last, tail);
  return v;
}

// Position 0 inserts at the head, -1 appends, and n from 1 inserts after the nth node. A position
// equal to the length, 3 here, is refused although it would mean the end, and a refusal leaves the
// list unchanged.
TEST_F(Mem, ListInsertPositions) {
  struct Case { int16_t position; int result; std::vector<int> after; };
  const Case cases[] = {
      {0, 1, {9, 1, 2, 3}}, {-1, 1, {1, 2, 3, 9}}, {1, 1, {1, 9, 2, 3}}, {2, 1, {1, 2, 9, 3}},
      {3, 0, {1, 2, 3}},    {5, 0, {1, 2, 3}},     {-2, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // The list links the caller's own nodes and they are modified by each insertion, so every case
    // builds fresh ones.
    Node n[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    Node x{{}, 9};
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    for (Node& k : n) ASSERT_EQ(ListInsert(&k.link, -1, &head, &tail), 1);
    EXPECT_EQ(ListInsert(&x.link, c.position, &head, &tail), c.result) << c.position;
    EXPECT_EQ(Values(head, tail), c.after) << c.position;
  }
  Node a{{}, 1}, b{{}, 2};
  ListNode* head = nullptr;
  ListNode* tail = nullptr;
  EXPECT_EQ(ListInsert(nullptr, 0, &head, &tail), 0);
  ListInsert(&a.link, 0, &head, &tail);
  ListInsert(&b.link, 0, &head, &tail);
  EXPECT_EQ(Values(head, tail), (std::vector<int>{2, 1}));
  EXPECT_EQ(ListUnlink(&b.link, &head, &tail), 1);
  EXPECT_EQ(Values(head, tail), (std::vector<int>{1}));
  EXPECT_EQ(ListUnlink(&a.link, &head, &tail), 1);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);
  EXPECT_EQ(ListUnlink(nullptr, &head, &tail), 0);
}

// Parameter 0 keeps the list in the general pool and 1 in an arena. Mem already brings in
// testing::Test, so only the parameter interface is added; TestWithParam would bring in a second
// copy of that base.
class Chain : public Mem, public ::testing::WithParamInterface<uint16_t> {};

// Items in pool memory are only 2-byte aligned (arena items not at all).
int64_t At(void* p) {
  // Null becomes -1, which no test stores, so a missing item cannot pass for item 0.
  if (p == nullptr) return -1;
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Put(void* p, int64_t v) { std::memcpy(p, &v, sizeof v); }

// A list of n 8-byte items, 4 per block, item i holding i.
ChainList* MakeList(uint16_t arena, int n) {
  // Slot 5 is the list's place in the slot table, and the later calls on the list are given the
  // same number.
  ChainList* l = ChainCreate(8, 4, arena, 5);
  if (l == nullptr) return nullptr;
  ChainIter it;
  ChainIterInit(5, &it, l);
  for (int i = 0; i < n; ++i) {
    void* item = ChainAppend(&it);
    if (item == nullptr) return nullptr;
    Put(item, i);
  }
  return l;
}



TEST_P(Chain, AppendTakesBlocksAndSeekFindsItems) {
  uint16_t arena = GetParam() == 0 ? kArenaNone : ArenaOpen();
  ChainList* l = MakeList(arena, 4);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(SlotTableAddress()[5] != nullptr, true);
  // The unary plus makes a temporary value, so the macro does not bind a reference to the
  // structure's field.
  EXPECT_EQ(+l->blockCount, 1);
  EXPECT_EQ(ChainBlockSize(l, 5), 4 * 8 + 14);
  ChainIter it;
  ChainIterInit(5, &it, l);
  Put(ChainAppend(&it), 4);   // the fifth
  EXPECT_EQ(+l->blockCount, 2);
  EXPECT_EQ(ChainCount(l, 5), 5);
  // The same seeks run without and then with an index, which may change how a block is found but
  // not the result.
  for (int indexed = 0; indexed < 2; ++indexed) {
    if (indexed) {
      EXPECT_EQ(ChainBuildIndex(l, 5), 0);
    }
    EXPECT_EQ(l->index != 0, indexed == 1);
    // ChainSeek returns the item's offset inside its block. Items 0 to 3 fill block one, so item 4
    // sits directly behind the header of block two.
    EXPECT_EQ(ChainSeek(&it, 4), kChainBlockHeader);   // first item of block two
    EXPECT_EQ(At(ChainCurrent(&it)), 4);
    EXPECT_EQ(it.block, PoolNear(l->last));
    ChainSeek(&it, 2);
    EXPECT_EQ(At(ChainCurrent(&it)), 2);
    EXPECT_EQ(At(ChainNext(&it)), 3);
  }
  ChainFreeIndex(l, 5);
  EXPECT_EQ(+l->index, 0u);
  EXPECT_EQ(At(ChainFirst(l, 5)), 0);
  ChainDestroy(l, 5);
  if (arena != kArenaNone) ArenaClose(arena);
  EXPECT_EQ(Used(kPoolGeneral), 0u);
}

TEST_P(Chain, WalkingOffEitherEnd) {
  uint16_t arena = GetParam() == 0 ? kArenaNone : ArenaOpen();
  ChainList* l = MakeList(arena, 6);
  ChainIter it;
  ChainIterInit(5, &it, l);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(ChainNext(&it)), i);
  EXPECT_EQ(ChainNext(&it), nullptr);
  EXPECT_EQ(ChainNext(&it), nullptr);
  // Walking off the end parks the iterator behind the last item, however often ChainNext is
  // repeated, so one step back gives item 5 and not 4. The front behaves the same way.
  EXPECT_EQ(At(ChainPrev(&it)), 5);
  for (int i = 4; i >= 0; --i) EXPECT_EQ(At(ChainPrev(&it)), i);
  EXPECT_EQ(ChainPrev(&it), nullptr);
  EXPECT_EQ(At(ChainNext(&it)), 0);
  ChainToEnd(&it);
  EXPECT_EQ(At(ChainPrev(&it)), 5);
  ChainDestroy(l, 5);
}

TEST_P(Chain, PopsFromBothEnds) {
  uint16_t arena = GetParam() == 0 ? kArenaNone : ArenaOpen();
  ChainList* l = MakeList(arena, 10);   // blocks of 4, 4 and 2
  ASSERT_EQ(+l->blockCount, 3);
  ChainIter it;
  ChainIterInit(5, &it, l);
  EXPECT_EQ(At(ChainPopFirst(&it)), 0);
  ChainRewind(&it);
  EXPECT_EQ(At(ChainNext(&it)), 1);
  ChainRewind(&it);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(At(ChainPopFirst(&it)), i);
  // The last block is kept even when it is empty, and its first and end offsets go back to the
  // header so that all its room can be used again.
  EXPECT_EQ(+l->blockCount, 1);           // the first two blocks went
  EXPECT_EQ(ChainCount(l, 5), 0);
  EXPECT_EQ(ChainPopFirst(&it), nullptr);
  auto* b = static_cast<ChainBlock*>(PoolNear(l->first));
  EXPECT_EQ(+b->first, kChainBlockHeader);
  EXPECT_EQ(+b->end, kChainBlockHeader);
  ChainDestroy(l, 5);

  l = MakeList(arena, 9);   // blocks of 4, 4 and 1
  ChainIterInit(5, &it, l);
  for (int i = 8; i >= 0; --i) EXPECT_EQ(At(ChainPopLast(&it)), i);
  EXPECT_EQ(ChainPopLast(&it), nullptr);
  EXPECT_EQ(+l->blockCount, 1);
  // The list works again after being emptied.
  ChainIterInit(5, &it, l);
  Put(ChainAppend(&it), 77);
  EXPECT_EQ(At(ChainFirst(l, 5)), 77);
  ChainDestroy(l, 5);
  if (arena != kArenaNone) ArenaClose(arena);
  EXPECT_EQ(Used(kPoolGeneral), 0u);
}

TEST_P(Chain, SeekWithIndexAfterPopsFromTheFront) {
  uint16_t arena = GetParam() == 0 ? kArenaNone : ArenaOpen();
  ChainList* l = MakeList(arena, 10);
  ChainIter it;
  ChainIterInit(5, &it, l);
  ChainPopFirst(&it);
  ChainPopFirst(&it);   // items 2..9 are left
  ChainBuildIndex(l, 5);
  for (uint16_t n = 0; n < 8; ++n) {
    ChainSeek(&it, n);
    // Numbers count from the first item left, not from the block's start. Block one now holds only
    // 2 and 3, so seeking 2 must reach value 4 in block two.
    EXPECT_EQ(At(ChainCurrent(&it)), n + 2) << n;
  }
  ChainFreeIndex(l, 5);
  for (uint16_t n = 0; n < 8; ++n) {
    ChainSeek(&it, n);
    EXPECT_EQ(At(ChainCurrent(&it)), n + 2) << n;
  }
  // A stale index: blocks appended later are found, a pop that frees a
  // block drops the index.
  ChainBuildIndex(l, 5);
  for (int i = 10; i < 20; ++i) Put(ChainAppend(&it), i);
  ChainSeek(&it, 15);
  // Number 15 plus the 2 popped items is 17, which lies in the fifth block (16 to 19); the index
  // was built when there were three.
  EXPECT_EQ(At(ChainCurrent(&it)), 17);
  ChainRewind(&it);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(At(ChainPopFirst(&it)), i);
  EXPECT_EQ(+l->index, 0u);
  ChainSeek(&it, 0);
  EXPECT_EQ(At(ChainCurrent(&it)), 6);
  ChainDestroy(l, 5);
}

TEST_P(Chain, CopyAndFailures) {
  uint16_t arena = GetParam() == 0 ? kArenaNone : ArenaOpen();
  ChainList* l = MakeList(arena, 7);
  ChainList* c = ChainCopy(l, 5, 6, arena);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(SlotTableAddress()[6], c);
  EXPECT_EQ(ChainCount(c, 6), 7);
  ChainIter it;
  ChainIterInit(6, &it, c);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(At(ChainNext(&it)), i);
  EXPECT_EQ(ChainCreate(0, 4, arena, 5), nullptr);
  EXPECT_EQ(ChainCreate(8, 0, arena, 5), nullptr);
  // 66 items of 1,000 bytes make 66,000, past the limit before any header is added. The refused
  // calls name slot 5, where l lives, and l must still be destroyed properly afterwards.
  EXPECT_EQ(ChainCreate(1000, 66, arena, 5), nullptr);   // block over 65,270
  ChainDestroy(c, 6);
  ChainDestroy(l, 5);
  if (arena != kArenaNone) ArenaClose(arena);
  EXPECT_EQ(Used(kPoolGeneral), 0u);
}

TEST_F(Mem, ChainAppendFailureLeavesTheListAsItWas) {
  ChainList* l = MakeList(kArenaNone, 4);
  ChainIter it;
  ChainIterInit(5, &it, l);
  // Fill the general pool's segment so the next block needs a new segment.
  std::vector<std::pair<void*, uint16_t>> fill;
  while (true) {
    DWORD t, u;
    PoolStatsOf(kPoolGeneral, &t, &u);
    // A block needs 4 * 8 + 14 = 46 bytes plus the pool's 2, so below 48 free bytes none fits. The
    // 8-byte steps near the end keep the filling itself from opening a new segment.
    if (t - u < 48) break;
    uint16_t n = t - u >= 200 ? 100 : 8;
    fill.push_back({MemAlloc(n), n});
  }
  KernelTestFailAllocAfter(0);
  EXPECT_EQ(ChainAppend(&it), nullptr);
  KernelTestFailAllocAfter(-1);
  EXPECT_EQ(ChainCount(l, 5), 4);
  // The failed append must not have counted or linked a block, and item 3 must still be the last
  // one reached from the end.
  EXPECT_EQ(+l->blockCount, 1);
  ChainToEnd(&it);
  EXPECT_EQ(At(ChainPrev(&it)), 3);
  for (auto& f : fill) MemFree(f.first, f.second);
  ChainDestroy(l, 5);
}

INSTANTIATE_TEST_SUITE_P(GeneralPoolAndArena, Chain, ::testing::Values(0, 1));

}  // namespace
