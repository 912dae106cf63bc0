// Shared helpers of the controls' tests.
#include "fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
// Each test process gets a desktop of its own unless its parent gave one.
struct PrivateDesktop {
  bool own = false;
  PrivateDesktop() {
    if (!getenv("WINLAYER_DESKTOP")) {
      setenv("WINLAYER_DESKTOP", ("c" + std::to_string(getpid())).c_str(), 1);
      own = true;
    }
    // The test launcher names the desktop it makes for one test after that
    // test's process: it is this process's as well.
    if (getenv("WINLAYER_DESKTOP") == "t" + std::to_string(getpid())) own = true;
    setenv("WINLAYER_HEADLESS", "1", 1);
    // A modal loop that nothing answers must fail the test, not hang it.
    alarm(120);
  }
  // The clipboard store of a desktop made for this process goes with it.
  ~PrivateDesktop() {
    if (!own) return;
    const char* x = getenv("XDG_RUNTIME_DIR");
    std::string base = x && *x ? x : "/tmp/vlxw-" + std::to_string(getuid());
    std::string dir = base + "/vlxw-clipboard-" + getenv("WINLAYER_DESKTOP");
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir.c_str());
  }
} g_private;

LRESULT OwnerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); }
}  // namespace

void Pump(int rounds) {
  MSG m;
  for (int i = 0; i < rounds; ++i)
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}

void PressWith(BYTE modifier, BYTE vk) {
  UserInjectKey(modifier, TRUE);
  Press(vk);
  UserInjectKey(modifier, FALSE);
}

void Type(const char* s) {
  for (; *s; ++s) UserInjectChar(static_cast<BYTE>(*s));
}

HWND TestOwner() {
  static HWND owner = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "CtlTestOwner";
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    HWND h = CreateWindow("CtlTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    return h;
  }();
  return owner;
}

std::string Text(HWND h) {
  char b[1024];
  GetWindowText(h, b, sizeof b);
  return b;
}
