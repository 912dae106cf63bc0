// Chained block lists.
#include "chain.h"

#include <cstring>

#include "arena.h"
#include "slots.h"

namespace {

void** SlotPtr(uint16_t slot) {
  static void* none = nullptr;   // a slot number beyond the table keeps nothing
  return slot < kSlotCount ? &SlotTableAddress()[slot] : &none;
}

inline ChainBlock* Blk(FarPtr f) { return static_cast<ChainBlock*>(PoolNear(f)); }
inline uint8_t* Bytes(ChainBlock* b) { return reinterpret_cast<uint8_t*>(b); }

// The block index: element 0 holds the number of entries it was built with,
// so that it is freed with its own size. Pool blocks are 2-byte aligned, so
// its entries are read and written whole bytes at a time.
inline uint8_t* Index(const ChainList* l) { return static_cast<uint8_t*>(PoolNear(l->index)); }
inline FarPtr IndexAt(const uint8_t* idx, uint32_t i) {
  FarPtr f;
  std::memcpy(&f, idx + i * sizeof(FarPtr), sizeof f);
  return f;
}
inline void IndexPut(uint8_t* idx, uint32_t i, FarPtr f) { std::memcpy(idx + i * sizeof(FarPtr), &f, sizeof f); }

void* AllocIn(const ChainList* l, uint8_t tag, uint16_t size, uint16_t slot) {
  if (l == nullptr || l->arena == kArenaNone) return SlotAlloc(tag, size, slot);
  return ArenaAlloc(size, slot, l->arena);
}

ChainBlock* TakeBlock(ChainList* l, uint16_t slot) {
  auto* b = static_cast<ChainBlock*>(AllocIn(l, kTagChainBlock, l->blockSize, slot));
  if (b == nullptr) return nullptr;
  b->prev = l->last;
  b->next = 0;
  b->first = kChainBlockHeader;
  b->end = kChainBlockHeader;
  b->lastSlot = uint16_t(l->blockSize - l->itemSize);
  FarPtr f = PoolFarOf(b);
  if (l->last != 0) Blk(l->last)->next = f;
  if (l->first == 0) l->first = f;
  l->last = f;
  ++l->blockCount;
  return b;
}

void FreeBlock(ChainList* l, ChainBlock* b) {
  if (l->arena == kArenaNone) MemFree(b, l->blockSize);
}

void Move(ChainIter* it, ChainBlock* b) {
  it->block = b;
  *it->slotPtr = b;
}

}  // namespace

ChainList* ChainCreate(uint16_t itemSize, uint16_t itemsPerBlock, uint16_t arena, uint16_t slot) {
  uint32_t blockSize = uint32_t(itemSize) * itemsPerBlock + kChainBlockHeader;
  if (itemSize == 0 || itemsPerBlock == 0 || blockSize > kBlockSizeMax) return nullptr;
  ChainList shape{};
  shape.arena = arena;
  auto* l = static_cast<ChainList*>(AllocIn(&shape, kTagChainHeader, sizeof(ChainList), slot));
  if (l == nullptr) return nullptr;
  *l = {};
  l->itemSize = itemSize;
  l->blockSize = uint16_t(blockSize);
  l->arena = arena;
  if (TakeBlock(l, slot) == nullptr) {
    if (arena == kArenaNone) MemFree(l, sizeof(ChainList));
    return nullptr;
  }
  *SlotPtr(slot) = l;
  return l;
}

ChainList* ChainCopy(ChainList* source, uint16_t sourceSlot, uint16_t newSlot, uint16_t arena) {
  uint16_t perBlock = uint16_t((source->blockSize - kChainBlockHeader) / source->itemSize);
  ChainList* copy = ChainCreate(source->itemSize, perBlock, arena, newSlot);
  if (copy == nullptr) return nullptr;
  ChainIter from, to;
  ChainIterInit(sourceSlot, &from, source);
  ChainIterInit(newSlot, &to, copy);
  while (void* item = ChainNext(&from)) {
    void* dst = ChainAppend(&to);
    if (dst == nullptr) {
      ChainDestroy(copy, newSlot);
      return nullptr;
    }
    std::memcpy(dst, item, source->itemSize);
  }
  *SlotPtr(newSlot) = copy;
  return copy;
}

void ChainDestroy(ChainList* list, uint16_t slot) {
  if (list == nullptr) return;
  *SlotPtr(slot) = list;
  ChainFreeIndex(list, slot);
  if (list->arena != kArenaNone) return;
  FarPtr f = list->first;
  while (f != 0) {
    ChainBlock* b = Blk(f);
    f = b->next;
    MemFree(b, list->blockSize);
  }
  MemFree(list, sizeof(ChainList));
  *SlotPtr(slot) = nullptr;
}

void ChainIterInit(uint16_t slot, ChainIter* it, ChainList* list) {
  it->list = list;
  it->itemSize = list->itemSize;
  it->slot = slot;
  it->slotPtr = SlotPtr(slot);
  ChainRewind(it);
}

uint16_t ChainCount(const ChainList* list, uint16_t) { return list->count; }
uint16_t ChainItemSize(const ChainList* list, uint16_t) { return list->itemSize; }
uint16_t ChainBlockSize(const ChainList* list, uint16_t) { return list->blockSize; }

void ChainRewind(ChainIter* it) {
  Move(it, Blk(it->list->first));
  it->offset = int32_t(it->block->first) - it->itemSize;
}

void ChainToEnd(ChainIter* it) {
  Move(it, Blk(it->list->last));
  it->offset = it->block->end;
}

void* ChainNext(ChainIter* it) {
  int32_t off = it->offset + it->itemSize;
  ChainBlock* b = it->block;
  while (off >= b->end) {
    if (b->next == 0) {
      it->offset = b->end;
      return nullptr;
    }
    b = Blk(b->next);
    Move(it, b);
    off = b->first;
  }
  it->offset = off;
  return Bytes(b) + off;
}

void* ChainPrev(ChainIter* it) {
  int32_t off = it->offset - it->itemSize;
  ChainBlock* b = it->block;
  if (off < b->first) {
    if (b->prev == 0) {
      it->offset = int32_t(b->first) - it->itemSize;
      return nullptr;
    }
    b = Blk(b->prev);
    Move(it, b);
    off = b->lastSlot;
  }
  it->offset = off;
  return Bytes(b) + off;
}

void* ChainCurrent(const ChainIter* it) { return Bytes(it->block) + it->offset; }

void* ChainFirst(ChainList* list, uint16_t slot) {
  ChainIter it;
  ChainIterInit(slot, &it, list);
  return ChainNext(&it);
}

int32_t ChainSeek(ChainIter* it, uint16_t n) {
  ChainList* l = it->list;
  if (n >= l->count) {
    ChainToEnd(it);
    return it->offset;
  }
  ChainBlock* b = Blk(l->first);
  if (l->index != 0) {
    // Items popped off the front leave the first block short; count them in
    // so that block n / k is the right one.
    uint32_t k = (l->blockSize - kChainBlockHeader) / l->itemSize;
    uint32_t m = n + (b->first - kChainBlockHeader) / l->itemSize;
    // Blocks added since the index was built are not in it: walk to them.
    if (m / k < IndexAt(Index(l), 0)) {
      b = Blk(IndexAt(Index(l), 1 + m / k));
      Move(it, b);
      it->offset = int32_t((m % k) * l->itemSize + kChainBlockHeader);
      return it->offset;
    }
  }
  uint32_t left = n;
  for (;;) {
    uint32_t items = uint32_t(b->end - b->first) / l->itemSize;
    if (left < items || b->next == 0) break;
    left -= items;
    b = Blk(b->next);
  }
  Move(it, b);
  it->offset = int32_t(left * l->itemSize + b->first);
  return it->offset;
}

void* ChainAppend(ChainIter* it) {
  ChainList* l = it->list;
  ChainBlock* b = Blk(l->last);
  if (b->lastSlot < b->end) {
    b = TakeBlock(l, it->slot);
    if (b == nullptr) return nullptr;
  }
  ++l->count;
  uint16_t at = b->end;
  b->end = uint16_t(b->end + l->itemSize);
  Move(it, b);
  it->offset = at;
  return Bytes(b) + at;
}

void* ChainPopFirst(ChainIter* it) {
  ChainList* l = it->list;
  if (l->count == 0) {
    ChainBlock* f = Blk(l->first);
    f->first = f->end = kChainBlockHeader;
    ChainRewind(it);
    return nullptr;
  }
  --l->count;
  ChainBlock* before = it->block;
  void* item = ChainNext(it);
  ChainBlock* b = it->block;
  if (b != before) {
    b->prev = 0;
    l->first = PoolFarOf(b);
    --l->blockCount;
    ChainFreeIndex(l, it->slot);   // it would name the freed block
    FreeBlock(l, before);
  }
  b->first = uint16_t(it->offset + l->itemSize);
  return item;
}

void* ChainPopLast(ChainIter* it) {
  ChainList* l = it->list;
  if (l->count == 0) {
    ChainBlock* f = Blk(l->first);
    f->first = f->end = kChainBlockHeader;
    ChainRewind(it);
    return nullptr;
  }
  --l->count;
  ChainToEnd(it);
  ChainBlock* emptied = it->block;
  void* item = ChainPrev(it);
  ChainBlock* b = it->block;
  if (b != emptied) {
    b->next = 0;
    l->last = PoolFarOf(b);
    --l->blockCount;
    ChainFreeIndex(l, it->slot);   // it would name the freed block
    FreeBlock(l, emptied);
  }
  b->end = uint16_t(it->offset);
  return item;
}

int ChainBuildIndex(ChainList* list, uint16_t slot) {
  ChainFreeIndex(list, slot);
  uint32_t bytes = (uint32_t(list->blockCount) + 1) * sizeof(FarPtr);
  if (bytes > kBlockSizeMax) return 0;
  auto* idx = static_cast<uint8_t*>(MemAlloc(uint16_t(bytes)));
  if (idx == nullptr) return 0;
  IndexPut(idx, 0, list->blockCount);
  FarPtr f = list->first;
  for (uint32_t i = 1; f != 0; ++i) {
    IndexPut(idx, i, f);
    f = Blk(f)->next;
  }
  list->index = PoolFarOf(idx);
  return 0;
}

void ChainFreeIndex(ChainList* list, uint16_t) {
  if (list->index == 0) return;
  uint8_t* idx = Index(list);
  MemFree(idx, uint16_t((IndexAt(idx, 0) + 1) * sizeof(FarPtr)));
  list->index = 0;
}
