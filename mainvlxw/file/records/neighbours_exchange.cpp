// Stand-ins for the data-exchange layer: the image's allocation mode and
// pass-through flag, the selected-key list, growing the image block, links.
#include <win/kernel.h>

#include <cstring>

#include "filerec_neighbours.h"

FILEREC_STANDIN uint8_t ExchangeImagePassThrough = 0;
FILEREC_STANDIN ExchangeKeyNode* ExchangeSelectedKeys = nullptr;


FILEREC_STANDIN void HugeMemMove(void* dest, const void* source, uint32_t count) {
  if (count) std::memmove(dest, source, count);
}

FILEREC_STANDIN int FileHasLinks(int16_t) { return 0; }
FILEREC_STANDIN int LinkRecordsRefresh(int16_t) { return 0; }
