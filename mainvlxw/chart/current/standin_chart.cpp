// Stand-ins for the chart services of named charts and the chart objects on
// sheets until they are built: no named chart exists or can be made, and no
// chart object shows a named chart.
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "standin.h"

VLX_STANDIN(chart) int NamedChartFind(const char*, ChartSettings** out) {
  *out = nullptr;
  return kMsgNoSuchChart;
}
VLX_STANDIN(chart) int NamedChartGetOrCreate(const char*, ChartSettings** out) {
  *out = nullptr;
  return kMsgNoSuchChart;
}
VLX_STANDIN(chart) int NamedChartDelete(const char*) { return kMsgNoSuchChart; }
VLX_STANDIN(chart) int NamedChartRename(const char*, const char*) { return kMsgNoSuchChart; }
VLX_STANDIN(chart) int ChartSourceRefresh(const ChartSettings*) { return 0; }
