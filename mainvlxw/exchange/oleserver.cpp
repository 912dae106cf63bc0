// The program's registration as the OLE 1 server of class "VLXWorksheet"
// and the records of its server documents: one per registered file, and
// one per document a client made (embedded documents).
#include <win/kernel.h>
#include <win/shellapi.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>

#include "exchange.h"
#include "fileopen.h"
#include "olesrv.h"
#include "openfile.h"
#include "pathobj.h"
#include "shell.h"

namespace {

constexpr char kSetDataFormatsKey[] = "protocol\\StdFileEditing\\SetDataFormats";
constexpr char kRequestDataFormatsKey[] = "protocol\\StdFileEditing\\RequestDataFormats";
constexpr char kServerLibrary[] = "OLESVR.DLL";
constexpr char kOle2Library[] = "OLE2.DLL";
constexpr uint16_t kOle2Initialize = 2, kOle2Uninitialize = 3;
constexpr HINSTANCE kLoadFailedBelow = HINSTANCE(32);
// How long the close pumps messages for the server's release: the
// release of a server no client holds comes with the next messages.
constexpr int kReleaseRounds = 64;

struct ServerState {
  OLESERVER server;           // its table pointer is the server's method table
  LHSERVER handle;
  uint8_t flags;              // OleServerFlags
  OleServerDoc* docs;
  OLESERVERDOCVTBL* docTable;
  OLEOBJECTVTBL* objectTable;
};
ServerState g_server{};
uint16_t g_ole2Started = 0;
bool g_closed = false;
bool g_released = false;
OleSvrEntries g_svr{};
HINSTANCE g_svrModule = 0, g_ole2Module = 0;
uint16_t g_docInfoFormat = 0, g_groupwareFormat = 0;

template <typename T>
T* tableCopy(const T& from) {
  auto* t = static_cast<T*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(T))));
  if (t) *t = from;
  return t;
}

template <typename T>
void tableFree(T*& t) {
  if (!t) return;
  HGLOBAL h = GlobalHandle(t);
  GlobalUnlock(h);
  GlobalFree(h);
  t = nullptr;
}

void tablesFree() {
  tableFree(g_server.server.lpvtbl);
  tableFree(g_server.docTable);
  tableFree(g_server.objectTable);
}

template <typename Fn>
bool bind(HINSTANCE module, uint16_t ordinal, Fn* out) {
  *out = reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
  return *out != nullptr;
}

bool serverLibraryBind() {
  if (g_svrModule) return true;
  HINSTANCE m = LoadLibrary(kServerLibrary);
  if (m < kLoadFailedBelow) return false;
  OleSvrEntries e{};
  if (!bind(m, 2, &e.registerServer) || !bind(m, 3, &e.revokeServer) || !bind(m, 6, &e.registerDoc) ||
      !bind(m, 7, &e.revokeDoc) || !bind(m, 8, &e.renameDoc) || !bind(m, 10, &e.savedDoc) ||
      !bind(m, 11, &e.revokeObject)) {
    FreeLibrary(m);
    return false;
  }
  g_svr = e;
  g_svrModule = m;
  return true;
}

bool ole2Start() {
  HINSTANCE m = LoadLibrary(kOle2Library);
  if (m < kLoadFailedBelow) return false;
  HRESULT (*init)(void*) = nullptr;
  if (!bind(m, kOle2Initialize, &init) || init(nullptr) < 0) {
    FreeLibrary(m);
    return false;
  }
  g_ole2Module = m;
  g_ole2Started = 1;
  return true;
}

void ole2End() {
  if (!g_ole2Started) return;
  void (*end)() = nullptr;
  if (bind(g_ole2Module, kOle2Uninitialize, &end)) end();
  FreeLibrary(g_ole2Module);
  g_ole2Module = 0;
  g_ole2Started = 0;
}

// The class's two data-format values, or the whole class when it is not
// in the registration database yet.
bool registryReady() {
  HKEY key = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, kOleClassName, &key) != ERROR_SUCCESS) return RegistryClassWrite() == 0;
  RegSetValue(key, kSetDataFormatsKey, REG_SZ, kOleDocInfoFormatName, DWORD(std::strlen(kOleDocInfoFormatName)));
  RegSetValue(key, kRequestDataFormatsKey, REG_SZ, kOleGroupwareFormatName,
              DWORD(std::strlen(kOleGroupwareFormatName)));
  RegCloseKey(key);
  return true;
}

}  // namespace

const OleSvrEntries& OleSvr() { return g_svr; }
LHSERVER OleServerHandle() { return g_server.handle; }
OleServerDoc* OleServerDocs() { return g_server.docs; }
uint16_t OleDocInfoFormat() { return g_docInfoFormat; }
uint16_t OleGroupwareFormat() { return g_groupwareFormat; }
int OleServerRegistered() { return (g_server.flags & kOleSrvRegistered) ? 1 : 0; }
void OleServerReleased() { g_released = true; }
OLEOBJECTVTBL* OleServerObjectTable() { return g_server.objectTable ? g_server.objectTable : &g_oleObjectMethods; }

void OleDocRegistrationHold(int on) {
  static int depth = 0;
  static bool wasOff = false;
  if (on) {
    if (depth++ == 0) {
      wasOff = (g_server.flags & kOleSrvDocsOff) != 0;
      g_server.flags = uint8_t(g_server.flags | kOleSrvDocsOff);
    }
  } else if (depth > 0 && --depth == 0 && !wasOff) {
    g_server.flags = uint8_t(g_server.flags & ~kOleSrvDocsOff);
  }
}

int OleServerRegister(uint16_t embedding) {
  g_server = ServerState{};
  g_closed = false;
  g_released = false;
  g_server.flags = uint8_t(kOleSrvRegistered | ((embedding & 1) ? kOleSrvEmbedding : 0));
  bool ok = registryReady();
  if (ok) {
    g_server.server.lpvtbl = tableCopy(g_oleServerMethods);
    g_server.docTable = tableCopy(g_oleDocMethods);
    g_server.objectTable = tableCopy(g_oleObjectMethods);
    ok = g_server.server.lpvtbl && g_server.docTable && g_server.objectTable;
  }
  bool registered = false;
  if (ok) ok = serverLibraryBind();
  if (ok) {
    ok = g_svr.registerServer(kOleClassName, &g_server.server, &g_server.handle, KernelProgramInstance(),
                              OLE_SERVER_MULTI) == OLE_OK;
    registered = ok;
  }
  if (ok) {
    if (!g_docInfoFormat) g_docInfoFormat = uint16_t(RegisterClipboardFormat(kOleDocInfoFormatName));
    if (!g_groupwareFormat) g_groupwareFormat = uint16_t(RegisterClipboardFormat(kOleGroupwareFormatName));
    ok = ole2Start();
  }
  if (!ok) {
    // A server left registered with its tables gone would be called into
    // freed memory: it goes with the failure.
    if (registered) g_svr.revokeServer(g_server.handle);
    g_server.handle = 0;
    g_server.server.lpvtbl = nullptr;
    g_server.flags = uint8_t(g_server.flags & ~kOleSrvRegistered);
    tablesFree();
    return 0;
  }
  if (!(g_server.flags & kOleSrvEmbedding)) OleDocRegister(CurrentFile());
  return 1;
}

OleServerDoc* OleDocCreate(int16_t file, uint16_t kind) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OleServerDoc));
  auto* d = h ? static_cast<OleServerDoc*>(GlobalLock(h)) : nullptr;
  if (!d) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  d->methods = g_server.docTable ? g_server.docTable : &g_oleDocMethods;
  d->handle = uint16_t(h);
  d->kind = kind;
  d->fileId = file;
  d->instance = 1;
  d->next = g_server.docs;
  g_server.docs = d;
  return d;
}

OleServerDoc* OleDocFind(int16_t file) {
  for (OleServerDoc* d = g_server.docs; d; d = d->next)
    if (d->fileId == file && !d->released) return d;
  return nullptr;
}

int FileIsEmbeddedDoc(int16_t file) {
  if (file == -1) file = CurrentFile();
  const OleServerDoc* d = OleDocFind(file);
  // Callers take any non-zero answer for an embedded document: a file
  // served under its own name answers 0.
  return d && d->kind == kOleDocEmbedded ? int(0x10001) : 0;
}

void OleDocRelease(OleServerDoc* doc) {
  if (!doc) return;
  if (doc->clientDocAtom) GlobalDeleteAtom(doc->clientDocAtom);
  if (doc->clientAtom) GlobalDeleteAtom(doc->clientAtom);
  doc->clientDocAtom = doc->clientAtom = 0;
  while (doc->objects) OleObjFree(doc->objects);
  doc->released = 1;
  // The records are packed: their links are unlinked by value, never
  // through a pointer to a link (it would be misaligned).
  for (OleServerDoc *d = g_server.docs, *prev = nullptr; d; prev = d, d = d->next)
    if (d == doc) {
      if (prev) prev->next = doc->next;
      else g_server.docs = doc->next;
      break;
    }
  HGLOBAL h = GlobalHandle(doc);
  GlobalUnlock(h);
  GlobalFree(h);
}

void OleDocRegister(int16_t file) {
  if (!(g_server.flags & kOleSrvRegistered) || (g_server.flags & kOleSrvDocsOff)) return;
  if (file < 0 || OleDocFind(file)) return;
  char name[160] = "";
  const int unnamed = ExchangeDocName(file, name, sizeof name, kPartWhole, 0, 0);
  OleServerDoc* d = OleDocCreate(file, unnamed ? kOleDocUntitled : kOleDocNamed);
  if (!d) return;
  if (g_svr.registerDoc(g_server.handle, name, reinterpret_cast<LPOLESERVERDOC>(d), &d->oleHandle) != OLE_OK) {
    OleDocRelease(d);
    return;
  }
}

// Documents of the file are revoked with their objects; with -1 at exit
// the whole server goes.
int OleServerReleaseFile(int file) {
  if (file == -1 && (ShellFlags & kShellShutdown)) {
    if (!OleServerClosed()) OleServerCloseDocument(OleServerClose(1));
    FieldExchangeEnd(1);
    return 0;
  }
  for (OleServerDoc* d = g_server.docs; d;) {
    OleServerDoc* next = d->next;
    if (!d->released && !(d->flag & 1) && (file == -1 || d->fileId == file)) {
      d->flag = uint8_t(d->flag | 1);
      for (OleServerObject* o = d->objects; o; o = o->next)
        if (o->client && g_svr.revokeObject) g_svr.revokeObject(o->client);
      if (d->oleHandle && g_svr.revokeDoc) g_svr.revokeDoc(d->oleHandle);
      else OleDocRelease(d);
    }
    d = next;
  }
  return 0;
}

int OleServerClosed() { return g_closed || !(g_server.flags & kOleSrvRegistered) ? 1 : 0; }

int OleObjectsInUse() {
  for (const OleServerDoc* d = g_server.docs; d; d = d->next)
    if (d->objects) return 1;
  return 0;
}

int OleServerClose(int flag) {
  if (!(g_server.flags & kOleSrvRegistered) || !g_server.handle) return 0;
  ole2End();
  const LHSERVER handle = g_server.handle;
  g_server.handle = 0;
  g_closed = flag != 0;
  const OLESTATUS st = g_svr.revokeServer(handle);
  if (st == OLE_WAIT_FOR_RELEASE) {
    // The release comes through the server's window once every client has
    // let go: messages are pumped for it, but a client that keeps holding
    // on cannot keep the program from ending.
    MSG m;
    for (int i = 0; i < kReleaseRounds && !g_released; ++i) {
      if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) break;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  g_server.flags = uint8_t(g_server.flags & ~kOleSrvRegistered);
  return st;
}

void OleServerCloseDocument(int) {
  // Records the library still holds go with its release calls; once the
  // server is released nothing refers to the rest or to the tables.
  if (g_released || !g_svrModule) {
    while (g_server.docs) OleDocRelease(g_server.docs);
    tablesFree();
  }
  FieldExchangeEnd(1);
}

int OleServerDocumentIs(int fileId) { return OleDocFind(int16_t(fileId)) != nullptr ? 1 : 0; }

int OleEmbeddedDocumentIs(int fileId) { return (FileIsEmbeddedDoc(int16_t(fileId)) & 0xFFFF) != 0 ? 1 : 0; }

int OleEmbeddedName(int fileId, int which, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = 0;
  const OleServerDoc* d = OleDocFind(int16_t(fileId));
  if (!d || d->kind != kOleDocEmbedded) return 0;
  const uint16_t atom = which == 1 ? d->clientDocAtom : which == 2 ? d->clientAtom : 0;
  if (!atom) return 0;
  return int(GlobalGetAtomName(atom, out, size > 158 ? 158 : size));
}
