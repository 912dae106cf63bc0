// Without the link records of data exchange a read skips them.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(exchange) int LinkRecordRead(const uint8_t*, uint16_t) { return 0; }
