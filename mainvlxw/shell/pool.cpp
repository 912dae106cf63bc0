// Memory pools: segments, blocks with boundary tags, size-ordered free lists,
// growth, the reserve and the low-memory handlers.
#include "pool.h"

#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arena.h"
#include "slots.h"

namespace {

constexpr int kOutOfMemory = 9218;

// Native descriptors. The tables live in moveable global blocks as the
// program's memory layout asks; their pointers are native.
struct PoolDesc {
  uint16_t flags;
  uint16_t segCount;
  uint16_t segCap;
  HGLOBAL segListHandle;
  int16_t* segList;   // segment numbers, oldest first; -1 beyond segCount
  uint16_t unit;
};

struct SegDesc {
  HGLOBAL handle;     // 0: descriptor free
  uint8_t* base;
  uint16_t poolId;
  uint16_t largest;   // size of the head of the free list, 0 when none
  uint16_t size;
  uint16_t used;
};

// Block starts of a segment, one bit per even offset. The pool keeps it
// beside the segment so that a free with a wrong size or pointer is caught
// before it touches the segment.
constexpr int kStartWords = (kPoolSegmentMax / 2 + 63) / 64;
struct StartMap {
  uint64_t w[kStartWords];
};

struct SegIndexEntry {
  uintptr_t base;
  uint16_t seg;
};

struct LowMemNode {
  LowMemNode* next;
  LowMemNode* prev;
  LowMemHandler routine;
  int16_t id;
};

struct MemState {
  bool up = false;
  HGLOBAL poolTableHandle = 0;
  PoolDesc* pools = nullptr;
  int poolCap = 0;
  HGLOBAL segTableHandle = 0;
  SegDesc* segs = nullptr;
  int segCap = 0;
  // Sorted by base; capacity for every segment number is taken at start so
  // that inserting never allocates.
  SegIndexEntry* index = nullptr;
  int indexCount = 0;
  StartMap** starts = nullptr;   // by segment number
  bool reserveReleased = false;
  bool reserveAllow = false;
  LowMemNode* lmHead = nullptr;
  LowMemNode* lmTail = nullptr;
  int16_t lmNextId = 1;
  bool lmRunning = false;
};

MemState g;

[[noreturn]] void Corrupt(const char* what, const void* p) {
  std::fprintf(stderr, "pool: %s (pointer %p)\n", what, p);
  std::fflush(stderr);
  std::abort();
}

#define POOL_CHECK(cond, what, p) \
  do {                            \
    if (!(cond)) Corrupt(what, p); \
  } while (0)

inline uint16_t Rd(const uint8_t* b, uint32_t off) {
  uint16_t v;
  std::memcpy(&v, b + off, 2);
  return v;
}
inline void Wr(uint8_t* b, uint32_t off, uint16_t v) { std::memcpy(b + off, &v, 2); }

inline void StartSet(uint16_t seg, uint32_t off) {
  g.starts[seg]->w[off / 128] |= uint64_t{1} << ((off / 2) % 64);
}
inline void StartClear(uint16_t seg, uint32_t off) {
  g.starts[seg]->w[off / 128] &= ~(uint64_t{1} << ((off / 2) % 64));
}
inline bool StartIs(uint16_t seg, uint32_t off) {
  return (g.starts[seg]->w[off / 128] >> ((off / 2) % 64)) & 1;
}
// True when a block starts strictly between a and b (even offsets).
bool StartBetween(uint16_t seg, uint32_t a, uint32_t b) {
  for (uint32_t off = a + 2; off < b; off += 2) {
    if ((off / 2) % 64 == 0 && off + 128 <= b && g.starts[seg]->w[off / 128] == 0) {
      off += 126;
      continue;
    }
    if (StartIs(seg, off)) return true;
  }
  return false;
}

PoolDesc* DescOf(uint16_t id) {
  if (!g.up || id == 0) return nullptr;
  int c = id & 0x0FFF;
  if (c >= g.poolCap) return nullptr;
  PoolDesc* d = &g.pools[c];
  return (d->flags & kPoolInUse) ? d : nullptr;
}

// Segment number holding p, or -1.
int SegOf(const void* p) {
  if (!g.up || p == nullptr) return -1;
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  int lo = 0, hi = g.indexCount;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (g.index[mid].base <= a) lo = mid + 1; else hi = mid;
  }
  if (lo == 0) return -1;
  const SegIndexEntry& e = g.index[lo - 1];
  const SegDesc& s = g.segs[e.seg];
  if (a >= e.base + s.size) return -1;
  return e.seg;
}

void IndexInsert(uint16_t seg) {
  uintptr_t b = reinterpret_cast<uintptr_t>(g.segs[seg].base);
  int i = g.indexCount;
  while (i > 0 && g.index[i - 1].base > b) {
    g.index[i] = g.index[i - 1];
    --i;
  }
  g.index[i] = {b, seg};
  ++g.indexCount;
}

void IndexRemove(uint16_t seg) {
  for (int i = 0; i < g.indexCount; ++i) {
    if (g.index[i].seg == seg) {
      std::memmove(&g.index[i], &g.index[i + 1], sizeof(SegIndexEntry) * (g.indexCount - i - 1));
      --g.indexCount;
      return;
    }
  }
}

// Free list of a segment, kept in descending order of size.
void FreeUnlink(uint8_t* b, uint16_t o) {
  uint16_t next = Rd(b, o + 4), prev = Rd(b, o + 6);
  if (prev != 0) Wr(b, prev + 4, next); else Wr(b, 4, next);
  if (next != 0) Wr(b, next + 6, prev);
}

void FreeInsert(uint8_t* b, uint16_t o, uint16_t size) {
  uint16_t prev = 0, p = Rd(b, 4);
  while (p != 0 && Rd(b, p + 2) > size) {
    prev = p;
    p = Rd(b, p + 4);
  }
  Wr(b, o + 4, p);
  Wr(b, o + 6, prev);
  if (prev != 0) Wr(b, prev + 4, o); else Wr(b, 4, o);
  if (p != 0) Wr(b, p + 6, o);
}

// Writes the free block's header and boundary tag (bit 7 clear: a free
// block never follows another free block).
void FreeWrite(uint8_t* b, uint16_t o, uint16_t size) {
  b[o] = 1;
  b[o + 1] = kFreeBlockMark;
  Wr(b, o + 2, size);
  Wr(b, o + size - 2, size);
}

void UpdateLargest(SegDesc& s) {
  uint16_t head = Rd(s.base, 4);
  s.largest = head != 0 ? Rd(s.base, head + 2) : 0;
}

uint32_t EvenUp(uint32_t n) { return (n + 1) & ~uint32_t{1}; }

// Block size a request takes: even, plus the header, at least 10.
uint32_t GrossSize(uint32_t size, uint32_t header) {
  uint32_t gsz = EvenUp(size) + header;
  return gsz < kPoolMinBlock ? kPoolMinBlock : gsz;
}

bool GrowTable(HGLOBAL h, DWORD bytes) {
  return GlobalReAlloc(h, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT) != 0;
}

int TakeSegDesc() {
  for (int i = 0; i < g.segCap; ++i)
    if (g.segs[i].handle == 0) return i;
  if (g.segCap + kSegTableStep > kSegTableMax) return -1;
  int n = g.segCap + kSegTableStep;
  if (!GrowTable(g.segTableHandle, DWORD(n) * sizeof(SegDesc))) return -1;
  int first = g.segCap;
  g.segCap = n;
  return first;
}

bool SegListAppend(PoolDesc* d, int16_t seg) {
  if (d->segCount == d->segCap) {
    uint16_t cap = uint16_t(d->segCap + 8);
    if (GlobalReAlloc(d->segListHandle, DWORD(cap) * 2, GMEM_MOVEABLE) == 0) return false;
    for (int i = d->segCap; i < cap; ++i) d->segList[i] = -1;
    d->segCap = cap;
  }
  d->segList[d->segCount++] = seg;
  return true;
}

// Segment bytes for a request of g: whole growth units holding the segment
// header and g, at most one full segment.
uint32_t SegmentBytesFor(uint32_t gsz, uint16_t unit) {
  uint32_t need = gsz + kPoolSegmentHeader;
  uint32_t bytes = (need + unit - 1) / unit * unit;
  bytes = EvenUp(bytes);
  return bytes > kPoolSegmentMax ? kPoolSegmentMax : bytes;
}

bool AddSegment(uint16_t id, PoolDesc* d, uint32_t gsz) {
  uint32_t bytes = SegmentBytesFor(gsz, d->unit);
  if (gsz + kPoolSegmentHeader > bytes) return false;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (h == 0) return false;
  auto* base = static_cast<uint8_t*>(GlobalLock(h));
  if (base == nullptr) {
    GlobalFree(h);
    return false;
  }
  auto* map = static_cast<StartMap*>(std::calloc(1, sizeof(StartMap)));
  int seg = map != nullptr ? TakeSegDesc() : -1;
  if (seg < 0 || !SegListAppend(d, int16_t(seg))) {
    std::free(map);
    GlobalUnlock(h);
    GlobalFree(h);
    return false;
  }
  SegDesc& s = g.segs[seg];
  s = {h, base, id, uint16_t(bytes - kPoolSegmentHeader), uint16_t(bytes), 0};
  g.starts[seg] = map;
  Wr(base, 0, id);
  Wr(base, 2, uint16_t(seg));
  Wr(base, 4, kPoolSegmentHeader);
  FreeWrite(base, kPoolSegmentHeader, uint16_t(bytes - kPoolSegmentHeader));
  Wr(base, kPoolSegmentHeader + 4, 0);
  Wr(base, kPoolSegmentHeader + 6, 0);
  StartSet(uint16_t(seg), kPoolSegmentHeader);
  IndexInsert(uint16_t(seg));
  return true;
}

// Grows the pool's newest segment in place by whole units holding g; the
// added bytes join a free block that ends where the segment ended.
bool GrowNewest(PoolDesc* d, uint32_t gsz) {
  if (d->segCount == 0) return false;
  uint16_t seg = uint16_t(d->segList[d->segCount - 1]);
  SegDesc& s = g.segs[seg];
  uint32_t added = EvenUp((gsz + d->unit - 1) / d->unit * d->unit);
  uint32_t newSize = s.size + added;
  if (newSize > kPoolSegmentMax) return false;
  if (GlobalReAlloc(s.handle, newSize, GMEM_MOVEABLE) == 0) return false;
  void* again = GlobalLock(s.handle);
  GlobalUnlock(s.handle);
  POOL_CHECK(again == s.base, "segment moved when it grew", s.base);
  uint8_t* b = s.base;
  uint16_t oldEnd = s.size;
  uint16_t o = oldEnd, size = uint16_t(added);
  for (uint16_t p = Rd(b, 4); p != 0; p = Rd(b, p + 4)) {
    if (p + Rd(b, p + 2) == oldEnd) {
      FreeUnlink(b, p);
      o = p;
      size = uint16_t(Rd(b, p + 2) + added);
      break;
    }
  }
  s.size = uint16_t(newSize);
  if (o == oldEnd) StartSet(seg, o);
  FreeWrite(b, o, size);
  FreeInsert(b, o, size);
  UpdateLargest(s);
  return true;
}

void ReleaseSegment(PoolDesc* d, uint16_t seg) {
  for (int i = 0; i < d->segCount; ++i) {
    if (d->segList[i] == int16_t(seg)) {
      std::memmove(&d->segList[i], &d->segList[i + 1], sizeof(int16_t) * (d->segCount - i - 1));
      d->segList[--d->segCount] = -1;
      break;
    }
  }
  SegDesc& s = g.segs[seg];
  IndexRemove(seg);
  GlobalUnlock(s.handle);
  GlobalFree(s.handle);
  s = {};
  std::free(g.starts[seg]);
  g.starts[seg] = nullptr;
}

bool ReleaseReserve() {
  if (!g.reserveAllow || g.reserveReleased) return false;
  PoolDesc* d = DescOf(kPoolReserve);
  if (d == nullptr) return false;
  while (d->segCount > 0) ReleaseSegment(d, uint16_t(d->segList[d->segCount - 1]));
  g.reserveReleased = true;
  return true;
}

// Takes the head of the segment's free list for a block of g bytes.
void* Carve(PoolDesc* d, uint16_t seg, uint32_t gsz, uint32_t header, uint8_t tag) {
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  uint16_t o = Rd(b, 4);
  uint16_t size = Rd(b, o + 2);
  uint8_t prevFree = b[o] & 0x80;
  FreeUnlink(b, o);
  if (size >= gsz + kPoolMinBlock) {
    uint16_t rest = uint16_t(o + gsz);
    uint16_t restSize = uint16_t(size - gsz);
    FreeWrite(b, rest, restSize);
    FreeInsert(b, rest, restSize);
    StartSet(seg, rest);
    size = uint16_t(gsz);
  } else if (o + size < s.size) {
    b[o + size] &= 0x7F;
  }
  s.used = uint16_t(s.used + size);
  if (header == 2) {
    b[o] = uint8_t(prevFree | ((size - gsz) << 1));
  } else {
    b[o] = prevFree;
    Wr(b, o + 2, size);
  }
  b[o + 1] = tag;
  if (!(d->flags & kPoolNoZeroFill)) std::memset(b + o + header, 0, size - header);
  UpdateLargest(s);
  return b + o + header;
}

void* AllocCore(uint16_t id, uint32_t size, uint32_t header, uint8_t tag, bool recover) {
  if (MemoryInit() != 0) return nullptr;
  uint32_t gsz = GrossSize(size, header);
  if (gsz + kPoolSegmentHeader > kPoolSegmentMax) return nullptr;
  bool handlersRan = false;
  for (;;) {
    PoolDesc* d = DescOf(id);
    if (d == nullptr) return nullptr;
    for (int i = d->segCount - 1; i >= 0; --i) {
      uint16_t seg = uint16_t(d->segList[i]);
      if (g.segs[seg].largest >= gsz) return Carve(d, seg, gsz, header, tag);
    }
    if (GrowNewest(d, gsz)) continue;
    if (AddSegment(id, d, gsz)) continue;
    if (!recover) return nullptr;
    if (!handlersRan && !g.lmRunning) {
      handlersRan = true;
      LowMemHandlersRun();
      continue;
    }
    if (ReleaseReserve()) continue;
    return nullptr;
  }
}

// Frees the block at offset o of the segment, `size` bytes, with coalescing.
void FreeCore(uint16_t seg, uint16_t o, uint16_t size) {
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  s.used = uint16_t(s.used - size);
  uint32_t end = uint32_t(o) + size;
  if (end < s.size && (b[end] & 1)) {
    uint16_t nsz = Rd(b, end + 2);
    FreeUnlink(b, uint16_t(end));
    StartClear(seg, end);
    size = uint16_t(size + nsz);
  }
  if (b[o] & 0x80) {
    uint16_t psz = Rd(b, o - 2);
    uint16_t p = uint16_t(o - psz);
    POOL_CHECK(psz >= kPoolMinBlock && p >= kPoolSegmentHeader && b[p] == 1 && b[p + 1] == kFreeBlockMark &&
                   Rd(b, p + 2) == psz,
               "boundary tag of the free block before a freed block is damaged", b + o);
    FreeUnlink(b, p);
    StartClear(seg, o);
    o = p;
    size = uint16_t(size + psz);
  }
  FreeWrite(b, o, size);
  end = uint32_t(o) + size;
  if (end < s.size) b[end] |= 0x80;
  FreeInsert(b, o, size);
  UpdateLargest(s);
  if (s.largest == s.size - kPoolSegmentHeader) {
    PoolDesc* d = DescOf(s.poolId);
    POOL_CHECK(d != nullptr, "segment of no pool", b);
    ReleaseSegment(d, seg);
    ReserveRetake(kReserveBytes);
  }
}

// Finds and checks the block whose data starts at p. Returns its segment and
// block offset.
void Locate(const void* p, uint32_t header, uint16_t* segOut, uint16_t* offOut) {
  int seg = SegOf(p);
  POOL_CHECK(seg >= 0, "free of a pointer outside every pool", p);
  const SegDesc& s = g.segs[seg];
  PoolDesc* d = DescOf(s.poolId);
  POOL_CHECK(d != nullptr, "segment of no pool", p);
  POOL_CHECK(header == 2 || !(d->flags & kPoolHasSmallHeader), "BlockFree of a block with a 2-byte header", p);
  POOL_CHECK(header == 4 || (d->flags & kPoolHasSmallHeader), "PoolFree of a block with a 4-byte header", p);
  uintptr_t off = reinterpret_cast<const uint8_t*>(p) - s.base;
  POOL_CHECK(off >= kPoolSegmentHeader + header && off % 2 == 0, "free of a pointer that is no block", p);
  uint16_t o = uint16_t(off - header);
  POOL_CHECK(StartIs(uint16_t(seg), o), "free of a pointer that is no block", p);
  POOL_CHECK(!(s.base[o] & 1), "block freed twice", p);
  *segOut = uint16_t(seg);
  *offOut = o;
}

// Checks that a block of `size` bytes at o ends where the next block starts.
void CheckExtent(uint16_t seg, uint16_t o, uint32_t size, const void* p) {
  const SegDesc& s = g.segs[seg];
  uint32_t end = uint32_t(o) + size;
  POOL_CHECK(size >= kPoolMinBlock && size % 2 == 0 && end <= s.size, "free with a wrong size", p);
  POOL_CHECK(end == s.size || StartIs(seg, end), "free with a wrong size", p);
  POOL_CHECK(!StartBetween(seg, o, end), "free with a wrong size", p);
}

void DestroyDesc(PoolDesc* d) {
  while (d->segCount > 0) ReleaseSegment(d, uint16_t(d->segList[d->segCount - 1]));
  if (d->segListHandle != 0) {
    GlobalUnlock(d->segListHandle);
    GlobalFree(d->segListHandle);
  }
  *d = {};
}

}  // namespace

int MemoryInit() {
  if (g.up) return 0;
  g = MemState{};
  g.poolTableHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(kPoolTableStart) * sizeof(PoolDesc));
  g.segTableHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(kSegTableStart) * sizeof(SegDesc));
  if (g.poolTableHandle != 0) g.pools = static_cast<PoolDesc*>(GlobalLock(g.poolTableHandle));
  if (g.segTableHandle != 0) g.segs = static_cast<SegDesc*>(GlobalLock(g.segTableHandle));
  g.index = static_cast<SegIndexEntry*>(std::calloc(kSegTableMax, sizeof(SegIndexEntry)));
  g.starts = static_cast<StartMap**>(std::calloc(kSegTableMax, sizeof(StartMap*)));
  if (g.pools == nullptr || g.segs == nullptr || g.index == nullptr || g.starts == nullptr) {
    g.up = true;
    PoolsTeardown();
    return kOutOfMemory;
  }
  g.poolCap = kPoolTableStart;
  g.segCap = kSegTableStart;
  g.up = true;
  if (PoolCreate(0, 0) != kPoolZero || PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0) != kPoolGeneral ||
      PoolCreate(0, 0) != kPoolReserve || BlockAlloc(kPoolReserve, kReserveBytes, kTagReserve) == nullptr) {
    PoolsTeardown();
    return kOutOfMemory;
  }
  return 0;
}

void PoolsTeardown() {
  if (!g.up) return;
  ArenasForget();
  if (g.pools != nullptr) {
    for (int i = 0; i < g.poolCap; ++i)
      if (g.pools[i].flags & kPoolInUse) DestroyDesc(&g.pools[i]);
  }
  if (g.poolTableHandle != 0) {
    GlobalUnlock(g.poolTableHandle);
    GlobalFree(g.poolTableHandle);
  }
  if (g.segTableHandle != 0) {
    GlobalUnlock(g.segTableHandle);
    GlobalFree(g.segTableHandle);
  }
  std::free(g.index);
  std::free(g.starts);
  g = MemState{};
}

uint16_t PoolCreate(uint16_t flags, uint16_t unit) {
  if (MemoryInit() != 0) return 0;
  int c = 0;
  while (c < g.poolCap && (g.pools[c].flags & kPoolInUse)) ++c;
  if (c == g.poolCap) {
    if (g.poolCap + kPoolTableStep > kPoolTableMax) return 0;
    int n = g.poolCap + kPoolTableStep;
    if (!GrowTable(g.poolTableHandle, DWORD(n) * sizeof(PoolDesc))) return 0;
    g.poolCap = n;
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  if (h == 0) return 0;
  auto* list = static_cast<int16_t*>(GlobalLock(h));
  if (list == nullptr) {
    GlobalFree(h);
    return 0;
  }
  for (int i = 0; i < 8; ++i) list[i] = -1;
  PoolDesc& d = g.pools[c];
  d.flags = uint16_t(flags | kPoolInUse);
  d.segCount = 0;
  d.segCap = 8;
  d.segListHandle = h;
  d.segList = list;
  d.unit = unit != 0 ? unit : kPoolDefaultUnit;
  return PoolIdOf(uint16_t(c));
}

void PoolDestroy(uint16_t id) {
  PoolDesc* d = DescOf(id);
  if (d != nullptr) DestroyDesc(d);
}

void* PoolAlloc(uint16_t id, uint16_t size, uint8_t tag) { return AllocCore(id, size, 2, tag, true); }

int PoolFree(uint16_t size, void* p) {
  if (p == nullptr) return 1;
  uint16_t seg, o;
  Locate(p, 2, &seg, &o);
  uint8_t* b = g.segs[seg].base;
  uint32_t slack = (b[o] >> 1) & 0x3F;
  POOL_CHECK(slack < kPoolMinBlock, "free with a wrong size", p);
  uint32_t bsize = GrossSize(size, 2) + slack;
  CheckExtent(seg, o, bsize, p);
  FreeCore(seg, o, uint16_t(bsize));
  return 0;
}

void* PoolRealloc(uint16_t oldSize, uint16_t newSize, void* p) {
  if (newSize <= oldSize) return p;
  int seg = SegOf(p);
  if (seg < 0) return nullptr;
  uint8_t tag = static_cast<uint8_t*>(p)[-1];
  void* q = PoolAlloc(g.segs[seg].poolId, newSize, tag);
  if (q == nullptr) return nullptr;
  std::memcpy(q, p, oldSize);
  PoolFree(oldSize, p);
  return q;
}

void* BlockAlloc(uint16_t id, uint16_t size, uint8_t tag) {
  if (size > kBlockSizeMax) return nullptr;
  return AllocCore(id, size, 4, tag, true);
}

void BlockFree(void* p) {
  if (p == nullptr) return;
  uint16_t seg, o;
  Locate(p, 4, &seg, &o);
  uint16_t bsize = Rd(g.segs[seg].base, o + 2);
  CheckExtent(seg, o, bsize, p);
  FreeCore(seg, o, bsize);
}

uint16_t BlockSize(const void* p) {
  uint16_t size;
  std::memcpy(&size, static_cast<const uint8_t*>(p) - 2, 2);
  return uint16_t(size - 4);
}

uint16_t BlockSizeMax() { return kBlockSizeMax; }

void* BlockResize(uint16_t newSize, void* p) {
  uint16_t old = BlockSize(p);
  if (newSize <= old) return p;
  int seg = SegOf(p);
  if (seg < 0) return nullptr;
  uint8_t tag = static_cast<uint8_t*>(p)[-3];
  void* q = BlockAlloc(g.segs[seg].poolId, newSize, tag);
  if (q == nullptr) return nullptr;
  std::memcpy(q, p, old);
  BlockFree(p);
  return q;
}

uint8_t BlockInfo(const void* p) {
  int seg = SegOf(p);
  if (seg < 0) return 0;
  PoolDesc* d = DescOf(g.segs[seg].poolId);
  if (d == nullptr) return 0;
  return static_cast<const uint8_t*>(p)[(d->flags & kPoolHasSmallHeader) ? -1 : -3];
}

uint16_t PoolOfBlock(const void* p) {
  int seg = SegOf(p);
  return seg < 0 ? 0 : Rd(g.segs[seg].base, 0);
}

void PoolStatsOf(uint16_t id, DWORD* total, DWORD* used) {
  DWORD t = 0, u = 0;
  if (PoolDesc* d = DescOf(id)) {
    for (int i = 0; i < d->segCount; ++i) {
      const SegDesc& s = g.segs[d->segList[i]];
      t += s.size;
      u += s.used;
    }
  }
  if (total != nullptr) *total = t;
  if (used != nullptr) *used = u;
}

void PoolStats(DWORD* total, DWORD* used) {
  DWORD t = 0, u = 0;
  for (int c = 0; g.up && c < g.poolCap; ++c) {
    if (!(g.pools[c].flags & kPoolInUse)) continue;
    DWORD pt, pu;
    PoolStatsOf(PoolIdOf(uint16_t(c)), &pt, &pu);
    t += pt;
    u += pu;
  }
  if (total != nullptr) *total = t;
  if (used != nullptr) *used = u;
}

uint16_t PoolSegmentCount(uint16_t id) {
  PoolDesc* d = DescOf(id);
  return d != nullptr ? d->segCount : 0;
}

int PoolCount() {
  int n = 0;
  for (int c = 0; g.up && c < g.poolCap; ++c)
    if (g.pools[c].flags & kPoolInUse) ++n;
  return n;
}

int PoolTableCapacity() { return g.poolCap; }

FarPtr PoolFarOf(const void* p) {
  if (p == nullptr) return 0;
  int seg = SegOf(p);
  POOL_CHECK(seg >= 0, "far form of a pointer outside every pool", p);
  return (FarPtr(seg) << 16) | FarPtr(static_cast<const uint8_t*>(p) - g.segs[seg].base);
}

void* PoolNear(FarPtr f) {
  if (f == 0) return nullptr;
  return g.segs[f >> 16].base + (f & 0xFFFF);
}

int ReserveRetake(uint16_t size) {
  if (!g.up) return 0;
  if (!g.reserveReleased) return 1;
  if (AllocCore(kPoolReserve, size, 4, kTagReserve, false) == nullptr) return 0;
  g.reserveReleased = false;
  return 1;
}

void ReserveAllow(int allow) { g.reserveAllow = allow != 0; }

int ReserveReleased() { return g.reserveReleased ? 1 : 0; }

int16_t LowMemHandlerAdd(LowMemHandler routine) {
  auto* n = static_cast<LowMemNode*>(SlotAlloc(kTagLowMemNode, sizeof(LowMemNode), kSlotLowMemNode));
  if (n == nullptr) return -1;
  n->next = nullptr;
  n->prev = g.lmTail;
  n->routine = routine;
  n->id = g.lmNextId++;
  if (g.lmTail != nullptr) g.lmTail->next = n; else g.lmHead = n;
  g.lmTail = n;
  return n->id;
}

void LowMemHandlerRemove(int16_t id) {
  for (LowMemNode* n = g.lmHead; n != nullptr; n = n->next) {
    if (n->id != id) continue;
    if (n->prev != nullptr) n->prev->next = n->next; else g.lmHead = n->next;
    if (n->next != nullptr) n->next->prev = n->prev; else g.lmTail = n->prev;
    MemFree(n, sizeof(LowMemNode));
    return;
  }
}

void LowMemHandlersRun() {
  if (g.lmRunning) return;
  g.lmRunning = true;
  void* saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = SlotTableAddress()[i];
  for (LowMemNode* n = g.lmHead; n != nullptr;) {
    LowMemNode* next = n->next;   // a handler may remove itself
    n->routine(1);
    n = next;
  }
  for (int i = 0; i < 4; ++i) SlotTableAddress()[i] = saved[i];
  g.lmRunning = false;
}

void* GlobalMemAlloc(DWORD n) { return GlobalMemAllocFlags(GMEM_MOVEABLE, n); }

void* GlobalMemAllocFlags(UINT flags, DWORD n) {
  HGLOBAL h = GlobalAlloc(flags, n);
  if (h == 0) return nullptr;
  void* p = GlobalLock(h);
  if (p == nullptr) GlobalFree(h);
  return p;
}

int GlobalMemFree(void* p) {
  HGLOBAL h = GlobalHandle(p);
  if (h == 0) return 1;
  GlobalUnlock(h);
  GlobalFree(h);
  return 0;
}

HGLOBAL GlobalMemRelease(void* p) {
  HGLOBAL h = GlobalHandle(p);
  if (h != 0) GlobalUnlock(h);
  return GlobalFree(h);
}

DWORD FreeSpace() { return GetFreeSpace(0); }
