// The chart view and the chart engine's state block are not built: no
// chart view object exists and the engine's state has its least size and
// no layout values.
#include "chartset.h"
#include "standin.h"

namespace {
uint16_t g_busyWord = 0;
}  // namespace

VLX_STANDIN(chart) int ChartViewObject() { return 0; }
VLX_STANDIN(chart) uint16_t& ChartEngineBusyWord() { return g_busyWord; }
VLX_STANDIN(chart) uint16_t ChartEngineStateSize() { return 33; }
VLX_STANDIN(chart) void ChartEngineLayout(uint16_t out[4]) { out[0] = out[1] = out[2] = out[3] = 0; }
