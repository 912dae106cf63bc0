// Least forms of the command engine's services that the dialog manager
// asks: no dialog input field, no cancel, dialogs in sight, nothing recorded.
#include "command.h"
#include "macromode.h"
#include "standin.h"

VLX_STANDIN(command) void* DialogInputField() { return nullptr; }
VLX_STANDIN(command) int EngineCancelRequested() { return 0; }
VLX_STANDIN(command) int EngineDialogsOutOfSight() { return 0; }
VLX_STANDIN(command) void RecordMacro(const char*, int, ...) {}
VLX_STANDIN(command) uint16_t MacroModeGet() { return 0; }
VLX_STANDIN(command) int CellAddressGoTo(const char*) { return 1; }
