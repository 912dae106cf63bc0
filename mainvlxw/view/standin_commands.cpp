// Least forms of the sheet and data commands' services: no dialog holds
// records.
#include "commands.h"
#include "standin.h"

VLX_STANDIN(commands) int CommandDialogRecordsCheck() { return 0; }
VLX_STANDIN(commands) int DialogStateRecordCheck(uint8_t*) { return 0; }
// No command dialog runs an input mode.
VLX_STANDIN(commands) int CommandInputModeActive() { return 0; }
