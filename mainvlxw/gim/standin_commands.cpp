// Least forms of the dialog classes' services: no triggers, no command
// definitions to run. The dialog-open flag is kept, since the filters read
// what the modeless stack sets.
#include "commands.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "standin.h"

namespace {
uint16_t g_dialogOpen = 0;
}

VLX_STANDIN(commands) void DialogNestedDefinitionsDrop() {}
VLX_STANDIN(commands) void DialogOpenFlagSet(uint16_t value) { g_dialogOpen = value; }
VLX_STANDIN(commands) uint16_t DialogOpenFlag() { return g_dialogOpen; }
VLX_STANDIN(commands) uint16_t MacroDrivenDialogWord() { return 0; }
VLX_STANDIN(commands) void CommandCachedBlocksRelease() {}
// Without the dialog commands the step is a class without a procedure.
VLX_STANDIN(commands) int32_t DlgCommandStepClassProc(DlgControl* control, HWND owner, uint16_t message,
                                                      uint16_t extra, uint16_t wParam, LPARAM lParam) {
  return DlgDefaultFinal(control, owner, message, extra, wParam, lParam);
}
