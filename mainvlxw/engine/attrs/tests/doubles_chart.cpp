// Test doubles of the chart layer, whose owner sits above this library: its
// own tests link without it. No chart takes a sub-record.
#include "chartnamed.h"
#include "standin.h"

VLX_TEST_DOUBLE int ChartSubRecordRead(const uint8_t*, uint16_t) { return 0; }
