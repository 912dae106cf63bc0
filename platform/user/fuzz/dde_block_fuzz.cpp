// Fuzz target: a block that came with a DDE message from another program;
// the first byte picks the message, the rest is the block.
#include <win/user.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!size) return 0;
  static const UINT kMessages[] = {WM_DDE_ADVISE, WM_DDE_DATA, WM_DDE_POKE, WM_DDE_EXECUTE};
  DesktopFuzzDdeBlock(kMessages[data[0] % 4], data + 1, size - 1);
  return 0;
}
