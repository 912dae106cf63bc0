// Scratch arenas and the large buffer chain.
//
// An arena is a private pool whose chunks (of at least 1,023 bytes) hand out
// blocks from the top down; blocks are never freed one by one and all die
// together when the arena closes. Arena numbers are 0-15; 16 means "no
// arena" and every arena routine treats it so.
#pragma once

#include <cstdint>

constexpr int kArenaCount = 16;
constexpr uint16_t kArenaNone = 16;
constexpr uint16_t kArenaChunkMin = 1023;
constexpr uint16_t kArenaChunkHeader = 6;   // far link, free count
constexpr uint16_t kArenaUnit = 4080;       // growth unit of arena pools
constexpr uint16_t kLargeBufferData = 15872;
constexpr uint16_t kLargeBufferBlock = 15876;
constexpr uint8_t kTagLargeBuffer = 53;
// HostMaxBlockSize: the largest block the host lets its callers allocate
// in one piece, the data of one large buffer.
inline uint16_t HostMaxBlockSize() { return kLargeBufferData; }

// ArenaOpen: the number of a newly opened arena; 16 when all are in use or
// its pool cannot be made.
uint16_t ArenaOpen();
// ArenaClose: frees every block of the arena at once (16 or a closed arena:
// nothing).
void ArenaClose(uint16_t arena);
// ArenaAlloc: `size` bytes from the arena, unaligned, stored in the slot.
// Null (and the slot set to null) when memory is out or the arena is 16 or
// not open. The block lives until the arena closes or it is given back.
void* ArenaAlloc(uint16_t size, uint16_t slot, uint16_t arena);
// ArenaAllocToSlot: ArenaAlloc with the slot first.
void* ArenaAllocToSlot(uint16_t slot, uint16_t size, uint16_t arena);
// ArenaGiveBack: gives the last `size` bytes taken back to the arena's
// newest chunk; a chunk that becomes empty is freed and the one before it
// becomes the newest. Bytes are given back in the reverse order of taking;
// giving back more than the newest chunk handed out aborts.
void ArenaGiveBack(uint16_t size, uint16_t arena);
// ArenaDupText: a copy of the text with its terminator in the arena, stored
// in the slot; null when memory is out.
char* ArenaDupText(const char* text, uint16_t slot, uint16_t arena);
// ArenaPoolId: the pool of an open arena, 0 otherwise.
uint16_t ArenaPoolId(uint16_t arena);

// The large buffer chain of the query engine: blocks of 15,872 data bytes.
// LargeBuffersAdd: appends count buffers; answers count, or 0 when any
// cannot be had (the chain is then released).
int LargeBuffersAdd(int count);
// LargeBufferTake: the data of the buffer at the cursor (out size 15,872),
// the cursor moving on; null when the chain is not in use or at its end.
void* LargeBufferTake(uint16_t* size);
// LargeBufferReturn: moves the buffer (its data address) to the tail of the
// chain; the cursor points to it when it was at the end.
void LargeBufferReturn(void* buffer);
// LargeBuffersRelease: frees every buffer; the chain is empty again.
void LargeBuffersRelease();
// LargeBufferCount: buffers in the chain.
int LargeBufferCount();

// ArenasForget: every arena closed and the chain emptied without touching
// their pools; PoolsTeardown calls it, since the pools die there.
void ArenasForget();
