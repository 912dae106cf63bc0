// Stand-in for the dialog layer's font marks of drawn objects (no drawn
// objects exist yet).
#include "filerec_neighbours.h"

FILEREC_STANDIN void DrawnObjectFontsMark(int, int) {}
