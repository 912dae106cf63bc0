// Least forms of the pick logic of the drawing layer until it is built: a
// click on the sheet picks no object, and the selection is not turned,
// flipped or rotated.
#include "drawtool.h"
#include "standin.h"

VLX_STANDIN(chart) int LayerPickMouse(uint16_t, uint16_t, int16_t, int16_t) { return 0; }
VLX_STANDIN(chart) int TransformModeCommand(int) { return 1; }
