// Least form of the program palette: the program keeps none.
#include "shell.h"
#include "standin.h"

VLX_STANDIN(shell) HPALETTE ProgramPalette(int) { return 0; }

// The control panel's reset and contents routines of the shell are not
// built: nothing to reset or fill.
VLX_STANDIN(shell) void PanelResetRun() {}
VLX_STANDIN(shell) void PanelContentsRun() {}
