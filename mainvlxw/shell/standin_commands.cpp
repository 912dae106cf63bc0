// The sheet commands' file open, which the frame's open request runs: the
// shell's own programs link without the sheet commands, and there nothing
// is opened.
#include "commands.h"
#include "standin.h"

namespace {
constexpr int kNotOpened = 9418;
}

VLX_STANDIN(commands) int FileOpenCommand(const char*, const char*, uint16_t, uint16_t, uint16_t, uint16_t,
                                          uint16_t) {
  return kNotOpened;
}
