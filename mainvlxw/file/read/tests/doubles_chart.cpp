// Test doubles of the current chart's services: this library's own tests
// link without the chart layer, whose files hold no chart watching them.
#include "chartcurrent.h"
#include "standin.h"

VLX_TEST_DOUBLE void ChartRedrawDeferBegin() {}
VLX_TEST_DOUBLE void ChartRedrawDeferEnd(int) {}
VLX_TEST_DOUBLE int ChartWatchesRemoveEverywhere() { return 0; }
