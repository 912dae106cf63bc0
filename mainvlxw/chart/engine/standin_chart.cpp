// Stand-ins for the pie and radar chart steps until they are built: each
// draws nothing.
#include "chartengine.h"
#include "standin.h"

VLX_STANDIN(chart) int PieChartStep() { return 0; }
VLX_STANDIN(chart) int RadarChartStep() { return 0; }
