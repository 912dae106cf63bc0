// Least forms of the display services the dialog manager asks.
#include "standin.h"
#include "view.h"
#include "viewstate.h"

VLX_STANDIN(view) int LayerPendingOpFlush() { return 0; }
VLX_STANDIN(view) void PointingFromDialogEnd() {}
// Drags are recorded by the sheet's mouse handler; until it keeps the
// switch there is none to turn.
VLX_STANDIN(view) int DragMacroRecordSet(int) { return 0; }
