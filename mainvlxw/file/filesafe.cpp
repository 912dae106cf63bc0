// Safe replacement of a file by a save, and the backup copy built on it.
//
// The new contents never go over the old file: they are written to a
// sibling "$NW" file, finished and flushed, renamed to "$RD" (ready: a
// "$RD" file is always whole), and then renamed over the target in one
// step, after which the folder is flushed. A crash at any point leaves the
// old file or the new one whole under the target's name. What a killed save
// leaves beside it is cleared by the next save of that file; a swap left
// half-done by an older form of this code (the target renamed away) is
// finished when the file is next opened or saved.
#include <cstring>
#include <initializer_list>

#include "file_neighbours.h"
#include "fileerr.h"
#include "fileops.h"
#include "fscall.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj_internal.h"

namespace {

constexpr const char* kExtWriting = "$NW";
constexpr const char* kExtReady = "$RD";
constexpr const char* kExtAside = "$OL";

void sibling(PathObj* out, const PathObj* target, const char* ext) {
  PathCopy(out, target);
  PathSetComponents(out, nullptr, ext, 1);
}

bool extIsText(const PathObj* p, uint16_t text) {
  char ext[kPathTextMax + 1], want[16];
  PathGetPart(ext, p, kPartExt);
  MessageTextCopy(text, want, sizeof want);
  return want[0] && StrCompareNoCase(ext, want) == 0;
}

bool exists(const PathObj* p) {
  FileStatRec st;
  return PathStatInfo(&st, p) == 0;
}

// The ready file takes the target's name in one rename over the old file,
// so the name holds a whole file at every instant. A backup is a second
// name given to the old file before that rename, moved to the backup name
// only once the new file is in place: a failed replacement leaves the old
// backup as it was.
int swapIn(const PathObj* target, const char* backupExt) {
  PathObj ready, aside;
  sibling(&ready, target, kExtReady);
  sibling(&aside, target, kExtAside);
  const bool keep = backupExt && exists(target);
  if (keep) {
    if (exists(&aside)) {
      if (int c = FileDelete(&aside)) return OsErrorToMessage(uint16_t(c));
    }
    if (int c = FileLink(target, &aside)) return OsErrorToMessage(uint16_t(c));
  }
  if (int c = FileReplace(&ready, target)) {
    if (keep) FileDelete(&aside);
    return OsErrorToMessage(uint16_t(c));
  }
  if (keep) {
    PathObj backup;
    sibling(&backup, target, backupExt);
    if (int c = FileReplace(&aside, &backup)) {
      FileDelete(&aside);
      return OsErrorToMessage(uint16_t(c));
    }
  }
  return 0;
}

// The finished, closed "$NW" file becomes "$RD".
int markReady(FileSafeSave* s) {
  PathObj ready;
  sibling(&ready, &s->target, kExtReady);
  if (int c = FileReplace(&s->temp, &ready)) return OsErrorToMessage(uint16_t(c));
  return 0;
}

bool isWorkName(const PathObj* p) {
  char ext[kPathTextMax + 1];
  PathGetPart(ext, p, kPartExt);
  for (const char* own : {kExtWriting, kExtReady, kExtAside})
    if (StrCompareNoCase(ext, own) == 0) return true;
  return false;
}

}  // namespace

int FileSafeBegin(const PathObj* target, FileSafeSave* s) {
  PathCopy(&s->target, target);
  sibling(&s->temp, target, kExtWriting);
  FileHandleSetClosed(&s->handle);
  // What a killed save of this file left behind goes first.
  FileSafeRecover(target);
  return FileCreateExclusive(&s->temp, &s->handle);
}

void FileSafeAbort(FileSafeSave* s) {
  FileHandleCloseAny(&s->handle);
  FileHandleSetClosed(&s->handle);
  FileDelete(&s->temp);
}

int FileSafeCommit(FileSafeSave* s, const char* backupExt, FileHandleRec* reservation) {
  int e = FileFinishWrite(&s->handle);
  FileHandleRec h = s->handle;
  // The contents are on the disk before any name points at them.
  if (e == 0) {
    if (uint16_t f = OsCommit(uint16_t(h.handle))) e = OsErrorToMessage(OsErrorClassify(f));
  }
  int c = OsClose(uint16_t(h.handle));
  FileHandleSetClosed(&s->handle);
  if (e == 0 && c != 0) e = OsErrorToMessage(OsErrorClassify(uint16_t(c)));
  if (e == 0) e = markReady(s);
  bool reopen = reservation && !FileHandleIsClosed(reservation);
  if (e == 0 && reopen) FileHandleCloseReserve(reservation);
  if (e == 0) e = swapIn(&s->target, backupExt);
  if (reopen && FileHandleIsClosed(reservation)) {
    int c = FileOpenReserve(&s->target, reservation, 0);
    if (e == 0 && c != 0) e = OsErrorToMessage(uint16_t(c));
  }
  if (e != 0) {
    FileDelete(&s->temp);
    PathObj ready;
    sibling(&ready, &s->target, kExtReady);
    if (exists(&s->target)) FileDelete(&ready);
  }
  return e;
}

int FileSafeRecover(const PathObj* target) {
  if (isWorkName(target)) return 0;
  PathObj writing, ready, aside;
  sibling(&writing, target, kExtWriting);
  sibling(&ready, target, kExtReady);
  sibling(&aside, target, kExtAside);
  int changed = 0;
  // An unfinished file is never used; a finished one or the set-aside old
  // one takes the name only when nothing holds it.
  if (exists(&writing) && FileDelete(&writing) == 0) changed = 1;
  for (const PathObj* left : {&ready, &aside}) {
    if (!exists(left)) continue;
    int c = exists(target) ? FileDelete(left) : FileReplace(left, target);
    if (c == 0) changed = 1;
  }
  return changed;
}

int FileSafeRecoverMissing(const PathObj* target) {
  if (isWorkName(target) || exists(target)) return 0;
  return FileSafeRecover(target);
}

int FileBackup(FileHandleRec* source, const PathObj* path) {
  char bakExt[16];
  MessageTextCopy(3354, bakExt, sizeof bakExt);
  PathObj target;
  PathCopy(&target, path);
  PathSetComponents(&target, nullptr, bakExt, 1);
  PathObj probe;
  PathCopy(&probe, &target);
  int16_t id = -1;
  if (FileFindByPath(&probe, &id)) return 9268;
  // The backup is built beside the old backup and replaces it whole.
  FileSafeSave s;
  if (FileSafeBegin(&target, &s) != 0) return 9269;
  uint32_t src = FileHandleValue(source);
  uint32_t dst = FileHandleValue(&s.handle);
  uint32_t saved = 0;
  FileTell(src, &saved);
  FileSeek(src, 0, 0);
  bool ended = false, failed = false;
  char block[1024];
  while (!ended && !failed) {
    uint16_t got = 0;
    int r = FileRead(src, block, sizeof block, &got);
    if (r == fc::kReadFailed) {
      failed = true;
      break;
    }
    if (got && FileWrite(dst, block, got, nullptr) != 0) failed = true;
    if (r == fc::kShortRead) ended = true;
  }
  int result = 9269;
  if (ended && !failed) {
    OsFileStatus st{};
    if (OsFileInfo(uint16_t(source->handle), 1, &st, sizeof st) == 0)
      OsSetFileTime(uint16_t(s.handle.handle), 1, &st, sizeof st);
    if (OsCommit(uint16_t(s.handle.handle)) == 0) result = 0;
  }
  FileSeek(src, int32_t(saved), 0);
  int closed = FileCloseAfterRead(0, &s.handle);
  if (result == 0 && closed != 0) result = closed;
  if (result == 0) result = markReady(&s) ? 9269 : 0;
  if (result == 0) result = swapIn(&target, nullptr) ? 9269 : 0;
  if (result != 0) {
    FileDelete(&s.temp);
    return result;
  }
  const bool older = extIsText(path, 3329), current = extIsText(path, 3330);
  if (older || current) {
    PathObj side;
    PathCopy(&side, path);
    PathSetComponents(&side, nullptr, older ? "FMT" : "FM3", 1);
    FormatFileBackup(&side);
  }
  return 0;
}
