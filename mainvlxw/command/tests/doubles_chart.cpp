// Test doubles of the chart layer for the command engine's own tests, which
// link without it: no chart view was shown, so there is nothing to end. The
// program links the chart layer.
#include "chartcurrent.h"
#include "standin.h"

VLX_TEST_DOUBLE int ChartViewEnd() { return 0; }
