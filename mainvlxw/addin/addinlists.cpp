// The add-in manager's global lists: the add-ins the user keeps attached
// (host modules in one list, the others in the other), each node marked for
// opening when the list is loaded, and the key slots that invoke them. A
// list node is the automatic-start node the interface library walks.
#include <cstddef>
#include <cstring>
#include <new>

#include "addinmgr.h"
#include "hostmodule.h"
#include "msgnum.h"

static_assert(offsetof(AddinListNode, record) == offsetof(AddinAutoStartNode, record) &&
                  offsetof(AddinListNode, open) == offsetof(AddinAutoStartNode, invoke),
              "a list node is read as an automatic-start node");

namespace {

constexpr int kListGlobal = 1;
constexpr int kGlobalMax = 15;
constexpr int kListDuplicate = 9729;
constexpr int kListFull = 9733;
constexpr uint32_t kInvokeSlotShift = 3;

AddinListNode* g_hostModules = nullptr;
AddinListNode* g_others = nullptr;
int16_t g_globalCount = 0;
AddinListNode* g_lastAdded = nullptr;

// The name part of a path (after its last '\' or ':').
const char* namePart(const char* path) {
  const char* at = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == ':') at = p + 1;
  return at;
}

bool sameName(const char* a, const char* b) {
  for (a = namePart(a), b = namePart(b); *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

AddinListNode*& headFor(const AddinRecord* record) {
  return (record->flags & kAddinHostModule) != 0 ? g_hostModules : g_others;
}

void keySlotClear(AddinListNode* list, uint32_t slot) {
  for (AddinListNode* n = list; n != nullptr; n = n->next)
    if (n->record != nullptr && (n->record->flags & kAddinKeySlotMask) == slot)
      n->record->flags &= ~kAddinKeySlotMask;
}

}  // namespace

int AddinListAdd(AddinRecord* record, int list) {
  // Only the global lists are kept: a document list needs the open file's
  // add-in lists, which files do not carry yet.
  if (record == nullptr || list != kListGlobal) return kAddinNotReady;
  AddinListNode*& head = headFor(record);
  const char* name = record->fileName != nullptr ? record->fileName : "";
  for (AddinListNode* n = head; n != nullptr; n = n->next)
    if (n->record != nullptr && n->record->fileName != nullptr && sameName(n->record->fileName, name))
      return kListDuplicate;
  if (g_globalCount >= kGlobalMax) return kListFull;
  auto* node = new (std::nothrow) AddinListNode{nullptr, record, 0};
  if (node == nullptr) return msg::kOutOfMemory;
  // Kept in the order added: the list is written back in that order.
  AddinListNode** at = &head;
  while (*at != nullptr) at = &(*at)->next;
  *at = node;
  record->flags |= kAddinGlobalList;
  ++g_globalCount;
  g_lastAdded = node;
  if ((record->flags & kAddinHostModule) == 0) {
    AddinDriverRecord* d = AddinDriver();
    const int l = d->level + 1;
    if (l >= 0 && l < kRunLevels) d->loadedLists[l] = head;
  }
  return 0;
}

int AddinAttachFile(const char* path, int listOnly, AddinListNode** node) {
  if (node != nullptr) *node = nullptr;
  if (path == nullptr || *path == '\0') return kAddinFileMissing;
  AddinDriverRecord* d = AddinDriver();
  AddinRecord* record = AddinFindByName(path);
  bool loaded = false;
  if (record == nullptr || (record->flags & kAddinRegistered) == 0) {
    const int r = AddinLoad(path, listOnly ? 0 : 1);
    if (r == 0 || r == 2) {
      const int l = d->level + 1;
      record = l >= 0 && l < kRunLevels ? d->runStack[l] : nullptr;
      loaded = record != nullptr;
      if (loaded && !listOnly && (record->flags & kAddinInterface) != 0) {
        if (const int e = AddinRunInit(); e != 0) return e;
      }
    } else if (r == msg::kOutOfMemory || listOnly) {
      return r;
    } else {
      // The entry stays on the list for the next start, though its file
      // cannot be loaded now.
      record = AddinRecordNew(path);
      if (record == nullptr) return msg::kOutOfMemory;
      record->flags |= kAddinInterface;
    }
  }
  if (record == nullptr) return kAddinFileMissing;
  if (const int e = AddinListAdd(record, kListGlobal); e != 0) {
    if (loaded && (record->flags & kAddinHostModule) != 0) {
      if (!listOnly) HostModuleUnload(static_cast<uint16_t>(record->moduleId), 0);
      AddinRecordFree(record);
    } else if ((record->flags & (kAddinRegistered | kAddinGlobalList | kAddinDocListMask)) == 0) {
      AddinRecordFree(record);
    }
    return e;
  }
  if ((record->flags & kAddinHostModule) == 0 || (loaded && !listOnly)) record->flags |= kAddinInUse;
  if (node != nullptr) *node = g_lastAdded;
  return (record->flags & kAddinByName) != 0 ? 2 : 0;
}

void AddinListOpenSet(AddinListNode* node) {
  if (node != nullptr) node->open = 1;
}

void AddinKeySlotSet(AddinListNode* node, uint16_t slot) {
  const uint32_t s = slot & kAddinKeySlotMask;
  if (s != 0) {
    keySlotClear(g_hostModules, s);
    keySlotClear(g_others, s);
  }
  if (node != nullptr && node->record != nullptr)
    node->record->flags = (node->record->flags & ~kAddinKeySlotMask) | s;
}

void AddinSlotAssign(AddinListNode* node, uint16_t slot) {
  if (slot == 0 || slot > 3 || node == nullptr || node->record == nullptr) return;
  AddinDriver()->keySlots[slot - 1] = node->record;
  node->record->flags = (node->record->flags & ~kAddinInvokeSlotMask) | (uint32_t(slot) << kInvokeSlotShift);
}

AddinListNode* AddinGlobalList(int hostModules) { return hostModules ? g_hostModules : g_others; }
int AddinGlobalCount() { return g_globalCount; }

void AddinListsRelease() {
  for (AddinListNode** head : {&g_hostModules, &g_others}) {
    while (*head != nullptr) {
      AddinListNode* n = *head;
      *head = n->next;
      if (AddinRecord* r = n->record) {
        r->flags &= ~kAddinGlobalList;
        if ((r->flags & (kAddinRegistered | kAddinDocListMask)) == 0) AddinRecordFree(r);
      }
      delete n;
    }
  }
  AddinDriverRecord* d = AddinDriver();
  for (void*& l : d->loadedLists) l = nullptr;
  g_globalCount = 0;
  g_lastAdded = nullptr;
}
