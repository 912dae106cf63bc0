// Least form of the pick logic of the drawing layer until it is built: the
// selection is not turned, flipped or rotated.
#include "standin.h"

VLX_STANDIN(chart) int TransformModeCommand(int) { return 1; }
