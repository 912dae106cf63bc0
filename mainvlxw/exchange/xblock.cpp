// The exchange block: one global block of tagged sub-blocks (code, 32-bit
// size, last flag, data), written one sub-block at a time and read by code.
// A block may come from another program, so every walk checks each size
// against the bytes left and stops at the last flag or the end.
#include <win/kernel.h>

#include <cstring>

#include "exchange.h"
#include "filehandle.h"
#include "xchg_internal.h"

uint16_t g_exchangeImageAllocMode = 0;
uint16_t g_exchangeFlags = 0;

namespace {

struct Writer {
  uint32_t committed;   // bytes of finished sub-blocks
  uint32_t openSize;    // data size of the open sub-block
  uint8_t* base;        // the locked block
  HGLOBAL handle;
  uint16_t openCode;    // 0: none open
} g_w = {};

void put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint16_t get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The block at `total` bytes, locked; false (nothing changed) when it cannot
// be had.
bool reserve(uint32_t total) {
  if (total > GLOBAL_MAX_BLOCK) return false;
  if (g_w.handle == 0) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, total);
    if (!h) return false;
    g_w.handle = h;
  } else {
    if (g_w.base) GlobalUnlock(g_w.handle);
    g_w.base = nullptr;
    HGLOBAL h = GlobalReAlloc(g_w.handle, total, GMEM_MOVEABLE);
    if (!h) {
      g_w.base = static_cast<uint8_t*>(GlobalLock(g_w.handle));
      return false;
    }
    g_w.handle = h;
  }
  g_w.base = static_cast<uint8_t*>(GlobalLock(g_w.handle));
  return g_w.base != nullptr;
}

bool fits(uint32_t committed, uint32_t size) {
  return size <= GLOBAL_MAX_BLOCK && committed <= GLOBAL_MAX_BLOCK - kSubBlockHeader - size;
}

}  // namespace

void ExchangeWriterReset() { g_w = {}; }
uint16_t ExchangeWriterHandle() { return g_w.handle; }

void* ExchangeBlockBegin(uint16_t code, uint32_t size) {
  if (g_w.openCode != 0 || code == 0 || !fits(g_w.committed, size)) return nullptr;
  if (!reserve(g_w.committed + kSubBlockHeader + size)) return nullptr;
  uint8_t* head = g_w.base + g_w.committed;
  put16(head, code);
  put32(head + 2, size);
  put16(head + 6, 1);
  g_w.openCode = code;
  g_w.openSize = size;
  return head + kSubBlockHeader;
}

void* ExchangeBlockGrow(uint16_t code, uint32_t size) {
  if (code == kImageOleNative) {
    MemImage& m = FileMemImage;
    if (!m.block) return nullptr;
    GlobalUnlock(m.block);
    HGLOBAL grown = GlobalReAlloc(m.block, size + kMemImageHeader, GMEM_MOVEABLE);
    if (grown) m.block = grown;
    m.base = static_cast<uint8_t*>(GlobalLock(m.block)) + kMemImageHeader;
    return grown ? m.base : nullptr;
  }
  if (g_w.openCode == 0 || code != g_w.openCode || !fits(g_w.committed, size)) return nullptr;
  if (!reserve(g_w.committed + kSubBlockHeader + size)) return nullptr;
  uint8_t* head = g_w.base + g_w.committed;
  put32(head + 2, size);
  g_w.openSize = size;
  return head + kSubBlockHeader;
}

int ExchangeBlockEnd(uint16_t code, uint16_t mode) {
  if (g_w.handle == 0 || g_w.openCode == 0 || code != g_w.openCode) return kXmsgNoMemory;
  int result = 0;
  if (mode == 0) {
    // The dropped sub-block keeps its header with no data, so that the next
    // one overwrites it.
    if (!reserve(g_w.committed + kSubBlockHeader)) {
      result = kXmsgNoMemory;
    } else {
      uint8_t* head = g_w.base + g_w.committed;
      put16(head, 0);
      put32(head + 2, 0);
    }
  } else {
    const uint32_t closedAt = g_w.committed;
    g_w.committed += kSubBlockHeader + g_w.openSize;
    // The new sub-block becomes the last: the one that carried the flag
    // before gives it up.
    for (uint32_t at = 0; at + kSubBlockHeader <= g_w.committed;) {
      uint8_t* head = g_w.base + at;
      if (get16(head + 6) != 0) {
        if (at != closedAt) put16(head + 6, 0);
        break;
      }
      at += kSubBlockHeader + get32(head + 2);
    }
  }
  if (g_w.base) GlobalUnlock(g_w.handle);
  g_w.base = nullptr;
  g_w.openCode = 0;
  g_w.openSize = 0;
  return result;
}

const uint8_t* ExchangeBlockFind(const void* block, uint32_t length, uint16_t code, uint32_t* size) {
  const auto* p = static_cast<const uint8_t*>(block);
  if (p == nullptr || code == 0) return nullptr;
  for (uint32_t at = 0; at <= length && length - at >= kSubBlockHeader;) {
    const uint8_t* head = p + at;
    const uint16_t c = get16(head);
    const uint32_t n = get32(head + 2);
    const bool last = get16(head + 6) != 0;
    const uint32_t left = length - at - kSubBlockHeader;
    if (n > left) return nullptr;
    if (c == code) {
      if (size) *size = n;
      return head + kSubBlockHeader;
    }
    if (last) return nullptr;
    at += kSubBlockHeader + n;
  }
  return nullptr;
}

int ExchangeBlockHasKinds(const ClipFormatReg* record, uint16_t handle) {
  if (handle == 0 || record == nullptr || record->route != kRouteBlock) return 0;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(handle));
  if (p == nullptr) return kXmsgNoMemory;
  const uint32_t length = GlobalSize(handle);
  int result = 0;
  for (const uint16_t* k = record->kinds; k && *k; ++k)
    if (ExchangeBlockFind(p, length, *k, nullptr) == nullptr) {
      result = kXmsgNoMemory;
      break;
    }
  GlobalUnlock(handle);
  return result;
}
