// Fuzz target: menu template bytes from a module's resources, read into a
// menu whose items are then walked.
#include <win/user.h>

#include <cstddef>
#include <cstdint>

namespace {
void Walk(HMENU m, int depth) {
  int n = GetMenuItemCount(m);
  for (int i = 0; i < n && i < 4096; ++i) {
    char text[128];
    GetMenuString(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    if (HMENU sub = GetSubMenu(m, i); sub && depth < 64) Walk(sub, depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HMENU m = UserLoadMenuTemplate(data, size);
  if (!m) return 0;
  Walk(m, 0);
  DestroyMenu(m);
  return 0;
}
