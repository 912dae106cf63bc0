// Test doubles of the query window's commands and the crosstab dialog,
// which sit above this library: its own tests link without them. The
// program links the owner.
#include "crosstab.h"
#include "queryui.h"
#include "standin.h"

VLX_TEST_DOUBLE int QueryMenuCommand(uint32_t) { return 0; }
VLX_TEST_DOUBLE int QueryDialogStep(DlgCommandArgs*, uint16_t) { return 0; }
VLX_TEST_DOUBLE int CrosstabDialogControlInit(DlgControl*) { return 0; }
VLX_TEST_DOUBLE int CrosstabDialogCommand(DlgCommandArgs*, uint16_t) { return 0; }
