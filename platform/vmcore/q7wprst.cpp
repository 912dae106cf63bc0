// Q7WPRST: a worksheet file's version data in its property or in a shared
// file (see vmcore/q7wprst.h for the rules).
#include <unistd.h>
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wprst.h>
#include <vmcore/q7wss.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace {

struct Handle {
  WORD kind = 0;
  std::string path;     // the shared file's DOS path, or the worksheet's name
  DWORD generation = 0; // of what this handle last read or wrote
  bool detached = false;
};

struct Fail {
  WORD error = 0;
  WORD count = 0;
};

struct State {
  std::map<DWORD, Handle> handles;
  DWORD next = 1;
  std::map<WORD, Fail> fail;
  HINSTANCE objs = 0;
  ObjsSaveFileFn save = nullptr;
  ObjsLoadFileFn load = nullptr;
};

State* g_state = nullptr;
State& S() {
  if (!g_state) g_state = new State();
  return *g_state;
}

bool BindStore() {
  State& s = S();
  if (s.save && s.load) return true;
  if (!s.objs) s.objs = LoadLibrary("Q7WOBJS");
  if (s.objs < 32) {
    s.objs = 0;
    return false;
  }
  s.save = reinterpret_cast<ObjsSaveFileFn>(GetProcAddress(s.objs, MAKEINTRESOURCE(kObjsOrdSaveFile)));
  s.load = reinterpret_cast<ObjsLoadFileFn>(GetProcAddress(s.objs, MAKEINTRESOURCE(kObjsOrdLoadFile)));
  return s.save && s.load;
}

// An injected failure of the next operation of kind `op`, or 0.
WORD Injected(WORD op) {
  auto it = S().fail.find(op);
  if (it == S().fail.end() || it->second.count == 0) return 0;
  --it->second.count;
  return it->second.error;
}

// What a DOS error means for a shared file.
DWORD OpenError(WORD dos) {
  switch (dos) {
    case DOSERR_FILE_NOT_FOUND: return kPrstNoFile;
    case DOSERR_PATH_NOT_FOUND: return kPrstBadPath;
    case DOSERR_INVALID_DRIVE: return kPrstDriveNotReady;
    case DOSERR_ACCESS_DENIED: return kPrstAccessDenied;
    case DOSERR_SHARING_VIOLATION:
    case DOSERR_LOCK_VIOLATION: return kPrstInUse;
    default: return kPrstCannotOpen;
  }
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

struct DosFile {
  WORD h = 0;
  ~DosFile() {
    if (h) DosCloseFile(h);
  }
};

DWORD ReadAll(const std::string& path, std::string* out) {
  DosFile f;
  WORD e = Injected(kPrstFailOpen);
  if (!e) e = DosOpenFile(path.c_str(), DOS_ACCESS_READ | DOS_SHARE_DENY_WRITE, &f.h);
  if (e) {
    f.h = 0;
    return OpenError(e);
  }
  DWORD size = 0, at = 0;
  if (DosSeekFile(f.h, 0, 2, &size) || DosSeekFile(f.h, 0, 0, &at)) return kPrstCannotRead;
  if (size > kPrstMaxFile) return kPrstCorrupted;
  try {
    out->assign(size, '\0');
  } catch (const std::bad_alloc&) {
    return kPrstNoMemory;
  }
  DWORD done = 0;
  e = Injected(kPrstFailRead);
  if (!e) e = DosReadFile(f.h, out->data(), size, &done);
  if (e || done != size) return kPrstCannotRead;
  return 0;
}

std::string Directory(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithExtension(const std::string& path, const char* ext) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("\\/:");
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + ext;
}

// Writes the bytes to a new temporary file beside `target` and renames it
// over the target; on any failure the temporary file goes and the target
// stays as it was.
DWORD Replace(const std::string& target, const std::string& bytes) {
  char name[DOS_MAX_PATH];
  std::snprintf(name, sizeof name, "%s$MX%05u.TMP", Directory(target).c_str(), unsigned(getpid() % 100000));
  DosFile f;
  WORD e = DosCreateFile(name, 0, &f.h);
  if (e) {
    f.h = 0;
    return e == DOSERR_PATH_NOT_FOUND || e == DOSERR_INVALID_DRIVE ? kPrstBadPath : kPrstCannotCreate;
  }
  DWORD result = 0;
  DWORD done = 0;
  DWORD want = static_cast<DWORD>(bytes.size());
  e = Injected(kPrstFailWrite);
  if (Injected(kPrstFailFull)) want = want / 2;  // the disk takes half of it
  if (!e) e = DosWriteFile(f.h, bytes.data(), want, &done);
  if (e) result = kPrstSaveFailed;
  else if (done != bytes.size()) result = kPrstDiskFull;
  else if (DosCommitFile(f.h)) result = kPrstSaveFailed;
  DosCloseFile(f.h);
  f.h = 0;
  if (!result) {
    e = Injected(kPrstFailCommit);
    if (!e) e = DosReplaceFile(name, target.c_str());
    if (e == DOSERR_ACCESS_DENIED) result = kPrstAccessDenied;
    else if (e) result = kPrstSaveFailed;
  }
  if (result) DosDeleteFile(name);
  return result;
}

// The lock beside a shared file, held while it is read or replaced.
class SharedLock {
 public:
  explicit SharedLock(const std::string& shared) {
    std::string path = WithExtension(shared, kPrstLockExtension);
    WORD e = DosOpenFile(path.c_str(), DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &h_);
    if (e == DOSERR_FILE_NOT_FOUND) {
      WORD c = 0;
      if (DosCreateNewFile(path.c_str(), 0, &c) == 0) DosCloseFile(c);
      e = DosOpenFile(path.c_str(), DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &h_);
    }
    if (e) {
      h_ = 0;
      result_ = OpenError(e);
      return;
    }
    e = DosLockRegion(h_, 0, 1);
    if (e == DOSERR_LOCK_VIOLATION) result_ = kPrstInUse;
    else locked_ = e == 0;  // without locks in the file system the lock is a no-op
  }
  ~SharedLock() {
    if (locked_) DosUnlockRegion(h_, 0, 1);
    if (h_) DosCloseFile(h_);
  }
  DWORD result() const { return result_; }

 private:
  WORD h_ = 0;
  bool locked_ = false;
  DWORD result_ = 0;
};

// A shared file's parts.
struct Shared {
  Mx4Header header{};
  std::string data;
  std::string attachment;
};

// Reads and checks a shared file: foreign bytes 3852, another format 3851,
// parts that are missing or cut 3848, a wrong check sum 3849.
DWORD ParseShared(const std::string& bytes, Shared* out) {
  if (bytes.size() < sizeof(Mx4Header) || std::memcmp(bytes.data(), kMx4Magic, sizeof kMx4Magic) != 0)
    return bytes.empty() ? kPrstCorrupted : kPrstNotShared;
  std::memcpy(&out->header, bytes.data(), sizeof out->header);
  const Mx4Header& h = out->header;
  if (h.format != kMx4Format) return kPrstWrongFormat;
  if (h.headerBytes != sizeof(Mx4Header)) return kPrstCorrupted;
  size_t body = bytes.size() - sizeof(Mx4Header);
  if (h.dataBytes > body || h.attachmentBytes > body - h.dataBytes) return kPrstNoAttachment;
  if (h.dataBytes + size_t{h.attachmentBytes} != body) return kPrstCorrupted;
  if (Mx4Check(bytes.data() + sizeof(Mx4Header), body) != h.check) return kPrstCorrupted;
  out->data.assign(bytes, sizeof(Mx4Header), h.dataBytes);
  out->attachment.assign(bytes, sizeof(Mx4Header) + h.dataBytes, h.attachmentBytes);
  return 0;
}

DWORD ReadShared(const std::string& path, Shared* out) {
  std::string bytes;
  if (DWORD e = ReadAll(path, &bytes)) return e;
  return ParseShared(bytes, out);
}

std::string BuildShared(DWORD generation, const std::string& data, const std::string& attachment) {
  Mx4Header h{};
  std::memcpy(h.magic, kMx4Magic, sizeof h.magic);
  h.format = kMx4Format;
  h.headerBytes = sizeof(Mx4Header);
  h.generation = generation;
  h.dataBytes = static_cast<DWORD>(data.size());
  h.attachmentBytes = static_cast<DWORD>(attachment.size());
  h.check = Mx4Check(attachment.data(), attachment.size(), Mx4Check(data.data(), data.size()));
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out += data;
  out += attachment;
  return out;
}

// Writes the file object's version data (and, when given, a new
// attachment) as the next generation of the shared file.
DWORD WriteShared(Handle& hd, ObjsFile* file, const std::string* attachment, bool fresh) {
  if (!BindStore()) return kPrstUnsupported;
  SharedLock lock(hd.path);
  if (DWORD e = lock.result()) return e;
  Shared now;
  DWORD generation = 0;
  if (!fresh) {
    DWORD e = ReadShared(hd.path, &now);
    if (e == 0) generation = now.header.generation;
    else if (e != kPrstNoFile) return e;
  }
  std::string data;
  if (S().save(file, &data)) return kPrstNoMemory;
  if (data.size() + (attachment ? attachment->size() : now.attachment.size()) > kPrstMaxFile) return kPrstSaveFailed;
  DWORD e = Replace(hd.path, BuildShared(generation + 1, data, attachment ? *attachment : now.attachment));
  if (e == 0) hd.generation = generation + 1;
  return e;
}

// ---------------------------------------------------------------------------
// Version data in the worksheet's property, through the spreadsheet side
// ---------------------------------------------------------------------------

DWORD ReadProperty(const std::string& file, std::string* out) {
  HINSTANCE ss = GetModuleHandle("Q7WSS");
  auto read = ss ? reinterpret_cast<SsReadPropertyFn>(GetProcAddress(ss, MAKEINTRESOURCE(kSsOrdReadProperty))) : nullptr;
  if (!read) return kPrstNoData;
  DWORD e = read(file.c_str(), kSsVersionProperty, out);
  return e ? kPrstNoData : 0;
}

DWORD WriteProperty(const std::string& file, const std::string& bytes) {
  HINSTANCE ss = GetModuleHandle("Q7WSS");
  auto write =
      ss ? reinterpret_cast<SsWritePropertyFn>(GetProcAddress(ss, MAKEINTRESOURCE(kSsOrdWriteProperty))) : nullptr;
  if (!write) return kPrstUnsupported;
  return write(file.c_str(), kSsVersionProperty, bytes.data(), static_cast<DWORD>(bytes.size())) ? kPrstSaveFailed : 0;
}

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

Handle* Find(DWORD handle) {
  auto it = S().handles.find(handle);
  return it == S().handles.end() ? nullptr : &it->second;
}

DWORD NewHandle(WORD kind, const std::string& path, DWORD* out) {
  DWORD h = S().next++;
  S().handles[h] = Handle{kind, path, 0, false};
  *out = h;
  return 0;
}

bool IsSharedKind(WORD kind) { return kind == kPrstKindShared; }

DWORD Reserved() { return kPrstUnsupported; }

DWORD Open(const char* name, WORD mode, WORD, WORD, WORD, ObjsFile* file, DWORD* handle) {
  if (!handle) return kPrstUnsupported;
  *handle = 0;
  WORD kind = mode == kPrstOpenByName ? kPrstKindShared : mode;
  if (IsSharedKind(kind)) {
    if (!name || !*name) return kPrstBadPath;
    // The file must be there and be a shared file.
    SharedLock lock(name);
    if (DWORD e = lock.result()) return e;
    Shared sh;
    if (DWORD e = ReadShared(name, &sh)) return e;
    return NewHandle(kind, name, handle);
  }
  if (kind != kPrstKindWorksheet && kind != kPrstKindSharedCopy) return kPrstUnsupported;
  std::string worksheet = name && *name ? name : file ? file->name : std::string();
  if (worksheet.empty()) return kPrstBadPath;
  std::string bytes;
  if (DWORD e = ReadProperty(worksheet, &bytes)) return e;
  return NewHandle(kind, worksheet, handle);
}

DWORD Close(DWORD handle) { return S().handles.erase(handle) ? 0 : kPrstUnsupported; }

DWORD Detach(DWORD handle) {
  Handle* h = Find(handle);
  if (!h) return kPrstUnsupported;
  h->detached = true;
  return 0;
}

DWORD FreeHandle(DWORD* handle) {
  if (!handle) return kPrstUnsupported;
  S().handles.erase(*handle);
  *handle = 0;
  return 0;
}

DWORD Write(DWORD handle, WORD, WORD, WORD, ObjsFile* file, WORD, WORD, WORD) {
  Handle* h = Find(handle);
  if (!h || !file) return kPrstUnsupported;
  if (IsSharedKind(h->kind)) return WriteShared(*h, file, nullptr, false);
  if (!BindStore()) return kPrstUnsupported;
  std::string data;
  if (S().save(file, &data)) return kPrstNoMemory;
  return WriteProperty(h->path, data);
}

DWORD Create(const char* name, WORD kind, WORD, WORD, WORD, ObjsFile* file, DWORD* handle) {
  if (!handle || !file) return kPrstUnsupported;
  std::string target = name && *name ? name : file->name;
  if (target.empty()) return kPrstBadPath;
  DWORD h = 0;
  NewHandle(kind, target, &h);
  // A new shared file starts at nothing, whatever a file of its name held.
  static const std::string kNoAttachment;
  DWORD e = IsSharedKind(kind) ? WriteShared(*Find(h), file, &kNoAttachment, true) : Write(h, 0, 0, 0, file, 0, 0, 0);
  if (e) {
    S().handles.erase(h);
    return e;
  }
  *handle = h;
  return 0;
}

DWORD Load(Handle& h, ObjsFile* file) {
  if (!BindStore()) return kPrstUnsupported;
  if (IsSharedKind(h.kind)) {
    SharedLock lock(h.path);
    if (DWORD e = lock.result()) return e;
    Shared sh;
    if (DWORD e = ReadShared(h.path, &sh)) return e;
    DWORD e = S().load(file, sh.data.data(), static_cast<DWORD>(sh.data.size()));
    if (e == kObjsNoMemory) return kPrstNoMemory;
    if (e) return kPrstDamaged;
    h.generation = sh.header.generation;
    return 0;
  }
  std::string bytes;
  if (DWORD e = ReadProperty(h.path, &bytes)) return e;
  DWORD e = S().load(file, bytes.data(), static_cast<DWORD>(bytes.size()));
  if (e == kObjsNoMemory) return kPrstNoMemory;
  return e ? kPrstDamaged : 0;
}

DWORD Read(DWORD* handle, WORD, ObjsFile* file, WORD, WORD, WORD) {
  Handle* h = handle ? Find(*handle) : nullptr;
  if (!h || !file) return kPrstUnsupported;
  return Load(*h, file);
}

// Reads the local copy the spreadsheet saved and makes it the shared
// file's attachment, with the file object's version data.
DWORD Commit(DWORD handle, ObjsFile* file, const char* localCopy) {
  Handle* h = Find(handle);
  if (!h || !file || !IsSharedKind(h->kind)) return kPrstUnsupported;
  if (!localCopy || !*localCopy) return kPrstBadPath;
  std::string worksheet;
  if (DWORD e = ReadAll(localCopy, &worksheet)) return e == kPrstNoFile ? kPrstNoAttachment : e;
  return WriteShared(*h, file, &worksheet, false);
}

// Writes the shared file's attachment to a new local copy in the
// temporary directory and names it.
DWORD LocalName(DWORD handle, ObjsFile*, char* buffer) {
  Handle* h = Find(handle);
  if (!h || !buffer || !IsSharedKind(h->kind)) return kPrstUnsupported;
  buffer[0] = 0;
  Shared sh;
  {
    SharedLock lock(h->path);
    if (DWORD e = lock.result()) return e;
    if (DWORD e = ReadShared(h->path, &sh)) return e;
  }
  if (sh.attachment.empty()) return kPrstNoAttachment;
  char dir[DOS_MAX_PATH] = {};
  if (!GetTempFileName(0, "MX", 0, dir)) return kPrstCannotCreate;
  DosFile f;
  if (DosCreateFile(dir, 0, &f.h)) {
    f.h = 0;
    return kPrstCannotCreate;
  }
  DWORD done = 0;
  if (DosWriteFile(f.h, sh.attachment.data(), static_cast<DWORD>(sh.attachment.size()), &done) ||
      done != sh.attachment.size()) {
    DosCloseFile(f.h);
    f.h = 0;
    DosDeleteFile(dir);
    return kPrstDiskFull;
  }
  size_t n = std::strlen(dir);
  if (n >= kPrstLocalNameBytes) return kPrstBadPath;
  std::memcpy(buffer, dir, n + 1);
  return 0;
}

DWORD Refresh(DWORD handle, ObjsFile* file, WORD, WORD, WORD) {
  Handle* h = Find(handle);
  if (!h || !file || !IsSharedKind(h->kind)) return kPrstUnsupported;
  return Load(*h, file);
}

// Only the header is looked at: its generation against the one this
// handle last read.
DWORD Waiting(DWORD handle, WORD* waiting) {
  Handle* h = Find(handle);
  if (!h || !waiting || !IsSharedKind(h->kind)) return kPrstUnsupported;
  *waiting = 0;
  SharedLock lock(h->path);
  if (DWORD e = lock.result()) return e;
  DosFile f;
  WORD e = DosOpenFile(h->path.c_str(), DOS_ACCESS_READ | DOS_SHARE_DENY_WRITE, &f.h);
  if (e) {
    f.h = 0;
    return OpenError(e);
  }
  Mx4Header hd{};
  DWORD done = 0;
  if (DosReadFile(f.h, &hd, sizeof hd, &done) || done != sizeof hd) return kPrstCorrupted;
  if (std::memcmp(hd.magic, kMx4Magic, sizeof kMx4Magic) != 0) return kPrstNotShared;
  *waiting = hd.generation != h->generation ? 1 : 0;
  return 0;
}

DWORD ErrorText(DWORD, DWORD code, char* buffer, WORD size) {
  if (!buffer || !size) return kPrstUnsupported;
  std::snprintf(buffer, size, "Shared file error %lu", static_cast<unsigned long>(code & 0xFFFF));
  return 0;
}

DWORD PsmInit(PrstInterface** interface, PrstInterface* table) {
  if (!interface || !table) return kPrstUnsupported;
  *table = PrstInterface{Reserved, Reserved, Open,    Close,   Reserved,  Detach,  FreeHandle, Write,
                         Create,   Read,     Commit,  LocalName, Refresh, Waiting, ErrorText};
  *interface = table;
  return 0;
}

void TestFail(WORD op, WORD dosError, WORD count) {
  if (op == 0) {
    S().fail.clear();
    return;
  }
  S().fail[op] = Fail{dosError, count};
}

__attribute__((destructor)) void StateRelease() {
  if (!g_state) return;
  if (g_state->objs) FreeLibrary(g_state->objs);
  delete g_state;
  g_state = nullptr;
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(1, "PSMInit", PsmInit)
  WINLAYER_EXPORT_AS(2, "PrstTestFail", TestFail)
WINLAYER_EXPORTS_END
