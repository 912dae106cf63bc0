// Least forms of the chrome that the worksheet windows call and the dialog
// manager does not build yet: no panel text, edit line or run loop to tell.
#include "standin.h"
#include "wincontext.h"

// The status bar's items and the icon palettes are not built: nothing is
// told (the shell's status strip shows the mode itself).
#include "statusbar.h"
VLX_STANDIN(gim) void StatusIndicatorChange(uint16_t, int, int, uint16_t) {}
VLX_STANDIN(gim) void StatusBarUpdate(int) {}
VLX_STANDIN(gim) void IconPaletteBusy(int) {}
