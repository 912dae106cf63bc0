// Stand-in for the dialog layer's font marks of drawn objects (no drawn
// objects exist yet).
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(gim) void DrawnObjectFontsMark(int, int) {}
