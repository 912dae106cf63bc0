// Memory pools: small blocks sub-allocated inside moveable global memory
// blocks (segments) of at most 65,280 bytes, so that thousands of small
// objects do not each cost a global handle.
//
// A pool is a set of segments with its own flags. Inside a segment every
// offset is 16-bit: the segment header (pool id, segment number, first free
// block), block headers, free-list links and boundary tags keep their 16-bit
// layout. Pointers handed out are native. Pools with flag bit 0 hand out
// blocks with a 2-byte header (PoolAlloc, freed with their requested size);
// the others blocks with a 4-byte header that records the size (BlockAlloc).
//
// Pointers into a segment stay valid while the block lives: segments never
// move, also when they grow. Nothing here is thread-safe; the program is
// single-threaded.
//
// Freeing a block with a wrong size, a pointer that is not a live block of
// a pool, or a block twice is a bug of the caller: the pool checks every
// free against its own record of block boundaries and aborts with a message
// rather than corrupt the segment.
#pragma once

#include <cstddef>
#include <cstdint>

#include <win/wintypes.h>

constexpr uint16_t kPoolHasSmallHeader = 0x0001;   // 2-byte headers (PoolAlloc)
constexpr uint16_t kPoolNoZeroFill = 0x0002;
constexpr uint16_t kPoolInUse = 0x8000;

constexpr uint16_t kPoolZero = 0xF000;      // fixed engine tables
constexpr uint16_t kPoolGeneral = 0xE001;   // MemAlloc, SlotAlloc
constexpr uint16_t kPoolReserve = 0xD002;   // the 4,096-byte reserve

constexpr uint16_t kPoolSegmentMax = 65280;   // bytes of one segment
constexpr uint16_t kBlockSizeMax = 65270;     // data of one BlockAlloc block
constexpr uint16_t kPoolDefaultUnit = 4080;   // growth unit
constexpr uint16_t kPoolSegmentHeader = 6;
constexpr uint16_t kPoolMinBlock = 10;
constexpr int kPoolTableStart = 128;
constexpr int kPoolTableStep = 128;
constexpr int kPoolTableMax = 4096;
constexpr int kSegTableStart = 256;
constexpr int kSegTableStep = 256;
constexpr int kSegTableMax = 4608;
constexpr uint16_t kReserveBytes = 4096;
constexpr uint8_t kTagReserve = 62;
constexpr uint8_t kTagLowMemNode = 50;
constexpr uint8_t kFreeBlockMark = 124;   // byte 1 of a free block

// A far pointer as the pool stores it inside segments (chain links, arena
// chunk links): segment number in the high word, offset in the low word.
// 0 is null. PoolFarOf/PoolNear translate.
using FarPtr = uint32_t;

// PoolId: ((~c & 0xF) << 12) | c for descriptor index c.
constexpr uint16_t PoolIdOf(uint16_t index) {
  return static_cast<uint16_t>(((~index & 0xF) << 12) | (index & 0x0FFF));
}

// MemoryInit: the segment and pool tables, pool 0, the general pool and the
// reserve with its block. Returns 0, or 9218 when any of it cannot be had
// (nothing is then left allocated). Calling it again while up returns 0.
// The allocation routines call it on first use.
int MemoryInit();
// PoolsTeardown: frees every pool, their segments and both tables. Every
// pointer into pool memory dies. MemoryInit may run again afterwards.
void PoolsTeardown();

// PoolCreate: a new pool with the flags (bit 15 added) and growth unit (0:
// 4,080). Returns its id, or 0 when the table is full (4,096 pools) or
// memory is out. Host service 662.
uint16_t PoolCreate(uint16_t flags, uint16_t unit);
// PoolDestroy: frees every segment of the pool and its descriptor; every
// block of the pool dies. A bad id does nothing. Host service 663.
void PoolDestroy(uint16_t id);

// PoolAlloc: a block of at least `size` bytes with a 2-byte header carrying
// the tag, zero-filled unless the pool has kPoolNoZeroFill. Null when memory
// is out (after the low-memory handlers ran and the reserve, when allowed,
// was released) or the id is bad. The caller owns the block until PoolFree.
void* PoolAlloc(uint16_t id, uint16_t size, uint8_t tag);
// PoolAllocRun: up to `count` blocks as PoolAlloc(id, size, tag) gives
// them, cut one after another from the free block an allocation of one
// would take, so that a long run of equal requests updates the free list
// once. Each is an ordinary PoolAlloc block, freed alone with PoolFree and
// `size`. The data pointers go to out; the count made is returned (fewer
// when the free block holds fewer, 0 when memory is out).
unsigned PoolAllocRun(uint16_t id, uint16_t size, uint8_t tag, void** out, unsigned count);
// PoolFree: frees a PoolAlloc block; `size` must be the size it was asked
// with. A null pointer does nothing and returns 1; a freed block returns 0.
int PoolFree(uint16_t size, void* p);
// PoolRealloc: for a 2-byte-header block: the same pointer when newSize is
// not larger; else a new block of the same pool and tag holding the old
// bytes, the old block freed. Null when that fails (the old block stays).
void* PoolRealloc(uint16_t oldSize, uint16_t newSize, void* p);
// PoolGrowIntoNeighbours: grows a 2-byte-header block of oldSize bytes to
// newSize inside the free blocks beside it, so that a growing array skips
// the search for a new block and the free of the old one. It keeps its place
// when the free block after it is enough; else it takes the free block
// before it and its bytes move down there. On success the block's data
// pointer, the bytes beyond oldSize zero-filled unless the pool has
// kPoolNoZeroFill; it is freed with newSize from then on. Null, with nothing
// changed, when its free neighbours are too small; p when newSize is not
// larger.
void* PoolGrowIntoNeighbours(uint16_t oldSize, uint16_t newSize, void* p);

// BlockAlloc: a block with a 4-byte header (tag and size); null when memory
// is out, the id is bad or size > 65,270. Host service 664.
void* BlockAlloc(uint16_t id, uint16_t size, uint8_t tag);
// BlockFree: frees a BlockAlloc block (null: nothing). Host service 665.
void BlockFree(void* p);
// BlockSize: the block's size less its 4-byte header (at least what was
// asked). Host service 670.
uint16_t BlockSize(const void* p);
// BlockSizeMax: 65,270. Host service 671.
uint16_t BlockSizeMax();
// BlockResize: p when newSize <= BlockSize(p); else a new block of the same
// pool and tag with the old data, the old one freed. Null when that fails
// (the old block stays). Host service 669.
void* BlockResize(uint16_t newSize, void* p);
// BlockInfo: the block's tag (header size from its pool's flags); 0 for a
// pointer outside every pool. Host service 666.
uint8_t BlockInfo(const void* p);
// PoolOfBlock: the pool id stored at the start of the segment that holds p;
// 0 when no segment holds it. Host service 672.
uint16_t PoolOfBlock(const void* p);

// PoolStats / PoolStatsOf: total segment bytes and bytes in use, of every
// pool or of one (a bad id gives 0 and 0).
void PoolStats(DWORD* total, DWORD* used);
void PoolStatsOf(uint16_t id, DWORD* total, DWORD* used);
// PoolSegmentCount: the segments of a pool (0 for a bad id).
uint16_t PoolSegmentCount(uint16_t id);
// PoolCount: descriptors in use; PoolTableCapacity: descriptors the table
// holds now.
int PoolCount();
int PoolTableCapacity();

// PoolVerify: walks every segment of the pool and checks blocks, boundary
// tags, the size order of the free lists and the byte counts; 0 when all
// hold, else a nonzero code of the first fault. For tests and debugging.
int PoolVerify(uint16_t id);
// PoolTestGeneralPaths: for tests, nonzero has every search of the pools
// take its plain form (segments scanned newest first, bitmaps word by word
// or bit by bit, run blocks marked one by one); placement must not change.
void PoolTestGeneralPaths(int on);

// FarPtr translation: PoolFarOf of a pointer into a segment (null gives 0;
// a pointer outside every segment aborts); PoolNear of a FarPtr (0 gives
// null).
FarPtr PoolFarOf(const void* p);
// Every segment's base by its number, null while the number is free: the
// cell store reaches each body through it, so the translation is inline.
static_assert(kSegTableMax < 0xFFFF, "segment 0xFFFF marks a packed cell slot");
extern uint8_t* g_poolSegmentBase[kSegTableMax];
inline void* PoolNear(FarPtr f) { return f == 0 ? nullptr : g_poolSegmentBase[f >> 16] + (f & 0xFFFF); }

// The reserve. ReserveRetake: when released, takes its block again; 1 when
// the reserve is held, 0 when it cannot be taken. ReserveAllow sets the
// allow-release flag (only while an error message is shown); ReserveReleased
// answers the released flag.
int ReserveRetake(uint16_t size);
void ReserveAllow(int allow);
int ReserveReleased();

// Low-memory handlers, run (each with 1) when an allocation cannot be served
// and before the reserve is released; the request is then retried. A
// handler answers 0. Slots 0-3 are kept unchanged around the calls.
using LowMemHandler = int16_t (*)(int16_t);
// LowMemHandlerAdd: appends the routine; returns its id (from 1), -1 when
// memory is out.
int16_t LowMemHandlerAdd(LowMemHandler routine);
// LowMemHandlerRemove: removes the handler with that id (unknown: nothing).
void LowMemHandlerRemove(int16_t id);
// LowMemHandlersRun: calls every handler with 1. A handler that allocates
// does not start the handlers again.
void LowMemHandlersRun();

// Global memory for callers that need whole blocks. GlobalMemAlloc /
// GlobalMemAllocFlags: allocated (moveable, or the flags given) and locked;
// null when either step fails. The caller frees with GlobalMemFree. Host
// services 141 and 667.
void* GlobalMemAlloc(DWORD n);
void* GlobalMemAllocFlags(UINT flags, DWORD n);
// GlobalMemFree: unlocks and frees the block that holds p; 1 when no global
// block holds p, else 0. Host service 142.
int GlobalMemFree(void* p);
// GlobalMemRelease: the same, answering GlobalFree's result. Host service 668.
HGLOBAL GlobalMemRelease(void* p);
// FreeSpace: GetFreeSpace(0). Host service 140.
DWORD FreeSpace();
// SecureWipe: clears memory (passwords, keys) so that the clearing survives
// optimisation.
void SecureWipe(void* p, size_t n);
