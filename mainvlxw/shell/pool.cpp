// Memory pools: segments, blocks with boundary tags, size-ordered free lists,
// growth, the reserve and the low-memory handlers.
#include "pool.h"
#include "msgnum.h"

#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "arena.h"
#include "slots.h"

uint8_t* g_poolSegmentBase[kSegTableMax];

namespace {


// Native descriptors. The tables live in moveable global blocks as the
// program's memory layout asks; their pointers are native.
struct PoolDesc {
  uint16_t flags;
  uint16_t segCount;
  uint16_t segCap;
  HGLOBAL segListHandle;
  int16_t* segList;   // segment numbers, oldest first; -1 beyond segCount
  uint16_t unit;
  // The largest free block of each listed segment in a max-tree over list
  // positions (leaf of position p at leaves + p, 0 beyond segCount): the
  // newest segment with room for a request is found in a walk down the tree
  // rather than across the segments. The newest segment, which is checked
  // before the walk and takes most carves, stands apart in newestRoom with
  // its leaf held at 0, so a carve from it never climbs the tree.
  uint16_t* room;
  uint16_t leaves;
  uint16_t newestRoom;
  // What the last walk down the tree proved: no segment listed after
  // position hintPos has a block of hintMin bytes (hintMin 0: nothing
  // known). A request of at least hintMin then needs only the hint's own
  // segment checked before the walk; a fill that goes back into the holes
  // of older segments asks for the same small size again and again.
  uint16_t hintPos;
  uint16_t hintMin;
};

struct SegDesc {
  HGLOBAL handle;     // 0: descriptor free
  uint8_t* base;
  uint16_t poolId;
  uint16_t largest;   // size of the head of the free list, 0 when none
  uint16_t size;
  uint16_t used;
  uint16_t tail;      // last block of the free list, 0 when none
};

// What the pool keeps beside each segment, outside its layout:
// - the block starts, one bit per even offset, so that a free with a wrong
//   size or pointer is caught before it touches the segment;
// - for free blocks up to 2,048 bytes, the first block of each size in the
//   free list and a bitmap of the sizes present, so that a freed block finds
//   its place in the size-ordered list without walking it.
constexpr int kStartWords = (kPoolSegmentMax / 2 + 63) / 64;
constexpr uint16_t kIndexedMax = 2048;
constexpr int kClasses = kIndexedMax / 2 + 1;
constexpr int kClassWords = (kClasses + 63) / 64;
struct SegAux {
  uint64_t starts[kStartWords];
  uint16_t first[kClasses];
  uint64_t present[kClassWords];
  uint32_t presentWords;   // bit w: present[w] is not 0
  uint16_t listPos;   // place in its pool's segment list
};
static_assert(kClassWords <= 32, "one bit a word of the size bitmap");

struct SegIndexEntry {
  uintptr_t base;
  uint16_t seg;
};

// Pool blocks are only 2-byte aligned, so records kept in them are packed.
#pragma pack(push, 1)
struct LowMemNode {
  LowMemNode* next;
  LowMemNode* prev;
  LowMemHandler routine;
  int16_t id;
};
#pragma pack(pop)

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
  SegAux** aux = nullptr;   // by segment number
  // Each pool's room tree, by pool number, in ordinary memory. The pool
  // table is a moveable global block, and a tree known only from there
  // would look lost to a leak checker when a process ends without tearing
  // its pools down.
  uint16_t** rooms = nullptr;
  bool reserveReleased = false;
  bool reserveAllow = false;
  LowMemNode* lmHead = nullptr;
  LowMemNode* lmTail = nullptr;
  int16_t lmNextId = 1;
  bool lmRunning = false;
};

MemState g;

// Tests set this to have every search take its plain form (the segments
// scanned newest first, the bitmaps bit by bit), to compare the two.
bool g_generalPaths = false;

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
  g.aux[seg]->starts[off / 128] |= uint64_t{1} << ((off / 2) % 64);
}
inline void StartClear(uint16_t seg, uint32_t off) {
  g.aux[seg]->starts[off / 128] &= ~(uint64_t{1} << ((off / 2) % 64));
}
inline bool StartIs(uint16_t seg, uint32_t off) {
  return (g.aux[seg]->starts[off / 128] >> ((off / 2) % 64)) & 1;
}
// True when a block starts strictly between a and b (even offsets).
bool StartBetween(uint16_t seg, uint32_t a, uint32_t b) {
  uint32_t lo = a / 2 + 1, hi = b / 2;   // bit indices [lo, hi)
  if (lo >= hi) return false;
  if (g_generalPaths) {
    for (uint32_t k = lo; k < hi; ++k)
      if (StartIs(seg, 2 * k)) return true;
    return false;
  }
  const uint64_t* w = g.aux[seg]->starts;
  const uint32_t wl = lo / 64, wh = (hi - 1) / 64;
  const uint64_t firstMask = ~uint64_t{0} << (lo % 64);
  const uint64_t lastMask = ~uint64_t{0} >> (63 - (hi - 1) % 64);
  if (wl == wh) return (w[wl] & firstMask & lastMask) != 0;
  uint64_t m = (w[wl] & firstMask) | (w[wh] & lastMask);
  for (uint32_t i = wl + 1; i < wh; ++i) m |= w[i];
  return m != 0;
}

// The room tree. A node holds the larger of its children, so the root is
// the largest free block of every segment but the newest, and the newest
// segment with room for g is found by going right wherever the right child
// has room.
void TreeSet(PoolDesc* d, unsigned pos, uint16_t largest) {
  uint16_t* t = d->room;
  unsigned i = d->leaves + pos;
  t[i] = largest;
  for (i >>= 1; i >= 1; i >>= 1) {
    uint16_t v = std::max(t[2 * i], t[2 * i + 1]);
    if (t[i] == v) break;
    t[i] = v;
  }
}

void RoomSet(PoolDesc* d, unsigned pos, uint16_t largest) {
  if (pos > d->hintPos && largest >= d->hintMin) d->hintMin = 0;
  if (pos + 1u == d->segCount) {
    d->newestRoom = largest;
    return;
  }
  TreeSet(d, pos, largest);
}

// A segment was appended: the one that was newest takes its leaf.
void RoomAppended(PoolDesc* d) {
  if (d->segCount > 1) TreeSet(d, d->segCount - 2u, d->newestRoom);
  d->newestRoom = 0;
}

// The newest segment left the list: the one before it stands apart now.
void RoomNewestDropped(PoolDesc* d) {
  if (d->segCount == 0) {
    d->newestRoom = 0;
    return;
  }
  const unsigned pos = d->segCount - 1u;
  d->newestRoom = d->room[d->leaves + pos];
  TreeSet(d, pos, 0);
}

// Fills the tree from the segment list (after the list moved or the tree
// grew).
void RoomRebuild(PoolDesc* d) {
  d->hintMin = 0;
  uint16_t* t = d->room;
  const unsigned n = d->leaves;
  for (unsigned p = 0; p < n; ++p) t[n + p] = p + 1u < d->segCount ? g.segs[d->segList[p]].largest : 0;
  for (unsigned i = n - 1; i >= 1; --i) t[i] = std::max(t[2 * i], t[2 * i + 1]);
  d->newestRoom = d->segCount != 0 ? g.segs[d->segList[d->segCount - 1]].largest : 0;
}

// Makes the tree hold `count` positions; false when memory is out (the
// tree is then unchanged).
bool RoomReserve(PoolDesc* d, unsigned count) {
  if (d->room != nullptr && count <= d->leaves) return true;
  unsigned n = d->leaves ? d->leaves : 8;
  while (n < count) n *= 2;
  auto* t = static_cast<uint16_t*>(std::calloc(2 * size_t(n), sizeof(uint16_t)));
  if (t == nullptr) return false;
  std::free(d->room);
  d->room = t;
  g.rooms[d - g.pools] = t;
  d->leaves = uint16_t(n);
  RoomRebuild(d);
  return true;
}

// The list position of the newest segment whose largest block holds g, or
// -1.
int RoomFind(PoolDesc* d, uint32_t gsz) {
  const uint16_t* t = d->room;
  if (t == nullptr) return -1;
  if (g_generalPaths) {
    for (int p = d->segCount - 1; p >= 0; --p)
      if (g.segs[d->segList[p]].largest >= gsz) return p;
    return -1;
  }
  // Most requests of a growing pool fit its newest segment.
  if (d->segCount != 0 && d->newestRoom >= gsz) return d->segCount - 1;
  if (t[1] < gsz) return -1;
  if (d->hintMin != 0 && gsz >= d->hintMin && t[d->leaves + d->hintPos] >= gsz) return d->hintPos;
  unsigned i = 1;
  while (i < d->leaves) i = t[2 * i + 1] >= gsz ? 2 * i + 1 : 2 * i;
  const unsigned pos = i - d->leaves;
  // The walk proved that nothing after pos holds gsz. A hint for a smaller
  // size is kept: it serves more requests.
  if (d->hintMin == 0 || gsz <= d->hintMin) {
    d->hintPos = uint16_t(pos);
    d->hintMin = uint16_t(gsz);
  }
  return int(pos);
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
  // Frees and growths come in runs within one segment: the index entry that
  // answered last is tried first. It is checked against the entry now at
  // that place, so a change to the index since never misleads it.
  static int last = 0;
  if (!g_generalPaths && last < g.indexCount) {
    const SegIndexEntry& e = g.index[last];
    if (a >= e.base && a < e.base + g.segs[e.seg].size) return e.seg;
  }
  int lo = 0, hi = g.indexCount;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (g.index[mid].base <= a) lo = mid + 1; else hi = mid;
  }
  if (lo == 0) return -1;
  const SegIndexEntry& e = g.index[lo - 1];
  const SegDesc& s = g.segs[e.seg];
  if (a >= e.base + s.size) return -1;
  last = lo - 1;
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

// The size classes present in a segment's free list.
inline void ClassSet(SegAux& a, int c) {
  a.present[c / 64] |= uint64_t{1} << (c % 64);
  a.presentWords |= uint32_t{1} << (c / 64);
}
inline void ClassClear(SegAux& a, int c) {
  a.present[c / 64] &= ~(uint64_t{1} << (c % 64));
  if (a.present[c / 64] == 0) a.presentWords &= ~(uint32_t{1} << (c / 64));
}

// Sets the start bits of k blocks of 2 * step bytes from bit `bit` on. Below
// 64 the bits of one bitmap word are a fixed pattern shifted to the word's
// first block, so a word takes one store whatever its number of blocks.
void MarkStarts(uint64_t* starts, uint32_t bit, uint32_t step, unsigned k) {
  const uint32_t last = bit + (k - 1) * step;
  if (step >= 64) {
    for (; bit <= last; bit += step) starts[bit / 64] |= uint64_t{1} << (bit % 64);
    return;
  }
  static uint32_t patternStep = 0;
  static uint64_t pattern = 0;
  if (step != patternStep) {
    pattern = 0;
    for (uint32_t j = 0; j < 64; j += step) pattern |= uint64_t{1} << j;
    patternStep = step;
  }
  uint32_t w = bit / 64, r = bit % 64;
  const uint32_t wl = last / 64;
  for (; w < wl; ++w) {
    const uint64_t m = pattern << r;
    starts[w] |= m;
    // The next word's first block follows this word's last.
    r = uint32_t(63 - __builtin_clzll(m)) + step - 64;
  }
  starts[wl] |= (pattern << r) & (~uint64_t{0} >> (63 - last % 64));
}

// Highest class present below class c, or -1.
int HighestBelow(const SegAux& a, int c) {
  const uint64_t* bits = a.present;
  int i = c - 1;
  if (i < 0) return -1;
  int w = i / 64;
  int bit = i % 64;
  uint64_t m = bits[w] & (~uint64_t{0} >> (63 - bit));
  if (m != 0) return w * 64 + 63 - __builtin_clzll(m);
  if (g_generalPaths) {
    while (--w >= 0)
      if (bits[w] != 0) return w * 64 + 63 - __builtin_clzll(bits[w]);
    return -1;
  }
  const uint32_t below = a.presentWords & ((uint32_t{1} << w) - 1);
  if (below == 0) return -1;
  w = 31 - __builtin_clz(below);
  return w * 64 + 63 - __builtin_clzll(bits[w]);
}

// Free list of a segment, kept in descending order of size, a new block
// before the blocks of its own size. The segment layout keeps only the
// head; the descriptor keeps the tail.
void FreeUnlink(uint16_t seg, uint16_t o) {
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  uint16_t next = Rd(b, o + 4), prev = Rd(b, o + 6);
  uint16_t size = Rd(b, o + 2);
  if (size <= kIndexedMax) {
    SegAux& a = *g.aux[seg];
    int c = size / 2;
    if (a.first[c] == o) {
      a.first[c] = (next != 0 && Rd(b, next + 2) == size) ? next : 0;
      if (a.first[c] == 0) ClassClear(a, c);
    }
  }
  if (prev != 0) Wr(b, prev + 4, next); else Wr(b, 4, next);
  if (next != 0) Wr(b, next + 6, prev); else s.tail = prev;
}

void FreeInsert(uint16_t seg, uint16_t o, uint16_t size) {
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  uint16_t next;   // the first block not larger than this one
  if (size <= kIndexedMax) {
    SegAux& a = *g.aux[seg];
    int c = size / 2;
    if (a.first[c] != 0) {
      next = a.first[c];
    } else {
      int lower = HighestBelow(a, c);
      next = lower >= 0 ? a.first[lower] : 0;
    }
    a.first[c] = o;
    ClassSet(a, c);
  } else {
    next = Rd(b, 4);
    while (next != 0 && Rd(b, next + 2) > size) next = Rd(b, next + 4);
  }
  uint16_t prev = next != 0 ? Rd(b, next + 6) : s.tail;
  Wr(b, o + 4, next);
  Wr(b, o + 6, prev);
  if (prev != 0) Wr(b, prev + 4, o); else Wr(b, 4, o);
  if (next != 0) Wr(b, next + 6, o); else s.tail = o;
}

// Writes the free block's header and boundary tag (bit 7 clear: a free
// block never follows another free block).
void FreeWrite(uint8_t* b, uint16_t o, uint16_t size) {
  b[o] = 1;
  b[o + 1] = kFreeBlockMark;
  Wr(b, o + 2, size);
  Wr(b, o + size - 2, size);
}

void UpdateLargest(PoolDesc* d, uint16_t seg) {
  SegDesc& s = g.segs[seg];
  uint16_t head = Rd(s.base, 4);
  uint16_t largest = head != 0 ? Rd(s.base, head + 2) : 0;
  if (largest == s.largest) return;
  s.largest = largest;
  RoomSet(d, g.aux[seg]->listPos, largest);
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
  auto* map = static_cast<SegAux*>(std::calloc(1, sizeof(SegAux)));
  int seg = map != nullptr && RoomReserve(d, d->segCount + 1u) ? TakeSegDesc() : -1;
  if (seg < 0 || !SegListAppend(d, int16_t(seg))) {
    std::free(map);
    GlobalUnlock(h);
    GlobalFree(h);
    return false;
  }
  RoomAppended(d);
  SegDesc& s = g.segs[seg];
  s = {h, base, id, 0, uint16_t(bytes), 0, 0};
  g_poolSegmentBase[seg] = base;
  g.aux[seg] = map;
  map->listPos = uint16_t(d->segCount - 1);
  Wr(base, 0, id);
  Wr(base, 2, uint16_t(seg));
  Wr(base, 4, 0);
  FreeWrite(base, kPoolSegmentHeader, uint16_t(bytes - kPoolSegmentHeader));
  FreeInsert(uint16_t(seg), kPoolSegmentHeader, uint16_t(bytes - kPoolSegmentHeader));
  UpdateLargest(d, uint16_t(seg));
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
      FreeUnlink(seg, p);
      o = p;
      size = uint16_t(Rd(b, p + 2) + added);
      break;
    }
  }
  s.size = uint16_t(newSize);
  if (o == oldEnd) StartSet(seg, o);
  FreeWrite(b, o, size);
  FreeInsert(seg, o, size);
  UpdateLargest(d, seg);
  return true;
}

void ReleaseSegment(PoolDesc* d, uint16_t seg) {
  for (int i = 0; i < d->segCount; ++i) {
    if (d->segList[i] == int16_t(seg)) {
      std::memmove(&d->segList[i], &d->segList[i + 1], sizeof(int16_t) * (d->segCount - i - 1));
      d->segList[--d->segCount] = -1;
      for (int k = i; k < d->segCount; ++k) g.aux[d->segList[k]]->listPos = uint16_t(k);
      // The newer segments moved down one place.
      if (i == d->segCount) RoomNewestDropped(d); else RoomRebuild(d);
      break;
    }
  }
  SegDesc& s = g.segs[seg];
  IndexRemove(seg);
  GlobalUnlock(s.handle);
  GlobalFree(s.handle);
  s = {};
  g_poolSegmentBase[seg] = nullptr;
  std::free(g.aux[seg]);
  g.aux[seg] = nullptr;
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
  uint16_t next = Rd(b, o + 4);
  if (size >= gsz + kPoolMinBlock && (next == 0 || Rd(b, next + 2) <= size - gsz)) {
    // The rest is still the largest block, so it takes the head's place in
    // the list: the same order an unlink and insert would give, without the
    // search for its place.
    uint16_t rest = uint16_t(o + gsz);
    uint16_t restSize = uint16_t(size - gsz);
    if (size <= kIndexedMax) {
      SegAux& a = *g.aux[seg];
      int c = size / 2;
      if (a.first[c] == o) {
        a.first[c] = (next != 0 && Rd(b, next + 2) == size) ? next : 0;
        if (a.first[c] == 0) ClassClear(a, c);
      }
    }
    if (restSize <= kIndexedMax) {
      SegAux& a = *g.aux[seg];
      int c = restSize / 2;
      a.first[c] = rest;
      ClassSet(a, c);
    }
    FreeWrite(b, rest, restSize);
    Wr(b, rest + 4, next);
    Wr(b, rest + 6, 0);
    Wr(b, 4, rest);
    if (next != 0) Wr(b, next + 6, rest); else s.tail = rest;
    StartSet(seg, rest);
    size = uint16_t(gsz);
  } else {
    FreeUnlink(seg, o);
    if (size >= gsz + kPoolMinBlock) {
      uint16_t rest = uint16_t(o + gsz);
      uint16_t restSize = uint16_t(size - gsz);
      FreeWrite(b, rest, restSize);
      FreeInsert(seg, rest, restSize);
      StartSet(seg, rest);
      size = uint16_t(gsz);
    } else if (o + size < s.size) {
      b[o + size] &= 0x7F;
    }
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
  UpdateLargest(d, seg);
  return b + o + header;
}

void* AllocCore(uint16_t id, uint32_t size, uint32_t header, uint8_t tag, bool recover) {
  if (!g.up && MemoryInit() != 0) return nullptr;
  uint32_t gsz = GrossSize(size, header);
  if (gsz + kPoolSegmentHeader > kPoolSegmentMax) return nullptr;
  bool handlersRan = false;
  for (;;) {
    PoolDesc* d = DescOf(id);
    if (d == nullptr) return nullptr;
    // The newest segment with room is taken.
    int i = RoomFind(d, gsz);
    if (i >= 0) return Carve(d, uint16_t(d->segList[i]), gsz, header, tag);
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
    FreeUnlink(seg, uint16_t(end));
    StartClear(seg, end);
    size = uint16_t(size + nsz);
  }
  if (b[o] & 0x80) {
    uint16_t psz = Rd(b, o - 2);
    uint16_t p = uint16_t(o - psz);
    POOL_CHECK(psz >= kPoolMinBlock && p >= kPoolSegmentHeader && b[p] == 1 && b[p + 1] == kFreeBlockMark &&
                   Rd(b, p + 2) == psz,
               "boundary tag of the free block before a freed block is damaged", b + o);
    FreeUnlink(seg, p);
    StartClear(seg, o);
    o = p;
    size = uint16_t(size + psz);
  }
  FreeWrite(b, o, size);
  end = uint32_t(o) + size;
  if (end < s.size) b[end] |= 0x80;
  FreeInsert(seg, o, size);
  PoolDesc* d = DescOf(s.poolId);
  POOL_CHECK(d != nullptr, "segment of no pool", b);
  UpdateLargest(d, seg);
  if (s.largest == s.size - kPoolSegmentHeader) {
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
  std::free(d->room);
  g.rooms[d - g.pools] = nullptr;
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
  g.aux = static_cast<SegAux**>(std::calloc(kSegTableMax, sizeof(SegAux*)));
  g.rooms = static_cast<uint16_t**>(std::calloc(kPoolTableMax, sizeof(uint16_t*)));
  if (g.pools == nullptr || g.segs == nullptr || g.index == nullptr || g.aux == nullptr || g.rooms == nullptr) {
    g.up = true;
    PoolsTeardown();
    return msg::kOutOfMemory;
  }
  g.poolCap = kPoolTableStart;
  g.segCap = kSegTableStart;
  g.up = true;
  if (PoolCreate(0, 0) != kPoolZero || PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0) != kPoolGeneral ||
      PoolCreate(0, 0) != kPoolReserve || BlockAlloc(kPoolReserve, kReserveBytes, kTagReserve) == nullptr) {
    PoolsTeardown();
    return msg::kOutOfMemory;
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
  std::free(g.aux);
  std::free(g.rooms);
  g = MemState{};
  std::fill(std::begin(g_poolSegmentBase), std::end(g_poolSegmentBase), nullptr);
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
  d.room = nullptr;   // made with the first segment
  d.leaves = 0;
  d.newestRoom = 0;
  d.hintPos = 0;
  d.hintMin = 0;
  return PoolIdOf(uint16_t(c));
}

void PoolDestroy(uint16_t id) {
  PoolDesc* d = DescOf(id);
  if (d != nullptr) DestroyDesc(d);
}

void* PoolAlloc(uint16_t id, uint16_t size, uint8_t tag) { return AllocCore(id, size, 2, tag, true); }

unsigned PoolAllocRun(uint16_t id, uint16_t size, uint8_t tag, void** out, unsigned count) {
  if (count == 0) return 0;
  PoolDesc* d = DescOf(id);
  const uint32_t gsz = GrossSize(size, 2);
  const int i = d != nullptr && count > 1 ? RoomFind(d, gsz) : -1;
  if (i < 0) {
    // One block the ordinary way (which also grows the pool).
    void* p = AllocCore(id, size, 2, tag, true);
    if (p == nullptr) return 0;
    out[0] = p;
    return 1;
  }
  const uint16_t seg = uint16_t(d->segList[i]);
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  const uint16_t o = Rd(b, 4);
  const uint16_t total = Rd(b, o + 2);
  unsigned k = total / gsz;
  if (k > count) k = count;
  if (k < 2) {
    out[0] = Carve(d, seg, gsz, 2, tag);
    return 1;
  }
  // The blocks lie where k allocations from this free block would put
  // them; a rest too small to stand alone is the last block's slack.
  uint32_t rest = total - k * gsz;
  const uint32_t lastSlack = rest < kPoolMinBlock ? rest : 0;
  if (lastSlack) rest = 0;
  const uint8_t prevFree = b[o] & 0x80;
  FreeUnlink(seg, o);
  if (rest) {
    const uint16_t r = uint16_t(o + k * gsz);
    FreeWrite(b, r, uint16_t(rest));
    FreeInsert(seg, r, uint16_t(rest));
    StartSet(seg, r);
  } else if (uint32_t(o) + total < s.size) {
    b[o + total] &= 0x7F;
  }
  uint64_t* starts = g.aux[seg]->starts;
  if (g_generalPaths) {
    uint32_t at = o;
    for (unsigned j = 0; j < k; ++j, at += gsz) {
      b[at] = 0;
      b[at + 1] = tag;
      starts[at / 128] |= uint64_t{1} << ((at / 2) % 64);
      out[j] = b + at + 2;
    }
  } else {
    // Header byte 0 (no slack, the block before in use) and the tag in one
    // store; the start bits by bit index.
    const uint16_t head = uint16_t(uint16_t(tag) << 8);
    uint8_t* at = b + o;
    for (unsigned j = 0; j < k; ++j, at += gsz) {
      std::memcpy(at, &head, 2);
      out[j] = at + 2;
    }
    MarkStarts(starts, o / 2u, gsz / 2, k);
  }
  b[o] = prevFree;
  b[o + (k - 1) * gsz] |= uint8_t(lastSlack << 1);
  if (!(d->flags & kPoolNoZeroFill))
    for (unsigned j = 0; j < k; ++j) std::memset(out[j], 0, gsz - 2 + (j + 1 == k ? lastSlack : 0));
  s.used = uint16_t(s.used + total - rest);
  UpdateLargest(d, seg);
  return k;
}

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

void* PoolGrowIntoNeighbours(uint16_t oldSize, uint16_t newSize, void* p) {
  if (p == nullptr) return nullptr;
  if (newSize <= oldSize) return p;
  uint16_t seg, o;
  Locate(p, 2, &seg, &o);
  SegDesc& s = g.segs[seg];
  uint8_t* b = s.base;
  const uint32_t slack = (b[o] >> 1) & 0x3F;
  POOL_CHECK(slack < kPoolMinBlock, "grow with a wrong size", p);
  const uint32_t bsize = GrossSize(oldSize, 2) + slack;
  CheckExtent(seg, o, bsize, p);
  const uint32_t gsz = GrossSize(newSize, 2);
  const uint32_t end = uint32_t(o) + bsize;
  const uint32_t nsz = end < s.size && (b[end] & 1) ? Rd(b, end + 2) : 0;
  uint32_t psz = 0;
  if (b[o] & 0x80) {
    psz = Rd(b, o - 2);
    const uint32_t q = o - psz;
    POOL_CHECK(psz >= kPoolMinBlock && q >= kPoolSegmentHeader && b[q] == 1 && b[q + 1] == kFreeBlockMark &&
                   Rd(b, q + 2) == psz,
               "boundary tag of the free block before a grown block is damaged", p);
  }
  // The block stays where it is when the free block after it is enough;
  // else it takes the free block before it and its bytes move down to the
  // start of that one. A free block after it then joins the region too, so
  // that what is left stays one free block.
  const bool takePrev = bsize + nsz < gsz;
  if (takePrev && psz + bsize + nsz < gsz) return nullptr;
  const bool takeNext = nsz != 0;
  if (takeNext) {
    FreeUnlink(seg, uint16_t(end));
    StartClear(seg, end);
  }
  uint32_t start = o;
  if (takePrev) {
    start = o - psz;
    FreeUnlink(seg, uint16_t(start));
    StartClear(seg, o);
    const uint8_t tag = b[o + 1];
    std::memmove(b + start + 2, b + o + 2, oldSize);
    b[start] = 0;   // a free block never follows another free block
    b[start + 1] = tag;
  }
  const uint32_t stop = end + (takeNext ? nsz : 0);
  // What is left of the region beyond the grown block stands alone as a
  // free block when it can, else it is slack, as an allocation from a free
  // block of the region's size would have left it.
  const uint32_t rest = stop - start - gsz;
  uint32_t newSlack = 0;
  if (rest >= kPoolMinBlock) {
    const uint16_t r = uint16_t(start + gsz);
    FreeWrite(b, r, uint16_t(rest));
    FreeInsert(seg, r, uint16_t(rest));
    StartSet(seg, r);
    if (stop < s.size) b[stop] |= 0x80;
  } else {
    newSlack = rest;
    if (stop < s.size) b[stop] &= 0x7F;
  }
  s.used = uint16_t(s.used + gsz + newSlack - bsize);
  b[start] = uint8_t((b[start] & 0x80) | (newSlack << 1));
  PoolDesc* d = DescOf(s.poolId);
  POOL_CHECK(d != nullptr, "segment of no pool", p);
  if (!(d->flags & kPoolNoZeroFill)) std::memset(b + start + 2 + oldSize, 0, gsz + newSlack - 2 - oldSize);
  UpdateLargest(d, seg);
  return b + start + 2;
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

int PoolVerify(uint16_t id) {
  PoolDesc* d = DescOf(id);
  if (d == nullptr) return 1;
  bool smallHeader = d->flags & kPoolHasSmallHeader;
  for (int i = 0; i < d->segCount; ++i) {
    uint16_t seg = uint16_t(d->segList[i]);
    const SegDesc& s = g.segs[seg];
    const SegAux& a = *g.aux[seg];
    const uint8_t* b = s.base;
    if (Rd(b, 0) != id || Rd(b, 2) != seg) return 2;
    // Walk the blocks.
    uint32_t o = kPoolSegmentHeader, used = 0, freeBlocks = 0;
    bool prevFree = false;
    while (o < s.size) {
      if (!StartIs(seg, o)) return 3;
      bool isFree = b[o] & 1;
      if (bool(b[o] & 0x80) != prevFree) return 4;
      uint32_t size;
      if (isFree) {
        if (prevFree || b[o + 1] != kFreeBlockMark) return 5;
        size = Rd(b, o + 2);
        if (size < kPoolMinBlock || size % 2 || o + size > s.size || Rd(b, o + size - 2) != size) return 6;
        ++freeBlocks;
      } else if (smallHeader) {
        // The size is not stored: the next block start tells it.
        size = 2;
        while (o + size < s.size && !StartIs(seg, o + size)) size += 2;
        if (size < kPoolMinBlock || ((b[o] >> 1) & 0x3F) >= kPoolMinBlock) return 7;
        used += size;
      } else {
        size = Rd(b, o + 2);
        if (size < kPoolMinBlock || size % 2 || o + size > s.size) return 7;
        used += size;
      }
      for (uint32_t k = o + 2; k < o + size; k += 2)
        if (StartIs(seg, k)) return 8;
      prevFree = isFree;
      o += size;
    }
    if (o != s.size || used != s.used) return 9;
    // Walk the free list.
    uint16_t prev = 0, last = 0;
    uint32_t n = 0, lastSize = 0xFFFFFFFF;
    for (uint16_t f = Rd(b, 4); f != 0; f = Rd(b, f + 4)) {
      if (++n > freeBlocks || !(b[f] & 1) || Rd(b, f + 6) != prev) return 10;
      uint16_t size = Rd(b, f + 2);
      if (size > lastSize) return 11;
      if (size <= kIndexedMax && size != lastSize && a.first[size / 2] != f) return 12;
      lastSize = size;
      prev = f;
      last = f;
    }
    if (n != freeBlocks || last != s.tail) return 13;
    uint16_t head = Rd(b, 4);
    if (s.largest != (head != 0 ? Rd(b, head + 2) : 0)) return 14;
    for (int c = 0; c < kClasses; ++c)
      if (bool((a.present[c / 64] >> (c % 64)) & 1) != (a.first[c] != 0)) return 15;
    for (int w = 0; w < kClassWords; ++w)
      if (bool((a.presentWords >> w) & 1) != (a.present[w] != 0)) return 15;
  }
  // The room tree holds every segment's largest block in list order.
  if (d->room != nullptr) {
    const unsigned n = d->leaves;
    if (n < d->segCount) return 16;
    // The newest segment's leaf is held at 0, its block in newestRoom.
    for (unsigned p = 0; p < n; ++p)
      if (d->room[n + p] != (p + 1u < d->segCount ? g.segs[d->segList[p]].largest : 0)) return 16;
    if (d->newestRoom != (d->segCount != 0 ? g.segs[d->segList[d->segCount - 1]].largest : 0)) return 16;
    for (unsigned i = 1; i < n; ++i)
      if (d->room[i] != std::max(d->room[2 * i], d->room[2 * i + 1])) return 16;
    if (d->hintMin != 0)
      for (unsigned p = d->hintPos + 1u; p < d->segCount; ++p)
        if (g.segs[d->segList[p]].largest >= d->hintMin) return 16;
  } else if (d->segCount != 0) {
    return 16;
  }
  return 0;
}

void PoolTestGeneralPaths(int on) { g_generalPaths = on != 0; }

FarPtr PoolFarOf(const void* p) {
  if (p == nullptr) return 0;
  int seg = SegOf(p);
  POOL_CHECK(seg >= 0, "far form of a pointer outside every pool", p);
  return (FarPtr(seg) << 16) | FarPtr(static_cast<const uint8_t*>(p) - g.segs[seg].base);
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
