// Test doubles of the chart layer's services: this library's own tests
// link without the chart layer, whose files hold no chart watching them and
// no chart record to read.
#include "chartcurrent.h"
#include "chartnamed.h"
#include "standin.h"

VLX_TEST_DOUBLE void ChartRedrawDeferBegin() {}
VLX_TEST_DOUBLE void ChartRedrawDeferEnd(int) {}
VLX_TEST_DOUBLE int ChartWatchesRemoveEverywhere() { return 0; }
VLX_TEST_DOUBLE int ChartRecordRead(uint16_t, const uint8_t*, uint16_t) { return 0; }

// The older kind's graph and print records: taken and left unused.
#include "oldergraph.h"
#include "printnamed.h"
VLX_TEST_DOUBLE int OlderGraphReadCurrent(const uint8_t*, uint16_t) { return 0; }
VLX_TEST_DOUBLE int OlderGraphReadNamed(const uint8_t*, uint16_t) { return 0; }
VLX_TEST_DOUBLE int PrintOlderImport(const OlderPrintRecords&) { return 0; }
