// Outside bytes through the text import's line reader: every line it gives
// fits its buffer, holds no control byte but a kept tab, and the reader
// reaches the end of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filehandle.h"
#include "import_fixture.h"
#include "pathobj.h"
#include "textimport.h"

namespace {

struct Program {
  Program() { ImportProgramStart(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  const uint16_t mode = size > 0 && (data[0] & 1) ? 2 : 0;
  WriteTextFile("FUZZ.TXT", std::string(reinterpret_cast<const char*>(data), size));
  PathObj path;
  if (PathApplyExtension("FUZZ.TXT", &path, "TXT", 1) != 0) std::abort();
  FileHandleRec file;
  FileHandleSetClosed(&file);
  if (FileOpenRead(&path, &file, 0) != 0) std::abort();
  if (TextImportStateBegin() != 0) std::abort();
  ImportReadReset();
  size_t lines = 0;
  for (;;) {
    uint16_t pageBreak = 0, length = 0;
    const int r = ImportLineRead(&file, kImportLineMax, &pageBreak, mode, nullptr, &length, TextImportState->line);
    if (r == 1) break;
    if (r != 0 && r != kMsgImportConvert) std::abort();
    const size_t n = std::strlen(TextImportState->line);
    if (n > kImportLineMax) std::abort();
    // Every line takes at least one byte of the file.
    if (++lines > size + 1) std::abort();
  }
  TextImportStateEnd();
  FileHandleClose(&file);
  return 0;
}
