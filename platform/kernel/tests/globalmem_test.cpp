#include <win/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct FailGuard {
  ~FailGuard() { KernelTestFailAllocAfter(-1); }
};

TEST(GlobalMem, AllocLockUnlockFree) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // not locked: stays at 0
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(h), 0);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // a freed handle is bad
}

TEST(GlobalMem, BadRequestsFail) {
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, GLOBAL_MAX_BLOCK + 1), 0);
  EXPECT_EQ(GlobalLock(0), nullptr);
  EXPECT_EQ(GlobalSize(0), 0u);
  EXPECT_EQ(GlobalHandle(nullptr), 0);
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), 0);
}

// A block grown a kilobyte at a time, as a pool grows its segment, then cut
// back and grown again: it never moves, what it held stays, and every byte
// it gains reads zero, zero-fill asked for or not.
TEST(GlobalMem, SmallGrowthStepsKeepBytesAndReadZero) {
  struct Case {
    UINT flags;
    DWORD start, step, top, cut;
  };
  const Case cases[] = {
      {GMEM_MOVEABLE, 1024, 1024, 0xFC00, 3000},
      {GMEM_MOVEABLE | GMEM_ZEROINIT, 1024, 1024, 0xFC00, 3000},
      {GMEM_MOVEABLE, 100, 700, 200000, 70000},   // past one segment's size
      {GMEM_MOVEABLE, 4096, 4096, 0x10000, 4096},  // page by page to a segment
      {GMEM_MOVEABLE, 2048, 30000, 0xFFFF, 5000},  // a segment's pages opened at the first step
  };
  for (const Case& c : cases) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, c.start);
    ASSERT_NE(h, 0);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    std::memset(p, 0x11, c.start);
    DWORD size = c.start;
    for (DWORD next = c.start + c.step; next <= c.top; next += c.step) {
      ASSERT_EQ(GlobalReAlloc(h, next, c.flags), h) << next;
      ASSERT_EQ(GlobalLock(h), p);
      GlobalUnlock(h);
      for (DWORD i = size; i < next; ++i) ASSERT_EQ(p[i], 0) << next << " at " << i;
      std::memset(p + size, 0x22, next - size);
      size = next;
    }
    EXPECT_EQ(GlobalSize(h), size);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[size - 1], 0x22);
    // Cut back inside the pages opened so far, then grown past them again.
    ASSERT_EQ(GlobalReAlloc(h, c.cut, GMEM_MOVEABLE), h);
    const DWORD cutPages = (c.cut + 4095) / 4096 * 4096;
    std::memset(p + c.cut, 0x33, cutPages - c.cut);  // the tail of the last page
    ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    for (DWORD i = c.cut; i < size; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[c.cut - 1], c.cut <= c.start ? 0x11 : 0x22);
    GlobalUnlock(h);
    GlobalFree(h);
  }
}

// Blocks freed and made again, as a closed file's pool segments and the
// next file's: every byte a new block holds or gains reads zero, zero-fill
// asked for or not, whether its pages come from a freed block or are
// fresh, for blocks made whole, grown a kilobyte at a time past a segment,
// shrunk and grown again, and more of them than the freed pages kept cover.
TEST(GlobalMem, BlocksMadeWhereOthersWereFreedReadZero) {
  struct Case {
    const char* name;
    unsigned blocks;
    DWORD start, step, top;
    UINT flags;
  };
  const Case cases[] = {
      {"one block grown to a segment", 1, 1024, 1024, 0xFF00, GMEM_MOVEABLE},
      {"segments of a pool", 40, 1024, 1024, 0xFF00, GMEM_MOVEABLE},
      {"made whole", 40, 0xFF00, 0, 0xFF00, GMEM_MOVEABLE},
      {"zero-fill asked for", 40, 1024, 4096, 0xFF00, GMEM_MOVEABLE | GMEM_ZEROINIT},
      {"past a segment", 8, 1000, 7000, 200000, GMEM_MOVEABLE},
      {"more than is kept", 700, 4096, 30000, 0xFF00, GMEM_MOVEABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 3; ++round) {
      std::vector<HGLOBAL> made;
      for (unsigned k = 0; k < c.blocks; ++k) {
        HGLOBAL h = GlobalAlloc(c.flags & ~GMEM_ZEROINIT, c.start);
        ASSERT_NE(h, 0);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        for (DWORD i = 0; i < c.start; ++i) ASSERT_EQ(p[i], 0) << k << " at " << i;
        DWORD size = c.start;
        std::memset(p, 0x5A, size);
        for (DWORD next = c.start + c.step; c.step && next <= c.top; next += c.step) {
          ASSERT_EQ(GlobalReAlloc(h, next, c.flags), h);
          for (DWORD i = size; i < next; ++i) ASSERT_EQ(p[i], 0) << k << " grown to " << next << " at " << i;
          std::memset(p + size, 0xA5, next - size);
          size = next;
        }
        if (round == 1) {
          // Cut back and grown again: the cut part reads zero.
          ASSERT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE), h);
          ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE), h);
          for (DWORD i = 4096; i < size; ++i) ASSERT_EQ(p[i], 0) << k << " at " << i;
          std::memset(p, 0x77, size);
        }
        GlobalUnlock(h);
        made.push_back(h);
      }
      for (HGLOBAL h : made) EXPECT_EQ(GlobalFree(h), 0);
    }
  }
}

TEST(GlobalMem, ReAllocKeepsAddressAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1000);
  ASSERT_NE(h, 0);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memset(p, 0xAB, 1000);
  // Grow while locked, past 64 KB and up to the largest block.
  for (DWORD size : {4000u, 65280u, 70000u, 1u << 20, GLOBAL_MAX_BLOCK}) {
    ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << size;
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalSize(h), size);
  }
  EXPECT_EQ(p[999], 0xAB);
  EXPECT_EQ(p[1000], 0);
  EXPECT_EQ(p[GLOBAL_MAX_BLOCK - 1], 0);
  p[GLOBAL_MAX_BLOCK - 1] = 7;
  // Shrink, dirty the tail of the last page, grow again: growth reads zero.
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
  std::memset(p + 10, 0x55, 100);  // inside the block's last page
  ASSERT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  for (DWORD i = 10; i < 200000; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(p[9], 0xAB);
  EXPECT_EQ(GlobalReAlloc(h, GLOBAL_MAX_BLOCK + 1, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GlobalSize(h), 200000u);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMem, FixedBlocksGrowInPlaceToo) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  ASSERT_NE(h, 0);
  void* p = GlobalLock(h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);  // fixed blocks keep no count
  ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalLock(h), p);
  GlobalFree(h);
}

TEST(GlobalMem, HandleFromInnerPointer) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 5000);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 300);
  auto* pa = static_cast<char*>(GlobalLock(a));
  auto* pb = static_cast<char*>(GlobalLock(b));
  EXPECT_EQ(GlobalHandle(pa), a);
  EXPECT_EQ(GlobalHandle(pa + 4999), a);
  EXPECT_EQ(GlobalHandle(pa + 5000), 0);  // past the end
  EXPECT_EQ(GlobalHandle(pb + 150), b);
  ASSERT_EQ(GlobalReAlloc(a, 9000, GMEM_MOVEABLE), a);
  EXPECT_EQ(GlobalHandle(pa + 8000), a);
  GlobalUnlock(a);
  GlobalFree(a);
  EXPECT_EQ(GlobalHandle(pa + 10), 0);
  GlobalFree(b);
}

TEST(GlobalMem, DiscardAndModify) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE, 64);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE | GMEM_DDESHARE);
  GlobalLock(h);
  EXPECT_EQ(GlobalDiscard(h), 0);  // locked blocks stay
  GlobalUnlock(h);
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  ASSERT_EQ(GlobalReAlloc(h, 128, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, 0u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[127], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), h);  // drop discardable
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDABLE, 0u);
  EXPECT_EQ(GlobalSize(h), 128u);
  GlobalFree(h);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, 0);
  EXPECT_EQ(GlobalFlags(empty) & GMEM_DISCARDED, GMEM_DISCARDED);
  GlobalFree(empty);
}

TEST(GlobalMem, InjectedFailure) {
  FailGuard guard;
  KernelTestFailAllocAfter(2);
  HGLOBAL a = GlobalAlloc(GHND, 10);
  HGLOBAL b = GlobalAlloc(GHND, 10);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
  EXPECT_EQ(GlobalReAlloc(a, 5000, GMEM_MOVEABLE), 0);  // growth fails too
  EXPECT_EQ(GlobalSize(a), 10u);
  EXPECT_EQ(GlobalReAlloc(a, 5, GMEM_MOVEABLE), a);     // shrinking needs nothing
  KernelTestFailAllocAfter(-1);
  HGLOBAL c = GlobalAlloc(GHND, 10);
  EXPECT_NE(c, 0);
  for (HGLOBAL h : {a, b, c}) GlobalFree(h);
}

TEST(GlobalMem, BudgetLimitsFreeSpace) {
  const DWORD free = GetFreeSpace(0);
  const DWORD old = KernelSetMemoryBudget(0);
  KernelSetMemoryBudget(old - free + 100000);  // 100,000 bytes of headroom
  const DWORD before = GetFreeSpace(0);
  EXPECT_EQ(before, 100000u);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 60000);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GetFreeSpace(0), before - 60000);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 60000), 0);
  EXPECT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GlobalCompact(0), 40000u);
  // A budget below what is in use lets nothing more in.
  KernelSetMemoryBudget(old - free + 1000);
  EXPECT_EQ(GetFreeSpace(0), 0u);
  EXPECT_EQ(GlobalCompact(0), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), 0);
  KernelSetMemoryBudget(old - free + 100000);
  GlobalFree(h);
  EXPECT_EQ(GetFreeSpace(0), before);
  KernelSetMemoryBudget(old);
}

TEST(GlobalMem, FreedHandlesAreNotReusedAtOnce) {
  HGLOBAL a = GlobalAlloc(GHND, 8);
  GlobalFree(a);
  HGLOBAL b = GlobalAlloc(GHND, 8);
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalSize(a), 0u);
  GlobalFree(b);
}

TEST(GlobalMem, ManyBlocksHaveDistinctHandles) {
  std::vector<HGLOBAL> hs;
  for (int i = 0; i < 2000; ++i) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 32);
    ASSERT_NE(h, 0);
    hs.push_back(h);
  }
  std::sort(hs.begin(), hs.end());
  EXPECT_EQ(std::adjacent_find(hs.begin(), hs.end()), hs.end());
  for (HGLOBAL h : hs) EXPECT_EQ(GlobalFree(h), 0);
}

TEST(LocalMem, SameMechanism) {
  HLOCAL h = LocalAlloc(LHND, 40);
  ASSERT_NE(h, 0);
  auto* p = static_cast<char*>(LocalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[39], 0);
  EXPECT_EQ(LocalHandle(p + 3), h);
  EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(LocalReAlloc(h, 400, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  EXPECT_EQ(LocalSize(h), 400u);
  EXPECT_EQ(p[399], 0);
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(LocalFree(h), 0);
  HLOCAL d = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 8);
  EXPECT_EQ(LocalFlags(d) & LMEM_DISCARDABLE, LMEM_DISCARDABLE);
  LocalFree(d);
}

}  // namespace
