// Fuzz target for the registration file: any bytes as REG.DAT. Either the
// database is refused as damaged, or every key it lists can be opened and
// read, and a key written afterwards reads back.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string WinDirFile(const char* name) {
  char dos[144];
  UINT n = GetWindowsDirectory(dos, sizeof dos);
  std::string path(dos, n);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return DosPathToHostString(path.c_str());
}

// Walks the keys below `key`, at most `budget` of them.
void Walk(HKEY key, int depth, int& budget) {
  char name[256];
  for (DWORD i = 0; budget > 0 && RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    --budget;
    char value[256];
    LONG size = sizeof value;
    if (RegQueryValue(key, name, value, &size) != ERROR_SUCCESS) std::abort();
    if (size < 1 || size > LONG(sizeof value) || value[size - 1] != '\0') std::abort();
    HKEY sub = 0;
    if (std::strchr(name, '\\') == nullptr) {
      if (RegOpenKey(key, name, &sub) != ERROR_SUCCESS) std::abort();
      if (depth < 8) Walk(sub, depth + 1, budget);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string host = WinDirFile("REG.DAT");
  if (host.empty()) return 0;
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  char name[256];
  LONG first = RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name);
  if (first == ERROR_BADDB) {
    // Refused and moved aside: the database starts again, empty.
    if (RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name) != ERROR_BADKEY) std::abort();
  } else {
    int budget = 2000;
    Walk(HKEY_CLASSES_ROOT, 0, budget);
  }
  if (RegSetValue(HKEY_CLASSES_ROOT, "Fuzz\\Key", REG_SZ, "v", 1) != ERROR_SUCCESS) std::abort();
  char value[8];
  LONG vs = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, "fuzz\\KEY", value, &vs) != ERROR_SUCCESS || std::strcmp(value, "v") != 0)
    std::abort();
  return 0;
}
