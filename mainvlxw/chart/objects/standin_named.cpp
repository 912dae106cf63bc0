// Least form of the named charts' chart tool: without named charts the
// tool makes no chart.
#include "standin.h"

constexpr int kNoChart = 9218;
VLX_STANDIN(chart) int ChartToolPlace() { return kNoChart; }
