// Stand-in for the graph commands' orientation setting until it is built:
// new group ranges run in columns.
#include "chartset.h"
#include "standin.h"

VLX_STANDIN(chart) uint16_t GraphOrientationSetting() { return 0; }
