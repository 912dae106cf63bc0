// Test doubles of the graph range assignment (chart/ranges) for this
// library's own tests, which link without it: no range is detected or
// assigned. The program links the range layer.
#include "chartranges.h"
#include "standin.h"

VLX_TEST_DOUBLE void DataBlockDetect() {}
VLX_TEST_DOUBLE int GroupRangeAssign(int, int, int) { return 0; }
VLX_TEST_DOUBLE int ChartSlotAssignArgJournaled() { return 0; }
VLX_TEST_DOUBLE int ChartCommandRangeSet(const RangeDesc*) { return 0; }
