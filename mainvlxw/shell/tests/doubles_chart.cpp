// Test doubles of the current chart's services to the chart records: the
// shell's own tests link without the chart layer, so no chart window is
// open, nothing is redrawn or released and no chart journal entry is
// replayed. The program links the chart layer.
#include "chartjournal.h"
#include "chartset.h"
#include "objplace.h"
#include "standin.h"

VLX_TEST_DOUBLE int ChartJournalReplay(void*, uint16_t) { return 0; }
VLX_TEST_DOUBLE ChartWindowRecord* ChartOpenWindow() { return nullptr; }
VLX_TEST_DOUBLE void ChartWindowRedraw(int, int) {}
VLX_TEST_DOUBLE int ChartEngineBusy() { return 0; }
VLX_TEST_DOUBLE int ChartRangesNeedRedraw() { return 0; }
VLX_TEST_DOUBLE void ChartOutputRelease(void*) {}
// No named charts.
VLX_TEST_DOUBLE int NamedChartsWalk(int16_t, int (*)(const ChartSettings*)) { return 0; }
VLX_TEST_DOUBLE const char* NamedChartName(const ChartSettings*) { return nullptr; }
// No drawn chart objects to refresh.
VLX_TEST_DOUBLE void ChartObjectRefresh(NamedDisplayObject*, int) {}
VLX_TEST_DOUBLE void ChartObjectsRefreshBySource(uint16_t, int16_t, const char*, int) {}
// The object layer is not set to any block.
VLX_TEST_DOUBLE void ObjectLayerBlockSet(int, int, int, int) {}
