// DDE between two programs: a second test process is the server of the
// "VlxServer" application's "Sheet" topic; this one is the client. Every
// block crosses as a copy and is freed once on each side, as the blocks'
// flags and the acknowledgements say; the count of DDE-shared blocks of both
// heaps comes back to where it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include <win/dde.h>
#include <win/dialogs.h>
#include <win/gdi.h>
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

// ------------------------------------------------------------------ objects
// Data of the handle formats names an object. Each test object has a
// content that its description gives back, whichever program made it.

bool HandleFormat(short cf) { return cf == CF_BITMAP || cf == CF_METAFILEPICT || cf == CF_DIB || cf == CF_PALETTE; }

const COLORREF kPixels[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(10, 20, 30), RGB(255, 255, 255), 0};

// `variant` makes an object of the same format whose content differs.
WORD MakeObject(short cf, int variant = 0) {
  switch (cf) {
    case CF_BITMAP: {
      HBITMAP b = CreateBitmap(3 + variant, 2, 1, 24, nullptr);
      HDC dc = CreateCompatibleDC(0);
      HGDIOBJ old = SelectObject(dc, b);
      for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, kPixels[i]);
      SelectObject(dc, old);
      DeleteDC(dc);
      return b;
    }
    case CF_PALETTE: {
      BYTE buf[4 + 3 * sizeof(PALETTEENTRY)];
      auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
      lp->palVersion = 0x300;
      lp->palNumEntries = 3;
      for (int i = 0; i < 3; ++i)
        lp->palPalEntry[i] = {static_cast<BYTE>(10 * i + variant), static_cast<BYTE>(100 + i), 200, 0};
      return CreatePalette(lp);
    }
    case CF_METAFILEPICT: {
      HDC mdc = CreateMetaFile(nullptr);
      Rectangle(mdc, 1, 2, 30 + variant, 40);
      HMETAFILE mf = CloseMetaFile(mdc);
      HGLOBAL g = GlobalAlloc(kMoveableShare, sizeof(METAFILEPICT));
      METAFILEPICT mp{MM_ANISOTROPIC, 1000, 500, mf};
      std::memcpy(GlobalLock(g), &mp, sizeof mp);
      GlobalUnlock(g);
      return g;
    }
    case CF_DIB: {
      BITMAPINFOHEADER bi{40, 2, 1, 1, 24, 0, 8, 0, 0, 0, 0};
      HGLOBAL g = GlobalAlloc(kMoveableShare, sizeof bi + 8);
      BYTE* p = static_cast<BYTE*>(GlobalLock(g));
      std::memcpy(p, &bi, sizeof bi);
      const BYTE bits[8] = {1, 2, 3, 4, 5, 6, static_cast<BYTE>(variant), 0};
      std::memcpy(p + sizeof bi, bits, 8);
      GlobalUnlock(g);
      return g;
    }
  }
  return 0;
}

// What the object holds, as text; "gone" for a handle that names none.
std::string Describe(short cf, WORD h) {
  std::string d;
  char part[128];
  switch (cf) {
    case CF_BITMAP: {
      BITMAP bm{};
      if (!h || GetObject(h, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return "gone";
      std::snprintf(part, sizeof part, "%dx%d", int{bm.bmWidth}, int{bm.bmHeight});
      d = part;
      HDC dc = CreateCompatibleDC(0);
      HGDIOBJ old = SelectObject(dc, h);
      for (int i = 0; i < 6; ++i) {
        std::snprintf(part, sizeof part, " %06lx", static_cast<unsigned long>(GetPixel(dc, i % 3, i / 3) & 0xFFFFFF));
        d += part;
      }
      SelectObject(dc, old);
      DeleteDC(dc);
      return d;
    }
    case CF_PALETTE: {
      PALETTEENTRY pe[8];
      UINT n = h ? GetPaletteEntries(h, 0, 8, pe) : 0;
      if (!n) return "gone";
      for (UINT i = 0; i < n; ++i) {
        std::snprintf(part, sizeof part, "%d,%d,%d ", pe[i].peRed, pe[i].peGreen, pe[i].peBlue);
        d += part;
      }
      return d;
    }
    case CF_METAFILEPICT: {
      if (!h || GlobalSize(h) < sizeof(METAFILEPICT)) return "gone";
      METAFILEPICT mp;
      std::memcpy(&mp, GlobalLock(h), sizeof mp);
      GlobalUnlock(h);
      size_t n = GdiGetMetaFileBytes(mp.hMF, nullptr, 0);
      if (!n) return "gone";
      std::vector<BYTE> b(n);
      GdiGetMetaFileBytes(mp.hMF, b.data(), n);
      unsigned sum = 0;
      for (BYTE x : b) sum = sum * 31 + x;
      std::snprintf(part, sizeof part, "mm %d ext %d,%d records %zu/%08x", int{mp.mm}, int{mp.xExt}, int{mp.yExt}, n,
                    sum);
      return part;
    }
    case CF_DIB: {
      DWORD n = h ? GlobalSize(h) : 0;
      if (!n) return "gone";
      const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
      for (DWORD i = 0; i < n; ++i) d += std::to_string(p[i]) + ".";
      GlobalUnlock(h);
      return d;
    }
  }
  return "gone";
}

// As the program owning the data frees it: bitmaps and palettes as GDI
// objects, a metafile picture with its metafile, a DIB as global memory.
void FreeObject(short cf, WORD h) {
  if (cf == CF_BITMAP || cf == CF_PALETTE) {
    DeleteObject(h);
  } else if (cf == CF_METAFILEPICT) {
    METAFILEPICT mp;
    std::memcpy(&mp, GlobalLock(h), sizeof mp);
    GlobalUnlock(h);
    DeleteMetaFile(mp.hMF);
    GlobalFree(h);
  } else if (cf == CF_DIB) {
    GlobalFree(h);
  }
}

// The description of a test object of that content.
std::string Expected(short cf, int variant) {
  WORD o = MakeObject(cf, variant);
  std::string d = Describe(cf, o);
  FreeObject(cf, o);
  return d;
}

HGLOBAL ObjectBlock(WORD flags, short cf, WORD object) {
  std::string v(2, '\0');
  std::memcpy(v.data(), &object, 2);
  return Block(flags, cf, v);
}
WORD ObjectOf(const std::string& value) {
  WORD h = 0;
  if (value.size() >= 2) std::memcpy(&h, value.data(), 2);
  return h;
}

// ------------------------------------------------------------------ the server

bool g_serverDone = false;
std::vector<HGLOBAL> g_refused;  // pokes refused with a negative ACK stay the sender's
// The server answers how many of its objects still live: the originals it
// answered requests with (content variant 2) hundreds, the copies of pokes it
// refused (variant 1) tens, those it took over (variant 0) ones. A handle
// freed and given to another object is told apart by its content.
constexpr UINT kAskObjects = WM_USER + 61;
constexpr int kAnswered = 2, kRefused = 1, kTaken = 0;
struct Held {
  short cf;
  WORD obj;
  int variant;
};
std::vector<Held> g_objects;
// The client asks for blocks of every kind at once, then ends the
// conversation before it has read them.
constexpr UINT kFlood = WM_USER + 62;
std::vector<HGLOBAL> g_kept;  // what the server posted that stays its own to free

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
      if (Name(hi) == "Pic") {
        // A picture answered as a handle: the client frees it and its block
        // (fRelease) after its ACK, which frees the object here.
        short cf = static_cast<short>(lo);
        WORD obj = MakeObject(cf, kAnswered);
        g_objects.push_back({cf, obj, kAnswered});
        PostMessage(client, WM_DDE_DATA, h,
                    MAKELONG(ObjectBlock(DDE_FRESPONSE | DDE_FRELEASE | DDE_FACKREQ, cf, obj), hi));
        return 0;
      }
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
      if (HandleFormat(d.cf)) {
        // Taken when it holds what this side would have made: the handle is
        // taken over (the object is this side's now) and the block freed.
        WORD obj = ObjectOf(d.value);
        bool take = Describe(d.cf, obj) == Expected(d.cf, kTaken) && (d.flags & DDE_FRELEASE);
        g_objects.push_back({d.cf, obj, take ? kTaken : kRefused});
        if (take) GlobalFree(lo);
        ServerAck(h, client, take ? DDE_FACK : 0, hi);
        return 0;
      }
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
      // Blocks never acknowledged that were not the client's to free are
      // this side's again.
      for (HGLOBAL k : g_kept) GlobalFree(k);
      g_kept.clear();
      PostMessage(client, WM_DDE_TERMINATE, h, 0);
      return 0;
    case kFlood: {
      ATOM item = GlobalAddAtom("R9C1");
      auto data = [&](WORD flags, const std::string& v) {
        HGLOBAL b = Block(flags, CF_TEXT, v);
        PostMessage(client, WM_DDE_DATA, h, MAKELONG(b, GlobalAddAtom("R9C1")));
        return b;
      };
      data(DDE_FACKREQ | DDE_FRELEASE, "released");  // the client's to free on its ACK
      g_kept.push_back(data(DDE_FACKREQ, "kept"));    // without fRelease: the server's own
      g_kept.push_back(data(0, "no ack"));            // nor an ACK asked
      WORD obj = MakeObject(CF_BITMAP, kAnswered);
      g_objects.push_back({CF_BITMAP, obj, kAnswered});
      PostMessage(client, WM_DDE_DATA, h, MAKELONG(ObjectBlock(DDE_FACKREQ | DDE_FRELEASE, CF_BITMAP, obj), item));
      PostMessage(client, WM_DDE_EXECUTE, h, MAKELONG(0, Text("[Sum()]")));
      return 0;
    }
    case kAskBlocks:
      return static_cast<LRESULT>(KernelDdeShareBlocks());
    case kAskObjects: {
      LRESULT live = 0;
      for (auto& o : g_objects)
        if (Describe(o.cf, o.obj) == Expected(o.cf, o.variant)) live += o.variant == kAnswered ? 100 : o.variant == kRefused ? 10 : 1;
      // Those taken over are this side's own to free.
      for (auto& o : g_objects)
        if (o.variant == kTaken) FreeObject(o.cf, o.obj);
      g_objects.clear();
      return live;
    }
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
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // goes with the test, which waits for it to end
  HWND h = MakeWindow("DdeServer", ServerProc);
  ASSERT_TRUE(h);
  MSG m;
  while (!g_serverDone && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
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
bool g_clientClosing = false;  // this side posted its terminate

LRESULT ClientProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m <= WM_DDE_FIRST || m > WM_DDE_LAST) return DefWindowProc(h, m, wp, lp);  // not its own initiate
  Msg r{m, static_cast<HWND>(wp), LOWORD(LPARAM32(lp)), HIWORD(LPARAM32(lp)), {}};
  if (g_clientClosing && m != WM_DDE_TERMINATE) {
    // After its own terminate a program answers nothing and frees the
    // blocks it is given, except data and pokes without fRelease.
    if ((m == WM_DDE_DATA || m == WM_DDE_POKE) && r.lo) {
      r.data = Read(r.lo);
      if (r.data.flags & DDE_FRELEASE) {
        if (HandleFormat(r.data.cf)) FreeObject(r.data.cf, ObjectOf(r.data.value));
        GlobalFree(r.lo);
      }
    } else if (m == WM_DDE_ADVISE && r.lo) {
      GlobalFree(r.lo);
    } else if (m == WM_DDE_EXECUTE && r.hi) {
      GlobalFree(r.hi);
    }
    g_in.push_back(r);
    return 0;
  }
  if (m == WM_DDE_DATA && r.lo) {
    r.data = Read(r.lo);
    if (HandleFormat(r.data.cf)) r.data.value = Describe(r.data.cf, ObjectOf(r.data.value));
    if (r.data.flags & DDE_FACKREQ) ServerAck(h, r.from, DDE_FACK, r.hi);
    else GlobalDeleteAtom(r.hi);
    if ((r.data.flags & DDE_FRELEASE) && HandleFormat(r.data.cf)) FreeObject(r.data.cf, ObjectOf(Read(r.lo).value));
    if (r.data.flags & DDE_FRELEASE) GlobalFree(r.lo);
  } else if (m == WM_DDE_DATA) {
    GlobalDeleteAtom(r.hi);
  }
  g_in.push_back(r);
  return 0;
}

// The next message of kind m that came, waited for as long as it takes (a
// peer that ends without it ends the wait).
pid_t g_peer = 0;
bool Next(UINT m, Msg* out) {
  auto came = [&] {
    for (auto& x : g_in)
      if (x.msg == m) return true;
    return false;
  };
  for (Pump(); !came(); Pump()) {
    int status;
    if (g_peer && waitpid(g_peer, &status, WNOHANG) == g_peer) {
      g_peer = 0;
      return false;
    }
    WaitMessage();
  }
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

// The server's window once it is there; 0 when the server ended first.
HWND WaitForServer(pid_t pid) {
  HWND server;
  while (!(server = FindWindow("DdeServer", nullptr))) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return 0;
    Pump();
    poll(nullptr, 0, 5);
  }
  g_peer = pid;
  return server;
}

// The peer ends when told, or with this test.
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
  HWND server = WaitForServer(pid);
  ASSERT_TRUE(server);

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

  // Pictures both ways: each object crosses as a copy of its own, and each
  // copy goes with its block, freed once on each side.
  const short handleFormats[] = {CF_BITMAP, CF_METAFILEPICT, CF_DIB, CF_PALETTE};
  for (short cf : handleFormats) {
    SCOPED_TRACE(cf);
    const std::string want = Expected(cf, kAnswered);
    ASSERT_NE(want, "gone");
    ASSERT_TRUE(PostMessage(server, WM_DDE_REQUEST, me, MAKELONG(cf, GlobalAddAtom("Pic"))));
    ASSERT_TRUE(Next(WM_DDE_DATA, &data));
    EXPECT_EQ(data.data.cf, cf);
    EXPECT_EQ(data.data.value, want) << "the object's copy holds what the server made";

    struct Poke {
      int variant;
      bool taken;
    } pokes[] = {{kTaken, true}, {kRefused, false}};
    for (auto& pk : pokes) {
      WORD obj = MakeObject(cf, pk.variant);
      ATOM it = GlobalAddAtom("R6C1");
      HGLOBAL blk = ObjectBlock(DDE_FRELEASE, cf, obj);
      ASSERT_TRUE(PostMessage(server, WM_DDE_POKE, me, MAKELONG(blk, it)));
      ASSERT_TRUE(Next(WM_DDE_ACK, &ack));
      EXPECT_EQ((ack.lo & DDE_FACK) != 0, pk.taken) << pk.variant;
      GlobalDeleteAtom(ack.hi);
      if (pk.taken) {
        EXPECT_EQ(Describe(cf, obj), "gone") << "taken: the original went with its block";
        EXPECT_EQ(GlobalSize(blk), 0u);
      } else {
        EXPECT_NE(Describe(cf, obj), "gone") << "refused: handed back whole";
        FreeObject(cf, obj);
        GlobalFree(blk);
      }
    }
  }
  EXPECT_EQ(SendMessage(server, kAskObjects, 0, 0), static_cast<LRESULT>(std::size(handleFormats)))
      << "over there only the objects the server took over live (originals hundreds, refused copies tens)";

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
  const BYTE bitmap[] = {0x00, 0x20, 0x02, 0x00, 0x34, 0x12};  // a handle format's value is its handle
  struct Case {
    UINT msg;
    const BYTE* p;
    size_t n;
    BOOL ok;
  } cases[] = {
      {WM_DDE_ADVISE, header, 4, TRUE},       {WM_DDE_ADVISE, header, 3, FALSE},
      {WM_DDE_DATA, header, 4, TRUE},         {WM_DDE_DATA, header, 2, FALSE},
      {WM_DDE_POKE, header, 4, TRUE},         {WM_DDE_POKE, header, 0, FALSE},
      {WM_DDE_DATA, bitmap, 6, TRUE},         {WM_DDE_POKE, bitmap, 4, FALSE},
      {WM_DDE_EXECUTE, commands, 4, TRUE},    {WM_DDE_EXECUTE, unended, 3, FALSE},
      {WM_DDE_EXECUTE, commands, 0, FALSE},   {WM_DDE_REQUEST, header, 4, FALSE},
  };
  for (auto& c : cases) EXPECT_EQ(DesktopFuzzDdeBlock(c.msg, c.p, c.n), c.ok) << c.msg << " " << c.n;
}

// A conversation that ends with blocks still queued and unanswered: each
// copy and each original is freed once, by the program or by the layer, as
// the program's rules after a terminate say.
TEST(user_dde, AConversationEndingWithBlocksUnansweredFreesEachOnce) {
  ASSERT_TRUE(DesktopConnected());
  UINT before = KernelDdeShareBlocks();
  HWND me = MakeWindow("DdeClient", ClientProc);
  ASSERT_TRUE(me);
  pid_t pid = Spawn("user_dde.DISABLED_Server");
  ASSERT_GT(pid, 0);
  HWND server = WaitForServer(pid);
  ASSERT_TRUE(server);
  g_in.clear();

  // Released, kept and unacknowledged data, a picture and commands arrive
  // before the server's answer to this send; none of them is read yet.
  SendMessage(server, kFlood, me, 0);
  MSG peek;
  PeekMessage(&peek, 0, 0, 0, PM_NOREMOVE);
  ASSERT_TRUE(g_in.empty());
  ASSERT_TRUE(PostMessage(server, WM_DDE_TERMINATE, me, 0));
  g_clientClosing = true;
  Msg end;
  ASSERT_TRUE(Next(WM_DDE_TERMINATE, &end));
  EXPECT_EQ(end.from, server);
  int datas = 0, execs = 0;
  for (auto& x : g_in) {
    datas += x.msg == WM_DDE_DATA;
    execs += x.msg == WM_DDE_EXECUTE;
  }
  EXPECT_EQ(datas, 4) << "every block was still delivered";
  EXPECT_EQ(execs, 1);
  g_clientClosing = false;
  g_in.clear();

  EXPECT_EQ(KernelDdeShareBlocks(), before) << "this heap keeps no copy";
  EXPECT_EQ(SendMessage(server, kAskObjects, 0, 0), 0) << "the picture's original went with its block";
  EXPECT_EQ(SendMessage(server, kAskBlocks, 0, 0), 0) << "the server's heap keeps no original";
  PostMessage(server, WM_USER + 9, 0, 0);
  int status = Reap(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DestroyWindow(me);
}

}  // namespace
