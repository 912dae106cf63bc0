// Least forms of the chrome that the worksheet windows call and the dialog
// manager does not build yet: no panel text, edit line or run loop to tell.
#include "standin.h"
#include "wincontext.h"

// The icon palettes are not built: the busy state is told to nobody.
#include "statusbar.h"
VLX_STANDIN(gim) void IconPaletteBusy(int) {}
