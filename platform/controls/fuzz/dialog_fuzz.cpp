// Fuzz target: dialog template bytes from a module's resources, read and
// made into a dialog with its controls, then closed.
#include <win/win.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A desktop of this process's own, with no screen.
bool Private() {
  static bool done = [] {
    setenv("WINLAYER_HEADLESS", "1", 0);
    setenv("WINLAYER_DESKTOP", ("fuzz" + std::to_string(getpid())).c_str(), 0);
    return true;
  }();
  return done;
}

BOOL CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Private();
  HWND dlg = CtlCreateDialogFromBytes(0, data, size, 0, Proc, 0);
  if (!dlg) return 0;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  DestroyWindow(dlg);
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  return 0;
}
