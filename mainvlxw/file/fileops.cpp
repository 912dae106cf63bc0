// Whole-file operations on disk.
#include "fileops.h"

#include <win/dos.h>

#include <cstdio>
#include <cstring>

#include "file_neighbours.h"
#include "fileerr.h"
#include "fscall.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj_internal.h"
#include "workdir.h"

// The last id AllFilesExist looks up, bound included, so at its starting 0 the loop still visits
// id 0.
int16_t g_fileTargetId = 0;

namespace {

// Turns the path's text into native form and a failed conversion into kBadName; `out` needs room
// for kPathNativeMax + 1 bytes.
int nativeOf(const PathObj* p, char* out) { return PathToNativeText(out, p->text) ? 0 : fc::kBadName; }

// Gives the number of the message text that holds the extension for a kind. 0 means there is none,
// and FileKindExists then tests the path with the extension it came with.
int companionText(int kind) {
  switch (kind) {
    case 2: return 3358;
    case 3: return 3348;
    case 4: return 3352;
    case 5: return 3340;
    case 6: return 3338;
    case 7: return 3351;
    default: return 0;
  }
}

}  // namespace

// A failure comes back as a class from OsErrorClassify, not as a message number; callers that
// report it pass it through OsErrorToMessage first.
int FileDelete(const PathObj* path) {
  char n[kPathNativeMax + 1];
  if (int c = nativeOf(path, n)) return c;
  uint16_t e = OsDelete(n, 0);
  return e ? OsErrorClassify(e) : 0;
}

int FileRename(const PathObj* oldPath, const PathObj* newPath) {
  char a[kPathNativeMax + 1], b[kPathNativeMax + 1];
  if (int c = nativeOf(oldPath, a)) return c;
  if (int c = nativeOf(newPath, b)) return c;
  uint16_t e = OsRename(a, b, 0);
  return e ? OsErrorClassify(e) : 0;
}

// The safe save relies on this taking over a target that already exists, in one step.
int FileReplace(const PathObj* newPath, const PathObj* target) {
  char a[kPathNativeMax + 1], b[kPathNativeMax + 1];
  if (int c = nativeOf(newPath, a)) return c;
  if (int c = nativeOf(target, b)) return c;
  uint16_t e = OsReplace(a, b);
  return e ? OsErrorClassify(e) : 0;
}

int FileLink(const PathObj* oldPath, const PathObj* newPath) {
  char a[kPathNativeMax + 1], b[kPathNativeMax + 1];
  if (int c = nativeOf(oldPath, a)) return c;
  if (int c = nativeOf(newPath, b)) return c;
  uint16_t e = OsLink(a, b);
  return e ? OsErrorClassify(e) : 0;
}

// On success `rec` holds the open file and `out` its path. The unnumbered way takes a name from
// the system, the numbered one looks in the working directory.
int FileTempCreate(int numbered, FileHandleRec* rec, PathObj* out) {
  if (!numbered) {
    char name[160] = "";
    if (GetTempFileName(0, "DBF", 0, name) == 0) return fc::kNotFound;
    char mb[160];
    if (!TextNativeToMbcs(XlatTableCurrent(), name, mb, sizeof mb)) return fc::kBadName;
    if (PathSetParts(out, mb, nullptr, nullptr) != 0) return fc::kBadName;
    return FileOpenExclusive(out, rec, 0);
  }
  PathObj p;
  if (!PathSetAsDirectory(&p, WorkingDirText())) return fc::kBadName;
  char ext[16];
  MessageTextCopy(3330, ext, sizeof ext);
  bool free = false;
  // kNotFound from PathExists is the good answer here: with 0 and 1 taken, the loop stops with 2
  // in `p`. Any other error ends the search, since it doesn't show that the name is free.
  for (int n = 0; n < 10000 && !free; ++n) {
    char name[12];
    std::snprintf(name, sizeof name, "%d", n);
    PathSetComponents(&p, name, ext, 1);
    int c = PathExists(&p);
    if (c == fc::kNotFound) free = true;
    else if (c != 0) return c;
  }
  if (!free) return fc::kNotFound;
  PathCopy(out, &p);
  return FileOpenReserve(out, rec, 1);
}

// An earlier error outranks a failed close, which gives 9349 only when `error` is 0. With a memory
// image in use the handle is left alone.
int FileCloseAfterRead(int error, FileHandleRec* handle) {
  int closed = 0;
  if (!FileMemImage.mode) closed = FileHandleClose(handle);
  if (error) return error;
  return closed ? 9349 : 0;
}

// Returns 1 if the file is there, else 0. The caller's path is changed in place and keeps the
// companion's extension afterwards.
int FileKindExists(PathObj* path, int kind) {
  if (kind == 1) {
    char text[160];
    PathGetDirText(text, path, 1);
    char name[16];
    PathGetPart(name, path, kPartName);
    std::strncat(text, name, sizeof text - std::strlen(text) - 1);
    return PathApplyExtension(text, path, nullptr, 0) == 0 ? 1 : 0;
  }
  if (int t = companionText(kind)) {
    char ext[16];
    MessageTextCopy(uint16_t(t), ext, sizeof ext);
    PathSetComponents(path, nullptr, ext, 1);
  }
  return PathExists(path) == 0 ? 1 : 0;
}

// Returns 1 only for a file that exists but can't be opened for reserve; a missing file gives 0,
// just as one that opens does.
int FileKindOpenTest(PathObj* path, int kind) {
  if (!FileKindExists(path, kind)) return 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenReserve(path, &h, 0) != 0) return 1;
  FileHandleCloseReserve(&h);
  return 0;
}

// Returns 1 as soon as one file's path fails PathExists, and 0 when none does. Ids without a
// record or with an empty path are passed over.
int AllFilesExist() {
  for (int16_t id = 0; id <= g_fileTargetId; ++id) {
    OpenFileRec* r = FileLookup(id);
    if (r && r->path && r->path->text[0] && PathExists(r->path) != 0) return 1;
  }
  return 0;
}

// Turns `path` itself into the search pattern and appends to what the list already holds. Entries
// added before an error stay there.
int DirectoryList(PathObj* path, ChainList* list, uint16_t slot, int mode) {
  char any[16];
  MessageTextCopy(3349, any, sizeof any);
  uint16_t attr = 0;
  if (mode == 1) {
    PathSetComponents(path, any, any, 1);
    attr = 0x10;
  } else {
    PathSetComponents(path, nullptr, any, 0);
  }
  ChainIter it;
  ChainIterInit(slot, &it, list);
  ChainToEnd(&it);
  char n[kPathNativeMax + 1];
  if (int c = nativeOf(path, n)) return c;
  OsFindRecord rec;
  uint16_t one = 1;
  uint16_t e = OsFindFirst(n, nullptr, attr, &rec, sizeof rec, &one, 0);
  while (e == 0) {
    // Asking for directories returns ordinary files too, so mode 1 filters on the attribute bit.
    // The dot test drops "." and "..", and with them any name that starts with a dot.
    bool skip = rec.name[0] == '.' || (mode == 1 && !(rec.attribute & 0x10));
    if (!skip) {
      void* item = ChainAppend(&it);
      if (!item) {
        OsFindClose(0);
        return fc::kNoMemory;
      }
      FileStatRec st;
      FileStatToRecord(&st, &rec);
      std::memcpy(item, &st, sizeof st);
    }
    e = OsFindNext(0, &rec, sizeof rec, &one);
  }
  OsFindClose(0);
  // The loop ends only on an error code, and running out of entries is the normal one.
  return e == DOSERR_NO_MORE_FILES ? 0 : OsErrorClassify(e);
}

// Searches by name and extension alone, ignoring the directory in `path`, which is overwritten
// only once a match has been converted.
int FileSearchAlongPath(PathObj* path) {
  char name[160], native[kPathNativeMax + 1];
  PathGetPart(name, path, kPartNameExt);
  if (!PathToNativeText(native, name)) return fc::kNotFound;
  char found[157];
  if (OsSearchPath(3, "PATH", native, found, sizeof found) != 0) return fc::kNotFound;
  char mb[200];
  if (!TextNativeToMbcs(XlatTableCurrent(), found, mb, sizeof mb)) return fc::kNotFound;
  PathObj p;
  if (PathFromText(&p, mb) != 0) return fc::kNotFound;
  PathCopy(path, &p);
  return 0;
}

// Free units times sectors times bytes: 1000 units of 8 sectors of 512 bytes give 4096000. A
// failed query returns 0, the same as a full volume.
uint32_t FreeDiskSpace() {
  OsVolumeRecord v;
  if (OsVolumeInfo(0, 1, &v, sizeof v) != 0) return 0;
  return v.unitsFree * v.sectorsPerUnit * v.bytesPerSector;
}
