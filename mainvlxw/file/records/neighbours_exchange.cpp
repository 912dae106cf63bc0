// Stand-ins for the data-exchange layer: the image's allocation mode and
// pass-through flag, the selected-key list, growing the image block, links.
#include <win/kernel.h>

#include <cstring>

#include "filerec_neighbours.h"

FILEREC_STANDIN uint16_t g_exchangeImageAllocMode = 0;
FILEREC_STANDIN uint8_t ExchangeImagePassThrough = 0;
FILEREC_STANDIN ExchangeKeyNode* ExchangeSelectedKeys = nullptr;
FILEREC_STANDIN uint16_t g_exchangeFlags = 0;

FILEREC_STANDIN void* ExchangeBlockGrow(uint16_t, uint32_t newSize) {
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

FILEREC_STANDIN void HugeMemMove(void* dest, const void* source, uint32_t count) {
  if (count) std::memmove(dest, source, count);
}

FILEREC_STANDIN int FileHasLinks(int16_t) { return 0; }
FILEREC_STANDIN int LinkRecordsRefresh(int16_t) { return 0; }
