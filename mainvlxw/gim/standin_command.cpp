// Least forms of the command engine's services that the dialog manager
// asks: no dialog input field, no cancel, dialogs in sight.
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) void* DialogInputField() { return nullptr; }
VLX_STANDIN(command) int EngineCancelRequested() { return 0; }
VLX_STANDIN(command) int EngineDialogsOutOfSight() { return 0; }
