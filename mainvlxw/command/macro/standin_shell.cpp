// Without the format copy mode there is no selection mode to leave.
#include "formatcopy.h"
#include "standin.h"

VLX_STANDIN(shell) int SelectModeCancel() { return 0; }
