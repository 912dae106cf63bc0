// Without the drawing layer nothing is selected.
#include "chartui.h"
#include "standin.h"

VLX_STANDIN(chart) uint32_t SelectionStateGet() { return 0; }
