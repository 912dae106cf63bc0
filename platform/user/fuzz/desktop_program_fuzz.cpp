// Fuzz target: the bytes a program reads from the desktop service (answers
// and messages of other programs), filed and unpacked as the program does.
#include <win/user.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DesktopFuzzProgramInput(data, size);
  return 0;
}
