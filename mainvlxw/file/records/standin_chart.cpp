// Stand-in for the chart layer's save preparation until it is built: no
// chart asks for anything before a save.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(chart) int ChartsPrepareSave(int16_t) { return 0; }
