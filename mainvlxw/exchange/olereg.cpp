// The other programs' embedded-object classes, as the registration database
// lists them: a class is offered when it names an editing server and is not
// this program's own.
#include <win/shellapi.h>

#include <cstring>

#include "exchange.h"
#include "ritext.h"

namespace {

constexpr uint16_t kTextOwnClassName = 9999;
constexpr char kServerKey[] = "\\protocol\\StdFileEditing\\Server";
// Key names and display names of the classes root are short; a longer one
// is read cut, as the database gives it.
constexpr int kKeyNameMax = 128;
constexpr int kDisplayNameMax = 80;

bool valueOf(const char* key, char* out, LONG size) {
  return RegQueryValue(HKEY_CLASSES_ROOT, key, out, &size) == ERROR_SUCCESS;
}

}  // namespace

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
