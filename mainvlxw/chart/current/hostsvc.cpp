// The host services of the current chart and the graph setting operations,
// put in place at start-up (the chart records' start-up registers the
// journal's replay).
#include "addinhost.h"
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"

void ChartCurrentRegister() {
  static const struct {
    uint16_t number;
    const void* routine;
  } services[] = {
      {kHsChartWorkIdReset, reinterpret_cast<const void*>(&ChartWorkIdReset)},
      {kHsChartViewShow, reinterpret_cast<const void*>(&ChartViewShow)},
      {kHsChartViewEnd, reinterpret_cast<const void*>(&ChartViewEnd)},
      {kHsChartEngineDataSet, reinterpret_cast<const void*>(&ChartEngineDataSet)},
      {kHsChartWordSet, reinterpret_cast<const void*>(&HsChartWordSet)},
      {kHsSeriesFormatChoose, reinterpret_cast<const void*>(&HsSeriesFormatChoose)},
      {kHsChartResetCommand, reinterpret_cast<const void*>(&HsChartResetCommand)},
      {kHsLabelGroupAssign, reinterpret_cast<const void*>(&HsLabelGroupAssign)},
      {kHsSeriesColourChoose, reinterpret_cast<const void*>(&HsSeriesColourChoose)},
      {kHsAxisFormatWordStore, reinterpret_cast<const void*>(&HsAxisFormatWordStore)},
      {kHsSeriesAxisChoose, reinterpret_cast<const void*>(&HsSeriesAxisChoose)},
      {kHsSeriesColourFromRange, reinterpret_cast<const void*>(&HsSeriesColourFromRange)},
      {kHsLabelRangeAssign, reinterpret_cast<const void*>(&HsLabelRangeAssign)},
      {kHsChartRealSet, reinterpret_cast<const void*>(&HsChartRealSet)},
      {kHsChartTextSet, reinterpret_cast<const void*>(&HsChartTextSet)},
  };
  for (const auto& s : services) HostServiceRegister(s.number, s.routine);
}
