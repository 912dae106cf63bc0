// Layout libraries are not kept yet: nothing is saved or retrieved.
#include "layoutlib.h"
#include "standin.h"

VLX_STANDIN(print) int LayoutLibrarySave(int, int, int) { return -3; }
