// Outside bytes as a line of separated fields: the first byte picks the
// import type (and the user's separator), the rest is the line. Cutting the
// fields never reads past the line, never stores past column 255 and never
// fails but with a message of the import.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fileopen.h"
#include "import_fixture.h"
#include "textimport.h"

namespace {

struct Program {
  Program() {
    ImportProgramStart();
    if (TextImportStateBegin() != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  if (size == 0) return 0;
  static const uint16_t kTypes[] = {kTextImportLines, kTextImportTab, kTextImportComma, kTextImportSemicolon,
                                    kTextImportSpace, kTextImportUser};
  const uint16_t type = kTypes[data[0] % 6];
  const char* separators[] = {"\r", "\t", ",", ";", " ", "|;"};
  const char* separator = separators[data[0] % 6];
  TextImportStateRec& s = *TextImportState;
  s.separatorChars = uint8_t(CharsetCharCount(separator));
  size_t n = size - 1;
  if (n > kImportLineMax) n = kImportLineMax;
  std::memcpy(s.line, data + 1, n);
  s.line[n] = 0;
  const char* end = s.line + std::strlen(s.line);
  char* cursor = s.line;
  unsigned column = 0;
  while (*cursor != 0 && column < 256) {
    s.target = MakeCellAddr(column, 0, 0);
    const int r = DelimitedFieldStore(type, &cursor, separator);
    if (r != 0 && r != kMsgImportNoMemory) std::abort();
    if (cursor < s.line || cursor > end) std::abort();
    ++column;
  }
  return 0;
}
