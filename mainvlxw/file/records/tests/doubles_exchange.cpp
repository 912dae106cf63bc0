// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <win/kernel.h>
#include <cstring>
#include "filerec_neighbours.h"
#include "links.h"
#include "standin.h"

VLX_TEST_DOUBLE void* ExchangeBlockGrow(uint16_t, uint32_t newSize) {
  MemImage& m = FileMemImage;
  if (m.block == 0) return nullptr;
  GlobalUnlock(m.block);
  HGLOBAL nb = GlobalReAlloc(m.block, newSize + kMemImageHeader, GMEM_MOVEABLE);
  if (nb == 0) {
    m.base = static_cast<uint8_t*>(GlobalLock(m.block)) + kMemImageHeader;
    return nullptr;
  }
  m.block = nb;
  m.base = static_cast<uint8_t*>(GlobalLock(nb)) + kMemImageHeader;
  return m.base;
}

VLX_TEST_DOUBLE uint16_t g_exchangeFlags = 0;

VLX_TEST_DOUBLE uint16_t g_exchangeImageAllocMode = 0;

VLX_TEST_DOUBLE void HugeMemMove(void* dest, const void* source, uint32_t count) {
  if (count) std::memmove(dest, source, count);
}

VLX_TEST_DOUBLE int FileHasLinks(int16_t) { return 0; }
VLX_TEST_DOUBLE int LinksSave(int16_t) { return 0; }
VLX_TEST_DOUBLE void LinksAfterFileOperation() {}
