// Fuzz target for the profile reader and writer: any bytes as an INI file.
// Every section and key that the listings name must be readable, and a key
// written into the first section must read back.
#include <win/dos.h>
#include <win/kernel.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the input over one INI file in the Windows directory and walks it through the profile
// API, from section names to keys to values. It then adds, reads back and deletes a key in the
// first section, trapping on a mismatch, and finally asks for that section's removal.
const char kFile[] = "FUZZ.INI";

// Cuts a list of null-terminated names that fills `n` bytes: for "a", null, "bc", null and n = 5,
// the index goes 0, 2, 5 and two names result.
std::vector<std::string> Split(const char* list, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n;) {
    std::string name(list + i);
    i += static_cast<int>(name.size()) + 1;
    names.push_back(name);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The path is worked out on the first input only; the file itself is rewritten for every input.
  static const std::string host = [] {
    char dos[144];
    UINT n = GetWindowsDirectory(dos, sizeof dos);
    std::string path(dos, n);
    if (path.empty() || path.back() != '\\') path += '\\';
    path += kFile;
    return DosPathToHostString(path.c_str());
  }();
  if (host.empty()) return 0;
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  static char buf[65536];
  const int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kFile);
  const std::vector<std::string> sections = Split(buf, n);
  for (const std::string& s : sections) {
    static char keys[65536];
    const int k = GetPrivateProfileString(s.c_str(), nullptr, "", keys, sizeof keys, kFile);
    for (const std::string& key : Split(keys, k)) {
      char value[256];
      GetPrivateProfileString(s.c_str(), key.c_str(), "", value, sizeof value, kFile);
      GetPrivateProfileInt(s.c_str(), key.c_str(), 0, kFile);
    }
  }
  if (!sections.empty()) {
    const char* s = sections[0].c_str();
    if (WritePrivateProfileString(s, "FuzzKey", "FuzzValue", kFile)) {
      char value[32];
      // Asking in lower case also checks that key lookup ignores case.
      GetPrivateProfileString(s, "fuzzkey", "", value, sizeof value, kFile);
      if (std::strcmp(value, "FuzzValue") != 0) __builtin_trap();
      WritePrivateProfileString(s, "FuzzKey", nullptr, kFile);
      // The default comes back only when the key is absent, which proves the deletion.
      GetPrivateProfileString(s, "FuzzKey", "gone", value, sizeof value, kFile);
      if (std::strcmp(value, "gone") != 0) __builtin_trap();
    }
    WritePrivateProfileString(s, nullptr, nullptr, kFile);
  }
  return 0;
}
