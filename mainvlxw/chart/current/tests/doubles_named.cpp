// Test doubles of the named charts, whose owner sits above this library:
// its own tests link without it. No named chart exists or can be made.
#include "chartjournal.h"
#include "chartnamed.h"
#include "standin.h"

VLX_TEST_DOUBLE int NamedChartFind(const char*, ChartSettings** out) {
  *out = nullptr;
  return kMsgNoSuchChart;
}
VLX_TEST_DOUBLE int NamedChartGetOrCreate(const char*, ChartSettings** out) {
  *out = nullptr;
  return kMsgNoSuchChart;
}
VLX_TEST_DOUBLE int NamedChartDelete(const char*) { return kMsgNoSuchChart; }
VLX_TEST_DOUBLE int NamedChartRename(const char*, const char*) { return kMsgNoSuchChart; }
VLX_TEST_DOUBLE int NamedChartFindIn(int16_t, const char*, ChartSettings** out) {
  *out = nullptr;
  return kMsgNoSuchChart;
}
// No chart object is being edited in place without the drawing layer.
VLX_TEST_DOUBLE int ActiveChartObjectTest() { return 0; }
