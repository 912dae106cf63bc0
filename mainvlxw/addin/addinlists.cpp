// The add-in manager's global lists: the add-ins the user keeps attached
// (host modules in one list, the others in the other), each node marked for
// opening when the list is loaded, and the key slots that invoke them. A
// list node is the automatic-start node the interface library walks.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "addinmgr.h"
#include "command.h"
#include "hostmodule.h"
#include "msgnum.h"
#include "settings.h"
#include "viewkeys.h"
#include "wksread.h"
#include "wksrecord.h"

static_assert(offsetof(AddinListNode, record) == offsetof(AddinAutoStartNode, record) &&
                  offsetof(AddinListNode, open) == offsetof(AddinAutoStartNode, invoke),
              "a list node is read as an automatic-start node");

namespace {

constexpr int kListGlobal = 1;
constexpr int kGlobalMax = 15;
constexpr int kListDuplicate = 9729;
constexpr int kListEmpty = 9732;
constexpr int kListFull = 9733;
constexpr int kSlotEmpty = 9734;
constexpr int kListNoNames = 9735;
constexpr int kListNotThere = 9738;
constexpr int kSettingsWriteFailed = 9242;
constexpr uint16_t kRequestGlobalListOpen = 4;
constexpr int kKeySlotKeyword1 = 7;
// Records of an add-in set file.
constexpr uint16_t kSetHeader = 0, kSetEnd = 1, kSetDirectory = 2, kSetGlobalAddin = 3;
constexpr uint16_t kSetFileWord = 0x2000;
constexpr uint32_t kRecordOpen = 0x8000;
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

AddinListNode* nodeByName(AddinListNode* list, const char* name) {
  for (AddinListNode* n = list; n != nullptr; n = n->next)
    if (n->record != nullptr && n->record->fileName != nullptr && sameName(n->record->fileName, name)) return n;
  return nullptr;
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
  if (nodeByName(head, record->fileName != nullptr ? record->fileName : "") != nullptr) return kListDuplicate;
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

void AddinNodeOpenSet(AddinListNode* node) {
  if (node != nullptr) node->open = 1;
}

void AddinNodeKeySlotSet(AddinListNode* node, uint16_t slot) {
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

int AddinListRemove(int list, const char* name) {
  if (list != kListGlobal) return kAddinNotReady;
  if (name == nullptr) return kListNotThere;
  for (AddinListNode** head : {&g_hostModules, &g_others}) {
    for (AddinListNode** at = head; *at != nullptr; at = &(*at)->next) {
      AddinListNode* n = *at;
      if (n->record == nullptr || n->record->fileName == nullptr || !sameName(n->record->fileName, name)) continue;
      AddinRecord* r = n->record;
      r->flags &= ~(kAddinGlobalList | kAddinKeySlotMask);
      *at = n->next;
      if (g_lastAdded == n) g_lastAdded = nullptr;
      // The interface library may still walk the list it was given.
      for (void*& l : AddinDriver()->loadedLists)
        if (l == n) l = n->next;
      delete n;
      --g_globalCount;
      // Neither registered nor held by a list: nothing knows the record now.
      if ((r->flags & (kAddinRegistered | kAddinReferences)) == 0) AddinRecordFree(r);
      return 0;
    }
  }
  return kListNotThere;
}

void AddinListOpenSet(int list, int open) {
  if (list != kListGlobal || g_lastAdded == nullptr) return;
  g_lastAdded->open = open ? 1 : 0;
}

void AddinKeySlotSet(uint16_t slot) {
  AddinNodeKeySlotSet(g_lastAdded, slot);
}

void AddinKeySlotClear(int list, uint16_t slot) {
  const uint32_t s = slot & kAddinKeySlotMask;
  if (list != kListGlobal || s == 0) return;
  keySlotClear(g_hostModules, s);
  keySlotClear(g_others, s);
}

int AddinListFullTest(int list) {
  const int a = list == kListGlobal ? (g_globalCount >= kGlobalMax ? kListFull : 0) : kAddinNotReady;
  return AddinStatusMessage(a);
}

int AddinListEmptyTest(int list) {
  const int a = list == kListGlobal ? (g_globalCount <= 0 ? kListEmpty : 0) : kAddinNotReady;
  return AddinStatusMessage(a);
}

int AddinListNames(int list, void (*take)(const char* name, void* context), void* context) {
  if (list != kListGlobal) return kAddinNotReady;
  if (g_hostModules == nullptr && g_others == nullptr) return kListNoNames;
  for (AddinListNode* head : {g_hostModules, g_others})
    for (AddinListNode* n = head; n != nullptr; n = n->next)
      if (n->record != nullptr && n->record->fileName != nullptr) take(namePart(n->record->fileName), context);
  return 0;
}

// ---------------------------------------------------------------- key slots

int AddinSlotInvoke(uint16_t slot) {
  AddinRecord* r = slot >= 1 && slot <= 3 ? AddinDriver()->keySlots[slot - 1] : nullptr;
  int a = kSlotEmpty;
  if (r == nullptr) {
  } else if ((r->flags & kAddinHostModule) != 0) {
    a = HostModuleRequest(static_cast<uint16_t>(r->moduleId), slot);
  } else if ((r->flags & kAddinInterface) != 0 && (AddinManagerFlags() & kMgrDriverOpen) != 0) {
    auto invoke = reinterpret_cast<RatdRecordFn>(AddinDriverTable()->entry[kRatdInvoke - 1]);
    a = invoke != nullptr ? invoke(r, AddinDriver()) : kSlotEmpty;
  }
  return AddinStatusMessage(a);
}

int AddinKeySlotHeld(uint16_t n) {
  const int slot = n - kKeySlotKeyword1 + 1;
  return slot >= 1 && slot <= 3 && AddinDriver()->keySlots[slot - 1] != nullptr ? 1 : 0;
}

// The keys of the key-name keywords are those of the add-ins in the slots.
int KeyNameAvailable(uint16_t code) { return AddinKeySlotHeld(code); }

int AddinKeyRoutine1() { return AddinSlotInvoke(1); }
int AddinKeyRoutine2() { return AddinSlotInvoke(2); }
int AddinKeyRoutine3() { return AddinSlotInvoke(3); }

// ---------------------------------------------------------------- opening, saving

int AddinRecordInitRun(AddinRecord* record) {
  if (record == nullptr) return 0;
  if ((record->flags & kAddinHostModule) == 0) return 0;
  const int a = HostModuleInit(static_cast<uint16_t>(record->moduleId));
  // A module whose initialisation failed is unloaded: the list keeps its
  // name only.
  if (a != 0) record->flags &= ~kAddinInUse;
  return a;
}

int AddinListsOpen(int document) {
  // Document lists are not kept: their open marks are never set.
  if (document) return 0;
  int id = -1;
  for (AddinListNode* n = g_hostModules; n != nullptr; n = n->next) {
    AddinRecord* r = n->record;
    if (r == nullptr || (r->flags & kAddinInUse) == 0) continue;
    if (AddinRecordInitRun(r) == 0 && n->open != 0) id = r->moduleId;
  }
  if (g_others != nullptr) {
    AddinDriverRecord* d = AddinDriver();
    const int l = d->level + 1;
    if (l >= 0 && l < kRunLevels) d->runStack[l] = g_others->record;
  }
  if (id >= 0) HostModuleRequest(static_cast<uint16_t>(id), kRequestGlobalListOpen);
  return 0;
}

namespace {
// The value of a list entry in [AUTOLOAD ADDINS]: directory, open mark, key
// slot and a reserved 0.
void autoloadValue(const AddinListNode* n, char* out, size_t size) {
  const char* path = n->record->fileName;
  const size_t dirLength = static_cast<size_t>(namePart(path) - path);
  std::snprintf(out, size, "%.*s,%s%u,0", static_cast<int>(dirLength), path, n->open != 0 ? "1," : "0,",
                static_cast<unsigned>(n->record->flags & kAddinKeySlotMask));
}
}  // namespace

int AddinListsSave() {
  int failed = IniPutString("DIRECTORIES", "addin", AddinDirGet()) == 0;
  IniPutString("AUTOLOAD ADDINS", nullptr, nullptr);
  for (AddinListNode* head : {g_hostModules, g_others}) {
    for (AddinListNode* n = head; n != nullptr; n = n->next) {
      if (n->record == nullptr || n->record->fileName == nullptr) continue;
      char value[kAddinPathSize + 16];
      autoloadValue(n, value, sizeof value);
      if (IniPutString("AUTOLOAD ADDINS", namePart(n->record->fileName), value) == 0) failed = 1;
    }
  }
  return failed ? kSettingsWriteFailed : 0;
}

int AddinListWalk(FileHandleRec* context, WksRecordWriter writer, int which) {
  // The document's lists are not kept: a worksheet file carries none.
  if (which == 2 || writer == nullptr || g_globalCount <= 0) return 0;
  for (AddinListNode* head : {g_hostModules, g_others}) {
    for (AddinListNode* n = head; n != nullptr; n = n->next) {
      if (n->record == nullptr || n->record->fileName == nullptr) continue;
      const char* path = n->record->fileName;
      const size_t length = std::strlen(path);
      if (length + 5 > 0xFFFF) continue;
      uint8_t data[4 + kAddinPathSize + 1];
      uint8_t* buffer = length + 5 <= sizeof data ? data : new (std::nothrow) uint8_t[length + 5];
      if (buffer == nullptr) return msg::kOutOfMemory;
      const uint32_t flags = (n->open != 0 ? kRecordOpen : 0u) | (n->record->flags & kAddinKeySlotMask);
      for (int i = 0; i < 4; ++i) buffer[i] = static_cast<uint8_t>(flags >> (8 * i));
      std::memcpy(buffer + 4, path, length + 1);
      const int a = writer(kSetGlobalAddin, context, static_cast<uint16_t>(length + 5), buffer, nullptr);
      if (buffer != data) delete[] buffer;
      if (a != 0) return a;
    }
  }
  return 0;
}

int AddinRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t mode) {
  return AddinListWalk(handle, writer, mode);
}

int AddinSettingsWrite(FileHandleRec* handle, WksRecordWriter writer) {
  if (writer == nullptr) writer = FileWriteRecord;
  const uint8_t head[2] = {static_cast<uint8_t>(kSetFileWord & 0xFF), static_cast<uint8_t>(kSetFileWord >> 8)};
  if (const int a = writer(kSetHeader, handle, sizeof head, head, nullptr); a != 0) return a;
  const char* dir = AddinDirGet();
  if (const int a = writer(kSetDirectory, handle, static_cast<uint16_t>(std::strlen(dir) + 1), dir, nullptr); a != 0)
    return a;
  if (const int a = AddinListWalk(handle, writer, 1); a != 0) return a;
  return writer(kSetEnd, handle, 0, nullptr, nullptr);
}

int AddinAttachFromRecord(const uint8_t* data, uint16_t length) {
  if (data == nullptr || length < 5) return 0;
  // The path is the record's text up to its terminator or its end.
  char path[kAddinPathSize];
  const size_t n = strnlen(reinterpret_cast<const char*>(data + 4), length - 4u);
  if (n == 0 || n >= sizeof path) return 0;
  std::memcpy(path, data + 4, n);
  path[n] = '\0';
  const uint32_t flags = data[0] | (data[1] << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
  AddinDriverRecord* d = AddinDriver();
  const int l = d->level + 1;
  uint16_t* runFlags = l >= 0 && l < kRunLevels ? &d->runFlags[l] : nullptr;
  if (runFlags != nullptr) *runFlags = kRunAutoStart;
  AddinListNode* node = nullptr;
  const int a = AddinAttachFile(path, 0, &node);
  if (runFlags != nullptr) *runFlags = 0;
  if (a == 2 && node != nullptr) {
    if ((flags & kRecordOpen) != 0) AddinNodeOpenSet(node);
    const uint16_t slot = static_cast<uint16_t>(flags & kAddinKeySlotMask);
    if (slot >= 1 && slot <= 3) {
      AddinNodeKeySlotSet(node, slot);
      AddinSlotAssign(node, slot);
    }
  }
  AddinAutoRun(1);
  return 0;
}

int AddinSettingsRead(const uint8_t* record) {
  if (record == nullptr) return 0;
  const uint16_t type = static_cast<uint16_t>(record[0] | (record[1] << 8));
  const uint16_t length = static_cast<uint16_t>(record[2] | (record[3] << 8));
  const uint8_t* data = record + 4;
  switch (type) {
    case kSetEnd:
      WksReadStop();
      break;
    case kSetDirectory: {
      char dir[kAddinDirSize];
      const size_t n = strnlen(reinterpret_cast<const char*>(data), length);
      if (n > 0 && n < sizeof dir) {
        std::memcpy(dir, data, n);
        dir[n] = '\0';
        AddinDirSet(dir);
      }
      break;
    }
    case kSetGlobalAddin:
      return AddinAttachFromRecord(data, length);
    default:
      break;
  }
  return 0;
}

int AddinKindDispatch(const uint8_t* record) { return AddinSettingsRead(record); }
