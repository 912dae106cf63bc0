// Scratch arenas and the large buffer chain.
#include "arena.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pool.h"
#include "slots.h"

namespace {

// Chunk: far link to the previous chunk, 16-bit count of bytes still free,
// then the data, handed out from the top down.
struct Arena {
  uint16_t poolId;     // 0: free
  uint8_t* newest;     // newest chunk
  // Sizes of the chunks, oldest first. A chunk made for one large request
  // is larger than 1,023 bytes; its size tells when it is empty again.
  uint16_t* sizes;
  int count;
  int cap;
};

Arena g_arenas[kArenaCount];

struct LargeChain {
  bool inUse;
  uint16_t poolId;
  uint8_t* head;
  uint8_t* tail;
  uint8_t* cursor;
  int count;
};

LargeChain g_large;

inline uint16_t Rd16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Wr16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline FarPtr RdFar(const uint8_t* p) {
  FarPtr v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void WrFar(uint8_t* p, FarPtr v) { std::memcpy(p, &v, 4); }

Arena* Open(uint16_t k) {
  if (k >= kArenaCount || g_arenas[k].poolId == 0) return nullptr;
  return &g_arenas[k];
}

void SetSlot(uint16_t slot, void* p) {
  if (slot < kSlotCount) SlotTableAddress()[slot] = p;
}

void Clear(Arena& a) {
  std::free(a.sizes);
  a = {};
}

}  // namespace

uint16_t ArenaOpen() {
  uint16_t k = 0;
  while (k < kArenaCount && g_arenas[k].poolId != 0) ++k;
  if (k == kArenaCount) return kArenaNone;
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, kArenaUnit);
  if (id == 0) return kArenaNone;
  g_arenas[k] = {};
  g_arenas[k].poolId = id;
  return k;
}

void ArenaClose(uint16_t arena) {
  if (arena >= kArenaCount || g_arenas[arena].poolId == 0) return;
  PoolDestroy(g_arenas[arena].poolId);
  Clear(g_arenas[arena]);
}

void* ArenaAlloc(uint16_t size, uint16_t slot, uint16_t arena) {
  Arena* a = Open(arena);
  if (a == nullptr) {
    SetSlot(slot, nullptr);
    return nullptr;
  }
  if (a->newest == nullptr || Rd16(a->newest + 4) < size) {
    uint32_t bytes = uint32_t(size) + kArenaChunkHeader;
    if (bytes < kArenaChunkMin) bytes = kArenaChunkMin;
    uint8_t* chunk = nullptr;
    if (bytes <= 0xFFFF && (a->count < a->cap || [&] {
          int cap = a->cap == 0 ? 8 : a->cap * 2;
          auto* s = static_cast<uint16_t*>(std::realloc(a->sizes, sizeof(uint16_t) * cap));
          if (s == nullptr) return false;
          a->sizes = s;
          a->cap = cap;
          return true;
        }()))
      chunk = static_cast<uint8_t*>(PoolAlloc(a->poolId, uint16_t(bytes), kTagArenaChunk));
    if (chunk == nullptr) {
      SetSlot(slot, nullptr);
      return nullptr;
    }
    WrFar(chunk, PoolFarOf(a->newest));
    Wr16(chunk + 4, uint16_t(bytes - kArenaChunkHeader));
    a->sizes[a->count++] = uint16_t(bytes);
    a->newest = chunk;
  }
  uint16_t left = uint16_t(Rd16(a->newest + 4) - size);
  Wr16(a->newest + 4, left);
  void* p = a->newest + kArenaChunkHeader + left;
  SetSlot(slot, p);
  return p;
}

void* ArenaAllocToSlot(uint16_t slot, uint16_t size, uint16_t arena) { return ArenaAlloc(size, slot, arena); }

void ArenaGiveBack(uint16_t size, uint16_t arena) {
  Arena* a = Open(arena);
  if (a == nullptr || a->newest == nullptr) return;
  uint16_t chunkSize = a->sizes[a->count - 1];
  uint32_t left = uint32_t(Rd16(a->newest + 4)) + size;
  if (left + kArenaChunkHeader > chunkSize) {
    std::fprintf(stderr, "arena: %u bytes given back, more than the newest chunk handed out\n", unsigned(size));
    std::fflush(stderr);
    std::abort();
  }
  Wr16(a->newest + 4, uint16_t(left));
  if (left + kArenaChunkHeader == chunkSize) {
    uint8_t* chunk = a->newest;
    a->newest = static_cast<uint8_t*>(PoolNear(RdFar(chunk)));
    --a->count;
    PoolFree(chunkSize, chunk);
  }
}

char* ArenaDupText(const char* text, uint16_t slot, uint16_t arena) {
  size_t n = std::strlen(text) + 1;
  if (n > 0xFFFF) {
    SetSlot(slot, nullptr);
    return nullptr;
  }
  auto* p = static_cast<char*>(ArenaAlloc(uint16_t(n), slot, arena));
  if (p != nullptr) std::memcpy(p, text, n);
  return p;
}

uint16_t ArenaPoolId(uint16_t arena) {
  Arena* a = Open(arena);
  return a != nullptr ? a->poolId : 0;
}

int LargeBuffersAdd(int count) {
  if (!g_large.inUse) {
    uint16_t id = PoolCreate(kPoolNoZeroFill, 0);
    if (id == 0) return 0;
    g_large = {true, id, nullptr, nullptr, nullptr, 0};
  }
  uint8_t* firstNew = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* b = static_cast<uint8_t*>(BlockAlloc(g_large.poolId, kLargeBufferBlock, kTagLargeBuffer));
    if (b == nullptr) {
      LargeBuffersRelease();
      return 0;
    }
    WrFar(b, 0);
    if (g_large.tail != nullptr) WrFar(g_large.tail, PoolFarOf(b)); else g_large.head = b;
    g_large.tail = b;
    if (firstNew == nullptr) firstNew = b;
  }
  // A cursor at the end (also of an empty chain) moves to the new buffers.
  if (g_large.cursor == nullptr) g_large.cursor = firstNew;
  g_large.count += count;
  return count;
}

void* LargeBufferTake(uint16_t* size) {
  if (!g_large.inUse || g_large.cursor == nullptr) return nullptr;
  uint8_t* b = g_large.cursor;
  g_large.cursor = static_cast<uint8_t*>(PoolNear(RdFar(b)));
  if (size != nullptr) *size = kLargeBufferData;
  return b + 4;
}

void LargeBufferReturn(void* buffer) {
  if (!g_large.inUse || buffer == nullptr) return;
  uint8_t* b = static_cast<uint8_t*>(buffer) - 4;
  uint8_t* prev = nullptr;
  uint8_t* at = g_large.head;
  while (at != nullptr && at != b) {
    prev = at;
    at = static_cast<uint8_t*>(PoolNear(RdFar(at)));
  }
  if (at == nullptr) return;   // not a buffer of the chain
  uint8_t* next = static_cast<uint8_t*>(PoolNear(RdFar(b)));
  if (g_large.cursor == b) g_large.cursor = next;
  if (next == nullptr) {   // already the tail
    if (g_large.cursor == nullptr) g_large.cursor = b;
    return;
  }
  if (prev != nullptr) WrFar(prev, PoolFarOf(next)); else g_large.head = next;
  WrFar(b, 0);
  WrFar(g_large.tail, PoolFarOf(b));
  g_large.tail = b;
  if (g_large.cursor == nullptr) g_large.cursor = b;
}

void LargeBuffersRelease() {
  if (g_large.inUse) PoolDestroy(g_large.poolId);
  g_large = {};
}

int LargeBufferCount() { return g_large.count; }

void ArenasForget() {
  for (Arena& a : g_arenas) Clear(a);
  g_large = {};
}
