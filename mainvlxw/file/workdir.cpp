// Working directories and default extensions.
#include "workdir.h"

#include <cstring>
#include <initializer_list>

#include "fileerr.h"
#include "file_neighbours.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj.h"
#include "pathobj_internal.h"
#include "settings.h"
#include "undo.h"

namespace {

// This code keeps the program's directory slots and the default extensions for saving and listing,
// and builds file patterns and program-file lookups from them. A directory is checked by making it
// the process's current directory, reading back its full spelling and then returning to the
// directory that was current before. Changes are offered to the undo system before a slot is
// overwritten, and the handlers registered at startup replay recorded texts. Startup fills the
// slots first; they are fixed-size texts, and an empty one means that no directory is set.
char g_dirs[7][kDirSlotBytes];
char g_saveExt[kExtensionBytes];
char g_listExt[kExtensionBytes];

constexpr int16_t kUndoSaveExt = 69;
constexpr int16_t kUndoOtherDir = 70;
constexpr int16_t kUndoListExt = 72;
constexpr int16_t kUndoDefaultDir = 77;
constexpr int16_t kUndoWorkingDir = 78;

// A null source gives an empty text, and a long one is cut to size - 1 bytes, so the result is
// always terminated. The size must be at least 1, as size - 1 would wrap at 0.
void copyText(char* dst, const char* src, size_t size) {
  size_t n = src ? std::strlen(src) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Both 0 and 9491 let a setter go ahead with its change; on any other code it returns that code
// and leaves its slot alone.
bool recorded(int e) { return e == 0 || e == 9491; }

// The current drive and directory, kept across a change and put back.
struct SavedDir {
  PathObj path;
  bool ok;
  // Must be constructed before the first directory change, or it would remember the wrong place.
  // There is no destructor that restores, so every way out after a change has to call restore()
  // itself.
  SavedDir() { ok = PathFromCurrentDir(&path) == 0; }
  void restore() {
    if (ok) PathMakeCurrent(&path);
  }
};

// Returns 0 once the directory is current. A text that cannot be taken as a directory gives
// kDirIsFile, which callers can tell from the codes of the change itself.
int makeDirCurrent(const char* text) {
  PathObj p;
  if (!PathSetAsDirectory(&p, text)) return fc::kDirIsFile;
  return PathMakeCurrent(&p);
}

int replayDir(void* data, uint16_t size, int mode) {
  char text[kDirSlotBytes];
  // The recorded size is capped at the slot size, so a longer record cannot overrun the local
  // buffer.
  copyText(text, static_cast<const char*>(data), size < kDirSlotBytes ? size : kDirSlotBytes);
  return DirSet(text[0] ? text : nullptr, mode) == 0 ? 0 : 0;
}
int replayDefault(void* d, uint16_t n) { return replayDir(d, n, 'M'); }
int replayWorking(void* d, uint16_t n) { return replayDir(d, n, 'N'); }
int replayOther(void*, uint16_t) { return 0; }
// Replay sets only the value in memory. The settings file is not written, so after an undo it
// still holds the newer extension.
int replaySaveExt(void* d, uint16_t n) {
  copyText(g_saveExt, static_cast<const char*>(d), n < kExtensionBytes ? n : kExtensionBytes);
  return 0;
}
int replayListExt(void* d, uint16_t n) {
  copyText(g_listExt, static_cast<const char*>(d), n < kExtensionBytes ? n : kExtensionBytes);
  return 0;
}

void dirWithoutSeparator(char* out, const char* slot) {
  size_t n = std::strlen(slot);
  // A root ("C:\") keeps its backslash: without it the text would name the
  // drive's current directory.
  if (n > 3 && (slot[n - 1] == '\\' || slot[n - 1] == '/')) --n;
  std::memcpy(out, slot, n);
  out[n] = 0;
}

}  // namespace

// Ties each record type to the routine that replays it; a new undo type here needs its number and
// its handler added together. The open-file and file-list handlers are registered along with
// these.
void FileUndoInit() {
  UndoTypeHandlerSet(kUndoSaveExt, replaySaveExt);
  UndoTypeHandlerSet(kUndoOtherDir, replayOther);
  UndoTypeHandlerSet(kUndoListExt, replayListExt);
  UndoTypeHandlerSet(kUndoDefaultDir, replayDefault);
  UndoTypeHandlerSet(kUndoWorkingDir, replayWorking);
  OpenFileUndoInit();
  FileListUndoInit();
}

void WorkDirStartup(const char* startupDir, const char* programDir, const char* personalDir) {
  // A separator is added when the text lacks one, so that a file name can follow directly:
  // "C:\PROG" is stored as "C:\PROG\". The length test leaves room for both the separator and the
  // terminator; an empty text stays empty.
  auto put = [](int slot, const char* text) {
    char t[kDirSlotBytes];
    copyText(t, text, sizeof t);
    size_t n = std::strlen(t);
    if (n > 0 && t[n - 1] != '\\' && t[n - 1] != '/' && n + 1 < sizeof t) {
      t[n] = '\\';
      t[n + 1] = 0;
    }
    copyText(g_dirs[slot], t, kDirSlotBytes);
  };
  put(kDirStartup, startupDir);
  put(kDirProgram, programDir);
  put(kDirPersonal, personalDir);
  // The default and working directories start out equal to the startup directory. The other
  // directory is not set here and stays empty until DirSetOther fills it.
  put(kDirDefault, startupDir);
  put(kDirWorking, startupDir);
  put(kDirWorkingCopy, startupDir);
  char dflt[kExtensionBytes];
  // Files are saved as worksheets unless the settings say otherwise: the
  // default is the worksheet extension, never the text-file one.
  MessageTextCopy(3331, dflt, sizeof dflt);
  IniGetString("config", "write_extension", dflt, g_saveExt, kExtensionBytes);
  MessageTextCopy(3331, dflt, sizeof dflt);
  IniGetString("config", "read_extension", dflt, g_listExt, kExtensionBytes);
  FileUndoInit();
}

// Mode 'M' resolves a relative text from the default directory and stores the result as default
// and working; any other mode resolves from the process's current directory and sets only the
// working slots. With "C:\BASE" as default, "SUB" in mode 'M' gives "C:\BASE\SUB\". A null or
// empty text selects the startup directory.
int DirSet(const char* text, int mode) {
  PathObj dir;
  const char* t = (text && text[0]) ? text : g_dirs[kDirStartup];
  if (!PathSetAsDirectory(&dir, t)) return 9252;
  SavedDir saved;
  if (mode == 'M' && g_dirs[kDirDefault][0]) makeDirCurrent(g_dirs[kDirDefault]);
  int c = PathMakeCurrent(&dir);
  PathObj canon;
  // Reading the directory back turns a relative or oddly spelled text into the full path that gets
  // stored.
  if (c == 0) c = PathFromCurrentDir(&canon);
  if (c != 0) {
    saved.restore();
    return OsErrorToMessage(uint16_t(c));
  }
  // The old text is recorded while the slot still holds it; after the copies below it would be
  // lost.
  int e = mode == 'M' ? UndoSaveBlock(kUndoDefaultDir, g_dirs[kDirDefault], kDirSlotBytes)
                      : UndoSaveBlock(kUndoWorkingDir, g_dirs[kDirWorking], kDirSlotBytes);
  if (!recorded(e)) {
    saved.restore();
    return e;
  }
  char out[160];
  PathGetDirText(out, &canon, 1);
  copyText(g_dirs[kDirWorking], out, kDirSlotBytes);
  copyText(g_dirs[kDirWorkingCopy], out, kDirSlotBytes);
  if (mode == 'M') copyText(g_dirs[kDirDefault], out, kDirSlotBytes);
  saved.restore();
  // Comes last, when the slots hold the new directory and the process is back in its own.
  ExtFileRebindAll();
  return 0;
}

// A relative text starts from the other directory, or from the startup directory while none is
// set. An empty text stays at the startup directory and stores that. On failure the slot keeps its
// old text.
int DirSetOther(const char* text) {
  SavedDir saved;
  bool empty = text == nullptr || text[0] == 0;
  const char* start = (!empty && g_dirs[kDirOther][0]) ? g_dirs[kDirOther] : g_dirs[kDirStartup];
  int c = start[0] ? makeDirCurrent(start) : 0;
  if (c != 0 && c != fc::kDirIsFile) {
    saved.restore();
    return OsErrorToMessage(uint16_t(c));
  }
  c = empty ? 0 : makeDirCurrent(text);
  PathObj result;
  if (c == 0) c = PathFromCurrentDir(&result);
  if (c == 0) {
    int e = UndoSaveBlock(kUndoOtherDir, g_dirs[kDirOther], kDirSlotBytes);
    if (!recorded(e)) {
      saved.restore();
      return e;
    }
    char out[160];
    // The last argument 0 leaves off the closing backslash, so unlike the working slots this one
    // ends without it, except at a root.
    PathGetDirText(out, &result, 0);
    copyText(g_dirs[kDirOther], out, kDirSlotBytes);
  }
  saved.restore();
  return OsErrorToMessage(uint16_t(c));
}

// A slot number outside 0 to 6 gives an empty text. The buffer needs room for a full slot,
// kDirSlotBytes.
void DirGetText(char* out, int slot) {
  if (slot < 0 || slot > 6) {
    out[0] = 0;
    return;
  }
  dirWithoutSeparator(out, g_dirs[slot]);
}
void DirGetWorking(char* out) { DirGetText(out, kDirWorking); }
void DirGetDefault(char* out) { DirGetText(out, kDirDefault); }
void DirGetOther(char* out) { DirGetText(out, kDirOther); }

// Tests a directory by entering it, so a plain file or a missing name fails with a message code.
// An empty text returns 0 before anything is touched; otherwise the current directory is put back
// before the result is translated.
int DirExistsFrom(const char* base, const char* text) {
  if (text == nullptr || text[0] == 0) return 0;
  PathObj dir;
  if (!PathSetAsDirectory(&dir, text)) return 9252;
  SavedDir saved;
  if (base && base[0]) makeDirCurrent(base);
  int c = PathMakeCurrent(&dir);
  PathObj back;
  if (c == 0) c = PathFromCurrentDir(&back);
  saved.restore();
  return OsErrorToMessage(uint16_t(c));
}
int DirExists(const char* text) { return DirExistsFrom(nullptr, text); }
int DirCheckFromDefault(const char* text) { return DirExistsFrom(g_dirs[kDirDefault], text); }
int DirCheckFromOther(const char* text) { return DirExistsFrom(g_dirs[kDirOther], text); }

void SaveExtensionGet(char* out) { copyText(out, g_saveExt, kExtensionBytes); }
void ListExtensionGet(char* out) { copyText(out, g_listExt, kExtensionBytes); }
const char* ListExtensionAddress() { return g_listExt; }
const char* SaveExtensionAddress() { return g_saveExt; }

// Records the old extension, changes the one in memory and then writes the stored, possibly
// shortened text to the settings file, so both agree.
int SaveExtensionSet(const char* text) {
  int e = UndoSaveBlock(kUndoSaveExt, g_saveExt, kExtensionBytes);
  if (!recorded(e)) return e;
  copyText(g_saveExt, text, kExtensionBytes);
  IniPutString("config", "write_extension", g_saveExt);
  ExtFileRebindAll();
  return 0;
}

int ListExtensionSet(const char* text) {
  int e = UndoSaveBlock(kUndoListExt, g_listExt, kExtensionBytes);
  if (!recorded(e)) return e;
  copyText(g_listExt, text, kExtensionBytes);
  IniPutString("config", "read_extension", g_listExt);
  return 0;
}

// Returns 9537 at the first character found in either of two message texts, so the refused
// characters are set by those texts and not here. Null and empty texts pass.
int ExtensionValidate(const char* text) {
  if (text == nullptr) return 0;
  char bad[2][64];
  MessageTextCopy(3375, bad[0], sizeof bad[0]);
  MessageTextCopy(3376, bad[1], sizeof bad[1]);
  for (const char* p = text; *p; ++p)
    for (auto& set : bad)
      if (std::strchr(set, *p)) return 9537;
  return 0;
}

const char* ProgramDirText() { return g_dirs[kDirProgram]; }
const char* PersonalDirText() { return g_dirs[kDirPersonal]; }
const char* WorkingDirText() { return g_dirs[kDirWorking]; }
const char* OtherDirText() { return g_dirs[kDirOther]; }
const char* StartupDirText() { return g_dirs[kDirStartup]; }
void ProgramDirCopy(char* out) { copyText(out, g_dirs[kDirProgram], kDirSlotBytes); }

int PathFindInProgramDirs(PathObj* path) {
  // The personal directory comes first, so a user's own file hides the program's file of the same
  // name.
  for (int slot : {kDirPersonal, kDirProgram}) {
    if (g_dirs[slot][0] == 0) continue;
    PathObj candidate;
    // Each try works on a copy; the caller's path changes only when the file is found.
    PathCopy(&candidate, path);
    if (PathSetDirectoryFrom(g_dirs[slot], &candidate) != 0) continue;
    if (PathExists(&candidate) == 0) {
      PathCopy(path, &candidate);
      return 1;
    }
  }
  return 0;
}

int PathFindFile(PathObj* path) {
  // A path that already names a drive or directory is checked as it stands and is never
  // redirected.
  if (path->driveLen || path->dirLen) return PathExists(path) == 0 ? 1 : 0;
  return PathFindInProgramDirs(path);
}

// The path is usable either way: on 0 it points into the startup directory, where the file may not
// exist yet.
int PathFindOrStartup(PathObj* path) {
  if (PathFindInProgramDirs(path)) return 1;
  PathSetDirectoryFrom(g_dirs[kDirStartup], path);
  return 0;
}

// Joins the working directory, the name from text 3349, a dot and the extension. The limits keep
// the terminator at index 168 at most, so the buffer needs 169 bytes. A null extension leaves the
// text ending in the dot.
void FilePatternText(char* out, const char* ext) {
  char name[16];
  MessageTextCopy(3349, name, sizeof name);
  size_t n = 0;
  const char* d = g_dirs[kDirWorking];
  while (*d && n < 150) out[n++] = *d++;
  for (const char* p = name; *p && n < 160; ++p) out[n++] = *p;
  out[n++] = '.';
  for (const char* p = ext; p && *p && n < 168; ++p) out[n++] = *p;
  out[n] = 0;
}
void FilePatternList(char* out) { FilePatternText(out, g_listExt); }
void FilePatternImport(char* out) {
  char e[16];
  MessageTextCopy(3338, e, sizeof e);
  FilePatternText(out, e);
}
void FilePatternAll(char* out) {
  char e[16];
  MessageTextCopy(3349, e, sizeof e);
  FilePatternText(out, e);
}
// The format side files of the current kinds (text 3340) unless the
// formatting layer keeps the older kind's (text 3352).
uint16_t FormatFileExtensionText() { return FormatSideFileOption() ? 3352 : 3340; }
void FilePatternFormat(char* out) {
  char e[16];
  MessageTextCopy(FormatFileExtensionText(), e, sizeof e);
  FilePatternText(out, e);
}
