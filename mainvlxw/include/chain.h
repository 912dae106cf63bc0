// Chained block lists: growable arrays of fixed-size items kept in blocks
// of a fixed number of items, chained forwards and backwards. Appending
// never moves an item, so a pointer to an item stays valid while the item is
// in the list. A list lives in the general pool (freed block by block) or in
// a scratch arena (it dies with the arena). Routines keep the header or the
// block they work on in the caller's handle slot.
//
// Inside pool memory the header and block links are 4-byte far pointers
// (FarPtr, pool.h), so the header is 22 bytes and a block header 14 bytes.
#pragma once

#include <cstdint>

#include "pool.h"

constexpr uint16_t kChainBlockHeader = 14;
constexpr uint8_t kTagChainHeader = 9;
constexpr uint8_t kTagChainBlock = 10;

#pragma pack(push, 1)
struct ChainList {
  FarPtr first;          // first block
  FarPtr last;           // last block
  uint16_t itemSize;
  uint16_t blockSize;    // items per block * item size + 14
  uint16_t arena;        // 16: the general pool
  uint16_t count;        // items
  FarPtr index;          // block index, 0 when none
  uint16_t blockCount;
};
struct ChainBlock {
  FarPtr prev;
  FarPtr next;           // 0 for the last block
  uint16_t first;        // offset of the first item (14 in a new block)
  uint16_t end;          // end of the used part
  uint16_t lastSlot;     // offset of the last item slot (block size - item size)
};
#pragma pack(pop)
static_assert(sizeof(ChainList) == 22 && sizeof(ChainBlock) == kChainBlockHeader);

// The walking position; lives on the caller's stack.
struct ChainIter {
  ChainList* list;
  ChainBlock* block;     // current block
  uint16_t itemSize;
  int32_t offset;        // of the current item in the current block
  uint16_t slot;
  void** slotPtr;        // that handle slot
};

// ChainCreate: an empty list with its first block, in the arena (16: the
// general pool); the slot holds the header. Null when memory is out, the
// arena is not open, or an item size or count of 0 or a block over 65,270
// bytes is asked. Host service 831.
ChainList* ChainCreate(uint16_t itemSize, uint16_t itemsPerBlock, uint16_t arena, uint16_t slot);
// ChainCopy: a new list in the arena with the same shape and a copy of
// every item; null when memory is out (the partial copy destroyed).
ChainList* ChainCopy(ChainList* source, uint16_t sourceSlot, uint16_t newSlot, uint16_t arena);
// ChainDestroy: frees a general-pool list (blocks, index, header); a list in
// an arena is left to its arena. Host service 848.
void ChainDestroy(ChainList* list, uint16_t slot);
// ChainIterInit: the iterator on the list, before its first item.
void ChainIterInit(uint16_t slot, ChainIter* it, ChainList* list);
uint16_t ChainCount(const ChainList* list, uint16_t slot);
uint16_t ChainItemSize(const ChainList* list, uint16_t slot);
uint16_t ChainBlockSize(const ChainList* list, uint16_t slot);
// ChainRewind: before the first item. ChainToEnd: after the last.
void ChainRewind(ChainIter* it);
void ChainToEnd(ChainIter* it);
// ChainNext: the next item, null after the last (the iterator then stays at
// the end). ChainPrev: the previous item, null before the first (the
// iterator then stays before the first). ChainCurrent: the current item.
void* ChainNext(ChainIter* it);
void* ChainPrev(ChainIter* it);
void* ChainCurrent(const ChainIter* it);
// ChainFirst: the first item, null when the list is empty.
void* ChainFirst(ChainList* list, uint16_t slot);
// ChainSeek: the iterator on item n (0-based); answers its offset in its
// block. An n at or beyond the count puts the iterator at the end.
int32_t ChainSeek(ChainIter* it, uint16_t n);
// ChainAppend: a new item slot at the end (not cleared); the iterator moves
// to it. Null when a needed block cannot be had (the list unchanged).
void* ChainAppend(ChainIter* it);
// ChainPopFirst (iterator rewound once, then called repeatedly) and
// ChainPopLast: take one item off the front or the back; its address stays
// valid until the list changes. Null when the list is empty.
void* ChainPopFirst(ChainIter* it);
void* ChainPopLast(ChainIter* it);
// ChainBuildIndex: a general-pool index of the blocks for constant-time
// ChainSeek, valid until a block is added or removed (callers rebuild it;
// a pop that frees a block drops it, and blocks added later are reached by
// a walk). Answers 0, also when memory is out (no index then).
// ChainFreeIndex drops it.
int ChainBuildIndex(ChainList* list, uint16_t slot);
void ChainFreeIndex(ChainList* list, uint16_t slot);
