// Stand-ins for the data-exchange layer: the image's allocation mode and
// pass-through flag, the selected-key list, growing the image block, links.
#include <win/kernel.h>

#include <cstring>

#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(exchange) uint8_t g_exchangeImagePassThrough = 0;
VLX_STANDIN(exchange) ExchangeKeyNode* g_exchangeSelectedKeys = nullptr;


VLX_STANDIN(exchange) void HugeMemMove(void* dest, const void* source, uint32_t count) {
  if (count) std::memmove(dest, source, count);
}

VLX_STANDIN(exchange) int FileHasLinks(int16_t) { return 0; }
VLX_STANDIN(exchange) int LinkRecordsRefresh(int16_t) { return 0; }
