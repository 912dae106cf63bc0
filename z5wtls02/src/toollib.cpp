// Tool libraries and filters: loading and binding them, the tool server
// behind an instance, the instance callback and its storage routines, and
// running a filter over an instance's file.
#include "tls.h"

#include <climits>
#include <cstring>

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------

uint16_t ObtkToolError(uint16_t code) {
  // The library's code is the index, and 0 stays 0 for success. Code 2 gives error 3, code 11
  // gives 10, and code 12 lies past the twelve entries and becomes the general error.
  static const uint16_t kErrors[] = {0, 12, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return code < sizeof kErrors / sizeof kErrors[0] ? kErrors[code] : uint16_t{kObtkErrGeneral};
}

uint16_t ObtkFilterError(uint16_t code) {
  // Filters number their failures differently from tool libraries, so the two tables can't be
  // swapped: code 1 is error 3 here but 12 for a tool. Codes 3 and 5 both give 7, and codes from
  // 10 up give the general error.
  static const uint16_t kErrors[] = {0, 3, 10, 7, 4, 7, 5, 10, 12, 13};
  return code < sizeof kErrors / sizeof kErrors[0] ? kErrors[code] : uint16_t{kObtkErrGeneral};
}

uint16_t ObtkActivationMode(uint16_t kind) {
  switch (kind) {
    case kObtkCreateFile:
    case kObtkCreateBento:
    case kObtkCreateStream:
      return 1;
    case kObtkCreateClipboard:
      return 2;
    // New objects, both link kinds and the OLE stream kind end here, as does a number outside the
    // creation kinds.
    default:
      return 4;
  }
}

// ---------------------------------------------------------------------------
// Libraries
// ---------------------------------------------------------------------------

HINSTANCE ObtkLoadNamedLibrary(ObtkSessionRec* s, const std::string& name) {
  // Names come from the settings file or the registration database: only
  // a module of the program directory may be loaded, never a path.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
    ObtkFail(s, kObtkErrGeneral);
  HINSTANCE m = LoadLibrary(name.c_str());
  // LoadLibrary answers a value below 32 as an error code rather than a module, so a test against
  // 0 alone would let failures through.
  if (m < 32) ObtkFail(s, kObtkErrGeneral);
  return m;
}

namespace {

// A missing export leaves `fn` null and raises nothing, so a library lacking one entry still
// loads. Need turns the null into a failure when that entry is wanted.
template <class T>
void Bind(HINSTANCE m, T& fn, const char* name) {
  fn = reinterpret_cast<T>(GetProcAddress(m, name));
}

template <class T>
T Need(ObtkSessionRec* s, T fn) {
  if (fn == nullptr) ObtkFail(s, kObtkErrGeneral);
  return fn;
}

}  // namespace

ObtkToolClass::~ObtkToolClass() = default;

// Loads the library on the first call and hands back the same record afterwards. Any caller may
// therefore be the one that triggers the load and must expect it to fail.
ObtkToolLibrary& ObtkToolClass::Library() {
  if (library) return *library;
  auto lib = std::make_unique<ObtkToolLibrary>(session);
  // The module goes straight into its record, whose destructor frees it if anything later throws.
  lib->module = ObtkLoadNamedLibrary(session, libraryFile);
  HINSTANCE m = lib->module;
  Bind(m, lib->create, "LibCreate");
  Bind(m, lib->destroy, "LibDestroy");
  Bind(m, lib->activate, "LibActivate");
  Bind(m, lib->size, "LibSize");
  Bind(m, lib->paint, "LibPaint");
  Bind(m, lib->duplicate, "LibDuplicate");
  Bind(m, lib->open, "LibOpen");
  Bind(m, lib->message, "LibMessage");
  Bind(m, lib->close, "LibClose");
  Bind(m, lib->terminate, "LibTerminate");
  Bind(m, lib->property, "LibProperty");
  Bind(m, lib->propertySet, "LibPropertySet");
  // The class takes the record only once it is filled in. After a failed load `library` is still
  // null, and the next call tries again.
  library = std::move(lib);
  return *library;
}

// A class has no instance data, so the entry gets null in its place. Its answer goes back as it
// is, without passing through ObtkToolError.
uint16_t ObtkToolClass::GetClassProperties(ObtkPropRecord* list) {
  return Need(session, Library().property)(nullptr, list);
}

uint16_t ObtkToolClass::SetClassProperties(ObtkPropRecord* list) {
  return Need(session, Library().propertySet)(nullptr, list);
}

// ---------------------------------------------------------------------------
// The tool server
// ---------------------------------------------------------------------------

namespace {

// Turns each server operation into a call of the matching library entry. Most fetch the entry
// through Need first, then build the parameter records, then go through Call, so a missing entry
// fails before the data is locked. `cls` is borrowed and must outlive the server.
struct ObtkToolServer : ObtkServer {
  ObtkToolClass* cls;
  ObtkToolServer(ObtkInstance* i, ObtkToolClass* c) : ObtkServer(i), cls(c) {}

  ObtkSessionRec* S() const { return instance->session; }
  ObtkToolLibrary& Lib() { return cls->Library(); }

  // The instance's five device words are split over two records: words 3 and 4 go here, words 0 to
  // 2 into DeviceRecord.
  ObtkWindowRecord WindowRecord() const {
    ObtkWindowRecord w{};
    w.deviceWord4 = instance->device[3];
    w.window = instance->device[4];
    return w;
  }
  ObtkDeviceRecord DeviceRecord() const {
    ObtkDeviceRecord d{};
    d.referenceDc = instance->device[0];
    d.drawingDc = instance->device[1];
    d.deviceWord3 = instance->device[2];
    d.pictureFlag = instance->pictureFlag;
    return d;
  }
  ObtkGeometryRecord GeometryRecord(const ObtkRect16* area) const {
    const ObtkInstance& i = *instance;
    ObtkGeometryRecord g{};
    g.rect = i.rect;
    auto sx = static_cast<int16_t>(i.scaleX);
    auto sy = static_cast<int16_t>(i.scaleY);
    // The extent takes the direction of the rectangle on each axis. With left 200, right 100 and
    // scaleX 150 the horizontal extent is -150; with left and right exchanged it is 150.
    g.extent = {0, 0, static_cast<int16_t>(i.rect.left > i.rect.right ? -sx : sx),
                static_cast<int16_t>(i.rect.top > i.rect.bottom ? -sy : sy)};
    // Without an area of its own, as in Open, Message and Close, the whole rectangle stands in.
    g.area = area != nullptr ? *area : i.rect;
    g.wordA = i.wordA;
    g.point = i.point;
    g.printFlag = i.printFlag;
    g.wordB = i.wordB;
    g.wordC = i.wordC;
    return g;
  }

  // Locks the data, runs `call` on it, unlocks (modified) and raises the
  // error of a nonzero code.
  template <class F>
  void Call(F&& call) {
    ObtkSessionRec* s = S();
    // The lock is taken outside the try block: if it fails there is nothing to unlock.
    void* data = ObtkHostLock(s, instance, instance->data);
    uint16_t code;
    try {
      code = call(data);
    } catch (...) {
      // Keeps locks and unlocks paired when `call` throws; the exception then goes on to the
      // guarded entry.
      ObtkHostUnlock(s, instance, instance->data, 1);
      throw;
    }
    // The unlock comes before the code is looked at, since ObtkFail does not return. The data is
    // reported as modified each time because the code does not tell whether the library wrote to
    // it.
    ObtkHostUnlock(s, instance, instance->data, 1);
    if (code != 0) ObtkFail(s, ObtkToolError(code));
  }

  // There is no data block to lock yet, so this bypasses Call. The library answers a handle
  // instead of a code, and 0 means failure. The handle is only returned; storing it in the
  // instance is up to the caller. The instance pointer given here is the context
  // ObtkInstanceCallback later receives.
  ObtkHandle CreateData(ObtkHandle data) override {
    ObtkHandle h = Need(S(), Lib().create)(data, instance, &ObtkInstanceCallback);
    if (h == 0) ObtkFail(S(), kObtkErrGeneral);
    return h;
  }
  void Activate(uint16_t mode) override {
    auto fn = Need(S(), Lib().activate);
    Call([&](void* d) { return fn(d, mode); });
  }
  ObtkRect16 Size() override {
    auto fn = Need(S(), Lib().size);
    ObtkDeviceRecord dev = DeviceRecord();
    ObtkRect16 out{};
    // The entry has a fourth output, which is received here and dropped.
    uint32_t spare = 0;
    Call([&](void* d) { return fn(d, &dev, &out, &spare); });
    return out;
  }
  void Paint(const ObtkRect16& area, uint16_t phase) override {
    auto fn = Need(S(), Lib().paint);
    ObtkDeviceRecord dev = DeviceRecord();
    ObtkGeometryRecord geo = GeometryRecord(&area);
    Call([&](void* d) { return fn(d, &dev, &geo, phase); });
  }
  ObtkHandle CopyData(uint16_t code) override {
    auto fn = Need(S(), Lib().duplicate);
    ObtkHandle copy = 0;
    // When copying to the target the library gets no place for a handle, so the answer is 0 even
    // on success. Failure shows only as the exception raised by Call.
    Call([&](void* d) { return fn(d, code == kObtkCopyToTarget ? nullptr : &copy, code); });
    return copy;
  }
  void GetProperties(ObtkPropRecord* list) override {
    auto fn = Need(S(), Lib().property);
    Call([&](void* d) { return fn(d, list); });
  }
  void SetProperties(ObtkPropRecord* list) override {
    auto fn = Need(S(), Lib().propertySet);
    Call([&](void* d) { return fn(d, list); });
  }
  void Open(uint16_t word, uint16_t) override {
    // A tool object is open once; an OLE 1 object takes verbs while open.
    if (instance->state == kObtkStateOpen) return;
    auto fn = Need(S(), Lib().open);
    ObtkWindowRecord win = WindowRecord();
    ObtkDeviceRecord dev = DeviceRecord();
    ObtkGeometryRecord geo = GeometryRecord(nullptr);
    Call([&](void* d) { return fn(d, &win, &dev, &geo, word); });
  }
  // Does not use Call, because the entry's result is the answer to the message and not an error
  // code: a nonzero value must reach the caller instead of raising a failure.
  int32_t Message(const MSG& msg) override {
    auto fn = Need(S(), Lib().message);
    ObtkMessageRecord m{};
    m.window = WindowRecord();
    m.message = static_cast<uint16_t>(msg.message);
    m.wParam = static_cast<uint16_t>(msg.wParam);
    m.lParam = static_cast<uint32_t>(msg.lParam);
    ObtkDeviceRecord dev = DeviceRecord();
    ObtkGeometryRecord geo = GeometryRecord(nullptr);
    ObtkSessionRec* s = S();
    void* data = ObtkHostLock(s, instance, instance->data);
    int32_t answer = fn(data, &m, &dev, &geo);
    ObtkHostUnlock(s, instance, instance->data, 1);
    return answer;
  }
  void Close() override {
    auto fn = Need(S(), Lib().close);
    ObtkWindowRecord win = WindowRecord();
    ObtkDeviceRecord dev = DeviceRecord();
    ObtkGeometryRecord geo = GeometryRecord(nullptr);
    Call([&](void* d) { return fn(d, &win, &dev, &geo); });
  }
  void Terminate() override {
    auto fn = Need(S(), Lib().terminate);
    Call([&](void* d) { return fn(d); });
  }
  void DestroyData() override {
    auto fn = Need(S(), Lib().destroy);
    Call([&](void* d) { return fn(d); });
  }
  uint16_t Update() override { return 0; }
  uint16_t Unlink() override { return 0; }
  uint16_t CopyToClipboard() override { return 0; }
  // The new server shares the class and so the loaded library. The data itself is not copied here;
  // that is the work of CopyData.
  std::unique_ptr<ObtkServer> DuplicateFor(ObtkInstance* copy) override {
    return std::make_unique<ObtkToolServer>(copy, cls);
  }
  ObtkClass* Class() override { return cls; }
  uint16_t Connected() override { return 0; }
  void SaveToStorage(ObtkStorage* to) override { ObtkStoreData(instance, to); }
};

}  // namespace

// Loads nothing: the library is bound when the server first needs an entry.
std::unique_ptr<ObtkServer> ObtkToolClass::MakeServer(ObtkInstance* instance) {
  return std::make_unique<ObtkToolServer>(instance, this);
}

// ---------------------------------------------------------------------------
// The instance callback and its storage routines
// ---------------------------------------------------------------------------

namespace {

// These numbers are also what OpenOwn and OpenTarget answer, so a library can pass an open's
// result back as `which`. Own storage is for reading, the target for writing.
enum : uint16_t { kWhichOwn = 1, kWhichTarget = 2 };

// Runs a storage callback in a frame of its own: a failure answers
// `failed` with its number left in the session, and never reaches the
// library.
template <class F>
int32_t StorageCall(void* context, int32_t failed, F&& work) {
  // Must come before the cast, as the context comes back from a library. With no live instance
  // there is no session to record an error in, so only `failed` tells of it.
  if (!ObtkIsLiveInstance(context)) return failed;
  auto* inst = static_cast<ObtkInstance*>(context);
  try {
    return work(inst);
  } catch (const ObtkFailure&) {
    return failed;
  } catch (const std::bad_alloc&) {
    inst->session->errorNumber = kObtkErrMemory;
    return failed;
  } catch (...) {
    inst->session->errorNumber = kObtkErrGeneral;
    return failed;
  }
}

// Finds the storage for a number, or raises the open error when the instance has none there or the
// number is neither of the two. It throws, so it is called inside StorageCall.
ObtkStorage* Which(ObtkInstance* inst, uint16_t which) {
  ObtkStorage* st = which == kWhichOwn ? inst->storage : which == kWhichTarget ? inst->target : nullptr;
  if (st == nullptr) ObtkFail(inst->session, kObtkErrOpen);
  return st;
}

int32_t OpenOwn(void* instance) {
  return StorageCall(instance, -1, [](ObtkInstance* i) {
    Which(i, kWhichOwn)->Open(kObtkOpenRead);
    return 1;
  });
}

int32_t OpenTarget(void* instance) {
  return StorageCall(instance, -1, [](ObtkInstance* i) {
    Which(i, kWhichTarget)->Open(kObtkOpenWrite);
    return 2;
  });
}

int32_t ReadOwn(void* instance, uint16_t which, void* buffer, uint32_t count) {
  if (which != kWhichOwn || buffer == nullptr) return -1;
  return StorageCall(instance, -1, [&](ObtkInstance* i) {
    // The clamp keeps the answer from turning negative and looking like the -1 of a failure: a
    // count of 0xFFFFFFFF asks for 2147483647 bytes. The answer is what was read, which may be
    // less than asked.
    uint32_t n = Which(i, kWhichOwn)->Read(buffer, count > INT32_MAX ? INT32_MAX : count);
    return static_cast<int32_t>(n);
  });
}

int32_t WriteTarget(void* instance, uint16_t which, const void* buffer, uint32_t count) {
  // Too large a count is refused here, not cut as in ReadOwn: Write answers nothing, so the full
  // count is reported back and has to be the one that was passed on.
  if (which != kWhichTarget || buffer == nullptr || count > INT32_MAX) return -1;
  return StorageCall(instance, -1, [&](ObtkInstance* i) {
    Which(i, kWhichTarget)->Write(buffer, count);
    return static_cast<int32_t>(count);
  });
}

int32_t SeekEither(void* instance, uint16_t which, int32_t offset, uint16_t origin) {
  if ((which != kWhichOwn && which != kWhichTarget) || origin > 2) return -1;
  return StorageCall(instance, -1, [&](ObtkInstance* i) {
    ObtkStorage* st = Which(i, which);
    st->Seek(offset, origin);
    // The position is asked for afresh instead of using Seek's answer. A storage that keeps the
    // base Seek, such as ObtkOle1Stream, does not move and reports its present position.
    return static_cast<int32_t>(st->Tell());
  });
}

// Unlike the other routines this answers 0 for failure and 1 for success.
int16_t CloseEither(void* instance, uint16_t which) {
  if (which != kWhichOwn && which != kWhichTarget) return 0;
  return static_cast<int16_t>(StorageCall(instance, 0, [&](ObtkInstance* i) {
    Which(i, which)->Close();
    return 1;
  }));
}

}  // namespace

int32_t ObtkInstanceCallback(void* context, int16_t request, intptr_t a, intptr_t b) {
  if (!ObtkIsLiveInstance(context)) return 0;
  ObtkSessionRec* s = static_cast<ObtkInstance*>(context)->session;
  // The host sees every request first, including the one for routines. For that one its answer is
  // dropped, and slots it may have filled are overwritten below.
  int32_t answer = s->callbackCopy(context, request, a, b);
  if (request != kObtkRequestRoutines) return answer;
  auto* ids = reinterpret_cast<const uint16_t*>(a);
  auto* out = reinterpret_cast<void**>(b);
  if (ids == nullptr || out == nullptr) return 0;
  // `ids` ends with 0 and `out` runs parallel to it: {1, 5, 0} puts OpenOwn in out[0] and
  // SeekEither in out[1]. The caller provides a slot for each id.
  for (size_t k = 0; ids[k] != 0; ++k) {
    uint16_t id = ids[k];
    switch (id) {
      case 1: out[k] = reinterpret_cast<void*>(&OpenOwn); break;
      case 2: out[k] = reinterpret_cast<void*>(&OpenTarget); break;
      case 3: out[k] = reinterpret_cast<void*>(&ReadOwn); break;
      case 4: out[k] = reinterpret_cast<void*>(&WriteTarget); break;
      case 5: out[k] = reinterpret_cast<void*>(&SeekEither); break;
      case 6: out[k] = reinterpret_cast<void*>(&CloseEither); break;
      default:
        // The memory routines come from the session's host table. An id outside the range leaves
        // its slot as it was, while the request still answers 1.
        if (id >= kObtkRoutineAlloc && id <= kObtkRoutineFree) out[k] = s->Routine(id);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Filters
// ---------------------------------------------------------------------------

void ObtkRunFilter(ObtkInstance* inst, ObtkFilter* filter) {
  ObtkSessionRec* s = inst->session;
  // Unlike a tool library, a filter is loaded for a single run; the owner frees it on return and
  // on failure alike.
  ObtkOwner<ObtkFilterLibrary> lib(new ObtkFilterLibrary(s));
  lib.object->module = ObtkLoadNamedLibrary(s, filter->libraryFile);
  // The entry is found by ordinal 1, not by name.
  lib.object->mainRoutine = reinterpret_cast<ObtkMainRoutineFn>(GetProcAddress(lib.object->module, MAKEINTRESOURCE(1)));
  if (lib.object->mainRoutine == nullptr) ObtkFail(s, kObtkErrGeneral);
  ObtkOwner<ObtkDiskFile> output(ObtkNewTempFile(s));
  // An empty movable block for the filter to use; its contents are not read here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 0);
  if (memory == 0) ObtkFail(s, kObtkErrMemory);
  // Storage that is not a file has no name, and the filter then gets an empty input name.
  const char* input = inst->storage != nullptr && inst->storage->FileName() != nullptr ? inst->storage->FileName() : "";
  std::string inputName(input);
  // The filter gets the addresses of local copies, so whatever it writes there does not reach the
  // instance.
  uint16_t deviceWord4 = inst->device[3];
  uint16_t drawingDc = inst->device[1];
  ObtkFilterBlock block{};
  char outputName[80] = {};
  uint16_t code = lib.object->mainRoutine(inputName.c_str(), output.object->fileName, &deviceWord4, &drawingDc, block,
                                         outputName, memory);
  // Freed before the code is tested, so the failure path does not leak it.
  GlobalFree(memory);
  if (code != 0) ObtkFail(s, ObtkFilterError(code));
  // The name the filter gives is only a name (its extension picks the next
  // class), read within its buffer.
  std::string kept(outputName, strnlen(outputName, kObtkNameMax));
  // The instance is untouched up to here, so a failed filter leaves it with its old storage and
  // name. Releasing gives up one owner only; a clone sharing the old storage keeps it.
  ObtkReleaseStorage(inst->storage);
  // Release empties the owner; otherwise its destructor would delete the file the instance now
  // holds.
  inst->storage = output.Release();
  // This is the name the filter gave, not the temporary file's: after an answer of "a.bmp"
  // `fileName` is "a.bmp", while the storage's FileName() still names the temporary file.
  inst->fileName = kept;
}
