// The host services of the current chart and the graph setting operations,
// put in place at start-up (the chart records' start-up registers the
// journal's replay).
#include "hostgate.h"
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"

void ChartCurrentRegister() {
  static const HostServiceRow services[] = {
      {kHsChartWorkIdReset, HostService<&ChartWorkIdReset>},
      {kHsChartViewShow, HostService<&ChartViewShow>},
      {kHsChartViewEnd, HostService<&ChartViewEnd>},
      {kHsChartEngineDataSet, HostService<&ChartEngineDataSet>},
      {kHsChartWordSet, HostService<&HsChartWordSet>},
      {kHsSeriesFormatChoose, HostService<&HsSeriesFormatChoose>},
      {kHsChartResetCommand, HostService<&HsChartResetCommand>},
      {kHsLabelGroupAssign, HostService<&HsLabelGroupAssign>},
      {kHsSeriesColourChoose, HostService<&HsSeriesColourChoose>},
      {kHsAxisFormatWordStore, HostService<&HsAxisFormatWordStore>},
      {kHsSeriesAxisChoose, HostService<&HsSeriesAxisChoose>},
      {kHsSeriesColourFromRange, HostService<&HsSeriesColourFromRange>},
      {kHsLabelRangeAssign, HostService<&HsLabelRangeAssign>},
      {kHsChartRealSet, HostService<&HsChartRealSet>},
      {kHsChartTextSet, HostService<&HsChartTextSet>},
  };
  HostServicesRegister(services);
}
