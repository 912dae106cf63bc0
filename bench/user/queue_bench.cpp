// The main loop posts one scheduler message per request and peeks over a
// range while idle: these are the costs it pays for that.
#include <benchmark/benchmark.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

HWND Window() {
  static HWND h = [] {
    // The environment is set before the first window call so that the layer can find it. The
    // process id in the desktop name keeps runs at the same time apart.
    setenv("WINLAYER_HEADLESS", "1", 1);
    setenv("WINLAYER_DESKTOP", ("bench" + std::to_string(getpid())).c_str(), 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM p, LPARAM l) -> LRESULT {
      // The test message is answered here, so the default procedure adds nothing to its cost.
      return m == 2128 ? 1 : DefWindowProc(w, m, p, l);
    };
    wc.lpszClassName = "BenchWnd";
    RegisterClass(&wc);
    return CreateWindow("BenchWnd", "b", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  }();
  return h;
}

void PostPeekDispatch(benchmark::State& st) {
  HWND h = Window();
  MSG m;
  for (auto _ : st) {
    PostMessage(h, 2128, 3, 0);
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    DispatchMessage(&m);
  }
}
BENCHMARK(PostPeekDispatch);

void PeekRangeLeavingOneQueued(benchmark::State& st) {
  HWND h = Window();
  PostMessage(h, 2128, 3, 0);
  MSG m;
  // The range ends at 0x3FF, which is 1023, so the queued 2128 never matches: every peek passes
  // over it and leaves it there.
  for (auto _ : st) benchmark::DoNotOptimize(PeekMessage(&m, 0, 0, 0x3FF, PM_REMOVE | PM_NOYIELD));
  // Takes the message out again, so the next benchmark starts with an empty queue.
  PeekMessage(&m, 0, 0, 0, PM_REMOVE);
}
BENCHMARK(PeekRangeLeavingOneQueued);

void SendToOwnWindow(benchmark::State& st) {
  HWND h = Window();
  for (auto _ : st) benchmark::DoNotOptimize(SendMessage(h, 2128, 0, 0));
}
BENCHMARK(SendToOwnWindow);

}  // namespace
