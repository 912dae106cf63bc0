// Test doubles of the chart player's services: this library's own tests
// link without it, and their graph elements record no parts.
#include "chartplay.h"
#include "standin.h"

VLX_TEST_DOUBLE void ChartPartsFree(GraphElement*) {}
