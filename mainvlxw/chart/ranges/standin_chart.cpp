// Stand-ins for the current chart's notification and range watches, the
// pending registers, the setting operations and the chart journal, and the
// graph commands' orientation setting, until they are built: nothing is
// watched, reported, journaled, set or cleared, and new group ranges run in
// columns.
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "standin.h"

VLX_STANDIN(chart) uint16_t ChartNotifyOn = 1;
VLX_STANDIN(chart) void ChartChangedNotify() {}
VLX_STANDIN(chart) int ChartRangeWatchAdd(int, ChartSettings*) { return 0; }
VLX_STANDIN(chart) int ChartRangeWatchRemove(int, ChartSettings*) { return 0; }
VLX_STANDIN(chart) int ChartSlotClear(int) { return 0; }
VLX_STANDIN(chart) ChartPending& ChartPendingRegisters() {
  static ChartPending registers;
  return registers;
}
VLX_STANDIN(chart) int ChartSettingSetTo(int, uint8_t) { return 0; }
VLX_STANDIN(chart) int ChartJournalSaveField(ChartSettings*, int, uint16_t) { return 0; }
VLX_STANDIN(chart) int ChartJournalOps(uint16_t, const uint8_t*) { return 0; }
VLX_STANDIN(chart) int ChartTextSet(const char*) { return 0; }
VLX_STANDIN(chart) int ChartSlotClearJournaled(int) { return 0; }
VLX_STANDIN(chart) uint16_t GraphOrientationSetting() { return 0; }
