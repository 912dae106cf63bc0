// Least forms of services of the view layer that it does not give yet: each
// answers as its absence would.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

VLX_STANDIN(view) int SheetWindowState(void*) { return 0; }

VLX_STANDIN(view) void SheetWindowInvalidate(void*, int) { ++g_standIn.windowsInvalidated; }

VLX_STANDIN(view) void ClockShowAgain() {}
