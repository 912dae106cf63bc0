// Fuzz target: the clipboard's state file, which every program of the
// desktop writes, read as the clipboard reads it.
#include <win/win.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CtlFuzzClipboardState(data, size);
  return 0;
}
