// Shared helpers of the window half's tests.
#include "fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
// Each test process gets a desktop of its own unless its parent gave one.
struct PrivateDesktop {
  PrivateDesktop() {
    if (!getenv("WINLAYER_DESKTOP")) setenv("WINLAYER_DESKTOP", ("t" + std::to_string(getpid())).c_str(), 1);
    setenv("WINLAYER_HEADLESS", "1", 1);
  }
} g_private;
}  // namespace

void Pump(int rounds) {
  MSG m;
  for (int i = 0; i < rounds; ++i)
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}
