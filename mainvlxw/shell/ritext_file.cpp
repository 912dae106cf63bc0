// Finding and reading resource text files through the DOS layer.
#include <cstring>

#include <win/dos.h>
#include <win/kernel.h>

#include "ritext.h"
#include "settings.h"

namespace {

constexpr size_t kPathMax = 260;
char g_programDir[kPathMax] = "";

bool hasDirectory(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

const char* baseName(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  return base;
}

// dir + name, with a backslash between them when dir lacks one.
bool joinPath(const char* dir, const char* name, char* out, size_t size) {
  size_t d = std::strlen(dir), n = std::strlen(name);
  bool sep = d > 0 && dir[d - 1] != '\\' && dir[d - 1] != '/';
  // Room is checked before the first copy, so a path that does not fit leaves out untouched.
  // "C:\APP" with "A.RI" needs 6 + 1 + 4 + 1 = 12 bytes.
  if (d + sep + n + 1 > size) return false;
  std::memcpy(out, dir, d);
  if (sep) out[d++] = '\\';
  std::memcpy(out + d, name, n + 1);
  return true;
}

// Filled on first use and then kept. "C:\APP\X.EXE" is cut after its last separator to "C:\APP\".
// A directory given earlier through TextFileProgramDirSet wins, and an empty one is looked up
// again.
const char* programDir() {
  if (g_programDir[0] == 0) {
    char path[kPathMax];
    int n = GetModuleFileName(0, path, sizeof path);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
    path[n] = '\0';
    std::memcpy(g_programDir, path, size_t(n) + 1);
  }
  return g_programDir;
}

HFILE openIn(const char* dir, const char* name) {
  char path[kPathMax];
  // With an empty dir the join would give the bare name, and _lopen would then search outside the
  // two directories that riOpen intends.
  if (dir[0] == 0 || !joinPath(dir, name, path, sizeof path)) return HFILE_ERROR;
  return _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
}

// RiOpen: the personal directory, then the program directory, for the main
// file and for a separate file named without a directory.
HFILE riOpen(const char* name, bool mainFile) {
  if (!mainFile && hasDirectory(name)) return _lopen(name, OF_READ | OF_SHARE_DENY_WRITE);
  const char* base = baseName(name);
  char personal[kSettingsPathMax];
  IniGetString("directories", "personal", "", personal, sizeof personal);
  HFILE f = openIn(personal, base);
  if (f == HFILE_ERROR) f = openIn(programDir(), base);
  return f;
}

// Failures come back as negative DOS error codes, which readExact turns positive again. Without a
// code, kRiShortRead stands in, so a failed read cannot pass for zero bytes.
int readFile(void* ctx, void* buf, int n) {
  HFILE f = *static_cast<HFILE*>(ctx);
  UINT got = _lread(f, buf, UINT(n));
  if (got == UINT(HFILE_ERROR)) {
    DosExtendedError info;
    WORD e = DosGetExtendedError(&info);
    return e != 0 ? -int(e) : -kRiShortRead;
  }
  return int(got);
}

int loadNamed(const char* name, bool mainFile, TextTable** out) {
  *out = nullptr;
  if (name == nullptr) return kRiNotFound;
  HFILE f = riOpen(name, mainFile);
  if (f == HFILE_ERROR) return kRiNotFound;
  // The table is read completely during this call, so f may be closed afterwards whatever the
  // status.
  int st = TextFileLoadFrom(RiSource{readFile, &f}, out);
  _lclose(f);
  return st;
}

}  // namespace

void TextFileProgramDirSet(const char* dir) {
  size_t n = std::strlen(dir);
  if (n >= sizeof g_programDir) n = sizeof g_programDir - 1;
  std::memcpy(g_programDir, dir, n);
  g_programDir[n] = '\0';
}

// The current table is replaced only after a complete load; on failure the old one and its texts
// stay valid.
int LoadMainTextFile(const char* name) {
  TextTable* t = nullptr;
  int st = loadNamed(name, true, &t);
  if (st == kRiLoaded) TextTableMakeCurrent(t);
  return st;
}

// The caller owns the table and releases it with TextFileFree; the current table is not touched.
int TextFileLoadSeparate(const char* name, TextTable** out) { return loadNamed(name, false, out); }
