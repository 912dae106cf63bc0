// The add-in manager's lists, key slots and invocation table, until they
// are built: no list takes a file, so nothing is marked, slotted or opened.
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
