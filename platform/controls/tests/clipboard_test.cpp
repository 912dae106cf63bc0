// The clipboard: formats, owners, the viewer chain, and delayed rendering
// between two programs of one desktop.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "fixture.h"

namespace {

HGLOBAL Text(const char* s) {
  HGLOBAL g = GlobalAlloc(0x0002, static_cast<DWORD>(std::strlen(s) + 1));
  std::memcpy(GlobalLock(g), s, std::strlen(s) + 1);
  GlobalUnlock(g);
  return g;
}

std::string Read(HANDLE h) {
  if (!h) return "<none>";
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? std::string(p, strnlen(p, GlobalSize(h))) : "<none>";
  GlobalUnlock(h);
  return s;
}

int g_renders = 0, g_destroys = 0, g_draws = 0, g_chain = 0;
LRESULT ClipProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_RENDERFORMAT:
      ++g_renders;
      SetClipboardData(wp, Text("late"));
      return 0;
    case WM_DESTROYCLIPBOARD: ++g_destroys; return 0;
    case WM_DRAWCLIPBOARD: ++g_draws; return 0;
    case WM_CHANGECBCHAIN: ++g_chain; return 0;
    default: return DefWindowProc(h, m, wp, lp);
  }
}

HWND ClipWindow() {
  static HWND w = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ClipProc;
    wc.lpszClassName = "ClipTest";
    RegisterClass(&wc);
    return CreateWindow("ClipTest", "clip", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  }();
  return w;
}

TEST(Clipboard, FormatsOwnersAndDelayedRendering) {
  HWND w = ClipWindow();
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));  // already open
  EXPECT_EQ(GetOpenClipboardWindow(), w);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), w);
  UINT mine = RegisterClipboardFormat("Test Cells");
  EXPECT_GE(mine, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("test cells"), mine);
  char name[32];
  EXPECT_GT(GetClipboardFormatName(mine, name, sizeof name), 0);
  EXPECT_STREQ(name, "Test Cells");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  HGLOBAL t = Text("hello");
  EXPECT_EQ(SetClipboardData(CF_TEXT, t), t);
  EXPECT_EQ(SetClipboardData(mine, 0), 0);  // offered, rendered on request
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), mine);
  EXPECT_EQ(EnumClipboardFormats(mine), 0u);
  UINT prio[] = {CF_DIB, mine, CF_TEXT};
  EXPECT_EQ(GetPriorityClipboardFormat(prio, 3), static_cast<int>(mine));
  UINT none[] = {CF_DIB};
  EXPECT_EQ(GetPriorityClipboardFormat(none, 1), -1);
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "hello");
  g_renders = 0;
  EXPECT_EQ(Read(GetClipboardData(mine)), "late");
  EXPECT_EQ(g_renders, 1);
  EXPECT_EQ(Read(GetClipboardData(mine)), "late");
  EXPECT_EQ(g_renders, 1);  // rendered once
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));  // made from CF_TEXT
  EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "hello");
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0);  // closed
  // Emptying tells the old owner.
  g_destroys = 0;
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(g_destroys, 1);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

LRESULT RenderAllProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_RENDERALLFORMATS) {
    ++g_renders;
    SetClipboardData(CF_TEXT, Text("all of it"));
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

TEST(Clipboard, OwnerRendersEverythingBeforeItGoes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RenderAllProc;
  wc.lpszClassName = "ClipGoing";
  RegisterClass(&wc);
  HWND going = CreateWindow("ClipGoing", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_TRUE(OpenClipboard(going));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, 0);
  SetClipboardData(CF_DIB, 0);  // never rendered: dropped with its owner
  CloseClipboard();
  g_renders = 0;
  DestroyWindow(going);
  EXPECT_EQ(g_renders, 1);
  EXPECT_EQ(GetClipboardOwner(), 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(ClipWindow()));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "all of it");
  CloseClipboard();
}

TEST(Clipboard, ViewerChain) {
  HWND w = ClipWindow();
  g_draws = g_chain = 0;
  HWND next = SetClipboardViewer(w);
  EXPECT_EQ(g_draws, 1);
  EXPECT_EQ(GetClipboardViewer(), w);
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text("x"));
  CloseClipboard();
  EXPECT_EQ(g_draws, 2);
  // Another window leaving the chain is announced along it.
  ChangeClipboardChain(0x7777, 0);
  EXPECT_EQ(g_chain, 1);
  EXPECT_TRUE(ChangeClipboardChain(w, next));
  EXPECT_EQ(GetClipboardViewer(), next);
}

// The state file a program of an earlier desktop of the same name left,
// naming `owner` (a handle this program now uses for a window of its own)
// as written by process `pid` started at `start`, with CF_DIB only offered.
void LeaveState(HWND owner, int pid, unsigned long long start) {
  const char* x = getenv("XDG_RUNTIME_DIR");
  std::string base = x && *x ? x : "/tmp/vlxw-" + std::to_string(getuid());
  std::string dir = base + "/vlxw-clipboard-" + getenv("WINLAYER_DESKTOP");
  mkdir(dir.c_str(), 0700);
  std::ofstream out(dir + "/state", std::ios::trunc);
  out << "seq 7\nowner " << owner << ' ' << pid << "\nownerstart " << start << "\nopen 0 0\nviewer 0\nfmt 8 1\n";
}

// A window handle is the desktop's to give again: one named by a program
// that has gone is not the owner, even where a window here has it now.
TEST(Clipboard, OwnerLeftByAProgramThatWentIsNoOwner) {
  HWND w = ClipWindow();
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int st = 0;
  ASSERT_EQ(waitpid(gone, &st, 0), gone);
  struct Case {
    const char* what;
    int pid;
    unsigned long long start;
  } cases[] = {
      {"a process that ended", gone, 1},
      {"an earlier process with this one's number", getpid(), 1},
      {"this process's number with no start known", getpid(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveState(w, c.pid, c.start);
    EXPECT_EQ(GetClipboardOwner(), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));  // nobody is left to render it
    g_destroys = g_renders = 0;
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(GetClipboardData(CF_DIB), 0);
    EXPECT_EQ(g_renders, 0);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(g_destroys, 0);  // the window here never had the clipboard
    EXPECT_EQ(GetClipboardOwner(), w);
    EXPECT_TRUE(CloseClipboard());
  }
  // The owner this program made stays the owner.
  ASSERT_TRUE(OpenClipboard(w));
  g_destroys = 0;
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(g_destroys, 1);
}

TEST(Clipboard, DelayedRenderingAcrossPrograms) {
  // The sends between the two programs are bounded on the layer's test
  // clock, which stands still here: a loaded machine makes no send give up.
  struct RealClockAfter {
    ~RealClockAfter() { WinLayerTestRealClock(); }
  } realAfter;
  WinLayerTestSetTicks(100000, 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(VLX_BIN_DIR "/ctl_clip_peer", "ctl_clip_peer", static_cast<char*>(nullptr));
    _exit(9);
  }
  close(out[1]);
  // While the peer takes the clipboard it tells this program, the old
  // owner, through a message: keep handling them while waiting.
  // No bound of our own: on a loaded machine the peer may take long to
  // start, and a peer that never gets ready is caught by the test's timeout.
  pollfd p{out[0], POLLIN, 0};
  int ready = 0;
  while (ready == 0) {
    Pump(1);
    ready = poll(&p, 1, 10);
  }
  ASSERT_EQ(ready, 1) << "the peer's pipe failed";
  char buf[64] = {};
  ASSERT_GT(read(out[0], buf, sizeof buf - 1), 0);
  close(out[0]);
  ASSERT_EQ(std::strncmp(buf, "ready", 5), 0) << buf;
  HWND peer = static_cast<HWND>(std::atoi(buf + 6));

  HWND w = ClipWindow();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardOwner(), peer);
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "rendered by the peer");
  UINT fmt = RegisterClipboardFormat("Peer Format");
  EXPECT_EQ(Read(GetClipboardData(fmt)), "at once");
  EmptyClipboard();  // the peer hears WM_DESTROYCLIPBOARD and ends
  CloseClipboard();
  // The peer's end is the state that proves it heard the clipboard go:
  // keep handling messages until it has exited.
  int status = -1;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    Pump(1);
    poll(nullptr, 0, 10);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
