// Stand-ins for the chart setting changes and the chart part formats until
// they are built: no text group or series choice is applied and there are
// no default part formats.
#include "chartset.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartTextGroupApply(ChartSettings*, int) { return 0; }
VLX_STANDIN(chart) int ChartSeriesChoiceApply(ChartSettings*, int) { return 0; }
VLX_STANDIN(chart) const ChartPartFormats* ChartPartFormatsDefault() { return nullptr; }
