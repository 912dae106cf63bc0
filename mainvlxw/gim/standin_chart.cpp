// Least form of the chart and drawing layer's context procedure: without
// that layer no message is taken.
#include "chartui.h"
#include "standin.h"

VLX_STANDIN(chart) int32_t ChartDrawContextProc(ZCO_TOOLINST*, uint16_t, uint32_t, LPARAM) { return 0; }
