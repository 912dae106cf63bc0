// The session: start and finish, the last-error record, the export pattern
// and the iteration cursors.
#include <cstring>

#include <win/kernel.h>

#include "dcl.h"

namespace {

// The library keeps one heap, one settings copy and one host binding, so it
// serves one session at a time.
DclSession* g_session = nullptr;
uint16_t g_heap = 0;
// Tells whether g_heap is a live handle, so no handle value has to double as "none".
bool g_heapOpen = false;
uint8_t g_settings[kDclSettingsSize];

// Declared ahead because the engine's start and stop come before the binding's variables.
bool critHeld();
uint16_t critBind();
void critRelease();

// Releases the engine, the heap, the criteria library and the host binding
// (whatever of them is set up), in reverse order of the start.
void stopEngine(DclEngine* e) {
  // This points at g_crit itself, which critRelease clears, so the calls through c must come
  // before that one.
  const DclCritEntries* c = DclCrit();
  if (e != nullptr) DclFree(e);
  if (c != nullptr && g_heapOpen) c->heapClose(g_heap);
  g_heapOpen = false;
  g_heap = 0;
  if (c != nullptr) c->end();
  critRelease();
  DclHostUnbind();
}

uint16_t startEngine(HostEnvRecord* env, const uint8_t* settings, uint32_t value, DclEngine** out) {
  // The settings are copied, so the caller's buffer must hold kDclSettingsSize bytes but isn't
  // read again here. Null gives all zeros.
  if (settings != nullptr) std::memcpy(g_settings, settings, sizeof g_settings);
  else std::memset(g_settings, 0, sizeof g_settings);
  DclHostBind(env, g_settings);
  if (critBind() != 0) {
    DclHostUnbind();
    return dclcode::kOutOfMemory;
  }
  const DclCritEntries* c = DclCrit();
  // When start fails, only the binding and the host are undone; end() is kept for a library that
  // did start.
  if (c->start(env) != 0) {
    critRelease();
    DclHostUnbind();
    return dclcode::kOutOfMemory;
  }
  uint16_t heap = 0;
  if (c->heapCreate(0, 1, &heap) != 0) {
    // g_heapOpen is still false here, so stopEngine skips heapClose and only ends the library and
    // drops the bindings.
    stopEngine(nullptr);
    return dclcode::kOutOfMemory;
  }
  g_heap = heap;
  g_heapOpen = true;
  // DclAlloc works only once g_heapOpen is set, hence the engine record comes last. It arrives
  // zeroed, so only nonzero fields need setting.
  auto* e = static_cast<DclEngine*>(DclAlloc(sizeof(DclEngine)));
  if (e == nullptr) {
    stopEngine(nullptr);
    return dclcode::kOutOfMemory;
  }
  e->env = env;
  e->callerValue = value;
  *out = e;
  return 0;
}

// ---------------------------------------------------------------------------
// The criteria library's binding.
DclCritEntries g_crit{};
bool g_critBound = false;
const DclCritEntries* g_critOverride = nullptr;
HINSTANCE g_critModule = 0;

bool critHeld() { return g_critBound; }

}  // namespace

// The order is the contract: critBind puts the entry for position i into pointer slot i of
// DclCritEntries. Reordering either side alone would send calls to the wrong function.
const int kDclCritOrdinals[16] = {kCritGridCreate, kCritGridDestroy, kCritGridAddColumn, kCritGridAddRow,
                                  kCritGridSize,   kCritCellStore,   kCritCellPresent,   kCritCellRead,
                                  kCritCellReadSized, kCritCellReadStored, kCritStart,   kCritEnd,
                                  kCritHeapCreate, kCritHeapClose,   kCritHeapAlloc,     kCritHeapFree};

// Takes effect at the next critBind; a session already running keeps its copy in g_crit. Null
// returns to loading the library.
void DclCritUse(const DclCritEntries* entries) { g_critOverride = entries; }

const DclCritEntries* DclCrit() { return critHeld() ? &g_crit : nullptr; }

namespace {

// Every ordinal is checked before any is used: a library without one of
// them is refused whole, so no call goes through a null entry.
uint16_t critBind() {
  if (g_critOverride != nullptr) {
    // Reads the structure as a plain array of pointers, which holds only while every member is a
    // pointer.
    const auto* slots = reinterpret_cast<void* const*>(g_critOverride);
    for (size_t i = 0; i < sizeof(DclCritEntries) / sizeof(void*); ++i)
      if (slots[i] == nullptr) return dclcode::kLibraryMissing;
    g_crit = *g_critOverride;
    g_critBound = true;
    return 0;
  }
  const HINSTANCE m = LoadLibrary("Z5WDCRIT");
  // In 16-bit Windows, LoadLibrary reports failure as a value below 32, not as zero.
  if (m < 32) return dclcode::kLibraryMissing;
  // Filled locally first, so a missing ordinal leaves g_crit untouched.
  DclCritEntries e{};
  auto* slots = reinterpret_cast<FARPROC*>(&e);
  for (size_t i = 0; i < sizeof kDclCritOrdinals / sizeof kDclCritOrdinals[0]; ++i) {
    slots[i] = GetProcAddress(m, MAKEINTRESOURCE(kDclCritOrdinals[i]));
    if (slots[i] == nullptr) {
      FreeLibrary(m);
      return dclcode::kLibraryMissing;
    }
  }
  g_crit = e;
  g_critModule = m;
  g_critBound = true;
  return 0;
}

void critRelease() {
  g_crit = DclCritEntries{};
  g_critBound = false;
  // The module is zero when an override supplied the entries, and then there is no library to
  // free.
  if (g_critModule != 0) FreeLibrary(g_critModule);
  g_critModule = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Heap.

void* DclAlloc(size_t size) {
  const DclCritEntries* c = DclCrit();
  // The heap call takes a 16-bit size: 0x10000 would be cut to 0, so anything above 0xFFFF is
  // refused before the cast.
  if (c == nullptr || !g_heapOpen || size == 0 || size > 0xFFFF) return nullptr;
  void* block = nullptr;
  if (c->heapAlloc(g_heap, static_cast<uint16_t>(size), &block) != 0 || block == nullptr) return nullptr;
  std::memset(block, 0, size);
  return block;
}

void DclFree(void* block) {
  const DclCritEntries* c = DclCrit();
  if (block != nullptr && c != nullptr) c->heapFree(block);
}

char* DclStrDup(const char* text) {
  // Null is copied as an empty string, so a null result means the allocation failed. The length
  // limit is 65534 characters plus the terminator.
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(DclAlloc(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

void DclStrFree(char* text) { DclFree(text); }

// Returns the head to store back, which is the node itself for an empty list. Nodes must begin
// with their DclLink, and a node's old links are overwritten, so it must not still be in another
// list.
void* DclListAppend(void* head, void* node) {
  auto* n = static_cast<DclLink*>(node);
  n->next = nullptr;
  n->previous = nullptr;
  auto* h = static_cast<DclLink*>(head);
  if (h == nullptr) return n;
  while (h->next != nullptr) h = h->next;
  h->next = n;
  n->previous = h;
  return head;
}

// Unlinks and frees the node, but nothing it points to. With A, B in the list, removing A returns
// B with a null previous; the caller must keep the returned head.
void* DclListRemove(void* head, void* node) {
  auto* n = static_cast<DclLink*>(node);
  if (n->previous != nullptr) n->previous->next = n->next;
  else head = n->next;
  if (n->next != nullptr) n->next->previous = n->previous;
  DclFree(n);
  return head;
}

void DclListFreeAll(void* head) {
  auto* n = static_cast<DclLink*>(head);
  while (n != nullptr) {
    // Read before the free, since the node's memory is gone afterwards.
    DclLink* next = n->next;
    DclFree(n);
    n = next;
  }
}

// ---------------------------------------------------------------------------
// Errors and the export pattern.

void DclEngineSetError(DclEngine* e, uint16_t code, uint32_t detail, uint16_t second) {
  if (e == nullptr) return;
  e->errorCode = code;
  e->errorDetail = detail;
  e->errorSecond = second;
}

// Code 0 means "take the error from the engine", and then kind and detail are ignored. Any other
// code is the interface's own. The record is cleared first, so the engine and interface fields are
// never both filled.
uint16_t DclRecordError(DclSession* s, uint8_t kind, uint32_t detail, uint32_t code) {
  DclErrorRecord& r = s->error;
  std::memset(&r, 0, sizeof r);
  if (code == 0) {
    const DclEngine* e = s->engine;
    if (e == nullptr) return kDclNotReleased;
    r.kind = e->errorCode >= kDclOwnCodes ? kDclKindError : kDclKindMessage;
    r.code = e->errorCode;
    r.engineCode = e->errorCode;
    r.detail = e->errorDetail;
    r.engineDetail = e->errorDetail;
    r.secondCode = e->errorSecond;
    return 0;
  }
  r.kind = kind;
  r.code = code;
  r.interfaceCode = code;
  r.detail = detail;
  r.interfaceDetail = detail;
  return 0;
}

DclEngine* DclEnter(DclSession* s) {
  // The pointer is compared with g_session before it is dereferenced, so a finished session's
  // pointer is rejected without being read.
  if (s == nullptr || s != g_session || s->engine == nullptr) return nullptr;
  // Clears the engine's error only. The session's record survives, which lets DCLGETLASTERROR
  // enter this way and still return it.
  DclEngineSetError(s->engine, 0);
  return s->engine;
}

// The worker's value only decides success or failure. The recorded code comes from the engine, so
// a worker must call DclEngineSetError before it returns nonzero.
uint16_t DclFinishExport(DclSession* s, uint16_t worker) {
  if (worker == 0) return kDclOk;
  DclRecordError(s, 0, 0, 0);
  return kDclFailed;
}

void DclCursorReset(DclSession* s) {
  // The chains go first, because resetting the cursors drops the only pointers used here to reach
  // them.
  DclChainFree(s->inputTables.first, sizeof(DclTableRec));
  DclChainFree(s->secondTables.first, sizeof(DclTableRec));
  s->inputTables = DclTableCursor{};
  s->secondTables = DclTableCursor{};
  s->selectedStarted = 0;
  s->selectedPosition = 0;
  s->selectedAtStart = 0;
  s->selectedLastRead = 0;
  s->outputWork = 0;
  s->fields = DclListCursor{};
  s->previewFields = DclListCursor{};
  s->queries = DclListCursor{};
}

// Delivers entry 0 and arms the cursor. A single entry already returns kDclLastEntry, with the
// entry delivered and the cursor left empty.
uint16_t DclIterFirst(DclSession* s, DclListCursor* c, void** array, uint16_t count, DclEntry* out) {
  *c = DclListCursor{};
  if (array == nullptr || count == 0) {
    DclRecordError(s, kDclKindError, 0, kDclListEmpty);
    return kDclFailed;
  }
  if (out != nullptr) *out = &array[0];
  if (count == 1) {
    DclRecordError(s, kDclKindNotice, 0, kDclLastEntry);
    return kDclLastEntry;
  }
  *c = DclListCursor{array, 0, static_cast<uint16_t>(count - 1), count};
  return 0;
}

// The arrays belong to the engine and are rebuilt when their list changes:
// a cursor over an array that is no longer the list's is no iteration.
uint16_t DclIterNext(DclSession* s, DclListCursor* c, void** array, uint16_t count, DclEntry* out) {
  if (c->array == nullptr) return kDclNoIteration;
  if (c->array != array || c->count != count || c->lastOut >= c->last) {
    *c = DclListCursor{};
    return kDclNoIteration;
  }
  const uint16_t at = static_cast<uint16_t>(c->lastOut + 1);
  if (out != nullptr) *out = &array[at];
  if (at >= c->last) {
    *c = DclListCursor{};
    DclRecordError(s, kDclKindNotice, 0, kDclLastEntry);
    return kDclLastEntry;
  }
  c->lastOut = at;
  return 0;
}

// ---------------------------------------------------------------------------
// Exports of the session.

uint16_t DCLGETVERSION(uint32_t* version) {
  if (version != nullptr) *version = kDclInterfaceVersion;
  return kDclOk;
}

uint16_t DCLSTART(DclSession** session, HostEnvRecord* env, const uint8_t* settings, uint32_t value) {
  if (session == nullptr) return kDclNoSessionAddress;
  // A second session would share the one heap and binding of the first.
  if (*session != nullptr || g_session != nullptr) return kDclStarted;
  DclEngine* e = nullptr;
  const uint16_t r = startEngine(env, settings, value, &e);
  if (r != 0) return r;
  auto* s = static_cast<DclSession*>(DclAlloc(sizeof(DclSession)));
  if (s == nullptr) {
    stopEngine(e);
    return dclcode::kOutOfMemory;
  }
  s->mark1 = kDclSessionMark1;
  s->mark2 = kDclSessionMark2;
  s->version = kDclInterfaceVersion;
  s->engine = e;
  // Published only when everything is set up, so a failed start leaves no session behind.
  g_session = s;
  *session = s;
  return kDclOk;
}

uint16_t DCLFINISH(DclSession** session) {
  if (session == nullptr || *session == nullptr || *session != g_session) return kDclNotReleased;
  DclSession* s = *session;
  // Fetched now because the session block is freed before stopEngine needs the engine.
  DclEngine* e = s->engine;
  // The cursors' table chains are host-pool items, which the heap's closing
  // would not free; the queries' own records go with the heap.
  DclCursorReset(s);
  DclFree(s);
  *session = nullptr;
  g_session = nullptr;
  stopEngine(e);
  return kDclOk;
}

uint16_t DCLINIT(DclSession* s) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclCursorReset(s);
  return kDclOk;
}

uint16_t DCLDEINIT(DclSession* s) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclCursorReset(s);
  return kDclOk;
}

uint16_t DCLGETLASTERROR(DclSession* s, const DclErrorRecord** record) {
  if (DclEnter(s) == nullptr) return kDclFailed;
  // Hands out the session's own record, not a copy: later errors overwrite it, and it ends with
  // DCLFINISH.
  if (record != nullptr) *record = &s->error;
  return kDclOk;
}

// The exit procedure 16-bit Windows calls when it unloads a DLL; 1 reports success.
uint16_t WEP(uint16_t) { return 1; }
