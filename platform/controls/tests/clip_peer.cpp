// The other program of the clipboard tests: it owns the clipboard with
// CF_TEXT offered for delayed rendering and a registered format rendered at
// once, renders CF_TEXT when asked, and ends when its data is destroyed.
// Prints "ready" once the clipboard is set; exits 0 when the clipboard was
// taken from it. It waits for that however long it takes, and goes with the
// test that started it.
#include <win/win.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
bool g_done = false;
int g_renders = 0;

HGLOBAL Text(const char* s) {
  HGLOBAL g = GlobalAlloc(0x0002, static_cast<DWORD>(std::strlen(s) + 1));
  std::memcpy(GlobalLock(g), s, std::strlen(s) + 1);
  GlobalUnlock(g);
  return g;
}

LRESULT PeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_RENDERFORMAT && wp == CF_TEXT) {
    ++g_renders;
    SetClipboardData(CF_TEXT, Text("rendered by the peer"));
    return 0;
  }
  if (m == WM_DESTROYCLIPBOARD) {
    g_done = true;
    PostQuitMessage(0);  // it came as a send: the loop below hears of it by its queue
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}
}  // namespace

int main() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 5;  // the test went before this started
  WNDCLASS wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = "ClipPeer";
  RegisterClass(&wc);
  HWND w = CreateWindow("ClipPeer", "peer", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  if (!w || !OpenClipboard(w)) return 2;
  EmptyClipboard();
  SetClipboardData(CF_TEXT, 0);
  SetClipboardData(RegisterClipboardFormat("Peer Format"), Text("at once"));
  CloseClipboard();
  std::printf("ready %u\n", static_cast<unsigned>(w));
  std::fflush(stdout);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  return g_done ? (g_renders == 1 ? 0 : 4) : 3;
}
