// Finding a library of the product family: the directory that the shared
// settings file TARSO.INI names for the caller (or the family's common
// directory), else the program directory. Every load is of a full path:
// the family's libraries are never taken from wherever the system search
// would find a file of that name, as the add-in and printer-driver loaders
// also refuse to do.
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

#include "settings.h"
#include "shell.h"
#include "wincontext.h"

namespace {

constexpr int kPathMax = 128;
constexpr HINSTANCE kNothingTried = 32;
constexpr const char* kSharedIni = "TARSO.INI";
constexpr const char* kCommonSection = "Tarso Applications";
constexpr const char* kCommonKey = "Common Directory";

bool FileThere(const char* path) {
  OFSTRUCT of{};
  return OpenFile(path, &of, OF_EXIST) != HFILE_ERROR;
}

// dir + "\" (once) + name into out (kPathMax bytes); false when too long.
bool JoinPath(const char* dir, const char* name, char* out) {
  const size_t d = std::strlen(dir);
  const size_t n = std::strlen(name);
  if (d == 0 || d + n + 2 > static_cast<size_t>(kPathMax)) return false;
  std::memcpy(out, dir, d);
  size_t at = d;
  if (out[at - 1] != '\\') out[at++] = '\\';
  std::memcpy(out + at, name, n + 1);
  return true;
}

}  // namespace

HINSTANCE SharedLibraryLoad(const char* name, const char* section, const char* key) {
  if (name == nullptr || *name == 0) return kNothingTried;
  char windir[kPathMax];
  const UINT w = GetWindowsDirectory(windir, sizeof windir);
  if (w == 0 || w >= sizeof windir) return kNothingTried;
  char path[kPathMax];
  if (IniGetInt("config", "USESHARED", 1) != 0 && JoinPath(windir, kSharedIni, path) && FileThere(path)) {
    char ini[kPathMax];
    std::memcpy(ini, path, sizeof ini);
    const char* tries[2][2] = {{section, key}, {kCommonSection, kCommonKey}};
    for (auto& t : tries) {
      if (t[0] == nullptr || t[1] == nullptr) continue;
      char dir[kPathMax];
      const int got = GetPrivateProfileString(t[0], t[1], "", dir, sizeof dir, ini);
      if (got <= 0) continue;
      dir[sizeof dir - 1] = 0;
      if (JoinPath(dir, name, path) && FileThere(path)) return LoadLibrary(path);
    }
  }
  char own[kPathMax];
  const int n = ModulePathDir(own, sizeof own);
  if (n <= 0 || n >= kPathMax) return kNothingTried;
  own[n] = 0;
  if (JoinPath(own, name, path) && FileThere(path)) return LoadLibrary(path);
  return kNothingTried;
}
