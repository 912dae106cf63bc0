// Least forms of the worksheet view's services that the keyboard layer and
// the command engine call: without the view nothing is filtered, shown or
// told.
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

VLX_STANDIN(view) void ViewKeyNotify(KeyRecord*, uint16_t) {}
VLX_STANDIN(view) void ViewKeyRepeatEnded() {}
VLX_STANDIN(view) void ViewPointingEnd() {}
VLX_STANDIN(view) int ViewAltKey() { return 0; }
VLX_STANDIN(view) int ViewKeyHook(uint32_t) { return 0; }
