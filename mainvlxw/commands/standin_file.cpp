// Least forms of the file layer's loaders and text import that the file
// commands call: nothing is opened or imported, and every one
// of them says so.

#include "fileopen.h"
#include "standin.h"

namespace {
constexpr int kNotOpened = 9418;    // the file could not be read
}

VLX_STANDIN(file) int FileImportNumbers(const char*) { return kNotOpened; }
VLX_STANDIN(file) int FileImportLines(const char*) { return kNotOpened; }
VLX_STANDIN(file) int TextImportRun(const char*, uint16_t) { return kNotOpened; }
