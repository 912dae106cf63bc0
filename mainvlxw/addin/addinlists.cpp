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
#include "openfile.h"
#include "settings.h"
#include "viewkeys.h"
#include "wksread.h"
#include "wksrecord.h"

// Keeps a pair of linked lists per owner, host modules and others: the global pair in variables
// here, a document's pair with its file. AddinListAdd and AddinListRemove change a copy from
// listsOf, which listsStore writes back. AddinAttachFile loads a file and hands its record to
// AddinListAdd, whose node becomes the last added; AddinListOpenSet and AddinKeySlotSet act on
// that node, so they must follow the attach directly. The record readers use the same chain, while
// AddinListWalk and AddinListsSave write the lists out. The two node types must agree in these
// offsets because loadedLists holds untyped pointers.
static_assert(offsetof(AddinListNode, record) == offsetof(AddinAutoStartNode, record) &&
                  offsetof(AddinListNode, open) == offsetof(AddinAutoStartNode, invoke),
              "a list node is read as an automatic-start node");

namespace {

constexpr int kListGlobal = 1, kListDocument = 2;
// Limit for one pair of lists, host modules and others counted together: with 9 of one kind and 6
// of the other, the next add gets kListFull.
constexpr int kListMax = 15;
constexpr int kListDuplicate = 9729;
constexpr int kListEmpty = 9732;
constexpr int kListFull = 9733;
constexpr int kSlotEmpty = 9734;
constexpr int kListNoNames = 9735;
constexpr int kListNotThere = 9738;
constexpr int kSettingsWriteFailed = 9242;
constexpr uint16_t kRequestGlobalListOpen = 4, kRequestDocListOpen = 5;
constexpr int kKeySlotKeyword1 = 7;
// Records of an add-in set file, and the worksheet file's add-in record.
constexpr uint16_t kSetHeader = 0, kSetEnd = 1, kSetDirectory = 2, kSetGlobalAddin = 3;
constexpr uint16_t kWksDocAddin = 32;
constexpr uint16_t kSetFileWord = 0x2000;
constexpr uint32_t kRecordOpen = 0x8000;
constexpr uint32_t kInvokeSlotShift = 3;
constexpr uint32_t kDocListOne = 0x01000000;   // one document list more (bits 24-29)
constexpr int kDocKindHostModules = 1, kDocKindOthers = 0;

AddinListNode* g_hostModules = nullptr;
AddinListNode* g_others = nullptr;
int16_t g_globalCount = 0;
AddinListNode* g_lastAdded = nullptr;
// The document list's node added last, and the file whose list holds it.
AddinListNode* g_docLastAdded = nullptr;
int16_t g_docLastFile = -1;
// The file whose document lists are read or written; -1: the current file.
int16_t g_docFileOverride = -1;
// The panels repaint only after their list changed (global, document).
bool g_panelStale[2] = {true, true};

// An override from 0 up wins. Otherwise this is the current file, whose id can be negative, so
// callers test it before touching a document list.
int16_t docFile() { return g_docFileOverride >= 0 ? g_docFileOverride : CurrentFile(); }

// The name part of a path (after its last '\' or ':').
const char* namePart(const char* path) {
  const char* at = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == ':') at = p + 1;
  return at;
}

// Compares name parts only and folds a to z, so C:\ONE\calc.adn and D:\CALC.ADN count as the same
// add-in. The loop ends with the shorter name; the last test then tells CALC from CALC2.
bool sameName(const char* a, const char* b) {
  for (a = namePart(a), b = namePart(b); *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

// The two heads and the count of one list (the global lists, or the
// document lists of a file), read from their owner and stored back.
struct Lists {
  int list;
  int16_t file;
  AddinListNode* hostModules;
  AddinListNode* others;
  int16_t count;
  AddinListNode*& headFor(const AddinRecord* record) {
    return (record->flags & kAddinHostModule) != 0 ? hostModules : others;
  }
};

Lists listsOf(int list) {
  // Any number but kListDocument gives the global lists, so a function that is handed a list
  // number tests it with validList first.
  if (list != kListDocument) return Lists{kListGlobal, -1, g_hostModules, g_others, g_globalCount};
  const int16_t file = docFile();
  // Without a file there is no document list (an id of -1 would name the
  // file layer's selected record).
  if (file < 0) return Lists{kListDocument, file, nullptr, nullptr, 0};
  return Lists{kListDocument, file, static_cast<AddinListNode*>(DocAddinListGet(file, kDocKindHostModules)),
               static_cast<AddinListNode*>(DocAddinListGet(file, kDocKindOthers)), DocAddinCountGet(file)};
}

void listsStore(const Lists& l) {
  if (l.list == kListGlobal) {
    g_hostModules = l.hostModules;
    g_others = l.others;
    g_globalCount = l.count;
  } else if (l.file >= 0) {
    DocAddinListSet(l.file, l.hostModules, kDocKindHostModules);
    DocAddinListSet(l.file, l.others, kDocKindOthers);
    DocAddinCountSet(l.file, l.count);
  }
  g_panelStale[l.list == kListGlobal ? 0 : 1] = true;
}

bool validList(int list) { return list == kListGlobal || list == kListDocument; }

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

// The interface library may still walk a list it was given: a node that
// goes is replaced there by the one after it.
void loadedListsForget(AddinListNode* node) {
  // Must run before the node is deleted, since its next pointer is read here. A level that pointed
  // at the last node ends up null.
  for (void*& l : AddinDriver()->loadedLists)
    if (l == node) l = node->next;
}

// The record of the current level of the run stack (the one a load left).
AddinRecord* currentRecord() {
  AddinDriverRecord* d = AddinDriver();
  const int l = d->level + 1;
  return l >= 0 && l < kRunLevels ? d->runStack[l] : nullptr;
}

}  // namespace

// Appends a record to the list of its kind and notes the reference in the record's flags: one bit
// for the global list, a counter for document lists. Nothing is changed until all refusals have
// passed, so after a nonzero answer the caller still has to deal with the record.
int AddinListAdd(AddinRecord* record, int list) {
  if (record == nullptr || !validList(list)) return kAddinNotReady;
  Lists l = listsOf(list);
  if (list == kListDocument && l.file < 0) return kAddinNotReady;
  AddinListNode*& head = l.headFor(record);
  if (nodeByName(head, record->fileName != nullptr ? record->fileName : "") != nullptr) return kListDuplicate;
  if (l.count >= kListMax) return kListFull;
  auto* node = new (std::nothrow) AddinListNode{nullptr, record, 0};
  if (node == nullptr) return msg::kOutOfMemory;
  // Kept in the order added: the list is written back in that order.
  AddinListNode** at = &head;
  while (*at != nullptr) at = &(*at)->next;
  *at = node;
  ++l.count;
  if (list == kListGlobal) {
    record->flags |= kAddinGlobalList;
    g_lastAdded = node;
  } else {
    // The counter stops at its top value, 63 in six bits, instead of carrying into the bit above.
    if ((record->flags & kAddinDocListMask) != kAddinDocListMask) record->flags += kDocListOne;
    g_docLastAdded = node;
    g_docLastFile = l.file;
  }
  AddinListNode* chosen = head;
  listsStore(l);
  if (list == kListDocument) FileSetChanged(l.file, 1);
  if ((record->flags & kAddinHostModule) == 0) {
    AddinDriverRecord* d = AddinDriver();
    const int lv = d->level + 1;
    if (lv >= 0 && lv < kRunLevels) d->loadedLists[lv] = chosen;
  }
  return 0;
}

// Finds or loads the add-in, lists it, then sets its marks. With listOnly AddinRunInit is skipped
// and a failed load is returned; otherwise a file that cannot be loaded still gets a record,
// except when memory ran out. Answers 2 for a record with kAddinByName, 0 for other successes, and
// an error number if nothing was listed.
int AddinAttachFile(const char* path, int list, int listOnly, int hidden) {
  if (path == nullptr || *path == '\0') return kAddinFileMissing;
  if (!validList(list)) return kAddinNotReady;
  // A full list takes nothing: refused before anything is loaded.
  if (listsOf(list).count >= kListMax) return kListFull;
  AddinDriverRecord* d = AddinDriver();
  AddinRecord* record = AddinFindByName(path);
  bool loaded = false;
  if (record == nullptr || (record->flags & kAddinRegistered) == 0) {
    const int r = AddinLoad(path, listOnly ? 0 : 1);
    if (r == 0 || r == 2) {
      record = currentRecord();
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
  if (const int e = AddinListAdd(record, list); e != 0) {
    // Undoes what this call did: a host module loaded here is unloaded and its record freed, while
    // any other record stays as long as it is registered or on a list.
    if (loaded && (record->flags & kAddinHostModule) != 0) {
      if (!listOnly) HostModuleUnload(static_cast<uint16_t>(record->moduleId), 0);
      AddinRecordFree(record);
    } else if ((record->flags & (kAddinRegistered | kAddinReferences)) == 0) {
      AddinRecordFree(record);
    }
    return e;
  }
  // Add-ins of the other kind get the mark in any case, a host module only if this call loaded it
  // for use. AddinListsOpen skips host modules without it.
  if ((record->flags & kAddinHostModule) == 0 || (loaded && !listOnly)) record->flags |= kAddinInUse;
  const int answer = (record->flags & kAddinByName) != 0 ? 2 : 0;
  if (hidden) record->flags |= kAddinHidden;
  if (listOnly) {
    AddinStatusMessage(answer);
    // Listed only: an interface add-in this call loaded leaves memory again.
    if (loaded && (record->flags & kAddinInterface) != 0 && (AddinManagerFlags() & kMgrDriverOpen) != 0) {
      if (auto remove = reinterpret_cast<RatdRecordFn>(AddinDriverTable()->entry[kRatdRemove - 1]))
        remove(record, d);
    }
  }
  return answer;
}

AddinListNode* AddinGlobalList(int hostModules) { return hostModules ? g_hostModules : g_others; }
int AddinGlobalCount() { return g_globalCount; }
AddinListNode* AddinDocList(int hostModules) {
  const int16_t file = docFile();
  return file >= 0 ? static_cast<AddinListNode*>(DocAddinListGet(file, hostModules ? kDocKindHostModules
                                                                                    : kDocKindOthers))
                   : nullptr;
}
int AddinDocCount() {
  const int16_t file = docFile();
  return file >= 0 ? DocAddinCountGet(file) : 0;
}
// For documents this can be a node of another file than the one now in use, which is why
// AddinListOpenSet also compares g_docLastFile. It is null once that node was removed.
AddinListNode* AddinLastAdded(int list) { return list == kListDocument ? g_docLastAdded : g_lastAdded; }

void AddinDocFileOverride(int16_t file) { g_docFileOverride = file; }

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
  // The nodes above were deleted without loadedListsForget, so all levels are emptied at once;
  // none may keep a pointer to freed memory.
  for (void*& l : d->loadedLists) l = nullptr;
  g_globalCount = 0;
  g_lastAdded = nullptr;
  g_panelStale[0] = true;
}

void DocAddinListsRelease(int16_t file) {
  if (file < 0) return;
  for (int kind : {kDocKindHostModules, kDocKindOthers}) {
    auto* n = static_cast<AddinListNode*>(DocAddinListGet(file, kind));
    while (n != nullptr) {
      AddinListNode* next = n->next;
      if (n == g_docLastAdded) g_docLastAdded = nullptr;
      // Moves a level's pointer on to the next node, which the next turn releases in the same way,
      // so after the last node it is null.
      loadedListsForget(n);
      if (AddinRecord* r = n->record) {
        if ((r->flags & kAddinDocListMask) != 0) r->flags -= kDocListOne;
        if ((r->flags & (kAddinRegistered | kAddinReferences)) == 0) AddinRecordFree(r);
      }
      delete n;
      n = next;
    }
    DocAddinListSet(file, nullptr, kind);
  }
  DocAddinCountSet(file, 0);
  g_panelStale[1] = true;
}

// Takes out the first entry whose name part matches, host modules before others, and stops there;
// a name present in both lists needs two calls. A directory in the given name is ignored.
int AddinListRemove(int list, const char* name) {
  if (!validList(list)) return kAddinNotReady;
  if (name == nullptr) return kListNotThere;
  Lists l = listsOf(list);
  for (AddinListNode** head : {&l.hostModules, &l.others}) {
    for (AddinListNode** at = head; *at != nullptr; at = &(*at)->next) {
      AddinListNode* n = *at;
      if (n->record == nullptr || n->record->fileName == nullptr || !sameName(n->record->fileName, name)) continue;
      AddinRecord* r = n->record;
      if (list == kListGlobal) {
        r->flags &= ~(kAddinGlobalList | kAddinKeySlotMask);
        if (g_lastAdded == n) g_lastAdded = nullptr;
      } else {
        if ((r->flags & kAddinDocListMask) != 0) r->flags -= kDocListOne;
        if (g_docLastAdded == n) g_docLastAdded = nullptr;
      }
      *at = n->next;
      loadedListsForget(n);
      delete n;
      --l.count;
      listsStore(l);
      // Neither registered nor held by a list: nothing knows the record now.
      if ((r->flags & (kAddinRegistered | kAddinReferences)) == 0) AddinRecordFree(r);
      return 0;
    }
  }
  return kListNotThere;
}

void AddinListOpenSet(int list, int open) {
  if (list == kListDocument) {
    if (g_docLastAdded == nullptr || g_docLastFile != docFile()) return;
    // At most one document add-in is opened with its file.
    if (open) {
      Lists l = listsOf(list);
      for (AddinListNode* head : {l.hostModules, l.others})
        for (AddinListNode* n = head; n != nullptr; n = n->next) n->open = 0;
    }
    g_docLastAdded->open = open ? 1 : 0;
    g_panelStale[1] = true;
    return;
  }
  if (list != kListGlobal || g_lastAdded == nullptr) return;
  g_lastAdded->open = open ? 1 : 0;
  g_panelStale[0] = true;
}

// Marks the global add-in added last with a slot from 1 to 3. Both lists are cleared of that
// number first, so at most one global entry holds it; this happens even when there is no last
// entry, and then no entry holds the number.
void AddinKeySlotSet(uint16_t slot) {
  const uint32_t s = slot & kAddinKeySlotMask;
  if (s == 0 || s > 3) return;
  keySlotClear(g_hostModules, s);
  keySlotClear(g_others, s);
  if (g_lastAdded != nullptr && g_lastAdded->record != nullptr)
    g_lastAdded->record->flags = (g_lastAdded->record->flags & ~kAddinKeySlotMask) | s;
  g_panelStale[0] = true;
}

// Binds the slot for use: keySlots is what AddinSlotInvoke reads, while the mark from
// AddinKeySlotSet is what gets saved. The array counts from 0, so slot 3 goes to keySlots[2], and
// 3 shifted by 3 puts 24 into the flags.
void AddinSlotAssign(uint16_t slot, AddinRecord* record) {
  if (slot == 0 || slot > 3 || record == nullptr) return;
  AddinDriver()->keySlots[slot - 1] = record;
  record->flags = (record->flags & ~kAddinInvokeSlotMask) | (uint32_t(slot) << kInvokeSlotShift);
}

void AddinKeySlotClear(int list, uint16_t slot) {
  const uint32_t s = slot & kAddinKeySlotMask;
  if (!validList(list) || s == 0) return;
  Lists l = listsOf(list);
  keySlotClear(l.hostModules, s);
  keySlotClear(l.others, s);
  g_panelStale[list == kListGlobal ? 0 : 1] = true;
}

int AddinListFullTest(int list) {
  const int a = !validList(list) ? kAddinNotReady : listsOf(list).count >= kListMax ? kListFull : 0;
  return AddinStatusMessage(a);
}

int AddinListEmptyTest(int list) {
  const int a = !validList(list) ? kAddinNotReady : listsOf(list).count <= 0 ? kListEmpty : 0;
  return AddinStatusMessage(a);
}

int AddinListNames(int list, void (*take)(const char* name, void* context), void* context) {
  if (!validList(list)) return kAddinNotReady;
  const Lists l = listsOf(list);
  if (l.hostModules == nullptr && l.others == nullptr) return kListNoNames;
  for (AddinListNode* head : {l.hostModules, l.others})
    for (AddinListNode* n = head; n != nullptr; n = n->next)
      if (n->record != nullptr && n->record->fileName != nullptr) take(namePart(n->record->fileName), context);
  return 0;
}

bool AddinPanelStale(int list) { return g_panelStale[list == kListDocument ? 1 : 0]; }
void AddinPanelPainted(int list) { g_panelStale[list == kListDocument ? 1 : 0] = false; }
void AddinPanelStaleSet(int list) { g_panelStale[list == kListDocument ? 1 : 0] = true; }

// ---------------------------------------------------------------- key slots

int AddinSlotInvoke(uint16_t slot) {
  // A slot outside 1 to 3 reads as an empty one. kSlotEmpty also stands when the record is no host
  // module and the interface driver is not open, or its table has no invoke entry.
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
  // Keyword 7 is slot 1, 8 is slot 2 and 9 is slot 3. The subtraction is done in int, so a smaller
  // n gives 0 or less and fails the range test instead of wrapping round.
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
  const Lists l = listsOf(document ? kListDocument : kListGlobal);
  if (document && l.file < 0) return 0;
  int id = -1;
  for (AddinListNode* n = l.hostModules; n != nullptr; n = n->next) {
    AddinRecord* r = n->record;
    if (r == nullptr || (r->flags & kAddinInUse) == 0) continue;
    // Later entries overwrite id, so with several open marks the last module that initialised gets
    // the request. -1 stands for none, because 0 passes as a module number.
    if (AddinRecordInitRun(r) == 0 && n->open != 0) id = r->moduleId;
  }
  if (l.others != nullptr) {
    AddinDriverRecord* d = AddinDriver();
    const int lv = d->level + 1;
    if (lv >= 0 && lv < kRunLevels) d->runStack[lv] = l.others->record;
  }
  if (id >= 0) HostModuleRequest(static_cast<uint16_t>(id), document ? kRequestDocListOpen : kRequestGlobalListOpen);
  return 0;
}

namespace {
// The value of a list entry in [AUTOLOAD ADDINS]: directory, open mark, key
// slot and a reserved 0.
void autoloadValue(const AddinListNode* n, char* out, size_t size) {
  const char* path = n->record->fileName;
  const size_t dirLength = static_cast<size_t>(namePart(path) - path);
  // C:\ADD\CALC.ADN with the open mark and slot 2 gives C:\ADD\,1,2,0: the directory keeps its
  // final backslash, and the file name is left out because it is the key of the entry.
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

// Passes one record per named entry to the writer: four flag bytes, low byte first, then the full
// path with its terminator. Open with slot 2 is 0x8002, sent as 02 80 00 00, and a path of 12
// characters makes 17 bytes. The first nonzero answer ends the walk and is returned.
int AddinListWalk(FileHandleRec* context, WksRecordWriter writer, int which) {
  const Lists l = listsOf(which == kListDocument ? kListDocument : kListGlobal);
  if (writer == nullptr || l.count <= 0) return 0;
  const uint16_t type = which == kListDocument ? kWksDocAddin : kSetGlobalAddin;
  for (AddinListNode* head : {l.hostModules, l.others}) {
    for (AddinListNode* n = head; n != nullptr; n = n->next) {
      if (n->record == nullptr || n->record->fileName == nullptr) continue;
      const char* path = n->record->fileName;
      const size_t length = strnlen(path, kAddinPathSize - 1);
      uint8_t data[4 + kAddinPathSize];
      const uint32_t flags = (n->open != 0 ? kRecordOpen : 0u) | (n->record->flags & kAddinKeySlotMask);
      for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(flags >> (8 * i));
      std::memcpy(data + 4, path, length);
      data[4 + length] = '\0';
      if (const int a = writer(type, context, static_cast<uint16_t>(length + 5), data, nullptr); a != 0) return a;
    }
  }
  return 0;
}

int AddinRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t mode) {
  return AddinListWalk(handle, writer, mode);
}

// Writes a set in the order its reader needs: header, add-in directory, global add-ins, end. The
// directory comes first so that AddinSettingsRead has set it before the first add-in is attached;
// the end record makes the reader stop. Without a writer the records go to FileWriteRecord.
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

// Reads back what AddinListWalk wrote. The answer is 0 even when the attach failed, so an add-in
// that cannot be listed is not reported as a read error.
int AddinAttachFromRecord(const uint8_t* data, uint16_t length, int list) {
  if (data == nullptr || length < 5) return 0;
  // The path is the record's text up to its terminator or its end.
  char path[kAddinPathSize];
  // Counts within the record's length, so a path without a terminator is accepted. One that would
  // not fit the buffer with its terminator is ignored whole, not cut.
  const size_t n = strnlen(reinterpret_cast<const char*>(data + 4), length - 4u);
  if (n == 0 || n >= sizeof path) return 0;
  std::memcpy(path, data + 4, n);
  path[n] = '\0';
  const uint32_t flags = data[0] | (data[1] << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
  AddinDriverRecord* d = AddinDriver();
  const int l = d->level + 1;
  uint16_t* runFlags = l >= 0 && l < kRunLevels ? &d->runFlags[l] : nullptr;
  if (runFlags != nullptr) *runFlags = kRunAutoStart;
  const int a = AddinAttachFile(path, list, 0, 0);
  if (runFlags != nullptr) *runFlags = 0;
  AddinListNode* node = AddinLastAdded(list);
  // After a failed attach AddinLastAdded can still name an earlier node, so the answer decides
  // whether the marks are applied.
  if (a == 2 && node != nullptr && node->record != nullptr) {
    if ((flags & kRecordOpen) != 0) AddinListOpenSet(list, 1);
    const uint16_t slot = static_cast<uint16_t>(flags & kAddinKeySlotMask);
    if (slot >= 1 && slot <= 3) {
      // In the global lists the number is taken from its previous holder; a document entry just
      // gets its own mark.
      if (list == kListGlobal) AddinKeySlotSet(slot);
      else node->record->flags = (node->record->flags & ~kAddinKeySlotMask) | slot;
      AddinSlotAssign(slot, node->record);
    }
  }
  AddinAutoRun(1);
  return 0;
}

int AddinRecordsRead(const uint8_t* data, uint16_t length, int mode) {
  // The file being read holds the lists meanwhile.
  const int16_t before = g_docFileOverride;
  // AddinAttachFromRecord takes no file id, so the target goes through the override. The earlier
  // value is put back, not -1, so an override set by a caller outlasts this call.
  g_docFileOverride = g_wksRead.targetFile;
  const int a = AddinAttachFromRecord(data, length, mode == kListDocument ? kListDocument : kListGlobal);
  g_docFileOverride = before;
  return a;
}

// A record has a four-byte head, type then data length, each low byte first: 03 00 11 00 is a
// global add-in with 17 data bytes. Types without a case here, the header among them, are passed
// over with 0.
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
      // An empty directory, or one too long for the buffer, leaves the present setting as it is.
      if (n > 0 && n < sizeof dir) {
        std::memcpy(dir, data, n);
        dir[n] = '\0';
        AddinDirSet(dir);
      }
      break;
    }
    case kSetGlobalAddin:
      return AddinAttachFromRecord(data, length, kListGlobal);
    default:
      break;
  }
  return 0;
}

int AddinKindDispatch(const uint8_t* record) { return AddinSettingsRead(record); }
