// The value a node's latest stack entry holds, as its command receives it.
#include "cmdstack.h"

uintptr_t CmdStackValue(uint16_t node) {
  CmdStackEntry* e = CmdStackFind(node);
  if (e == nullptr) return 0;
  switch (e->flags & kCmdKindMask) {
    case kCmdTextPrompt: case kCmdListPrompt: case kCmdFilePrompt:
      return reinterpret_cast<uintptr_t>(e->argText);
    case kCmdRangePrompt: case kCmdRangeListPrompt:
      return reinterpret_cast<uintptr_t>(e->value.ref);
    case kCmdNumberPrompt: case kCmdIntegerPrompt: case kCmdKeyPrompt:
      return reinterpret_cast<uintptr_t>(&e->value);
    default:
      return 0;
  }
}
