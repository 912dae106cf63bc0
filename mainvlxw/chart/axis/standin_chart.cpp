// Until the chart layout is built, no text exists to place: every label
// source answers that it has no range, and nothing is measured or written.
#include "chartlayout.h"
#include "standin.h"

VLX_STANDIN(chart) void ChartTextStyle(int, int) {}
VLX_STANDIN(chart) int ChartTextAngle(int) { return 0; }
VLX_STANDIN(chart) int ChartTextSource(int, int, int, int) { return 0; }
VLX_STANDIN(chart) uint8_t ChartTextStatus() { return kChartTextNoRange; }
VLX_STANDIN(chart) int ChartTextWrite(int, int, int, int) { return 0; }
VLX_STANDIN(chart) int ChartLineHeight() { return 0; }
VLX_STANDIN(chart) int CellLabelText(CellAddr) { return 0; }
VLX_STANDIN(chart) int CellLabelTextPlain() { return 0; }
