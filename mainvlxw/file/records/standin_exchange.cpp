// Stand-ins for the data-exchange layer: the image's allocation mode and
// pass-through flag and the selected-key list.
#include <win/kernel.h>

#include <cstring>

#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(exchange) uint8_t g_exchangeImagePassThrough = 0;
VLX_STANDIN(exchange) ExchangeKeyNode* g_exchangeSelectedKeys = nullptr;

