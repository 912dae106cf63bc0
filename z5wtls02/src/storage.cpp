// Storages: the byte streams an instance's data live in (a value of a
// Bento container, a host file, a disk file, an OLE 1 stream), the stream
// copy, and the stored form of an instance in a Bento container.
#include "tls.h"

#include <bento/cm.h>
#include <win/dos.h>

#include <cstring>

// ---------------------------------------------------------------------------
// The interface's own operations
// ---------------------------------------------------------------------------

namespace {

// A piece never runs over a 64 KB boundary of the caller's buffer.
uint32_t PieceAt(uint32_t done, uint32_t left, uint32_t chunk) {
  uint32_t toBoundary = 0x10000u - (done & 0xFFFFu);
  uint32_t n = left < chunk ? left : chunk;
  return n < toBoundary ? n : toBoundary;
}

}  // namespace

uint32_t ObtkStorage::ReadAll(void* buffer, uint32_t count, uint32_t chunk) {
  auto* p = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    uint32_t want = PieceAt(done, count - done, chunk);
    uint32_t got = ReadPiece(p + done, want);
    done += got;
    if (got < want) break;
  }
  return done;
}

void ObtkStorage::WriteAll(const void* buffer, uint32_t count, uint32_t chunk) {
  auto* p = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    uint32_t n = PieceAt(done, count - done, chunk);
    WritePiece(p + done, n);
    done += n;
  }
}

void ObtkReleaseStorage(ObtkStorage* storage) {
  if (storage == nullptr) return;
  if (storage->sharers > 0) {
    --storage->sharers;
    return;
  }
  delete storage;
}

// ---------------------------------------------------------------------------
// Bento
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kBentoNames[] = {
    "CMStartSession", "CMEndSession", "CMGetSessionRefCon", "CMSetSessionRefCon", "CMSetMetaHandler",
    "CMGetMetaHandler", "CMGetOperation", "CMOpenContainer", "_CMOpenNewContainer", "CMCloseContainer",
    "CMGetContainerInfo", "CMGetSession", "CMRegisterType", "CMRegisterProperty", "CMAddBaseType",
    "CMRemoveBaseType", "CMIsType", "CMIsProperty", "CMGetNextType", "CMGetNextProperty", "CMNewObject",
    "CMGetNextObject", "CMGetNextObjectProperty", "CMGetNextObjectWithProperty", "CMGetReferenceData",
    "CMGetReferencedObject", "CMGetObjectContainer", "CMGetGlobalName", "CMSetObjectRefCon", "CMDeleteObject",
    "CMDeleteObjectProperty", "CMReleaseObject", "CMCountValues", "CMUseValue", "CMGetNextValue", "_CMNewValue",
    "CMVNewValue", "CMGetBaseValue", "CMGetValueSize", "CMReadValueData", "CMWriteValueData", "CMDefineValueData",
    "CMInsertValueData", "CMDeleteValueData", "CMMoveValue", "CMGetValueInfo", "CMSetValueType",
    "CMSetValueGeneration", "CMGetValueContainer", "CMGetValueRefCon", "CMSetValueRefCon", "CMDeleteValue",
    "CMReleaseValue", "_CMScanDataPacket", "_CMAddMsgInserts", "CMVAddMsgInserts", "CMReturnContainerName",
    "CMMalloc", "CMFree", "_CMError", "CMVOpenNewContainer", "CMVScanDataPacket", "CMVError", "CMAbortContainer",
    "CMAbortSession"};
constexpr size_t kBentoEntries = sizeof kBentoNames / sizeof kBentoNames[0];
static_assert(kBentoEntries == 65, "the container library's entries");

struct BentoTable {
  HMODULE module = 0;
  FARPROC entries[kBentoEntries] = {};
  CMType (*registerType)(CMContainer, const char*) = nullptr;
  CMProperty (*registerProperty)(CMContainer, const char*) = nullptr;
  CMValue (*newValue)(CMObject, CMProperty, CMType, uint32_t) = nullptr;
  CMValue (*useValue)(CMObject, CMProperty, CMType) = nullptr;
  CMSize (*valueSize)(CMValue) = nullptr;
  CMSize (*readValue)(CMValue, void*, CMSize, CMSize) = nullptr;
  void (*writeValue)(CMValue, const void*, CMSize, CMSize) = nullptr;
  void (*releaseValue)(CMValue) = nullptr;
  void (*releaseObject)(CMObject) = nullptr;
};

BentoTable gBento;

template <class T>
void Take(T& fn, const char* name) {
  for (size_t i = 0; i < kBentoEntries; ++i)
    if (std::strcmp(kBentoNames[i], name) == 0) fn = reinterpret_cast<T>(gBento.entries[i]);
}

}  // namespace

void ObtkBindBento(ObtkSessionRec* s) {
  if (s->bentoModule == 0) {
    HMODULE m = GetModuleHandle("Z5WBEN01");
    if (m == 0) ObtkFail(s, kObtkErrGeneral);
    s->bentoModule = m;
  }
  if (gBento.module == s->bentoModule) return;
  BentoTable t;
  for (size_t i = 0; i < kBentoEntries; ++i) {
    t.entries[i] = GetProcAddress(s->bentoModule, kBentoNames[i]);
    if (t.entries[i] == nullptr) ObtkFail(s, kObtkErrGeneral);
  }
  t.module = s->bentoModule;
  gBento = t;
  Take(gBento.registerType, "CMRegisterType");
  Take(gBento.registerProperty, "CMRegisterProperty");
  Take(gBento.newValue, "_CMNewValue");
  Take(gBento.useValue, "CMUseValue");
  Take(gBento.valueSize, "CMGetValueSize");
  Take(gBento.readValue, "CMReadValueData");
  Take(gBento.writeValue, "CMWriteValueData");
  Take(gBento.releaseValue, "CMReleaseValue");
  Take(gBento.releaseObject, "CMReleaseObject");
}

ObtkBentoStream::ObtkBentoStream(ObtkSessionRec* s, void* v) : ObtkStorage(s), value(v) {
  if (value == nullptr) ObtkFail(s, kObtkErrRead);
  size = gBento.valueSize(static_cast<CMValue>(value));
}

ObtkBentoStream::~ObtkBentoStream() { gBento.releaseValue(static_cast<CMValue>(value)); }

uint32_t ObtkBentoStream::ReadPiece(void* buffer, uint32_t count) {
  uint32_t n = gBento.readValue(static_cast<CMValue>(value), buffer, position, count);
  if (n < count && position + n < size) ObtkFail(session, kObtkErrRead);
  position += n;
  return n;
}

void ObtkBentoStream::WritePiece(const void* buffer, uint32_t count) {
  gBento.writeValue(static_cast<CMValue>(value), buffer, position, count);
  position += count;
  if (position > size) size = position;
}

uint32_t ObtkBentoStream::Seek(int32_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = position; break;
    case 2: base = size; break;
    default: ObtkFail(session, kObtkErrSeek);
  }
  int64_t at = base + offset;
  if (at < 0 || at > 0xFFFFFFFFll) ObtkFail(session, kObtkErrSeek);
  position = static_cast<uint32_t>(at);
  return position;
}

uint32_t ObtkBentoStream::Size() { return size; }

// ---------------------------------------------------------------------------
// Host files
// ---------------------------------------------------------------------------

ObtkHostFile::~ObtkHostFile() {
  if (file != nullptr && session->fileRoutines.close != nullptr) session->fileRoutines.close(mode, file, instance);
}

void ObtkHostFile::Open(int how) {
  Close();
  auto routine = how == kObtkOpenWrite ? session->fileRoutines.create : session->fileRoutines.open;
  if (routine == nullptr) ObtkFail(session, kObtkErrOpen);
  file = routine(mode, instance);
  if (file == nullptr) ObtkFail(session, kObtkErrOpen);
}

void ObtkHostFile::Close() {
  if (file == nullptr) return;
  void* f = file;
  file = nullptr;
  if (session->fileRoutines.close != nullptr) session->fileRoutines.close(mode, f, instance);
}

uint32_t ObtkHostFile::Read(void* buffer, uint32_t count) {
  if (file == nullptr || session->fileRoutines.read == nullptr) ObtkFail(session, kObtkErrRead);
  int32_t n = session->fileRoutines.read(instance, file, buffer, count);
  if (n < 0 || static_cast<uint32_t>(n) > count) ObtkFail(session, kObtkErrRead);
  return static_cast<uint32_t>(n);
}

void ObtkHostFile::Write(const void* buffer, uint32_t count) {
  if (file == nullptr || session->fileRoutines.write == nullptr) ObtkFail(session, kObtkErrWrite);
  if (static_cast<uint32_t>(session->fileRoutines.write(instance, file, buffer, count)) != count)
    ObtkFail(session, kObtkErrWrite);
}

uint32_t ObtkHostFile::Seek(int32_t offset, int origin) {
  if (file == nullptr || session->fileRoutines.seek == nullptr) ObtkFail(session, kObtkErrSeek);
  int32_t at = session->fileRoutines.seek(instance, file, offset, static_cast<uint16_t>(origin));
  if (at == -1) ObtkFail(session, kObtkErrSeek);
  return static_cast<uint32_t>(at);
}

// ---------------------------------------------------------------------------
// Disk files
// ---------------------------------------------------------------------------

ObtkDiskFile::ObtkDiskFile(ObtkSessionRec* s, const char* name, bool temp)
    : ObtkStorage(s), temporary(temp ? 1 : 0) {
  size_t n = name != nullptr ? strnlen(name, sizeof fileName - 1) : 0;
  std::memcpy(fileName, name != nullptr ? name : "", n);
  fileName[n] = '\0';
}

ObtkDiskFile::~ObtkDiskFile() {
  if (handle != HFILE_ERROR) _lclose(handle);
  handle = HFILE_ERROR;
  if (temporary) {
    OFSTRUCT of{};
    OpenFile(fileName, &of, OF_DELETE);
  }
}

ObtkDiskFile* ObtkNewTempFile(ObtkSessionRec* s) {
  char name[144] = "";
  if (GetTempFileName(0, "tls", 0, name) == 0) ObtkFail(s, kObtkErrCreate);
  return new ObtkDiskFile(s, name, true);
}

void ObtkDiskFile::Open(int how) {
  Close();
  if (how == kObtkOpenWrite) {
    HFILE h = _lcreat(fileName, 0);
    if (h == HFILE_ERROR) ObtkFail(session, kObtkErrCreate);
    _lclose(h);
    handle = _lopen(fileName, OF_WRITE | OF_SHARE_DENY_WRITE);
  } else {
    handle = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  }
  if (handle == HFILE_ERROR) ObtkFail(session, kObtkErrOpen);
}

void ObtkDiskFile::Close() {
  if (handle == HFILE_ERROR) return;
  _lclose(handle);
  handle = HFILE_ERROR;
}

uint32_t ObtkDiskFile::ReadPiece(void* buffer, uint32_t count) {
  UINT n = _lread(handle, buffer, count);
  if (n == static_cast<UINT>(HFILE_ERROR)) ObtkFail(session, kObtkErrRead);
  return n;
}

void ObtkDiskFile::WritePiece(const void* buffer, uint32_t count) {
  if (_lwrite(handle, buffer, count) != count) ObtkFail(session, kObtkErrWrite);
}

uint32_t ObtkDiskFile::Seek(int32_t offset, int origin) {
  LONG at = _llseek(handle, offset, origin);
  if (at == HFILE_ERROR) ObtkFail(session, kObtkErrSeek);
  return static_cast<uint32_t>(at);
}

void ObtkDiskFile::Delete() {
  Close();
  OFSTRUCT of{};
  OpenFile(fileName, &of, OF_DELETE);
}

uint32_t ObtkDiskFile::Size() {
  uint32_t here = Seek(0, 1);
  uint32_t end = Seek(0, 2);
  Seek(static_cast<int32_t>(here), 0);
  return end;
}

void ObtkDiskFile::SetSize(uint32_t size) {
  Seek(static_cast<int32_t>(size), 0);
  if (_lwrite(handle, "", 0) != 0) ObtkFail(session, kObtkErrWrite);
}

// ---------------------------------------------------------------------------
// OLE 1 streams
// ---------------------------------------------------------------------------

ObtkOle1Stream::ObtkOle1Stream(ObtkSessionRec* s, ObtkOleStream* st) : ObtkStorage(s), stream(st) {
  if (stream == nullptr || stream->lpstbl == nullptr) ObtkFail(s, kObtkErrRead);
}

uint32_t ObtkOle1Stream::Read(void* buffer, uint32_t count) {
  if (stream->lpstbl->Get == nullptr) ObtkFail(session, kObtkErrRead);
  return stream->lpstbl->Get(stream, buffer, count);
}

void ObtkOle1Stream::Write(const void* buffer, uint32_t count) {
  if (stream->lpstbl->Put == nullptr) ObtkFail(session, kObtkErrWrite);
  stream->lpstbl->Put(stream, buffer, count);
}

// ---------------------------------------------------------------------------
// The stream copy
// ---------------------------------------------------------------------------

void ObtkStreamCopy(ObtkSessionRec* s, ObtkStorage* from, ObtkStorage* to) {
  static const uint32_t kSizes[] = {30000, 20000, 10000};
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  for (uint32_t want : kSizes) {
    buffer = static_cast<uint8_t*>(std::malloc(want));
    if (buffer != nullptr) {
      size = want;
      break;
    }
  }
  if (buffer == nullptr) ObtkFail(s, kObtkErrMemory);
  struct Cleanup {
    uint8_t* buffer;
    ObtkStorage* from;
    ObtkStorage* to;
    ~Cleanup() {
      std::free(buffer);
      // Closing after a failure must not throw over the first failure.
      try {
        to->Close();
      } catch (const ObtkFailure&) {
      }
      try {
        from->Close();
      } catch (const ObtkFailure&) {
      }
    }
  } cleanup{buffer, from, to};
  to->Open(kObtkOpenWrite);
  from->Open(kObtkOpenRead);
  for (;;) {
    uint32_t n = from->Read(buffer, size);
    if (n > 0) to->Write(buffer, n);
    if (n < size) break;
  }
}

// ---------------------------------------------------------------------------
// The stored form in a Bento container
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kPropertyNames[] = {"Tarso:TOOLS:FormatDescription", "Tarso:TOOLS:ClassName",
                                          "Tarso:TOOLS:Context", "Tarso:TOOLS:FilterContext",
                                          "Tarso:TOOLS:Data"};
enum { kFormatDescription, kClassName, kContext, kFilterContext, kData };
constexpr const char kTypeText[] = "Tarso:TOOLS:OEMString";
constexpr const char kTypeBytes[] = "Tarso:TOOLS:ByteStream";
// A class name read from a container fits the 80-byte name buffer.
constexpr uint32_t kStoredNameMax = 79;
constexpr uint32_t kStoredBlockLimit = 0x10000;

// The seven global names of the stored form, released when the save or
// load ends however it ends.
struct StoredNames {
  CMProperty props[5] = {};
  CMType text = nullptr;
  CMType bytes = nullptr;
  StoredNames(ObtkSessionRec* s, void* container, uint16_t error) {
    auto* c = static_cast<CMContainer>(container);
    for (int i = 0; i < 5; ++i) {
      props[i] = gBento.registerProperty(c, kPropertyNames[i]);
      if (props[i] == nullptr) ObtkFail(s, error);
    }
    text = gBento.registerType(c, kTypeText);
    if (text == nullptr) ObtkFail(s, error);
    bytes = gBento.registerType(c, kTypeBytes);
    if (bytes == nullptr) ObtkFail(s, error);
  }
  ~StoredNames() {
    for (CMProperty p : props)
      if (p != nullptr) gBento.releaseObject(p);
    if (text != nullptr) gBento.releaseObject(text);
    if (bytes != nullptr) gBento.releaseObject(bytes);
  }
  CMType TypeOf(int which) const { return which <= kClassName ? text : bytes; }
};

void WriteValue(ObtkSessionRec* s, void* object, const StoredNames& names, int which, const void* bytes,
                uint32_t size) {
  CMValue v = gBento.newValue(static_cast<CMObject>(object), names.props[which], names.TypeOf(which), 1);
  if (v == nullptr) ObtkFail(s, kObtkErrWrite);
  if (size > 0) gBento.writeValue(v, bytes, 0, size);
  gBento.releaseValue(v);
}

// Reads a text value of at most kStoredNameMax bytes; false when absent.
bool ReadText(void* object, const StoredNames& names, int which, std::string& out) {
  CMValue v = gBento.useValue(static_cast<CMObject>(object), names.props[which], names.text);
  if (v == nullptr) return false;
  char buffer[kStoredNameMax + 1] = {};
  uint32_t size = gBento.valueSize(v);
  if (size > kStoredNameMax) size = kStoredNameMax;
  uint32_t n = gBento.readValue(v, buffer, 0, size);
  buffer[n <= kStoredNameMax ? n : kStoredNameMax] = '\0';
  out.assign(buffer, strnlen(buffer, kStoredNameMax));
  gBento.releaseValue(v);
  return true;
}

}  // namespace

void ObtkSaveToBento(ObtkInstance* inst, void* container, void* object) {
  ObtkSessionRec* s = inst->session;
  if (container == nullptr || object == nullptr) ObtkFail(s, kObtkErrWrite);
  ObtkRemoveDependency(inst);
  ObtkBindBento(s);
  StoredNames names(s, container, kObtkErrWrite);
  ObtkClass* cls = inst->Server().Class();
  WriteValue(s, object, names, kFormatDescription, cls->formats.data(), static_cast<uint32_t>(cls->formats.size()));
  WriteValue(s, object, names, kClassName, cls->name.data(), static_cast<uint32_t>(cls->name.size()));
  ObtkHandle copy = inst->Server().CopyData(4);
  if (copy != 0) {
    struct FreeCopy {
      ObtkSessionRec* s;
      ObtkInstance* inst;
      ObtkHandle h;
      ~FreeCopy() { ObtkHostFree(s, inst, h); }
    } freeCopy{s, inst, copy};
    uint32_t size = ObtkHostSize(s, inst, copy);
    if (size != 0) {
      void* bytes = ObtkHostLock(s, inst, copy);
      struct Unlock {
        ObtkSessionRec* s;
        ObtkInstance* inst;
        ObtkHandle h;
        ~Unlock() { ObtkHostUnlock(s, inst, h, 0); }
      } unlock{s, inst, copy};
      WriteValue(s, object, names, kContext, bytes, size);
    }
  }
  if (inst->filterContext != nullptr && inst->filterContextSize != 0)
    WriteValue(s, object, names, kFilterContext, inst->filterContext, inst->filterContextSize);
  CMValue data = gBento.newValue(static_cast<CMObject>(object), names.props[kData], names.bytes, 1);
  if (data == nullptr) ObtkFail(s, kObtkErrWrite);
  ObtkOwner<ObtkBentoStream> stream(new ObtkBentoStream(s, data));
  ObtkStoreData(inst, stream.object);
}

void ObtkLoadFromBento(ObtkInstance* inst) {
  ObtkSessionRec* s = inst->session;
  if (inst->bentoContainer == nullptr || inst->bentoObject == nullptr) ObtkFail(s, kObtkErrRead);
  ObtkBindBento(s);
  StoredNames names(s, inst->bentoContainer, kObtkErrRead);
  void* object = inst->bentoObject;
  ObtkClassOrFilter* entry = nullptr;
  std::string text;
  if (ReadText(object, names, kClassName, text)) {
    entry = ObtkFindByName(s, text);
  } else {
    if (!ReadText(object, names, kFormatDescription, text)) ObtkFail(s, kObtkErrRead);
    for (ObtkClassOrFilter* e = ObtkNextEntry(s, nullptr); e != nullptr && entry == nullptr; e = ObtkNextEntry(s, e))
      if (ObtkSameName(e->formats, text) || ObtkListHas(e->formats, text)) entry = e;
    if (entry == nullptr) entry = ObtkFindByExtension(s, ".ole", nullptr);
  }
  if (entry == nullptr || entry->Kind() != kObtkKindClass) ObtkFail(s, kObtkErrNoClass);
  inst->cls = static_cast<ObtkClass*>(entry);

  if (CMValue v = gBento.useValue(static_cast<CMObject>(object), names.props[kContext], names.bytes)) {
    struct Release {
      CMValue v;
      ~Release() { gBento.releaseValue(v); }
    } release{v};
    uint32_t size = gBento.valueSize(v);
    if (size >= kStoredBlockLimit) ObtkFail(s, kObtkErrRead);
    if (inst->data != 0) {
      ObtkHostFree(s, inst, inst->data);
      inst->data = 0;
    }
    inst->data = ObtkHostAlloc(s, inst, size);
    void* bytes = ObtkHostLock(s, inst, inst->data);
    uint32_t n = gBento.readValue(v, bytes, 0, size);
    ObtkHostUnlock(s, inst, inst->data, 1);
    if (n != size) ObtkFail(s, kObtkErrRead);
  } else {
    inst->data = 0;
  }

  if (CMValue v = gBento.useValue(static_cast<CMObject>(object), names.props[kFilterContext], names.bytes)) {
    struct Release {
      CMValue v;
      ~Release() { gBento.releaseValue(v); }
    } release{v};
    uint32_t size = gBento.valueSize(v);
    if (size >= kStoredBlockLimit) ObtkFail(s, kObtkErrRead);
    void* block = ObtkHeapAlloc(s, size);
    uint32_t n = gBento.readValue(v, block, 0, size);
    if (n != size) {
      ObtkHeapFree(block);
      ObtkFail(s, kObtkErrRead);
    }
    ObtkHeapFree(inst->filterContext);
    inst->filterContext = block;
    inst->filterContextSize = static_cast<uint16_t>(size);
  }

  CMValue data = gBento.useValue(static_cast<CMObject>(object), names.props[kData], names.bytes);
  if (data == nullptr) ObtkFail(s, kObtkErrRead);
  auto* stream = new ObtkBentoStream(s, data);
  ObtkReleaseStorage(inst->storage);
  inst->storage = stream;
}
