// Least forms of the add-in host's key routines: no add-in takes the keys.
#include "command.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinKeyRoutine1() { return -1; }
VLX_STANDIN(addin) int AddinKeyRoutine2() { return -1; }
VLX_STANDIN(addin) int AddinKeyRoutine3() { return -1; }
