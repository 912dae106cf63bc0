#include "printer.h"
#include "printjob.h"
#include "printmenu.h"
#include "standin.h"

// Without the print dialogs the set-up step changes nothing.
VLX_STANDIN(print) int PrintSetupStep(DlgCommandArgs*) { return 0; }

// Without the print engine File > Print and Print Preview do nothing.
VLX_STANDIN(print) int PrintSheetRequest(uint16_t, uint16_t) { return 0; }
VLX_STANDIN(print) int PrintCommandGo(int16_t) { return 0; }
