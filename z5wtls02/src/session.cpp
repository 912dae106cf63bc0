// Sessions: opening and closing, the host's routine table, session
// properties, the error number, and the helpers every entry leans on.
#include "tls.h"

#include <win/user.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

void ObtkFail(ObtkSessionRec* session, uint16_t number) {
  if (session != nullptr) session->errorNumber = number;
  throw ObtkFailure{number};
}

void* ObtkHeapAlloc(ObtkSessionRec* session, size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) ObtkFail(session, kObtkErrMemory);
  return p;
}

void ObtkHeapFree(void* block) { std::free(block); }

// ---------------------------------------------------------------------------
// The manager's own memory set: the block carries its 32-bit size in the 4
// bytes in front of the address handed out. The header is 8 bytes so that
// the address keeps the alignment of the heap: tool libraries keep pointers
// in their data.
// ---------------------------------------------------------------------------

namespace {
constexpr size_t kOwnHeader = 8;
}  // namespace

ObtkHandle ObtkOwnAlloc(void*, uint32_t size) {
  // The set works in 16-bit sizes: a request that would not fit one with
  // the size word is refused before anything is cut.
  if (size > kObtkOwnMaxSize) return 0;
  auto* block = static_cast<uint8_t*>(std::malloc((size & 0xFFFF) + kOwnHeader));
  if (block == nullptr) return 0;
  std::memcpy(block + kOwnHeader - 4, &size, 4);
  return reinterpret_cast<ObtkHandle>(block + kOwnHeader);
}

ObtkHandle ObtkOwnRealloc(void* context, ObtkHandle handle, uint32_t size) {
  ObtkHandle fresh = ObtkOwnAlloc(context, size);
  if (fresh == 0) return 0;
  if (handle != 0) {
    uint32_t old = ObtkOwnSize(context, handle);
    std::memcpy(reinterpret_cast<void*>(fresh), reinterpret_cast<void*>(handle), (old < size ? old : size) & 0xFFFF);
    ObtkOwnFree(context, handle);
  }
  return fresh;
}

void* ObtkOwnLock(void*, ObtkHandle handle) { return reinterpret_cast<void*>(handle); }

uint16_t ObtkOwnUnlock(void*, ObtkHandle, uint16_t) { return 1; }

uint32_t ObtkOwnSize(void*, ObtkHandle handle) {
  if (handle == 0) return 0;
  uint32_t size;
  std::memcpy(&size, reinterpret_cast<uint8_t*>(handle) - 4, 4);
  return size;
}

uint16_t ObtkOwnFree(void*, ObtkHandle handle) {
  if (handle != 0) std::free(reinterpret_cast<uint8_t*>(handle) - kOwnHeader);
  return 1;
}

uint16_t ObtkOwnIdle(void*) {
  MSG msg;
  if (!GetMessage(&msg, 0, 0, 0)) return 0;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return 1;
}

ObtkHandle ObtkHostAlloc(ObtkSessionRec* s, void* context, uint32_t size) {
  auto fn = reinterpret_cast<ObtkAllocRoutine>(s->Routine(kObtkRoutineAlloc));
  ObtkHandle h = fn(context, size);
  if (h == 0) ObtkFail(s, kObtkErrMemory);
  return h;
}

void* ObtkHostLock(ObtkSessionRec* s, void* context, ObtkHandle handle) {
  auto fn = reinterpret_cast<ObtkLockRoutine>(s->Routine(kObtkRoutineLock));
  void* p = fn(context, handle);
  if (p == nullptr) ObtkFail(s, kObtkErrMemory);
  return p;
}

uint16_t ObtkHostUnlock(ObtkSessionRec* s, void* context, ObtkHandle handle, uint16_t modified) {
  return reinterpret_cast<ObtkUnlockRoutine>(s->Routine(kObtkRoutineUnlock))(context, handle, modified);
}

uint32_t ObtkHostSize(ObtkSessionRec* s, void* context, ObtkHandle handle) {
  return reinterpret_cast<ObtkSizeRoutine>(s->Routine(kObtkRoutineSize))(context, handle);
}

uint16_t ObtkHostFree(ObtkSessionRec* s, void* context, ObtkHandle handle) {
  return reinterpret_cast<ObtkFreeRoutine>(s->Routine(kObtkRoutineFree))(context, handle);
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

bool ObtkSameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::vector<std::string> ObtkSplit(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  if (list.empty()) return out;
  for (;;) {
    size_t comma = list.find(',', start);
    out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

bool ObtkListHas(const std::string& list, const std::string& item) {
  for (const std::string& e : ObtkSplit(list))
    if (ObtkSameName(e, item)) return true;
  return false;
}

void ObtkCopyName(char* buffer, const std::string& text) {
  size_t n = text.size() < kObtkNameMax ? text.size() : kObtkNameMax;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string ObtkExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  size_t sep = fileName.find_last_of("\\/:");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return std::string();
  return fileName.substr(dot);
}

uint16_t ObtkWorseStatus(uint16_t a, uint16_t b) {
  static const uint16_t kOrder[] = {0, 1, 6, 5, 7, 3, 4, 2};
  auto rank = [](uint16_t s) {
    for (int i = 0; i < 8; ++i)
      if (kOrder[i] == s) return i;
    return 8;  // a status no server should give does not decide
  };
  return rank(b) < rank(a) ? b : a;
}

// ---------------------------------------------------------------------------
// Far references
// ---------------------------------------------------------------------------

namespace {

struct FarRefTable {
  std::mutex lock;
  std::unordered_map<const void*, uint32_t> refs;
  std::vector<const void*> pointers;
};

// Kept in the module itself, as the live records are.
FarRefTable& Refs() {
  static FarRefTable table;
  return table;
}

}  // namespace

ObtkFarRef OBTKFARREF(const void* pointer) {
  if (pointer == nullptr) return 0;
  FarRefTable& t = Refs();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.refs.find(pointer);
  if (it != t.refs.end()) return it->second;
  t.pointers.push_back(pointer);
  auto ref = static_cast<uint32_t>(t.pointers.size());
  t.refs.emplace(pointer, ref);
  return ref;
}

void* OBTKNEARPOINTER(ObtkFarRef ref) {
  FarRefTable& t = Refs();
  std::lock_guard<std::mutex> hold(t.lock);
  if (ref == 0 || ref > t.pointers.size()) return nullptr;
  return const_cast<void*>(t.pointers[ref - 1]);
}

void* ObtkNear(ObtkSessionRec* s, uint32_t ref) {
  void* p = OBTKNEARPOINTER(ref);
  // A value that stands for no pointer is refused rather than followed.
  if (p == nullptr) ObtkFail(s, kObtkErrGeneral);
  return p;
}

// ---------------------------------------------------------------------------
// The session
// ---------------------------------------------------------------------------

ObtkSessionRec::~ObtkSessionRec() {
  if (instanceList != nullptr) {
    while (instanceList->next != instanceList) {
      auto* entry = static_cast<ObtkEntry*>(instanceList->next);
      if (entry->Kind() == 1)
        ObtkDestroyInstance(static_cast<ObtkInstance*>(entry));
      else
        delete entry;  // a picture cache: its instance forgets it
    }
    delete instanceList;
  }
  if (classList != nullptr) {
    while (classList->next != classList) delete classList->next;
    delete classList;
  }
}

namespace {

void TakeHostRoutines(ObtkSessionRec* s) {
  uint16_t ids[kObtkHostRoutines + 1];
  for (uint16_t i = 0; i < kObtkHostRoutines; ++i) ids[i] = static_cast<uint16_t>(i + 1);
  ids[kObtkHostRoutines] = 0;
  void* answers[kObtkHostRoutines] = {};
  s->hostCallback(nullptr, kObtkRequestRoutines, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(answers));
  bool allMemory = true;
  for (uint16_t id = kObtkRoutineAlloc; id <= kObtkRoutineFree; ++id)
    if (answers[id - 1] == nullptr) allMemory = false;
  if (!allMemory) {
    // A partial set would mix two heaps' handles: all six are ours then.
    answers[kObtkRoutineAlloc - 1] = reinterpret_cast<void*>(&ObtkOwnAlloc);
    answers[kObtkRoutineRealloc - 1] = reinterpret_cast<void*>(&ObtkOwnRealloc);
    answers[kObtkRoutineLock - 1] = reinterpret_cast<void*>(&ObtkOwnLock);
    answers[kObtkRoutineUnlock - 1] = reinterpret_cast<void*>(&ObtkOwnUnlock);
    answers[kObtkRoutineSize - 1] = reinterpret_cast<void*>(&ObtkOwnSize);
    answers[kObtkRoutineFree - 1] = reinterpret_cast<void*>(&ObtkOwnFree);
  }
  if (answers[kObtkRoutineIdle - 1] == nullptr) answers[kObtkRoutineIdle - 1] = reinterpret_cast<void*>(&ObtkOwnIdle);
  std::memcpy(s->hostRoutines, answers, sizeof answers);
  s->callbackCopy = s->hostCallback;
}

void ApplySessionProperty(ObtkSessionRec* s, ObtkPropRecord& r) {
  r.status = kObtkHandled;
  switch (r.id) {
    case kObtkSessionName:
    case kObtkSessionIdentity:
      break;
    case kObtkSessionExtraSize:
      s->extraSize = static_cast<uint16_t>(r.value & 0xFFFF);
      break;
    case kObtkSessionFileRoutines: {
      auto* routines = static_cast<const ObtkFileRoutines*>(ObtkNear(s, r.value));
      std::memcpy(&s->fileRoutines, routines, sizeof s->fileRoutines);
      break;
    }
    default:
      r.status = kObtkNotHandled;
  }
}

}  // namespace

OBTKSESSION OBTKREALCREATESESSION(ObtkHostCallback callback, const char* application, const char*, uint16_t flags) {
  if (callback == nullptr) return nullptr;
  uint16_t probe[] = {kObtkRoutineAlloc, kObtkRoutineLock, 0};
  void* probeAnswers[2] = {};
  if (callback(nullptr, kObtkRequestRoutines, reinterpret_cast<intptr_t>(probe),
               reinterpret_cast<intptr_t>(probeAnswers)) == 0)
    return nullptr;
  ObtkSessionRec* s = new (std::nothrow) ObtkSessionRec;
  if (s == nullptr) return nullptr;
  s->hostCallback = callback;
  TakeHostRoutines(s);
  try {
    s->instanceList = new ObtkListNode;
    s->instanceList->session = s;
    s->classList = new ObtkListNode;
    s->classList->session = s;
    s->menuChoices.clear();
    if (flags & kObtkReadSettings) ObtkReadSettings(s, application != nullptr ? application : "", ObtkSettingsFileName());
    if (flags & kObtkLoadOle1Servers) ObtkLoadOle1Servers(s);
  } catch (const ObtkFailure&) {
  } catch (const std::bad_alloc&) {
    s->errorNumber = kObtkErrMemory;
  } catch (...) {
    s->errorNumber = kObtkErrGeneral;
  }

  if (s->errorNumber != 0) {
    delete s;
    return nullptr;
  }
  return s;
}

uint16_t OBTKREALDESTROYSESSION(OBTKSESSION session) {
  delete session;
  return 1;
}

uint16_t OBTKSESSIONPROPERTYSET(OBTKSESSION session, ObtkPropRecord* list) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (list == nullptr) return 1;
    for (ObtkPropRecord* r = list; r->id != 0; ++r) ApplySessionProperty(session, *r);
    return 1;
  });
}

uint16_t OBTKSETSESSIONLONGPROPERTY(OBTKSESSION session, ObtkPropertyId id, uint32_t value) {
  ObtkPropRecord list[2] = {{id, 0, 0, value}, {0, 0, 0, 0}};
  return OBTKSESSIONPROPERTYSET(session, list);
}

uint16_t OBTKERROR(OBTKSESSION session) { return session != nullptr ? session->errorNumber : 0; }
