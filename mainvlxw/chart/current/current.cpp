// The current chart's state, the change notification, and the services the
// chart record layer of the shell asks of the chart window (chartsvc.h).
#include "chartcurrent.h"

#include <cstring>

#include "chartjournal.h"
#include "chartsvc.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "refrecord.h"

int16_t ChartWorkFile = -1;
uint16_t ChartNotifyOn = 1;

uint16_t& ChartRedrawDeferred() { return ChartRefreshGuard(); }

int16_t ChartWorkIdReset() { return ChartWorkFile = CurrentFile(); }
int16_t ChartWorkIdSet(int16_t file) { return ChartWorkFile = file; }
int16_t ChartWorkIdGet() { return ChartWorkFile; }

// The shell's chart record services hold the notification: it raises event
// 584, has the drawing layer refresh the chart objects and marks or clears
// the chart window through the services below.
void ChartChangedNotify() { GraphRefreshRequest(); }

int ChartDataRangesUsable() {
  if (CurrentChartRecord == nullptr) return 0;
  for (int s = 0; s < kChartSeriesMax; ++s) {
    const NameItemData* item = ChartSeriesRangeLookup(s, kGraphSubData);
    if (item == nullptr) continue;
    const uint8_t kind = item->kind & kRefKindMask;
    if (kind == kRefRange || kind == kRefRangeName) return 1;
  }
  return 0;
}

void ChartRedrawDeferBegin() { ChartRedrawDeferred() = kChartRedrawReading; }

void ChartRedrawDeferEnd(int loadResult) {
  // A good read whose automatic recalculation is still to come keeps the
  // chart window waiting for the recalculated values.
  ChartRedrawDeferred() = loadResult == 0 && !RecalcNoneNeeded() && RecalcIsAutomatic() ? 1 : 0;
  GraphRefreshRequest();
}

// The chart window's services to the shell's chart record layer.
ChartWindowRecord* ChartOpenWindow() { return ChartViewRequestLive(); }
int ChartRangesNeedRedraw() { return ChartDataRangesUsable(); }
void ChartOutputRelease(void* picture) { ChartEngineDataSet(0, static_cast<uint8_t*>(picture)); }
void ChartWindowRedraw(int, int) { ChartWindowUpdate(); }

void ChartCurrentForget() {
  ChartWorkFile = -1;
  ChartNotifyOn = 1;
  ChartPendingRegisters() = {};
  ChartStateMode() = 0;
  ChartSealCheck() = 1;
}
