// A small OLE 1 server for the tests, class "VlxTestObject": a document is a
// text (its native data); its picture is a black box in a white frame.
// Verbs: 0 appends " verb0", 1 " verb1" and tells the clients it changed;
// 2 appends " saved" and calls OleSavedServerDoc; 3 revokes the document
// (after the verb's answer) and waits for its release; 9 ends the program at
// once, with no answer; anything else is refused. What it does is logged in the file oletsrv.log of $WINLAYER_HOME.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/ole.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// MainProc answers this message, which ObjDoVerb posts to g_wnd. Posting puts the revoke off until
// the message loop runs again, so verb 3 has returned its OLE_OK before any document is taken
// back.
constexpr UINT kRevokeLater = WM_USER + 5;

// The log is a file of the test's home folder: it outlives this program,
// which ends once its clients have let go.
std::string LogPath() {
  const char* home = getenv("WINLAYER_HOME");
  return std::string(home ? home : ".") + "/oletsrv.log";
}

// The file is opened and closed for each line, so a line is already written when verb 9 leaves by
// _exit, which flushes no stdio buffers. Append mode keeps the lines of earlier runs. If the file
// can't be opened, the line is dropped.
void Log(const std::string& line) {
  if (getenv("OLETSRV_TRACE")) fprintf(stderr, "oletsrv: %s\n", line.c_str());
  if (FILE* f = fopen(LogPath().c_str(), "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// Registering the same name again returns the same number, so the result can be compared with a
// format that a client passes in.
UINT Native() { return RegisterClipboardFormat("Native"); }

struct Doc;
// The library sees only the OLEOBJECT base; the callbacks cast it back to Obj. doc points to the
// owner and is read in ObjRelease, so an object must be released before its document is deleted.
// client may be null, which Tell checks.
struct Obj : OLEOBJECT {
  Doc* doc = nullptr;
  LPOLECLIENT client = nullptr;
};
// lh is the library's handle for the document, needed for every OleRevokeServerDoc and
// OleSavedServerDoc call. objs holds the objects handed out and not yet released; each is deleted
// in ObjRelease, not with the document.
struct Doc : OLESERVERDOC {
  LHSERVERDOC lh = 0;
  std::string content;
  std::vector<Obj*> objs;
};

OLESERVER g_server;
LHSERVER g_lh = 0;
HWND g_wnd = 0;
// NewDoc adds a document and DocRelease takes it out, so the list holds just those that verb 3 has
// to revoke.
std::vector<Doc*> g_docs;

void Tell(Doc* d, OLE_NOTIFICATION n) {
  for (Obj* o : d->objs)
    if (o->client) o->client->lpvtbl->CallBack(o->client, n, o);
}

// --- object
void* ObjQueryProtocol(LPOLEOBJECT o, OLE_LPCSTR p) { return std::strcmp(p, "StdFileEditing") == 0 ? o : nullptr; }
// The object leaves its document's list before it is deleted; otherwise the next Tell would call
// through a freed pointer.
OLESTATUS ObjRelease(LPOLEOBJECT p) {
  Obj* o = static_cast<Obj*>(p);
  auto& v = o->doc->objs;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  Log("object released");
  delete o;
  return OLE_OK;
}
OLESTATUS ObjShow(LPOLEOBJECT, BOOL) { return OLE_OK; }
// Verbs 0 and 1 share one path, so both send OLE_CHANGED. A document made by SrvCreate starts as
// "new" and reads "new verb0 verb1" after verb 0 and then verb 1.
OLESTATUS ObjDoVerb(LPOLEOBJECT p, UINT verb, BOOL, BOOL) {
  Obj* o = static_cast<Obj*>(p);
  Log("verb " + std::to_string(verb));
  if (verb == 0 || verb == 1) {
    o->doc->content += " verb" + std::to_string(verb);
    Tell(o->doc, OLE_CHANGED);
    return OLE_OK;
  }
  if (verb == 2) {
    o->doc->content += " saved";
    // The text is changed before the call, so a client that fetches the data on hearing of the
    // save gets the version with " saved".
    OleSavedServerDoc(o->doc->lh);
    return OLE_OK;
  }
  if (verb == 3) {
    PostMessage(g_wnd, kRevokeLater, 0, 0);
    return OLE_OK;
  }
  if (verb == 9) {  // goes at once, as a server that fails would
    // Logged first, since _exit ends the process here: no revoke, no release callbacks and no
    // "ended" line follow.
    Log("gone");
    _exit(0);
  }
  return OLE_ERROR_DOVERB;
}
// Each call builds a new global block and hands its handle out through the last parameter; the
// server keeps no copy of it. A format other than the two that ObjEnum lists gives
// OLE_ERROR_FORMAT.
OLESTATUS ObjGetData(LPOLEOBJECT p, OLECLIPFORMAT cf, HANDLE* out) {
  Obj* o = static_cast<Obj*>(p);
  if (cf == Native()) {
    const std::string& c = o->doc->content;
    // One byte more than the text for the closing zero: "new" travels as 4 bytes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(c.size() + 1));
    std::memcpy(GlobalLock(h), c.c_str(), c.size() + 1);
    GlobalUnlock(h);
    *out = h;
    return OLE_OK;
  }
  if (cf == CF_METAFILEPICT) {
    HDC m = CreateMetaFile(nullptr);
    // The picture is drawn in a window of 100 by 100 units. The box from 20 to 80 leaves a fifth
    // of the width and height undrawn on each side.
    SetWindowOrg(m, 0, 0);
    SetWindowExt(m, 100, 100);
    SelectObject(m, GetStockObject(BLACK_BRUSH));
    Rectangle(m, 20, 20, 80, 80);
    HMETAFILE mf = CloseMetaFile(m);
    // With MM_ANISOTROPIC the extents are in hundredths of a millimetre: 25.4 mm wide and 12.7 mm
    // high. The square window is therefore stretched to twice its height.
    METAFILEPICT mp{MM_ANISOTROPIC, 2540, 1270, mf};
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof mp);
    std::memcpy(GlobalLock(h), &mp, sizeof mp);
    GlobalUnlock(h);
    *out = h;
    return OLE_OK;
  }
  return OLE_ERROR_FORMAT;
}
// The block is freed here on both paths, also when the format is refused, so the caller must not
// use the handle afterwards.
OLESTATUS ObjSetData(LPOLEOBJECT p, OLECLIPFORMAT cf, HANDLE h) {
  Obj* o = static_cast<Obj*>(p);
  OLESTATUS st = OLE_ERROR_FORMAT;
  if (cf == Native()) {
    const char* t = static_cast<const char*>(GlobalLock(h));
    // The length stops at the first zero byte or at the end of the block, so text without a
    // closing zero is not read past its memory.
    o->doc->content.assign(t, strnlen(t, GlobalSize(h)));
    GlobalUnlock(h);
    Log("set native " + o->doc->content);
    st = OLE_OK;
  }
  GlobalFree(h);
  return st;
}
OLESTATUS ObjZero0(LPOLEOBJECT, HGLOBAL) { return OLE_OK; }
OLESTATUS ObjZero1(LPOLEOBJECT, const RECT*) { return OLE_OK; }
// Each answer is the key to the next: 0 gives "Native", that gives CF_METAFILEPICT, and that gives
// 0, which ends the list. A format added to ObjGetData needs a link in this chain to be listed.
OLECLIPFORMAT ObjEnum(LPOLEOBJECT, OLECLIPFORMAT prev) {
  if (prev == 0) return Native();
  if (prev == Native()) return CF_METAFILEPICT;
  return 0;
}
OLESTATUS ObjZero2(LPOLEOBJECT, const LOGPALETTE*) { return OLE_OK; }
// The table is filled by position, so the functions must stand in the order of the OLEOBJECTVTBL
// members.
OLEOBJECTVTBL g_objTable{ObjQueryProtocol, ObjRelease, ObjShow,  ObjDoVerb, ObjGetData,
                         ObjSetData,       ObjZero0,   ObjZero1, ObjEnum,   ObjZero2};

// --- document
OLESTATUS DocSave(LPOLESERVERDOC) { return OLE_OK; }
// Closing only starts the revoke; the Doc stays in memory until DocRelease deletes it.
OLESTATUS DocClose(LPOLESERVERDOC p) {
  Log("doc close");
  OleRevokeServerDoc(static_cast<Doc*>(p)->lh);
  return OLE_OK;
}
OLESTATUS DocSetHostNames(LPOLESERVERDOC, OLE_LPCSTR client, OLE_LPCSTR doc) {
  Log(std::string("host names ") + client + " " + doc);
  return OLE_OK;
}
OLESTATUS DocSetDimensions(LPOLESERVERDOC, const RECT*) { return OLE_OK; }
// Every call makes a new Obj, even for an item asked for before. The item name "nowhere" is the
// one refused, with OLE_ERROR_NAME and nothing allocated.
OLESTATUS DocGetObject(LPOLESERVERDOC p, OLE_LPCSTR item, LPOLEOBJECT* out, LPOLECLIENT client) {
  if (std::strcmp(item, "nowhere") == 0) return OLE_ERROR_NAME;
  Obj* o = new Obj;
  o->lpvtbl = &g_objTable;
  o->doc = static_cast<Doc*>(p);
  o->client = client;
  o->doc->objs.push_back(o);
  *out = o;
  return OLE_OK;
}
OLESTATUS DocRelease(LPOLESERVERDOC p) {
  Doc* d = static_cast<Doc*>(p);
  g_docs.erase(std::remove(g_docs.begin(), g_docs.end(), d), g_docs.end());
  Log("doc released");
  delete d;
  return OLE_OK;
}
OLESTATUS DocSetColorScheme(LPOLESERVERDOC, const LOGPALETTE*) { return OLE_OK; }
OLESTATUS DocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }
OLESERVERDOCVTBL g_docTable{DocSave,      DocClose,   DocSetHostNames,   DocSetDimensions,
                            DocGetObject, DocRelease, DocSetColorScheme, DocExecute};

// The starting text shows which entry made the document: "file " and the name for SrvOpen, "new"
// for SrvCreate, empty for SrvEdit, whose text can then arrive through ObjSetData.
Doc* NewDoc(LHSERVERDOC lh, const std::string& content) {
  Doc* d = new Doc;
  d->lpvtbl = &g_docTable;
  d->lh = lh;
  d->content = content;
  g_docs.push_back(d);
  return d;
}

// --- server
OLESTATUS SrvOpen(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR name, LPOLESERVERDOC* out) {
  Log(std::string("open ") + name);
  *out = NewDoc(lh, std::string("file ") + name);
  return OLE_OK;
}
OLESTATUS SrvCreate(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR name, LPOLESERVERDOC* out) {
  Log(std::string("create ") + name);
  *out = NewDoc(lh, "new");
  return OLE_OK;
}
OLESTATUS SrvFromTemplate(LPOLESERVER, LHSERVERDOC, OLE_LPCSTR, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC*) {
  return OLE_ERROR_TEMPLATE;
}
OLESTATUS SrvEdit(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR name, LPOLESERVERDOC* out) {
  Log(std::string("edit ") + name);
  *out = NewDoc(lh, "");
  return OLE_OK;
}
// Shutting down goes in steps: the revoke here, then SrvRelease, whose PostQuitMessage ends the
// loop in main.
OLESTATUS SrvExit(LPOLESERVER) {
  Log("exit");
  OleRevokeServer(g_lh);
  return OLE_OK;
}
OLESTATUS SrvRelease(LPOLESERVER) {
  Log("server released");
  PostQuitMessage(0);
  return OLE_OK;
}
OLESTATUS SrvExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }
OLESERVERVTBL g_srvTable{SrvOpen, SrvCreate, SrvFromTemplate, SrvEdit, SrvExit, SrvRelease, SrvExecute};

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kRevokeLater) {
    // The loop runs over a copy, because a revoke may lead to DocRelease, which erases from g_docs
    // and would upset a loop over the list itself.
    for (Doc* d : std::vector<Doc*>(g_docs)) {
      OLESTATUS st = OleRevokeServerDoc(d->lh);
      Log(st == OLE_WAIT_FOR_RELEASE ? "revoke waits" : "revoke done");
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

}  // namespace

// The window and the function table must be ready before OleRegisterServer, as client calls may
// follow it and verb 3 posts to g_wnd. The -Embedding switch changes only the log line.
int main(int argc, char** argv) {
  bool embedding = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-Embedding") == 0) embedding = true;
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "OleTestServer";
  RegisterClass(&wc);
  g_wnd = CreateWindow("OleTestServer", "OleTestServer", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  g_server.lpvtbl = &g_srvTable;
  OLESTATUS st = OleRegisterServer("VlxTestObject", &g_server, &g_lh, 0, OLE_SERVER_MULTI);
  Log(std::string("registered ") + std::to_string(st) + (embedding ? " embedding" : ""));
  if (st != OLE_OK) return 1;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  Log("ended");
  return 0;
}
