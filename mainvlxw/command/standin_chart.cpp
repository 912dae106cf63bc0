// Least form of the chart layer's key routine: without charts there is no
// current chart to show.
#include "command.h"
#include "drawobj.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartKey() { return -1; }

// Without the drawing layer the character screen's drawing services do
// nothing and its display modes change nothing.
VLX_STANDIN(chart) int DrawLayerService1() { return 0; }
VLX_STANDIN(chart) int DrawLayerService2() { return 0; }
VLX_STANDIN(chart) int DrawLayerService3() { return 0; }
VLX_STANDIN(chart) int DrawLayerService4() { return 0; }
VLX_STANDIN(chart) void DrawLayerModeOn(int) {}
VLX_STANDIN(chart) void DrawLayerModeOff(int) {}
