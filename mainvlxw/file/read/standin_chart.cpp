// Without the chart layer's records a read skips them.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartRecordRead(uint16_t, const uint8_t*, uint16_t) { return 0; }
