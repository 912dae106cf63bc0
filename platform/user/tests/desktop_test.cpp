// The desktop between programs: a second test process finds windows by
// class, takes posts with global atoms, answers sends and hears broadcasts
// of registered messages.
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <thread>

#include "fixture.h"
#include <win/dos.h>
#include <win/kernel.h>

namespace {

constexpr UINT kOpenFile = 1124;
const char* kFile = "C:\\DATA\\BUDGET.WK4";

struct Seen {
  bool opened = false, acked = false, ended = false;
  WPARAM openLen = 0, ackValue = 0;
  HTASK sender = 0;
  unsigned senderUid = 0;
} g_seen;

UINT Broadcast() { return RegisterWindowMessage("VlxTestBroadcast"); }

LRESULT MainProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) {
    g_seen.opened = true;
    g_seen.openLen = wp;
    g_seen.sender = UserMessageSender(nullptr, &g_seen.senderUid);
    return 0;
  }
  if (m == WM_USER + 3) {
    g_seen.acked = true;
    g_seen.ackValue = wp;
    return 0;
  }
  if (m == WM_USER + 2) return 1234;  // asked back by the peer while it handles our send
  return DefWindowProc(h, m, wp, lp);
}

// The peer: a second program on the same desktop.
LRESULT PeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kOpenFile) {
    char name[130] = {};
    UINT n = GlobalGetAtomName(static_cast<ATOM>(wp), name, sizeof name);
    if (wp) GlobalDeleteAtom(static_cast<ATOM>(wp));
    HWND main = FindWindow("DeskMain", nullptr);
    PostMessage(main, WM_USER + 1, std::strcmp(name, kFile) == 0 ? n : 0, 0);
    return 0;
  }
  if (m == WM_USER + 4) {
    HWND main = FindWindow("DeskMain", nullptr);
    LRESULT back = SendMessage(main, WM_USER + 2, 0, 0);
    return (InSendMessage() && back == 1234) ? static_cast<LRESULT>(wp) * 2 + 1 : -1;
  }
  if (m == WM_USER + 5) {
    ReplyMessage(77);  // the sender goes on with 77; what follows is not seen
    return 5;
  }
  if (m == Broadcast()) {
    PostMessage(FindWindow("DeskMain", nullptr), WM_USER + 3, wp, 0);
    return 0;
  }
  if (m == WM_USER + 9) {
    g_seen.ended = true;
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

HWND MakeWindow(const char* cls, WNDPROC proc, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindow(cls, title, WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
}

TEST(user_desktop, DISABLED_Peer) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  HWND h = MakeWindow("DeskPeer", PeerProc, "Peer");
  ASSERT_TRUE(h);
  PumpUntil([] { return g_seen.ended; }, 15000);
  DestroyWindow(h);
}

TEST(user_desktop, DISABLED_Crasher) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  HWND h = MakeWindow("DeskCrash", DefWindowProc, "Crash");
  ASSERT_TRUE(h);
  PumpUntil([] { return false; }, 300);
  abort();  // no goodbye to the desktop
}

TEST(user_desktop, DISABLED_Visitor) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  ASSERT_TRUE(DesktopConnected());
  HWND h = MakeWindow("DeskVisit", DefWindowProc, "Visit");
  ASSERT_TRUE(h);
  DestroyWindow(h);
}

// The other program of the activation test: it reports each WM_ACTIVATEAPP
// it gets to the main program's window (wParam: active, lParam: the other
// task), takes the activation when asked, and ends when told.
bool g_appPeerDone = false;
LRESULT AppPeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ACTIVATEAPP) PostMessage(FindWindow("DeskAppMain", nullptr), WM_USER + 20 + (wp ? 1 : 0), 0, lp);
  if (m == WM_USER + 7) {
    SetActiveWindow(h);
    return 0;
  }
  if (m == WM_USER + 8) {
    MoveWindow(h, static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp))), 120, 90, TRUE);
    PostMessage(static_cast<HWND>(wp), WM_USER + 30, 0, 0);  // the asker
    return 0;
  }
  if (m == WM_USER + 9) {
    g_appPeerDone = true;
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

TEST(user_desktop, DISABLED_AppPeer) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  HWND h = MakeWindow("DeskAppPeer", AppPeerProc, "AppPeer");
  ASSERT_TRUE(h);
  PumpUntil([] { return g_appPeerDone; }, 15000);
  DestroyWindow(h);
}

pid_t Spawn(const char* filter) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VLX_PEER", "1", 1);
    std::string f = std::string("--gtest_filter=") + filter;
    execl("/proc/self/exe", "peer", f.c_str(), "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int Reap(pid_t pid, int ms) {
  int status = -1;
  for (int i = 0; i < ms / 10 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return status;
}

// A desktop's service ends a moment after its last program and takes its
// socket and lock with it; a program that comes later starts a new one.
TEST(user_desktop, TheServiceLeavesNothingBehind) {
  std::string name = "v" + std::to_string(getpid());
  std::string base = DesktopFilesBase(name.c_str());
  auto exists = [](const std::string& p) { return access(p.c_str(), F_OK) == 0; };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("VLX_PEER", "1", 1);
      setenv("WINLAYER_DESKTOP", name.c_str(), 1);
      execl("/proc/self/exe", "peer", "--gtest_filter=user_desktop.DISABLED_Visitor", "--gtest_also_run_disabled_tests",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = Reap(pid, 10000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the visitor reached its desktop";
    bool gone = PumpUntil([&] { return !exists(base + ".sock") && !exists(base + ".lock"); }, 10000);
    EXPECT_TRUE(gone) << base;
    if (!gone) {
      unlink((base + ".sock").c_str());
      unlink((base + ".lock").c_str());
    }
  }
}

struct AppEvent {
  HWND to;
  bool active;
  HTASK other;
};
std::vector<AppEvent> g_appEvents;  // WM_ACTIVATEAPP of both programs, in order
LRESULT AppMainProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ACTIVATEAPP) g_appEvents.push_back({h, wp != 0, static_cast<HTASK>(LPARAM32(lp))});
  if (m == WM_USER + 20 || m == WM_USER + 21)
    g_appEvents.push_back({0, m == WM_USER + 21, static_cast<HTASK>(LPARAM32(lp))});
  return DefWindowProc(h, m, wp, lp);
}

TEST(user_desktop, ActivationBetweenProgramsSendsActivateApp) {
  ASSERT_TRUE(DesktopConnected());
  HTASK me = UserCurrentTask();
  HWND a = MakeWindow("DeskAppMain", AppMainProc, "AppMain");
  HWND b = CreateWindow("DeskAppMain", "AppMain2", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  ASSERT_TRUE(a && b);
  SetActiveWindow(a);
  auto mine = [&](bool active, HTASK other) {
    int n = 0;
    for (auto& e : g_appEvents) n += e.to == a && e.active == active && e.other == other;
    for (auto& e : g_appEvents) n += e.to == b && e.active == active && e.other == other;
    return n;
  };
  EXPECT_EQ(mine(true, 0), 2) << "every top-level window of the program hears it; no program had it";
  g_appEvents.clear();
  SetActiveWindow(b);
  Pump();
  EXPECT_TRUE(g_appEvents.empty()) << "activation within one program";

  pid_t pid = Spawn("user_desktop.DISABLED_AppPeer");
  ASSERT_GT(pid, 0);
  HWND peer = 0;
  ASSERT_TRUE(PumpUntil([&] { return (peer = FindWindow("DeskAppPeer", nullptr)) != 0; }, 10000));
  HTASK peerTask = GetWindowTask(peer);
  ASSERT_NE(peerTask, 0);
  // The peer takes the activation: we lose it to its task, it gains it from ours.
  PostMessage(peer, WM_USER + 7, 0, 0);
  auto has = [&](HWND to, bool active, HTASK other) {
    for (auto& e : g_appEvents)
      if (e.to == to && e.active == active && e.other == other) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil([&] { return has(a, false, peerTask) && has(b, false, peerTask) && has(0, true, me); }, 10000));
  EXPECT_EQ(GetActiveWindow(), 0);
  // We take it back.
  g_appEvents.clear();
  SetActiveWindow(a);
  EXPECT_TRUE(has(a, true, peerTask));
  EXPECT_TRUE(PumpUntil([&] { return has(0, false, me); }, 10000)) << "the peer lost it to us";
  // The desktop window takes the focus: no program is active.
  g_appEvents.clear();
  SetFocus(GetDesktopWindow());
  EXPECT_TRUE(has(a, false, 0));
  EXPECT_EQ(GetActiveWindow(), 0);
  PostMessage(peer, WM_USER + 9, 0, 0);
  Reap(pid, 10000);
  DestroyWindow(b);
  DestroyWindow(a);
}

bool g_moved = false;
LRESULT RectMainProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 30) g_moved = true;
  return DefWindowProc(h, m, wp, lp);
}

TEST(user_desktop, AnotherProgramsWindowRectangle) {
  ASSERT_TRUE(DesktopConnected());
  HWND main = MakeWindow("DeskRectMain", RectMainProc, "RectMain");
  ASSERT_TRUE(main);
  pid_t pid = Spawn("user_desktop.DISABLED_AppPeer");
  ASSERT_GT(pid, 0);
  HWND peer = 0;
  ASSERT_TRUE(PumpUntil([&] { return (peer = FindWindow("DeskAppPeer", nullptr)) != 0; }, 10000));
  RECT r;
  GetWindowRect(peer, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100) << "as it was made";
  EXPECT_EQ(r.bottom, 100);
  for (POINT to : {POINT{30, 40}, POINT{-10, 5}}) {
    g_moved = false;
    PostMessage(peer, WM_USER + 8, main, MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y)));
    ASSERT_TRUE(PumpUntil([] { return g_moved; }, 10000));
    GetWindowRect(peer, &r);
    EXPECT_EQ(r.left, to.x);
    EXPECT_EQ(r.top, to.y);
    EXPECT_EQ(r.right, to.x + 120);
    EXPECT_EQ(r.bottom, to.y + 90);
  }
  PostMessage(peer, WM_USER + 9, 0, 0);
  Reap(pid, 10000);
  EXPECT_TRUE(PumpUntil([] { return FindWindow("DeskAppPeer", nullptr) == 0; }, 5000));
  GetWindowRect(peer, &r);
  EXPECT_EQ(r.right - r.left, 0) << "a window that is gone has no rectangle";
  DestroyWindow(main);
}

TEST(user_desktop, ACrashedProgramLeavesTheOthersRunning) {
  ASSERT_TRUE(DesktopConnected());
  pid_t pid = Spawn("user_desktop.DISABLED_Crasher");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(PumpUntil([] { return FindWindow("DeskCrash", nullptr) != 0; }, 10000));
  int status = Reap(pid, 10000);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(PumpUntil([] { return FindWindow("DeskCrash", nullptr) == 0; }, 5000)) << "its windows are gone";
  HWND h = MakeWindow("DeskMain", MainProc, "After");
  EXPECT_TRUE(h);
  EXPECT_EQ(FindWindow("DeskMain", "After"), h);
  EXPECT_NE(RegisterWindowMessage("StillThere"), 0);
  DestroyWindow(h);
}

TEST(user_desktop, MessagesAtomsAndBroadcastsBetweenPrograms) {
  ASSERT_TRUE(DesktopConnected());
  HWND main = MakeWindow("DeskMain", MainProc, "Main");
  ASSERT_TRUE(main);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("VLX_PEER", "1", 1);
    execl("/proc/self/exe", "peer", "--gtest_filter=user_desktop.DISABLED_Peer", "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  HWND peer = 0;
  EXPECT_TRUE(PumpUntil([&] { return (peer = FindWindow("DeskPeer", nullptr)) != 0; }, 10000));
  if (peer) {
    EXPECT_NE(GetWindowTask(peer), UserCurrentTask());
    EXPECT_TRUE(IsWindow(peer));
    char title[16] = {};
    EXPECT_EQ(GetWindowText(peer, title, sizeof title), 4);
    EXPECT_STREQ(title, "Peer");
    EXPECT_EQ(FindWindow(nullptr, "Peer"), peer);

    ATOM a = GlobalAddAtom(kFile);
    ASSERT_NE(a, 0);
    EXPECT_TRUE(PostMessage(peer, kOpenFile, a, 0));
    EXPECT_TRUE(PumpUntil([] { return g_seen.opened; }, 10000));
    EXPECT_EQ(g_seen.openLen, std::strlen(kFile)) << "the atom's name crossed";
    EXPECT_EQ(g_seen.sender, GetWindowTask(peer));
    EXPECT_EQ(g_seen.senderUid, getuid());
    EXPECT_EQ(GlobalFindAtom(kFile), 0) << "the receiver deleted the atom";

    // A send is handled at once in the other program, which may send back.
    EXPECT_EQ(SendMessage(peer, WM_USER + 4, 20, 0), 41);
    EXPECT_EQ(SendMessage(peer, WM_USER + 5, 0, 0), 77) << "ReplyMessage answers early";

    EXPECT_TRUE(PostMessage(HWND_BROADCAST, Broadcast(), 7, 0));
    EXPECT_TRUE(PumpUntil([] { return g_seen.acked; }, 10000));
    EXPECT_EQ(g_seen.ackValue, 7);

    // Another program's window is shown, restored and asked about.
    EXPECT_FALSE(IsIconic(peer));
    ShowWindow(peer, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(peer) != 0; }, 5000));
    EXPECT_TRUE(IsWindowVisible(peer));
    ShowWindow(peer, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(peer); }, 5000));

    // Pointers the layer cannot copy do not cross.
    MINMAXINFO mmi{};
    EXPECT_FALSE(PostMessage(peer, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)));
    PostMessage(peer, WM_USER + 9, 0, 0);
  }
  int status = -1;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "peer did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(PumpUntil([&] { return FindWindow("DeskPeer", nullptr) == 0; }, 5000)) << "its windows left the desktop";
  DestroyWindow(main);
}

TEST(user_desktop, HandlesAreUniqueAndDesktopsSeparate) {
  ASSERT_TRUE(DesktopConnected());
  HWND a = MakeWindow("DeskMain", MainProc, "A");
  HWND b = MakeWindow("DeskMain", MainProc, "B");
  EXPECT_NE(a, b);
  EXPECT_NE(a, GetDesktopWindow());
  ATOM x = DesktopAddAtom("Shared Name");
  EXPECT_EQ(DesktopAddAtom("shared name"), x) << "atoms ignore case";
  char buf[32];
  EXPECT_EQ(DesktopGetAtomName(x, buf, sizeof buf), 11u);
  EXPECT_EQ(DesktopDeleteAtom(x), 0);
  EXPECT_EQ(DesktopFindAtom("Shared Name"), x) << "still referenced once";
  EXPECT_EQ(DesktopDeleteAtom(x), 0);
  EXPECT_EQ(DesktopFindAtom("Shared Name"), 0);
  DesktopAnnounceModule("VLXW", "/opt/velox/vlxw.exe");
  char path[64];
  EXPECT_TRUE(DesktopFindModule("vlxw", path, sizeof path));
  EXPECT_STREQ(path, "/opt/velox/vlxw.exe");
  EXPECT_FALSE(DesktopFindModule("MAINVLXW", path, sizeof path));
  const char data[] = "CF_TEXT\0hello";
  EXPECT_TRUE(DesktopPutBlob("clipboard/1", data, sizeof data));
  char back[32] = {};
  HTASK writer = 0;
  EXPECT_EQ(DesktopGetBlob("clipboard/1", back, 5, &writer), static_cast<LONG>(sizeof data));
  EXPECT_EQ(std::memcmp(back, "CF_TE", 5), 0);
  EXPECT_EQ(back[5], 0) << "no more than asked";
  EXPECT_EQ(writer, UserCurrentTask());
  EXPECT_TRUE(DesktopDeleteBlob("clipboard/1"));
  EXPECT_EQ(DesktopGetBlob("clipboard/1", back, sizeof back, nullptr), -1);
  DestroyWindow(a);
  DestroyWindow(b);
}

// Programs that misbehave towards the desktop, each on a socket of its own,
// speaking the desktop's frames by hand: one stops inside a frame's header,
// one inside its data, one asks for large answers and never reads them, one
// shares blobs until refused, one takes window-handle blocks until refused.
// The normal program beside them is answered all along, and each unruly
// one is let go.
namespace unruly {

enum : uint16_t { kAlloc = 2, kAtomAdd = 13, kBlobPut = 19, kBlobGet = 20 };

std::vector<uint8_t> Frame(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f;
  auto u16 = [&](uint16_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
  u32(uint32_t(payload.size()));
  u16(type);
  u16(0);
  u32(seq);
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

std::vector<uint8_t> Name(const std::string& s) {
  std::vector<uint8_t> p;
  p.reserve(s.size() + 2);
  p.push_back(uint8_t(s.size()));
  p.push_back(uint8_t(s.size() >> 8));
  for (char c : s) p.push_back(uint8_t(c));
  return p;
}

int Dial() {
  std::string sock = DesktopFilesBase(getenv("WINLAYER_DESKTOP")) + ".sock";
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool Put(int fd, const std::vector<uint8_t>& b) {
  size_t at = 0;
  while (at < b.size()) {
    ssize_t k = send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
    if (k <= 0) return false;
    at += size_t(k);
  }
  return true;
}

bool Get(int fd, uint8_t* p, size_t n) {
  while (n) {
    ssize_t k = recv(fd, p, n, 0);
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

// The payload of the next answer on fd.
std::vector<uint8_t> Answer(int fd) {
  uint8_t h[12];
  if (!Get(fd, h, sizeof h)) return {};
  uint32_t n = h[0] | (h[1] << 8) | (h[2] << 16) | (uint32_t(h[3]) << 24);
  std::vector<uint8_t> p(n);
  if (n && !Get(fd, p.data(), n)) return {};
  return p;
}

// Waits for the desktop to let fd go: whatever it still sent is read, then
// the end. The let-go is certain once the test clock has passed the bound,
// so there is no bound here (the test's own time-out catches a hang).
bool LetGo(int fd) {
  uint8_t sink[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) <= 0) return false;
    ssize_t k = recv(fd, sink, sizeof sink, 0);
    if (k == 0 || (k < 0 && errno == ECONNRESET)) return true;
    if (k < 0) return false;
  }
}

// The normal program: an atom added, found and named on the desktop.
bool Answered(int round) {
  std::string n = "still answered " + std::to_string(round);
  ATOM a = DesktopAddAtom(n.c_str());
  char buf[64] = {};
  return a && DesktopFindAtom(n.c_str()) == a && DesktopGetAtomName(a, buf, sizeof buf) == n.size() && n == buf;
}

}  // namespace unruly

TEST(user_desktop, DISABLED_Unruly) {
  using namespace unruly;
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  ASSERT_TRUE(DesktopConnected());
  // The desktop's bound on a frame left incomplete runs on this test clock:
  // however long a loaded machine holds a sender mid-frame, nobody is let go
  // until the clock is moved past the bound below.
  constexpr DWORD kStart = 100000, kPastTheBound = 5001;
  WinLayerTestSetTicks(kStart, 0);
  // Stops inside a header, and inside the data of a frame.
  int inHeader = Dial(), inData = Dial();
  ASSERT_GE(inHeader, 0);
  ASSERT_GE(inData, 0);
  std::vector<uint8_t> f = Frame(kAtomAdd, 1, std::vector<uint8_t>(100, 'a'));
  ASSERT_TRUE(Put(inHeader, std::vector<uint8_t>(f.begin(), f.begin() + 5)));
  ASSERT_TRUE(Put(inData, std::vector<uint8_t>(f.begin(), f.begin() + 22)));
  EXPECT_TRUE(Answered(1));

  // Asks for large answers and never reads them.
  std::vector<uint8_t> big(1000000, 0x5A);
  ASSERT_TRUE(DesktopPutBlob("big", big.data(), DWORD(big.size())));
  int deaf = Dial();
  ASSERT_GE(deaf, 0);
  // The desktop may let it go before all 40 are written (its answers pile
  // up as fast as the machine lets it read them): the writes then fail.
  for (uint32_t i = 0; i < 40; ++i)
    if (!Put(deaf, Frame(kBlobGet, i + 1, Name("big")))) break;
  EXPECT_TRUE(Answered(2));

  // Shares blobs until the desktop refuses it more; they go when it goes.
  int sharer = Dial();
  ASSERT_GE(sharer, 0);
  int taken = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> p = Name("flood/" + std::to_string(i));
    p.push_back(uint8_t(big.size())), p.push_back(uint8_t(big.size() >> 8));
    p.push_back(uint8_t(big.size() >> 16)), p.push_back(uint8_t(big.size() >> 24));
    p.insert(p.end(), big.begin(), big.end());
    ASSERT_TRUE(Put(sharer, Frame(kBlobPut, uint32_t(i + 1), p)));
    std::vector<uint8_t> a = Answer(sharer);
    ASSERT_EQ(a.size(), 1u);
    if (!a[0]) break;
    ++taken;
  }
  EXPECT_GE(taken, 4);
  EXPECT_LT(taken, 40) << "one program holds a bounded share of the desktop's memory";
  EXPECT_TRUE(Answered(3));
  HTASK writer = 0;
  EXPECT_EQ(DesktopGetBlob("flood/0", nullptr, 0, &writer), LONG(big.size()));
  EXPECT_NE(writer, 0);
  close(sharer);
  // The service sees the hang-up in one of its next rounds; each answer is
  // one of them, so ask until the answer tells (the bound is a hang guard).
  bool freed = false;
  for (long i = 0; i < 5000000 && !freed; ++i) freed = DesktopGetBlob("flood/0", nullptr, 0, nullptr) == -1;
  EXPECT_TRUE(freed) << "the blobs of a program that left are freed";
  EXPECT_EQ(DesktopGetBlob("big", nullptr, 0, nullptr), LONG(big.size())) << "a program still there keeps its own";

  // Takes window-handle blocks until refused; another program still gets one.
  int greedy = Dial();
  ASSERT_GE(greedy, 0);
  int blocks = 0;
  for (int i = 0; i < 1100; ++i) {
    ASSERT_TRUE(Put(greedy, Frame(kAlloc, uint32_t(i + 1), {})));
    std::vector<uint8_t> a = Answer(greedy);
    ASSERT_EQ(a.size(), 4u);
    if (!(a[0] | a[1])) break;
    ++blocks;
  }
  EXPECT_GE(blocks, 16);
  EXPECT_LT(blocks, 1019 / 4);
  int other = Dial();
  ASSERT_GE(other, 0);
  ASSERT_TRUE(Put(other, Frame(kAlloc, 1, {})));
  std::vector<uint8_t> a = Answer(other);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NE(a[0] | a[1], 0) << "handles are left for other programs";
  EXPECT_TRUE(Answered(4));

  // The stalled and the deaf ones are let go; the normal program stays.
  WinLayerTestSetTicks(kStart + kPastTheBound, 0);
  EXPECT_TRUE(LetGo(inHeader));
  EXPECT_TRUE(LetGo(inData));
  EXPECT_TRUE(LetGo(deaf));
  EXPECT_TRUE(Answered(5));
  for (int fd : {inHeader, inData, deaf, greedy, other}) close(fd);
}

TEST(user_desktop, UnrulyProgramsHoldUpNoOther) {
  std::string name = "u" + std::to_string(getpid());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("VLX_PEER", "1", 1);
    setenv("WINLAYER_DESKTOP", name.c_str(), 1);
    unsetenv("WINLAYER_DESKTOP_STALL_MS");  // the desktop's own bound, on the child's test clock
    execl("/proc/self/exe", "unruly", "--gtest_filter=user_desktop.DISABLED_Unruly", "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The child ends by itself once its desktop let the unruly ones go.
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the desktop served the normal program and let the unruly ones go";
}

// A send to another program that does not answer ends at the layer's bound,
// measured on the test clock: the silent peer tells through a pipe that the
// send reached it, then holds it until this test lets it go.
bool g_silentDone = false;
LRESULT SilentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 7) {
    char b = 1;
    if (write(std::atoi(getenv("VLX_TOLD_FD")), &b, 1) != 1) return -1;
    while (read(std::atoi(getenv("VLX_HOLD_FD")), &b, 1) > 0) {
    }
    return 1;
  }
  if (m == WM_USER + 8) return 5;
  if (m == WM_USER + 9) {
    g_silentDone = true;
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

TEST(user_desktop, DISABLED_Silent) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  HWND h = MakeWindow("DeskSilent", SilentProc, "Silent");
  ASSERT_TRUE(h);
  MSG m;
  while (!g_silentDone && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  DestroyWindow(h);
}

TEST(user_desktop, ASendNotAnsweredEndsAtItsBoundOnTheTestClock) {
  ASSERT_TRUE(DesktopConnected());
  int told[2], hold[2];
  ASSERT_EQ(pipe(told), 0);
  ASSERT_EQ(pipe(hold), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(told[0]);
    close(hold[1]);
    setenv("VLX_PEER", "1", 1);
    setenv("VLX_TOLD_FD", std::to_string(told[1]).c_str(), 1);
    setenv("VLX_HOLD_FD", std::to_string(hold[0]).c_str(), 1);
    execl("/proc/self/exe", "silent", "--gtest_filter=user_desktop.DISABLED_Silent", "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(told[1]);
  close(hold[0]);
  // Frozen: however slow the machine, the bound moves only when told.
  constexpr DWORD kStart = 500000, kBound = 20000;
  struct RealClockAfter {
    ~RealClockAfter() { WinLayerTestRealClock(); }
  } realAfter;
  WinLayerTestSetTicks(kStart, 0);
  HWND silent = 0;
  int status = -1;
  while (!(silent = FindWindow("DeskSilent", nullptr))) {
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the peer ended before its window came";
    Pump();
    poll(nullptr, 0, 5);
  }
  std::thread mover([&] {
    char b;
    if (read(told[0], &b, 1) == 1) WinLayerTestSetTicks(kStart + kBound + 1, 0);
  });
  EXPECT_EQ(SendMessage(silent, WM_USER + 7, 0, 0), 0) << "treated as gone once the clock passed the bound";
  mover.join();
  close(hold[1]);  // the peer answers at last, too late
  EXPECT_EQ(SendMessage(silent, WM_USER + 8, 0, 0), 5) << "the peer is still reached";
  PostMessage(silent, WM_USER + 9, 0, 0);
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(told[0]);
}

}  // namespace
