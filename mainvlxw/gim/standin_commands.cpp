// Least forms of the dialog classes' services: no triggers, no command
// definitions to run. The dialog-open flag is kept, since the filters read
// what the modeless stack sets.
#include "commands.h"
#include "standin.h"

namespace {
uint16_t g_dialogOpen = 0;
}

VLX_STANDIN(commands) void DialogNestedDefinitionsDrop() {}
VLX_STANDIN(commands) void DialogOpenFlagSet(uint16_t value) { g_dialogOpen = value; }
VLX_STANDIN(commands) uint16_t DialogOpenFlag() { return g_dialogOpen; }
VLX_STANDIN(commands) uint16_t MacroDrivenDialogWord() { return 0; }
VLX_STANDIN(commands) void CommandCachedBlocksRelease() {}
// Without the dialog-item lists no list has an entry.
#include "dlgitemlist.h"
constexpr int kNoDialogItems = 9222;
VLX_STANDIN(commands) int DialogItemGet(uint32_t, int, DialogItemRec*, uint16_t* kind) {
  if (kind != nullptr) *kind = 0;
  return kNoDialogItems;
}
VLX_STANDIN(commands) int DialogItemOpen(uint32_t, int) { return kNoDialogItems; }
