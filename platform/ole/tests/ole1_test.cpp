// OLE 1 between two programs: this test is the client; the test server
// OLETSRV is started through the registration database as a second
// process, as a user's client would start it.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/ole.h>
#include <win/shellapi.h>
#include <win/user.h>

namespace {

// kClass is the registration key and also the first string expected in the OwnerLink and
// ObjectLink data. SetUp spells the protocol out in its key, so a change of kProtocol has to be
// made there too.
constexpr char kClass[] = "VlxTestObject";
constexpr char kProtocol[] = "StdFileEditing";

// Derives from OLECLIENT so that the pointer handed to the callback can be cast back to the test's
// own record. notes keeps the notifications in the order they came, and several tests compare that
// order exactly.
struct Client : OLECLIENT {
  std::vector<int> notes;
  std::function<void(int)> onNote;
};

// Records the notification before running the hook, so a hook already finds it in notes. The cast
// holds because the tests here pass a Client wherever a client is asked for.
int CallBack(LPOLECLIENT c, OLE_NOTIFICATION n, LPOLEOBJECT) {
  auto* me = static_cast<Client*>(c);
  me->notes.push_back(n);
  if (me->onNote) me->onNote(n);
  return 1;
}
OLECLIENTVTBL g_clientTable{CallBack};

// Writing appends to bytes and leaves `at` alone, so a stream just saved to can be loaded from
// without rewinding.
struct MemStream : OLESTREAM {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};
// Gives the smaller of what is asked and what is left. With 10 bytes held and `at` at 8, a request
// for 4 copies 2, moves `at` to 10 and returns 2; the next request returns 0.
DWORD StreamGet(LPOLESTREAM s, void* buf, DWORD n) {
  auto* m = static_cast<MemStream*>(s);
  DWORD k = static_cast<DWORD>(std::min<size_t>(n, m->bytes.size() - m->at));
  std::memcpy(buf, m->bytes.data() + m->at, k);
  m->at += k;
  return k;
}
DWORD StreamPut(LPOLESTREAM s, const void* buf, DWORD n) {
  auto* m = static_cast<MemStream*>(s);
  const auto* p = static_cast<const uint8_t*>(buf);
  m->bytes.insert(m->bytes.end(), p, p + n);
  return n;
}
OLESTREAMVTBL g_streamTable{StreamGet, StreamPut};

// Empties the queue and returns at once when nothing is left; blocking is left to the wait loops
// that call it.
void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Waits for the answer of the call (the message that brings it), and
// answers how the call ended.
OLESTATUS Wait(LPOLEOBJECT o) {
  // Pumping comes before each look at the status, so an answer already queued is handled before
  // WaitMessage blocks for a new message.
  for (Pump(); OleQueryReleaseStatus(o) == OLE_BUSY; Pump()) WaitMessage();
  return OleQueryReleaseError(o);
}

// Waits until the object is gone (its conversation over).
void WaitGone(LPOLEOBJECT o) {
  // OLE_ERROR_OBJECT from the status query means that the pointer no longer names an object, so
  // `o` must not be used after this returns.
  for (Pump(); OleQueryReleaseStatus(o) != OLE_ERROR_OBJECT; Pump()) WaitMessage();
}

// The test server's log, a file of this test's home folder.
std::string LogPath() {
  const char* home = getenv("WINLAYER_HOME");
  return std::string(home ? home : ".") + "/oletsrv.log";
}

// Reads the whole file anew at each call. A file that cannot be opened gives an empty string,
// which lets a caller ask before the server has written anything.
std::string ServerLog() {
  std::string text;
  if (FILE* f = fopen(LogPath().c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// Called between two servers in one test as well: a "server released" left by the first would end
// the wait for the second too early.
void ClearLog() { remove(LogPath().c_str()); }

// Waits (pumping) for the server's log to hold `what`: the server writes
// it as it goes.
void WaitLog(const std::string& what) {
  // Another process writing to a file posts no message here, so this sleeps 2 ms between looks
  // (poll without descriptors) instead of using WaitMessage.
  for (Pump(); ServerLog().find(what) == std::string::npos; Pump()) poll(nullptr, 0, 2);
}

// Ends at the first zero byte or at the block's size, whichever comes first, because native data
// need not carry an ending zero.
std::string Text(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? std::string(p, strnlen(p, GlobalSize(h))) : "";
  GlobalUnlock(h);
  return s;
}

std::string NativeOf(LPOLEOBJECT o) {
  HANDLE h = 0;
  if (OleGetData(o, RegisterClipboardFormat("Native"), &h) != OLE_OK) return "<none>";
  return Text(h);
}

// Black inside the box the server draws, white around it.
void ExpectDrawsTheBox(LPOLEOBJECT o) {
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(OleDraw(o, dc, &all, nullptr, 0), OLE_OK);
  // The mask keeps the three colour bytes. In the 100 by 100 bitmap the point 50,50 must have
  // turned black, while 5,5 must still show the white of the fill.
  EXPECT_EQ(GetPixel(dc, 50, 50) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(dc, 5, 5) & 0xFFFFFF, 0xFFFFFFu);
  // The old bitmap goes back first, since a bitmap still selected into a device context cannot be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(0, screen);
}

class Ole1 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DesktopConnected());
    // Names the one program that may be started. The launch test counts on this when it expects
    // /bin/true to be refused.
    setenv("WINLAYER_EXEC_ALLOW", VLX_OLE_TEST_SERVER, 1);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, kClass, REG_SZ, "Test object", 0), ERROR_SUCCESS);
    std::string key = std::string(kClass) + "\\protocol\\StdFileEditing\\server";
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, VLX_OLE_TEST_SERVER, 0), ERROR_SUCCESS);
    ASSERT_EQ(OleRegisterClientDoc("VlxClient", "Book1", 0, &doc), OLE_OK);
    client.lpvtbl = &g_clientTable;
    // The number of shared blocks before the test does anything; the tests compare with it at
    // their end to show that the blocks passed between the programs were freed.
    blocks = KernelDdeShareBlocks();
    ClearLog();
  }
  void TearDown() override {
    EXPECT_EQ(OleRevokeClientDoc(doc), OLE_OK);
    unsetenv("WINLAYER_EXEC_ALLOW");
  }
  LHCLIENTDOC doc = 0;
  Client client;
  UINT blocks = 0;
};

TEST_F(Ole1, EmbedsDrawsSavesReloadsAndActivatesAnObjectOfAServerStartedFromItsRegistration) {
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate(kProtocol, &client, kClass, doc, "Obj1", &o, olerender_draw, 0), OLE_WAIT_FOR_RELEASE);
  ASSERT_TRUE(o);
  // While the call is still under way, the object tells which call it is waiting for.
  EXPECT_EQ(OleQueryReleaseMethod(o), OLE_CREATE);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(client.notes, std::vector<int>{OLE_RELEASE});
  EXPECT_EQ(OleQueryOpen(o), OLE_OK);
  EXPECT_NE(ServerLog().find("registered 0 embedding"), std::string::npos) << ServerLog();
  LONG type = 0;
  EXPECT_EQ(OleQueryType(o, &type), OLE_OK);
  EXPECT_EQ(type, OT_EMBEDDED);

  // Native, OwnerLink and the picture.
  EXPECT_EQ(NativeOf(o), "new");
  HANDLE owner = 0;
  ASSERT_EQ(OleGetData(o, RegisterClipboardFormat("OwnerLink"), &owner), OLE_OK);
  const char* link = static_cast<const char*>(GlobalLock(owner));
  EXPECT_STREQ(link, kClass);
  // OwnerLink holds strings one after the other, each with its ending zero. The class has 13
  // characters, so the next string starts at offset 14; it joins the client document's name and
  // the object's.
  EXPECT_STREQ(link + std::strlen(kClass) + 1, "Book1 Obj1");
  GlobalUnlock(owner);
  HANDLE pict = 0;
  ASSERT_EQ(OleGetData(o, CF_METAFILEPICT, &pict), OLE_OK);
  RECT r{};
  ASSERT_EQ(OleQueryBounds(o, &r), OLE_OK);
  EXPECT_EQ(r.right - r.left, 2540);
  EXPECT_EQ(r.bottom - r.top, 1270);
  ExpectDrawsTheBox(o);

  // A verb reaches the server's DoVerb, whose change comes back.
  client.notes.clear();
  ASSERT_EQ(OleActivate(o, 1, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  // The change must be told before the release that ends the call; notes was cleared first so that
  // the release of OleCreate is not counted.
  EXPECT_EQ(client.notes, (std::vector<int>{OLE_CHANGED, OLE_RELEASE}));
  EXPECT_EQ(NativeOf(o), "new verb1");
  // A refused verb is the server's answer.
  ASSERT_EQ(OleActivate(o, 7, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  // OleActivate has already returned that it waits, so the refusal can be seen only in the release
  // error.
  EXPECT_EQ(Wait(o), OLE_ERROR_DOVERB);

  MemStream saved;
  saved.lpstbl = &g_streamTable;
  ASSERT_EQ(OleSaveToStream(o, &saved), OLE_OK);

  // Letting go closes the server's document; the server, started for the
  // embedding, ends when nothing is left.
  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  WaitGone(o);
  // The object being gone on this side does not mean that the other process has finished, so its
  // log is waited for before the blocks are counted.
  WaitLog("server released");
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  EXPECT_NE(ServerLog().find("doc close"), std::string::npos);
  ClearLog();

  // Loaded back, it draws without its server; activating starts a new one
  // that edits the native data it is given.
  LPOLEOBJECT back = nullptr;
  ASSERT_EQ(OleLoadFromStream(&saved, kProtocol, &client, doc, "Obj1", &back), OLE_OK);
  EXPECT_EQ(NativeOf(back), "new verb1");
  EXPECT_EQ(OleQueryOpen(back), OLE_ERROR_NOT_OPEN);
  ExpectDrawsTheBox(back);
  client.notes.clear();
  // No server runs yet at this point, so the names have to be kept until the activation starts
  // one; the log below shows that they arrived.
  ASSERT_EQ(OleSetHostNames(back, "VlxClient", "Obj1"), OLE_OK);
  ASSERT_EQ(OleActivate(back, 0, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(back), OLE_OK);
  EXPECT_EQ(NativeOf(back), "new verb1 verb0");
  std::string log = ServerLog();
  EXPECT_NE(log.find("set native new verb1"), std::string::npos) << log;
  EXPECT_NE(log.find("host names VlxClient Obj1"), std::string::npos) << log;
  EXPECT_NE(log.find("verb 0"), std::string::npos) << log;
  ASSERT_EQ(OleRelease(back), OLE_WAIT_FOR_RELEASE);
  WaitGone(back);
  WaitLog("server released");
  ClearLog();
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

TEST_F(Ole1, ALinkTakesTheServersDataWhenItsDocumentIsSaved) {
  LPOLEOBJECT o = nullptr;
  UINT native = RegisterClipboardFormat("Native");
  // Asks for Native rather than a picture, so that NativeOf can follow what the link has taken
  // from the server.
  ASSERT_EQ(OleCreateLinkFromFile(kProtocol, &client, kClass, "C:\\LINK.TST", "all", doc, "Link1", &o,
                                  olerender_format, native),
            OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  LONG type = 0;
  OleQueryType(o, &type);
  EXPECT_EQ(type, OT_LINK);
  EXPECT_EQ(NativeOf(o), "file C:\\LINK.TST");
  HANDLE h = 0;
  ASSERT_EQ(OleGetData(o, RegisterClipboardFormat("ObjectLink"), &h), OLE_OK);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), kClass);
  GlobalUnlock(h);

  client.notes.clear();
  ASSERT_EQ(OleActivate(o, 2, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(client.notes, (std::vector<int>{OLE_SAVED, OLE_RELEASE}));
  EXPECT_EQ(NativeOf(o), "file C:\\LINK.TST saved");

  // Updated only when asked: a change is told but its data are not taken.
  ASSERT_EQ(OleSetLinkUpdateOptions(o, oleupdate_oncall), OLE_OK);
  client.notes.clear();
  ASSERT_EQ(OleActivate(o, 1, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(client.notes, (std::vector<int>{OLE_CHANGED, OLE_RELEASE}));
  EXPECT_EQ(NativeOf(o), "file C:\\LINK.TST saved");
  // The change is already in the server's document, so the update alone brings "saved verb1"
  // without another verb.
  ASSERT_EQ(OleUpdate(o), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(NativeOf(o), "file C:\\LINK.TST saved verb1");

  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  WaitGone(o);
  WaitLog("server released");
  ClearLog();
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

TEST_F(Ole1, AServerThatRevokesItsDocumentWaitsForTheClientsRelease) {
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate(kProtocol, &client, kClass, doc, "Obj2", &o, olerender_draw, 0), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  bool checked = false;
  // The hook captures locals of this test by reference while client belongs to the fixture, so it
  // is taken off again below. It looks at the log without pumping, which keeps this side from
  // handling further messages meanwhile.
  client.onNote = [&](int n) {
    if (n != OLE_CLOSED) return;
    // The client has not let go yet: the server's revoke waits for it.
    while (ServerLog().find("revoke") == std::string::npos) poll(nullptr, 0, 2);
    std::string log = ServerLog();
    EXPECT_NE(log.find("revoke waits"), std::string::npos) << log;
    EXPECT_EQ(log.find("doc released"), std::string::npos) << log;
    checked = true;
  };
  ASSERT_EQ(OleActivate(o, 3, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  WaitLog("doc released");
  // Without this, a hook that was not called would let the test pass with its expectations
  // unchecked.
  EXPECT_TRUE(checked);
  EXPECT_EQ(OleQueryOpen(o), OLE_ERROR_NOT_OPEN);
  EXPECT_NE(std::find(client.notes.begin(), client.notes.end(), OLE_CLOSED), client.notes.end());
  client.onNote = nullptr;
  // The server's answer to this side's terminate may still be on its way.
  OLESTATUS st = OleRelease(o);
  EXPECT_TRUE(st == OLE_OK || st == OLE_WAIT_FOR_RELEASE) << st;
  WaitGone(o);
  WaitLog("server released");
  ClearLog();
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

TEST_F(Ole1, AServerThatGoesWithoutAnAnswerEndsTheCallWaitedFor) {
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate(kProtocol, &client, kClass, doc, "Obj3", &o, olerender_draw, 0), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  // The watch runs on the test clock: every reading moves it on.
  WinLayerTestSetTicks(1000000, 25);
  ASSERT_EQ(OleActivate(o, 9, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  EXPECT_EQ(Wait(o), OLE_ERROR_COMM);
  WinLayerTestRealClock();
  EXPECT_EQ(OleQueryOpen(o), OLE_ERROR_NOT_OPEN);
  EXPECT_EQ(NativeOf(o), "new") << "its data stay";
  // The conversation is over already, so the release ends at once instead of waiting for an
  // answer.
  EXPECT_EQ(OleRelease(o), OLE_OK);
  EXPECT_NE(ServerLog().find("gone"), std::string::npos);
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

struct LaunchCase {
  const char* name;
  const char* cls;
  bool registerServer;
  const char* server;
  OLESTATUS status;
};

TEST_F(Ole1, ActivatingWithoutAServerToStartFailsWithAStatus) {
  const LaunchCase cases[] = {
      {"unknown class", "NoSuchClass", false, nullptr, OLE_ERROR_CLASS},
      {"class without a server", "NoServerClass", false, nullptr, OLE_ERROR_LAUNCH},
      {"server that does not exist", "GoneServerClass", true, "/nowhere/OLETSRV", OLE_ERROR_LAUNCH},
      {"server not allowed to start", "RefusedClass", true, "/bin/true", OLE_ERROR_LAUNCH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // NoSuchClass alone gets no entry and must fail as an unknown class. The others have one, so
    // their failure must come later, at the launch.
    if (std::strcmp(c.cls, "NoSuchClass") != 0) RegSetValue(HKEY_CLASSES_ROOT, c.cls, REG_SZ, "x", 0);
    if (c.registerServer) {
      std::string key = std::string(c.cls) + "\\protocol\\StdFileEditing\\server";
      RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, c.server, 0);
    }
    // Starts as a pointer that is not null, so the check below shows that a failed OleCreate
    // clears it.
    LPOLEOBJECT o = reinterpret_cast<LPOLEOBJECT>(1);
    EXPECT_EQ(OleCreate(kProtocol, &client, c.cls, doc, "X", &o, olerender_draw, 0), c.status);
    EXPECT_EQ(o, nullptr);
  }
  LPOLEOBJECT o = nullptr;
  EXPECT_EQ(OleCreate("Nonsense", &client, kClass, doc, "X", &o, olerender_draw, 0), OLE_ERROR_PROTOCOL);
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

}  // namespace
