// The add-in driver: opening and closing, loading add-in libraries and
// binding their protocol entries, initialising, invoking, terminating and
// unloading them, the call levels they run on, and the driver's messages.
#include <win/dos.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "lci.h"

namespace {

constexpr int kMaxLevels = 9;                 // levels 0 to 8
constexpr int kLoadFailed = 5;
constexpr int kInitFailed = 9;
constexpr int kNumberPending = 14;
constexpr int kBadVersion = 17;
constexpr int kNoPreinit = -1;
constexpr int kCannotInvoke = 7;
constexpr int kDefaultTemplate = 267;
constexpr int kNothingMessage = 9739;
constexpr int kOutOfMemory = 9218;
constexpr uint16_t kIndicatorRun = 0, kIndicatorDone = 1, kIndicatorEnd = 3;
constexpr int kTextCut = 31;
constexpr uint16_t kFirstTemplate = 256, kLastTemplate = 511;

DriverGlobals g_lci;

// The host's nine routines, put back when the driver closes or fails to open.
const void* g_hostRoutines[kDriverCallbackSlots];
DriverCallbackTable* g_patched = nullptr;

// ---------------------------------------------------------------- callback forwarders

void* cbAddinAlloc(uint32_t size, uint16_t flags) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(HostServiceCall(svc::kAddinPoolAlloc, size, flags)));
}
uint32_t cbAddinFree(void* block, uint32_t size) {
  return static_cast<uint32_t>(HostServiceCall(svc::kAddinPoolFree, block, size));
}
uint32_t cbMakeLong(uint16_t low, uint16_t high, uint16_t) { return (uint32_t{high} << 16) | low; }
uint16_t cbDataSegment(uint16_t, uint16_t, uint16_t) { return 0; }
void* cbMemAlloc(uint16_t tag, uint16_t size) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(HostServiceCall(svc::kMemAlloc, tag, size)));
}
uint32_t cbMemFree(void* block, uint16_t tag, uint16_t size) {
  return static_cast<uint32_t>(HostServiceCall(svc::kMemFreeOk, block, tag, size));
}
void* cbToolLoad(const char* name, void* owner, uint16_t kind, uint16_t flags) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(HostServiceCall(svc::kToolDllLoad, name, owner, kind, flags)));
}
uint32_t cbToolFree(void* record) { return static_cast<uint32_t>(HostServiceCall(svc::kToolDllFree, record)); }
uint32_t cbSystemCommand(const char* command) {
  return static_cast<uint32_t>(HostServiceCall(svc::kRunSystemCommand, command));
}

const void* const kForwarders[kDriverCallbackSlots] = {
    reinterpret_cast<const void*>(&cbAddinAlloc),  reinterpret_cast<const void*>(&cbAddinFree),
    reinterpret_cast<const void*>(&cbMakeLong),    reinterpret_cast<const void*>(&cbDataSegment),
    reinterpret_cast<const void*>(&cbMemAlloc),    reinterpret_cast<const void*>(&cbMemFree),
    reinterpret_cast<const void*>(&cbToolLoad),    reinterpret_cast<const void*>(&cbToolFree),
    reinterpret_cast<const void*>(&cbSystemCommand)};

void patchCallbacks(DriverCallbackTable* table) {
  std::memcpy(g_hostRoutines, table->routines, sizeof g_hostRoutines);
  std::memcpy(table->routines, kForwarders, sizeof kForwarders);
  g_patched = table;
}

// The library goes away after a failed open or a close: the table must not
// keep addresses into it.
void unpatchCallbacks() {
  if (g_patched != nullptr) std::memcpy(g_patched->routines, g_hostRoutines, sizeof g_hostRoutines);
  g_patched = nullptr;
}

// ---------------------------------------------------------------- texts

void textBuffer(AddinDriverRecord* rec, int i, const char* text) {
  TextCopyCut(rec->textBuffers[i], text, sizeof rec->textBuffers[i]);
}

void freeTexts(StateTexts* t) {
  delete[] t->block;
  *t = StateTexts{};
}

const char* textIn(void* table, uint16_t n) {
  return reinterpret_cast<const char*>(
      static_cast<uintptr_t>(HostServiceCall(svc::kTextByIdIn, static_cast<const void*>(table), n)));
}

// One block: its 32-bit size (in a slot as wide as a pointer, so that the
// pointers after it are aligned), the pointers, the texts.
constexpr size_t kTextsHead = sizeof(const char*);
static_assert(kTextsHead >= sizeof(uint32_t));

bool buildTexts(StateTexts* t, void* table, uint16_t first, uint16_t count, bool* missing) {
  size_t bytes = kTextsHead + count * sizeof(const char*);
  for (uint16_t i = 0; i < count; ++i) {
    const char* text = textIn(table, static_cast<uint16_t>(first + i));
    if (text == nullptr) {
      *missing = true;
      return false;
    }
    bytes += std::strlen(text) + 1;
  }
  t->block = new (std::nothrow) char[bytes];
  if (t->block == nullptr) return false;
  const auto size = static_cast<uint32_t>(bytes);
  std::memcpy(t->block, &size, sizeof size);
  t->count = count;
  t->texts = reinterpret_cast<const char**>(t->block + kTextsHead);
  char* at = t->block + kTextsHead + count * sizeof(const char*);
  for (uint16_t i = 0; i < count; ++i) {
    const char* text = textIn(table, static_cast<uint16_t>(first + i));
    const size_t n = std::strlen(text) + 1;
    std::memcpy(at, text, n);
    t->texts[i] = at;
    at += n;
  }
  return true;
}

int messageTexts(AddinDriverState* state) {
  void* table = nullptr;
  const auto r = static_cast<uint16_t>(HostServiceCall(svc::kTextFileLoadSeparate, kAddinMessageFile, &table));
  if (r != 0 || table == nullptr) return kDriverTextsMissing;
  TextCopyCut(state->scratch, kAddinMessageFile, sizeof state->scratch);
  bool missing = false;
  int result = 0;
  if (!buildTexts(&state->templates, table, kTemplateFirst, kTemplateTexts, &missing) ||
      !buildTexts(&state->second, table, kSecondFirst, kSecondTexts, &missing)) {
    freeTexts(&state->templates);
    freeTexts(&state->second);
    result = missing ? kDriverTextsMissing : kOutOfMemory;
  }
  TextCopyCut(state->text769, textIn(table, kText769), sizeof state->text769);
  HostServiceCall(svc::kTextFileFree, table);
  return result;
}

// The template of a pending code; a number outside 256-511 is a message of
// the program's own.
int codeToTemplate(int code) {
  switch (code) {
    case 1: return 256;
    case 4: return 259;
    case 12: return 257;
    case 13: return 258;
    default: break;
  }
  if ((code >= 5 && code <= 9) || code == 11 || (code >= 15 && code <= 19) || (code >= 27 && code <= 30) ||
      code == 274 || code == 275)
    return code;
  return kDefaultTemplate;
}

// The three marker words of text 256.
int markerWords(const char* text, char words[3][16]) {
  int n = 0;
  const char* p = text != nullptr ? text : "";
  while (*p != '\0' && n < 3) {
    while (*p == ' ') ++p;
    size_t len = 0;
    while (p[len] != '\0' && p[len] != ' ') ++len;
    if (len == 0) break;
    const size_t keep = len < 15 ? len : 15;
    std::memcpy(words[n], p, keep);
    words[n][keep] = '\0';
    ++n;
    p += len;
  }
  return n;
}

// ---------------------------------------------------------------- records

bool listed(const AddinDriverRecord* rec, const AddinRecord* record) {
  for (AddinRecord* r = rec->head; r != nullptr; r = r->next)
    if (r == record) return true;
  return false;
}

void listInsertHead(AddinDriverRecord* rec, AddinRecord* record) {
  HostServiceCall(svc::kListInsert, static_cast<void*>(record), static_cast<void*>(&rec->head), int16_t{0});
}

void listUnlink(AddinDriverRecord* rec, AddinRecord* record) {
  if (!listed(rec, record)) return;
  HostServiceCall(svc::kListUnlink, static_cast<void*>(record), static_cast<void*>(&rec->head));
  record->next = record->previous = nullptr;
}

char* pathCopy(const char* path) {
  const size_t n = std::strlen(path);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy != nullptr) std::memcpy(copy, path, n + 1);
  return copy;
}

void freeInstance(AddinRecord* record) {
  auto* instance = static_cast<AddinInstanceRecord*>(record->instance);
  if (instance == nullptr) return;
  EmDataRelease(instance);
  delete instance;
  record->instance = nullptr;
}

void recordFree(AddinDriverRecord* rec, AddinRecord* record) {
  freeInstance(record);
  for (AddinRecord*& slot : rec->runStack)
    if (slot == record) slot = nullptr;
  if (DriverContext() != nullptr && DriverContext()->current == record) DriverContext()->current = nullptr;
  delete[] record->fileName;
  delete record;
}

bool hasDirectory(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return true;
  return false;
}

bool sameText(const char* a, const char* b) {
  if (Lci().gate != nullptr) return static_cast<int16_t>(HostServiceCall(svc::kStrCompareNoCase, a, b)) == 0;
  return std::strcmp(a, b) == 0;
}

// ---------------------------------------------------------------- levels

AddinDriverRecord* recOf() { return Lci().rec; }

void levelPush(AddinDriverRecord* rec, uint16_t kind, AddinRecord* record, bool touchRecord) {
  ++rec->level;
  const int l = rec->level;
  rec->runFlags[l] = static_cast<uint16_t>(rec->runFlags[l] | g_lci.callKind);
  g_lci.callKind = kind;
  rec->quiet = 0;
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags | (rec->runFlags[l] & kRunHostModes));
  XciContext* ctx = DriverContext();
  if (touchRecord && record != nullptr) {
    record->flags |= kAddinCallActive | kAddinInUse;
    rec->runStack[l] = record;
  }
  if (ctx != nullptr && record != nullptr) {
    ctx->current = record;
    if (AddinInstanceRecord* inst = InstanceOf(record)) ctx->serial = inst->serial;
  }
}

void levelPop(AddinDriverRecord* rec, AddinRecord* record, bool touchRecord) {
  if (touchRecord && record != nullptr && !AddinActiveBelow(record))
    record->flags &= ~(kAddinCallActive | kAddinInUse);
  g_lci.callKind = 0;
  --rec->level;
}

void entryReturns() { g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags & ~kRunHostModes); }

// The directory a library is loaded from is made current around the load,
// so that the libraries it needs in turn are found beside it.
struct CurrentDirectory {
  bool changed = false;
  BYTE drive = 0;
  char dir[66] = "\\";
  explicit CurrentDirectory(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[1] != ':') return;
    char target[kAddinPathSize];
    PathDirectory(path, target, sizeof target);
    if (target[0] == '\0') return;
    drive = DosGetCurrentDrive();
    if (DosGetCurrentDirectory(0, dir + 1) != 0) return;
    const char letter = static_cast<char>(path[0] & ~0x20);
    DosSetCurrentDrive(static_cast<BYTE>(letter - 'A'));
    if (std::strlen(target) == 2) std::strcat(target, "\\");
    DosChangeDirectory(target);
    changed = true;
  }
  ~CurrentDirectory() {
    if (!changed) return;
    DosChangeDirectory(dir);
    DosSetCurrentDrive(drive);
  }
};

}  // namespace

DriverGlobals& Lci() { return g_lci; }

XciContext* DriverContext() { return g_lci.rec != nullptr ? static_cast<XciContext*>(g_lci.rec->context) : nullptr; }

AddinDriverState* DriverState() {
  return g_lci.rec != nullptr ? static_cast<AddinDriverState*>(g_lci.rec->driverState) : nullptr;
}

AddinInstanceRecord* InstanceOf(const AddinRecord* record) {
  return record != nullptr ? static_cast<AddinInstanceRecord*>(record->instance) : nullptr;
}

bool AddinActiveBelow(const AddinRecord* record) {
  const AddinDriverRecord* rec = recOf();
  if (rec == nullptr) return false;
  for (int l = 0; l < rec->level && l < kRunLevels; ++l)
    if (rec->runStack[l] == record) return true;
  return false;
}

void PathDirectory(const char* path, char* out, size_t size) {
  TextCopyCut(out, path, size);
  char* end = nullptr;
  for (char* p = out; *p; ++p)
    if (*p == '\\' || *p == '/') end = p;
  if (end != nullptr) *end = '\0';
  else if (out[0] != '\0' && out[1] == ':') out[2] = '\0';
  else out[0] = '\0';
}

void PathBareName(const char* path, char* out, size_t size) {
  const char* start = path != nullptr ? path : "";
  for (const char* p = start; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  size_t n = 0;
  while (start[n] != '\0' && start[n] != '.' && n + 1 < size) {
    out[n] = start[n];
    ++n;
  }
  out[n] = '\0';
}

// ---------------------------------------------------------------- messages and results

void DriverModeIndicator(uint16_t n) {
  const AddinDriverRecord* rec = recOf();
  if (rec == nullptr || (rec->runFlags[0] & kRunHostModes)) return;
  HostServiceCall(svc::kModeIndicatorSet, n);
}

void DriverReturnToReady() {
  const AddinDriverRecord* rec = recOf();
  if (rec == nullptr || (rec->runFlags[0] & kRunHostModes)) return;
  HostServiceCall(svc::kAddinReturnToReady);
}

int DriverErrorMessage(AddinDriverRecord* rec) {
  AddinDriverState* state = DriverState();
  const int code = rec->pendingCode;
  const int chosen = codeToTemplate(code);
  if (chosen < kFirstTemplate || chosen > kLastTemplate) return chosen;
  if (code == 274 || code == 275) rec->pendingCode = kDefaultTemplate;
  const char* file = state != nullptr && state->templates.count > 0 ? state->templates.texts[0] : nullptr;
  void* table = nullptr;
  if (file == nullptr ||
      static_cast<uint16_t>(HostServiceCall(svc::kTextFileLoadSeparate, file, &table)) != 0 || table == nullptr)
    return kDriverTextsMissing;
  const char* templ = textIn(table, static_cast<uint16_t>(chosen));
  char markers[3][16] = {};
  const int count = markerWords(textIn(table, kMarkerText), markers);
  char args[3][kDriverTextBuffer] = {};
  TextCopyCut(args[0], rec->textBuffers[0], kTextCut + 1);
  TextCopyCut(args[1], rec->textBuffers[1], kTextCut + 1);
  if (state->nameRecord != nullptr) TextCopyCut(args[2], state->nameRecord->text, sizeof args[2]);
  for (char* a : args) TextUpper(a);
  char* out = rec->messageBlock;
  if (out != nullptr) {
    size_t len = 0;
    auto put = [&](const char* s, size_t n) {
      for (size_t i = 0; i < n && s[i] != '\0' && len + 1 < kAddinMessageBlock; ++i) out[len++] = s[i];
    };
    for (const char* p = templ != nullptr ? templ : ""; *p;) {
      int hit = -1;
      for (int k = 0; k < count && hit < 0; ++k) {
        const size_t m = std::strlen(markers[k]);
        if (m > 0 && std::strncmp(p, markers[k], m) == 0) hit = k;
      }
      if (hit >= 0) {
        put(args[hit], sizeof args[hit]);
        p += std::strlen(markers[hit]);
      } else {
        put(p, 1);
        ++p;
      }
    }
    out[len] = '\0';
  }
  HostServiceCall(svc::kTextFileFree, table);
  return kDriverComposed;
}

int DriverResultFinish(int result, char* text, AddinDriverRecord* rec) {
  if (result > 1000) return result;
  if (result == 0 || result == kDriverInvocable) {
    rec->pendingCode = 0;
    return result;
  }
  rec->pendingCode = kNumberPending;
  char number[16];
  std::snprintf(number, sizeof number, "%d", result % 10000000);
  textBuffer(rec, 0, number);
  const int r = DriverErrorMessage(rec);
  if (text != nullptr && rec->messageBlock != nullptr) TextCopyCut(text, rec->messageBlock, kAddinMessageBlock);
  return r;
}

void CallLevelPush(AddinDriverRecord* rec, uint16_t kind, AddinRecord* record) { levelPush(rec, kind, record, true); }
void CallLevelPop(AddinDriverRecord* rec, AddinRecord* record) {
  if (rec->level >= 0 && rec->level < kRunLevels) rec->runStack[rec->level] = nullptr;
  levelPop(rec, record, true);
}

int DriverDepthCheck() {
  AddinDriverRecord* rec = recOf();
  if (rec == nullptr) return 0;
  if (rec->level + 1 >= kMaxLevels) {
    rec->pendingCode = kXciTooDeep;
    return DriverErrorMessage(rec);
  }
  return 0;
}

// ---------------------------------------------------------------- calls

namespace {

// Runs an entry of the add-in on its stack (or its caller's, for stack mode
// 0) at the current level. A call that suspends keeps its stack in the
// level's stack slot.
int callEntry(AddinDriverRecord* rec, AddinRecord* record, AdnEntry entry) {
  AddinInstanceRecord* inst = InstanceOf(record);
  XciContext* ctx = DriverContext();
  if (entry == nullptr || inst == nullptr || ctx == nullptr) return 0;
  AddinEmData* em = EmDataGet(record);
  void* previous = nullptr;
  if (Lci().stackEnter != nullptr && em != nullptr) Lci().stackEnter(&previous, em);
  AddinFibre* suspended = nullptr;
  uint32_t raw = 0;
  struct Leave {
    AddinEmData* em;
    void* previous;
    ~Leave() {
      if (Lci().stackLeave != nullptr && em != nullptr) Lci().stackLeave(previous, em, 0);
    }
  } leave{em, previous};
  if (inst->stackMode == kStackModeCaller) raw = entry(ctx);
  else raw = AddinStackCall(entry, ctx, inst->stackSize, &suspended);
  const int l = rec->level;
  if (l >= 0 && l < kRunLevels) rec->levelStacks[l] = suspended;
  int r = XciResultNormalize(raw);
  if (r == kXciRefusedQuietly) r = kNothingMessage;
  // Only a call whose stack is kept can be resumed: one that ended and still
  // answers "suspended" would hold its level for good.
  if (r == kXciSuspended && suspended == nullptr) r = 0;
  return r;
}

// A call on a new level: pushed, run, popped unless it suspends.
int callOnLevel(AddinDriverRecord* rec, uint16_t kind, AddinRecord* record, AdnEntry entry) {
  levelPush(rec, kind, record, true);
  int r = 0;
  try {
    if (kind != kCallMain) DriverReturnToReady();
    r = callEntry(rec, record, entry);
  } catch (...) {
    // The program leaves through the call by its own means: the level goes
    // with it.
    levelPop(rec, record, true);
    entryReturns();
    throw;
  }
  if (r != kXciSuspended) levelPop(rec, record, true);
  return r;
}

int terminateCall(AddinDriverRecord* rec, AddinRecord* record) {
  rec->runStack[rec->level + 1] = record;
  if (record->flags & kAddinCallActive) return 0;
  AddinInstanceRecord* inst = InstanceOf(record);
  if (inst == nullptr || inst->terminate == nullptr) return 0;
  const int r = callOnLevel(rec, kCallTerminate, record, inst->terminate);
  entryReturns();
  return r;
}

int invokeCall(AddinDriverRecord* rec, AddinRecord* record) {
  if (int d = DriverDepthCheck()) return d;
  const uint16_t word = rec->runFlags[rec->level + 1];
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags | (word & kRunHostModes));
  if (!(word & kRunHostModes)) {
    DriverModeIndicator(kIndicatorRun);
    DriverReturnToReady();
  }
  AddinInstanceRecord* inst = InstanceOf(record);
  // Nothing is called for an add-in without a main entry.
  if (inst == nullptr || inst->main == nullptr || !(record->flags & kAddinRegistered)) {
    entryReturns();
    return kCannotInvoke;
  }
  int r = callOnLevel(rec, kCallMain, record, inst->main);
  if (r == kXciSuspended) r = 0;
  DriverModeIndicator(kIndicatorDone);
  entryReturns();
  return r;
}

int runInit(AddinDriverRecord* rec) {
  if (int d = DriverDepthCheck()) return d;
  DriverModeIndicator(kIndicatorRun);
  AddinRecord* record = rec->runStack[rec->level + 1];
  if (record == nullptr) {
    DriverModeIndicator(kIndicatorEnd);
    return 0;
  }
  AddinInstanceRecord* inst = InstanceOf(record);
  if (inst == nullptr || inst->initialize == nullptr) return 0;
  rec->quiet = 0;
  record->flags |= kAddinInitRun | kAddinCallActive | kAddinInUse;
  if (int d = DriverDepthCheck()) return d;
  DriverModeIndicator(kIndicatorRun);
  int r = callOnLevel(rec, kCallInitialise, record, inst->initialize);
  entryReturns();
  if (r == kXciSuspended) return 0;
  if (r == 0) return 0;
  char path[kAddinPathSize];
  TextCopyCut(path, record->fileName != nullptr ? record->fileName : "", sizeof path);
  AddinUnloadRecord(record);
  if (r == kNothingMessage) return r;
  textBuffer(rec, 0, path);
  return kInitFailed;
}

int unloadAll(AddinDriverRecord* rec, bool final) {
  if (int d = DriverDepthCheck()) return d;
  const uint16_t bit = final ? kRunClosing : kRunClearing;
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags | bit);
  int first = 0;
  for (AddinRecord* r = rec->head; r != nullptr;) {
    AddinRecord* next = r->next;
    if ((r->flags & kAddinInterface) && (final || !(r->flags & kAddinHidden))) {
      const int t = terminateCall(rec, r);
      if (t == kXciSuspended) return 0;
      const int u = AddinUnloadRecord(r);
      if (first == 0) first = t != 0 ? t : u;
    }
    r = next;
  }
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags & ~bit);
  return first;
}

}  // namespace

int AddinUnloadRecord(AddinRecord* record) {
  AddinDriverRecord* rec = recOf();
  if (rec == nullptr || record == nullptr) return 0;
  rec->pendingCode = 0;
  AddinInstanceRecord* inst = InstanceOf(record);
  if (inst != nullptr && inst->emData != nullptr) {
    if (auto going = EnvEntry<envx::AddinGoingFn>(envx::kAddinGoing)) going(inst->emData->environmentId);
  }
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags | kRunUnloading);
  if (record->flags & kAddinCallActive) {
    // Its call is still under way: it goes when that call ends.
    rec->pendingCode = kXciAlreadyLoaded;
    rec->runStack[rec->level + 1] = nullptr;
    g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags & ~kRunUnloading);
    return 0;
  }
  const auto slot = static_cast<int>((record->flags & kAddinInvokeSlotMask) >> kAddinInvokeSlotShift);
  if (slot > 0 && slot <= kDriverHookSlots) rec->hookSlots[slot - 1] = nullptr;
  const bool wasLoaded = (record->flags & kAddinRegistered) != 0;
  const bool clearsPending = (record->flags & kAddinClearsPending) != 0;
  HostServiceCall(svc::kAddinUnregister, record);
  const uint16_t module = inst != nullptr ? inst->module : 0;
  if (inst != nullptr && DriverContext() != nullptr) {
    DriverContext()->serial = inst->serial;
    DriverContext()->current = record;
  }
  record->flags &= ~(kAddinBound | kAddinCallActive | kAddinInUse | kAddinRegistered);
  listUnlink(rec, record);
  // A record still held elsewhere stays, but without its library: a later
  // load binds the library afresh.
  if ((record->flags & kAddinReferences) == 0) recordFree(rec, record);
  else freeInstance(record);
  rec->loadedLists[rec->level + 1] = nullptr;
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags & ~kRunUnloading);
  if (wasLoaded && rec->sequenceCounter > 0) --rec->sequenceCounter;
  if (module >= 32) FreeLibrary(static_cast<HINSTANCE>(module));
  if (rec->pendingCode == kXciAlreadyLoaded || clearsPending) rec->pendingCode = 0;
  return 0;
}

int CallLevelComplete(uint16_t levelWord, int result, int value, AddinDriverRecord* rec) {
  if (result == kXciSuspended) return rec->quiet == 2 ? 1 : 2;
  DriverModeIndicator(kIndicatorDone);
  AddinRecord* record = rec->level >= 0 ? rec->runStack[rec->level] : nullptr;
  if (record != nullptr && !AddinActiveBelow(record)) record->flags &= ~(kAddinCallActive | kAddinInUse);
  const uint16_t act = static_cast<uint16_t>(g_lci.callKind | g_lci.runFlags);
  g_lci.callKind = 0;
  // The level's call has ended, and its stack went with it when it did.
  if (rec->level >= 0 && rec->level < kRunLevels) rec->levelStacks[rec->level] = nullptr;
  --rec->level;
  bool continued = false;
  if (act & kRunClearing) {
    unloadAll(rec, false);
    continued = true;
  }
  if (act & kRunHostModes) {
    RATDRUNAUTO(rec);
    continued = true;
  }
  if (act & kCallMain) rec->runStack[rec->level + 1] = nullptr;
  if ((act & kCallTerminate) || (levelWord & 0x0600)) DriverModeIndicator(kIndicatorEnd);
  if (continued && rec->quiet != 0) result = kXciSuspended;
  if (result == kXciSuspended) return rec->quiet == 2 ? 1 : 2;
  if (result != 0) {
    rec->pendingMacroResult = static_cast<uint16_t>(result);
    return value;
  }
  rec->pendingMacroResult = 0;
  return 0;
}

// ---------------------------------------------------------------- driver entries

int RATDOPENDRIVER(AddinDriverRecord* rec) {
  if (rec == nullptr) return kOutOfMemory;
  g_lci = DriverGlobals{};
  g_lci.rec = rec;
  g_lci.env = rec->environment;
  if (g_lci.env != nullptr) {
    g_lci.gate = reinterpret_cast<HostGateEntry>(const_cast<void*>(g_lci.env->entry[envx::kGate]));
    g_lci.direct = reinterpret_cast<HostGateEntry>(const_cast<void*>(g_lci.env->entry[envx::kDirect]));
    g_lci.stackEnter = EnvEntry<envx::StackEnterFn>(envx::kStackEnter);
    g_lci.stackLeave = EnvEntry<envx::StackLeaveFn>(envx::kStackLeave);
  }
  g_lci.rangeFromValue = &XCIRGCONSTRUCTEM;
  g_lci.rangeResolve = &XCIRGGETHANDLEEM;
  g_lci.cellFromEvent = &XCXCLCONSTRUCTEVENT;
  rec->context = nullptr;
  DriverModeIndicator(kIndicatorRun);
  int result = 0;
  auto* state = new (std::nothrow) AddinDriverState{};
  auto* ctx = new (std::nothrow) XciContext{};
  if (state == nullptr || ctx == nullptr || rec->callbacks == nullptr) {
    result = kOutOfMemory;
  } else {
    patchCallbacks(rec->callbacks);
    ctx->version = kXciContextVersion;
    ctx->callbacks = rec->callbacks;
    ctx->previousState = rec->driverState;
    ctx->driver = rec;
    for (int i = 0; i < 3; ++i) ctx->driverWords[i] = rec->libraryValues[i];
    ctx->userWord = rec->userWord;
    ctx->directEntry = reinterpret_cast<const void*>(g_lci.direct);
    ctx->serviceGate = reinterpret_cast<const void*>(&LciGate);
    ctx->serial = 2;
    rec->driverState = state;
    rec->context = ctx;
    result = messageTexts(state);
    for (void*& s : rec->levelStacks) s = nullptr;
  }
  if (result != 0) {
    if (state != nullptr) {
      freeTexts(&state->templates);
      freeTexts(&state->second);
    }
    if (ctx != nullptr && rec->context == ctx) rec->driverState = ctx->previousState;
    delete state;
    delete ctx;
    rec->context = nullptr;
    unpatchCallbacks();
    g_lci = DriverGlobals{};
    return result;
  }
  DriverModeIndicator(kIndicatorDone);
  return 0;
}

int RATDCLOSEDRIVER(AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec) return 0;
  const int r = unloadAll(rec, true);
  if (r != 0) return r;
  AddinDriverState* state = DriverState();
  XciContext* ctx = DriverContext();
  if (state != nullptr) {
    freeTexts(&state->templates);
    freeTexts(&state->second);
    for (RingRow& row : state->ring) {
      if (row.block != nullptr) HostServiceCall(svc::kMemFree, row.block, row.size);
      row = RingRow{};
    }
    state->ringNext = 0;
  }
  for (void*& s : rec->levelStacks) {
    AddinStackDrop(static_cast<AddinFibre*>(s));
    s = nullptr;
  }
  // The library goes away with the driver: what it holds of the program's
  // goes back first.
  CompatRelease();
  ServiceStackRelease();
  rec->driverState = ctx != nullptr ? ctx->previousState : nullptr;
  delete state;
  delete ctx;
  rec->context = nullptr;
  unpatchCallbacks();
  g_lci = DriverGlobals{};
  return 0;
}

int RATDLOAD(const char* name, const void* loadRequest, int preinit, AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec || name == nullptr) return kLoadFailed;
  if (int d = DriverDepthCheck()) return d;
  rec->quiet = 0;
  char full[kAddinPathSize];
  if (hasDirectory(name)) {
    TextCopyCut(full, name, sizeof full);
  } else {
    PathDirectory(rec->path, full, sizeof full);
    size_t n = std::strlen(full);
    if (n > 0 && n + 1 < sizeof full) {
      full[n++] = '\\';
      full[n] = '\0';
    }
    TextCopyCut(full + n, name, sizeof full - n);
  }
  TextUpper(full);
  AddinRecord* record = nullptr;
  for (AddinRecord* r = rec->head; r != nullptr && record == nullptr; r = r->next)
    if (r->fileName != nullptr && sameText(r->fileName, full)) record = r;
  // The program marks its own records of interface tools registered before
  // any library is bound to them: loaded means bound as well.
  if (record != nullptr && (record->flags & kAddinRegistered) && record->instance != nullptr) {
    rec->pendingCode = kXciAlreadyLoaded;
    textBuffer(rec, 0, full);
    return DriverErrorMessage(rec);
  }
  if (AddinDriverState* state = DriverState()) state->loadRequest = loadRequest;
  DriverModeIndicator(kIndicatorRun);
  const bool fresh = record == nullptr;
  char* copy = pathCopy(full);
  if (copy == nullptr) return kOutOfMemory;
  if (fresh) {
    record = new (std::nothrow) AddinRecord{};
    if (record == nullptr) {
      delete[] copy;
      return kOutOfMemory;
    }
    record->moduleId = -1;
  } else {
    delete[] record->fileName;
  }
  record->fileName = copy;
  if (record->instance != nullptr) return 0;
  auto* inst = new (std::nothrow) AddinInstanceRecord{};
  if (inst == nullptr) {
    if (fresh) recordFree(rec, record);
    return kOutOfMemory;
  }
  inst->stackSize = kDefaultStackSize;
  inst->stackMode = kStackModePrivate;
  inst->serial = ++g_lci.serial;
  inst->driver = rec;
  record->instance = inst;
  XciContext* ctx = DriverContext();
  ctx->serial = inst->serial;
  HINSTANCE module = 0;
  {
    CurrentDirectory here(record->fileName);
    module = LoadLibrary(record->fileName);
  }
  int result = 0;
  if (module < 32) {
    result = kLoadFailed;
  } else {
    inst->module = module;
    ctx->serial = inst->serial;
    ctx->current = record;
    auto bind = [&](const char* entry) { return reinterpret_cast<AdnEntry>(GetProcAddress(module, entry)); };
    AdnEntry version = bind(kAdnVersionName);
    inst->preinit = bind(kAdnPreinitName);
    if (version == nullptr) {
      result = kBadVersion;
    } else if (inst->preinit == nullptr) {
      result = kNoPreinit;
    } else {
      inst->initialize = bind(kAdnInitializeName);
      inst->main = bind(kAdnMainName);
      inst->terminate = bind(kAdnTerminateName);
      if (version(ctx) != kAdnVersion) {
        result = kBadVersion;
      } else {
        levelPush(rec, kCallPreinit, record, false);
        if (preinit) {
          const uint32_t p = inst->preinit(ctx);
          result = p == 0 ? 0 : p == kXciRefusedQuietly ? kNothingMessage : kLoadFailed;
        }
        levelPop(rec, record, false);
      }
    }
  }
  if (result != 0) {
    if (module >= 32) FreeLibrary(module);
    if (fresh) {
      recordFree(rec, record);
    } else {
      freeInstance(record);
    }
    if (ctx->current == record && fresh) ctx->current = nullptr;
    return result;
  }
  record->flags &= ~(kAddinInitRun | kAddinFlagB04 | kAddinCallActive | kAddinInUse);
  record->flags |= kAddinRegistered;
  result = 0;
  if (inst->main != nullptr) {
    record->mainEntry = reinterpret_cast<void*>(inst->main);
    record->flags |= kAddinByName;
    result = kDriverInvocable;
  }
  if (fresh) {
    record->sequence = ++rec->sequenceCounter;
    record->flags |= kAddinInterface;
    listInsertHead(rec, record);
  }
  rec->runStack[rec->level + 1] = record;
  AddinEmData* em = EmDataGet(record);
  if (em == nullptr) {
    DriverModeIndicator(kIndicatorEnd);
    if (fresh) {
      listUnlink(rec, record);
      if (rec->sequenceCounter > 0) --rec->sequenceCounter;
      FreeLibrary(module);
      recordFree(rec, record);
    }
    return DriverResultFinish(kOutOfMemory, nullptr, rec);
  }
  em->savedStack = &inst->stackBase;
  return result;
}

int RATDINVOKE(AddinRecord* record, AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec || record == nullptr) return 0;
  return invokeCall(rec, record);
}

int RATDREMOVE(AddinRecord* record, AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec) return 0;
  if (int d = DriverDepthCheck()) return d;
  DriverModeIndicator(kIndicatorRun);
  rec->quiet = 0;
  AddinUnloadRecord(record);
  DriverModeIndicator(kIndicatorEnd);
  return 0;
}

int RATDDELOBJECT(AddinEntryHead* entry, AddinDriverRecord* rec) {
  if (rec == nullptr || entry == nullptr) return 0;
  const bool command = entry->type == kEntryInterfaceCommand;
  void* dictionary = command ? rec->commandDictionary : rec->functionDictionary;
  uint16_t& count = command ? rec->commandCount : rec->functionCount;
  HostServiceCall(svc::kNameItemRemove, dictionary, static_cast<void*>(entry));
  if (count > 0) --count;
  return 0;
}

int RATDRUNINIT(AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec) return 0;
  return runInit(rec);
}

int RATDRUNTERM(AddinRecord* record, AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec || record == nullptr) return 0;
  if (int d = DriverDepthCheck()) return d;
  DriverModeIndicator(kIndicatorRun);
  int r = terminateCall(rec, record);
  if (r == kXciSuspended) r = 0;
  DriverModeIndicator(kIndicatorEnd);
  return r;
}

int RATDRUNAUTO(AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec) return 0;
  const int l = rec->level + 1;
  if (l < 0 || l >= kRunLevels) return 0;
  rec->quiet = 0;
  g_lci.runFlags = static_cast<uint16_t>(g_lci.runFlags | (rec->runFlags[l] & kRunHostModes));
  for (auto* n = static_cast<AddinAutoStartNode*>(rec->loadedLists[l]); n != nullptr; n = n->next) {
    AddinRecord* r = n->record;
    if (r == nullptr || !(r->flags & kAddinRegistered) || (r->flags & kAddinInitRun)) continue;
    rec->runStack[l] = r;
    runInit(rec);
    if (rec->quiet != 0) return 0;
  }
  for (auto* n = static_cast<AddinAutoStartNode*>(rec->loadedLists[l]); n != nullptr; n = n->next) {
    AddinRecord* r = n->record;
    if (r == nullptr || n->invoke == 0 || !(r->flags & kAddinRegistered) || (r->flags & kAddinAutoInvoked)) continue;
    r->flags |= kAddinAutoInvoked;
    invokeCall(rec, r);
    if (rec->quiet != 0) return 0;
  }
  entryReturns();
  rec->runFlags[l] = 0;
  return 0;
}

int RATDCLEAR(AddinDriverRecord* rec) {
  if (rec == nullptr || recOf() != rec) return 0;
  return unloadAll(rec, false);
}
