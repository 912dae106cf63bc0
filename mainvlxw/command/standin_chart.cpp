// Least form of the chart layer's key routine: without charts there is no
// current chart to show.
#include "command.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartKey() { return -1; }
