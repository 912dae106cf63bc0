// Stand-ins for the command engine's chart view mode until it is built:
// entering it does nothing.
#include "chartcurrent.h"
#include "standin.h"

VLX_STANDIN(command) int ChartViewModeEnter() { return 0; }
VLX_STANDIN(command) void ChartViewModeLeave() {}
