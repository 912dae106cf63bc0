// The chart range services that add-ins reach through the host-service
// table: the slot, series, legend and group assignments (777, 778, 779,
// 781). A service takes the caller's range
// as the graph command's range argument for the time of the call only: the
// record stays the caller's, so the previous argument is put back before
// the service returns.
#include "chartranges.h"

#include <cstring>

#include "addinhost.h"
#include "hostgate.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "hs_chart.h"

namespace {

// The argument for the time of one call.
struct ArgScope {
  const void* saved;
  explicit ArgScope(const void* range) : saved(ChartRangeArg()) { ChartRangeArgSet(range); }
  ~ArgScope() { ChartRangeArgSet(saved); }
  ArgScope(const ArgScope&) = delete;
  ArgScope& operator=(const ArgScope&) = delete;
};

}  // namespace

int32_t ChartSlotAssignService(const void* range) {
  ArgScope arg(range);
  return ChartSlotAssignArgJournaled();
}

int32_t SeriesDataRangeService(const void* range) {
  ArgScope arg(range);
  return SeriesDataRangeAssign();
}

int32_t LegendRangeSpreadService(const void* range) {
  ArgScope arg(range);
  const uint16_t saved = ChartPendingRegisters().slot;
  ChartPendingRegisters().slot = uint16_t(kGraphSlotLegendGroup);
  int r = ChartSlotAssignArgJournaled();
  if (r == 0) r = LegendRangeSpread();
  ChartPendingRegisters().slot = saved;
  return r;
}

int32_t GroupOrientationService(const void* range, uint16_t orientation) {
  ArgScope arg(range);
  const uint16_t saved = ChartPendingRegisters().item;
  ChartPendingRegisters().item = orientation;
  const int r = GroupOrientationCommand();
  ChartPendingRegisters().item = saved;
  return r;
}

void ChartRangeServicesInstall() {
  const HostServiceRow services[] = {
      {hs::kChartSlotAssignArg, HostService<&ChartSlotAssignService>},
      {hs::kSeriesDataRangeAssign, HostService<&SeriesDataRangeService>},
      {hs::kLegendRangeSpread, HostService<&LegendRangeSpreadService>},
      {hs::kGroupOrientationCommand, HostService<&GroupOrientationService>},
  };
  HostServicesRegister(services);
}
