// Global and local memory blocks.
//
// Every block owns a private reservation of address space as large as the
// largest block, mapped without access; only the pages the block's size
// covers are made accessible (and, for a block that has grown, some pages
// ahead of it: see commit). A block therefore never moves: growing it opens
// more pages of its own reservation, which is what callers that keep far
// pointers into a locked segment across GlobalReAlloc rely on. Touching
// memory past a block's pages faults, much as a segment limit did.
#include <win/kernel.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Reservation per block: the largest block rounded up to 16 MB.
constexpr size_t kReserve = 0x01000000;
static_assert(kReserve >= GLOBAL_MAX_BLOCK);
// Freed reservations kept for reuse: mapping and unmapping address space is
// the dear part of a block's life.
constexpr size_t kSpareReservations = 512;
// One segment's size: pages opened ahead of a block of this size or less
// stop here (see commit).
constexpr size_t kSegment = 0x10000;
// A freed reservation keeps up to one segment's pages in memory, closed,
// and the next block there clears them as it opens them instead of having
// the system find, clear and map fresh pages: a file closed and another
// read in takes its memory back that way. At most this much is kept.
constexpr size_t kKeptMax = 0x02000000;

struct Block {
  char* base = nullptr;   // start of the reservation; the block's address
  DWORD size = 0;         // bytes asked for
  size_t committed = 0;   // accessible bytes from base (whole pages)
  // Pages from base a freed block of the reservation left in memory: those
  // past `committed` still hold its bytes.
  size_t kept = 0;
  // Pages from base that are in memory or were filled in: a growth into
  // opened pages past them fills in the next ones.
  size_t filledTo = 0;
  uint16_t locks = 0;
  bool inUse = false;
  bool moveable = false;
  bool discardable = false;
  bool discarded = false;
  bool ddeshare = false;
};

struct Heap {
  std::mutex mu;
  std::vector<Block> blocks = std::vector<Block>(0x10000);  // index = handle
  std::deque<HGLOBAL> freeHandles;   // FIFO so a freed handle is reused late
  HGLOBAL nextFresh = 1;
  std::map<uintptr_t, HGLOBAL> byAddress;
  struct Spare {
    char* base;
    size_t kept;   // pages from base left in memory
  };
  std::vector<Spare> spare;          // reservations of freed blocks, all pages closed
  size_t keptTotal = 0;              // pages kept by the spare reservations
  DWORD budget = 0x40000000;
  DWORD used = 0;
  int failAfter = -1;
};

Heap& heap() {
  static Heap* h = new Heap;  // never destroyed: blocks may be used during exit
  return *h;
}

size_t pageSize() {
  static const size_t p = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return p;
}

size_t roundPages(size_t n) {
  const size_t p = pageSize();
  return (n + p - 1) / p * p;
}

// One allocation or growth passes the test failure and the budget.
bool admit(Heap& h, DWORD more) {
  if (h.failAfter == 0) return false;
  if (h.used > h.budget || more > h.budget - h.used) return false;
  if (h.failAfter > 0) --h.failAfter;
  return true;
}

Block* find(Heap& h, HGLOBAL mem) {
  if (mem == 0) return nullptr;
  Block& b = h.blocks[mem];
  return b.inUse ? &b : nullptr;
}

// Keeps the pages past a block's last page closed to the sanitizer as they
// are to the processor when none are open ahead (see commit).
#if defined(__SANITIZE_ADDRESS__)
void guardAhead(Block& b, size_t from, size_t to) {
  if (to > from) ASAN_POISON_MEMORY_REGION(b.base + from, to - from);
}
void unguard(Block& b, size_t from, size_t to) {
  if (to > from) ASAN_UNPOISON_MEMORY_REGION(b.base + from, to - from);
}
#else
void guardAhead(Block&, size_t, size_t) {}
void unguard(Block&, size_t, size_t) {}
#endif

// Makes the pages that `bytes` covers accessible; pages given back are
// released so that they read as zero when they are opened again.
//
// A block that grows (a pool segment grows a kilobyte at a time) has pages
// opened ahead of it: a block of one segment's size or less has its whole
// segment opened at once, a larger one up to twice what it covers. One
// system call then serves every growth of a segment (changing the access
// of pages a freed block left in memory is the dear part of a growth, and
// a file read fills hundreds of segments). Pages a freed block left in
// what is opened are cleared at once; of the others, those up to twice what
// the block covers are filled in as it grows rather than a fault at a time,
// and those beyond are never touched and take no memory. Opened pages past a
// block's last page are the one place there that does not fault; the
// sanitized build still reports a touch there.
bool commit(Block& b, DWORD bytes, bool growing = false) {
  const size_t want = roundPages(bytes);
  const size_t open = b.committed;
  if (want > open) {
    size_t ahead = want, filled = want;
    if (growing) {
      filled = want * 2 < kReserve ? want * 2 : kReserve;
      if (want <= kSegment && filled > kSegment) filled = kSegment;
      if (filled < want) filled = want;
      ahead = want <= kSegment ? kSegment : filled;
    }
    if (mprotect(b.base + open, ahead - open, PROT_READ | PROT_WRITE) != 0) return false;
    // Pages an earlier block left are cleared, to read as zero as fresh
    // ones do.
    const size_t kept = b.kept < ahead ? b.kept : ahead;
    if (kept > open) {
      unguard(b, open, kept);
      std::memset(b.base + open, 0, kept - open);
    }
    const size_t fresh = kept > open ? kept : open;
    if (b.filledTo < fresh) b.filledTo = fresh;
    if (growing && filled > fresh) {
      // A kernel without the call leaves the pages to fault in one by one.
      const size_t fill = filled - fresh < kSegment ? filled - fresh : kSegment;
      madvise(b.base + fresh, fill, MADV_POPULATE_WRITE);
      b.filledTo = fresh + fill;
    }
    b.committed = ahead;
  } else if (growing && want > b.filledTo) {
    // Opened pages not filled in yet: the next of them, as a growth that
    // opened them would have.
    size_t to = want * 2 < b.committed ? want * 2 : b.committed;
    if (to - b.filledTo > kSegment) to = b.filledTo + kSegment;
    madvise(b.base + b.filledTo, to - b.filledTo, MADV_POPULATE_WRITE);
    b.filledTo = to;
  } else if (want < open && !growing) {
    const size_t end = b.kept > open ? b.kept : open;
    unguard(b, want, open);
    madvise(b.base + want, end - want, MADV_DONTNEED);
    mprotect(b.base + want, open - want, PROT_NONE);
    b.committed = want;
    if (b.kept > want) b.kept = want;
    if (b.filledTo > want) b.filledTo = want;
  }
  if (b.committed > want) {
    unguard(b, 0, want);
    guardAhead(b, want, b.committed);
  } else {
    unguard(b, 0, b.committed);
  }
  return true;
}

// Every handle value is handed out once before any is reused, and freed
// ones are reused oldest first, so a stale handle rarely meets a new block.
HGLOBAL takeHandle(Heap& h) {
  if (h.nextFresh != 0) return h.nextFresh++;  // wraps to 0 after 0xFFFF
  if (h.freeHandles.empty()) return 0;         // all 65,535 in use
  HGLOBAL g = h.freeHandles.front();
  h.freeHandles.pop_front();
  return g;
}

// A reservation for a new block, and the pages it holds from a freed one.
char* reserve(Heap& h, size_t* kept) {
  *kept = 0;
  if (!h.spare.empty()) {
    const Heap::Spare s = h.spare.back();
    h.spare.pop_back();
    h.keptTotal -= s.kept;
    *kept = s.kept;
    return s.base;
  }
  void* base = mmap(nullptr, kReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : static_cast<char*>(base);
}

// Gives back a reservation whose pages are all closed, `kept` bytes of them
// from its start still in memory.
void unreserve(Heap& h, char* base, size_t kept) {
  if (h.spare.size() < kSpareReservations) {
    h.spare.push_back({base, kept});
    h.keptTotal += kept;
  } else {
    if (kept) madvise(base, kept, MADV_DONTNEED);
    munmap(base, kReserve);
  }
}

// Closes a freed block's pages and gives its reservation back, keeping its
// first segment's pages in memory while the spares have room for them.
void releaseBlock(Heap& h, HGLOBAL mem) {
  Block& b = h.blocks[mem];
  h.byAddress.erase(reinterpret_cast<uintptr_t>(b.base));
  const size_t held = b.committed > b.kept ? b.committed : b.kept;
  size_t keep = held < kSegment ? held : kSegment;
  if (h.spare.size() >= kSpareReservations || h.keptTotal + keep > kKeptMax) keep = 0;
  unguard(b, 0, b.committed);
  if (held > keep) madvise(b.base + keep, held - keep, MADV_DONTNEED);
  if (b.committed) mprotect(b.base, b.committed, PROT_NONE);
  unreserve(h, b.base, keep);
  h.used -= b.size;
  b = Block{};
  h.freeHandles.push_back(mem);
}

}  // namespace

WINLAYER_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  const bool moveable = (flags & GMEM_MOVEABLE) != 0;
  if (bytes > GLOBAL_MAX_BLOCK) return 0;
  if (bytes == 0 && !moveable) return 0;
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  if (!admit(h, bytes)) return 0;
  size_t kept = 0;
  char* base = reserve(h, &kept);
  if (!base) return 0;
  HGLOBAL g = takeHandle(h);
  if (g == 0) {
    unreserve(h, base, kept);
    return 0;
  }
  Block& b = h.blocks[g];
  b = Block{};
  b.base = base;
  b.kept = kept;
  b.inUse = true;
  b.moveable = moveable;
  b.discardable = moveable && (flags & GMEM_DISCARDABLE) != 0;
  b.ddeshare = (flags & GMEM_DDESHARE) != 0;
  b.discarded = bytes == 0;
  if (!commit(b, bytes)) {
    unreserve(h, base, b.kept);
    b = Block{};
    h.freeHandles.push_back(g);
    return 0;
  }
  // Pages opened now read as zero (closing a page releases it), so
  // GMEM_ZEROINIT needs no work here.
  b.size = bytes;
  h.used += bytes;
  h.byAddress[reinterpret_cast<uintptr_t>(b.base)] = g;
  return g;
}

WINLAYER_API HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = find(h, mem);
  if (!b) return 0;
  if (flags & GMEM_MODIFY) {
    if (flags & GMEM_MOVEABLE) b->moveable = true;
    b->discardable = b->moveable && (flags & GMEM_DISCARDABLE) != 0;
    return mem;
  }
  if (bytes > GLOBAL_MAX_BLOCK) return 0;
  if (bytes == 0) {
    // Only an unlocked moveable block can be discarded.
    if (!(flags & GMEM_MOVEABLE) || !b->moveable || b->locks != 0) return 0;
    commit(*b, 0);
    h.used -= b->size;
    b->size = 0;
    b->discarded = true;
    return mem;
  }
  const DWORD old = b->size;
  if (bytes > old && !admit(h, bytes - old)) return 0;
  const size_t oldCommitted = b->committed;
  if (!commit(*b, bytes, bytes > old)) return 0;
  if (bytes > old && (flags & GMEM_ZEROINIT)) {
    // Pages opened just now are zero already; only the old last page and
    // any tail left behind by an earlier shrink need clearing.
    const size_t end = bytes < oldCommitted ? bytes : oldCommitted;
    if (end > old) std::memset(b->base + old, 0, end - old);
  }
  h.used = h.used - old + bytes;
  b->size = bytes;
  b->discarded = false;
  return mem;
}

WINLAYER_API HGLOBAL GlobalFree(HGLOBAL mem) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  if (!find(h, mem)) return mem;
  releaseBlock(h, mem);
  return 0;
}

WINLAYER_API void* GlobalLock(HGLOBAL mem) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = find(h, mem);
  if (!b || b->discarded) return nullptr;
  if (b->moveable && b->locks < 0xFFFF) ++b->locks;
  return b->base;
}

WINLAYER_API BOOL GlobalUnlock(HGLOBAL mem) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = find(h, mem);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks != 0;
}

WINLAYER_API DWORD GlobalSize(HGLOBAL mem) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = find(h, mem);
  return b ? b->size : 0;
}

WINLAYER_API UINT GlobalFlags(HGLOBAL mem) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = find(h, mem);
  if (!b) return 0;
  UINT f = b->locks > 0xFF ? 0xFF : b->locks;
  if (b->discardable) f |= GMEM_DISCARDABLE;
  if (b->discarded) f |= GMEM_DISCARDED;
  if (b->ddeshare) f |= GMEM_DDESHARE;
  return f;
}

WINLAYER_API HGLOBAL GlobalHandle(const void* p) {
  if (!p) return 0;
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  auto it = h.byAddress.upper_bound(a);
  if (it == h.byAddress.begin()) return 0;
  --it;
  const Block& b = h.blocks[it->second];
  if (b.discarded || a - it->first >= b.size) return 0;
  return it->second;
}

WINLAYER_API HGLOBAL GlobalDiscard(HGLOBAL mem) {
  return GlobalReAlloc(mem, 0, GMEM_MOVEABLE);
}

WINLAYER_API DWORD GlobalCompact(DWORD) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  const DWORD free = h.budget > h.used ? h.budget - h.used : 0;
  return free < GLOBAL_MAX_BLOCK ? free : GLOBAL_MAX_BLOCK;
}

WINLAYER_API HGLOBAL GlobalLRUNewest(HGLOBAL mem) { return mem; }
WINLAYER_API HGLOBAL GlobalLRUOldest(HGLOBAL mem) { return mem; }

WINLAYER_API DWORD GetFreeSpace(UINT) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  return h.budget > h.used ? h.budget - h.used : 0;
}

WINLAYER_API DWORD KernelSetMemoryBudget(DWORD bytes) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  const DWORD old = h.budget;
  h.budget = bytes;
  return old;
}

WINLAYER_API void KernelTestFailAllocAfter(int n) {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  h.failAfter = n < 0 ? -1 : n;
}

WINLAYER_API UINT KernelDdeShareBlocks() {
  Heap& h = heap();
  std::lock_guard<std::mutex> lock(h.mu);
  UINT n = 0;
  for (const Block& b : h.blocks) n += (b.inUse && b.ddeshare) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// Local heap: the same blocks, with the local flags translated.

namespace {
UINT globalFlagsOf(UINT local) {
  UINT g = local & (LMEM_MOVEABLE | LMEM_ZEROINIT | LMEM_MODIFY | LMEM_NODISCARD | LMEM_NOCOMPACT);
  if (local & LMEM_DISCARDABLE) g |= GMEM_DISCARDABLE;
  return g;
}
}  // namespace

WINLAYER_API HLOCAL LocalAlloc(UINT flags, UINT bytes) { return GlobalAlloc(globalFlagsOf(flags), bytes); }
WINLAYER_API HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags) {
  return GlobalReAlloc(mem, bytes, globalFlagsOf(flags));
}
WINLAYER_API HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
WINLAYER_API void* LocalLock(HLOCAL mem) { return GlobalLock(mem); }
WINLAYER_API BOOL LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }
WINLAYER_API UINT LocalSize(HLOCAL mem) {
  const DWORD s = GlobalSize(mem);
  return s > 0xFFFF ? 0xFFFF : static_cast<UINT>(s);
}
WINLAYER_API UINT LocalFlags(HLOCAL mem) {
  const UINT g = GlobalFlags(mem);
  UINT l = g & (LMEM_LOCKCOUNT | LMEM_DISCARDED);
  if (g & GMEM_DISCARDABLE) l |= LMEM_DISCARDABLE;
  return l;
}
WINLAYER_API HLOCAL LocalHandle(const void* p) { return GlobalHandle(p); }
