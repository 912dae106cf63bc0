// A server and its client in one program: the server's block and unblock,
// and messages that are not the protocol's, which are freed and ignored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <win/dde.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/ole.h>
#include <win/user.h>

namespace {

// Runs a small OLE 1 server and its client on one message queue, so nothing moves between them
// until a test pumps messages. The callbacks in the tables below create documents and objects on
// the heap and count them, and record when the library asks the server to exit and when it lets it
// go. The fixture registers both sides, and at the end requires the counts to be zero and the
// number of shared blocks to be back where it began.
constexpr char kClass[] = "VlxInProc";

UINT Native() { return RegisterClipboardFormat("Native"); }

// Made by SrvCreate and deleted by DocRelease; lh is kept because DocClose needs it to revoke the
// document.
struct Doc : OLESERVERDOC {
  LHSERVERDOC lh = 0;
  std::string content;
};
// Borrows its document and client: ObjRelease deletes the object alone.
struct Obj : OLEOBJECT {
  Doc* doc = nullptr;
  LPOLECLIENT client = nullptr;
};

// Set by SrvExit and SrvRelease. The tests wait on g_released, since revoking a server need not
// release it at once.
bool g_exit = false, g_released = false;
int g_docs = 0, g_objs = 0;
LHSERVER g_lh = 0;

void* ObjProtocol(LPOLEOBJECT o, OLE_LPCSTR) { return o; }
OLESTATUS ObjRelease(LPOLEOBJECT o) {
  delete static_cast<Obj*>(o);
  --g_objs;
  return OLE_OK;
}
OLESTATUS ObjShow(LPOLEOBJECT, BOOL) { return OLE_OK; }
// Changes the content and then reports OLE_CHANGED, so that the client has new data to fetch: verb
// 1 turns "new" into "new verb1".
OLESTATUS ObjDoVerb(LPOLEOBJECT p, UINT verb, BOOL, BOOL) {
  auto* o = static_cast<Obj*>(p);
  o->doc->content += " verb" + std::to_string(verb);
  o->client->lpvtbl->CallBack(o->client, OLE_CHANGED, o);
  return OLE_OK;
}
// Makes a new block on every call and keeps no hold on it. The terminator is stored too, so "new"
// takes 4 bytes and NativeOf can read the block as a C string.
OLESTATUS ObjGetData(LPOLEOBJECT p, OLECLIPFORMAT cf, HANDLE* out) {
  if (cf != Native()) return OLE_ERROR_FORMAT;
  const std::string& c = static_cast<Obj*>(p)->doc->content;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(c.size() + 1));
  std::memcpy(GlobalLock(h), c.c_str(), c.size() + 1);
  GlobalUnlock(h);
  *out = h;
  return OLE_OK;
}
// The block passed in is the object's to free, even though its content is ignored.
OLESTATUS ObjSetData(LPOLEOBJECT, OLECLIPFORMAT, HANDLE h) {
  GlobalFree(h);
  return OLE_OK;
}
OLESTATUS ObjDevice(LPOLEOBJECT, HGLOBAL) { return OLE_OK; }
OLESTATUS ObjBounds(LPOLEOBJECT, const RECT*) { return OLE_OK; }
// A previous format of 0 starts the list and gives Native; asking again after Native gives 0,
// which ends it.
OLECLIPFORMAT ObjEnum(LPOLEOBJECT, OLECLIPFORMAT prev) { return prev ? 0 : Native(); }
OLESTATUS ObjColors(LPOLEOBJECT, const LOGPALETTE*) { return OLE_OK; }
OLEOBJECTVTBL g_obj{ObjProtocol, ObjRelease, ObjShow, ObjDoVerb, ObjGetData, ObjSetData, ObjDevice, ObjBounds,
                    ObjEnum,     ObjColors};

OLESTATUS DocSave(LPOLESERVERDOC) { return OLE_OK; }
// Only revokes the document; the Doc itself is deleted when the library calls DocRelease.
OLESTATUS DocClose(LPOLESERVERDOC d) {
  OleRevokeServerDoc(static_cast<Doc*>(d)->lh);
  return OLE_OK;
}
OLESTATUS DocNames(LPOLESERVERDOC, OLE_LPCSTR, OLE_LPCSTR) { return OLE_OK; }
OLESTATUS DocDims(LPOLESERVERDOC, const RECT*) { return OLE_OK; }
OLESTATUS DocGetObject(LPOLESERVERDOC d, OLE_LPCSTR, LPOLEOBJECT* out, LPOLECLIENT client) {
  auto* o = new Obj;
  o->lpvtbl = &g_obj;
  o->doc = static_cast<Doc*>(d);
  o->client = client;
  ++g_objs;
  *out = o;
  return OLE_OK;
}
OLESTATUS DocRelease(LPOLESERVERDOC d) {
  delete static_cast<Doc*>(d);
  --g_docs;
  return OLE_OK;
}
OLESTATUS DocColors(LPOLESERVERDOC, const LOGPALETTE*) { return OLE_OK; }
OLESTATUS DocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }
// The entries are matched to the table's slots by position, so their order must stay as it is.
OLESERVERDOCVTBL g_doc{DocSave, DocClose, DocNames, DocDims, DocGetObject, DocRelease, DocColors, DocExecute};

// Opening, templates and editing are refused, so a document can come from SrvCreate alone.
OLESTATUS SrvOpen(LPOLESERVER, LHSERVERDOC, OLE_LPCSTR, LPOLESERVERDOC*) { return OLE_ERROR_OPEN; }
OLESTATUS SrvCreate(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC* out) {
  auto* d = new Doc;
  d->lpvtbl = &g_doc;
  d->lh = lh;
  d->content = "new";
  ++g_docs;
  *out = d;
  return OLE_OK;
}
OLESTATUS SrvTemplate(LPOLESERVER, LHSERVERDOC, OLE_LPCSTR, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC*) {
  return OLE_ERROR_TEMPLATE;
}
OLESTATUS SrvEdit(LPOLESERVER, LHSERVERDOC, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC*) { return OLE_ERROR_EDIT; }
OLESTATUS SrvExit(LPOLESERVER) {
  g_exit = true;
  OleRevokeServer(g_lh);
  return OLE_OK;
}
OLESTATUS SrvRelease(LPOLESERVER) {
  g_released = true;
  return OLE_OK;
}
OLESTATUS SrvExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }
OLESERVERVTBL g_srv{SrvOpen, SrvCreate, SrvTemplate, SrvEdit, SrvExit, SrvRelease, SrvExecute};

int CallBack(LPOLECLIENT, OLE_NOTIFICATION, LPOLEOBJECT) { return 1; }
OLECLIENTVTBL g_clientTable{CallBack};

// Dispatches for every window of the thread, client and server alike, and returns once the queue
// is empty.
void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Pumps before each status check and sleeps only while the object is busy. It has no timeout, so a
// request that is never answered would hang the test.
OLESTATUS Wait(LPOLEOBJECT o) {
  for (Pump(); OleQueryReleaseStatus(o) == OLE_BUSY; Pump()) WaitMessage();
  return OleQueryReleaseError(o);
}

// The block is not freed here, because data got from OleGetData stays with the object.
std::string NativeOf(LPOLEOBJECT o) {
  HANDLE h = 0;
  if (OleGetData(o, Native(), &h) != OLE_OK) return "<none>";
  std::string s(static_cast<const char*>(GlobalLock(h)));
  GlobalUnlock(h);
  return s;
}

class InProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    server.lpvtbl = &g_srv;
    g_exit = g_released = false;
    // Counted before the server registers, so blocks left behind by registration would show up in
    // TearDown as well.
    blocks = KernelDdeShareBlocks();
    ASSERT_EQ(OleRegisterServer(kClass, &server, &g_lh, 0, OLE_SERVER_SINGLE), OLE_OK);
    EXPECT_EQ(OleRegisterServer(kClass, &server, &g_lh, 0, OLE_SERVER_SINGLE), OLE_ERROR_ALREADY_REGISTERED);
    client.lpvtbl = &g_clientTable;
    ASSERT_EQ(OleRegisterClientDoc("Client", "Book", 0, &doc), OLE_OK);
  }
  void TearDown() override {
    EXPECT_EQ(OleRevokeClientDoc(doc), OLE_OK);
    // A server that has already exited by itself has revoked g_lh, so it is revoked here only if
    // it was not released. The pump lets the release arrive.
    if (!g_released) {
      OleRevokeServer(g_lh);
      Pump();
    }
    EXPECT_TRUE(g_released);
    EXPECT_EQ(g_docs, 0);
    EXPECT_EQ(g_objs, 0);
    EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  }
  OLESERVER server;
  OLECLIENT client;
  LHCLIENTDOC doc = 0;
  UINT blocks = 0;
};

TEST_F(InProcess, ABlockedServerKeepsRequestsUntilItIsUnblocked) {
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate("StdFileEditing", &client, kClass, doc, "O", &o, olerender_none, 0), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(NativeOf(o), "new");
  ASSERT_EQ(OleBlockServer(g_lh), OLE_OK);
  ASSERT_EQ(OleActivate(o, 1, TRUE, FALSE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  // Pumping must not be enough to finish the request while the server is blocked, so the status is
  // still busy afterwards.
  Pump();
  Pump();
  EXPECT_EQ(OleQueryReleaseStatus(o), OLE_BUSY) << "the request waits in the server's queue";
  BOOL more = TRUE;
  ASSERT_EQ(OleUnblockServer(g_lh, &more), OLE_OK);
  // Only one request was held back, so none remains after unblocking.
  EXPECT_FALSE(more);
  ASSERT_EQ(Wait(o), OLE_OK);
  EXPECT_EQ(NativeOf(o), "new verb1");
  // Letting go closes the document; the server, serving nothing, exits.
  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  // Waits for two things in either order: the object's handle becoming invalid and the server's
  // release.
  for (Pump(); OleQueryReleaseStatus(o) != OLE_ERROR_OBJECT || !g_released; Pump()) WaitMessage();
  EXPECT_TRUE(g_exit);
}

TEST_F(InProcess, MessagesThatAreNotTheProtocolsAreFreedAndIgnored) {
  HWND srv = FindWindow("OleServerLink", kClass);
  ASSERT_TRUE(srv);
  HWND me = CreateWindow("static", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  // Builds a DDEDATA by hand: flags in bytes 0 and 1, the format in 2 and 3, the value from 4.
  // DDE_FRELEASE hands the block to the receiver, so each one must be gone after the pump.
  auto post = [&](const char* item, short cf, const std::string& value) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(4 + value.size()));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    WORD flags = DDE_FRELEASE;
    std::memcpy(p, &flags, 2);
    std::memcpy(p + 2, &cf, 2);
    std::memcpy(p + 4, value.data(), value.size());
    GlobalUnlock(h);
    EXPECT_TRUE(PostMessage(srv, WM_DDE_DATA, me, MAKELONG(h, GlobalAddAtom(item))));
  };
  post("R1C1", CF_TEXT, "10\r\n");                                   // another protocol
  post("OLE1 1 5 0 0 0", 0, std::string("\x01\x00\x40\x00", 4));    // a payload cut short
  post("OLE1 1 5 0 0 0 7", 0, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));  // a head too long
  // A picture under a head not ours: the metafile goes with its block.
  HDC m = CreateMetaFile(nullptr);
  Rectangle(m, 0, 0, 5, 5);
  METAFILEPICT mp{MM_ANISOTROPIC, 10, 10, CloseMetaFile(m)};
  HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof mp);
  std::memcpy(GlobalLock(pict), &mp, sizeof mp);
  GlobalUnlock(pict);
  // The value is the 16-bit handle of the picture block, so three things have to be freed: the
  // outer block, the picture block and the metafile.
  post("nonsense", CF_METAFILEPICT, std::string(reinterpret_cast<const char*>(&pict), 2));
  // A request from a window with no conversation.
  post("OLE1 1 7 1 0 0", 0, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
  Pump();
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  // GlobalSize gives 0 for a handle that is no longer valid.
  EXPECT_EQ(GlobalSize(pict), 0u) << "the picture was freed";
  DestroyWindow(me);
  // The server still serves.
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate("StdFileEditing", &client, kClass, doc, "O", &o, olerender_none, 0), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  for (Pump(); OleQueryReleaseStatus(o) != OLE_ERROR_OBJECT || !g_released; Pump()) WaitMessage();
}

}  // namespace
