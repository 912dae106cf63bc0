// Stand-in for the chart objects on sheets until they are built: no chart
// object shows a named chart.
#include "chartcurrent.h"
#include "chartops.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartSourceRefresh(const ChartSettings*) { return 0; }
