// Memory pools: block sizes, slack, coalescing, segment release and growth,
// limits, the reserve, low-memory handlers and the checks on frees.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "pool.h"
#include "slots.h"

namespace {

constexpr uint64_t kPlacementFigure = 13988208195947100562ull;

class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    KernelTestFailAllocAfter(-1);
    ASSERT_EQ(MemoryInit(), 0);
    pool = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
    ASSERT_NE(pool, 0);
  }
  void TearDown() override {
    KernelTestFailAllocAfter(-1);
    PoolsTeardown();
  }
  DWORD Used(uint16_t id) {
    DWORD t, u;
    PoolStatsOf(id, &t, &u);
    return u;
  }
  DWORD Total(uint16_t id) {
    DWORD t, u;
    PoolStatsOf(id, &t, &u);
    return t;
  }
  uint16_t pool = 0;
};

TEST_F(Pool, IdsOfTheFixedPools) {
  EXPECT_EQ(PoolIdOf(0), 0xF000);
  EXPECT_EQ(PoolIdOf(1), 0xE001);
  EXPECT_EQ(PoolIdOf(2), 0xD002);
  EXPECT_EQ(pool, PoolIdOf(3));
  EXPECT_EQ(PoolSegmentCount(kPoolReserve), 1);
  EXPECT_EQ(ReserveReleased(), 0);
}

TEST_F(Pool, RequestsRoundToEvenWithHeaderAndMinimum) {
  struct Case { uint16_t request; DWORD pool2, block4; };
  const Case cases[] = {
      {0, 10, 10}, {1, 10, 10}, {8, 10, 12}, {9, 12, 14}, {10, 12, 14}, {11, 14, 16}, {100, 102, 104},
  };
  uint16_t big = PoolCreate(0, 0);
  for (const Case& c : cases) {
    DWORD before = Used(pool);
    void* p = PoolAlloc(pool, c.request, 7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Used(pool) - before, c.pool2) << c.request;
    DWORD before4 = Used(big);
    void* q = BlockAlloc(big, c.request, 7);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Used(big) - before4, c.block4) << c.request;
    EXPECT_EQ(BlockSize(q), c.block4 - 4);
    EXPECT_EQ(BlockInfo(p), 7);
    EXPECT_EQ(BlockInfo(q), 7);
    PoolFree(c.request, p);
    BlockFree(q);
  }
}

// Fills a fresh segment with blocks of the given gross sizes, the last one
// taking the rest, and answers their pointers.
std::vector<uint8_t*> FillSegment(uint16_t id, std::vector<uint16_t> gross) {
  std::vector<uint8_t*> out;
  uint32_t left = kPoolDefaultUnit - kPoolSegmentHeader;
  for (uint16_t gsz : gross) {
    out.push_back(static_cast<uint8_t*>(PoolAlloc(id, uint16_t(gsz - 2), 1)));
    left -= gsz;
  }
  out.push_back(static_cast<uint8_t*>(PoolAlloc(id, uint16_t(left - 2), 2)));
  return out;
}

TEST_F(Pool, ShortFreeBlockIsHandedOutWholeWithSlack) {
  auto b = FillSegment(pool, {102, 200});
  ASSERT_EQ(PoolSegmentCount(pool), 1);
  PoolFree(198, b[1]);
  DWORD used = Used(pool);
  // 190 bytes take 192; the 200-byte block is not cut (8 bytes short of 202).
  void* p = PoolAlloc(pool, 190, 5);
  EXPECT_EQ(p, b[1]);
  EXPECT_EQ(Used(pool) - used, 200u);
  EXPECT_EQ(PoolSegmentCount(pool), 1);
  PoolFree(190, p);
  EXPECT_EQ(Used(pool), used);
  // The whole block came back: 198 bytes fit it exactly.
  EXPECT_EQ(PoolAlloc(pool, 198, 5), b[1]);
}

TEST_F(Pool, ThreeFreeNeighboursCoalesceInAnyOrder) {
  int order[3] = {0, 1, 2};
  do {
    auto b = FillSegment(pool, {40, 60, 80});
    ASSERT_EQ(PoolSegmentCount(pool), 1);
    const uint16_t sizes[3] = {38, 58, 78};
    for (int i : order) {
      PoolFree(sizes[i], b[i]);
      ASSERT_EQ(PoolVerify(pool), 0);
    }
    // One free block of 180 bytes at the first block's place.
    void* p = PoolAlloc(pool, 178, 3);
    EXPECT_EQ(p, b[0]) << order[0] << order[1] << order[2];
    EXPECT_EQ(PoolSegmentCount(pool), 1);
    PoolFree(178, p);
    PoolFree(uint16_t(kPoolDefaultUnit - kPoolSegmentHeader - 180 - 2), b[3]);
    EXPECT_EQ(PoolSegmentCount(pool), 0);
  } while (std::next_permutation(order, order + 3));
}

TEST_F(Pool, FreeingTheLastBlockReleasesTheSegment) {
  void* a = PoolAlloc(pool, 50, 1);
  void* b = PoolAlloc(pool, 70, 1);
  EXPECT_EQ(PoolSegmentCount(pool), 1);
  PoolFree(50, a);
  EXPECT_EQ(PoolSegmentCount(pool), 1);
  PoolFree(70, b);
  EXPECT_EQ(PoolSegmentCount(pool), 0);
  EXPECT_EQ(Total(pool), 0u);
}

TEST_F(Pool, SegmentGrowsInPlaceAndKeepsPointers) {
  std::vector<uint8_t*> blocks;
  for (int i = 0; i < 60; ++i) {
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool, 100, 1));
    ASSERT_NE(p, nullptr);
    std::memset(p, i, 100);
    blocks.push_back(p);
  }
  // 60 blocks of 102 bytes need 6,120 bytes: one segment of two units.
  EXPECT_EQ(PoolSegmentCount(pool), 1);
  EXPECT_EQ(Total(pool), 2u * kPoolDefaultUnit);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(blocks[i][99], i);
}

TEST_F(Pool, SegmentLimitsAndLargestBlock) {
  EXPECT_EQ(BlockSizeMax(), 65270);
  uint16_t id = PoolCreate(0, 0);
  EXPECT_EQ(BlockAlloc(id, 65271, 1), nullptr);
  EXPECT_EQ(BlockAlloc(id, 65535, 1), nullptr);
  void* p = BlockAlloc(id, 65270, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(BlockSize(p), 65270);
  EXPECT_EQ(Total(id), 65280u);
  // A full segment cannot grow; the next request gets a segment of its own.
  void* q = BlockAlloc(id, 10, 1);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(PoolSegmentCount(id), 2);
  EXPECT_EQ(PoolOfBlock(q), id);
  BlockFree(p);
  BlockFree(q);
  EXPECT_EQ(PoolSegmentCount(id), 0);
}

TEST_F(Pool, PoolTableGrowsBy128AndStopsAt4096) {
  EXPECT_EQ(PoolTableCapacity(), 128);
  while (PoolCount() < 128) ASSERT_NE(PoolCreate(0, 0), 0);
  EXPECT_EQ(PoolTableCapacity(), 128);
  uint16_t id = PoolCreate(0, 0);   // the 129th
  EXPECT_NE(id, 0);
  EXPECT_EQ(PoolTableCapacity(), 256);
  EXPECT_EQ(id, PoolIdOf(128));
  while (PoolCount() < 4096) ASSERT_NE(PoolCreate(0, 0), 0);
  EXPECT_EQ(PoolCreate(0, 0), 0);   // the 4,097th
  PoolDestroy(id);
  EXPECT_EQ(PoolCreate(0, 0), id);  // the first free descriptor again
}

TEST_F(Pool, SegmentTableAndSegmentListsGrow) {
  uint16_t id = PoolCreate(0, 0);
  std::vector<void*> blocks;
  for (int i = 0; i < 300; ++i) {   // one segment each: beyond the first 256 descriptors
    void* p = BlockAlloc(id, 60000, 1);
    ASSERT_NE(p, nullptr) << i;
    blocks.push_back(p);
  }
  EXPECT_EQ(PoolSegmentCount(id), 300);
  EXPECT_EQ(PoolVerify(id), 0);
  for (void* p : blocks) EXPECT_EQ(PoolOfBlock(p), id);
  for (void* p : blocks) BlockFree(p);
  EXPECT_EQ(PoolSegmentCount(id), 0);
}

TEST(PoolStart, EveryFailedStepOfTheStartLeavesNothing) {
  PoolsTeardown();
  DWORD freeBefore = GetFreeSpace(0);
  // Pool table, segment table, three segment lists, the reserve's segment.
  for (int n = 0; n < 6; ++n) {
    KernelTestFailAllocAfter(n);
    EXPECT_EQ(MemoryInit(), 9218) << n;
    KernelTestFailAllocAfter(-1);
    EXPECT_EQ(GetFreeSpace(0), freeBefore) << n;
    EXPECT_EQ(PoolCount(), 0);
  }
  EXPECT_EQ(MemoryInit(), 0);
  EXPECT_EQ(PoolCount(), 3);
  EXPECT_EQ(MemoryInit(), 0);
  PoolsTeardown();
  EXPECT_EQ(GetFreeSpace(0), freeBefore);
}

TEST_F(Pool, BlocksAreZeroFilledUnlessThePoolSaysNot) {
  uint16_t zero = PoolCreate(0, 0);
  auto* p = static_cast<uint8_t*>(BlockAlloc(zero, 64, 1));
  std::memset(p, 0xAB, 64);
  BlockFree(p);
  auto* q = static_cast<uint8_t*>(BlockAlloc(zero, 64, 1));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(q[i], 0);
}

TEST_F(Pool, ResizeAndReallocKeepDataAndTag) {
  uint16_t id = PoolCreate(0, 0);
  auto* p = static_cast<char*>(BlockAlloc(id, 20, 44));
  std::strcpy(p, "keep me");
  EXPECT_EQ(BlockResize(10, p), p);   // never smaller
  auto* q = static_cast<char*>(BlockResize(400, p));
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q, "keep me");
  EXPECT_EQ(BlockInfo(q), 44);
  EXPECT_GE(BlockSize(q), 400);

  auto* s = static_cast<char*>(PoolAlloc(pool, 8, 45));
  std::strcpy(s, "abcdefg");
  EXPECT_EQ(PoolRealloc(8, 4, s), s);
  auto* t = static_cast<char*>(PoolRealloc(8, 300, s));
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "abcdefg");
  EXPECT_EQ(BlockTagByte(t), 45);
  PoolFree(300, t);
}

TEST_F(Pool, FarPointersRoundTrip) {
  void* p = PoolAlloc(pool, 30, 1);
  FarPtr f = PoolFarOf(p);
  EXPECT_NE(f, 0u);
  EXPECT_EQ(PoolNear(f), p);
  EXPECT_EQ(PoolFarOf(nullptr), 0u);
  EXPECT_EQ(PoolNear(0), nullptr);
}

int g_handlerCalls = 0;
void* g_stash = nullptr;
int16_t FreeStash(int16_t flag) {
  ++g_handlerCalls;
  EXPECT_EQ(flag, 1);
  SlotSet0(nullptr);   // slots 0-3 are restored around handlers
  if (g_stash != nullptr) BlockFree(g_stash);
  g_stash = nullptr;
  return 0;
}

// Leaves `spare` bytes of the kernel's budget free; answers the old budget.
DWORD SqueezeBudget(DWORD spare) {
  DWORD budget = KernelSetMemoryBudget(0x40000000);
  DWORD used = 0x40000000 - GetFreeSpace(0);
  KernelSetMemoryBudget(used + spare);
  return budget;
}

TEST_F(Pool, LowMemoryHandlersRunBeforeTheRequestFails) {
  g_handlerCalls = 0;
  uint16_t other = PoolCreate(0, 0);
  g_stash = BlockAlloc(other, 30000, 1);
  ASSERT_NE(g_stash, nullptr);
  int16_t id = LowMemHandlerAdd(&FreeStash);
  EXPECT_EQ(id, 1);
  int marker = 0;
  SlotSet0(&marker);
  DWORD budget = SqueezeBudget(1000);
  void* p = PoolAlloc(pool, 20000, 1);
  EXPECT_NE(p, nullptr);   // the handler freed the stash, the retry worked
  EXPECT_EQ(g_handlerCalls, 1);
  EXPECT_EQ(SlotGet0(), &marker);
  // Nothing left to free: the handler runs once more and the request fails.
  EXPECT_EQ(PoolAlloc(pool, 60000, 1), nullptr);
  EXPECT_EQ(g_handlerCalls, 2);
  LowMemHandlerRemove(id);
  EXPECT_EQ(PoolAlloc(pool, 60000, 1), nullptr);
  EXPECT_EQ(g_handlerCalls, 2);
  KernelSetMemoryBudget(budget);
}

TEST_F(Pool, ReserveIsReleasedOnlyWhileAllowedAndTakenBack) {
  DWORD reserveBytes = Total(kPoolReserve);
  EXPECT_GT(reserveBytes, 4096u);
  DWORD budget = SqueezeBudget(1000);
  EXPECT_EQ(PoolAlloc(pool, 100, 1), nullptr);
  EXPECT_EQ(ReserveReleased(), 0);
  ReserveAllow(1);
  void* p = PoolAlloc(pool, 100, 1);
  ReserveAllow(0);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(ReserveReleased(), 1);
  EXPECT_EQ(PoolSegmentCount(kPoolReserve), 0);
  KernelSetMemoryBudget(budget);
  // The free that releases a segment takes the reserve back.
  PoolFree(100, p);
  EXPECT_EQ(ReserveReleased(), 0);
  EXPECT_EQ(Total(kPoolReserve), reserveBytes);
  EXPECT_EQ(ReserveRetake(kReserveBytes), 1);
}

TEST_F(Pool, FailuresOfTheKernelGiveNull) {
  KernelTestFailAllocAfter(0);
  EXPECT_EQ(PoolAlloc(pool, 10, 1), nullptr);
  EXPECT_EQ(PoolCreate(0, 0), 0);
  EXPECT_EQ(LowMemHandlerAdd(&FreeStash), -1);
  KernelTestFailAllocAfter(-1);
  EXPECT_NE(PoolAlloc(pool, 10, 1), nullptr);
  EXPECT_EQ(PoolAlloc(0x1234, 10, 1), nullptr);   // no such pool
}

TEST_F(Pool, GlobalMemoryHelpers) {
  auto* p = static_cast<uint8_t*>(GlobalMemAlloc(100000));
  ASSERT_NE(p, nullptr);
  p[99999] = 1;
  EXPECT_EQ(GlobalMemFree(p + 10), 0);
  int local = 0;
  EXPECT_EQ(GlobalMemFree(&local), 1);
  void* q = GlobalMemAllocFlags(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(GlobalMemRelease(q), 0);
  EXPECT_GT(FreeSpace(), 0u);
}

// A run of blocks lies where as many single requests from one free block
// would put them: each is an ordinary block that frees alone, in any order,
// with its neighbours coalescing, the counts agreeing and a rest too small
// to stand alone becoming the last block's slack.
TEST_F(Pool, RunOfBlocksIsOrdinaryBlocksCutFromOneFreeBlock) {
  struct Case { uint16_t size; unsigned count; uint16_t zeroFill; };
  const Case cases[] = {{10, 40, 0}, {10, 5000, 0}, {1, 7, 0}, {33, 64, 1}, {10, 2, 1}, {200, 30, 0}};
  for (const Case& c : cases) {
    uint16_t id = PoolCreate(uint16_t(kPoolHasSmallHeader | (c.zeroFill ? 0 : kPoolNoZeroFill)), 1024);
    ASSERT_NE(id, 0);
    void* first = PoolAlloc(id, 20, 3);   // a segment with something in it
    std::vector<void*> got;
    while (got.size() < c.count) {
      void* out[64];
      unsigned want = unsigned(std::min<size_t>(64, c.count - got.size()));
      DWORD before = Used(id);
      unsigned n = PoolAllocRun(id, c.size, 9, out, want);
      ASSERT_GE(n, 1u);
      ASSERT_LE(n, want);
      const DWORD gross = std::max<DWORD>(10, ((c.size + 1u) & ~1u) + 2);
      EXPECT_GE(Used(id) - before, n * gross);
      EXPECT_LT(Used(id) - before, n * gross + 10);
      for (unsigned j = 0; j < n; ++j) {
        EXPECT_EQ(BlockInfo(out[j]), 9);
        auto* p = static_cast<uint8_t*>(out[j]);
        if (c.zeroFill) {
          for (uint16_t k = 0; k < c.size; ++k) ASSERT_EQ(p[k], 0);
        }
        std::memset(p, int(j + 1), c.size);
        if (j) {
          EXPECT_EQ(p, static_cast<uint8_t*>(out[j - 1]) + gross);
        }
        got.push_back(p);
      }
      ASSERT_EQ(PoolVerify(id), 0) << c.size;
    }
    // Every other block first, then the rest backwards.
    std::vector<void*> order;
    for (size_t i = 0; i < got.size(); i += 2) order.push_back(got[i]);
    for (size_t i = got.size(); i-- > 0;)
      if (i % 2) order.push_back(got[i]);
    for (size_t i = 0; i < order.size(); ++i) {
      PoolFree(c.size, order[i]);
      if (i % 7 == 0) {
        ASSERT_EQ(PoolVerify(id), 0) << c.size << " " << i;
      }
    }
    PoolFree(20, first);
    EXPECT_EQ(PoolSegmentCount(id), 0) << c.size;
    PoolDestroy(id);
  }
}

TEST_F(Pool, RunTakesTheBlockASingleRequestWouldAndCountsItsSlack) {
  // A free block of 200 bytes between two held ones: 16 blocks of 12 bytes
  // take 192, and the 8 left over are the last one's slack.
  auto b = FillSegment(pool, {102, 200});
  PoolFree(198, b[1]);
  const DWORD used = Used(pool);
  void* out[20];
  ASSERT_EQ(PoolAllocRun(pool, 10, 4, out, 20), 16u);
  EXPECT_EQ(out[0], b[1]);
  EXPECT_EQ(Used(pool) - used, 200u);
  ASSERT_EQ(PoolVerify(pool), 0);
  for (int j = 15; j >= 0; --j) PoolFree(10, out[j]);
  ASSERT_EQ(PoolVerify(pool), 0);
  EXPECT_EQ(Used(pool), used);
  // The whole block came back.
  EXPECT_EQ(PoolAlloc(pool, 198, 5), b[1]);
  // A pool without room grows for a run as for one block; a bad id gives 0.
  uint16_t empty = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
  ASSERT_EQ(PoolAllocRun(empty, 10, 4, out, 20), 1u);
  EXPECT_EQ(PoolSegmentCount(empty), 1);
  EXPECT_EQ(PoolAllocRun(0x0FFF, 10, 4, out, 20), 0u);
  EXPECT_EQ(PoolAllocRun(empty, 10, 4, out, 0), 0u);
}

// A random mix of both block kinds checked against a model: contents
// survive, the byte counts agree, and everything freed leaves no segment.
TEST_F(Pool, RandomMixAgreesWithModel) {
  uint16_t big = PoolCreate(0, 1000);
  struct Live { uint8_t* p; uint16_t size; bool small; uint8_t fill; };
  std::vector<Live> live;
  std::mt19937 rng(42);
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || rng() % 100 < 55) {
      bool small = rng() % 2 == 0;
      uint16_t size = uint16_t(rng() % 8 == 0 ? rng() % 6000 : rng() % 120);
      auto* p = static_cast<uint8_t*>(small ? PoolAlloc(pool, size, 9) : BlockAlloc(big, size, 9));
      ASSERT_NE(p, nullptr);
      uint8_t fill = uint8_t(rng());
      std::memset(p, fill, size);
      live.push_back({p, size, small, fill});
    } else {
      size_t i = rng() % live.size();
      Live l = live[i];
      for (uint16_t k = 0; k < l.size; ++k) ASSERT_EQ(l.p[k], l.fill);
      if (l.small) PoolFree(l.size, l.p); else BlockFree(l.p);
      live[i] = live.back();
      live.pop_back();
    }
    if (step % 997 == 0) {
      ASSERT_EQ(PoolVerify(pool), 0) << step;
      ASSERT_EQ(PoolVerify(big), 0) << step;
    }
  }
  for (const Live& l : live) {
    for (uint16_t k = 0; k < l.size; ++k) ASSERT_EQ(l.p[k], l.fill);
    if (l.small) PoolFree(l.size, l.p); else BlockFree(l.p);
  }
  EXPECT_EQ(PoolSegmentCount(pool), 0);
  EXPECT_EQ(PoolSegmentCount(big), 0);
}

// Where each block lands is part of the pool's behaviour (saved far
// pointers, segment release): a fixed mix of the cell store's shapes (runs of
// equal small bodies, growing arrays freed behind them, scattered frees) is
// folded into one figure taken before the search learned to skip segments.
TEST_F(Pool, PlacementOfAFixedMixIsUnchanged) {
  uint16_t cells = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 1024);
  uint16_t blocks = PoolCreate(0, 0);
  struct Live { void* p; uint16_t size; bool small; };
  std::vector<Live> live;
  std::mt19937 rng(7);
  uint64_t h = 1469598103934665603ull;
  auto fold = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 1099511628211ull;
  };
  void* array = nullptr;
  uint16_t arraySize = 0;
  for (int step = 0; step < 60000; ++step) {
    unsigned r = rng() % 1000;
    if (r < 700 || live.empty()) {
      static const uint16_t kSizes[] = {10, 10, 10, 10, 2, 20, 63, 10, 118, 10};
      uint16_t size = kSizes[rng() % 10];
      bool small = rng() % 16 != 0;
      void* p = small ? PoolAlloc(cells, size, 4) : BlockAlloc(blocks, size, 4);
      ASSERT_NE(p, nullptr);
      fold(PoolFarOf(p));
      live.push_back({p, size, small});
    } else if (r < 720) {
      uint16_t next = uint16_t(arraySize == 0 ? 64 : std::min(arraySize * 2, 16384));
      void* q = PoolAlloc(cells, next, 5);
      ASSERT_NE(q, nullptr);
      fold(PoolFarOf(q));
      if (array != nullptr) PoolFree(arraySize, array);
      array = q;
      arraySize = next == 16384 ? 0 : next;
      if (arraySize == 0) {
        PoolFree(16384, array);
        array = nullptr;
      }
    } else {
      size_t i = rng() % live.size();
      if (live[i].small) PoolFree(live[i].size, live[i].p); else BlockFree(live[i].p);
      live[i] = live.back();
      live.pop_back();
    }
    if (step % 4999 == 0) {
      ASSERT_EQ(PoolVerify(cells), 0) << step;
      ASSERT_EQ(PoolVerify(blocks), 0) << step;
    }
  }
  fold(PoolSegmentCount(cells));
  fold(Total(cells));
  fold(Used(cells));
  fold(Total(blocks));
  EXPECT_EQ(h, kPlacementFigure);
  for (const Live& l : live) {
    if (l.small) PoolFree(l.size, l.p); else BlockFree(l.p);
  }
  if (array != nullptr) PoolFree(arraySize, array);
  EXPECT_EQ(PoolSegmentCount(cells), 0);
  EXPECT_EQ(PoolSegmentCount(blocks), 0);
}

// Three full-size segments, each left with a tail of free bytes after a big
// block: requests go to the newest segment that has room, also after the
// search has moved on to an older one.
TEST_F(Pool, RequestsTakeTheNewestSegmentWithRoom) {
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, kPoolSegmentMax);
  uint8_t* big[3];
  for (auto& b : big) {
    b = static_cast<uint8_t*>(PoolAlloc(id, 60000, 1));
    ASSERT_NE(b, nullptr);
    if (&b == &big[0]) {
      ASSERT_NE(PoolAlloc(id, 10, 1), nullptr);   // keeps the oldest segment
    }
  }
  ASSERT_EQ(PoolSegmentCount(id), 3);
  auto segOf = [&](const void* p) {
    for (int k = 0; k < 3; ++k) {
      auto d = static_cast<const uint8_t*>(p) - big[k];
      if (d > 0 && d < kPoolSegmentMax) return k;
    }
    return -1;
  };
  // 100-byte requests fill the newest segment, then move to the middle one.
  std::vector<void*> inNewest;
  void* first = nullptr;
  for (;;) {
    void* p = PoolAlloc(id, 100, 2);
    ASSERT_NE(p, nullptr);
    if (segOf(p) != 2) {
      EXPECT_EQ(segOf(p), 1);
      first = p;
      break;
    }
    inNewest.push_back(p);
  }
  ASSERT_GT(inNewest.size(), 10u);
  // A freed block in the newest segment is taken again before the middle one.
  void* freed = inNewest[5];
  PoolFree(100, freed);
  EXPECT_EQ(PoolAlloc(id, 100, 2), freed);
  void* again = PoolAlloc(id, 100, 2);
  EXPECT_EQ(segOf(again), 1);
  EXPECT_EQ(static_cast<uint8_t*>(again) - static_cast<uint8_t*>(first), 102);
  // The newest segment keeps a tail too short for 100 bytes but not for 10.
  void* small = PoolAlloc(id, 10, 3);
  EXPECT_EQ(segOf(small), 2);
  // A freed big block in the oldest segment is not reached while the middle
  // one has room, and is reached once it has none.
  PoolFree(60000, big[0]);
  void* mid = PoolAlloc(id, 100, 2);
  EXPECT_EQ(segOf(mid), 1);
  void* large = PoolAlloc(id, 20000, 2);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(large), big[0]);
  EXPECT_EQ(PoolVerify(id), 0);
  EXPECT_EQ(PoolSegmentCount(id), 3);
}

// Many segments, each left with a tail of a different size; a segment in
// the middle released and others given room again: every request still goes
// to the newest segment whose largest block holds it.
TEST_F(Pool, NewestSegmentWithRoomAfterReleasesInTheMiddle) {
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, kPoolSegmentMax);
  struct Seg { uint8_t* big; uint8_t* small; uint16_t tail; };
  std::vector<Seg> segs;
  for (int k = 0; k < 40; ++k) {
    uint16_t bigSize = uint16_t(kPoolSegmentMax - kPoolSegmentHeader - 2 - 12 - 2 - 40 * (k % 13 + 1));
    auto* big = static_cast<uint8_t*>(PoolAlloc(id, bigSize, 1));
    auto* small = static_cast<uint8_t*>(PoolAlloc(id, 10, 1));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(PoolSegmentCount(id), k + 1);
    segs.push_back({big, small, uint16_t(40 * (k % 13 + 1))});
  }
  auto segOf = [&](const void* p) {
    for (size_t k = 0; k < segs.size(); ++k) {
      auto d = static_cast<const uint8_t*>(p) - segs[k].big;
      if (d >= 0 && d < kPoolSegmentMax) return int(k);
    }
    return -1;
  };
  // Releasing segment 17 moves the newer ones down in the list.
  PoolFree(uint16_t(kPoolSegmentMax - kPoolSegmentHeader - 2 - 12 - 2 - segs[17].tail), segs[17].big);
  PoolFree(10, segs[17].small);
  ASSERT_EQ(PoolSegmentCount(id), 39);
  segs[17] = {nullptr, nullptr, 0};
  ASSERT_EQ(PoolVerify(id), 0);
  // The newest segment with a tail of at least n bytes, by the model.
  auto expected = [&](uint16_t n) {
    for (int k = int(segs.size()) - 1; k >= 0; --k)
      if (segs[size_t(k)].big != nullptr && segs[size_t(k)].tail >= n) return k;
    return -1;
  };
  for (uint16_t n : {uint16_t(500), uint16_t(450), uint16_t(200), uint16_t(40), uint16_t(480), uint16_t(100)}) {
    int want = expected(n);
    void* p = PoolAlloc(id, uint16_t(n - 2), 2);
    ASSERT_NE(p, nullptr);
    if (want < 0) {
      EXPECT_EQ(segOf(p), -1) << n;   // a new segment
      continue;
    }
    EXPECT_EQ(segOf(p), want) << n;
    segs[size_t(want)].tail = uint16_t(segs[size_t(want)].tail - n);
    ASSERT_EQ(PoolVerify(id), 0);
  }
}

// Repeated requests of one size fill the holes of older segments while
// frees give newer segments room again and a segment in the middle goes
// away: each request still goes to the newest segment whose largest block
// holds it, by a model of each segment's one free block.
TEST_F(Pool, RepeatedRequestsFollowRoomGivenBackToNewerSegments) {
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, kPoolSegmentMax);
  struct Seg {
    uint8_t* big = nullptr;
    uint8_t* small = nullptr;
    uint16_t bigSize = 0;
    uint16_t room = 0;   // bytes of the segment's free block
    struct Taken {
      void* p;
      uint16_t gross;   // bytes asked for, with the header
      uint16_t took;    // bytes the block has
    };
    std::vector<Taken> taken;
  };
  std::vector<Seg> segs(30);
  for (size_t k = 0; k < segs.size(); ++k) {
    Seg& g = segs[k];
    g.room = uint16_t(100 + 60 * ((k * 7) % 17));
    g.bigSize = uint16_t(kPoolSegmentMax - kPoolSegmentHeader - 2 - 12 - g.room);
    g.big = static_cast<uint8_t*>(PoolAlloc(id, g.bigSize, 1));
    g.small = static_cast<uint8_t*>(PoolAlloc(id, 10, 1));
    ASSERT_NE(g.big, nullptr);
    ASSERT_NE(g.small, nullptr);
    ASSERT_EQ(PoolSegmentCount(id), int(k + 1));
  }
  auto segOf = [&](const void* p) {
    for (size_t k = 0; k < segs.size(); ++k) {
      auto d = static_cast<const uint8_t*>(p) - segs[k].big;
      if (segs[k].big != nullptr && d >= 0 && d < kPoolSegmentMax) return int(k);
    }
    return -1;
  };
  auto expected = [&](uint16_t gross) {
    for (int k = int(segs.size()) - 1; k >= 0; --k)
      if (segs[size_t(k)].big != nullptr && segs[size_t(k)].room >= gross) return k;
    return -1;
  };
  const uint16_t kGross[] = {12, 12, 12, 12, 12, 14, 24, 40, 100, 302, 12, 12};
  std::mt19937 rng(23);
  for (int step = 0; step < 3000; ++step) {
    const unsigned op = rng() % 10;
    if (step == 1500) {
      // Segment 12 released: the newer segments move down in the list.
      Seg& g = segs[12];
      while (!g.taken.empty()) {
        PoolFree(uint16_t(g.taken.back().gross - 2), g.taken.back().p);
        g.taken.pop_back();
      }
      PoolFree(10, g.small);
      PoolFree(g.bigSize, g.big);
      ASSERT_EQ(PoolSegmentCount(id), 29);
      g = Seg{};
    } else if (op < 7) {
      const uint16_t gross = kGross[rng() % (sizeof kGross / sizeof kGross[0])];
      const int want = expected(gross);
      if (want < 0) continue;   // a new segment would leave the model
      void* p = PoolAlloc(id, uint16_t(gross - 2), 2);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(segOf(p), want) << "step " << step << ", " << gross << " bytes";
      Seg& g = segs[size_t(want)];
      // A rest too short for a block goes with the request.
      const uint16_t took = g.room >= gross + kPoolMinBlock ? gross : g.room;
      g.room = uint16_t(g.room - took);
      g.taken.push_back({p, gross, took});
    } else {
      // The last block taken from a segment goes back and joins its free
      // block, so each segment keeps one.
      Seg& g = segs[rng() % segs.size()];
      if (g.big == nullptr || g.taken.empty()) continue;
      PoolFree(uint16_t(g.taken.back().gross - 2), g.taken.back().p);
      g.room = uint16_t(g.room + g.taken.back().took);
      g.taken.pop_back();
    }
    ASSERT_EQ(PoolVerify(id), 0) << "step " << step;
  }
}

// The searches' quick forms (the newest segment apart from the room tree,
// the summary of the size bitmap, the start bits taken a word at a time, run
// blocks marked in one pass) against their plain forms over the same
// sequences: every block lands at the same place, runs are as long, and the
// segments, their bytes and bytes in use agree after every step.
struct PathCase {
  const char* name;
  uint16_t flags;
  uint16_t unit;
  unsigned seed;
  int steps;
  int runPct;      // runs of equal small bodies
  int arrayPct;    // an array grown by doubling, the old one freed behind it
  int freePct;     // a live block freed
  int dropPct;     // every block of one segment freed, so it goes away
  int bigPct;      // share of single requests of up to 6,000 bytes
};

std::vector<uint64_t> PathTrace(const PathCase& c) {
  std::vector<uint64_t> trace;
  EXPECT_EQ(MemoryInit(), 0);
  const uint16_t id = PoolCreate(c.flags, c.unit);
  EXPECT_NE(id, 0);
  const bool small = (c.flags & kPoolHasSmallHeader) != 0;
  struct Live { void* p; uint16_t size; };
  std::vector<Live> live;
  std::mt19937 rng(c.seed);
  void* array = nullptr;
  uint16_t arraySize = 0;
  auto alloc = [&](uint16_t size) {
    void* p = small ? PoolAlloc(id, size, 3) : BlockAlloc(id, size, 3);
    trace.push_back(p != nullptr ? PoolFarOf(p) : 0);
    return p;
  };
  auto release = [&](const Live& l) {
    if (small) PoolFree(l.size, l.p); else BlockFree(l.p);
  };
  for (int step = 0; step < c.steps; ++step) {
    const int r = int(rng() % 100);
    if (r < c.runPct && small) {
      void* out[128];
      const uint16_t size = uint16_t(rng() % 4 == 0 ? rng() % 40 : 10);
      const unsigned n = PoolAllocRun(id, size, 4, out, 1 + rng() % 128);
      trace.push_back(n);
      for (unsigned k = 0; k < n; ++k) {
        trace.push_back(PoolFarOf(out[k]));
        live.push_back({out[k], size});
      }
    } else if (r < c.runPct + c.arrayPct) {
      const uint16_t next = uint16_t(arraySize == 0 ? 64 : std::min(arraySize * 2, 16384));
      void* q = alloc(next);
      if (q == nullptr) break;
      if (array != nullptr) release({array, arraySize});
      array = q;
      arraySize = next;
      if (next == 16384) {
        release({array, arraySize});
        array = nullptr;
        arraySize = 0;
      }
    } else if (r < c.runPct + c.arrayPct + c.freePct && !live.empty()) {
      const size_t i = rng() % live.size();
      release(live[i]);
      live[i] = live.back();
      live.pop_back();
    } else if (r < c.runPct + c.arrayPct + c.freePct + c.dropPct && !live.empty()) {
      const FarPtr seg = PoolFarOf(live[rng() % live.size()].p) >> 16;
      for (size_t i = 0; i < live.size();) {
        if (PoolFarOf(live[i].p) >> 16 == seg) {
          release(live[i]);
          live[i] = live.back();
          live.pop_back();
        } else {
          ++i;
        }
      }
    } else {
      const uint16_t size = uint16_t(int(rng() % 100) < c.bigPct ? rng() % 6000 : rng() % 120);
      void* p = alloc(size);
      if (p == nullptr) break;
      live.push_back({p, size});
    }
    DWORD total = 0, used = 0;
    PoolStatsOf(id, &total, &used);
    trace.push_back((uint64_t(PoolSegmentCount(id)) << 32) | total);
    trace.push_back(used);
    if (step % 401 == 0) {
      EXPECT_EQ(PoolVerify(id), 0) << c.name << " step " << step;
    }
  }
  EXPECT_EQ(PoolVerify(id), 0) << c.name;
  for (const Live& l : live) release(l);
  if (array != nullptr) release({array, arraySize});
  EXPECT_EQ(PoolSegmentCount(id), 0) << c.name;
  PoolsTeardown();
  return trace;
}

TEST_F(Pool, QuickSearchesPlaceAsThePlainOnes) {
  const PathCase kCases[] = {
      // The reader's fill: long runs of number bodies, slot arrays outgrowing
      // their class, 1,024-byte growth.
      {"reader fill", kPoolHasSmallHeader | kPoolNoZeroFill, 1024, 1, 6000, 55, 15, 10, 0, 0},
      // Formula entry: single bodies and arrays, few frees.
      {"formula entry", kPoolHasSmallHeader | kPoolNoZeroFill, 1024, 2, 8000, 0, 10, 5, 0, 0},
      // Scattered frees of all sizes, blocks over 2,048 bytes among them.
      {"scattered", kPoolHasSmallHeader | kPoolNoZeroFill, 1024, 3, 8000, 10, 5, 40, 0, 20},
      // Whole segments given back, the newest and older ones.
      {"segments released", kPoolHasSmallHeader | kPoolNoZeroFill, 4080, 4, 6000, 20, 5, 20, 3, 10},
      // Full-size segments and 4-byte headers.
      {"sized blocks", 0, kPoolSegmentMax, 5, 6000, 0, 10, 35, 2, 30},
      {"sized blocks, small unit", 0, 1000, 6, 6000, 0, 5, 45, 1, 15},
  };
  PoolsTeardown();
  for (const PathCase& c : kCases) {
    PoolTestGeneralPaths(1);
    const std::vector<uint64_t> plain = PathTrace(c);
    PoolTestGeneralPaths(0);
    const std::vector<uint64_t> quick = PathTrace(c);
    EXPECT_GT(plain.size(), size_t(c.steps)) << c.name;
    ASSERT_EQ(quick.size(), plain.size()) << c.name;
    size_t diff = 0;
    while (diff < quick.size() && quick[diff] == plain[diff]) ++diff;
    EXPECT_EQ(diff, quick.size()) << c.name << ": first difference at entry " << diff;
  }
  ASSERT_EQ(MemoryInit(), 0);
}

using PoolDeath = Pool;

TEST_F(PoolDeath, BadFreesAbortInsteadOfCorrupting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void* p = PoolAlloc(pool, 40, 1);
  void* q = PoolAlloc(pool, 40, 1);
  ASSERT_NE(q, nullptr);
  EXPECT_DEATH(PoolFree(60, p), "wrong size");
  EXPECT_DEATH(PoolFree(4, p), "wrong size");
  int local = 0;
  EXPECT_DEATH(PoolFree(4, &local), "outside every pool");
  EXPECT_DEATH(PoolFree(40, static_cast<uint8_t*>(p) + 4), "no block");
  EXPECT_DEATH(BlockFree(p), "2-byte header");
  PoolFree(40, p);
  EXPECT_DEATH(PoolFree(40, p), "freed twice");
  uint16_t big = PoolCreate(0, 0);
  void* b = BlockAlloc(big, 40, 1);
  EXPECT_DEATH(PoolFree(40, b), "4-byte header");
  // A damaged boundary tag of the free block before a freed block.
  auto* r = static_cast<uint8_t*>(PoolAlloc(pool, 40, 1));
  auto* t = static_cast<uint8_t*>(PoolAlloc(pool, 40, 1));
  ASSERT_NE(PoolAlloc(pool, 40, 1), nullptr);
  PoolFree(40, r);
  t[-4] = 0x7E;
  EXPECT_DEATH(PoolFree(40, t), "boundary tag");
}

// A free whose size reaches over the blocks after it aborts wherever the
// starts it passes lie among the words of the start bitmap (128 bytes a
// word): the first, a middle, the last or the only word of the span.
TEST_F(PoolDeath, FreesReachingOverBlocksAbortWhereverTheStartsLie) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Layout {
    const char* name;
    uint16_t gross[3];   // blocks after the segment header; the claim ends after the third
  };
  const Layout kLayouts[] = {
      {"one word", {20, 20, 40}},
      {"first word", {40, 20, 600}},
      {"middle word", {150, 20, 500}},
      {"last word", {600, 20, 20}},
      {"two words", {100, 60, 30}},
  };
  for (const Layout& l : kLayouts) {
    uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
    void* blocks[3];
    for (int k = 0; k < 3; ++k) blocks[k] = PoolAlloc(id, uint16_t(l.gross[k] - 2), 1);
    ASSERT_NE(PoolAlloc(id, 10, 1), nullptr);
    const uint16_t all = uint16_t(l.gross[0] + l.gross[1] + l.gross[2]);
    EXPECT_DEATH(PoolFree(uint16_t(all - 2), blocks[0]), "wrong size") << l.name;
    EXPECT_DEATH(PoolFree(uint16_t(l.gross[0] + l.gross[1] - 2), blocks[0]), "wrong size") << l.name;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PoolFree(uint16_t(l.gross[k] - 2), blocks[k]), 0) << l.name;
    EXPECT_EQ(PoolVerify(id), 0) << l.name;
    PoolDestroy(id);
  }
}

}  // namespace

namespace {

// A block grown into its free neighbours ends as a block of the new size
// there would: the old bytes kept, the rest zero in a zero-filling pool, the
// tag kept, the counts right, and it frees with its new size.
TEST_F(Pool, GrowIntoNeighboursTakesTheFreeBlocksBesideIt) {
  enum Where { kNull, kSame, kPrev };
  struct Case {
    const char* name;
    uint16_t prev, grown, next;   // request sizes of the blocks in a row
    bool freePrev, freeNext;
    uint16_t newSize;
    Where where;
    DWORD usedGrows;   // what the segment's bytes in use grow by
  };
  // Blocks: prev 40 -> 42 gross, grown 20 -> 22, next 100 -> 102; a used
  // block follows them. 60 bytes take 62.
  const Case cases[] = {
      {"next free and enough, the rest stays free", 40, 20, 100, false, true, 60, kSame, 40},
      {"next free, a rest under ten is slack", 40, 20, 100, false, true, 116, kSame, 102},
      {"next free and just enough", 40, 20, 100, false, true, 122, kSame, 102},
      {"next free but too small, prev in use", 40, 20, 100, false, true, 200, kNull, 0},
      {"prev free and enough, bytes move down", 40, 20, 100, true, false, 40, kPrev, 20},
      {"prev free, a rest under ten is slack", 40, 20, 100, true, false, 56, kPrev, 42},
      {"next preferred over prev", 40, 20, 100, true, true, 60, kSame, 40},
      {"both needed", 40, 20, 100, true, true, 150, kPrev, 130},
      {"both free, exactly all three", 40, 20, 100, true, true, 164, kPrev, 144},
      {"both free but too small", 40, 20, 100, true, true, 170, kNull, 0},
      {"prev taken, the free next joins the rest", 200, 20, 20, true, true, 60, kPrev, 40},
      {"prev taken, the free next joins the slack", 30, 20, 20, true, true, 66, kPrev, 54},
      {"neither free", 40, 20, 100, false, false, 30, kNull, 0},
      {"not larger: the same pointer", 40, 20, 100, false, false, 20, kSame, 0},
  };
  for (int zero = 0; zero < 2; ++zero) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (zero ? " (zero-filled)" : ""));
      const uint16_t id = PoolCreate(zero ? kPoolHasSmallHeader : kPoolHasSmallHeader | kPoolNoZeroFill, 0);
      ASSERT_NE(id, 0);
      auto* prev = static_cast<uint8_t*>(PoolAlloc(id, c.prev, 71));
      auto* grown = static_cast<uint8_t*>(PoolAlloc(id, c.grown, 72));
      auto* next = static_cast<uint8_t*>(PoolAlloc(id, c.next, 73));
      auto* guard = static_cast<uint8_t*>(PoolAlloc(id, 30, 74));
      ASSERT_TRUE(prev && grown && next && guard);
      ASSERT_EQ(grown, prev + c.prev + 2);
      ASSERT_EQ(next, grown + c.grown + 2);
      for (unsigned k = 0; k < c.grown; ++k) grown[k] = uint8_t(k + 1);
      std::memset(guard, 0xA5, 30);
      std::memset(next, 0xEE, c.next);
      if (c.freePrev) PoolFree(c.prev, prev);
      if (c.freeNext) PoolFree(c.next, next);
      // Bytes a growth could leave behind in the free space show in a pool
      // that does not zero-fill.
      const DWORD used = Used(id);
      auto* got = static_cast<uint8_t*>(PoolGrowIntoNeighbours(c.grown, c.newSize, grown));
      const uint16_t size = c.where == kNull ? c.grown : c.newSize;
      switch (c.where) {
        case kNull: EXPECT_EQ(got, nullptr); break;
        case kSame: EXPECT_EQ(got, grown); break;
        case kPrev: EXPECT_EQ(got, prev); break;
      }
      uint8_t* at = got ? got : grown;
      EXPECT_EQ(Used(id), used + c.usedGrows);
      EXPECT_EQ(PoolVerify(id), 0);
      EXPECT_EQ(BlockInfo(at), 72);
      for (unsigned k = 0; k < c.grown; ++k) ASSERT_EQ(at[k], uint8_t(k + 1)) << k;
      if (zero) {
        for (unsigned k = c.grown; k < size; ++k) ASSERT_EQ(at[k], 0) << k;
      }
      for (unsigned k = 0; k < 30; ++k) ASSERT_EQ(guard[k], 0xA5) << k;
      if (!c.freeNext) {
        for (unsigned k = 0; k < c.next; ++k) ASSERT_EQ(next[k], 0xEE) << k;
      }
      // Freed with the size it has now, everything goes back; an equal
      // request is then served again.
      PoolFree(size, at);
      if (!c.freePrev && at != prev) PoolFree(c.prev, prev);
      if (!c.freeNext) PoolFree(c.next, next);
      EXPECT_EQ(PoolVerify(id), 0);
      EXPECT_EQ(Used(id), DWORD(32));
      void* again = PoolAlloc(id, size, 75);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(PoolVerify(id), 0);
      PoolFree(size, again);
      PoolFree(30, guard);
      EXPECT_EQ(PoolSegmentCount(id), 0) << "the emptied segment is released";
      PoolDestroy(id);
    }
  }
}

// At the pool's edges: a block that starts the segment has nothing before
// it, a block that ends it nothing after it; a null pointer is no block.
TEST_F(Pool, GrowIntoNeighboursAtTheSegmentEdges) {
  EXPECT_EQ(PoolGrowIntoNeighbours(10, 20, nullptr), nullptr);
  // First block of the segment, the free rest of the segment after it.
  auto* first = static_cast<uint8_t*>(PoolAlloc(pool, 20, 5));
  ASSERT_NE(first, nullptr);
  const DWORD total = Total(pool);
  EXPECT_EQ(PoolGrowIntoNeighbours(20, 400, first), first);
  EXPECT_EQ(Total(pool), total) << "no growth of the segment";
  EXPECT_EQ(Used(pool), DWORD(402));
  EXPECT_EQ(PoolVerify(pool), 0);
  // A request past the segment's end fails and changes nothing.
  const uint16_t all = uint16_t(total - kPoolSegmentHeader - 2);
  EXPECT_EQ(PoolGrowIntoNeighbours(400, uint16_t(all + 2), first), nullptr);
  EXPECT_EQ(Used(pool), DWORD(402));
  // Grown to the whole segment: no free block is left.
  EXPECT_EQ(PoolGrowIntoNeighbours(400, all, first), first);
  EXPECT_EQ(Used(pool), total - kPoolSegmentHeader);
  EXPECT_EQ(PoolVerify(pool), 0);
  PoolFree(all, first);
  EXPECT_EQ(PoolSegmentCount(pool), 0);

  // Last block of the segment, a free block before it.
  auto* a = static_cast<uint8_t*>(PoolAlloc(pool, 100, 6));
  const uint16_t restSize = uint16_t(Total(pool) - kPoolSegmentHeader - 102 - 2);
  auto* last = static_cast<uint8_t*>(PoolAlloc(pool, restSize, 7));
  ASSERT_TRUE(a && last);
  EXPECT_EQ(Used(pool), Total(pool) - kPoolSegmentHeader);
  std::memset(last, 0x3C, restSize);
  PoolFree(100, a);
  EXPECT_EQ(PoolGrowIntoNeighbours(restSize, uint16_t(restSize + 104), last), nullptr);
  auto* moved = static_cast<uint8_t*>(PoolGrowIntoNeighbours(restSize, uint16_t(restSize + 50), last));
  ASSERT_EQ(moved, a);
  for (unsigned k = 0; k < restSize; ++k) ASSERT_EQ(moved[k], 0x3C) << k;
  EXPECT_EQ(BlockInfo(moved), 7);
  EXPECT_EQ(PoolVerify(pool), 0);
  PoolFree(uint16_t(restSize + 50), moved);
  EXPECT_EQ(PoolSegmentCount(pool), 0);
}

}  // namespace
