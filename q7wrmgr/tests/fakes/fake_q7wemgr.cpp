// A test double of the event manager's command blocks: blocks of four
// empty slots, their releases counted.
#include "fake_vmcore.h"

#include <cstdlib>

namespace {

FakeEmgrState g_state;
constexpr WORD kSlots = 4;

COMMANDCONTROLBLOCK* NewBlock(WORD code) {
  auto* b = static_cast<COMMANDCONTROLBLOCK*>(
      std::calloc(1, offsetof(COMMANDCONTROLBLOCK, args) + kSlots * sizeof(CCBARG)));
  if (!b) return nullptr;
  b->count = kSlots;
  b->code = code;
  return b;
}

void ReleaseBlock(COMMANDCONTROLBLOCK* block) {
  if (!block) return;
  ++g_state.released;
  g_state.releasedCodes.push_back(block->code);
  std::free(block);
}

}  // namespace

WINLAYER_API void* FakeState() { return &g_state; }

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kVmEmNewBlock.ordinal, NewBlock)
  WINLAYER_EXPORT(kVmEmReleaseBlock.ordinal, ReleaseBlock)
WINLAYER_EXPORTS_END
