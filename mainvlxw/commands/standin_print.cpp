#include "printer.h"
#include "printjob.h"
#include "printmenu.h"
#include "standin.h"

// Without the print dialogs the set-up step changes nothing.
VLX_STANDIN(print) int PrintSetupStep(DlgCommandArgs*) { return 0; }

