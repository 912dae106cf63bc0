// Least forms of the display services the dialog manager asks.
#include "standin.h"
#include "view.h"
#include "viewstate.h"

VLX_STANDIN(view) int LayerPendingOpFlush() { return 0; }
VLX_STANDIN(view) void PointingDialogsPrepare() {}
VLX_STANDIN(view) void PointingDialogsRestore() {}
VLX_STANDIN(view) void PointingFromDialogEnd() {}
// The pointing option off until its owner exists.
VLX_STANDIN(view) int PointOptionGet() { return 0; }
