// File handles, the whole-file lock, the current worksheet file and its
// diversions into a container value or a memory image.
#include "filehandle.h"
#include "msgnum.h"

#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

#include "file_neighbours.h"
#include "fileerr.h"
#include "fileops.h"
#include "fscall.h"
#include "openfile.h"

// Opens, locks, reads, writes and closes files through small handle records, and keeps one of them
// as the current file. Reads and writes on the current record go to a container value while a
// container is open, and a memory image can take the place of the handle for reads, seeks and the
// stream calls. These diversions are global state, so a call's effect depends on what was begun
// before it. Closing a record first closes the container that sits on it, then gives back the
// lock, then the handle.
FileHandleRec CurrentFileHandle = {-1, 0, 0};
PathObj CurrentFilePath = {};
CMContainer CurrentContainer = nullptr;
CMValue CurrentValue = nullptr;
uint32_t CurrentValuePosition = 0;
// Set while the library writes a value for FileWrite; StreamSeek does nothing during that time.
uint16_t ContainerWriteBusy = 0;
// Zeroed before a library call; a non-zero value afterwards is taken as the error class of that
// call.
uint16_t BentoErrorClass = 0;
CMType CurrentValueType = nullptr;
CMObject CurrentValueObject = nullptr;
CMObject FormatDescriptionObject = nullptr;
MemImage FileMemImage = {};

// Copies the current file's state without opening or closing anything. The memory image, the busy
// flag and the error class are not part of the copy.
CurrentFileKept::CurrentFileKept()
    : handle_(CurrentFileHandle),
      container_(CurrentContainer),
      value_(CurrentValue),
      position_(CurrentValuePosition),
      type_(CurrentValueType),
      object_(CurrentValueObject),
      description_(FormatDescriptionObject) {
  PathCopy(&path_, &CurrentFilePath);
}

// Overwrites the current state without closing it, so whatever was opened in the meantime must be
// closed before this object goes out of scope.
CurrentFileKept::~CurrentFileKept() {
  CurrentFileHandle = handle_;
  PathCopy(&CurrentFilePath, &path_);
  CurrentContainer = container_;
  CurrentValue = value_;
  CurrentValuePosition = position_;
  CurrentValueType = type_;
  CurrentValueObject = object_;
  FormatDescriptionObject = description_;
}

namespace {

OsLockRegion g_lockRegion = {0, 0xFFFFFFFFu};

uint16_t handleOf(uint32_t rec) { return uint16_t(rec & 0xFFFF); }

// Compares the packed record, flags included. A value taken before the lock flag changed therefore
// no longer matches the current file.
bool diverted(uint32_t rec) { return CurrentContainer != nullptr && rec == FileHandleValue(&CurrentFileHandle); }

// The globals are cleared before the library runs, so that nothing the
// close calls back into sees a container being freed; what the value code
// remembers of it goes too.
void closeCurrentContainer() {
  CMContainer c = CurrentContainer;
  CurrentContainerForget();
  CMCLOSECONTAINER(c);
}

// Closing the record that the container sits on closes the container.
void containerCheck(const FileHandleRec* rec) {
  if (CurrentContainer == nullptr || FileHandleValue(rec) != FileHandleValue(&CurrentFileHandle)) return;
  closeCurrentContainer();
  // A copy is passed because FileFindByPath may rewrite its argument into canonical form, and
  // CurrentFilePath must stay as it is.
  PathObj path;
  PathCopy(&path, &CurrentFilePath);
  int16_t id = -1;
  if (!PathIsEmpty(&path) && FileFindByPath(&path, &id)) {
    FileSetContainerWord1(id, 0);
    FileSetContainerWord2(id, 0);
  }
}

int releaseLock(FileHandleRec* rec) {
  if (!(rec->flags & kHandleLocked)) return 0;
  return FileReservationLock(0, rec, nullptr);
}

int closeHandle(FileHandleRec* rec) {
  uint16_t e = OsClose(uint16_t(rec->handle));
  // The record is marked closed even when the close failed, so that the same handle number is not
  // closed a second time.
  FileHandleSetClosed(rec);
  return e ? OsErrorClassify(e) : 0;
}

}  // namespace

// Drops the pointers only. The caller must have kept the container if it still has to be closed,
// as closeCurrentContainer does.
void CurrentContainerForget() {
  CurrentContainer = nullptr;
  CurrentValue = nullptr;
  CurrentValueType = nullptr;
  CurrentValueObject = nullptr;
  FormatDescriptionObject = nullptr;
}

uint32_t FileHandleValue(const FileHandleRec* rec) {
  uint32_t v;
  std::memcpy(&v, rec, 4);
  return v;
}
void FileHandleSetClosed(FileHandleRec* rec) {
  rec->handle = -1;
  rec->flags = 0;
  rec->spare = 0;
}
bool FileHandleIsClosed(const FileHandleRec* rec) { return FileHandleValue(rec) == kHandleClosedValue; }

void FileContainerClose(const FileHandleRec* rec) { containerCheck(rec); }

// The limit does not count the header, so the block must hold limit plus kMemImageHeader bytes. It
// stays locked until MemImageEnd, because base points into it.
void MemImageBegin(HGLOBAL block, uint32_t limit) {
  FileMemImage.mode = 1;
  FileMemImage.position = 0;
  FileMemImage.limit = limit;
  FileMemImage.end = 0;
  FileMemImage.block = block;
  FileMemImage.base = static_cast<uint8_t*>(GlobalLock(block)) + kMemImageHeader;
}

void MemImageEnd() {
  // The block is unlocked but not freed; it stays with the caller. Growth may have replaced the
  // handle, so the caller must read it from FileMemImage before this call clears it.
  if (FileMemImage.block) GlobalUnlock(FileMemImage.block);
  FileMemImage = MemImage{};
}

int FileOpenMode(const PathObj* path, FileHandleRec* rec, uint16_t flags, uint16_t mode, int lock) {
  // A record that is already open is used as it stands, and path, flags and mode then play no part
  // in an open.
  if (FileHandleIsClosed(rec)) {
    FileSafeRecoverMissing(path);
    char native[kPathNativeMax + 1];
    if (!PathToNativeText(native, path->text)) {
      FileHandleSetClosed(rec);
      return fc::kBadName;
    }
    uint16_t h = 0, action = 0;
    if (uint16_t e = OsOpen(native, &h, &action, 0, 0, flags, mode, 0)) {
      FileHandleSetClosed(rec);
      return OsErrorClassify(e);
    }
    rec->handle = int16_t(h);
    rec->flags = 0;
    rec->spare = 0;
  }
  if (lock) {
    int c = FileSeek(FileHandleValue(rec), 0, 0);
    if (c == 0) c = FileReservationLock(1, rec, path);
    if (c != 0) {
      // A failed lock also closes a record that was open on entry, except that a reserve handle
      // stays open.
      FileHandleClose(rec);
      return c;
    }
  }
  return 0;
}

int FileOpenRead(const PathObj* p, FileHandleRec* r, int lock) {
  return FileOpenMode(p, r, fs::kExistOpen, fs::kModeReadDenyNone, lock);
}
// Makes a missing file but keeps the contents of an existing one; FileCreateExclusive replaces
// them.
int FileOpenExclusive(const PathObj* p, FileHandleRec* r, int lock) {
  return FileOpenMode(p, r, fs::kExistOpen | fs::kMissingCreate, fs::kModeRwDenyAll, lock);
}
int FileOpenExistingExclusive(const PathObj* p, FileHandleRec* r) {
  return FileOpenMode(p, r, fs::kExistOpen, fs::kModeRwDenyAll, 0);
}
int FileCreateExclusive(const PathObj* p, FileHandleRec* r) {
  return FileOpenMode(p, r, fs::kExistReplace | fs::kMissingCreate, fs::kModeRwDenyAll, 0);
}

// Opens in every case and overwrites the record, so the record must not hold an open handle.
// Others may still read the file but not write it. The reserve flag set at the end protects the
// handle from FileHandleClose.
int FileOpenReserve(const PathObj* path, FileHandleRec* rec, int create) {
  FileSafeRecoverMissing(path);
  char native[kPathNativeMax + 1];
  if (!PathToNativeText(native, path->text)) {
    FileHandleSetClosed(rec);
    return fc::kBadName;
  }
  uint16_t flags = create ? (fs::kExistOpen | fs::kMissingCreate) : fs::kExistOpen;
  uint16_t h = 0, action = 0;
  if (uint16_t e = OsOpen(native, &h, &action, 0, 0, flags, fs::kModeRwDenyWrite, 0)) {
    FileHandleSetClosed(rec);
    return OsErrorClassify(e);
  }
  rec->handle = int16_t(h);
  rec->flags = kHandleReserve;
  rec->spare = 0;
  return 0;
}

// On a reserve handle only the lock is released and the handle stays open; FileHandleCloseReserve
// is the mirror image. The first error is returned, but a failed unlock does not prevent the
// close.
int FileHandleClose(FileHandleRec* rec) {
  containerCheck(rec);
  if (FileHandleIsClosed(rec)) return 0;
  int c = releaseLock(rec);
  if (!(rec->flags & kHandleReserve)) {
    int e = closeHandle(rec);
    if (c == 0) c = e;
  }
  return c;
}

int FileHandleCloseReserve(FileHandleRec* rec) {
  containerCheck(rec);
  if (FileHandleIsClosed(rec)) return 0;
  int c = releaseLock(rec);
  if (rec->flags & kHandleReserve) {
    int e = closeHandle(rec);
    if (c == 0) c = e;
  }
  return c;
}

int FileHandleCloseAny(FileHandleRec* rec) {
  containerCheck(rec);
  // The container has been closed by now even if a save is in progress; only the handle and its
  // lock are spared.
  if (FileSaveInProgress() || FileHandleValue(rec) == 0xFFFFFFFFu || FileHandleIsClosed(rec)) return 0;
  int c = releaseLock(rec);
  int e = closeHandle(rec);
  return c ? c : e;
}

int FileRead(uint32_t rec, void* buffer, uint16_t count, uint16_t* got) {
  if (got) *got = 0;
  if (count == 0) return 0;
  // The container is asked before the memory image, and the image before the handle. A short read
  // is reported as kShortRead, with the bytes obtained in got.
  if (diverted(rec)) {
    BentoErrorClass = 0;
    uint32_t n = CMREADVALUEDATA(CurrentValue, buffer, CurrentValuePosition, count);
    if (n > count) n = count;
    CurrentValuePosition += n;
    if (got) *got = uint16_t(n);
    return n < count ? fc::kShortRead : BentoErrorClass;
  }
  uint16_t n = 0;
  if (FileMemImage.mode) {
    uint32_t n32 = 0;
    StreamRead(buffer, count, &n32);
    n = uint16_t(n32);
  } else if (OsRead(handleOf(rec), buffer, count, &n) != 0) {
    return fc::kReadFailed;
  }
  if (got) *got = n;
  return n < count ? fc::kShortRead : 0;
}

// Goes past container and memory image straight to the handle. On failure got is left as it was.
int FileReadRaw(uint32_t rec, uint16_t count, void* buffer, uint16_t* got) {
  uint16_t n = 0;
  if (OsRead(handleOf(rec), buffer, count, &n) != 0) return fc::kReadFailed;
  if (got) *got = n;
  return n < count ? fc::kShortRead : 0;
}

int FileWrite(uint32_t rec, const void* buffer, uint16_t count, uint16_t* put) {
  if (put) *put = 0;
  if (count == 0) return 0;
  if (diverted(rec)) {
    // The library may move the stream while it writes; StreamSeek ignores such moves until the
    // flag is cleared.
    ContainerWriteBusy = 1;
    BentoErrorClass = 0;
    CMWRITEVALUEDATA(CurrentValue, buffer, CurrentValuePosition, count);
    if (uint16_t failed = BentoErrorClass) {
      // Later writes go to the handle itself. The stream may move again
      // while the close writes what the container has, and the write's
      // error is the one returned, whatever the close reports.
      ContainerWriteBusy = 0;
      closeCurrentContainer();
      BentoErrorClass = failed;
      return failed;
    }
    // Advances only after success, so a failed write leaves the position where it was.
    CurrentValuePosition += count;
    ContainerWriteBusy = 0;
    if (put) *put = count;
    return 0;
  }
  uint16_t n = 0;
  if (uint16_t e = OsWrite(handleOf(rec), buffer, count, &n)) return OsErrorClassify(e);
  if (put) *put = n;
  return n < count ? fc::kShortWrite : 0;
}

// The buffer needs max + 1 bytes for the closing zero. A line longer than max is returned in
// pieces, the rest by the next call. Character 26 counts as the end of the file.
int FileReadLine(uint32_t rec, uint16_t max, char* buffer, uint16_t* length) {
  uint16_t len = 0;
  int result = 0;
  while (len < max) {
    char c = 0;
    uint16_t got = 0;
    int r = FileRead(rec, &c, 1, &got);
    if (r == fc::kReadFailed) { result = fc::kReadFailed; break; }
    if (r != 0 || got == 0 || c == 26) { result = fc::kShortRead; break; }
    if (c == '\r') {
      char next = 0;
      r = FileRead(rec, &next, 1, &got);
      // The character after a lone carriage return belongs to the next line, so it is given back.
      if (r == 0 && got == 1 && next != '\n') FileSeek(rec, -1, 1);
      break;
    }
    if (c == '\t') {
      // Tabs fill up to the next multiple of 8: after two characters stop is 8, after eight it is
      // 16. A stop at or beyond max ends the piece without any blanks.
      uint16_t stop = uint16_t((len / 8 + 1) * 8);
      if (stop >= max) break;
      while (len < stop) buffer[len++] = ' ';
      continue;
    }
    // Zero bytes and line feeds are dropped; a line feed alone does not end a line.
    if (c == 0 || c == '\n') continue;
    buffer[len++] = c;
  }
  buffer[len] = 0;
  if (length) *length = len;
  return result;
}

int FileSeek(uint32_t rec, int32_t offset, uint16_t origin) {
  if (FileMemImage.mode) {
    switch (origin) {
      case 0: FileMemImage.position = uint32_t(offset); break;
      // A negative offset works because the unsigned addition wraps, so -1 steps back by one byte.
      case 1: FileMemImage.position += uint32_t(offset); break;
      case 2: FileMemImage.position = FileMemImage.end + uint32_t(offset); break;
      default: break;
    }
    return 0;
  }
  uint32_t pos = 0;
  return OsSeek(handleOf(rec), offset, origin, &pos) ? fc::kSeekFailed : 0;
}

int FileTell(uint32_t rec, uint32_t* position) {
  if (FileMemImage.mode) {
    *position = FileMemImage.position;
    return 0;
  }
  uint16_t e = OsSeek(handleOf(rec), 0, 1, position);
  return e ? OsErrorClassify(e) : 0;
}

int StreamWrite(const void* buffer, uint32_t count, uint32_t* put) {
  if (put) *put = 0;
  if (!FileMemImage.mode) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      // OsWrite takes a 16-bit count, so larger amounts go in pieces: 100000 bytes become 65520
      // and 34480.
      uint16_t chunk = uint16_t(count - done > 0xFFF0 ? 0xFFF0 : count - done);
      uint16_t n = 0;
      if (uint16_t e = OsWrite(uint16_t(CurrentFileHandle.handle), p + done, chunk, &n)) return OsErrorClassify(e);
      done += n;
      // A short piece ends the loop but still returns 0, so the caller has to compare put with
      // count.
      if (n < chunk) break;
    }
    if (put) *put = done;
    return 0;
  }
  MemImage& m = FileMemImage;
  // Grows on an exact fill too: with limit 1024, position 1000 and 24 bytes the new limit is 2048.
  if (uint64_t(m.position) + count >= m.limit) {
    uint32_t limit = m.limit;
    while (limit <= m.position + count) limit += 1024;
    // A locked block cannot be moved, so it is unlocked for the reallocation. If that fails the
    // old block is still valid and is locked again, with its contents intact.
    GlobalUnlock(m.block);
    HGLOBAL nb = GlobalReAlloc(m.block, limit + kMemImageHeader, GMEM_MOVEABLE);
    if (nb == 0) {
      m.base = static_cast<uint8_t*>(GlobalLock(m.block)) + kMemImageHeader;
      return msg::kOutOfMemory;
    }
    m.block = nb;
    m.base = static_cast<uint8_t*>(GlobalLock(nb)) + kMemImageHeader;
    m.limit = limit;
  }
  std::memcpy(m.base + m.position, buffer, count);
  m.position += count;
  if (m.position > m.end) m.end = m.position;
  if (put) *put = count;
  return 0;
}

int StreamRead(void* buffer, uint32_t count, uint32_t* got) {
  if (got) *got = 0;
  if (!FileMemImage.mode) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      uint16_t chunk = uint16_t(count - done > 0xFFF0 ? 0xFFF0 : count - done);
      uint16_t n = 0;
      if (uint16_t e = OsRead(uint16_t(CurrentFileHandle.handle), p + done, chunk, &n)) return OsErrorClassify(e);
      done += n;
      if (n < chunk) break;
    }
    if (got) *got = done;
    return 0;
  }
  MemImage& m = FileMemImage;
  // Bounded by limit and not by end, because end starts at 0 and follows writes only; a block
  // handed over already filled could not be read otherwise.
  uint32_t n = m.position < m.limit ? m.limit - m.position : 0;
  if (n > count) n = count;
  std::memcpy(buffer, m.base + m.position, n);
  m.position += n;
  if (got) *got = n;
  return 0;
}

int StreamSeek(int32_t offset, uint16_t origin) {
  if (ContainerWriteBusy) return 0;
  return FileSeek(FileHandleValue(&CurrentFileHandle), offset, origin) ? 9236 : 0;
}

int StreamTell(uint32_t* position) {
  return FileTell(FileHandleValue(&CurrentFileHandle), position) ? 9236 : 0;
}

int DriveIsFixed(uint16_t drive) {
  WORD fixed = 1;
  // A drive that cannot answer the question counts as fixed.
  if (DosIoctlIsRemovable(BYTE(drive), &fixed) != 0) return 1;
  return fixed ? 1 : 0;
}

int FileReservationLock(int acquire, FileHandleRec* rec, const PathObj* path) {
  if (!acquire) {
    if (!(rec->flags & kHandleLocked)) return 0;
    // The flag goes first, so a failed unlock is reported once and not tried again at the close.
    rec->flags = uint8_t(rec->flags & ~kHandleLocked);
    OsLockRegion whole = {0, 0xFFFFFFFFu};
    return OsLockRange(uint16_t(rec->handle), &whole, nullptr) > 1 ? fc::kLockFailed : 0;
  }
  if (rec->flags & kHandleLocked) return 0;
  // A reservation on a removable drive is closed and opened anew before it is locked. This needs a
  // path with a drive letter and colon.
  if ((rec->flags & kHandleReserve) && path && path->driveLen == 2) {
    // The mask turns a small letter into a capital: 'c' becomes 'C' and gives drive 3.
    uint16_t drive = uint16_t((path->text[0] & 0xDF) - 'A' + 1);
    if (drive >= 1 && drive <= 26 && DriveIsFixed(drive) == 0) {
      FileHandleCloseAny(rec);
      if (int c = FileOpenReserve(path, rec, 1)) return c;
    }
  }
  // Every attempt locks the same region as the release unlocks, so that a
  // lock obtained on a retry is released like the first.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    uint16_t r = OsLockRange(uint16_t(rec->handle), nullptr, &g_lockRegion);
    if (r == 0 || r == 1) {
      rec->flags |= kHandleLocked;
      g_lockRegion.offset = 0;
      return 0;
    }
    OsSleep(500);
    // Both calls must report the cancel key before the wait is given up.
    if (KeyBreakPending() && KeyBreakPending()) {
      KeyBreakConsume();
      g_lockRegion.offset = 0;
      return fc::kCancelled;
    }
  }
  g_lockRegion.offset = 0;
  return fc::kLockFailed;
}

uint16_t g_fileSaveModeBits = 0;
PathObj g_fileSaveKeptPath{};
uint16_t FileSaveModeWord() { return g_fileSaveModeBits; }

// Cuts the file at the current position, so the position must stand at the end of the new data;
// otherwise the tail of a longer old file would remain or new data be lost. The steps after a
// failure still run, and a later error replaces an earlier one.
int FileFinishWrite(FileHandleRec* rec) {
  if (FileSaveModeWord() & kSaveModeIntoMemory) return 0;
  int result = 0;
  uint16_t h = uint16_t(rec->handle);
  uint32_t pos = 0;
  if (OsSeek(h, 0, 1, &pos) != 0 || OsSetSize(h, pos) != 0) result = 9388;
  OsDateTimeRecord now;
  OsDateTime(&now);
  OsFileStatus st;
  std::memset(&st, 0, sizeof st);
  uint16_t year = now.year < 1980 ? 1980 : now.year;
  // Day in bits 0 to 4, month from bit 5, years since 1980 from bit 9. For 15 March 2024 that is
  // 15 + 96 + 22528 = 22639. Earlier years are raised to 1980 above, as the field cannot hold
  // them.
  st.writeDate = uint16_t(now.day | (now.month << 5) | ((year - 1980) << 9));
  // Seconds are stored in steps of two, so 10:30:20 gives 10 + 960 + 20480 = 21450, and 10:30:21
  // gives the same.
  st.writeTime = uint16_t((now.seconds / 2) | (now.minutes << 5) | (now.hours << 11));
  if (OsSetFileTime(h, 1, &st, sizeof st) != 0) result = 9388;
  if (uint16_t e = OsCommit(h)) result = OsErrorToMessage(OsErrorClassify(e));
  return result;
}

int FileHandlesEnsure() { return SetHandleCount(255) < 2 ? fc::kFewHandles : 0; }
void FileHandlesRelease() {}
