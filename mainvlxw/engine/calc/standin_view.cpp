// Least forms of services of the view layer that it does not give yet: each
// answers as its absence would.
#include "calc_deps.h"
#include "standin.h"
#include "cellstore.h"
#include "recalc.h"

VLX_STANDIN(view) void RecalcEndedNotice() {}

VLX_STANDIN(view) uint16_t g_displayRecalcFlag = 0;
