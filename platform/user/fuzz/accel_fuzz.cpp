// Fuzz target: accelerator table bytes from a module's resources, read into
// a table that then sees the keys it names, plain and with every shift.
#include <win/user.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The window the keys go to, on a desktop of this process's own.
HWND Window() {
  static HWND h = [] {
    setenv("WINLAYER_HEADLESS", "1", 0);
    setenv("WINLAYER_DESKTOP", ("fuzz" + std::to_string(getpid())).c_str(), 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "AccelFuzz";
    RegisterClass(&wc);
    return CreateWindow("AccelFuzz", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  }();
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HWND w = Window();
  HACCEL a = UserCreateAcceleratorTable(data, size);
  if (!a) return 0;
  for (size_t off = 0; off + 5 <= size && off < 64 * 5; off += 5) {
    WORD key = static_cast<WORD>(data[off + 1] | (data[off + 2] << 8));
    for (UINT m : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}) {
      MSG msg{w, m, key, 0, 0, {0, 0}};
      TranslateAccelerator(w, a, &msg);
    }
  }
  // Whatever the table sent the window is handled, not left queued.
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  DestroyAcceleratorTable(a);
  return 0;
}
