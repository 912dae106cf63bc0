// Least forms of services of the chart layer that it does not give yet: each
// answers as its absence would.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

VLX_STANDIN(chart) void DrawObjectsRefreshAll() {}
