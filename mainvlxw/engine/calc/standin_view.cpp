// Least forms of the display layer's status indicators, for programs that
// link the calculation layer without the display layer: nothing is shown.
// In the program the display layer's indicators replace them.
#include "dispwork.h"
#include "standin.h"
#include "viewkeys.h"

VLX_STANDIN(view) void IndicatorFlagsSet(uint16_t) {}
VLX_STANDIN(view) void IndicatorFlagsChange(int, uint16_t) {}
