// Host modules, their calls, and the event hook chains they register.
#include "hostmodule.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "addinentry.h"
#include "addinmgr.h"
#include "cmdstack.h"
#include "error.h"
#include "hostgate.h"
#include "msgnum.h"
#include "ritext.h"
#include "undo.h"

namespace {

// Records stay in the order they were appended. The list links them without copying, so a record
// must stay alive until it is unlinked.
HostModuleRec* g_head = nullptr;
uint16_t g_lastId = 0;
// HostModuleErrorText hands out this buffer itself, so text is written into it in place. It
// belongs to the program, so a module's message outlives the module's library.
char g_errorText[kHookMessageBuffer + 1];
bool g_undoInstalled = false;

constexpr int16_t kUndoHostModule = 82;
constexpr uint16_t kQualifierOpen = 5142, kQualifierClose = 5143;

// Takes null as empty text and cuts to fit: with size 4, "ABCDE" becomes "ABC". The size must be
// at least 1, since size - 1 would wrap at 0.
void cutCopy(char* to, size_t size, const char* from) {
  if (from == nullptr) from = "";
  const size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The name part of a path, without its extension, upper-cased.
void namePart(const char* path, char* out, size_t size) {
  const char* start = path;
  // The start moves past each separator, so it ends after the last one: "C:\ADD.INS\tool.v2.dll"
  // gives "TOOL". A dot in a directory name does no harm, as only dots after the start end the
  // name.
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  size_t n = 0;
  while (start[n] != '\0' && start[n] != '.' && n + 1 < size) {
    out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(start[n])));
    ++n;
  }
  out[n] = '\0';
}

// Walking the links rather than the records lets the head be removed like any other record. The
// record itself is not freed here.
void unlink(HostModuleRec* r) {
  for (HostModuleRec** p = &g_head; *p != nullptr; p = &(*p)->next) {
    if (*p == r) {
      *p = r->next;
      r->next = nullptr;
      break;
    }
  }
  // Numbering starts over only when no record is left, so the next record gets id 1 without
  // clashing with a live one.
  if (g_head == nullptr) g_lastId = 0;
}

// The block size tells who owns the storage: HostModuleLoad marks the records it allocates, and
// any other record is left to its maker.
void freeRecord(HostModuleRec* r) {
  if (r->blockSize == kHostRecordSize) delete r;
}

// A record the library made itself lives in the library's own data, which
// is gone once the library is freed: it is done with before the unbinding.
void unbindAndFree(HostModuleRec* r) {
  // The copy is needed because deleting the record would take the binding with it before DllUnbind
  // can use it.
  DllOps binding = r->binding;
  freeRecord(r);
  DllUnbind(&binding);
}

// Ordinals count from 1, so ordinal 1 is entry[0]. One beyond the bound count gives null, which
// callWithReason answers with 0 without calling anything.
AddinEntry entryOf(const HostModuleRec* r, int ordinal) {
  if (r->binding.count < ordinal) return nullptr;
  return reinterpret_cast<AddinEntry>(r->binding.entry[ordinal - 1]);
}

// A call into the module under a reason; the record is found again by id
// afterwards, since the call may have ended the module.
uint32_t callWithReason(uint16_t id, int16_t reason, AddinEntry entry, uint16_t n, const void* args) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr || entry == nullptr) return 0;
  // The old reason is kept because calls can nest: a request made while a module runs under
  // kReasonCall must leave kReasonCall in place when it returns.
  const int16_t before = r->frame.reason;
  r->frame.reason = reason;
  const uint32_t a = CallFarEntry(&r->frame, entry, n, args);
  HostModuleRec* still = HostModuleFind(id);
  // Only the pointers are compared here. The record is written to again only once the list still
  // holds it under the same id.
  if (still == r) r->frame.reason = before;
  return a;
}

// Hooks.
uint16_t groupBits(uint16_t g) {
  // Joins the masks of the whole chain: hooks with 0x0001 and 0x0008 give 0x0009.
  uint16_t bits = 0;
  for (HookNode* h = HookListHead(g); h != nullptr; h = h->next) bits = static_cast<uint16_t>(bits | h->mask);
  return bits;
}

void publishBits(uint16_t g) {
  if (g >= kEventWords) return;
  const uint16_t bits = groupBits(g);
  // The word is written even when it is 0, which switches the group's events off. If the answer is
  // 0 although bits were asked for, the dispatcher is put in place first and the word written
  // again.
  if (HookBitsSet(g, bits) == 0 && bits != 0) {
    HookDispatcherSet(&AddinHookDispatch);
    HookBitsSet(g, bits);
  }
}

// A hook that is not in its chain changes nothing. Its own next pointer is left as it was.
void hookUnlink(HookNode* hook) {
  const uint16_t g = HookGroupOf(hook);
  HookNode* head = HookListHead(g);
  if (head == hook) {
    HookListSet(g, hook->next);
    return;
  }
  for (HookNode* h = head; h != nullptr; h = h->next) {
    if (h->next == hook) {
      h->next = hook->next;
      return;
    }
  }
}

bool isExclusive(const HookNode* h) { return (h->flags & kHookDecides) != 0; }

// A hook may exist without being linked, so membership is tested by searching the chain rather
// than read from the hook.
bool inChain(const HookNode* hook, uint16_t g) {
  for (HookNode* h = HookListHead(g); h != nullptr; h = h->next)
    if (h == hook) return true;
  return false;
}

// An exclusive hook goes ahead of the first non-exclusive hook of its
// chain, any other at the end.
void linkHook(HookNode* hook, uint16_t g) {
  HookNode* head = HookListHead(g);
  hook->next = nullptr;
  if (isExclusive(hook)) {
    if (head == nullptr || !isExclusive(head)) {
      hook->next = head;
      HookListSet(g, hook);
      return;
    }
    // A new exclusive hook goes behind the exclusive ones already there: E1, E2, N1 with E3 added
    // becomes E1, E2, E3, N1.
    HookNode* h = head;
    while (h->next != nullptr && isExclusive(h->next)) h = h->next;
    hook->next = h->next;
    h->next = hook;
    return;
  }
  if (head == nullptr) {
    HookListSet(g, hook);
    return;
  }
  HookNode* h = head;
  while (h->next != nullptr) h = h->next;
  h->next = hook;
}

// After bits are the even bits, before bits the odd ones.
constexpr uint16_t kAfterBits = 0x5555;
// Each event has a pair of neighbouring bits, so shifting a before bit right by one gives its
// after bit: 0x0002 becomes 0x0001.
constexpr uint16_t kBeforeBits = 0xAAAA;

}  // namespace

// The add-in interface library hands its add-ins' environment data in as
// module records: the fields the program reads lie where the library keeps
// them, and the record fits before the library's own part.
static_assert(offsetof(HostModuleRec, frame) + offsetof(AddinModuleRecord, reason) == offsetof(AddinEmData, kind));
static_assert(offsetof(HostModuleRec, frame) + offsetof(AddinModuleRecord, stackTop) ==
              offsetof(AddinEmData, stackTop));
static_assert(offsetof(HostModuleRec, next) == offsetof(AddinEmData, hostLink));
static_assert(offsetof(HostModuleRec, id) == offsetof(AddinEmData, environmentId));
// A larger record would make writes to its last fields run into savedStack when it lies over
// environment data.
static_assert(sizeof(HostModuleRec) <= offsetof(AddinEmData, savedStack));

char* HostModuleErrorText() { return g_errorText; }

HostModuleRec* HostModuleListHead() { return g_head; }

HostModuleRec* HostModuleFind(uint16_t id) {
  for (HostModuleRec* r = g_head; r != nullptr; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

HostModuleRec* HostModuleAppend(const DllOps* binding, HostModuleRec* record) {
  // A record passed in is used as it is. Without one, the library's own create entry is asked, and
  // null comes back if that is missing or makes none.
  if (record == nullptr && binding != nullptr && binding->count >= kModuleCreateRecord &&
      binding->entry[kModuleCreateRecord - 1] != nullptr) {
    auto create = reinterpret_cast<ModuleCreateRecordFn>(binding->entry[kModuleCreateRecord - 1]);
    record = create(HostEnv());
  }
  if (record == nullptr) return nullptr;
  // Without a binding the record is an add-in's environment data: its call
  // reason, the registration kind, says that it is registered now.
  if (binding == nullptr) record->frame.reason = 0;
  record->id = ++g_lastId;
  record->next = nullptr;
  HostModuleRec** p = &g_head;
  while (*p != nullptr) p = &(*p)->next;
  *p = record;
  HostEnv();
  return record;
}

// Takes a record out of the list without a terminate call, and without freeing it or unbinding its
// library.
void HostModuleRemove(uint16_t id) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr) return;
  // Hooks go first, because HostHooksDrop looks the record up by id and would find nothing once it
  // is unlinked.
  HostHooksDrop(id);
  unlink(r);
}

// The cast turns the -1 for an unknown id into 65535.
uint16_t HostModuleNotify(uint16_t id) { return static_cast<uint16_t>(HostModuleRequest(id, kRequestNotify)); }

uint16_t HostModuleEntryRegister(const char* name, AddinEntry routine, uint16_t count, HostModuleRec* record,
                                 uint16_t type) {
  if (record == nullptr) return 0;
  return static_cast<uint16_t>(AddinEntryRegister(name, reinterpret_cast<const void*>(routine), count, nullptr,
                                                  record->id, record, type, kEntryVariable | 4, nullptr));
}

// Saves an 8-byte block: six bytes of data, then the word at offset 6. The data must begin with
// the module's id, which HostModuleUndoReplay reads from its first two bytes.
int HostModuleUndoRecord(const void* data, uint16_t word) {
  if (!g_undoInstalled) {
    UndoTypeHandlerSet(kUndoHostModule, [](void* d, uint16_t) -> int {
      uint8_t block[8];
      std::memcpy(block, d, sizeof block);
      uint16_t w = 0;
      std::memcpy(&w, block + 6, 2);
      return HostModuleUndoReplay(block, w);
    });
    g_undoInstalled = true;
  }
  uint8_t block[8];
  std::memcpy(block, data, 6);
  std::memcpy(block + 6, &word, 2);
  const int r = UndoSaveBlock(kUndoHostModule, block, sizeof block);
  // Undo being switched off counts as success; other codes reach the caller.
  return r == msg::kUndoOff ? 0 : r;
}

int HostModuleLoad(const char* file, uint16_t* id, int ownRecord) {
  // Cleared first, so that a failed load leaves id 0.
  if (id != nullptr) *id = 0;
  DllOps ops{};
  ops.count = kModuleEntries;
  int r = DllBindAsNamed(&ops, file);
  if (r != 0) {
    // Binding can fail with the library already loaded, and only then is there something to let
    // go.
    if (ops.module != 0) DllUnbind(&ops);
    return r;
  }
  HostModuleRec* rec = nullptr;
  if (ownRecord) {
    rec = new (std::nothrow) HostModuleRec{};
    if (rec == nullptr) {
      DllUnbind(&ops);
      return msg::kOutOfMemory;
    }
    rec->blockSize = kHostRecordSize;
    rec->frame.callable = -1;
    namePart(file, rec->name, sizeof rec->name);
  }
  HostModuleRec* appended = HostModuleAppend(&ops, rec);
  if (appended == nullptr) {
    // The record is null here when the library was to make its own, and deleting null does
    // nothing.
    delete rec;
    DllUnbind(&ops);
    return msg::kOutOfMemory;
  }
  appended->binding = ops;
  // With the entries cleared, entryOf gives null, so initialise, request and terminate calls are
  // skipped. The binding still holds the module for the later unbinding.
  if (ownRecord)
    for (int i = 0; i < kModuleEntries; ++i) appended->binding.entry[i] = nullptr;
  if (id != nullptr) *id = appended->id;
  cutCopy(appended->fileName, sizeof appended->fileName, file);
  if (appended->name[0] == '\0') namePart(file, appended->name, sizeof appended->name);
  // kModuleNothingToDo does not undo the load: the record stays linked and the id stays set, so it
  // still takes an unload to release it.
  return appended->answer == 0 ? kModuleNothingToDo : 0;
}

int HostModuleInit(uint16_t id) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr) return -1;
  ModuleInitArgs a{HostEnv()};
  const auto answer = static_cast<uint16_t>(callWithReason(id, kReasonInitialise, entryOf(r, kModuleInitialise), sizeof a, &a));
  if (answer == 0) return 0;
  // Any answer but 0 ends the module, without a terminate call. The two "nothing" answers then
  // return 0 as well, so a 0 does not prove that the id still exists.
  HostModuleUnload(id, 0);
  if (answer == kModuleNothingToDo || answer == kModuleNothing) return 0;
  return HostModuleResult(answer);
}

int HostModuleRequest(uint16_t id, uint16_t code) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr) return -1;
  ModuleRequestArgs a{code};
  const auto answer = static_cast<uint16_t>(callWithReason(id, kReasonRequest, entryOf(r, kModuleRequest), sizeof a, &a));
  return answer != 0 ? HostModuleResult(answer) : 0;
}

int HostModuleUnload(uint16_t id, int terminate) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr) return -1;
  if (terminate && entryOf(r, kModuleTerminate) != nullptr) {
    callWithReason(id, kReasonUnload, entryOf(r, kModuleTerminate), 0, nullptr);
    // The terminate entry may have removed the record, so the old pointer is not used before a new
    // lookup.
    r = HostModuleFind(id);
    if (r == nullptr) return 0;   // the terminate call ended the module itself
  }
  // The order matters: the hooks point at the record's frame, and the last step may free that
  // record and its library.
  HostHooksDrop(id);
  unlink(r);
  unbindAndFree(r);
  return 0;
}

void HostModulesUnloadAll() {
  // Starts from the head each time instead of keeping a next pointer, since a terminate call may
  // remove other records too.
  while (g_head != nullptr) {
    HostModuleRec* r = g_head;
    const uint16_t id = r->id;
    if (entryOf(r, kModuleTerminate) != nullptr) {
      callWithReason(id, kReasonUnloadAtExit, entryOf(r, kModuleTerminate), 0, nullptr);
      if (HostModuleFind(id) != r) continue;
    }
    HostHooksDrop(id);
    unlink(r);
    unbindAndFree(r);
  }
}

int HostModuleCall(AddinEntry routine, uint16_t count, HostModuleRec* record) {
  if (record == nullptr) return 0;
  ModuleCallArgs a{count};
  const auto answer = static_cast<uint16_t>(callWithReason(record->id, kReasonCall, routine, sizeof a, &a));
  return answer != 0 ? HostModuleCallResult(answer, HostModuleFind(record->id)) : 0;
}

// kModuleOwnText means the message is the text in g_errorText; other codes are returned unchanged.
int HostModuleResult(int code) {
  if (code != kModuleOwnText) return code;
  return MessageExtraTextSet(g_errorText);
}

int HostModuleCallResult(int code, HostModuleRec* record) {
  if (code != kModuleOwnText) return code;
  // The module's text, then its name between the qualifiers.
  char text[kHookMessageBuffer + 1];
  cutCopy(text, sizeof text, g_errorText);
  auto append = [&](const char* s) {
    if (s == nullptr) return;
    size_t len = std::strlen(text);
    // Copies only what still fits beside the terminator, so a full buffer takes 0 bytes and the
    // text is cut.
    const size_t n = strnlen(s, sizeof text - 1 - len);
    std::memcpy(text + len, s, n);
    text[len + n] = '\0';
  };
  append(" ");
  append(TextById(kQualifierOpen));
  append(record != nullptr ? record->name : "");
  append(TextById(kQualifierClose));
  cutCopy(g_errorText, sizeof g_errorText, text);
  return MessageExtraTextSet(g_errorText);
}

int HostModuleUndoReplay(const void* data, uint16_t word) {
  uint16_t id = 0;
  std::memcpy(&id, data, 2);
  HostModuleRec* r = HostModuleFind(id);
  // A block whose module has gone, or has no undo entry, is passed over as success.
  if (r == nullptr || r->undoEntry == nullptr) return 0;
  ModuleUndoArgs a{data, word};
  return static_cast<int>(callWithReason(id, kReasonUndoReplay, r->undoEntry, sizeof a, &a));
}

// ---------------------------------------------------------------- hooks

uint16_t HookGroupOf(const HookNode* hook) { return hook->field; }

// Without a hook this creates one. With a hook it replaces the mask, and the group, exclusive
// flag, routine, frame and context arguments are ignored. A mask that ends up 0 deletes the
// existing hook and answers null.
HookNode* HostHookAdd(uint16_t group, uint16_t bits, uint16_t exclusive, AddinEntry routine, HookNode* hook,
                      AddinModuleRecord* frame, void* context) {
  const uint16_t g = hook != nullptr ? HookGroupOf(hook) : group;
  // Groups without an event word count as 0. With 0x0002 current, a request for 0x0003 is cut to
  // 0x0002 below.
  const uint16_t current = g < kEventWords ? HookBitsWord(g) : 0;
  // An after bit is dropped for an event whose before bit is already set.
  bits = static_cast<uint16_t>(bits & ~((current & kBeforeBits) >> 1));
  if (hook != nullptr) {
    // Setting the bits to 0 sends the existing hook down the removal path at the end.
    if (isExclusive(hook) && ((bits & kAfterBits) != 0 || (current & kAfterBits) != 0)) bits = 0;
  } else {
    // A new exclusive hook may not ask for after bits, nor for a before bit whose after bit is in
    // use: 0x0008 is refused while 0x0004 is current, but not while only 0x0001 is.
    if (exclusive && ((bits & kAfterBits) != 0 || ((bits & kBeforeBits) >> 1 & current & kAfterBits) != 0))
      return nullptr;
    if (routine == nullptr || group >= kHookGroups) return nullptr;
    hook = new (std::nothrow) HookNode{};
    if (hook == nullptr) return nullptr;
    hook->field = static_cast<uint8_t>(group);
    hook->flags = exclusive ? kHookDecides : 0;
    hook->entry = routine;
    hook->arg = context;
    // The owner stored here is what HostHooksDrop matches, so a hook added without a frame belongs
    // to the module being called.
    hook->module = frame != nullptr ? frame : CallGateCurrentModule();
    hook->mask = bits;
    // Without bits in its whole group the hook is answered but not linked;
    // it joins its chain when it is given bits.
    if ((groupBits(g) | bits) != 0) linkHook(hook, g);
    publishBits(g);
    return hook;
  }
  hook->mask = bits;
  // A hook that was created without bits joins its chain here, and one already linked must not be
  // linked twice.
  if (bits != 0 && !inChain(hook, g)) linkHook(hook, g);
  publishBits(g);
  if (bits != 0) return hook;
  hookUnlink(hook);
  delete hook;
  publishBits(g);
  return nullptr;
}

// The bits are those the hook keeps, not those it loses: 0 deletes it and answers null, after
// which the caller's pointer is dead.
HookNode* HostHookRemove(uint16_t bits, HookNode* hook) {
  if (hook == nullptr) return nullptr;
  return HostHookAdd(HookGroupOf(hook), bits, 0, hook->entry, hook, hook->module, hook->arg);
}

uint16_t HostHooksDrop(uint16_t id) {
  HostModuleRec* r = HostModuleFind(id);
  if (r == nullptr) return 0;
  for (uint16_t g = 0; g < kHookGroups; ++g) {
    bool changed = false;
    HookNode* h = HookListHead(g);
    while (h != nullptr) {
      // Read before the node may be deleted.
      HookNode* next = h->next;
      if (h->module == &r->frame) {
        hookUnlink(h);
        delete h;
        changed = true;
      }
      h = next;
    }
    // The published word is rebuilt from the hooks that remain, so events no other hook wants are
    // switched off.
    if (changed) publishBits(g);
  }
  return 0;
}
