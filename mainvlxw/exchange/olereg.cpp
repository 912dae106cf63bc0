// The registration database: the program's own object class and file
// associations written into it, single values read back, and the other
// programs' embedded-object classes it lists (a class is offered when it
// names an editing server and is not this program's own).
#include <win/shellapi.h>

#include <cstring>
#include <string>

#include "exchange.h"
#include "mbcs.h"
#include "olesrv.h"
#include "ritext.h"
#include "shell.h"

namespace {

constexpr uint16_t kTextOwnClassName = 9999;
constexpr uint16_t kTextEditVerb = 10000;
constexpr uint16_t kTextExecCommand = 10017;
constexpr uint16_t kTextExecArgsOpen = 5137;
constexpr uint16_t kTextExecArgsClose = 5138;
constexpr uint16_t kTextExecEnd = 10771;
// The worksheet extensions, newest first.
constexpr uint16_t kTextExtensions[] = {3331, 3330, 3329};
constexpr char kProgramFile[] = "VLXW.EXE";
// The class's display name and its verb are kept short for the lists
// other programs show them in.
constexpr int kClassTextMax = 30;
constexpr int kValueReadMax = 80;
constexpr int kExtensionMax = 16;
constexpr char kServerKey[] = "\\protocol\\StdFileEditing\\Server";
// Key names and display names of the classes root are short; a longer one
// is read cut, as the database gives it.
constexpr int kKeyNameMax = 128;
constexpr int kDisplayNameMax = 80;

bool valueOf(const char* key, char* out, LONG size) {
  return RegQueryValue(HKEY_CLASSES_ROOT, key, out, &size) == ERROR_SUCCESS;
}

// Message text n, at most `max` bytes, in the Windows set.
std::string windowsText(uint16_t n, int max) {
  char text[kExecStringMax + 1] = {};
  MessageText(n, text, max + 1);
  // A text that grows in the Windows set is cut to the same bound.
  char windows[kExecStringMax + 1] = {};
  TextMbcsToAnsi(text, windows, uint16_t(max + 1));
  return windows;
}

bool setValue(HKEY key, const char* subKey, const std::string& value) {
  return RegSetValue(key, subKey, REG_SZ, value.c_str(), DWORD(value.size())) == ERROR_SUCCESS;
}

}  // namespace

void DdeExecString(uint16_t text, char* out) {
  if (out == nullptr) return;
  std::string s = "[";
  for (uint16_t n : {kTextExecCommand, kTextExecArgsOpen, text, kTextExecArgsClose, kTextExecEnd}) {
    char part[kExecStringMax + 1] = {};
    MessageText(n, part, sizeof part);
    s += part;
  }
  // The closing text ends in a blank; the execute parser takes nothing after
  // the last bracket, so the string stops there.
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() > size_t(kExecStringMax)) s.resize(kExecStringMax);
  TextMbcsToAnsi(s.c_str(), out, kExecStringMax + 1);
}

int RegistryExtensionWrite(uint16_t text) {
  const std::string ext = "." + windowsText(text, kExtensionMax);
  return setValue(HKEY_CLASSES_ROOT, ext.c_str(), kOleClassName) ? 0 : 1;
}

int RegistryClassWrite() {
  const std::string program = std::string(ProgramDirText) + kProgramFile;
  auto exec = [](uint16_t n) {
    char s[kExecStringMax + 1] = {};
    DdeExecString(n, s);
    return std::string(s);
  };
  HKEY cls = 0;
  if (RegCreateKey(HKEY_CLASSES_ROOT, kOleClassName, &cls) != ERROR_SUCCESS) return 1;
  bool ok = setValue(HKEY_CLASSES_ROOT, kOleClassName, windowsText(kTextOwnClassName, kClassTextMax));
  if (ok) {
    HKEY insertable = 0;
    ok = RegCreateKey(cls, "Insertable", &insertable) == ERROR_SUCCESS;
    if (ok) RegCloseKey(insertable);
  }
  struct Entry {
    const char* key;
    std::string value;
  };
  const Entry entries[] = {
      {"protocol\\StdFileEditing\\server", program},
      {"protocol\\StdFileEditing\\verb\\0", windowsText(kTextEditVerb, kClassTextMax)},
      {"protocol\\StdFileEditing\\SetDataFormats", kOleDocInfoFormatName},
      {"shell\\open\\command", program},
      {"shell\\open\\ddeexec", exec(kExecOpen)},
      {"shell\\print\\command", program},
      {"shell\\print\\ddeexec", exec(kExecPrint)},
      {"shell\\print\\ddeexec\\ifexec", exec(kExecPrintStarted)},
  };
  for (const Entry& e : entries) {
    if (!ok) break;
    ok = setValue(cls, e.key, e.value);
  }
  RegCloseKey(cls);
  for (uint16_t ext : kTextExtensions) {
    if (!ok) break;
    ok = RegistryExtensionWrite(ext) == 0;
  }
  return ok ? 0 : 1;
}

int RegistryValueRead(const char* key, char* out, int size) {
  // No name would be the root, which is no class and has no value.
  if (key == nullptr || key[0] == '\0' || out == nullptr || size <= 0) return 1;
  char value[kValueReadMax + 1];
  if (!valueOf(key, value, sizeof value)) return 1;
  // Cut to the caller's buffer, as the database cuts to ours.
  TextAnsiToMbcs(value, out, uint16_t(size > 0xFFFF ? 0xFFFF : size));
  return 0;
}

int OleServerClassNext(char* out, uint16_t size, uint32_t* index) {
  if (out == nullptr || size == 0 || index == nullptr) return 0;
  char own[kDisplayNameMax + 1] = {};
  MessageText(kTextOwnClassName, own, sizeof own);
  char name[kKeyNameMax + 1];
  for (uint32_t i = *index; RegEnumKey(HKEY_CLASSES_ROOT, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    if (name[0] == '.') continue;  // a file extension, not a class
    char key[kKeyNameMax + sizeof kServerKey];
    std::strcpy(key, name);
    std::strcat(key, kServerKey);
    char server[2];
    if (!valueOf(key, server, sizeof server) || server[0] == '\0') continue;
    char display[kDisplayNameMax + 1];
    if (!valueOf(name, display, sizeof display) || std::strcmp(display, own) == 0) continue;
    std::strncpy(out, display, size);
    out[size - 1] = '\0';
    *index = i + 1;
    return 1;
  }
  return 0;
}
