// Shared helpers of the window half's tests.
#include "fixture.h"

#include <unistd.h>

#include <cstdlib>

std::vector<Rec> g_log;

namespace {
// Each test process gets a desktop of its own unless its parent gave one.
struct PrivateDesktop {
  PrivateDesktop() {
    if (!getenv("WINLAYER_DESKTOP")) setenv("WINLAYER_DESKTOP", ("t" + std::to_string(getpid())).c_str(), 1);
    setenv("WINLAYER_HEADLESS", "1", 1);
  }
} g_private;
}  // namespace

LRESULT LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_NCHITTEST && msg != WM_SETCURSOR && msg != WM_GETTEXT && msg != WM_GETTEXTLENGTH &&
      msg != WM_NCMOUSEMOVE && msg != WM_MOUSEMOVE)
    g_log.push_back({h, msg, wp, lp});
  return DefWindowProc(h, msg, wp, lp);
}

void RegisterLogClass(const char* name, UINT style, int wndExtra) {
  WNDCLASS wc{};
  if (GetClassInfo(0, name, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = LogProc;
  wc.cbWndExtra = wndExtra;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

std::vector<UINT> MessagesOf(HWND h) {
  std::vector<UINT> v;
  for (auto& r : g_log)
    if (!h || r.hwnd == h) v.push_back(r.msg);
  return v;
}

void Pump(int rounds) {
  MSG m;
  for (int i = 0; i < rounds; ++i)
    for (int guard = 0; guard < 10000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}
