// The user's name: asked of the version manager while it is loaded, else
// of the user name service library, found through the shared settings
// file's "User Name Service" section and loaded once by its full path.
#include <family/zkvunmg1.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

#include "addinmgr.h"
#include "events.h"
#include "ifstart.h"
#include "mbcs.h"
#include "workdir.h"

namespace {

constexpr int kLibraryMissing = 9222;
constexpr uint16_t kEventUserNameGet = 720;
constexpr uint16_t kEventUserAliasSet = 721;
constexpr char kSharedSettings[] = "TARSO.INI";
constexpr char kSection[] = "User Name Service";
constexpr char kPathKey[] = "Program Path";
constexpr char kLibrary[] = "ZKVUNMG1.DLL";
constexpr char kVersionManagerTool[] = "Version Manager";
constexpr int kPathBytes = 128;
constexpr int kFullPathBytes = 260;
constexpr uint16_t kNameAsIs = 1;   // the word at byte 255: the name is in the program's set
constexpr int16_t kToolUnloaded = -1;
constexpr int16_t kToolUnloadedToo = static_cast<int16_t>(0xFF00);

char g_programPath[kPathBytes + 1] = "";

// "DIR" + '\' + "NAME", the separator only where the directory lacks one;
// false when it does not fit.
bool joinPath(const char* directory, const char* name, char* out, size_t size) {
  const size_t d = std::strlen(directory), n = std::strlen(name);
  const bool separator = d > 0 && directory[d - 1] != '\\';
  if (d + (separator ? 1 : 0) + n + 1 > size) return false;
  std::memcpy(out, directory, d);
  size_t at = d;
  if (separator) out[at++] = '\\';
  std::memcpy(out + at, name, n + 1);
  return true;
}

bool fileExists(const char* path) {
  OFSTRUCT of{};
  return OpenFile(path, &of, OF_EXIST) != HFILE_ERROR;
}

bool versionManagerLoaded() {
  const ToolDescriptor* vm = ToolByName(kVersionManagerTool);
  return vm != nullptr && vm->state != kToolUnloaded && vm->state != kToolUnloadedToo;
}

}  // namespace

int UnsProgramPathGet(char* out) {
  if (g_programPath[0] == '\0') {
    char windows[kFullPathBytes] = "";
    const UINT n = GetWindowsDirectory(windows, sizeof windows);
    char settings[kFullPathBytes];
    if (n == 0 || n >= sizeof windows || !joinPath(windows, kSharedSettings, settings, sizeof settings))
      return kLibraryMissing;
    char path[kPathBytes + 1] = "";
    GetPrivateProfileString(kSection, kPathKey, "", path, sizeof path, settings);
    path[kPathBytes] = '\0';
    AnsiUpper(path);
    std::memcpy(g_programPath, path, sizeof path);
  }
  if (g_programPath[0] == '\0') return kLibraryMissing;
  if (out != nullptr) std::memcpy(out, g_programPath, std::strlen(g_programPath) + 1);
  return 0;
}

int LibraryLoadFromDir(const char* directory, const char* name, HINSTANCE* out) {
  *out = 0;
  char path[kFullPathBytes];
  if (directory == nullptr || *directory == '\0') {
    if (std::strlen(name) + 1 > sizeof path) return kLibraryMissing;
    std::memcpy(path, name, std::strlen(name) + 1);
  } else if (!joinPath(directory, name, path, sizeof path)) {
    return kLibraryMissing;
  }
  const HINSTANCE module = LoadLibrary(path);
  if (static_cast<uint16_t>(module) <= 31) return kLibraryMissing;
  *out = module;
  return 0;
}

int UnsLibraryLoad() {
  HINSTANCE* slot = UserNameServiceSlot();
  if (static_cast<uint16_t>(*slot) > 32) return 0;
  char directory[kPathBytes + 1];
  if (const int r = UnsProgramPathGet(directory); r != 0) return r;
  // A library that is not where the path says is taken from the program's
  // own directory, never through a search.
  char path[kFullPathBytes];
  if (!joinPath(directory, kLibrary, path, sizeof path) || !fileExists(path)) {
    const char* program = ProgramDirText();
    std::strncpy(directory, program != nullptr ? program : "", kPathBytes);
    directory[kPathBytes] = '\0';
  }
  HINSTANCE module = 0;
  if (LibraryLoadFromDir(directory, kLibrary, &module) != 0) return kLibraryMissing;
  auto init = reinterpret_cast<UnsInitFn>(GetProcAddress(module, UNS_ENTRY_INIT));
  uint8_t record[kUnsInitSize] = {};
  if (init == nullptr || init(record) != 0) {
    FreeLibrary(module);
    return kLibraryMissing;
  }
  *slot = module;
  return 0;
}

int UserNameGet(uint16_t maximum, char* buffer) {
  if (buffer == nullptr || maximum == 0) return kLibraryMissing;
  buffer[0] = '\0';
  if (versionManagerLoaded()) {
    // The version manager keeps the name: it answers the event.
    struct {
      char* text;
      uint16_t length;
    } request{buffer, maximum};
    RaiseEventAfter(kEventUserNameGet, 0, &request);
    buffer[maximum - 1] = '\0';
    return 0;
  }
  if (UnsLibraryLoad() != 0) return kLibraryMissing;
  auto get = reinterpret_cast<UnsGetUserNameFn>(GetProcAddress(*UserNameServiceSlot(), UNS_ENTRY_GET_USER_NAME));
  char name[kUnsNameSize] = {};
  if (get == nullptr || get(name) != 0) return kLibraryMissing;
  name[kUnsNameFlagAt - 1] = '\0';
  uint16_t kind = 0;
  std::memcpy(&kind, name + kUnsNameFlagAt, sizeof kind);
  char converted[2 * kUnsNameSize] = "";
  const char* text = name;
  if (kind != kNameAsIs) {
    if (!TextAnsiToMbcs(name, converted, sizeof converted)) converted[0] = '\0';
    text = converted;
  }
  // Within the caller's buffer, cut between characters.
  const char* cursor = text;
  while (*cursor != '\0') {
    const char* next = cursor;
    CharSkip(&next);
    if (next == cursor || size_t(next - text) > maximum - 1u) break;
    cursor = next;
  }
  const size_t n = size_t(cursor - text);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return 0;
}

void UserAliasNameSet(const char* alias) {
  if (alias == nullptr) return;
  if (versionManagerLoaded()) {
    struct {
      const char* text;
      uint16_t length;
    } request{alias, static_cast<uint16_t>(std::strlen(alias))};
    RaiseEventAfter(kEventUserAliasSet, 0, &request);
    return;
  }
  if (UnsLibraryLoad() != 0) return;
  auto set = reinterpret_cast<UnsSetAliasNameFn>(GetProcAddress(*UserNameServiceSlot(), UNS_ENTRY_SET_ALIAS_NAME));
  if (set != nullptr) set(alias);
}
