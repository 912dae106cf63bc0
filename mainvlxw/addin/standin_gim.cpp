// The status bar of the interface chrome; without it there is no bar to
// show, and asking to show one does nothing.
#include "standin.h"
#include "statusbar.h"

VLX_STANDIN(gim) int StatusBarStateGet() { return 0; }
VLX_STANDIN(gim) void StatusBarShow(int, int) {}
