// The command engine's parts that the file services call: without the
// control panel's menu no item is chosen, and there is no message slot to
// clear.
#include "cmdstack.h"
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) int PanelMenuChoice() { return -2; }
