#include "shell.h"
#include "standin.h"

// The control panel's reset and contents routines of the shell are not
// built: nothing to reset or fill.
VLX_STANDIN(shell) void PanelResetRun() {}
VLX_STANDIN(shell) void PanelContentsRun() {}
