// A test double of the object store Q7WOBJS: one session and counted
// blocks, so that a test sees every copy it hands out come back.
#include "fake_vmcore.h"

#include <cstdlib>

namespace {

FakeObjsState g_state;

ObjsSession* Session() { return &g_state.session; }

void* Alloc(DWORD size, WORD, WORD) {
  void* b = std::calloc(1, size ? size : 1);
  if (b) ++g_state.live;
  return b;
}

void Free(void* block) {
  if (!block) return;
  --g_state.live;
  std::free(block);
}

}  // namespace

WINLAYER_API void* FakeState() { return &g_state; }

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kVmObjsSession.ordinal, Session)
  WINLAYER_EXPORT(kVmObjsAlloc.ordinal, Alloc)
  WINLAYER_EXPORT(kVmObjsFree.ordinal, Free)
WINLAYER_EXPORTS_END
