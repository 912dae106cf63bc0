// A worksheet file's version data as the file is opened, saved and closed;
// shared files: sealing, the shared save and open, refreshing, and the
// timer that watches open shared files for other users' versions.
//
// The persistence module does the reading and writing, and keeps the
// shared file's lock: every operation here is one call of the module, which
// takes and drops the lock around its own reading or replacing, so no lock
// is ever held across two commands.
#include <q7wrmgr.h>
#include <vmcore/q7wprst.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Q7WOBJS.
constexpr VmEntry<ObjsSessionFn> kObjsSessionE{kVmObjs, kObjsOrdSession};
constexpr VmEntry<ObjsGetPersistenceFn> kObjsGetPersistence{kVmObjs, kObjsOrdGetPersistence};
constexpr VmEntry<ObjsSetPersistenceFn> kObjsSetPersistence{kVmObjs, kObjsOrdSetPersistence};
constexpr VmEntry<ObjsReadSettingFn> kObjsReadSetting{kVmObjs, kObjsOrdReadSetting};
constexpr VmEntry<ObjsResetFn> kObjsReset{kVmObjs, kObjsOrdReset};
constexpr VmEntry<ObjsSetSharedNameFn> kObjsSetSharedName{kVmObjs, kObjsOrdSetSharedName};
constexpr VmEntry<ObjsSetFileOptionFn> kObjsSetFileOption{kVmObjs, kObjsOrdSetFileOption};
// Q7WEMGR.
constexpr VmEntry<EmSuspendFn> kEmSuspendE{kVmEmgr, kEmOrdSuspend};
constexpr VmEntry<EmStartTimerFn> kEmStartTimer{kVmEmgr, kEmOrdStartTimer};
constexpr VmEntry<EmStopTimerFn> kEmStopTimer{kVmEmgr, kEmOrdStopTimer};
constexpr VmEntry<EmLoadModuleFn> kEmLoadModule{kVmEmgr, kEmOrdLoadModule};
constexpr VmEntry<EmSetArgFn> kEmSetArg{kVmEmgr, kEmOrdSetArg};
// Q7WSS.
constexpr VmEntry<SsFileStateFn> kSsFileState{kVmSs, kSsOrdFileState};
constexpr VmEntry<SsClearUndoFn> kSsClearUndo{kVmSs, kSsOrdClearUndo};
constexpr VmEntry<SsNoVersionDataFn> kSsNoVersionData{kVmSs, kSsOrdNoVersionData};
constexpr VmEntry<SsRangeNameCountFn> kSsRangeNameCount{kVmSs, kSsOrdRangeNameCount};
constexpr VmEntry<SsRangeNameFn> kSsRangeName{kVmSs, kSsOrdRangeName};
constexpr VmEntry<SsCellWalkNamedFn> kSsCellWalkNamed{kVmSs, kSsOrdCellWalkNamed};
constexpr VmEntry<SsSetProtectionFn> kSsSetCellProtection{kVmSs, kSsOrdSetCellProtection};
constexpr VmEntry<SsSetProtectionFn> kSsSetGlobalProtection{kVmSs, kSsOrdSetGlobalProtection};
constexpr VmEntry<SsSealFn> kSsSealE{kVmSs, kSsOrdSeal};
constexpr VmEntry<SsUnprotectRangeFn> kSsUnprotectRange{kVmSs, kSsOrdUnprotectRange};
constexpr VmEntry<SsConfirmFn> kSsConfirm{kVmSs, kSsOrdConfirm};
// Q7WRMGR.
constexpr VmEntry<RmGetResourceFn> kRmGetResource{kVmRmgr, kRmOrdGetResource};
constexpr VmEntry<RmFreeResourceFn> kRmFreeResource{kVmRmgr, kRmOrdFreeResource};
constexpr VmEntry<RmGetModuleHandleFn> kRmGetModuleHandle{kVmRmgr, kRmOrdGetModuleHandle};

// Messages.
constexpr DWORD kMsgCannotRead = 787;
constexpr DWORD kMsgCannotSave = 788;
constexpr DWORD kMsgNotInvoked = 796;
constexpr DWORD kMsgAlreadySealed = 797;
constexpr DWORD kMsgGlobalProtection = 798;
constexpr DWORD kMsgGroupware = 810;
constexpr DWORD kMsgNotShared = 811;
constexpr DWORD kMsgNoRefresh = 814;
constexpr DWORD kMsgNoUnprotected = 815;
constexpr DWORD kMsgSealQuestion = 821;
constexpr DWORD kMsgCellProtection = 823;
constexpr DWORD kMsgCannotSeal = 831;
constexpr DWORD kMsgSharedSeal = 832;
constexpr DWORD kMsgEmptyRange = 304;
constexpr WORD kTitleWarning = 307;
constexpr WORD kButtonsYesNo = 7551;
constexpr DWORD kHelpSeal = 8134;
constexpr WORD kDialogConfirm = 1004;
constexpr WORD kResExtension = 105;
constexpr WORD kResBusyCursor = 3000;

// The persistence module's results handled here.
constexpr DWORD kPrstNoted = 3863;            // done, with a note for the user at the end
// This is a flag above the 16-bit code and is tested with &, so 0x00010005 counts as a groupware
// error whatever its low word holds.
constexpr DWORD kPrstGroupware = 0x00010000;  // the groupware product's own error
constexpr DWORD kPrstLoadStopped = 16227;     // a load from the shared copy the sheet ends itself
// Its high word is not zero, so the dispatcher doesn't take it for a message number and returns it
// unchanged, with no box shown.
constexpr DWORD kLoadStoppedResult = 74923;

// File types of the sheet's file-opened and shared-copy commands.
constexpr WORD kTypeSharedCopy = 4096;
constexpr WORD kTypeWorksheet = 4098;
// Stands for "no version data to read or write". Callers stop on it before a kind reaches the
// persistence module.
constexpr BYTE kKindNone = 255;

// Events.
constexpr WORD kEvRemoved = 525;
constexpr WORD kEvFilesClosed = 529;
constexpr WORD kEvReadTracking = 532;
constexpr WORD kEvNewVersions = 533;
constexpr WORD kEvSealing = 539;
constexpr WORD kEvRefreshed = 545;
constexpr WORD kFlagOff = 0, kFlagOn = 1;

constexpr DWORD kKeepForUndoMark = 0x80000000u;  // slot 0 of file closed: the file goes for good
constexpr WORD kOptKeepName = 0x0002;           // file saved: the file keeps its name

constexpr const char* kTimerSetting = "TIMERINTERVAL";
constexpr const char* kSealOwnerClass = "VLXWParent";
constexpr const char* kLocalExtension = ".SU4";
constexpr const char* kTempPrefix = "$LH";
constexpr WORD kDosWriteProtected = 19;

// What the library keeps between commands.
struct FilesState {
  // The store owns the object and may destroy it between commands, so workers fetch it through
  // Pending(), which checks that it still exists.
  ObjsFile* pending = nullptr;          // the file a shared open or a seal prepared
  // The shared file's name; while a file is pending, the next write creates its target under this
  // name instead of the name in the block.
  char pendingName[kObjsFileNameMax + 1] = {};
  char extension[16] = {};
  DWORD interval = 0;                   // the refresh timer's, read once
  // Set once a start has succeeded; the reset uses it to decide whether there is a timer to stop.
  bool timer = false;
  std::string sealText;                 // for unsealing after the shared save, and nothing else
  // Carries a refusal from the first pass of the seal check to the second, so that the second pass
  // returns quietly.
  bool sealRefused = false;
};
FilesState g_files;

ObjsSession* SessionNow() { return Imp(kObjsSessionE)(); }

// The pending file, when it is still one of the store's.
ObjsFile* Pending(ObjsSession* session) {
  if (g_files.pending && !LiveFile(session, g_files.pending)) g_files.pending = nullptr;
  return g_files.pending;
}
void ClearPending() {
  g_files.pending = nullptr;
  g_files.pendingName[0] = 0;
}

// Truncates to what fits and always terminates: a 20-character name in a 16-byte buffer keeps 15
// characters. A null source gives an empty string. The size must be at least 1.
void CopyName(char* to, size_t size, const char* from) {
  size_t n = from ? std::strlen(from) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

// Null until CMDILOADPERSISTENCE has registered the interface with the object store, so callers
// either load it first or test the result.
PrstInterface* Prst() {
  HINSTANCE module = 0;
  void* iface = nullptr;
  Imp(kObjsGetPersistence)(&module, &iface);
  return static_cast<PrstInterface*>(iface);
}

void Post(WORD id, WORD flag, void* parameter = nullptr) { Imp(kVmEmPostEvent)(id, flag, parameter); }
void Suspend(WORD id) { Imp(kEmSuspendE)(id, kEmSuspend); }
void Resume(WORD id) { Imp(kEmSuspendE)(id, kEmResume); }

// The busy cursor while a file's data is read or refreshed.
class Busy {
 public:
  void On() {
    // A second call must not save the busy cursor as the previous one, or the destructor would
    // restore the wrong cursor.
    if (resource_) return;
    CMDIBUSYON(&resource_, &previous_);
  }
  // Puts the cursor back on each return path of the worker. It does nothing if On() was not called
  // or found no cursor resource.
  ~Busy() {
    if (resource_) CMDIBUSYOFF(resource_, previous_);
  }

 private:
  RESOURCEHANDLE* resource_ = nullptr;
  HCURSOR previous_ = 0;
};

// Closes the handles a file object holds and drops it.
void DropFile(ObjsFile* file) {
  // The handles live in the file object, so they are closed before it is destroyed. Without a
  // loaded module there is nothing to close them with, and they are just zeroed.
  if (PrstInterface* p = Prst()) {
    if (file->handle) p->close(file->handle);
    if (file->handle2) p->close(file->handle2);
  }
  file->handle = file->handle2 = 0;
  // Forgets the pending pointer first, so it can't outlive the object it names.
  if (g_files.pending == file) ClearPending();
  Imp(kVmObjsDestroyFile)(file);
}

// Records an error of the persistence module: the groupware product's own
// as 810 with the module's text, any other with `arg`.
DWORD RecordPrst(COMMANDERROR* error, DWORD code, DWORD handle, const char* arg) {
  if (code & kPrstGroupware) {
    char text[kPrstErrorTextBytes] = {};
    // The text is asked for with the handle of the failed operation, so callers record the error
    // before they close that handle.
    if (PrstInterface* p = Prst()) p->errorText(handle, code, text, sizeof text);
    Record(error, kMsgGroupware, text);
    // Returns the module's code rather than 810: the box shows the text, while the flag bit stays
    // in the worker's result for the dispatcher to pass to the sheet as file status.
    return code;
  }
  return Record(error, code, arg);
}

void PostFileUndo(ObjsSession* session, WORD kind, ObjsFile* file) {
  UndoFileRecord r{kind, file};
  PostUndo(session, &r, sizeof r);
}

// The second word of a file-type slot, and its type.
void FileType(CommandControlBlock* block, WORD slot, WORD* type, WORD* second) {
  // Both outputs are 0 when the slot is missing or holds no integer, and 0 matches none of the
  // file types used here.
  CcbSlot* s = Slot(block, slot);
  *type = s && (s->type == kCcbInteger || s->type == kCcbForcedInteger) ? s->value : 0;
  *second = s && (s->type == kCcbInteger || s->type == kCcbForcedInteger) ? s->value2 : 0;
}

// After a successful read: the events, the timer for a shared file, the
// undo record.
void AfterRead(ObjsSession* session, ObjsFile* file, bool shared, const char* sharedName) {
  Post(kEvVersionData, kFlagOn, file);
  // Turns tracking back on after the caller switched it off for the read, so the versions being
  // loaded are not tracked as new ones.
  Post(kEvReadTracking, kFlagOn);
  if (shared) {
    file->shared = true;
    CMDISTARTTIMER();
    // Undoes the suspension that CMDISHAREDOPENWORKER leaves in place until the file it prepared
    // has been read.
    Resume(kEvSealing);
  }
  // The prepared file has now been read, so the next open or save must not pick it up again.
  ClearPending();
  if (UndoKept(session)) PostFileUndo(session, kUndoFileRead, file);
  if (sharedName) Imp(kObjsSetSharedName)(file, sharedName);
}

// The name's extension from its last ".", against the shared-file one.
bool SharedExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  // The last dot may belong to a directory: for "C:\DATA.V1\BOOK" the tail is ".V1\BOOK", and the
  // separator in it shows that the file itself has no extension.
  if (!dot || std::strpbrk(dot, "\\/:")) return false;
  return lstrcmpi(dot, CMDISHAREDEXTENSION()) == 0;
}

// A variable of the environment as DOS keeps it: false when it is not set
// or empty.
bool EnvValue(const char* name, char* out, size_t size) {
  out[0] = 0;
  const char* env = GetDOSEnvironment();
  const size_t n = std::strlen(name);
  // The environment is a run of zero-terminated "NAME=value" strings ended by an empty one, which
  // is where the loop stops.
  for (const char* e = env; e && *e; e += std::strlen(e) + 1) {
    // The "=" must follow directly, otherwise a search for TEMP would also match TEMPDIR=.
    if (std::strncmp(e, name, n) == 0 && e[n] == '=') {
      CopyName(out, size, e + n + 1);
      return out[0] != 0;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared services
// ---------------------------------------------------------------------------

const char* CMDISHAREDEXTENSION() {
  // The first character doubles as the "already looked up" mark, so the resource is read once and
  // later calls answer from the buffer.
  if (!g_files.extension[0]) {
    RESOURCEHANDLE* r = nullptr;
    // Require reports a missing library instead of raising, so this also works without the
    // resource manager.
    if (g_bind.Require({kRmGetResource, kRmFreeResource}) == 0 &&
        g_bind.Get(kRmGetResource)(kRmData, kResExtension, kRmKept, &r) == 0 && r && r->value) {
      CopyName(g_files.extension, sizeof g_files.extension, reinterpret_cast<const char*>(r->value));
    }
    // The text has been copied by now, so the resource is freed whether or not it held a value.
    if (r) g_bind.Get(kRmFreeResource)(r);
    // Without the resource manager's table the module's own extension holds.
    if (!g_files.extension[0]) CopyName(g_files.extension, sizeof g_files.extension, kPrstSharedExtension);
  }
  return g_files.extension;
}

// The extension is tested first and wins over the type: a name with the shared extension is shared
// even with type 4098. Otherwise type 4098 with a second word of 0 is a worksheet, and type 4096
// with 0 is a shared copy, but just for commands 0x0A2B and 0x0A2C. What is left has no kind.
BYTE CMDIISSHAREDFILE(const char* name, WORD second, WORD type, WORD command) {
  if (name && SharedExtension(name)) return kPrstKindShared;
  if (type == kTypeWorksheet && second == 0) return kPrstKindWorksheet;
  if (command == 0x0A2B || command == 0x0A2C)
    return type == kTypeSharedCopy && second == 0 ? kPrstKindSharedCopy : kKindNone;
  return kKindNone;
}

DWORD CMDILOADPERSISTENCE() {
  // Loading happens once; later calls find the registered interface and return at once.
  if (Prst()) return 0;
  HINSTANCE module = 0;
  // In the Windows module-loading convention, values below 32 are error codes and not handles.
  if (Imp(kEmLoadModule)(kPrstModule, &module) || module < 32) return kVmErrLoadLibrary;
  auto init = reinterpret_cast<PrstInitFn>(GetProcAddress(module, kPrstInitName));
  if (!init) return kVmErrLoadLibrary;
  // The module fills this block with its interface. If its init fails, the block is freed here;
  // otherwise it is handed to the store along with the interface and the module handle.
  auto* block = static_cast<PrstInterface*>(Imp(kVmObjsAlloc)(sizeof(PrstInterface), 0, 0));
  if (!block) return kCmdOutOfMemory;
  PrstInterface* iface = nullptr;
  if (init(&iface, block) || !iface) {
    Imp(kVmObjsFree)(block);
    return kVmErrLoadLibrary;
  }
  Imp(kObjsSetPersistence)(iface, module, block);
  return 0;
}

void CMDIBUSYON(RESOURCEHANDLE** resource, HCURSOR* previous) {
  *resource = nullptr;
  *previous = 0;
  // The cursor is a courtesy, so a missing resource manager is no error. The null resource left
  // behind tells the caller there is nothing to undo.
  if (g_bind.Require({kRmGetResource, kRmFreeResource})) return;
  RESOURCEHANDLE* r = nullptr;
  if (g_bind.Get(kRmGetResource)(kRmCursor, kResBusyCursor, kRmKept, &r) == 0 && r && r->value) {
    *previous = SetCursor(static_cast<HCURSOR>(r->value & 0xFFFF));
    *resource = r;
  } else if (r) {
    // A resource without a value can't be shown and is freed at once; a good one is held until
    // CMDIBUSYOFF.
    g_bind.Get(kRmFreeResource)(r);
  }
}

void CMDIBUSYOFF(RESOURCEHANDLE* resource, HCURSOR previous) {
  // The old cursor goes back first, so the one on screen never belongs to a resource already
  // freed.
  SetCursor(previous);
  if (resource) g_bind.Get(kRmFreeResource)(resource);
}

// Builds an 8.3 name from "$LH" and the last digits of the seconds since midnight, then asks DOS
// for its attributes until one is not found. At 14:05:09 that is 50400 + 300 + 9 = 50709, so the
// name is $LH50709 plus the extension. An empty or null directory means the root of the temporary
// drive. The file itself is not created here.
DWORD CMDITEMPNAME(const char* directory, char* out, const char* extension, WORD size) {
  if (!out || size == 0) return kCmdBadParameters;
  out[0] = 0;
  std::string dir = directory ? directory : "";
  auto root = [] {
    char r[4] = {static_cast<char>(GetTempDrive(0)), ':', '\\', 0};
    return std::string(r);
  };
  if (dir.empty()) dir = root();
  DWORD last = 0xFFFFFFFFu;
  for (int tries = 0; tries < 100000; ++tries) {
    std::string base = dir;
    if (base.back() != '\\') base += '\\';
    base += kTempPrefix;
    WinLayerDateTime now{};
    WinLayerLocalTime(&now);
    DWORD seconds = now.hour * 3600u + now.minute * 60u + now.second;
    // The same second again (a clock that stands still) steps on, so that
    // taken names never hold the loop.
    if (last != 0xFFFFFFFFu && seconds <= last) seconds = last + 1;
    last = seconds;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(seconds));
    // "$LH" takes three of the eight characters, which leaves five digits, enough for the day's
    // highest second, 86399.
    size_t room = 8 - std::strlen(kTempPrefix);
    // A tight buffer shortens the number. With size 20, "C:\TEMP\$LH" (11), ".SU4" (4) and the
    // terminator, 4 digits remain, so 50709 becomes 0709.
    size_t fits = size > base.size() + std::strlen(extension) + 1 ? size - base.size() - std::strlen(extension) - 1 : 0;
    if (fits < room) room = fits;
    if (room == 0) return kCmdBadParameters;
    size_t n = std::strlen(digits);
    std::string name = base + (n > room ? std::string(digits + n - room) : std::string(digits)) + extension;
    WORD attr = 0;
    WORD e = DosGetFileAttributes(name.c_str(), &attr);
    // Not finding the file is the wanted answer here: the name is free. A successful query means
    // it is taken, and the loop goes on with the next second.
    if (e == DOSERR_FILE_NOT_FOUND) {
      CopyName(out, size, name.c_str());
      return 0;
    }
    if (e == DOSERR_PATH_NOT_FOUND || e == DOSERR_ACCESS_DENIED || e == DOSERR_INVALID_DRIVE ||
        e == kDosWriteProtected) {
      // An unusable directory is swapped for the temporary drive's root. If the root itself fails,
      // its error is returned, so the fallback can't repeat.
      if (dir == root()) return e;
      dir = root();
      // Forgetting the last number lets the search in the new directory begin from the clock
      // again.
      last = 0xFFFFFFFFu;
    } else if (e) {
      return e;
    }
  }
  return kCmdBadParameters;
}

void CMDISTARTTIMER() {
  // An interval already read is reused. While it is 0 the setting is looked up again on each
  // start, so a value added later still takes effect.
  if (g_files.interval == 0) {
    ObjsSettingKey key{1, kTimerSetting};
    WORD type = 0;
    char value[32] = {};
    if (Imp(kObjsReadSetting)(0, 0, &key, &type, value, sizeof value) == 0) {
      if (type == kObjsSettingInteger) {
        // An integer setting arrives as raw bytes in the text buffer and is copied out; a negative
        // one becomes 0. A setting of another type is read as decimal text.
        LONG v = 0;
        std::memcpy(&v, value, sizeof v);
        g_files.interval = v > 0 ? static_cast<DWORD>(v) : 0;
      } else {
        g_files.interval = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
      }
    }
  }
  // An interval of 0 means no watching: shared files still open, but no timer is started.
  if (g_files.interval == 0) return;
  if (Imp(kEmStartTimer)(CMDITIMERCALLBACK, g_files.interval) == 0) g_files.timer = true;
}

void CMDITIMERCALLBACK() {
  // The timer runs outside any command: a missing library stops it quietly.
  if (g_bind.Require({kObjsSessionE, kObjsGetPersistence, kVmEmPostEvent, kEmStopTimer})) return;
  ObjsSession* session = g_bind.Get(kObjsSessionE)();
  HINSTANCE module = 0;
  void* iface = nullptr;
  g_bind.Get(kObjsGetPersistence)(&module, &iface);
  auto* p = static_cast<PrstInterface*>(iface);
  bool anyShared = false;
  // Works on a copy of the list because posting an event can run code that changes the session's
  // files; each entry is then checked again before it is read.
  std::vector<ObjsFile*> files = session ? session->files : std::vector<ObjsFile*>();
  for (ObjsFile* f : files) {
    if (!LiveFile(session, f) || !f->shared || f->closed) continue;
    // Set before the skips below, so a shared file that already has news or no handle still keeps
    // the timer going.
    anyShared = true;
    // A file already marked is not asked about or announced again until the mark is cleared. The
    // pending file is still being prepared and is left alone.
    if (f->newVersions || f == g_files.pending || !p || !f->handle) continue;
    WORD waiting = 0;
    // A failed query ends this tick without a message. The timer keeps running and asks again at
    // the next one.
    if (p->waiting(f->handle, &waiting)) break;
    if (waiting) {
      f->newVersions = true;
      // The event takes a pointer it may write through, so it gets a copy of the name rather than
      // the store's own string.
      std::string name = f->name;
      g_bind.Get(kVmEmPostEvent)(kEvNewVersions, kFlagOn, name.data());
    }
  }
  // No open shared file is left to watch, so the timer stops itself; reading the next shared file
  // starts it again.
  if (!anyShared) {
    g_bind.Get(kEmStopTimer)(CMDITIMERCALLBACK);
    g_files.timer = false;
  }
}

// Writes a file's version data and decides where it goes. A pending file makes this a shared save
// under the pending name; otherwise the name and type choose the kind, and a file without a kind
// gets no data. Returns 0, the "noted" code, which callers treat as done, or an error.
DWORD CMDIWRITEDATA(ObjsSession* session, const char* name, const char* newName, ObjsFile* file, WORD type,
                    WORD second, WORD command, bool undo, COMMANDERROR* error) {
  PrstInterface* p = Prst();
  if (!p) return kVmErrLoadLibrary;
  ObjsFile* pending = Pending(session);
  BYTE kind = kPrstKindShared;
  if (!pending) {
    // The new name counts when there is one, because saving under another name can change the
    // kind, for instance to the shared extension.
    kind = CMDIISSHAREDFILE(newName ? newName : name, second, type, command);
    if (kind == kKindNone) {
      // The sheet is told the file carries no version data. The handles are closed and the shared
      // mark dropped, unless the file is flagged to keep them.
      Imp(kSsNoVersionData)(name);
      if (!file->keepHandles) {
        if (file->handle) p->close(file->handle);
        if (file->handle2) p->close(file->handle2);
        file->handle = file->handle2 = 0;
        file->shared = false;
      }
      return 0;
    }
  }
  // Taken before the handle is replaced below, since the undo record needs the one the file had on
  // entry.
  const DWORD former = file->handle;
  DWORD r = 0;
  // A new name, a pending shared save or a file without a handle needs a fresh data file.
  // Otherwise the data is written through the open handle.
  if (newName || pending || !file->handle) {
    const char* target = pending ? g_files.pendingName : newName ? newName : name;
    DWORD h = 0;
    r = p->create(target, kind, 1, 0, 0, file, &h);
    if (r == 0 || r == kPrstNoted) {
      if (pending) {
        // The shared file's former handle stays until the shared save ends.
        if (file->handle2) p->close(file->handle2);
        // Parked in the second slot so that CMDISAVESHAREDWORKER can put it back if the shared
        // save fails in phase 5.
        file->handle2 = file->handle;
      } else if (file->handle) {
        // Closed after the create has succeeded, so a failed create leaves the file with its
        // working handle.
        p->close(file->handle);
      }
      file->handle = h;
    }
  } else {
    r = p->write(file->handle, 0, 0, 0, file, 0, 0, 0);
  }
  // Access denied means nothing was stored, so the sheet is told that the file still has changes.
  if (r == kPrstAccessDenied) FileChanged(session, name);
  if (r && r != kPrstNoted) return RecordPrst(error, r, file->handle, name);
  // Writing a shared copy posts no undo record.
  if (kind == kPrstKindSharedCopy) return r;
  if (undo && UndoKept(session)) {
    UndoSharedStateRecord rec{};
    rec.kind = kUndoSharedState;
    rec.handle = former;
    if (newName) CopyName(rec.sharedName, sizeof rec.sharedName, newName);
    // Without a new name the name field carries nothing, and the short form of the record is
    // posted.
    PostUndo(session, &rec, static_cast<WORD>(newName ? sizeof rec : kUndoSharedShort));
    Resume(kEvFilesClosed);
  }
  return r;
}

DWORD CMDIUNSEAL(ObjsSession* session, const char* name, const char* localCopy, WORD phase) {
  // In phase 2 the worksheet in use is the local copy, so that is what gets unsealed; the other
  // phases work on the file named in the command.
  const char* target = phase == 2 && localCopy && *localCopy ? localCopy : name;
  WORD state = 0;
  DWORD e = Imp(kSsFileState)(session, target, &state);
  // Asks the sheet for the state first, so a file that isn't sealed is not sent an unseal.
  if (e == 0 && state != kSsNotSealed) e = Imp(kSsSealE)(session, target, g_files.sealText.c_str(), kSsUnseal);
  Imp(kSsSetGlobalProtection)(session, target, 0);
  // Undo steps from before the unseal are dropped along with the sealed state.
  if (UndoKept(session)) Imp(kSsClearUndo)(session);
  // The seal text is not kept a moment longer than the shared save needs it.
  g_files.sealText.assign(g_files.sealText.size(), '\0');
  g_files.sealText.clear();
  ClearPending();
  return e;
}

void CmdFilesReset() {
  if (g_files.timer && g_bind.Require({kEmStopTimer}) == 0) g_bind.Get(kEmStopTimer)(CMDITIMERCALLBACK);
  g_files.timer = false;
  // Zeroing the interval makes the next start read the setting again.
  g_files.interval = 0;
  g_files.sealRefused = false;
  g_files.sealText.clear();
  ClearPending();
}

// ---------------------------------------------------------------------------
// Opening, saving and closing
// ---------------------------------------------------------------------------

DWORD CMDIFILEOPENWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 2);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  SetChecked(block);
  // Command 0x0A04 shares this worker but ends after the argument check, even when the block asks
  // to perform.
  if (block->code == 0x0A04 || !Perform(block)) return 0;
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotRead, kPrstModule);
  PrstInterface* p = Prst();
  Busy busy;
  // A pending file was prepared with its handle by an earlier command, so it goes straight to the
  // read; any other file is opened by name first.
  ObjsFile* file = Pending(session);
  bool shared = file != nullptr;
  DWORD r = 0;
  if (file) {
    busy.On();
    Post(kEvReadTracking, kFlagOff);
    r = p->read(&file->handle, 0, file, 0, 0, 0);
  } else {
    WORD type = 0, second = 0;
    FileType(block, 1, &type, &second);
    const BYTE kind = CMDIISSHAREDFILE(name, second, type, block->code);
    if (kind == kKindNone) return 0;
    DWORD handle = 0;
    r = p->open(name, kind, 1, 0, 0, nullptr, &handle);
    // A worksheet without version data is the ordinary case and not an error, so the open ends
    // with nothing read.
    if (r == kPrstNoFile || r == kPrstNoData) return 0;
    if (r) return RecordPrst(error, r, handle, name);
    busy.On();
    // Tracking is off from before the file object exists until the read is over, and both the
    // failing and the succeeding path turn it back on.
    Post(kEvReadTracking, kFlagOff);
    r = Imp(kVmObjsCreateFile)(name, &file, kObjsFileRead);
    if (r || !file) {
      p->close(handle);
      Post(kEvReadTracking, kFlagOn);
      return Record(error, r ? r : kCmdOutOfMemory, name);
    }
    file->handle = handle;
    shared = kind == kPrstKindShared;
    r = p->read(&file->handle, 0, file, 0, 0, 0);
  }
  if (r) {
    // Recorded before DropFile, because the module may need the still open handle to give its
    // error text.
    RecordPrst(error, r, file->handle, name);
    // Tracking of new and current versions comes back on whatever the read
    // did, and no half-read file object stays behind.
    Post(kEvReadTracking, kFlagOn);
    DropFile(file);
    ClearPending();
    return r;
  }
  AfterRead(session, file, shared, Text(block, 2));
  return 0;
}

DWORD CMDISHAREDLOADWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 3);
  const char* name = Text(block, 0);
  WORD type = 0, second = 0;
  FileType(block, 1, &type, &second);
  if (!name) return Fail(error, block, 0, kCmdBadParameters);
  // This command accepts one file type, the shared copy, with a second word of 0; anything else
  // marks slot 1 as wrong.
  if (type != kTypeSharedCopy || second != 0) return Fail(error, block, 1, kCmdBadParameters);
  if (!Text(block, 2)) return Fail(error, block, 2, kCmdBadParameters);
  if (!Text(block, 3)) return Fail(error, block, 3, kCmdBadParameters);
  SetChecked(block);
  if (!Perform(block)) return 0;
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotRead, kPrstModule);
  PrstInterface* p = Prst();
  DWORD handle = 0;
  DWORD r = p->open(name, kPrstKindSharedCopy, 1, 0, 0, nullptr, &handle);
  if (r == kPrstNoFile || r == kPrstNoData) return 0;
  if (r) return RecordPrst(error, r, handle, name);
  Post(kEvReadTracking, kFlagOff);
  ObjsFile* file = nullptr;
  r = Imp(kVmObjsCreateFile)(name, &file, kObjsFileRead);
  if (r || !file) {
    p->close(handle);
    Post(kEvReadTracking, kFlagOn);
    return Record(error, r ? r : kCmdOutOfMemory, name);
  }
  file->handle = handle;
  Imp(kObjsSetSharedName)(file, Text(block, 2));
  // Slot 2 gives the shared file's name and slot 3 the local copy's. Both are stored before the
  // read.
  CopyName(file->localCopy, sizeof file->localCopy, Text(block, 3));
  r = p->read(&file->handle, 0, file, 0, 0, 0);
  if (r) {
    // The sheet ends such a load itself, so no error is recorded and a result of its own is
    // returned; cleanup is the same as for a failure.
    if (r != kPrstLoadStopped) RecordPrst(error, r, file->handle, name);
    Post(kEvReadTracking, kFlagOn);
    DropFile(file);
    return r == kPrstLoadStopped ? kLoadStoppedResult : r;
  }
  // Does its own finishing instead of calling AfterRead, which would also forget a pending file.
  Post(kEvVersionData, kFlagOn, file);
  Post(kEvReadTracking, kFlagOn);
  if (UndoKept(session)) PostFileUndo(session, kUndoFileRead, file);
  return 0;
}

namespace {
// A failed save drops the pending file; one done with a note is done.
DWORD SaveEnded(DWORD r) {
  if (r && r != kPrstNoted) ClearPending();
  return r == kPrstNoted ? 0 : r;
}
}  // namespace

DWORD CMDIFILESAVEWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 1);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  SetChecked(block);
  if (!Perform(block)) return 0;
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotSave, kPrstModule);
  ObjsSession* session = SessionNow();
  ObjsFile* pending = Pending(session);
  // A worksheet's save carries its version data in the worksheet, unless
  // the block names a type of its own.
  WORD type = kTypeWorksheet, second = 0;
  // A block that has a slot 2 replaces the default type, even with 0 if that slot holds no
  // integer.
  if (Slot(block, 2)) FileType(block, 2, &type, &second);
  // The pending file comes first because the name in the block may be the temporary one, which
  // need not lead to it.
  ObjsFile* file = pending;
  if (!file) FindFile(name, &file);
  DWORD r = 0;
  if (block->options & kOptKeepName) {
    if (!file) return 0;
    // No new name is passed, so a file that isn't pending is written through its open handle if it
    // has one.
    r = CMDIWRITEDATA(session, name, nullptr, file, type, second, block->code, true, error);
  } else {
    const char* newName = Text(block, 1);
    if (!file) {
      // The file has no version data, but the save is still noted for undo, with a zero handle and
      // the new name if there is one.
      if (UndoKept(session)) {
        UndoSharedStateRecord rec{};
        rec.kind = kUndoSharedState;
        CopyName(rec.sharedName, sizeof rec.sharedName, newName);
        PostUndo(session, &rec, static_cast<WORD>(newName ? sizeof rec : kUndoSharedShort));
      }
      return 0;
    }
    if (pending) {
      Imp(kObjsSetSharedName)(file, g_files.pendingName);
    } else {
      Imp(kObjsSetSharedName)(file, name);
      // The mark is cleared on a save under a name, so the timer asks about this file again.
      file->newVersions = false;
    }
    r = CMDIWRITEDATA(session, name, newName, file, type, second, block->code, true, error);
  }
  return SaveEnded(r);
}

DWORD CMDISHAREDSAVEASWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 3);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  SetChecked(block);
  if (!Perform(block)) return 0;
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotSave, kPrstModule);
  ObjsSession* session = SessionNow();
  ObjsFile* file = nullptr;
  // A file unknown to the store has no versions to save, which counts as success.
  if (FindFile(name, &file) || !file) return 0;
  WORD type = 0, second = 0;
  FileType(block, 2, &type, &second);
  if (const char* copy = Text(block, 3)) Imp(kObjsSetSharedName)(file, copy);
  DWORD r = CMDIWRITEDATA(session, name, Text(block, 1), file, type, second, block->code, true, error);
  return SaveEnded(r);
}

DWORD CMDIFILECLOSEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 0);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsFile* file = nullptr;
  if (FindFile(name, &file) || !file) return 0;
  // While undo is kept, the object stays in the store, marked closed and with its handles open, so
  // undo has something to bring back. The mark in slot 0 overrides this and drops the file for
  // good.
  if (UndoKept(session) && !(Slot(block, 0)->extra & kKeepForUndoMark)) {
    Suspend(kEvFilesClosed);
    file->closed = true;
    PostFileUndo(session, kUndoFileClosed, file);
    Resume(kEvFilesClosed);
  } else {
    DropFile(file);
  }
  return 0;
}

DWORD CMDICLOSEALLWORKER(CommandControlBlock* block, COMMANDERROR*, ObjsSession* session) {
  SetChecked(block);
  const bool kept = UndoKept(session);
  // DropFile takes objects out of the store while the loop runs, so the loop goes over a copy and
  // checks that each entry is still there.
  std::vector<ObjsFile*> files = session ? session->files : std::vector<ObjsFile*>();
  // The first pass just posts the undo records; marking the files as closed is left to the
  // performing pass.
  if ((block->flags & kCcbFirstPass) && kept) {
    for (ObjsFile* f : files) PostFileUndo(session, kUndoFileClosed, f);
    return 0;
  }
  if (!Perform(block)) return 0;
  for (ObjsFile* f : files) {
    if (!LiveFile(session, f)) continue;
    if (kept) {
      Suspend(kEvFilesClosed);
      f->closed = true;
      // The start and end notices come as a pair around no changes, telling listeners that the
      // file's contents went as a whole.
      Imp(kVmObjsNotify)(kObjsClassFile, kObjsEventBulkStart, f, 0, nullptr);
      Imp(kVmObjsNotify)(kObjsClassFile, kObjsEventBulkEnd, f, 0, nullptr);
      Resume(kEvFilesClosed);
    } else {
      DropFile(f);
    }
  }
  return 0;
}

DWORD CMDIDISCARDPENDINGWORKER(CommandControlBlock* block, COMMANDERROR*) {
  SetChecked(block);
  ObjsSession* session = SessionNow();
  // Finds the file whose former handle a shared save parked in the second slot; if several have
  // one, the last in the list is taken.
  ObjsFile* holder = nullptr;
  if (session)
    for (ObjsFile* f : session->files)
      if (f->handle2) holder = f;
  // Two cases exclude each other: with a parked handle just that handle is freed, and the closed
  // files kept for undo are dropped only when there is none.
  if (holder) {
    if (PrstInterface* p = Prst()) p->free(&holder->handle2);
    holder->handle2 = 0;
    if (!holder->shared) holder->localCopy[0] = 0;
  } else if (session) {
    std::vector<ObjsFile*> files = session->files;
    for (ObjsFile* f : files) {
      if (!LiveFile(session, f) || !f->closed) continue;
      // The removed event is held back while the object goes, since users saw this file close
      // earlier.
      Suspend(kEvRemoved);
      DropFile(f);
      Resume(kEvRemoved);
    }
  }
  // Stays suspended when the worker returns; writing data with undo kept, or closing a file,
  // resumes the event later.
  Suspend(kEvFilesClosed);
  return 0;
}

DWORD CMDIFILECHECKWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 0);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  SetChecked(block);
  ObjsFile* file = nullptr;
  DWORD r = FindFile(name, &file);
  // While performing, a file unknown to the store is fine; in a pure check it is an error that
  // marks the slot.
  if (r == kObjsNoFile && Perform(block)) return 0;
  return r ? Fail(error, block, 0, r, name) : 0;
}

DWORD CMDIFILEOPTIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 1);
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsFile* file = nullptr;
  // A missing name reaches FindFile as null, is answered as "no file", and so ends quietly with 0.
  if (FindFile(Text(block, 0), &file) || !file) return 0;
  if (DWORD e = Imp(kObjsSetFileOption)(session, file, Int(block, 1))) return Record(error, e, file->name.c_str());
  return 0;
}

DWORD CMDIRESETWORKER(CommandControlBlock*) {
  // The pending file and the timer belong to the files the reset drops.
  CmdFilesReset();
  Imp(kObjsReset)();
  return 0;
}

// ---------------------------------------------------------------------------
// Sealing and the shared save
// ---------------------------------------------------------------------------

namespace {
DWORD Sealed(ObjsSession* session, CommandControlBlock* block, COMMANDERROR* error, const std::string& name,
             const std::string& sharedName, const std::string& sealText, ObjsFile* file);
}  // namespace

DWORD CMDISEALWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 2);
  for (WORD i = 0; i < 3; ++i)
    if (!Text(block, i)) return Fail(error, block, 2, kCmdBadParameters);
  // Copies are needed because Sealed later writes the temporary file name over slot 0 of this same
  // block.
  std::string name = Text(block, 0);
  std::string sharedName = Text(block, 1);
  std::string sealText = Text(block, 2);
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsSession* session = SessionNow();
  WORD state = 0;
  DWORD e = Imp(kSsFileState)(session, name.c_str(), &state);
  if (e == kSsNoMemory) return Record(error, kCmdOutOfMemory);
  if (e) return Record(error, e, name.c_str());
  // Returned without being recorded. The dispatcher passes 797 on as file status for the commands
  // whose result it persists, and shows it as a message for others.
  if (state != kSsNotSealed) return kMsgAlreadySealed;
  ObjsFile* file = nullptr;
  bool created = false;
  // A worksheet without versions gets a file object here, since the shared save needs one. The
  // flag lets a failed seal remove it again.
  if (FindFile(name.c_str(), &file) || !file) {
    if (DWORD c = Imp(kVmObjsCreateFile)(name.c_str(), &file, kObjsFileShared)) return Record(error, c, name.c_str());
    created = true;
  }
  DWORD r = Sealed(session, block, error, name, sharedName, sealText, file);
  // A refused or failed seal leaves no file object of its own behind.
  if (r && created && LiveFile(session, file)) DropFile(file);
  return r;
}

namespace {

DWORD Sealed(ObjsSession* session, CommandControlBlock* block, COMMANDERROR* error, const std::string& name,
             const std::string& sharedName, const std::string& sealText, ObjsFile* file) {
  DWORD e = 0;

  // 1. The named ranges without protected cells.
  std::vector<std::string> list;
  bool unprotectedWithVersions = false;
  WORD count = 0;
  if (DWORD c = Imp(kSsRangeNameCount)(session, name.c_str(), &count)) return Record(error, c, name.c_str());
  // The sheet numbers its range names from 1, so the count itself is a valid index.
  for (WORD i = 1; i <= count; ++i) {
    char range[176] = {};
    if (Imp(kSsRangeName)(session, name.c_str(), i, range)) continue;
    WORD scratch = 0;
    DWORD w = Imp(kSsCellWalkNamed)(session, name.c_str(), range, 4, 2, 1, WGCBGETCELLPROTECT, &scratch);
    // The walk stops early at a protected cell, so such a range is not one to leave open.
    if (w == kSsWalkStopped) continue;
    if (w) return Record(error, w, range);
    list.push_back(range);
    if (ObjsRange* g = Imp(kVmObjsRangeOf)(range, 0, file)) {
      g->protectedCells = g->versions.empty();
      if (!g->versions.empty()) unprotectedWithVersions = true;
    }
  }

  // 2. Nothing would stay open to versions: the user decides.
  if (list.empty() || !unprotectedWithVersions) {
    HINSTANCE resources = g_bind.Require({kRmGetModuleHandle}) ? 0 : g_bind.Get(kRmGetModuleHandle)();
    HWND owner = FindWindow(kSealOwnerClass, nullptr);
    // Asked before any protection is touched, so a "no" leaves the sheet's protection as it was.
    // The answer 815 goes back unrecorded, like 797.
    if (!Imp(kSsConfirm)(resources, kDialogConfirm, kTitleWarning, static_cast<WORD>(kMsgSealQuestion),
                         kButtonsYesNo, kHelpSeal, owner))
      return kMsgNoUnprotected;
  }

  // 3. Protect the file but the listed ranges, and seal it.
  if (Imp(kSsSetGlobalProtection)(session, name.c_str(), 0))
    return Record(error, kMsgGlobalProtection, name.c_str());
  // Order matters: with global protection off, all cells are protected, then the listed ranges are
  // opened, and global protection goes on last. Opening the ranges first would be undone by
  // protecting all cells.
  if (Imp(kSsSetCellProtection)(session, name.c_str(), 1)) return Record(error, kMsgCellProtection, name.c_str());
  for (const std::string& range : list) {
    if (range.empty()) return Record(error, kMsgEmptyRange);
    Imp(kSsUnprotectRange)(session, name.c_str(), range.c_str());
  }
  if (Imp(kSsSetGlobalProtection)(session, name.c_str(), 1))
    return Record(error, kMsgGlobalProtection, name.c_str());
  Suspend(kEvSealing);
  e = Imp(kSsSealE)(session, name.c_str(), sealText.c_str(), kSsSeal);
  // Resumed before the result is tested, so a failed seal doesn't leave the event suspended.
  Resume(kEvSealing);
  if (e) return Record(error, kMsgCannotSeal, name.c_str());
  // Kept once the seal has succeeded, because CMDIUNSEAL needs the same text after the shared
  // save.
  g_files.sealText = sealText;

  // 4. The sheet saves the worksheet under a temporary name for the shared
  // save; the next write goes to the shared file.
  char temp[kObjsLocalNameBytes] = {};
  char dir[DOS_MAX_PATH] = {};
  // TEMP is preferred to TMP. With neither set, the empty directory makes CMDITEMPNAME use the
  // temporary drive's root.
  if (!EnvValue("TEMP", dir, sizeof dir)) EnvValue("TMP", dir, sizeof dir);
  if (DWORD t = CMDITEMPNAME(dir, temp, kLocalExtension, sizeof temp)) return Record(error, t, name.c_str());
  // Slot 0 also serves as output: the sheet reads the temporary name from it for its own save.
  if (Imp(kEmSetArg)(Slot(block, 0), kCcbText, temp, static_cast<WORD>(std::strlen(temp) + 1), 0))
    return Record(error, kCmdOutOfMemory);
  CopyName(file->localCopy, sizeof file->localCopy, temp);
  file->shared = true;
  CopyName(g_files.pendingName, sizeof g_files.pendingName, sharedName.c_str());
  // Set last, so each failing return above leaves no pending file for the next save to pick up.
  g_files.pending = file;
  return 0;
}

}  // namespace

DWORD CMDISHAREDOPENWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 2);
  // Slot 0 receives the local name further down. It must have data, but that may be an empty
  // string, which Text would refuse.
  if (!Slot(block, 0) || !Slot(block, 0)->data) return Fail(error, block, 0, kCmdBadParameters);
  const char* sharedText = Text(block, 1);
  if (!sharedText) return Fail(error, block, 1, kCmdBadParameters);
  const std::string sharedName = sharedText;
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsSession* session = SessionNow();
  if (UndoKept(session)) Imp(kSsClearUndo)(session);
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotRead, kPrstModule);
  PrstInterface* p = Prst();
  DWORD handle = 0;
  DWORD r = p->open(sharedName.c_str(), kPrstOpenByName, 1, 0, 0, nullptr, &handle);
  // A note is not a failure: the open goes on, and the note is recorded at the end once everything
  // is in place.
  const bool noted = r == kPrstNoted;
  if (r && !noted) {
    RecordPrst(error, r, handle, sharedName.c_str());
    // The module can hand out a handle even when the open fails, so it is closed after the error
    // has been recorded with it.
    if (handle) p->close(handle);
    return r;
  }
  char local[kObjsLocalNameBytes] = {};
  r = p->localName(handle, nullptr, local);
  if (r) {
    RecordPrst(error, r, handle, sharedName.c_str());
    p->close(handle);
    return r;
  }
  ObjsFile* file = nullptr;
  r = Imp(kVmObjsCreateFile)(local, &file, kObjsFileShared);
  if (r || !file) {
    p->close(handle);
    return Record(error, r ? r : kCmdOutOfMemory, sharedName.c_str());
  }
  if (Imp(kEmSetArg)(Slot(block, 0), kCcbText, local, static_cast<WORD>(std::strlen(local) + 1), 0)) {
    DropFile(file);
    // The file object does not hold the handle yet, so DropFile doesn't close it and it must be
    // closed here.
    p->close(handle);
    return Record(error, kCmdOutOfMemory);
  }
  CopyName(file->localCopy, sizeof file->localCopy, local);
  // From here on the file object holds the handle, and DropFile closes it.
  file->handle = handle;
  // Left suspended on return; AfterRead resumes it once the worksheet opened under the local name
  // has been read.
  Suspend(kEvSealing);
  CopyName(g_files.pendingName, sizeof g_files.pendingName, sharedName.c_str());
  file->shared = true;
  g_files.pending = file;
  return noted ? Record(error, kPrstNoted, sharedName.c_str()) : 0;
}

DWORD CMDISHAREDCOMMITWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 0);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kCmdBadParameters);
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsSession* session = SessionNow();
  ObjsFile* file = Pending(session);
  PrstInterface* p = Prst();
  // Without a pending file, its handle or a loaded module there is no shared save under way to
  // commit.
  if (!file || !file->handle || !p) return Record(error, kMsgNotInvoked);
  DWORD r = p->commit(file->handle, file, file->localCopy);
  if (r && r != kPrstNoted) return RecordPrst(error, r, file->handle, name);
  // Reached on success or with a note; after a failed commit the file stays pending.
  ClearPending();
  return 0;
}

DWORD CMDISAVESHAREDWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 1);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kCmdBadParameters);
  const WORD phase = Int(block, 1);
  SetChecked(block);
  if (!Perform(block)) return 0;
  ObjsFile* file = nullptr;
  DWORD found = FindFile(name, &file);
  // In these phases the sheet's name may not lead to the file object, so the pending file stands
  // in. If there is none, nothing is left to do.
  if (phase == 2 || phase == 3) {
    if (found || !file) file = Pending(session);
    if (!file) return 0;
  } else if (found || !file) {
    return Record(error, found ? found : kObjsNoFile, name);
  }
  // Phase 1 drops the file with its handles and ends; the unsealing below is for phases 2 to 5.
  if (phase == 1) {
    DropFile(file);
    ClearPending();
    return 0;
  }
  if (phase < 2 || phase > 5) return 0;
  PrstInterface* p = Prst();
  DWORD result = 0;
  // Copied because the field is emptied below, while the name is still needed for deleting and
  // unsealing.
  const std::string local = file->localCopy;
  if (phase == 5) {
    if (p && file->handle) {
      p->detach(file->handle);
      p->free(&file->handle);
    }
    // The save failed: the new handle has been given up, and the one CMDIWRITEDATA parked becomes
    // the file's handle again. The error is recorded, but the cleanup below still runs.
    file->handle = file->handle2;
    file->handle2 = 0;
    result = Record(error, kPrstSaveFailed, name);
  }
  if (phase == 4 || phase == 5) Imp(kObjsSetSharedName)(file, local.c_str());
  // Phases 3 to 5 are done with the temporary worksheet. Phase 2 keeps it, because CMDIUNSEAL
  // works on that copy.
  if (phase >= 3 && !local.empty()) DosDeleteFile(local.c_str());
  if (file->shared) file->shared = false;
  file->localCopy[0] = 0;
  CMDIUNSEAL(session, name, local.c_str(), phase);
  return result;
}

DWORD CMDISEALCHECKWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 1);
  SetChecked(block);
  const bool first = (block->flags & kCcbFirstPass) != 0;
  // Each first pass starts clean, so a refusal from an earlier command can't silence this one.
  if (first) g_files.sealRefused = false;
  // The user has already been told in the first pass, so the second returns without a second
  // message.
  if ((block->flags & kCcbSecondPassRefused) && g_files.sealRefused) return 0;
  if (!Perform(block)) return 0;
  ObjsFile* file = nullptr;
  if (FindFile(Text(block, 0), &file) || !file) return 0;
  const WORD seal = Int(block, 1);
  if (file->shared && seal == 0) {
    Record(error, kMsgSharedSeal, file->name.c_str());
    g_files.sealRefused = true;
    // The dispatcher shows the recorded message but keeps this result as it is, so the sheet can
    // recognise the refusal.
    return kCmdRefused;
  }
  // The ranges' protection marks follow the seal state on the later pass, after the first has let
  // the change through. Unsealing clears them; sealing sets them where the check finds protected
  // cells.
  if (!first) {
    for (ObjsRange* g : file->ranges)
      g->protectedCells = seal ? CMDIRANGEPROTECTCHECK(session, g->name.c_str(), file->name.c_str()) ==
                                     kMsgProtectedCells
                               : false;
    Imp(kVmObjsNotify)(kObjsClassFile, kObjsEventShared, file, seal, nullptr);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Refreshing
// ---------------------------------------------------------------------------

DWORD CMDIREFRESHWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 0);
  const char* name = Text(block, 0);
  if (!name) return Fail(error, block, 0, kMsgNoFile);
  ObjsFile* file = nullptr;
  // The file tests run before the block is marked as checked, so a check without perform also
  // reports a file that isn't shared or has nothing new.
  if (DWORD e = FindFile(name, &file)) return Fail(error, block, 0, e, name);
  if (!file->shared) return Fail(error, block, 0, kMsgNotShared, name);
  if (!file->newVersions) return Fail(error, block, 0, kMsgNoRefresh, name);
  SetChecked(block);
  if (!Perform(block)) return 0;
  if (CMDILOADPERSISTENCE()) return Record(error, kMsgCannotRead, kPrstModule);
  Busy busy;
  busy.On();
  DWORD r = Prst()->refresh(file->handle, file, 0, 0, 0);
  if (r) return RecordPrst(error, r, file->handle, name);
  // Cleared after a successful refresh so the timer asks about this file again. After an error the
  // mark stays, and the refresh can be tried once more.
  file->newVersions = false;
  Post(kEvRefreshed, kFlagOn);
  return 0;
}

}  // namespace q7wcmd
