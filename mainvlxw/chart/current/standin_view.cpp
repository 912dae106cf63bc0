// Stand-ins for the window layer's full-screen chart view and the point
// colour cycle until they are built: no view window shows, and points take
// colour 0.
#include "chartcurrent.h"
#include "chartpart.h"
#include "standin.h"

VLX_STANDIN(view) int ChartViewWindowCall(int, int) { return 0; }
VLX_STANDIN(view) uint8_t DisplayPointColour(int) { return 0; }
