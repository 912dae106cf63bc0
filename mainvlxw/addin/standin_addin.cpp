// The add-in manager's lists, key slots and invocation table, and the
// entry dictionaries, until they are built: no list takes a file, so
// nothing is marked, slotted or opened, and no entry is registered.
#include "addinmgr.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinAttachFile(const char*, int, AddinListNode** node) {
  if (node != nullptr) *node = nullptr;
  return kAddinNotReady;
}
VLX_STANDIN(addin) void AddinListOpenSet(AddinListNode*) {}
VLX_STANDIN(addin) void AddinKeySlotSet(AddinListNode*, uint16_t) {}
VLX_STANDIN(addin) void AddinSlotAssign(AddinListNode*, uint16_t) {}
VLX_STANDIN(addin) int AddinListsOpen(int) { return 0; }
VLX_STANDIN(addin) void AddinEntryDrop(int, uint16_t) {}
VLX_STANDIN(addin) int AddinRegisterCommand(AddinRecord*, int, uint16_t, uint16_t, int) { return 9222; }
