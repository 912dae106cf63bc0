// File-system call layer over the DOS services of the Windows layer.
#include "fscall.h"

#include <win/dos.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "pathobj.h"

// Turns file, drive, clock and environment requests into DOS calls and returns 0 or an error code,
// with results in the caller's variables. Most failures pass through dosFail, often by way of
// checked, so that the caller sees DOS's more exact code where there is one. Searches share one
// find area, which OsOpen also overwrites, so a search must be finished before a file is opened or
// another search begins. The environment block is built at first use and kept.
extern char** environ;

namespace {

// The one find area of the layer; every search points DOS at it first.
DosFindArea g_findArea;

// A failed service: DOS's extended error, or the service's own code when
// the extended error is "invalid function".
uint16_t dosFail(uint16_t code) {
  // The extended error describes the latest failure, so it has to be asked for before another DOS
  // call is made.
  DosExtendedError info{};
  uint16_t ext = DosGetExtendedError(&info);
  if (ext == 0 || ext == DOSERR_INVALID_FUNCTION) return code;
  return ext;
}

// Success is answered without asking DOS, because the extended error may still hold an earlier
// failure.
uint16_t checked(uint16_t code) { return code == 0 ? 0 : dosFail(code); }

void fillFindRecord(OsFindRecord* out) {
  std::memset(out, 0, sizeof *out);
  out->writeDate = g_findArea.date;
  out->writeTime = g_findArea.time;
  out->size = g_findArea.size;
  out->allocSize = g_findArea.size;
  out->attribute = g_findArea.attribute;
  // Thirteen bytes hold an 8.3 name of up to 12 characters and its zero; the zero set at index 12
  // bounds the strlen below.
  std::memcpy(out->name, g_findArea.name, 13);
  out->name[12] = 0;
  out->nameLength = uint8_t(std::strlen(out->name));
}

// The environment block as DOS lays it out: entries, a double zero, a
// string count and the program's full path.
struct EnvBlock {
  std::string bytes;
  uint16_t pathOffset = 0;
  bool built = false;
};
EnvBlock g_env;

void buildEnv() {
  if (g_env.built) return;
  // The block is built once, so later changes to environ are not seen and pointers handed out into
  // it stay valid.
  g_env.built = true;
  for (char** e = environ; e && *e; ++e) {
    g_env.bytes += *e;
    g_env.bytes.push_back('\0');
  }
  if (g_env.bytes.empty()) g_env.bytes.push_back('\0');
  // With the single entry A=1 the entries take 4 bytes, this zero 1 and the string count 2, so
  // pathOffset is 7.
  g_env.bytes.push_back('\0');
  g_env.bytes.push_back('\1');
  g_env.bytes.push_back('\0');
  g_env.pathOffset = uint16_t(g_env.bytes.size());
  char host[4096];
  ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
  char dos[DOS_MAX_PATH + 1] = "";
  if (n > 0) {
    host[n] = 0;
    if (DosPathFromHost(host, dos, sizeof dos) != 0) dos[0] = 0;
  }
  g_env.bytes += dos;
  g_env.bytes.push_back('\0');
}

}  // namespace

void* OsFindArea() { return &g_findArea; }

// Refuses the drive letter that a one-floppy machine is not using at the moment. Bits 6 and 7 of
// the equipment list are non-zero with two or more floppies, where both letters are real. A
// version word of 0x1403 means 3.20, the first version asked for its logical drive map.
uint16_t OsFloppyCheck(uint16_t drive) {
  if (drive != 1 && drive != 2) return 0;
  if ((BiosGetEquipmentList() & 0xC0) != 0) return 0;
  if (BiosSingleFloppyDrive() == drive - 1) return 0;
  uint16_t v = DosGetVersion();
  uint16_t major = v & 0xFF, minor = v >> 8;
  if (major > 3 || (major == 3 && minor >= 20)) {
    BYTE letter = 0xFF;
    if (DosIoctlGetLogicalDriveMap(BYTE(drive), &letter) == 0 && (letter == 0 || letter == drive)) return 0;
  }
  return fs::kErrPhantomDrive;
}

uint16_t OsPathFloppyCheck(const char* name) {
  if (name == nullptr || name[0] == 0 || name[1] != ':') return 0;
  char c = name[0];
  if (c == 'A' || c == 'a') return OsFloppyCheck(1);
  if (c == 'B' || c == 'b') return OsFloppyCheck(2);
  return 0;
}

// The low four bits of openFlags say what to do with an existing file, the next four with a
// missing one: 0x12 replaces or creates, 0x01 opens an existing file and refuses a missing one.
// *action is set before the file is created or opened, so it counts only when 0 is returned.
uint16_t OsOpen(const char* name, uint16_t* handle, uint16_t* action, uint32_t, uint16_t attribute,
                uint16_t openFlags, uint16_t openMode, uint32_t reserved) {
  if (uint16_t e = OsPathFloppyCheck(name)) return e;
  if (reserved != 0) return fs::kErrBadParameter;
  DosSetDta(&g_findArea);
  // Hidden and system files must be asked for by attribute, or they would pass for missing.
  bool found = DosFindFirst(name, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM) == 0;
  bool create = false;
  if (found) {
    switch (openFlags & 0x0F) {
      case 0: return fs::kErrOpenRefused;
      case 1: *action = fs::kActionOpened; break;
      case 2: *action = fs::kActionReplaced; create = true; break;
      default: return fs::kErrBadParameter;
    }
  } else {
    switch ((openFlags >> 4) & 0x0F) {
      case 0: return fs::kErrOpenRefused;
      case 1: *action = fs::kActionCreated; create = true; break;
      default: return fs::kErrBadParameter;
    }
  }
  WORD h = 0;
  if (create) {
    if (uint16_t e = DosCreateFile(name, attribute, &h)) return dosFail(e);
    // The create call takes no access mode, so the new file is closed and opened again with the
    // caller's.
    if (uint16_t e = DosCloseFile(h)) return dosFail(e);
  }
  if (uint16_t e = DosOpenFile(name, BYTE(openMode & 0xFF), &h)) return dosFail(e);
  *handle = h;
  return 0;
}

uint16_t OsClose(uint16_t handle) { return checked(DosCloseFile(handle)); }

uint16_t OsCommit(uint16_t handle) {
  uint16_t v = DosGetVersion();
  uint16_t major = v & 0xFF, minor = v >> 8;
  if (major > 3 || (major == 3 && minor >= 30)) return checked(DosCommitFile(handle));
  // Before DOS 3.30 there is no commit call; closing a duplicate handle makes DOS write out the
  // file's data and directory entry while the caller's handle stays open.
  WORD dup = 0;
  if (uint16_t e = DosDuplicateHandle(handle, &dup)) return dosFail(e);
  return checked(DosCloseFile(dup));
}

uint16_t OsChangeDir(const char* dir, uint32_t reserved) {
  if (uint16_t e = OsPathFloppyCheck(dir)) return e;
  if (reserved != 0) return fs::kErrBadParameter;
  return checked(DosChangeDirectory(dir));
}

uint16_t OsSeek(uint16_t handle, int32_t distance, uint16_t origin, uint32_t* position) {
  DWORD pos = 0;
  uint16_t e = DosSeekFile(handle, distance, BYTE(origin), &pos);
  if (e) return dosFail(e);
  if (position) *position = pos;
  return 0;
}

uint16_t OsDelete(const char* name, uint32_t reserved) {
  if (uint16_t e = OsPathFloppyCheck(name)) return e;
  if (reserved != 0) return fs::kErrBadParameter;
  return checked(DosDeleteFile(name));
}

// Returns one record per call, so *count must come in as 1. No search handle is given out:
// OsFindNext carries on from what DOS left in the find area.
uint16_t OsFindFirst(const char* pattern, uint16_t*, uint16_t attributeMask, OsFindRecord* out, uint16_t,
                     uint16_t* count, uint32_t reserved) {
  if (uint16_t e = OsPathFloppyCheck(pattern)) return e;
  if (reserved != 0 || count == nullptr || *count != 1) return fs::kErrBadParameter;
  DosSetDta(&g_findArea);
  if (uint16_t e = DosFindFirst(pattern, attributeMask)) return dosFail(e);
  fillFindRecord(out);
  *count = 1;
  return 0;
}

uint16_t OsFindNext(uint16_t, OsFindRecord* out, uint16_t, uint16_t* count) {
  DosSetDta(&g_findArea);
  if (uint16_t e = DosFindNext()) return dosFail(e);
  fillFindRecord(out);
  if (count) *count = 1;
  return 0;
}

uint16_t OsFindClose(uint16_t) { return 0; }

// The unlock comes first and stays done if the lock then fails.
uint16_t OsLockRange(uint16_t handle, const OsLockRegion* unlock, const OsLockRegion* lock) {
  if (unlock) {
    if (uint16_t e = DosUnlockRegion(handle, unlock->offset, unlock->length)) return dosFail(e);
  }
  if (lock) {
    DosDiskReset();
    if (uint16_t e = DosLockRegion(handle, lock->offset, lock->length)) return dosFail(e);
  }
  return 0;
}

uint16_t OsRename(const char* oldName, const char* newName, uint32_t reserved) {
  if (reserved != 0) return fs::kErrBadParameter;
  return checked(DosRenameFile(oldName, newName));
}

uint16_t OsReplace(const char* newName, const char* target) { return checked(DosReplaceFile(newName, target)); }

uint16_t OsLink(const char* oldName, const char* newName) { return checked(DosLinkFile(oldName, newName)); }

// A DOS write of zero bytes cuts or extends the file at the current position, which is left at the
// new end.
uint16_t OsSetSize(uint16_t handle, uint32_t size) {
  DWORD pos = 0;
  if (uint16_t e = DosSeekFile(handle, LONG(size), 0, &pos)) return dosFail(e);
  DWORD done = 0;
  return checked(DosWriteFile(handle, "", 0, &done));
}

// The buffer must have room for DOS_MAX_CURDIR bytes: *count is written, not read as a limit. It
// includes the zero, so DOCS gives 5.
uint16_t OsCurrentDir(uint16_t drive, char* buffer, uint16_t* count) {
  char dir[DOS_MAX_CURDIR] = "";
  if (uint16_t e = DosGetCurrentDirectory(BYTE(drive), dir)) return dosFail(e);
  size_t n = std::strlen(dir);
  std::memcpy(buffer, dir, n + 1);
  if (count) *count = uint16_t(n + 1);
  return 0;
}

uint16_t OsCurrentDrive(uint16_t* drive, uint32_t* driveMap) {
  *drive = uint16_t(DosGetCurrentDrive() + 1);
  if (driveMap) *driveMap = 0;
  return 0;
}

uint16_t OsFileInfo(uint16_t handle, uint16_t level, OsFileStatus* out, uint16_t) {
  if (level != 1) return fs::kErrBadLevel;
  WORD time = 0, date = 0;
  if (uint16_t e = DosGetFileTime(handle, &time, &date)) return dosFail(e);
  // The size is the position at the file's end; the caller's position is noted first and put back
  // afterwards.
  DWORD here = 0, end = 0, back = 0;
  if (uint16_t e = DosSeekFile(handle, 0, 1, &here)) return dosFail(e);
  if (uint16_t e = DosSeekFile(handle, 0, 2, &end)) return dosFail(e);
  if (uint16_t e = DosSeekFile(handle, LONG(here), 0, &back)) return dosFail(e);
  out->createDate = out->createTime = out->accessDate = out->accessTime = 0;
  out->writeDate = date;
  out->writeTime = time;
  out->size = end;
  return 0;
}

uint16_t OsSetFileTime(uint16_t handle, uint16_t, const OsFileStatus* in, uint16_t) {
  return checked(DosSetFileTime(handle, in->writeTime, in->writeDate));
}

uint16_t OsVolumeInfo(uint16_t drive, uint16_t level, OsVolumeRecord* out, uint16_t size) {
  if (drive == 1 || drive == 2) {
    if (uint16_t e = OsFloppyCheck(drive)) return e;
  }
  if (level != 1 || size < sizeof(OsVolumeRecord)) return fs::kErrVolume;
  DosDiskFree f{};
  if (DosGetDiskFreeSpace(BYTE(drive), &f) == 0xFFFF) return fs::kErrVolume;
  out->fileSystemId = 0;
  out->sectorsPerUnit = f.sectorsPerCluster;
  out->unitsTotal = f.totalClusters;
  out->unitsFree = f.freeClusters;
  out->bytesPerSector = f.bytesPerSector;
  return 0;
}

uint16_t OsRead(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  DWORD got = 0;
  uint16_t e = DosReadFile(handle, buffer, count, &got);
  if (done) *done = uint16_t(got);
  return checked(e);
}

uint16_t OsWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  DWORD put = 0;
  uint16_t e = DosWriteFile(handle, buffer, count, &put);
  if (done) *done = uint16_t(put);
  return checked(e);
}

uint16_t OsDateTime(OsDateTimeRecord* out) {
  BYTE h, m, s, hs, mo, d, wd;
  WORD y;
  DosGetTime(&h, &m, &s, &hs);
  DosGetDate(&y, &mo, &d, &wd);
  out->hours = h;
  out->minutes = m;
  out->seconds = s;
  out->hundredths = hs;
  out->day = d;
  out->month = mo;
  out->year = y;
  out->weekday = wd;
  return 0;
}

uint16_t OsSelectDrive(uint16_t drive) {
  if (uint16_t e = OsFloppyCheck(drive)) return e;
  DosDiskFree f{};
  // The free-space call serves as a test that the drive exists, before the current drive is
  // changed.
  if (DosGetDiskFreeSpace(BYTE(drive), &f) == 0xFFFF) return fs::kErrPhantomDrive;
  DosSetCurrentDrive(BYTE(drive - 1));
  return 0;
}

// Rounds up to ticks of 55 ms: 1 and 55 give 1, 56 gives 2.
uint32_t OsSleepTicks(uint32_t ms) {
  // The addition carries into the high word, as the 32-bit sum does.
  uint64_t sum = uint64_t(ms) + 54;
  return uint32_t(sum / 55);
}

uint16_t OsSleep(uint32_t ms) {
  if (ms == 0) return 0;
  uint32_t ticks = OsSleepTicks(ms);
  BYTE h, m, s, hs;
  DosGetTime(&h, &m, &s, &hs);
  // Busy-waits on the DOS clock, counting each change of the hundredths as one tick. The first
  // change may come early, and a step from 99 back to a low value still counts.
  for (uint32_t count = 0; count < ticks; ++count) {
    BYTE last = hs;
    do DosGetTime(&h, &m, &s, &hs);
    while (hs == last);
  }
  return 0;
}

uint16_t OsEnvProgramPath(const char** environment, uint16_t* offset) {
  buildEnv();
  *environment = g_env.bytes.data();
  *offset = g_env.pathOffset;
  return 0;
}

uint16_t OsEnvScan(const char* name, const char** value) {
  buildEnv();
  *value = nullptr;
  size_t n = std::strlen(name);
  const char* p = g_env.bytes.data();
  while (*p) {
    // The equals sign must follow at once, so that PATH does not match PATHEXT.
    if (std::strncmp(p, name, n) == 0 && p[n] == '=') {
      *value = p + n + 1;
      return 0;
    }
    p += std::strlen(p) + 1;
  }
  return 1;
}

// Gives the length of the first element with its semicolon: for C:\A;D:\B it is 5. Zero means the
// list has ended.
uint16_t OsListElement(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  const char* p = text;
  while (*p && *p != ';') ++p;
  if (*p == ';') ++p;
  return uint16_t(p - text);
}

// Bit 0 of control looks in the current directory first; bit 1 makes list the name of an
// environment variable that holds the directories. The first match wins, and buffer is written
// only on success.
uint16_t OsSearchPath(uint16_t control, const char* list, const char* fileName, char* buffer, uint16_t size) {
  char candidate[520] = "";
  bool found = false;
  OsFindRecord rec;
  uint16_t one = 1;
  if (control & 1) {
    one = 1;
    if (OsFindFirst(fileName, nullptr, 0, &rec, sizeof rec, &one, 0) == 0) {
      PathObj cur;
      if (PathFromCurrentDir(&cur) == 0) {
        PathGetDirText(candidate, &cur, 1);
        std::strncat(candidate, fileName, sizeof candidate - std::strlen(candidate) - 1);
        found = true;
      }
    }
  }
  if (!found) {
    const char* text = list;
    if (control & 2) {
      if (OsEnvScan(list, &text) != 0) return fs::kErrNotFound;
    }
    while (text && *text) {
      uint16_t n = OsListElement(text);
      if (n == 0) break;
      char element[520];
      uint16_t k = n < sizeof element - 1 ? n : uint16_t(sizeof element - 1);
      std::memcpy(element, text, k);
      element[k] = 0;
      // Moving on here, by the full length, lets the continue below skip a bad element without
      // looping on it, even if the copy was cut to 519 bytes.
      text += n;
      if (k > 0 && element[k - 1] == ';') element[k - 1] = 0;
      PathObj dir;
      if (!PathSetAsDirectory(&dir, element)) continue;
      PathGetDirText(candidate, &dir, 1);
      std::strncat(candidate, fileName, sizeof candidate - std::strlen(candidate) - 1);
      one = 1;
      if (OsFindFirst(candidate, nullptr, 0, &rec, sizeof rec, &one, 0) == 0) {
        found = true;
        break;
      }
    }
  }
  if (!found) return fs::kErrNotFound;
  if (std::strlen(candidate) >= size) return fs::kErrNotFound;
  std::memcpy(buffer, candidate, std::strlen(candidate) + 1);
  return 0;
}
