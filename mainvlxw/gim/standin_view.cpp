// Least forms of the display services the dialog manager asks.
#include "standin.h"
#include "view.h"
#include "viewstate.h"

VLX_STANDIN(view) int LayerPendingOpFlush() { return 0; }
VLX_STANDIN(view) void PointingFromDialogEnd() {}
