// Least forms of the drawing layer's services that the output dispatcher
// asks: without the drawing layer nothing is selected.
#include "printjob.h"
#include "standin.h"

VLX_STANDIN(chart) int DrawSelectionSingle() { return 0; }
