// The command tree image's decoders over any bytes: every offset decodes
// or is refused, and nothing reads outside the table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "command.h"

namespace {
int Noop(const CmdCall&) { return 0; }
// The null entry lets index 3 pass the count check and still be refused, while 0 to 2 are
// accepted.
const CmdRoutine kRoutines[4] = {Noop, Noop, Noop, nullptr};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Capped at the largest size CmdTreeLoad takes, with the two magic bytes in front, so long
  // inputs are cut rather than refused.
  std::vector<uint8_t> image(2 + (size < kCmdTreeShipped - 2 ? size : kCmdTreeShipped - 2));
  image[0] = 0x33;
  image[1] = 0x33;
  if (image.size() > 2) std::memcpy(image.data() + 2, data, image.size() - 2);
  uint16_t named[kCmdNamedNodes] = {};
  const CmdTreeImage tree{image.data(), image.size(), named, kRoutines, 4};
  if (CmdTreeLoad(&tree) != 0) return 0;
  CmdCallbackSpec entries[16];
  // Going 16 bytes further also starts decodes in the zero fill behind the image.
  const uint32_t last = static_cast<uint32_t>(image.size()) + 16;
  for (uint32_t at = 0; at < last && at < kCmdTreeAllocated; ++at) {
    CmdNode n;
    if (CmdNodeDecode(static_cast<uint16_t>(at), 0, &n)) {
      if (n.keyList) CmdKeyListDecode(n.keyList, entries, 16);
      // Menu items were checked without keys; here they are read as key entries, so the same bytes
      // may split differently or be refused.
      if (n.items) CmdKeyListDecode(n.items, entries, 16);
    }
    CmdCallbackSpec s;
    CmdCallbackSpecDecode(static_cast<uint16_t>(at), &s, true);
  }
  for (uint16_t pseudo : {kCmdRequestNode, kCmdReturnNode, kCmdCollectFinish}) {
    CmdNode n;
    CmdNodeDecode(pseudo, 0, &n);
  }
  return 0;
}
