// Least form of the chart layer's key routine: without charts there is no
// current chart to show.
#include "command.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartKey() { return -1; }
// Without charts no view was shown: there is nothing to end.
VLX_STANDIN(chart) void ChartViewEnd() {}
