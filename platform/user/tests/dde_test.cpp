// DDE between two programs: a second test process is the server of the
// "VlxServer" application's "Sheet" topic; this one is the client. Every
// block crosses as a copy and is freed once on each side, as the blocks'
// flags and the acknowledgements say; the count of DDE-shared blocks of both
// heaps comes back to where it was.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include <win/dde.h>
#include <win/dialogs.h>
#include <win/kernel.h>

namespace {

constexpr UINT kMoveableShare = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr UINT kAskBlocks = WM_USER + 60;  // the server answers its count of DDE-shared blocks

HGLOBAL Block(WORD flags, short cf, const std::string& value) {
  HGLOBAL h = GlobalAlloc(kMoveableShare, static_cast<DWORD>(4 + value.size()));
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  std::memcpy(p, &flags, 2);
  std::memcpy(p + 2, &cf, 2);
  std::memcpy(p + 4, value.data(), value.size());
  GlobalUnlock(h);
  return h;
}

HGLOBAL Text(const std::string& s, bool withEnd = true) {
  HGLOBAL h = GlobalAlloc(kMoveableShare, static_cast<DWORD>(s.size() + (withEnd ? 1 : 0)));
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, s.c_str(), s.size() + (withEnd ? 1 : 0));
  GlobalUnlock(h);
  return h;
}

struct Got {
  WORD flags = 0;
  short cf = 0;
  std::string value;
};

Got Read(HGLOBAL h) {
  Got g;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  DWORD n = GlobalSize(h);
  if (p && n >= 4) {
    std::memcpy(&g.flags, p, 2);
    std::memcpy(&g.cf, p + 2, 2);
    g.value.assign(reinterpret_cast<const char*>(p + 4), n - 4);
  }
  GlobalUnlock(h);
  return g;
}

std::string Name(ATOM a) {
  char b[64] = {};
  GlobalGetAtomName(a, b, sizeof b);
  return b;
}

// ------------------------------------------------------------------ the server

bool g_serverDone = false;
std::vector<HGLOBAL> g_refused;  // pokes refused with a negative ACK stay the sender's

void ServerAck(HWND self, HWND to, WORD status, WORD hi) { PostMessage(to, WM_DDE_ACK, self, MAKELONG(status, hi)); }

void ServerData(HWND self, HWND to, ATOM item, WORD flags, const std::string& value) {
  PostMessage(to, WM_DDE_DATA, self, MAKELONG(Block(flags, CF_TEXT, value), GlobalAddAtom(Name(item).c_str())));
}

LRESULT ServerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  HWND client = static_cast<HWND>(wp);
  WORD lo = LOWORD(LPARAM32(lp)), hi = HIWORD(LPARAM32(lp));
  switch (m) {
    case WM_DDE_INITIATE:
      if (Name(lo) == "VlxServer" && Name(hi) == "Sheet")
        SendMessage(client, WM_DDE_ACK, h, MAKELONG(GlobalAddAtom("VlxServer"), GlobalAddAtom("Sheet")));
      return 0;
    case WM_DDE_REQUEST:
      // The answer asks for an ACK; the client frees it (fRelease).
      ServerData(h, client, hi, DDE_FRESPONSE | DDE_FRELEASE | DDE_FACKREQ, "10\r\n");
      GlobalDeleteAtom(hi);
      return 0;
    case WM_DDE_ADVISE: {
      Got o = Read(lo);
      GlobalFree(lo);  // taken: an advise's options are the receiver's
      ServerAck(h, client, DDE_FACK, hi);
      // The first change at once: hot carries the data, warm only the item.
      if (o.flags & DDE_FDEFERUPD) PostMessage(client, WM_DDE_DATA, h, MAKELONG(0, GlobalAddAtom(Name(hi).c_str())));
      else ServerData(h, client, hi, DDE_FRELEASE, "20\r\n");
      return 0;
    }
    case WM_DDE_POKE: {
      Got d = Read(lo);
      bool take = d.value == std::string("42\r\n", 4) && d.cf == CF_TEXT;
      if (take && (d.flags & DDE_FRELEASE)) GlobalFree(lo);
      ServerAck(h, client, take ? DDE_FACK : 0, hi);
      return 0;
    }
    case WM_DDE_EXECUTE: {
      const char* c = static_cast<const char*>(GlobalLock(hi));
      bool take = c && std::strcmp(c, "[Recalc()]") == 0;
      GlobalUnlock(hi);
      ServerAck(h, client, take ? DDE_FACK : 0, hi);  // the commands stay the client's
      return 0;
    }
    case WM_DDE_ACK:
      return 0;
    case WM_DDE_TERMINATE:
      PostMessage(client, WM_DDE_TERMINATE, h, 0);
      return 0;
    case kAskBlocks:
      return static_cast<LRESULT>(KernelDdeShareBlocks());
    case WM_USER + 9:
      g_serverDone = true;
      return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

HWND MakeWindow(const char* cls, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindow(cls, cls, WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
}

TEST(user_dde, DISABLED_Server) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  HWND h = MakeWindow("DdeServer", ServerProc);
  ASSERT_TRUE(h);
  PumpUntil([] { return g_serverDone; }, 30000);
  DestroyWindow(h);
}

// ------------------------------------------------------------------ the client

struct Msg {
  UINT msg;
  HWND from;
  WORD lo, hi;
  Got data;
};
std::vector<Msg> g_in;

LRESULT ClientProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m <= WM_DDE_FIRST || m > WM_DDE_LAST) return DefWindowProc(h, m, wp, lp);  // not its own initiate
  Msg r{m, static_cast<HWND>(wp), LOWORD(LPARAM32(lp)), HIWORD(LPARAM32(lp)), {}};
  if (m == WM_DDE_DATA && r.lo) {
    r.data = Read(r.lo);
    if (r.data.flags & DDE_FACKREQ) ServerAck(h, r.from, DDE_FACK, r.hi);
    else GlobalDeleteAtom(r.hi);
    if (r.data.flags & DDE_FRELEASE) GlobalFree(r.lo);
  } else if (m == WM_DDE_DATA) {
    GlobalDeleteAtom(r.hi);
  }
  g_in.push_back(r);
  return 0;
}

// The next message of kind m that came, waited for.
bool Next(UINT m, Msg* out) {
  bool got = PumpUntil([&] {
    for (auto& x : g_in)
      if (x.msg == m) return true;
    return false;
  }, 15000);
  if (!got) return false;
  for (auto it = g_in.begin(); it != g_in.end(); ++it)
    if (it->msg == m) {
      *out = *it;
      g_in.erase(it);
      return true;
    }
  return false;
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

// The peer ends by itself: its own pump gives up once the conversation is
// over or cannot come, so waiting for it needs no clock of its own.
int Reap(pid_t pid) {
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

TEST(user_dde, AConversationBetweenProgramsPassesDataAndFreesEveryBlockOnce) {
  ASSERT_TRUE(DesktopConnected());
  UINT before = KernelDdeShareBlocks();
  HWND me = MakeWindow("DdeClient", ClientProc);
  ASSERT_TRUE(me);
  pid_t pid = Spawn("user_dde.DISABLED_Server");
  ASSERT_GT(pid, 0);
  HWND server = 0;
  ASSERT_TRUE(PumpUntil([&] { return (server = FindWindow("DdeServer", nullptr)) != 0; }, 15000));

  // Initiate: the server's ACK is sent back while the broadcast is handled.
  ATOM app = GlobalAddAtom("VlxServer"), topic = GlobalAddAtom("Sheet");
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, me, MAKELONG(app, topic));
  ASSERT_FALSE(g_in.empty()) << "the acknowledgement came during the send";
  Msg ack = g_in.front();
  g_in.clear();
  EXPECT_EQ(ack.msg, static_cast<UINT>(WM_DDE_ACK));
  EXPECT_EQ(ack.from, server);
  EXPECT_EQ(Name(ack.lo), "VlxServer");
  EXPECT_EQ(Name(ack.hi), "Sheet");
  GlobalDeleteAtom(ack.lo);
  GlobalDeleteAtom(ack.hi);
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);

  // Request: the answer's data arrive intact and are acknowledged.
  ASSERT_TRUE(PostMessage(server, WM_DDE_REQUEST, me, MAKELONG(CF_TEXT, GlobalAddAtom("R1C1"))));
  Msg data;
  ASSERT_TRUE(Next(WM_DDE_DATA, &data));
  EXPECT_EQ(data.data.value, std::string("10\r\n"));
  EXPECT_EQ(data.data.cf, CF_TEXT);
  EXPECT_TRUE(data.data.flags & DDE_FRESPONSE);

  // Hot and warm advise loops.
  for (bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "warm" : "hot");
    HGLOBAL opt = Block(static_cast<WORD>(DDE_FACKREQ | (warm ? DDE_FDEFERUPD : 0)), CF_TEXT, "");
    ASSERT_TRUE(PostMessage(server, WM_DDE_ADVISE, me, MAKELONG(opt, GlobalAddAtom(warm ? "R2C1" : "R3C1"))));
    ASSERT_TRUE(Next(WM_DDE_ACK, &ack));
    EXPECT_TRUE(ack.lo & DDE_FACK);
    EXPECT_EQ(Name(ack.hi), warm ? "R2C1" : "R3C1");
    GlobalDeleteAtom(ack.hi);
    ASSERT_TRUE(Next(WM_DDE_DATA, &data));
    if (warm) {
      EXPECT_EQ(data.lo, 0) << "a warm link names the item only";
    } else {
      EXPECT_EQ(data.data.value, std::string("20\r\n"));
    }
  }

  // Pokes: one taken (the server frees it), one refused (handed back here).
  struct PokeCase {
    const char* value;
    bool taken;
  } pokes[] = {{"42\r\n", true}, {"refuse", false}};
  for (auto& c : pokes) {
    SCOPED_TRACE(c.value);
    HGLOBAL p = Block(DDE_FRELEASE, CF_TEXT, c.value);
    ASSERT_TRUE(PostMessage(server, WM_DDE_POKE, me, MAKELONG(p, GlobalAddAtom("R4C1"))));
    ASSERT_TRUE(Next(WM_DDE_ACK, &ack));
    EXPECT_EQ((ack.lo & DDE_FACK) != 0, c.taken);
    GlobalDeleteAtom(ack.hi);
    if (!c.taken) {
      EXPECT_EQ(GlobalFree(p), 0) << "a refused block is the sender's to free";
    }
  }

  // Executes: the ACK carries this program's own command handle, taken or
  // refused; a command text that does not end in its block is refused.
  struct ExecCase {
    const char* text;
    bool ended, taken;
  } execs[] = {{"[Recalc()]", true, true}, {"[Quit()]", true, false}, {"[Recalc()]", false, false}};
  for (auto& c : execs) {
    SCOPED_TRACE(c.text);
    HGLOBAL cmd = Text(c.text, c.ended);
    ASSERT_TRUE(PostMessage(server, WM_DDE_EXECUTE, me, MAKELONG(0, cmd)));
    ASSERT_TRUE(Next(WM_DDE_ACK, &ack));
    EXPECT_EQ((ack.lo & DDE_FACK) != 0, c.taken);
    EXPECT_EQ(ack.hi, cmd) << "its own handle came back";
    EXPECT_EQ(GlobalFree(cmd), 0);
  }

  // A data block shorter than its header is refused and freed over there.
  HGLOBAL shortBlock = GlobalAlloc(kMoveableShare, 2);
  ATOM item = GlobalAddAtom("R5C1");
  ASSERT_TRUE(PostMessage(server, WM_DDE_POKE, me, MAKELONG(shortBlock, item)));
  ASSERT_TRUE(Next(WM_DDE_ACK, &ack));
  EXPECT_FALSE(ack.lo & DDE_FACK);
  EXPECT_EQ(ack.hi, item);
  GlobalDeleteAtom(item);
  GlobalFree(shortBlock);

  EXPECT_EQ(SendMessage(server, kAskBlocks, 0, 0), 0) << "the server's heap keeps no copy";
  EXPECT_EQ(KernelDdeShareBlocks(), before) << "this heap keeps no block";

  ASSERT_TRUE(PostMessage(server, WM_DDE_TERMINATE, me, 0));
  ASSERT_TRUE(Next(WM_DDE_TERMINATE, &ack));
  EXPECT_EQ(ack.from, server);
  PostMessage(server, WM_USER + 9, 0, 0);
  int status = Reap(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DestroyWindow(me);
}

// A program of another user does not reach this desktop: its connection is
// refused before it is answered.
TEST(user_dde, AProgramOfAnotherUserIsNotReached) {
  ASSERT_TRUE(DesktopConnected());
  if (getuid() != 0) GTEST_SKIP() << "changing user needs root";
  std::string sock = DesktopFilesBase(getenv("WINLAYER_DESKTOP")) + ".sock";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(0);  // not even reached
    // The hello frame: length 4, type 1, sequence 1, this process.
    BYTE hello[16] = {4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    uint32_t me = static_cast<uint32_t>(getpid());
    std::memcpy(hello + 12, &me, 4);
    if (send(fd, hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) _exit(0);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) _exit(2);
    BYTE b[64];
    _exit(recv(fd, b, sizeof b, 0) <= 0 ? 0 : 1);  // closed unanswered, or answered
  }
  int status = Reap(pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the desktop answered another user";
}

// What a received block must hold before its program sees it.
TEST(user_dde, BlocksShorterThanTheirMessageNeedsAreRefused) {
  const BYTE header[] = {0x00, 0x20, 0x01, 0x00};
  const BYTE commands[] = {'[', 'A', ']', 0};
  const BYTE unended[] = {'[', 'A', ']'};
  struct Case {
    UINT msg;
    const BYTE* p;
    size_t n;
    BOOL ok;
  } cases[] = {
      {WM_DDE_ADVISE, header, 4, TRUE},       {WM_DDE_ADVISE, header, 3, FALSE},
      {WM_DDE_DATA, header, 4, TRUE},         {WM_DDE_DATA, header, 2, FALSE},
      {WM_DDE_POKE, header, 4, TRUE},         {WM_DDE_POKE, header, 0, FALSE},
      {WM_DDE_EXECUTE, commands, 4, TRUE},    {WM_DDE_EXECUTE, unended, 3, FALSE},
      {WM_DDE_EXECUTE, commands, 0, FALSE},   {WM_DDE_REQUEST, header, 4, FALSE},
  };
  for (auto& c : cases) EXPECT_EQ(DesktopFuzzDdeBlock(c.msg, c.p, c.n), c.ok) << c.msg << " " << c.n;
}

}  // namespace
