// Outside bytes as a text file read by its columns: whatever the layout,
// the import ends with success or one of its messages and leaves the
// program working.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileopen.h"
#include "import_fixture.h"
#include "textimport.h"

namespace {

struct Program {
  Program() { ImportProgramStart(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  WriteTextFile("FUZZ.TXT", std::string(reinterpret_cast<const char*>(data), size));
  TextImportTypeSet(nullptr, kTextImportColumns, 1);
  const int r = TextImportRun("FUZZ.TXT");
  if (r != 0 && r != kMsgImportPastEdge && r != kMsgImportConvert && r != kMsgImportNoMemory && r != 9499)
    std::abort();
  return 0;
}
