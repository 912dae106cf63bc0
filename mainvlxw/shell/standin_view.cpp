// The display layer's parts the shell calls, without the display: no chart
// output to take or pump, no tabs, palettes or clock, no welcome to tell.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include "dispdefaults.h"
#include "neighbours.h"
#include "ritext.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "statusbar.h"
#include "view.h"

VLX_STANDIN(view) int DisplayDriverLoaded() { return 0; }
VLX_STANDIN(view) int DisplayDriverOperation(uint16_t, void*) { return 0; }

VLX_STANDIN(view) int DisplayModalByte() { return 0; }

VLX_STANDIN(view) void ContextMenusFree(int) {}

VLX_STANDIN(view) void ClockIndicatorUpdate() {}

VLX_STANDIN(view) void StatusBarWelcome() {}
