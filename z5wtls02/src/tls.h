// The tools manager's records and the helpers every part of it shares.
#pragma once

#include "z5wtls02.h"

#include <win/kernel.h>
#include <win/ole.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct ObtkStorage;
struct ObtkServer;
struct ObtkToolLibrary;

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------

// The one exception of the library. Making it stores its number into the
// session first (the session's error number is always that of the most
// recent failure); every guarded entry and every callback a library or the
// host can reach catches it, so it never leaves the manager.
struct ObtkFailure {
  uint16_t number;
};

// Names a library, registry or file hands us are at most this long in any
// buffer we copy them to (callers' buffers hold 80 bytes).
constexpr size_t kObtkNameMax = 79;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct ObtkRoot {
  virtual ~ObtkRoot() = default;
};

// A node of one of the session's circular lists; a sentinel points at
// itself. Destroying a node unlinks it.
struct ObtkListNode : ObtkRoot {
  ObtkSessionRec* session = nullptr;
  ObtkListNode* next = this;
  ObtkListNode* prev = this;
  ~ObtkListNode() override { Unlink(); }
  void Unlink() {
    prev->next = next;
    next->prev = prev;
    next = prev = this;
  }
  void InsertAfter(ObtkListNode* at) {
    Unlink();
    next = at->next;
    prev = at;
    at->next->prev = this;
    at->next = this;
  }
  void InsertBefore(ObtkListNode* at) { InsertAfter(at->prev); }
};

struct ObtkSessionRec : ObtkRoot {
  ObtkSessionRec* session = this;
  uint16_t errorNumber = 0;
  ObtkListNode* classList = nullptr;     // sentinel
  ObtkListNode* instanceList = nullptr;  // sentinel
  // The pending error and the frame chain of a Catch/Throw frame machine
  // are C++ exception state here: ObtkFailure carries the number, every
  // guarded entry is a try block, owner frames are scope guards.
  ObtkHostCallback hostCallback = nullptr;
  ObtkFileRoutines fileRoutines{};  // null until session property 4
  std::string menuChoices;
  HMODULE bentoModule = 0;
  // The OLE 1 client table and the stream table, handed to the client
  // library with every object and stream record.
  OLECLIENTVTBL clientTable{};
  OLESTREAMVTBL streamTable{};
  uint16_t linkFormats[2] = {};
  void* hostRoutines[kObtkHostRoutines] = {};
  ObtkHostCallback callbackCopy = nullptr;
  uint16_t extraSize = 0;

  ~ObtkSessionRec() override;

  void* Routine(uint16_t id) const { return hostRoutines[id - 1]; }
};

// Throws the failure `number` on `session` (which records it).
[[noreturn]] void ObtkFail(ObtkSessionRec* session, uint16_t number);

// Memory of the manager's own heap: null never comes back (error 3 instead).
void* ObtkHeapAlloc(ObtkSessionRec* session, size_t bytes);
void ObtkHeapFree(void* block);

// The host's memory routines for `context`; alloc, realloc and lock fail
// with error 3 when they answer 0.
ObtkHandle ObtkHostAlloc(ObtkSessionRec* s, void* context, uint32_t size);
void* ObtkHostLock(ObtkSessionRec* s, void* context, ObtkHandle handle);
uint16_t ObtkHostUnlock(ObtkSessionRec* s, void* context, ObtkHandle handle, uint16_t modified);
uint32_t ObtkHostSize(ObtkSessionRec* s, void* context, ObtkHandle handle);
uint16_t ObtkHostFree(ObtkSessionRec* s, void* context, ObtkHandle handle);

// The manager's own memory set (a handle is the block's address behind a
// 4-byte size) and idle routine.
ObtkHandle ObtkOwnAlloc(void* context, uint32_t size);
ObtkHandle ObtkOwnRealloc(void* context, ObtkHandle handle, uint32_t size);
void* ObtkOwnLock(void* context, ObtkHandle handle);
uint16_t ObtkOwnUnlock(void* context, ObtkHandle handle, uint16_t modified);
uint32_t ObtkOwnSize(void* context, ObtkHandle handle);
uint16_t ObtkOwnFree(void* context, ObtkHandle handle);
uint16_t ObtkOwnIdle(void* context);
// The largest size the own set gives.
constexpr uint32_t kObtkOwnMaxSize = 65531;

// Runs `work` as a guarded entry of `session`: the error number is cleared
// first; a failure answers `failed`, its number left in the session. A null
// session answers `failed` at once.
template <class R, class F>
R ObtkGuard(ObtkSessionRec* session, R failed, F&& work) {
  if (session == nullptr) return failed;
  session->errorNumber = 0;
  try {
    return work();
  } catch (const ObtkFailure&) {
    return failed;
  } catch (const std::bad_alloc&) {
    session->errorNumber = kObtkErrMemory;
    return failed;
  } catch (...) {
    // Nothing else may leave an entry either.
    session->errorNumber = kObtkErrGeneral;
    return failed;
  }
}

// Destroys a half-built object when a failure passes through, unless it was
// released to its new owner.
template <class T>
struct ObtkOwner {
  T* object;
  explicit ObtkOwner(T* o) : object(o) {}
  ~ObtkOwner() { delete object; }
  T* Release() {
    T* o = object;
    object = nullptr;
    return o;
  }
  ObtkOwner(const ObtkOwner&) = delete;
  ObtkOwner& operator=(const ObtkOwner&) = delete;
};

// Case-blind comparison of names, extensions and clipboard format names.
bool ObtkSameName(const std::string& a, const std::string& b);
// Whether the comma-separated `list` holds `item` (case-blind).
bool ObtkListHas(const std::string& list, const std::string& item);
std::vector<std::string> ObtkSplit(const std::string& list);
// Copies `text` cut at kObtkNameMax characters, NUL-ended, into `buffer`.
void ObtkCopyName(char* buffer, const std::string& text);
// The extension of a file name, with its dot ("" when none).
std::string ObtkExtension(const std::string& fileName);

// ---------------------------------------------------------------------------
// Classes and filters
// ---------------------------------------------------------------------------

enum : int { kObtkKindClass = 0, kObtkKindFilter = 1 };
// Creation kinds of instances; 4 and 5 are also the kinds of `Accepts`.
enum : uint16_t {
  kObtkCreateNew = 0,
  kObtkCreateFile = 1,
  kObtkCreateBento = 2,
  kObtkCreateStream = 3,
  kObtkCreateClipboard = 4,
  kObtkCreateLinkClipboard = 5,
  kObtkCreateNewLink = 6,
  kObtkCreateOleStream = 7,
};

struct ObtkClassOrFilter : ObtkListNode {
  std::string name;
  std::string description;
  std::string formats;  // ".ext,.ext"
  virtual int Kind() const = 0;
  virtual std::string ClipFormats() const = 0;
  virtual bool Accepts(int kind, const char* textA, const char* textB);
};

struct ObtkFilter : ObtkClassOrFilter {
  std::string libraryFile;
  int Kind() const override { return kObtkKindFilter; }
  std::string ClipFormats() const override { return std::string(); }
};

struct ObtkClass : ObtkClassOrFilter {
  uint16_t unused = 0;
  uint16_t capabilities = 0;
  int Kind() const override { return kObtkKindClass; }
  // Makes the server part of `instance` (the record becomes this class's
  // server instance).
  virtual std::unique_ptr<ObtkServer> MakeServer(ObtkInstance* instance) = 0;
  virtual uint16_t GetClassProperties(ObtkPropRecord* list) = 0;
  virtual uint16_t SetClassProperties(ObtkPropRecord* list) = 0;
  virtual bool IsOle1() const = 0;
};

// A library loaded for a class or a filter; freed with the record.
struct ObtkModule : ObtkRoot {
  ObtkSessionRec* session;
  HINSTANCE module = 0;
  explicit ObtkModule(ObtkSessionRec* s) : session(s) {}
  ~ObtkModule() override {
    if (module != 0) FreeLibrary(module);
  }
};

struct ObtkToolLibrary : ObtkModule {
  ObtkLibCreateFn create = nullptr;
  ObtkLibDataFn destroy = nullptr;
  ObtkLibActivateFn activate = nullptr;
  ObtkLibSizeFn size = nullptr;
  ObtkLibPaintFn paint = nullptr;
  ObtkLibDuplicateFn duplicate = nullptr;
  ObtkLibOpenFn open = nullptr;
  ObtkLibMessageFn message = nullptr;
  ObtkLibCloseFn close = nullptr;
  ObtkLibDataFn terminate = nullptr;
  ObtkLibPropertyFn property = nullptr;
  ObtkLibPropertyFn propertySet = nullptr;
  using ObtkModule::ObtkModule;
};

struct ObtkFilterLibrary : ObtkModule {
  static constexpr char kEntryName[] = "MainRoutine";
  ObtkMainRoutineFn mainRoutine = nullptr;
  using ObtkModule::ObtkModule;
};

struct ObtkToolClass : ObtkClass {
  std::unique_ptr<ObtkToolLibrary> library;  // bound on first need
  std::string libraryFile;
  std::string menuText;    // at most 63
  std::string menuPrompt;  // at most 255
  std::string clipRead;    // at most 255
  ~ObtkToolClass() override;
  std::string ClipFormats() const override { return clipRead; }
  bool Accepts(int kind, const char* textA, const char* textB) override;
  std::unique_ptr<ObtkServer> MakeServer(ObtkInstance* instance) override;
  uint16_t GetClassProperties(ObtkPropRecord* list) override;
  uint16_t SetClassProperties(ObtkPropRecord* list) override;
  bool IsOle1() const override { return false; }
  ObtkToolLibrary& Library();
};

struct ObtkOle1Class : ObtkClass {
  ObtkOle1Class() { capabilities = 29; }
  std::string ClipFormats() const override { return "Native,OwnerLink,ObjectLink"; }
  bool Accepts(int kind, const char* textA, const char* textB) override;
  std::unique_ptr<ObtkServer> MakeServer(ObtkInstance* instance) override;
  uint16_t GetClassProperties(ObtkPropRecord* list) override;
  uint16_t SetClassProperties(ObtkPropRecord* list) override;
  bool IsOle1() const override { return true; }
};

extern const char kObtkOle1ClassName[];  // "OLE1"

// Reading the settings file and the registration database while a session
// opens; both fail with the error of what could not be made.
void ObtkReadSettings(ObtkSessionRec* s, const std::string& application, const std::string& file);
std::string ObtkSettingsFileName();
// The settings file's name for a module directory (DOS path ending in '\'):
// the file there when it can be read, else the bare name.
std::string ObtkSettingsFileIn(const std::string& directory);
void ObtkLoadOle1Servers(ObtkSessionRec* s);
// Appends `entry` at the end of the class list.
void ObtkAppendEntry(ObtkSessionRec* s, ObtkClassOrFilter* entry);

// List walks: after `from` (the list's start when null), or null at the end.
ObtkClassOrFilter* ObtkNextEntry(ObtkSessionRec* s, ObtkClassOrFilter* from);
ObtkClassOrFilter* ObtkFindByName(ObtkSessionRec* s, const std::string& name);
ObtkClassOrFilter* ObtkFindByExtension(ObtkSessionRec* s, const std::string& ext, ObtkClassOrFilter* after);

// Whether a clipboard format of that name is on the clipboard (error 3 when
// a name cannot be registered).
bool ObtkClipAvailable(ObtkSessionRec* s, const std::string& name);

// Property status order of the dispatcher: the earlier wins.
uint16_t ObtkWorseStatus(uint16_t a, uint16_t b);

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

enum : int { kObtkStorageBento = 0, kObtkStorageHostFile = 1, kObtkStorageDisk = 2, kObtkStorageOle = 3 };
enum : int { kObtkOpenRead = 0, kObtkOpenWrite = 1 };
constexpr uint32_t kObtkPiece = 32768;

struct ObtkStorage : ObtkRoot {
  ObtkSessionRec* session;
  // Owners beside the first: a clone that shares its source's storage.
  int sharers = 0;
  explicit ObtkStorage(ObtkSessionRec* s) : session(s) {}
  virtual uint32_t ReadAll(void* buffer, uint32_t count, uint32_t chunk);
  virtual uint32_t ReadPiece(void*, uint32_t) { return 0; }
  virtual void WriteAll(const void* buffer, uint32_t count, uint32_t chunk);
  virtual void WritePiece(const void*, uint32_t) {}
  virtual void Open(int) {}
  virtual void Close() {}
  virtual uint32_t Seek(int32_t, int) { return 0; }
  virtual uint32_t Tell() { return 0; }
  virtual void Delete() {}
  virtual uint32_t Size() { return 0; }
  virtual void SetSize(uint32_t) {}
  virtual uint32_t Read(void* buffer, uint32_t count) { return ReadAll(buffer, count, kObtkPiece); }
  virtual void Write(const void* buffer, uint32_t count) { WriteAll(buffer, count, kObtkPiece); }
  virtual int PrivateCopy() { return 0; }
  virtual const char* FileName() { return nullptr; }
  virtual int Kind() const = 0;
  virtual int Temporary() const { return 0; }
};

// Releases one owner of a storage; the last destroys it.
void ObtkReleaseStorage(ObtkStorage* storage);

struct ObtkBentoStream : ObtkStorage {
  uint32_t position = 0;
  uint32_t size = 0;
  void* value;
  ObtkBentoStream(ObtkSessionRec* s, void* value);
  ~ObtkBentoStream() override;
  uint32_t ReadPiece(void* buffer, uint32_t count) override;
  void WritePiece(const void* buffer, uint32_t count) override;
  void Open(int) override { position = 0; }
  uint32_t Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return position; }
  uint32_t Size() override;
  int Kind() const override { return kObtkStorageBento; }
};

struct ObtkHostFile : ObtkStorage {
  uint16_t mode;
  ObtkInstance* instance;
  void* file = nullptr;
  ObtkHostFile(ObtkSessionRec* s, uint16_t mode, ObtkInstance* instance)
      : ObtkStorage(s), mode(mode), instance(instance) {}
  ~ObtkHostFile() override;
  void Open(int how) override;
  void Close() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Write(const void* buffer, uint32_t count) override;
  uint32_t Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return Seek(0, 1); }
  int Kind() const override { return kObtkStorageHostFile; }
};

struct ObtkDiskFile : ObtkStorage {
  char fileName[144] = {};
  HFILE handle = HFILE_ERROR;
  uint16_t temporary = 0;
  ObtkDiskFile(ObtkSessionRec* s, const char* name, bool temp);
  ~ObtkDiskFile() override;
  uint32_t ReadPiece(void* buffer, uint32_t count) override;
  void WritePiece(const void* buffer, uint32_t count) override;
  void Open(int how) override;
  void Close() override;
  uint32_t Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return Seek(0, 1); }
  void Delete() override;
  uint32_t Size() override;
  void SetSize(uint32_t size) override;
  const char* FileName() override { return fileName; }
  int Kind() const override { return kObtkStorageDisk; }
  int Temporary() const override { return temporary; }
};
// A new temporary disk file ("tls" prefix); error 8 when none can be made.
ObtkDiskFile* ObtkNewTempFile(ObtkSessionRec* s);

struct ObtkOle1Stream : ObtkStorage {
  ObtkOleStream* stream;
  uint32_t position = 0;
  ObtkOle1Stream(ObtkSessionRec* s, ObtkOleStream* stream);
  uint32_t Read(void* buffer, uint32_t count) override;
  void Write(const void* buffer, uint32_t count) override;
  uint32_t Tell() override { return position; }
  int Kind() const override { return kObtkStorageOle; }
};

// Copies all of `from` into `to` (both opened and closed again here).
void ObtkStreamCopy(ObtkSessionRec* s, ObtkStorage* from, ObtkStorage* to);

// The Bento library's entries, bound by name once (error 12 when the
// module is not loaded or lacks one).
void ObtkBindBento(ObtkSessionRec* s);
void ObtkSaveToBento(ObtkInstance* instance, void* container, void* object);
void ObtkLoadFromBento(ObtkInstance* instance);

// ---------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------

enum : uint16_t { kObtkStateNone = 0, kObtkStateCreated = 1, kObtkStateActive = 2, kObtkStateOpen = 3 };

struct ObtkEntry : ObtkListNode {
  virtual int Kind() const = 0;
};

struct ObtkPictureCache;

struct ObtkInstance : ObtkEntry {
  ObtkPictureCache* pictureCache = nullptr;
  uint32_t value23 = 1;
  uint32_t value30 = 1;
  ObtkPoint16 cropOrigin{};
  ObtkPoint16 mouseDownPoint{};
  std::string text;
  ObtkClass* cls = nullptr;
  uint32_t storageMark = 1;
  ObtkStorage* storage = nullptr;
  ObtkStorage* target = nullptr;  // borrowed
  ObtkStorage* secondStorage = nullptr;
  ObtkHandle data = 0;
  void* filterContext = nullptr;
  uint16_t filterContextSize = 0;
  uint16_t busy = 0;
  ObtkRect16 rect{};
  uint16_t scaleX = 0, scaleY = 0;
  ObtkPoint16 point{};
  uint16_t wordA = 0;
  uint16_t wordB = 0, wordC = 0;
  uint16_t device[5] = {};  // reference dc, drawing dc, third word, fourth word, window
  uint32_t background = 0x00FFFFFF;
  uint16_t printFlag = 0;
  uint16_t pictureFlag = 0;
  void* extra = nullptr;
  uint16_t state = kObtkStateNone;
  uint16_t cropping = 0;
  uint16_t mouseDown = 0;
  uint16_t creationKind = 0;
  uint32_t linkValue = 0;
  std::string linkText1, linkText2;
  // Creation texts: link texts 1 to 3, file name, clipboard texts A and B.
  std::string createLink1, createLink2, createLink3, fileName, clipA, clipB;
  void* bentoContainer = nullptr;
  void* bentoObject = nullptr;

  // The server part, made when the class is found; null while the record is
  // a plain instance.
  std::unique_ptr<ObtkServer> server;

  explicit ObtkInstance(ObtkSessionRec* s);
  ~ObtkInstance() override;
  int Kind() const override { return 1; }
  // Finds the class and makes the server part when there is none yet.
  ObtkServer& Server();
};

// The server operations behind the instance entries.
struct ObtkServer {
  ObtkInstance* instance;
  explicit ObtkServer(ObtkInstance* i) : instance(i) {}
  virtual ~ObtkServer() = default;
  virtual ObtkHandle CreateData(ObtkHandle data) = 0;
  virtual void Activate(uint16_t mode) = 0;
  virtual ObtkRect16 Size() = 0;
  virtual void Paint(const ObtkRect16& area, uint16_t phase) = 0;
  // Code 4: a new handle holding a copy of the data (0 = none); code 1:
  // the data written to the instance's target storage.
  virtual ObtkHandle CopyData(uint16_t code) = 0;
  virtual void GetProperties(ObtkPropRecord* list) = 0;
  virtual void SetProperties(ObtkPropRecord* list) = 0;
  virtual void Open(uint16_t word1, uint16_t word2) = 0;
  virtual int32_t Message(const MSG& msg) = 0;
  virtual void Close() = 0;
  virtual void Terminate() = 0;
  virtual void DestroyData() = 0;
  virtual uint16_t Update() = 0;
  virtual uint16_t Unlink() = 0;
  virtual uint16_t CopyToClipboard() = 0;
  virtual std::unique_ptr<ObtkServer> DuplicateFor(ObtkInstance* copy) = 0;
  virtual ObtkClass* Class() = 0;
  virtual uint16_t Connected() = 0;
  // Stores the instance's data into `to`.
  virtual void SaveToStorage(ObtkStorage* to) = 0;
  // The server kind's own answer for an instance property (status 0: the
  // common handling decides), run before that handling.
  virtual uint16_t OwnProperty(ObtkPropRecord&, bool) { return 0; }
  // Run after the common handling of a record it handled.
  virtual void AfterOwnProperty(ObtkPropRecord&, bool) {}
};

// The cached picture of an instance: on the session's instance list (kind
// 0), so that it goes with the session; destroyed with its instance.
struct ObtkPictureCache : ObtkEntry {
  ObtkInstance* owner = nullptr;
  HBITMAP bitmap = 0;
  uint32_t value23 = 0;
  uint16_t width = 0, height = 0;
  uint16_t pictureFlag = 0;
  int Kind() const override { return 0; }
  ~ObtkPictureCache() override;
};

// Activation mode of LibActivate for a creation kind.
uint16_t ObtkActivationMode(uint16_t kind);
void ObtkActivate(ObtkInstance* instance);
// Stores the instance's data into `to` (stream copy or the server's save).
void ObtkStoreData(ObtkInstance* instance, ObtkStorage* to);
// The present values 23 and 30 (asked of the server while active or open).
uint32_t ObtkPresentValue23(ObtkInstance* instance);
uint32_t ObtkPresentValue30(ObtkInstance* instance);
// The property dispatcher of the instance entries, unguarded.
uint16_t ObtkInstanceProperties(ObtkInstance* instance, ObtkPropRecord* list, bool set);
// Sends `request` to the host about `instance`.
int32_t ObtkTellHost(ObtkInstance* instance, int16_t request, intptr_t a, intptr_t b);

// ---------------------------------------------------------------------------
// Geometry and painting
// ---------------------------------------------------------------------------

// The area the picture is drawn in: the rectangle's first corner moved by
// the point, the scaling further on in the direction the rectangle runs.
ObtkRect16 ObtkDrawnArea(const ObtkInstance* instance);
// Paints one phase of `area`; `direct` asks for the server's own drawing.
void ObtkPaint(ObtkInstance* instance, const ObtkRect16& area, uint16_t phase, bool direct);
// The cropping operations of the mouse; each answers whether it took the
// message. `position` is in logical units.
uint16_t ObtkCropButtonDown(ObtkInstance* instance, ObtkPoint16 position);
uint16_t ObtkCropButtonUp(ObtkInstance* instance);
uint16_t ObtkCropMove(ObtkInstance* instance, ObtkPoint16 position);

// ---------------------------------------------------------------------------
// OLE 1
// ---------------------------------------------------------------------------

// Sets the session's client and stream tables.
void ObtkOle1Tables(ObtkSessionRec* s);
// The error number of an OLE 1 status (0 for none).
uint16_t ObtkOleError(OLESTATUS status);
void ObtkRemoveDependency(ObtkInstance* instance);
void ObtkDestroyInstance(ObtkInstance* instance);
// Whether `p` is a live instance record (callbacks from libraries are
// checked against it).
bool ObtkIsLiveInstance(const void* p);
// The session of an instance handle from outside (null when not live).
ObtkSessionRec* ObtkSessionOf(ObtkInstance* instance);

// ---------------------------------------------------------------------------
// Tool libraries and filters
// ---------------------------------------------------------------------------

// Loads a library named by the settings file or the registry: only a plain
// name from the program directory; error 12 otherwise.
HINSTANCE ObtkLoadNamedLibrary(ObtkSessionRec* s, const std::string& name);
uint16_t ObtkToolError(uint16_t code);
uint16_t ObtkFilterError(uint16_t code);
// Runs `filter` on the instance's storage; on success the output replaces
// the storage and its name the kept file name.
void ObtkRunFilter(ObtkInstance* instance, ObtkFilter* filter);
// The instance callback given to tool libraries.
int32_t ObtkInstanceCallback(void* context, int16_t request, intptr_t a, intptr_t b);
// The far reference of a property value, and back.
void* ObtkNear(ObtkSessionRec* s, uint32_t ref);

// The property dispatcher of instances and classes: `own(record)` answers
// whether the manager handled the record itself; the rest goes to
// `server(list)`, the whole list when nothing was handled, else record by
// record, each in a list of its own. The answer is the status that comes
// first in the order of ObtkWorseStatus among the records' and 2.
template <class Own, class Server>
uint16_t ObtkDispatchProperties(ObtkPropRecord* list, Own&& own, Server&& server) {
  if (list == nullptr) return 0;
  size_t count = 0;
  bool anyHandled = false;
  for (ObtkPropRecord* r = list; r->id != 0; ++r, ++count) {
    // `own` answers whether it handled the record, or the record's status
    // itself (a refused value is handled with a status of its own).
    auto answer = own(*r);
    uint16_t status;
    if constexpr (std::is_same_v<decltype(answer), bool>)
      status = answer ? kObtkHandled : kObtkNotHandled;
    else
      status = answer;
    r->status = status;
    anyHandled = anyHandled || status != kObtkNotHandled;
  }
  if (count > 0 && !anyHandled) {
    server(list);
  } else {
    for (size_t i = 0; i < count; ++i) {
      if (list[i].status != kObtkNotHandled) continue;
      ObtkPropRecord one[2] = {list[i], {0, 0, 0, 0}};
      server(one);
      list[i].status = one[0].status;
      list[i].value = one[0].value;
    }
  }
  uint16_t result = kObtkHandled;
  for (size_t i = 0; i < count; ++i) result = ObtkWorseStatus(result, list[i].status);
  return result;
}
