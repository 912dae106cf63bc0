// Shared helpers of the window half's tests.
#include "fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::vector<Rec> g_log;

std::string DesktopFilesBase(const char* desktop) {
  std::string dir;
  const char* x = getenv("XDG_RUNTIME_DIR");
  // The runtime folder counts only if it is a directory, owned by this user and closed to group
  // and others: mode 0700 passes, 0750 leaves 050 under the mask and falls back to /tmp.
  struct stat st{};
  if (x && *x && stat(x, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077))
    dir = x;
  else
    dir = "/tmp/vlxw-" + std::to_string(getuid());
  return dir + "/vlxw-desktop-" + desktop;
}

LRESULT LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_NCHITTEST && msg != WM_SETCURSOR && msg != WM_GETTEXT && msg != WM_GETTEXTLENGTH &&
      msg != WM_NCMOUSEMOVE && msg != WM_MOUSEMOVE)
    g_log.push_back({h, msg, wp, lp});
  return DefWindowProc(h, msg, wp, lp);
}

void RegisterLogClass(const char* name, UINT style, int wndExtra) {
  WNDCLASS wc{};
  // The first registration wins; a later call with another style or wndExtra changes nothing.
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
  // The cap of 10000 messages a round keeps a window that goes on causing paints from hanging the
  // test.
  for (int i = 0; i < rounds; ++i)
    for (int guard = 0; guard < 10000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}
