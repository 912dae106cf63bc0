// Least forms of the file layer's loaders, text import and option dialogs
// that the file commands call: nothing is opened or imported, and every one
// of them says so.

#include "fileopen.h"
#include "standin.h"

namespace {
constexpr int kNotOpened = 9418;    // the file could not be read
}

VLX_STANDIN(file) int FileNewFromTemplate(const char*, int, int) { return kNotOpened; }
VLX_STANDIN(file) int FileImportNumbers(const char*) { return kNotOpened; }
VLX_STANDIN(file) int FileImportLines(const char*) { return kNotOpened; }
VLX_STANDIN(file) int TextImportRun(const char*, uint16_t) { return kNotOpened; }
VLX_STANDIN(file) uint16_t TextImportCharSetTextId() { return 0; }
VLX_STANDIN(file) void TextImportTypeAndSeparator(char* out) { out[0] = 0; }
// Without the option dialogs nothing is typed and nothing reserved.
VLX_STANDIN(file) int FilePasswordDialog(const char*, int, int, char* password) {
  password[0] = 0;
  return 0;
}
VLX_STANDIN(file) int FileReserveDialog(const char*) { return 0; }
VLX_STANDIN(file) int FileSaveOptionsDialog(const char*) { return 0; }
