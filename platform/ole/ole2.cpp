// The OLE 2 library's start and end. Programs of one desktop each start it
// for their own task; what it keeps lives from a task's first initialise to
// its last uninitialise.
#include <win/kernel.h>
#include <win/ole.h>

#include <map>

namespace {

std::map<HTASK, UINT>& Uses() {
  static auto* m = new std::map<HTASK, UINT>();
  return *m;
}

}  // namespace

WINLAYER_API DWORD OleBuildVersion(void) { return 0x00170001; }

WINLAYER_API HRESULT OleInitialize(void* allocator) {
  // Only the library's own allocator is offered.
  if (allocator) return E_INVALIDARG;
  UINT& n = Uses()[GetCurrentTask()];
  if (n == 0xFFFF) return E_OUTOFMEMORY;
  return n++ == 0 ? S_OK : S_FALSE;
}

WINLAYER_API void OleUninitialize(void) {
  auto it = Uses().find(GetCurrentTask());
  if (it == Uses().end()) return;
  if (--it->second == 0) Uses().erase(it);
}

WINLAYER_API UINT Ole2TestTaskUses(void) {
  auto it = Uses().find(GetCurrentTask());
  return it == Uses().end() ? 0 : it->second;
}
