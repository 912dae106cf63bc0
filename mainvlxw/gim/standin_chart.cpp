// Least forms of the chart and drawing layer's context procedure and
// selection state: without that layer no message is taken, nothing is
// selected.
#include "chartui.h"
#include "standin.h"

VLX_STANDIN(chart) int32_t ChartDrawContextProc(ZCO_TOOLINST*, uint16_t, uint32_t, LPARAM) { return 0; }
VLX_STANDIN(chart) uint8_t CurrentDocumentKind() { return 0; }
// No drawing layer: no menu state, no tool.
VLX_STANDIN(chart) int LayerToolKind() { return 0; }
VLX_STANDIN(chart) uint16_t LayerToolWord340() { return 0; }
