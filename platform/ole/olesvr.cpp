// OLESVR: a program serving its documents and their objects to OLE clients
// of other programs.
//
// One hidden window per registered server takes the conversations of its
// clients. A client's request runs the server's, document's or object's
// routine on the server's task while it pumps messages, and its answer goes
// back as one message; while the server is blocked, requests wait in a
// queue. Notifications the server sends through the OLECLIENT it gave an
// object carry the object's data along.
//
// A revoke tells every client of the document (or object) that it closed
// and ends the conversation; the document's Release comes only once the
// client has ended its side as well, and the server's Release once no
// document is left.
#include "oleint.h"
#include "olewire.h"

#include <win/dde.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

using olewire::Msg;

namespace {

constexpr char kServerClass[] = "OleServerLink";
constexpr UINT kDeferred = WM_USER + 1;  // releases that must not run inside a routine
// How often the server looks whether its clients are still there: a client
// that ends without its terminate must not keep a revoke waiting.
constexpr UINT kWatchTimer = 1;
constexpr UINT kWatchMs = 1000;
constexpr UINT kShared = GMEM_MOVEABLE | GMEM_DDESHARE;

struct Server;
struct Doc;

// The object the server handed out for one conversation; the server sees
// `client` (its first member) as the OLECLIENT it notifies.
struct Obj {
  OLECLIENT client;
  Doc* doc = nullptr;
  LPOLEOBJECT host = nullptr;
  HWND peer = 0;
  bool link = false;         // a link: no native data goes with notices
  OLEOPT_RENDER render = olerender_draw;
  UINT format = 0;           // with olerender_format
  bool released = false;
};

struct Conv {
  HWND peer = 0;
  Server* srv = nullptr;
  Doc* doc = nullptr;
  Obj* obj = nullptr;
  bool ending = false;  // this side's terminate went
};

struct Doc {
  LHSERVERDOC id = 0;
  Server* srv = nullptr;
  std::string name;
  LPOLESERVERDOC host = nullptr;
  bool byClient = false;  // made for a client's request: it goes with its clients
  bool revoking = false;
  bool releaseOwed = false;
};

struct Server {
  LHSERVER id = 0;
  std::string cls;
  LPOLESERVER host = nullptr;
  HINSTANCE instance = 0;
  OLE_SERVER_USE use = OLE_SERVER_SINGLE;
  HWND wnd = 0;
  bool blocked = false;
  bool revoking = false;
  bool releaseOwed = false;
  bool servedClient = false;  // a client made a document: the server exits when they are gone
  std::deque<std::pair<HWND, Msg>> queue;
};

struct State {
  std::map<LHSERVER, std::unique_ptr<Server>> servers;
  std::map<LHSERVERDOC, std::unique_ptr<Doc>> docs;
  std::vector<std::unique_ptr<Obj>> objs;
  std::vector<std::unique_ptr<Conv>> convs;
  LONG next = 0x5000;
  int busy = 0;  // inside a routine of the server
};

State& S() {
  static auto* s = new State();
  return *s;
}

Server* ServerOf(LHSERVER id) {
  auto it = S().servers.find(id);
  return it == S().servers.end() ? nullptr : it->second.get();
}
Server* ServerOfWindow(HWND w) {
  for (auto& [id, s] : S().servers)
    if (s->wnd == w) return s.get();
  return nullptr;
}
Doc* DocOf(LHSERVERDOC id) {
  auto it = S().docs.find(id);
  return it == S().docs.end() ? nullptr : it->second.get();
}
Obj* ObjOfClient(LPOLECLIENT c) {
  for (auto& o : S().objs)
    if (&o->client == c) return o.get();
  return nullptr;
}
Conv* ConvOf(Server* srv, HWND peer) {
  for (auto& c : S().convs)
    if (c->srv == srv && c->peer == peer) return c.get();
  return nullptr;
}

void Reply(Conv* c, uint32_t seq, OLESTATUS status) {
  Msg m;
  m.seq = seq;
  m.op = olewire::kReply;
  m.a = status;
  olewire::Post(c->peer, c->srv->wnd, m);
}

// One format of the object's data, from its GetData, to the client.
OLESTATUS SendFormat(Conv* c, Obj* o, uint32_t seq, UINT cf) {
  if (!o->host || !o->host->lpvtbl || !o->host->lpvtbl->GetData) return OLE_ERROR_OBJECT;
  HANDLE h = 0;
  S().busy++;
  OLESTATUS st = o->host->lpvtbl->GetData(o->host, cf, &h);
  S().busy--;
  if (st != OLE_OK) {
    // A block handed back with a failure is still the library's to free.
    olewire::FreeData(cf, h);
    return st;
  }
  if (!h) return OLE_ERROR_BLANK;
  Msg m;
  m.seq = seq;
  m.op = olewire::kData;
  if (olewire::IsHandleFormat(cf)) {
    m.handleFormat = cf;
    m.handle = h;
  } else {
    m.format = olewire::FormatName(cf);
    m.data = olewire::BytesOfGlobal(h);
    GlobalFree(h);
  }
  return olewire::Post(c->peer, c->srv->wnd, m) ? OLE_OK : OLE_ERROR_COMM;
}

UINT Presentation(const Obj* o) {
  if (o->render == olerender_none) return 0;
  if (o->render == olerender_format) return o->format;
  return CF_METAFILEPICT;
}

// The object's data as the client keeps it: native data for embedded
// objects, then the picture (or the format asked for).
OLESTATUS SendObjectData(Conv* c, Obj* o, uint32_t seq, bool native) {
  if (native) {
    OLESTATUS st = SendFormat(c, o, seq, olewire::NativeFormat());
    if (st != OLE_OK) return st == OLE_ERROR_BLANK ? OLE_ERROR_REQUEST_NATIVE : st;
  }
  UINT p = Presentation(o);
  if (p && (!native || p != olewire::NativeFormat())) {
    OLESTATUS st = SendFormat(c, o, seq, p);
    if (st != OLE_OK) return st == OLE_ERROR_BLANK ? OLE_ERROR_REQUEST_PICT : st;
  }
  return OLE_OK;
}

void PostDeferred(Server* srv) {
  if (srv && srv->wnd) PostMessage(srv->wnd, kDeferred, 0, 0);
}

bool DocHasConversations(const Doc* d) {
  for (auto& c : S().convs)
    if (c->doc == d) return true;
  return false;
}

// Ends a conversation from this side. Messages with blocks and plain ones
// may arrive in another order than they were posted, so the end is asked
// for by a notice of ours behind everything posted before it: the client
// answers with its terminate, and this side's terminate follows that.
void EndConversation(Conv* c, bool tellClosed) {
  if (c->ending) return;
  c->ending = true;
  Msg m;
  m.op = olewire::kNotify;
  m.a = OLE_CLOSED;
  m.b = tellClosed && c->obj ? 0 : 1;  // 1: the conversation ends, no object closed
  if (!olewire::Post(c->peer, c->srv->wnd, m)) PostMessage(c->peer, WM_DDE_TERMINATE, c->srv->wnd, 0);
}

void ReleaseObj(Obj* o) {
  if (!o || o->released) return;
  o->released = true;
  if (o->host && o->host->lpvtbl && o->host->lpvtbl->Release) {
    S().busy++;
    o->host->lpvtbl->Release(o->host);
    S().busy--;
  }
}

// The conversation is over on both sides: its object goes, and a document
// made for clients that no client uses any more is closed.
void ConversationGone(Conv* c) {
  Server* srv = c->srv;
  Doc* d = c->doc;
  ReleaseObj(c->obj);
  auto& v = S().convs;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
  if (d && d->byClient && !d->revoking && !DocHasConversations(d) && d->host && d->host->lpvtbl &&
      d->host->lpvtbl->Close) {
    S().busy++;
    d->host->lpvtbl->Close(d->host);
    S().busy--;
  }
  PostDeferred(srv);
}

// Releases that became due: documents whose revoke has no conversation
// left, then a revoked server with no document left, or an exit for a
// server that clients started and that serves nothing any more.
void RunDeferred(Server* srv) {
  std::vector<Doc*> due;
  for (auto& [id, d] : S().docs)
    if (d->srv == srv && d->releaseOwed && !DocHasConversations(d.get())) due.push_back(d.get());
  for (Doc* d : due) {
    d->releaseOwed = false;
    LPOLESERVERDOC host = d->host;
    LHSERVERDOC id = d->id;
    S().docs.erase(id);
    if (host && host->lpvtbl && host->lpvtbl->Release) {
      S().busy++;
      host->lpvtbl->Release(host);
      S().busy--;
    }
  }
  // Objects whose conversation has gone are forgotten.
  auto& objs = S().objs;
  objs.erase(std::remove_if(objs.begin(), objs.end(), [](auto& o) { return o->released; }), objs.end());
  bool docsLeft = false, convsLeft = false;
  for (auto& [id, d] : S().docs) docsLeft |= d->srv == srv;
  for (auto& c : S().convs) convsLeft |= c->srv == srv;
  if (srv->releaseOwed && !docsLeft && !convsLeft) {
    srv->releaseOwed = false;
    LPOLESERVER host = srv->host;
    HWND w = srv->wnd;
    srv->wnd = 0;
    S().servers.erase(srv->id);
    olewire::Drain(w);
    DestroyWindow(w);
    if (host && host->lpvtbl && host->lpvtbl->Release) host->lpvtbl->Release(host);
    return;
  }
  if (srv->servedClient && !srv->revoking && !docsLeft && !convsLeft && srv->host && srv->host->lpvtbl &&
      srv->host->lpvtbl->Exit) {
    srv->servedClient = false;
    S().busy++;
    srv->host->lpvtbl->Exit(srv->host);
    S().busy--;
  }
}

Doc* NewDoc(Server* srv, const std::string& name, bool byClient) {
  auto d = std::make_unique<Doc>();
  d->id = ++S().next;
  d->srv = srv;
  d->name = name;
  d->byClient = byClient;
  Doc* p = d.get();
  S().docs[p->id] = std::move(d);
  return p;
}

Doc* DocNamed(Server* srv, const std::string& name) {
  for (auto& [id, d] : S().docs)
    if (d->srv == srv && !d->revoking && oleint::SameText(d->name.c_str(), name.c_str())) return d.get();
  return nullptr;
}

int NotifyClient(LPOLECLIENT client, OLE_NOTIFICATION n, LPOLEOBJECT);
OLECLIENTVTBL g_notify{NotifyClient};

// A new object of the document for the conversation, through GetObject.
OLESTATUS MakeObject(Conv* c, Doc* d, const std::string& item, const Msg& m, bool link) {
  if (!d->host || !d->host->lpvtbl || !d->host->lpvtbl->GetObject) return OLE_ERROR_OBJECT;
  auto o = std::make_unique<Obj>();
  o->client.lpvtbl = &g_notify;
  o->doc = d;
  o->peer = c->peer;
  o->link = link;
  o->render = m.a == olerender_none || m.a == olerender_format ? m.a : olerender_draw;
  o->format = static_cast<UINT>(m.b);
  if (o->render == olerender_format && !o->format) o->format = olewire::FormatOf(m.format);
  LPOLEOBJECT host = nullptr;
  S().busy++;
  OLESTATUS st = d->host->lpvtbl->GetObject(d->host, item.c_str(), &host, &o->client);
  S().busy--;
  if (st != OLE_OK) return st;
  if (!host) return OLE_ERROR_OBJECT;
  o->host = host;
  c->doc = d;
  c->obj = o.get();
  S().objs.push_back(std::move(o));
  return OLE_OK;
}

std::string Arg(const Msg& m, size_t i) { return i < m.strings.size() ? m.strings[i] : std::string(); }

// A document made by one of the server's routines for a client.
OLESTATUS DocByRoutine(Conv* c, const Msg& m, Doc** out) {
  Server* srv = c->srv;
  if (!srv->host || !srv->host->lpvtbl) return OLE_ERROR_GENERIC;
  auto* t = srv->host->lpvtbl;
  std::string cls = Arg(m, 0), name = Arg(m, 1);
  if (m.op == olewire::kOpen) name = Arg(m, 0);
  if (m.op == olewire::kOpen)
    if (Doc* open = DocNamed(srv, name)) {
      *out = open;
      return OLE_OK;
    }
  Doc* d = NewDoc(srv, name, true);
  LPOLESERVERDOC host = nullptr;
  OLESTATUS st = OLE_ERROR_GENERIC;
  S().busy++;
  switch (m.op) {
    case olewire::kCreate:
      st = t->Create ? t->Create(srv->host, d->id, cls.c_str(), name.c_str(), &host) : OLE_ERROR_NEW;
      break;
    case olewire::kCreateFromTemplate:
      st = t->CreateFromTemplate
               ? t->CreateFromTemplate(srv->host, d->id, cls.c_str(), name.c_str(), Arg(m, 2).c_str(), &host)
               : OLE_ERROR_TEMPLATE;
      break;
    case olewire::kEdit:
      st = t->Edit ? t->Edit(srv->host, d->id, cls.c_str(), name.c_str(), &host) : OLE_ERROR_EDIT;
      break;
    case olewire::kOpen:
      st = t->Open ? t->Open(srv->host, d->id, name.c_str(), &host) : OLE_ERROR_OPEN;
      break;
  }
  S().busy--;
  if (st == OLE_OK && !host) st = OLE_ERROR_GENERIC;
  if (st != OLE_OK) {
    S().docs.erase(d->id);
    return st;
  }
  d->host = host;
  srv->servedClient = true;
  *out = d;
  return OLE_OK;
}

OLESTATUS RunRequest(Conv* c, Msg& m) {
  Obj* o = c->obj;
  auto objTable = [&]() -> OLEOBJECTVTBL* { return o && o->host ? o->host->lpvtbl : nullptr; };
  switch (m.op) {
    case olewire::kCreate:
    case olewire::kCreateFromTemplate:
    case olewire::kEdit:
    case olewire::kOpen: {
      if (c->obj) return OLE_ERROR_OBJECT;  // one object a conversation
      Doc* d = nullptr;
      OLESTATUS st = DocByRoutine(c, m, &d);
      if (st != OLE_OK) return st;
      bool link = m.op == olewire::kOpen;
      std::string item = m.op == olewire::kOpen ? Arg(m, 1) : m.op == olewire::kEdit ? Arg(m, 2) : std::string();
      st = MakeObject(c, d, item, m, link);
      if (st != OLE_OK) {
        if (d->byClient && !DocHasConversations(d) && d->host && d->host->lpvtbl && d->host->lpvtbl->Close) {
          S().busy++;
          d->host->lpvtbl->Close(d->host);
          S().busy--;
        }
        return st;
      }
      o = c->obj;
      if (m.op == olewire::kEdit && !m.data.empty()) {
        auto* t = objTable();
        HGLOBAL h = olewire::GlobalFromBytes(m.data.data(), m.data.size(), kShared);
        if (!h) return OLE_ERROR_MEMORY;
        S().busy++;
        st = t && t->SetData ? t->SetData(o->host, olewire::NativeFormat(), h) : OLE_ERROR_POKE_NATIVE;
        S().busy--;
        if (st != OLE_OK) return st;
      }
      return SendObjectData(c, o, m.seq, !link || m.c == 1);
    }
    case olewire::kGetData: {
      if (!objTable()) return OLE_ERROR_NOT_OPEN;
      UINT cf = olewire::FormatOf(m.format);
      if (!cf) return OLE_ERROR_FORMAT;
      return SendFormat(c, o, m.seq, cf);
    }
    case olewire::kUpdate:
      if (!objTable()) return OLE_ERROR_NOT_OPEN;
      return SendObjectData(c, o, m.seq, !o->link);
    case olewire::kSetData: {
      auto* t = objTable();
      if (!t) return OLE_ERROR_NOT_OPEN;
      UINT cf = m.handle ? m.handleFormat : olewire::FormatOf(m.format);
      HANDLE h = m.handle;
      m.handle = 0;
      if (!h) h = olewire::GlobalFromBytes(m.data.data(), m.data.size(), kShared);
      if (!cf || !h || !t->SetData) {
        olewire::FreeData(cf, h);
        return cf ? OLE_ERROR_MEMORY : OLE_ERROR_FORMAT;
      }
      S().busy++;
      OLESTATUS st = t->SetData(o->host, cf, h);
      S().busy--;
      return st;
    }
    case olewire::kDoVerb: {
      auto* t = objTable();
      if (!t || !t->DoVerb) return OLE_ERROR_NOT_OPEN;
      S().busy++;
      OLESTATUS st = t->DoVerb(o->host, static_cast<UINT>(m.a), m.b != 0, m.c != 0);
      S().busy--;
      return st;
    }
    case olewire::kShow: {
      auto* t = objTable();
      if (!t || !t->Show) return OLE_ERROR_NOT_OPEN;
      S().busy++;
      OLESTATUS st = t->Show(o->host, m.a != 0);
      S().busy--;
      return st;
    }
    case olewire::kSetHostNames: {
      Doc* d = c->doc;
      if (!d || !d->host || !d->host->lpvtbl || !d->host->lpvtbl->SetHostNames) return OLE_ERROR_NOT_OPEN;
      S().busy++;
      OLESTATUS st = d->host->lpvtbl->SetHostNames(d->host, Arg(m, 0).c_str(), Arg(m, 1).c_str());
      S().busy--;
      return st;
    }
    case olewire::kClose: {
      Doc* d = c->doc;
      if (!d) return OLE_OK;
      if (d->byClient && d->host && d->host->lpvtbl && d->host->lpvtbl->Close && !d->revoking) {
        S().busy++;
        OLESTATUS st = d->host->lpvtbl->Close(d->host);
        S().busy--;
        if (st != OLE_OK && st != OLE_WAIT_FOR_RELEASE) return st;
      }
      return OLE_OK;
    }
  }
  return OLE_ERROR_COMMAND;
}

void Handle(Server* srv, HWND peer, Msg& m) {
  Conv* c = ConvOf(srv, peer);
  if (!c || c->ending) {
    olewire::FreeData(m.handleFormat, m.handle);
    return;
  }
  OLESTATUS st = RunRequest(c, m);
  olewire::FreeData(m.handleFormat, m.handle);
  m.handle = 0;
  if (Conv* still = ConvOf(srv, peer)) Reply(still, m.seq, st);
}

LRESULT ServerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  Server* srv = ServerOfWindow(w);
  if (!srv) return DefWindowProc(w, msg, wp, lp);
  HWND peer = static_cast<HWND>(wp);
  switch (msg) {
    case WM_DDE_INITIATE: {
      uint32_t l = static_cast<uint32_t>(lp);
      char app[256] = {}, topic[256] = {};
      if (!LOWORD(l) || !HIWORD(l) || peer == w) return 0;
      GlobalGetAtomName(LOWORD(l), app, sizeof app);
      GlobalGetAtomName(HIWORD(l), topic, sizeof topic);
      if (srv->revoking || !oleint::SameText(app, srv->cls.c_str())) return 0;
      bool ours = oleint::SameText(topic, oleint::kTopic) || DocNamed(srv, topic) != nullptr;
      if (!ours || ConvOf(srv, peer)) return 0;
      auto c = std::make_unique<Conv>();
      c->peer = peer;
      c->srv = srv;
      S().convs.push_back(std::move(c));
      SendMessage(peer, WM_DDE_ACK, w, MAKELONG(GlobalAddAtom(app), GlobalAddAtom(topic)));
      return 0;
    }
    case WM_DDE_DATA: {
      Msg m;
      if (!olewire::Take(lp, &m)) return 0;
      if (m.op >= olewire::kReply) {
        olewire::FreeData(m.handleFormat, m.handle);
        return 0;
      }
      if (srv->blocked) {
        srv->queue.emplace_back(peer, std::move(m));
        return 0;
      }
      Handle(srv, peer, m);
      return 0;
    }
    case WM_DDE_TERMINATE: {
      Conv* c = ConvOf(srv, peer);
      if (!c) return 0;
      PostMessage(peer, WM_DDE_TERMINATE, w, 0);
      // Requests it left queued go with it.
      for (auto it = srv->queue.begin(); it != srv->queue.end();) {
        if (it->first == peer) {
          olewire::FreeData(it->second.handleFormat, it->second.handle);
          it = srv->queue.erase(it);
        } else {
          ++it;
        }
      }
      ConversationGone(c);
      return 0;
    }
    case kDeferred:
      RunDeferred(srv);
      return 0;
    case WM_TIMER:
      if (wp == kWatchTimer) {
        std::vector<HWND> gone;
        for (auto& c : S().convs)
          if (c->srv == srv && !IsWindow(c->peer)) gone.push_back(c->peer);
        for (HWND p : gone)
          if (Conv* c = ConvOf(srv, p)) ConversationGone(c);
      }
      return 0;
  }
  return DefWindowProc(w, msg, wp, lp);
}

bool RegisterWindowClass(HINSTANCE inst) {
  WNDCLASS wc{};
  if (GetClassInfo(0, kServerClass, &wc)) return true;
  wc.lpfnWndProc = ServerProc;
  wc.hInstance = inst;
  wc.lpszClassName = kServerClass;
  return RegisterClass(&wc) != 0;
}

// The notification the server sends through the OLECLIENT of an object.
int NotifyClient(LPOLECLIENT client, OLE_NOTIFICATION n, LPOLEOBJECT) {
  Obj* o = ObjOfClient(client);
  if (!o || o->released) return 0;
  Conv* c = nullptr;
  for (auto& x : S().convs)
    if (x->obj == o) c = x.get();
  if (!c || c->ending) return 0;
  switch (n) {
    case OLE_CHANGED:
    case OLE_SAVED:
      if (SendObjectData(c, o, 0, !o->link) != OLE_OK) return 0;
      break;
    case OLE_CLOSED:
      EndConversation(c, true);
      return 1;
    case OLE_RENAMED:
      break;
    default:
      return 0;
  }
  Msg m;
  m.op = olewire::kNotify;
  m.a = n;
  if (n == OLE_RENAMED && o->doc) m.strings.push_back(o->doc->name);
  return olewire::Post(c->peer, c->srv->wnd, m) ? 1 : 0;
}

}  // namespace

namespace oleint {

UINT ServerUpMessage() { return RegisterWindowMessage("OLE1ServerRegistered"); }

bool SameText(const char* a, const char* b) { return a && b && lstrcmpi(a, b) == 0; }

}  // namespace oleint

WINLAYER_API OLESTATUS OleRegisterServer(OLE_LPCSTR className, LPOLESERVER server, LHSERVER* out,
                                         HINSTANCE instance, OLE_SERVER_USE use) {
  if (!className || !*className || !server || !out) return OLE_ERROR_ADDRESS;
  if (!server->lpvtbl) return OLE_ERROR_ADDRESS;
  if (std::strlen(className) > 255) return OLE_ERROR_NAME;
  for (auto& [id, s] : S().servers)
    if (s->host == server) return OLE_ERROR_ALREADY_REGISTERED;
  if (!RegisterWindowClass(instance)) return OLE_ERROR_REGISTRATION;
  auto s = std::make_unique<Server>();
  s->id = ++S().next;
  s->cls = className;
  s->host = server;
  s->instance = instance;
  s->use = use;
  s->wnd = CreateWindow(kServerClass, className, WS_POPUP, 0, 0, 0, 0, 0, 0, instance, nullptr);
  if (!s->wnd) return OLE_ERROR_MEMORY;
  SetTimer(s->wnd, kWatchTimer, kWatchMs, nullptr);
  Server* p = s.get();
  S().servers[p->id] = std::move(s);
  *out = p->id;
  // Clients that started this server wait for it.
  ATOM a = GlobalAddAtom(className);
  SendMessage(HWND_BROADCAST, oleint::ServerUpMessage(), p->wnd, MAKELONG(a, 0));
  if (a) GlobalDeleteAtom(a);
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRegisterServerDoc(LHSERVER server, OLE_LPCSTR docName, LPOLESERVERDOC doc,
                                            LHSERVERDOC* out) {
  Server* srv = ServerOf(server);
  if (!srv) return OLE_ERROR_HANDLE;
  if (!docName || !doc || !out || !doc->lpvtbl) return OLE_ERROR_ADDRESS;
  if (srv->revoking) return OLE_ERROR_TERMINATE;
  for (auto& [id, d] : S().docs)
    if (d->host == doc) return OLE_ERROR_ALREADY_REGISTERED;
  Doc* d = NewDoc(srv, docName, false);
  d->host = doc;
  *out = d->id;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRevokeServerDoc(LHSERVERDOC id) {
  Doc* d = DocOf(id);
  if (!d) return OLE_ERROR_HANDLE;
  if (d->revoking) return OLE_WAIT_FOR_RELEASE;
  d->revoking = true;
  d->releaseOwed = true;
  bool waits = false;
  for (auto& c : S().convs)
    if (c->doc == d) {
      EndConversation(c.get(), true);
      waits = true;
    }
  PostDeferred(d->srv);
  return waits ? OLE_WAIT_FOR_RELEASE : OLE_OK;
}

WINLAYER_API OLESTATUS OleRevokeServer(LHSERVER id) {
  Server* srv = ServerOf(id);
  if (!srv) return OLE_ERROR_HANDLE;
  if (srv->revoking) return OLE_WAIT_FOR_RELEASE;
  srv->revoking = true;
  srv->releaseOwed = true;
  std::vector<LHSERVERDOC> docs;
  for (auto& [did, d] : S().docs)
    if (d->srv == srv) docs.push_back(did);
  for (LHSERVERDOC did : docs) OleRevokeServerDoc(did);
  for (auto& c : S().convs)
    if (c->srv == srv) EndConversation(c.get(), c->obj != nullptr);
  for (auto& q : srv->queue) olewire::FreeData(q.second.handleFormat, q.second.handle);
  srv->queue.clear();
  PostDeferred(srv);
  return OLE_WAIT_FOR_RELEASE;
}

WINLAYER_API OLESTATUS OleBlockServer(LHSERVER id) {
  Server* srv = ServerOf(id);
  if (!srv) return OLE_ERROR_HANDLE;
  srv->blocked = true;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleUnblockServer(LHSERVER id, BOOL* more) {
  Server* srv = ServerOf(id);
  if (!srv || !more) return srv ? OLE_ERROR_ADDRESS : OLE_ERROR_HANDLE;
  srv->blocked = false;
  if (!srv->queue.empty()) {
    auto next = std::move(srv->queue.front());
    srv->queue.pop_front();
    Handle(srv, next.first, next.second);
  }
  // A server may block again inside the request it just ran.
  srv = ServerOf(id);
  *more = srv && !srv->queue.empty() ? TRUE : FALSE;
  if (srv && *more) srv->blocked = true;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleSavedServerDoc(LHSERVERDOC id) {
  Doc* d = DocOf(id);
  if (!d) return OLE_ERROR_HANDLE;
  if (d->revoking) return OLE_ERROR_TERMINATE;
  for (auto& o : S().objs)
    if (o->doc == d && !o->released) NotifyClient(&o->client, OLE_SAVED, o->host);
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRenameServerDoc(LHSERVERDOC id, OLE_LPCSTR name) {
  Doc* d = DocOf(id);
  if (!d) return OLE_ERROR_HANDLE;
  if (!name) return OLE_ERROR_ADDRESS;
  d->name = name;
  for (auto& o : S().objs)
    if (o->doc == d && !o->released) NotifyClient(&o->client, OLE_RENAMED, o->host);
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRevertServerDoc(LHSERVERDOC id) { return DocOf(id) ? OLE_OK : OLE_ERROR_HANDLE; }

WINLAYER_API OLESTATUS OleRevokeObject(LPOLECLIENT client) {
  Obj* o = ObjOfClient(client);
  if (!o) return OLE_ERROR_HANDLE;
  if (o->released) return OLE_OK;
  for (auto& c : S().convs)
    if (c->obj == o) {
      EndConversation(c.get(), true);
      return OLE_WAIT_FOR_RELEASE;
    }
  ReleaseObj(o);
  return OLE_OK;
}

WINLAYER_API DWORD OleQueryServerVersion(void) { return 0x0001000A; }

