// Test doubles of the current chart's notification and range watches, the
// pending registers, the setting operations and the chart journal
// (chart/current) for this library's own tests, which link without it:
// nothing is watched, reported, journaled, set or cleared. The program links
// the current chart.
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "standin.h"

VLX_TEST_DOUBLE uint16_t ChartNotifyOn = 1;
VLX_TEST_DOUBLE void ChartChangedNotify() {}
VLX_TEST_DOUBLE int ChartRangeWatchAdd(int, ChartSettings*) { return 0; }
VLX_TEST_DOUBLE int ChartRangeWatchRemove(int, ChartSettings*) { return 0; }
VLX_TEST_DOUBLE int ChartSlotClear(int) { return 0; }
VLX_TEST_DOUBLE ChartPending& ChartPendingRegisters() {
  static ChartPending registers;
  return registers;
}
VLX_TEST_DOUBLE int ChartSettingSetTo(int, uint8_t) { return 0; }
VLX_TEST_DOUBLE int ChartJournalSaveField(ChartSettings*, int, uint16_t) { return 0; }
VLX_TEST_DOUBLE int ChartJournalOps(uint16_t, const uint8_t*) { return 0; }
VLX_TEST_DOUBLE int ChartTextSet(const char*) { return 0; }
VLX_TEST_DOUBLE int ChartSlotClearJournaled(int) { return 0; }
// The graph commands' orientation: new group ranges run in columns.
VLX_TEST_DOUBLE uint16_t GraphOrientationSetting() { return 0; }
