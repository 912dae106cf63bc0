// OLECLI: objects of other programs' OLE servers kept in a client's
// documents.
//
// An object keeps its data (native data, its link names, its picture) as
// blocks of its own, so that it draws, saves and copies without its server.
// Work for the server goes over a conversation of the object's own window:
// the first call finds a running server of the class (a link: the one that
// has its document open), else starts the one the registration database
// names with "-Embedding" and waits for it to register. Such a call answers
// OLE_WAIT_FOR_RELEASE; its steps run one after the other as the answers
// come while the client's task pumps messages, and the client's callback is
// told OLE_RELEASE at the end (OleQueryReleaseError: how it ended).
#include "oleint.h"
#include "olestream.h"
#include "olewire.h"

#include <win/dde.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/shellapi.h>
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

// Window class of an object's conversation window. MakeWindow registers it on first need, and
// OfWindow leads from such a window back to its object.
constexpr char kClientClass[] = "OleClientLink";
constexpr UINT kShared = GMEM_MOVEABLE | GMEM_DDESHARE;
// The timer runs on the object's own window while launching is set. If no server has taken the
// conversation after kLaunchWaitMs, 30 seconds, ClientProc ends the call with OLE_ERROR_LAUNCH.
constexpr UINT kLaunchTimer = 1;
constexpr UINT kLaunchWaitMs = 30000;
// How often a conversation looks whether its server is still there: a
// server that ends without its terminate must not leave a call waiting.
constexpr UINT kWatchTimer = 2;
// One look a second: a server window that vanishes without a terminate is noticed about a second
// later, as long as the client's task pumps messages, since the timer comes as WM_TIMER.
constexpr UINT kWatchMs = 1000;
// Posted by an object's window to itself when a server announces itself, so that the broadcast of
// Initiate runs from a message of its own and not inside the handling of the announcement.
constexpr UINT kRetry = WM_USER + 1;
// Pixels become hundredths of a millimetre as pixels * 2540 / 96 in whole numbers, rounding toward
// zero: 96 pixels give 2540, and 100 pixels give 2645.
constexpr int32_t kHimetricPerInch = 2540;
constexpr int32_t kPixelsPerInch = 96;

struct ClientDoc {
  std::string cls, name;
};

// One client object. Its address is the LPOLEOBJECT the client holds, so the object must not move
// while it lives. It owns each handle in data, steps and incoming, and FreeObject gives them back.
struct Obj : OLEOBJECT {
  LONG type = 0;
  std::string protocol, cls, name;
  // For a link these name the server's document and the part of it. For an embedded object the
  // topic is mostly the name built by EmbeddingName, which the server is told.
  std::string topic, item;  // the server's document and item
  LHCLIENTDOC doc = 0;
  LPOLECLIENT client = nullptr;
  // NewObject keeps olerender_none and olerender_format as given and turns other values into
  // olerender_draw. MakeStep sends the choice to the server together with format.
  OLEOPT_RENDER render = olerender_draw;
  UINT format = 0;
  OLEOPT_UPDATE update = oleupdate_always;
  // Each handle is owned here, with at most one block for a format. The map's order by format
  // number is what OleEnumFormats walks, and SetData frees the block it replaces.
  std::map<UINT, HANDLE> data;  // the object's own blocks by format
  std::string hostClient, hostObject;
  // The conversation.
  HWND wnd = 0, server = 0;
  // Stages of the conversation: initiating while the broadcast of Initiate runs, connected once a
  // step has been answered with OLE_OK, ending from this side's terminate until the partner's,
  // launching while a started server is awaited. A server window can be set while connected is
  // still false.
  bool initiating = false, connected = false, ending = false, launching = false;
  // The call waited for.
  bool pending = false;
  // Kept after the call is over, so that the client can ask for it inside the OLE_RELEASE callback
  // and later.
  OLE_RELEASE_METHOD method = OLE_NONE;
  OLESTATUS releaseError = OLE_OK;
  // Number of the step last sent. A reply with another number is ignored, and data are matched to
  // their step by it. Zero is kept for notices, which belong to no step.
  uint32_t seq = 0;
  // Steps not yet sent. One is under way at a time: SendNext takes the front one, and the next
  // leaves when ReplyCame has seen a good answer.
  std::deque<Msg> steps;
  std::vector<Msg> incoming;  // data of the step or notice under way
  // Finish clears this when it ends the conversation, so it holds for one call. It has to be set
  // before the call's last step is answered.
  bool dropConnection = false;  // end the conversation when the call is done
  // Set by LetGo. The object stays live until its server is gone, because the terminate still has
  // to reach its window, and it is freed after that.
  bool freeWhenDone = false;
};

// Everything the library keeps for the client. Objects sit behind unique_ptr, so their addresses
// stay the same when the vector grows or another object is erased. The sequence counter is shared
// by all objects.
struct State {
  std::map<LHCLIENTDOC, ClientDoc> docs;
  std::vector<std::unique_ptr<Obj>> objs;
  LHCLIENTDOC nextDoc = 0x7000;
  uint32_t nextSeq = 0;
};

// Made on first use and not destroyed at exit, so no destructor runs over windows and handles
// while the program is going down.
State& S() {
  static auto* s = new State();
  return *s;
}

// Checks a pointer from the client by comparing addresses, without reading through it. A null,
// foreign or already freed pointer therefore gives null, which the calls below report as
// OLE_ERROR_OBJECT. It is also the test for whether an object outlived a callback.
Obj* Live(LPOLEOBJECT p) {
  for (auto& o : S().objs)
    if (o.get() == p) return o.get();
  return nullptr;
}
// Objects without a conversation have wnd 0, so a zero window must match none of them; the extra
// test of w sees to that.
Obj* OfWindow(HWND w) {
  for (auto& o : S().objs)
    if (o->wnd == w && w) return o.get();
  return nullptr;
}

bool IsPicture(UINT cf) { return cf == CF_METAFILEPICT || cf == CF_BITMAP || cf == CF_DIB; }

// The order is a preference: metafile, then bitmap, then DIB. Bounds, drawing, saving and copying
// all ask here, so they agree on which picture the object has. Zero means it has none.
UINT PictureFormat(const Obj* o) {
  for (UINT cf : {UINT{CF_METAFILEPICT}, UINT{CF_BITMAP}, UINT{CF_DIB}})
    if (o->data.count(cf)) return cf;
  return 0;
}

// Takes ownership of h and frees the block held before for this format. With h zero the format is
// removed, which is how ApplyIncoming clears the other pictures.
void SetData(Obj* o, UINT cf, HANDLE h) {
  auto it = o->data.find(cf);
  if (it != o->data.end()) olewire::FreeData(cf, it->second);
  if (h) o->data[cf] = h;
  else if (it != o->data.end()) o->data.erase(it);
}

// Builds the block for OwnerLink and ObjectLink: class, document and item, each ended by a zero,
// then one more zero. Class "Draw", topic "a.drw" and an empty item give 5 + 6 + 1 + 1 = 13 bytes.
std::vector<uint8_t> LinkText(const Obj* o) {
  std::vector<uint8_t> v;
  for (const std::string* s : {&o->cls, &o->topic, &o->item}) {
    v.insert(v.end(), s->begin(), s->end());
    v.push_back(0);
  }
  v.push_back(0);
  return v;
}

// The class, document and item of OwnerLink or ObjectLink data.
bool ParseLinkText(const std::vector<uint8_t>& v, std::string* cls, std::string* topic, std::string* item) {
  // Three terminated strings are required, and a part without its zero fails the parse. The last
  // extra zero that LinkText writes is not asked for. Document and item may be empty, the class
  // may not. On failure some of the outputs may already be filled.
  std::string* parts[] = {cls, topic, item};
  size_t at = 0;
  for (std::string* p : parts) {
    auto end = std::find(v.begin() + static_cast<std::ptrdiff_t>(at), v.end(), uint8_t{0});
    if (end == v.end()) return false;
    p->assign(v.begin() + static_cast<std::ptrdiff_t>(at), end);
    at = static_cast<size_t>(end - v.begin()) + 1;
  }
  return !cls->empty();
}

// The callback may call back into this library and free the object. Code that touches the object
// after this must ask Live first.
void Notify(Obj* o, OLE_NOTIFICATION n) {
  if (o->client && o->client->lpvtbl && o->client->lpvtbl->CallBack) o->client->lpvtbl->CallBack(o->client, n, o);
}

// Frees the blocks, the queued messages and the window, then erases the object from the list,
// which deletes it. The pointer is dead on return. Callers come here when no server is attached;
// otherwise LetGo defers the work through freeWhenDone.
void FreeObject(Obj* o) {
  for (auto& [cf, h] : o->data) olewire::FreeData(cf, h);
  o->data.clear();
  for (auto& m : o->incoming) olewire::FreeData(m.handleFormat, m.handle);
  o->incoming.clear();
  for (auto& m : o->steps) olewire::FreeData(m.handleFormat, m.handle);
  o->steps.clear();
  if (o->wnd) {
    // Messages still queued for the window are drained while the window exists, since after
    // DestroyWindow they could no longer be taken from its queue.
    olewire::Drain(o->wnd);
    DestroyWindow(o->wnd);
  }
  o->wnd = 0;
  auto& v = S().objs;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == o; }), v.end());
}

// Incoming data of a step (its sequence number) or of a notice (0) become
// the object's own.
void ApplyIncoming(Obj* o, uint32_t seq) {
  // Matching messages are moved out first and then applied in the order they came, so a later
  // block for the same format replaces an earlier one. Messages with another number stay queued.
  std::vector<Msg> mine;
  for (auto it = o->incoming.begin(); it != o->incoming.end();) {
    if (it->seq == seq) {
      mine.push_back(std::move(*it));
      it = o->incoming.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& m : mine) {
    // A message carries either a handle with its own format or plain bytes with a format given by
    // name. Bytes are turned into a shared block here, and one without a usable format or block is
    // dropped.
    UINT cf = m.handle ? m.handleFormat : olewire::FormatOf(m.format);
    HANDLE h = m.handle;
    // Ownership passes to h, so the message must not go on naming the handle.
    m.handle = 0;
    if (!h && cf) h = olewire::GlobalFromBytes(m.data.data(), m.data.size(), kShared);
    if (!cf || !h) {
      olewire::FreeData(cf, h);
      continue;
    }
    if (IsPicture(cf))  // one picture at a time
      for (UINT p : {UINT{CF_METAFILEPICT}, UINT{CF_BITMAP}, UINT{CF_DIB}})
        if (p != cf) SetData(o, p, 0);
    SetData(o, cf, h);
  }
}

// The counterpart of ApplyIncoming for data that are not wanted: frees the handles that came with
// this number and leaves the others queued.
void DropIncoming(Obj* o, uint32_t seq) {
  for (auto it = o->incoming.begin(); it != o->incoming.end();) {
    if (it->seq == seq) {
      olewire::FreeData(it->handleFormat, it->handle);
      it = o->incoming.erase(it);
    } else {
      ++it;
    }
  }
}

// Posts this side's terminate and marks the conversation as ending. The server window stays set
// until the partner's terminate or ServerGone clears it. A second call while ending does nothing,
// so one terminate is sent for a conversation.
void EndConversation(Obj* o) {
  if (!o->wnd || o->ending) return;
  o->ending = true;
  if (o->server) PostMessage(o->server, WM_DDE_TERMINATE, o->wnd, 0);
  else o->ending = false;
  o->connected = false;
}

// The call is over: the client hears of it, and an object let go goes.
void Finish(Obj* o, OLESTATUS st) {
  // State is put in order before the callback runs: pending is cleared first, so the client may
  // start another call on this object from inside OLE_RELEASE without getting OLE_BUSY.
  KillTimer(o->wnd, kLaunchTimer);
  o->launching = false;
  o->pending = false;
  o->releaseError = st;
  // After a failure the remaining steps make no sense without the failed one, so they are freed
  // unsent. After success the queue is already empty.
  for (auto& m : o->steps) olewire::FreeData(m.handleFormat, m.handle);
  o->steps.clear();
  if (o->seq) DropIncoming(o, o->seq);
  // Two reasons to hang up: the call wanted the server just for itself, or it failed before any
  // step succeeded. In the second case a server window is set but the object was never opened
  // there, and a later call must not take it for a usable conversation.
  if (o->dropConnection || (st != OLE_OK && o->server && !o->connected)) {
    o->dropConnection = false;
    EndConversation(o);
  }
  Notify(o, OLE_RELEASE);
  // The callback may have let the object go already.
  if (Live(o) && o->freeWhenDone && !o->server) FreeObject(o);
}

// Sends the next step and answers false only when none is left, which callers take as success of
// the whole call. A failed post has already ended the call through Finish and still answers true,
// so that the caller doesn't finish it twice.
bool SendNext(Obj* o) {
  if (o->steps.empty()) return false;
  Msg m = std::move(o->steps.front());
  o->steps.pop_front();
  // The number is new for each step across all objects. When the 32-bit counter wraps to 0 it is
  // advanced once more, because 0 marks the data of notices.
  o->seq = ++S().nextSeq;
  if (!o->seq) o->seq = ++S().nextSeq;
  m.seq = o->seq;
  if (!olewire::Post(o->server, o->wnd, m)) {
    Finish(o, OLE_ERROR_COMM);
    return true;
  }
  return true;
}

LRESULT ClientProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);

// The window is made once and kept until FreeObject, so later conversations of the object reuse
// it. Another instance of the class registration is avoided by asking GetClassInfo first.
bool MakeWindow(Obj* o) {
  if (o->wnd) return true;
  WNDCLASS wc{};
  if (!GetClassInfo(0, kClientClass, &wc)) {
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = kClientClass;
    if (!RegisterClass(&wc)) return false;
  }
  o->wnd = CreateWindow(kClientClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  return o->wnd != 0;
}

// Asks the servers of the class (with that document open, for a topic
// other than the default) for a conversation; the first to answer has it.
bool Initiate(Obj* o, const std::string& topic) {
  if (!MakeWindow(o)) return false;
  ATOM app = GlobalAddAtom(o->cls.c_str()), top = GlobalAddAtom(topic.c_str());
  o->initiating = true;
  o->server = 0;
  // The broadcast is sent, not posted: servers acknowledge while SendMessage is still running, and
  // ClientProc stores the first one in server. That is why the result can be read right after it
  // and why the initiating flag covers just this call.
  if (app && top) SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, o->wnd, MAKELONG(app, top));
  o->initiating = false;
  if (app) GlobalDeleteAtom(app);
  if (top) GlobalDeleteAtom(top);
  o->ending = false;
  // Watching starts with the acknowledgement, before any step is answered, so a server that dies
  // during the first step is noticed too.
  if (o->server) SetTimer(o->wnd, kWatchTimer, kWatchMs, nullptr);
  return o->server != 0;
}

// The server's command line from the registration database; 0 when it
// names one, else the status the object's call fails with.
OLESTATUS ServerCommand(const std::string& cls, std::string* cmd) {
  // The two lookups tell the failures apart: a class that isn't registered gives OLE_ERROR_CLASS,
  // and one registered without a server command gives OLE_ERROR_LAUNCH. The length is set again
  // before the second query because the first one overwrites it.
  char buf[260] = {};
  LONG n = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, cls.c_str(), buf, &n) != ERROR_SUCCESS) return OLE_ERROR_CLASS;
  n = sizeof buf;
  std::string key = cls + "\\protocol\\StdFileEditing\\server";
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS || !buf[0]) return OLE_ERROR_LAUNCH;
  *cmd = buf;
  return OLE_OK;
}

// Starts the call's steps: over the open conversation, else one found or
// made. Answers what the caller gets: OLE_WAIT_FOR_RELEASE, or a failure
// found at once.
OLESTATUS Begin(Obj* o, OLE_RELEASE_METHOD method, std::deque<Msg> steps, bool mayLaunch) {
  // The caller has checked that no other call is pending, since method, steps and result are
  // overwritten here. The steps stay in the object so that they survive the wait for a server that
  // is still starting.
  o->method = method;
  o->steps = std::move(steps);
  o->releaseError = OLE_OK;
  // With a server attached, the steps go to it directly, and failures from here on reach the
  // client through OLE_RELEASE and not through the return value.
  if (o->connected || o->server) {
    o->pending = true;
    if (!SendNext(o)) Finish(o, OLE_OK);
    return OLE_WAIT_FOR_RELEASE;
  }
  // A link asks first for the server that has its document open, and falls back to any server of
  // the class. Embedded objects go straight to the general topic, even though they have a topic of
  // their own.
  bool found = (o->type == OT_LINK && !o->topic.empty() && Initiate(o, o->topic)) || Initiate(o, oleint::kTopic);
  if (!found) {
    if (!o->wnd) return OLE_ERROR_MEMORY;
    // Calls that make sense with a running server only, such as OleReconnect, end here. The steps
    // are dropped so that a later call doesn't find them.
    if (!mayLaunch) {
      o->steps.clear();
      return OLE_ERROR_NOT_OPEN;
    }
    std::string cmd;
    OLESTATUS st = ServerCommand(o->cls, &cmd);
    if (st != OLE_OK) {
      o->steps.clear();
      return st;
    }
    cmd += " -Embedding";
    // WinExec answers a value above 32 on success; 32 and below are error codes.
    if (WinExec(cmd.c_str(), SW_SHOWNORMAL) <= 32) {
      o->steps.clear();
      return OLE_ERROR_LAUNCH;
    }
    // Nothing is sent yet. The steps wait until a server announces itself and kRetry gets a
    // conversation, or until the launch timer fails the call.
    o->launching = true;
    o->pending = true;
    SetTimer(o->wnd, kLaunchTimer, kLaunchWaitMs, nullptr);
    return OLE_WAIT_FOR_RELEASE;
  }
  o->pending = true;
  if (!SendNext(o)) Finish(o, OLE_OK);
  return OLE_WAIT_FOR_RELEASE;
}

void ReplyCame(Obj* o, const Msg& m) {
  // Answers to a call that has already ended, or to an earlier step, carry another number or find
  // nothing pending, and are passed over.
  if (!o->pending || m.seq != o->seq) return;
  if (m.a != OLE_OK) {
    Finish(o, m.a);
    return;
  }
  // The step's data arrived before its reply and were queued under the same number. They become
  // the object's own only now that the step is known to have succeeded; after a failure Finish
  // drops them.
  ApplyIncoming(o, m.seq);
  // The first good answer is what makes the object open, as OleQueryOpen and the later calls see
  // it.
  o->connected = true;
  if (!SendNext(o)) Finish(o, OLE_OK);
}

void NoticeCame(Obj* o, const Msg& m) {
  switch (m.a) {
    case OLE_CHANGED:
    case OLE_SAVED: {
      // Embedded objects take each change. A link follows its update option: with oleupdate_onsave
      // an OLE_CHANGED notice has its data dropped and an OLE_SAVED notice has them applied. The
      // client hears of both, so it can still update by hand.
      bool take = o->type != OT_LINK || o->update == oleupdate_always ||
                  (o->update == oleupdate_onsave && m.a == OLE_SAVED);
      if (take) ApplyIncoming(o, 0);
      else DropIncoming(o, 0);
      Notify(o, m.a);
      return;
    }
    case OLE_RENAMED:
      // The server's document has a new name, and a link must follow it or its next open would ask
      // for the old file. An embedded object keeps its topic.
      if (!m.strings.empty() && o->type == OT_LINK) o->topic = m.strings[0];
      Notify(o, OLE_RENAMED);
      return;
    case OLE_CLOSED:
      // The server ends the conversation: this side's terminate answers.
      o->connected = false;
      if (m.b == 0) Notify(o, OLE_CLOSED);
      // The callback for OLE_CLOSED may have released the object, so it is looked up again before
      // the conversation is ended.
      if (Live(o)) EndConversation(o);
      return;
  }
}

// The server went without ending the conversation: the call waited for
// ends (a close or release as done), else the client hears its object closed.
void ServerGone(Obj* o) {
  // Does the work of a terminate that won't come. The server is cleared before Finish runs, so
  // Finish has no partner to end the conversation with and can free an object that was let go.
  KillTimer(o->wnd, kWatchTimer);
  o->server = 0;
  o->connected = false;
  o->ending = false;
  DropIncoming(o, 0);
  if (o->pending) {
    // For a close or a release the loss of the server is the result asked for, so the call ends
    // with OLE_OK. Any other call has lost its work and ends with OLE_ERROR_COMM.
    bool closing = o->method == OLE_CLOSE || o->method == OLE_DELETE;
    Finish(o, closing ? OLE_OK : OLE_ERROR_COMM);
  } else if (o->freeWhenDone) {
    FreeObject(o);
  } else {
    Notify(o, OLE_CLOSED);
  }
}

// Drives the object's conversation: acknowledgements choose the server, data messages carry
// results and notices, and terminates end it. Each message is matched to the object through the
// window. Branches that call Finish, Notify or FreeObject must not touch the object afterwards, as
// it may be gone.
LRESULT ClientProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  Obj* o = OfWindow(w);
  if (!o) return DefWindowProc(w, msg, wp, lp);
  HWND from = static_cast<HWND>(wp);
  static const UINT serverUp = oleint::ServerUpMessage();
  if (msg == serverUp) {
    // Servers of other classes announce themselves too. The retry simply finds no partner then,
    // and the object goes on waiting until its own server comes or the timer runs out.
    if (o->launching) PostMessage(w, kRetry, 0, 0);
    return 0;
  }
  switch (msg) {
    case WM_DDE_ACK: {
      uint32_t l = static_cast<uint32_t>(lp);
      // Only acknowledgements to the broadcast matter here. The atoms in them were made by the
      // answering server for this window, so they are deleted even when that server isn't chosen.
      if (o->initiating) {
        if (LOWORD(l)) GlobalDeleteAtom(LOWORD(l));
        if (HIWORD(l)) GlobalDeleteAtom(HIWORD(l));
        if (!o->server) o->server = from;
        else PostMessage(from, WM_DDE_TERMINATE, w, 0);  // one server is enough
      }
      return 0;
    }
    case kRetry:
      // Several announcements may have posted several retries. Once one has found a server,
      // launching is off and server is set, and the rest do nothing.
      if (o->launching && !o->server &&
          ((o->type == OT_LINK && !o->topic.empty() && Initiate(o, o->topic)) || Initiate(o, oleint::kTopic))) {
        KillTimer(w, kLaunchTimer);
        o->launching = false;
        if (!SendNext(o)) Finish(o, OLE_OK);
      }
      return 0;
    case WM_TIMER:
      // The test of launching covers a timer message that was already queued when the server came
      // and KillTimer was called.
      if (wp == kLaunchTimer && o->launching) Finish(o, OLE_ERROR_LAUNCH);
      if (wp == kWatchTimer && o->server && !IsWindow(o->server)) ServerGone(o);
      return 0;
    case WM_DDE_DATA: {
      Msg m;
      if (!olewire::Take(lp, &m)) return 0;
      // The message has been taken, so its handle belongs to this side and must be freed even
      // though the content is ignored.
      if (from != o->server || o->ending) {  // not (or no longer) its partner's
        olewire::FreeData(m.handleFormat, m.handle);
        return 0;
      }
      if (m.op == olewire::kData) {
        // Kept until the reply or notice with the same number decides whether the data are applied
        // or dropped.
        o->incoming.push_back(std::move(m));
      } else if (m.op == olewire::kReply) {
        ReplyCame(o, m);
      } else if (m.op == olewire::kNotify) {
        NoticeCame(o, m);
      } else {
        olewire::FreeData(m.handleFormat, m.handle);
      }
      return 0;
    }
    case WM_DDE_TERMINATE: {
      if (from != o->server) return 0;
      // A terminate that answers this side's own needs no reply; one the server started does. The
      // flag is read before ending is reset below.
      bool ours = o->ending;
      if (!ours) PostMessage(from, WM_DDE_TERMINATE, w, 0);
      KillTimer(w, kWatchTimer);
      o->server = 0;
      o->connected = false;
      o->ending = false;
      // A terminate during a call ends the call. OleClose and LetGo count on this for links, where
      // the terminate is the whole of the work, and get OLE_OK; other calls get OLE_ERROR_COMM.
      if (o->pending) {
        bool closing = o->method == OLE_CLOSE || o->method == OLE_DELETE;
        Finish(o, closing ? OLE_OK : OLE_ERROR_COMM);
      } else if (o->freeWhenDone) {
        FreeObject(o);
      }
      return 0;
    }
  }
  return DefWindowProc(w, msg, wp, lp);
}

Msg Step(olewire::Op op, std::vector<std::string> strings = {}) {
  Msg m;
  m.op = op;
  m.strings = std::move(strings);
  return m;
}

// Adds the wanted rendering to a step that opens or creates. Format numbers from 0xC000 up are
// given out by RegisterClipboardFormat, so those go as 0 in b, with the name sent for
// olerender_format. CF_DIB, which is 8, goes as 8.
Msg MakeStep(Obj* o, olewire::Op op, std::vector<std::string> strings) {
  Msg m = Step(op, std::move(strings));
  m.a = o->render;
  m.b = static_cast<int32_t>(o->format < 0xC000 ? o->format : 0);
  if (o->render == olerender_format) m.format = olewire::FormatName(o->format);
  return m;
}

bool KnownProtocol(LPCSTR p) { return p && oleint::SameText(p, oleint::kTopic); }

// Checks shared by the calls that make an object. The output is cleared before the later tests, so
// the client finds null after them. Whether the protocol is a known one is left to the caller,
// because some calls also take the static one.
OLESTATUS CheckNew(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out) {
  if (!out || !client || !name) return OLE_ERROR_ADDRESS;
  *out = nullptr;
  if (!S().docs.count(doc)) return OLE_ERROR_HANDLE;
  if (!protocol) return OLE_ERROR_PROTOCOL;
  return OLE_OK;
}

Obj* NewObject(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, OLEOPT_RENDER render,
               OLECLIPFORMAT format) {
  // The object joins the list at once, before its first call, because ClientProc and Live find
  // objects only there. A caller that fails afterwards has to use FreeObject, not just drop the
  // pointer.
  auto o = std::make_unique<Obj>();
  o->lpvtbl = nullptr;
  o->protocol = protocol;
  o->client = client;
  o->doc = doc;
  o->name = name;
  o->render = render == olerender_none || render == olerender_format ? render : olerender_draw;
  o->format = format;
  Obj* p = o.get();
  S().objs.push_back(std::move(o));
  return p;
}

// A new object's first call: a failure found at once takes the object away.
OLESTATUS Started(Obj* o, OLESTATUS st, LPOLEOBJECT* out) {
  if (st != OLE_OK && st != OLE_WAIT_FOR_RELEASE) {
    FreeObject(o);
    return st;
  }
  *out = o;
  return st;
}

// The name a server is told for an embedded object: document and object with a space between, such
// as "Report Object 1", or the object's name alone when the document has none.
std::string EmbeddingName(const Obj* o) {
  auto it = S().docs.find(o->doc);
  std::string d = it == S().docs.end() ? std::string() : it->second.name;
  return d.empty() ? o->name : d + " " + o->name;
}

// The picture as the stored form keeps it.
void PictureOut(const Obj* o, olestream::Stored* s) {
  // Each early return leaves pictClass empty, which the stored form takes as having no picture.
  // OleSaveToStream treats that as an error for static objects and accepts it for the others.
  UINT cf = PictureFormat(o);
  if (!cf) return;
  HANDLE h = o->data.at(cf);
  if (cf == CF_METAFILEPICT) {
    std::vector<uint8_t> head = olewire::BytesOfGlobal(h);
    if (head.size() < sizeof(METAFILEPICT)) return;
    METAFILEPICT mp;
    std::memcpy(&mp, head.data(), sizeof mp);
    // The first call, without a buffer, gives the size; the second fills the buffer.
    size_t n = GdiGetMetaFileBytes(mp.hMF, nullptr, 0);
    if (!n) return;
    s->pict.resize(n);
    GdiGetMetaFileBytes(mp.hMF, s->pict.data(), n);
    s->pictClass = "METAFILEPICT";
    s->width = mp.xExt;
    s->height = mp.yExt;
  } else if (cf == CF_BITMAP) {
    size_t n = GdiWriteBmpFile(h, 24, nullptr, 0);
    BITMAP bm{};
    if (!n || GetObject(h, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return;
    s->pict.resize(n);
    GdiWriteBmpFile(h, 24, s->pict.data(), n);
    s->pictClass = "BITMAP";
    // The stored size is in hundredths of a millimetre, at 96 pixels an inch. A bitmap 192 pixels
    // wide is stored as 192 * 2540 / 96 = 5080.
    s->width = bm.bmWidth * kHimetricPerInch / kPixelsPerInch;
    s->height = bm.bmHeight * kHimetricPerInch / kPixelsPerInch;
  } else {
    s->pict = olewire::BytesOfGlobal(h);
    s->pictClass = "DIB";
  }
}

// The stored picture as a block of the object; 0 when it makes none.
HANDLE PictureIn(const olestream::Stored& s, UINT* cf) {
  if (s.pictClass == "METAFILEPICT") {
    HMETAFILE mf = GdiMetaFileFromBytes(s.pict.data(), s.pict.size());
    if (!mf) return 0;
    METAFILEPICT mp{MM_ANISOTROPIC, static_cast<int16_t>(s.width), static_cast<int16_t>(s.height), mf};
    HGLOBAL g = olewire::GlobalFromBytes(&mp, sizeof mp, kShared);
    // The block would have owned the metafile. Without a block nobody does, so it is deleted here.
    if (!g) DeleteMetaFile(mf);
    *cf = CF_METAFILEPICT;
    return g;
  }
  if (s.pictClass == "BITMAP") {
    *cf = CF_BITMAP;
    // Width and height of the stored form are not used here; the size comes from the bitmap's own
    // bytes.
    return GdiLoadBmpFile(s.pict.data(), s.pict.size());
  }
  if (s.pictClass == "DIB") {
    *cf = CF_DIB;
    return olewire::GlobalFromBytes(s.pict.data(), s.pict.size(), kShared);
  }
  return 0;
}

// The clipboard keeps the handle it answers, so an object that is to keep the data needs a copy of
// its own.
HANDLE ClipCopy(UINT cf) {
  HANDLE h = GetClipboardData(cf);
  return h ? olewire::CopyData(cf, h) : 0;
}

UINT ClipPicture() {
  for (UINT cf : {UINT{CF_METAFILEPICT}, UINT{CF_BITMAP}, UINT{CF_DIB}})
    if (IsClipboardFormatAvailable(cf)) return cf;
  return 0;
}

}  // namespace

// ----------------------------------------------------------------- documents

WINLAYER_API OLESTATUS OleRegisterClientDoc(LPCSTR className, LPCSTR docName, LONG, LHCLIENTDOC* out) {
  if (!className || !docName || !out) return OLE_ERROR_ADDRESS;
  // Counts up before use, so the first handle is 0x7001, and a handle isn't given out again for a
  // document revoked earlier.
  LHCLIENTDOC id = ++S().nextDoc;
  S().docs[id] = {className, docName};
  *out = id;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRevokeClientDoc(LHCLIENTDOC doc) {
  if (!S().docs.count(doc)) return OLE_ERROR_HANDLE;
  // Objects released but still waiting for their server count as well. The client has to wait for
  // their OLE_RELEASE, and for the conversation's end, before the document can go.
  for (auto& o : S().objs)
    if (o->doc == doc) return OLE_ERROR_NOT_EMPTY;
  S().docs.erase(doc);
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRenameClientDoc(LHCLIENTDOC doc, LPCSTR name) {
  auto it = S().docs.find(doc);
  if (it == S().docs.end()) return OLE_ERROR_HANDLE;
  if (!name) return OLE_ERROR_ADDRESS;
  it->second.name = name;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRevertClientDoc(LHCLIENTDOC doc) { return S().docs.count(doc) ? OLE_OK : OLE_ERROR_HANDLE; }
WINLAYER_API OLESTATUS OleSavedClientDoc(LHCLIENTDOC doc) { return S().docs.count(doc) ? OLE_OK : OLE_ERROR_HANDLE; }

// ----------------------------------------------------------------- making objects

WINLAYER_API OLESTATUS OleCreate(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LHCLIENTDOC doc,
                                 LPCSTR name, LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (!className || !*className) return OLE_ERROR_CLASS;
  Obj* o = NewObject(protocol, client, doc, name, render, format);
  o->type = OT_EMBEDDED;
  o->cls = className;
  o->topic = EmbeddingName(o);
  return Started(o, Begin(o, OLE_CREATE, {MakeStep(o, olewire::kCreate, {o->cls, o->topic})}, true), out);
}

WINLAYER_API OLESTATUS OleCreateFromTemplate(LPCSTR protocol, LPOLECLIENT client, LPCSTR templateName,
                                             LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out,
                                             OLEOPT_RENDER render, OLECLIPFORMAT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (!templateName || !*templateName) return OLE_ERROR_TEMPLATE;
  // The class is the one the template's extension is registered for.
  const char* dot = std::strrchr(templateName, '.');
  char cls[128] = {};
  LONG n = sizeof cls;
  // The extension is looked up with its dot, as the registration database keeps it: "form.drw"
  // asks for ".drw", whose value is the class name. A name without an extension has no class.
  if (!dot || RegQueryValue(HKEY_CLASSES_ROOT, dot, cls, &n) != ERROR_SUCCESS || !cls[0]) return OLE_ERROR_CLASS;
  Obj* o = NewObject(protocol, client, doc, name, render, format);
  o->type = OT_EMBEDDED;
  o->cls = cls;
  o->topic = EmbeddingName(o);
  return Started(
      o, Begin(o, OLE_CREATEFROMTEMPLATE, {MakeStep(o, olewire::kCreateFromTemplate, {o->cls, o->topic, templateName})},
               true),
      out);
}

WINLAYER_API OLESTATUS OleCreateFromFile(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LPCSTR file,
                                         LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out, OLEOPT_RENDER render,
                                         OLECLIPFORMAT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (!className || !*className || !file || !*file) return !file || !*file ? OLE_ERROR_NAME : OLE_ERROR_CLASS;
  Obj* o = NewObject(protocol, client, doc, name, render, format);
  o->type = OT_EMBEDDED;
  o->cls = className;
  o->topic = file;
  // The file's name is copied into the step here, so giving the object its embedding name below
  // doesn't change what the server is asked to open.
  Msg open = MakeStep(o, olewire::kOpen, {file, ""});
  open.c = 1;
  o->dropConnection = true;  // an embedded copy of the file: the file's server is not kept
  OLESTATUS r = Begin(o, OLE_CREATEFROMFILE, {open}, true);
  if (r == OLE_WAIT_FOR_RELEASE) o->topic = EmbeddingName(o);
  return Started(o, r, out);
}

WINLAYER_API OLESTATUS OleCreateLinkFromFile(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LPCSTR file,
                                             LPCSTR item, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out,
                                             OLEOPT_RENDER render, OLECLIPFORMAT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (!className || !*className) return OLE_ERROR_CLASS;
  if (!file || !*file) return OLE_ERROR_NAME;
  Obj* o = NewObject(protocol, client, doc, name, render, format);
  o->type = OT_LINK;
  o->cls = className;
  o->topic = file;
  o->item = item ? item : "";
  return Started(o, Begin(o, OLE_CREATELINKFROMFILE, {MakeStep(o, olewire::kOpen, {o->topic, o->item})}, true), out);
}

WINLAYER_API OLESTATUS OleQueryCreateFromClip(LPCSTR protocol, OLEOPT_RENDER, OLECLIPFORMAT) {
  if (protocol && oleint::SameText(protocol, oleint::kStatic)) return ClipPicture() ? OLE_OK : OLE_ERROR_FORMAT;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  // Embedding needs both the native data and the OwnerLink that names their class; either one
  // alone can't make an object. ObjectLink alone is enough, as it makes a link.
  bool embedded = IsClipboardFormatAvailable(olewire::NativeFormat()) &&
                  IsClipboardFormatAvailable(olewire::OwnerLinkFormat());
  return embedded || IsClipboardFormatAvailable(olewire::ObjectLinkFormat()) ? OLE_OK : OLE_ERROR_FORMAT;
}

WINLAYER_API OLESTATUS OleQueryLinkFromClip(LPCSTR protocol, OLEOPT_RENDER, OLECLIPFORMAT) {
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  return IsClipboardFormatAvailable(olewire::ObjectLinkFormat()) ||
                 IsClipboardFormatAvailable(olewire::OwnerLinkFormat())
             ? OLE_OK
             : OLE_ERROR_FORMAT;
}

namespace {

OLESTATUS FromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out,
                   OLEOPT_RENDER render, OLECLIPFORMAT format, bool link) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  bool isStatic = oleint::SameText(protocol, oleint::kStatic);
  if (!isStatic && !KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (isStatic && link) return OLE_ERROR_PROTOCOL;
  // What is copied as the picture: nothing for olerender_none, the client's format for
  // olerender_format, else the best picture on the clipboard.
  UINT pict = render == olerender_none ? 0 : render == olerender_format ? format : ClipPicture();
  Obj* o = NewObject(protocol, client, doc, name, render, format);
  if (isStatic) {
    o->type = OT_STATIC;
  } else {
    UINT linkFmt = 0;
    // An embedded object is preferred when the client didn't ask for a link. Otherwise ObjectLink
    // makes a link, and for an asked link OwnerLink serves when there is no ObjectLink.
    if (!link && IsClipboardFormatAvailable(olewire::NativeFormat()) &&
        IsClipboardFormatAvailable(olewire::OwnerLinkFormat())) {
      o->type = OT_EMBEDDED;
      linkFmt = olewire::OwnerLinkFormat();
    } else if (IsClipboardFormatAvailable(olewire::ObjectLinkFormat())) {
      o->type = OT_LINK;
      linkFmt = olewire::ObjectLinkFormat();
    } else if (link && IsClipboardFormatAvailable(olewire::OwnerLinkFormat())) {
      o->type = OT_LINK;
      linkFmt = olewire::OwnerLinkFormat();
    }
    HANDLE h = linkFmt ? GetClipboardData(linkFmt) : 0;
    // This also covers a clipboard with no usable format, where linkFmt is 0. The half-made object
    // is freed, and the client's pointer stays null from CheckNew.
    if (!h || !ParseLinkText(olewire::BytesOfGlobal(h), &o->cls, &o->topic, &o->item)) {
      FreeObject(o);
      return OLE_ERROR_CLIPBOARD;
    }
    if (o->type == OT_EMBEDDED) {
      HANDLE n = ClipCopy(olewire::NativeFormat());
      if (!n) {
        FreeObject(o);
        return OLE_ERROR_CLIPBOARD;
      }
      SetData(o, olewire::NativeFormat(), n);
    }
  }
  if (pict) {
    HANDLE p = ClipCopy(pict);
    // A missing picture isn't fatal for links and embedded objects, which have their names or
    // native data. A static object is nothing but its picture, so it fails.
    if (p) SetData(o, pict, p);
    else if (isStatic) {
      FreeObject(o);
      return OLE_ERROR_CLIPBOARD;
    }
  }
  // A static object must hold one of the three picture formats. With olerender_none, or with a
  // format that isn't a picture, the test fails and the object is taken back.
  if (isStatic && !PictureFormat(o)) {
    FreeObject(o);
    return OLE_ERROR_FORMAT;
  }
  *out = o;
  return OLE_OK;
}

}  // namespace

WINLAYER_API OLESTATUS OleCreateFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                         LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format) {
  return FromClip(protocol, client, doc, name, out, render, format, false);
}

WINLAYER_API OLESTATUS OleCreateLinkFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                             LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format) {
  return FromClip(protocol, client, doc, name, out, render, format, true);
}

WINLAYER_API OLESTATUS OleCopyFromLink(LPOLEOBJECT link, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                       LPCSTR name, LPOLEOBJECT* out) {
  Obj* l = Live(link);
  if (!l) return OLE_ERROR_OBJECT;
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  if (l->type != OT_LINK) return OLE_ERROR_NOT_LINK;
  Obj* o = NewObject(protocol, client, doc, name, l->render, l->format);
  o->type = OT_EMBEDDED;
  o->cls = l->cls;
  o->topic = l->topic;
  o->item = l->item;
  // The step names the link's document and item, while the new object is embedded. The link itself
  // isn't changed; the new object gets its data from the server and then drops the conversation.
  Msg open = MakeStep(o, olewire::kOpen, {l->topic, l->item});
  open.c = 1;
  o->dropConnection = true;
  OLESTATUS r = Begin(o, OLE_COPYFROMLNK, {open}, true);
  return Started(o, r, out);
}

WINLAYER_API OLESTATUS OleLoadFromStream(LPOLESTREAM stream, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                         LPCSTR name, LPOLEOBJECT* out) {
  if (!stream || !stream->lpstbl || !stream->lpstbl->Get) return OLE_ERROR_STREAM;
  // The arguments are checked before the stream is read, so a wrong handle or protocol leaves the
  // stream where it was.
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  bool isStatic = oleint::SameText(protocol, oleint::kStatic);
  if (!isStatic && !KnownProtocol(protocol)) return OLE_ERROR_PROTOCOL;
  olestream::Stored s;
  st = olestream::Read(
      [&](void* buf, uint32_t n) -> uint32_t {
        DWORD got = stream->lpstbl->Get(stream, buf, n);
        // A Get that answers -1 has failed. It is passed on as 0 bytes, since as an unsigned count
        // it would look like a very long read.
        return got == static_cast<DWORD>(-1) ? 0 : got;
      },
      &s);
  if (st != OLE_OK) return st;
  // A picture is loaded under "Static" only, and "Static" loads pictures.
  if (isStatic != (s.type == OT_STATIC)) return OLE_ERROR_PROTOCOL;
  // The object is made after the stored form has been read and accepted, so up to here a failure
  // leaves nothing to clean up.
  Obj* o = NewObject(protocol, client, doc, name, olerender_draw, 0);
  o->type = s.type;
  o->cls = s.cls;
  o->topic = s.topic;
  o->item = s.item;
  o->update = static_cast<OLEOPT_UPDATE>(s.update);
  if (s.type == OT_EMBEDDED) {
    HGLOBAL n = olewire::GlobalFromBytes(s.native.data(), s.native.size(), kShared);
    if (!n) {
      FreeObject(o);
      return OLE_ERROR_MEMORY;
    }
    SetData(o, olewire::NativeFormat(), n);
  }
  if (!s.pictClass.empty()) {
    UINT cf = 0;
    HANDLE p = PictureIn(s, &cf);
    if (!p) {
      FreeObject(o);
      return OLE_ERROR_STREAM;
    }
    SetData(o, cf, p);
  }
  *out = o;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleSaveToStream(LPOLEOBJECT object, LPOLESTREAM stream) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!stream || !stream->lpstbl || !stream->lpstbl->Put) return OLE_ERROR_STREAM;
  // A call under way may still replace the object's data, so saving waits until it is over.
  if (o->pending) return OLE_BUSY;
  olestream::Stored s;
  s.type = o->type;
  s.cls = o->cls;
  s.topic = o->topic;
  s.item = o->item;
  s.update = static_cast<uint32_t>(o->update);
  if (o->type == OT_EMBEDDED) {
    auto it = o->data.find(olewire::NativeFormat());
    // An embedded object without native data could not be edited again after loading, so it isn't
    // saved.
    if (it == o->data.end()) return OLE_ERROR_BLANK;
    s.native = olewire::BytesOfGlobal(it->second);
  }
  PictureOut(o, &s);
  if (o->type == OT_STATIC && s.pictClass.empty()) return OLE_ERROR_BLANK;
  return olestream::Write(
      [&](const void* buf, uint32_t n) -> uint32_t { return stream->lpstbl->Put(stream, buf, n); }, s);
}

WINLAYER_API OLESTATUS OleObjectConvert(LPOLEOBJECT object, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                        LPCSTR name, LPOLEOBJECT* out) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  OLESTATUS st = CheckNew(protocol, client, doc, name, out);
  if (st != OLE_OK) return st;
  if (!oleint::SameText(protocol, oleint::kStatic)) return OLE_ERROR_PROTOCOL;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  UINT cf = PictureFormat(o);
  if (!cf) return OLE_ERROR_BLANK;
  // The static object gets its own copy of the picture, so either object can be released without
  // the other losing its picture. The original is left as it was.
  HANDLE p = olewire::CopyData(cf, o->data.at(cf));
  if (!p) return OLE_ERROR_MEMORY;
  Obj* n = NewObject(protocol, client, doc, name, olerender_draw, 0);
  n->type = OT_STATIC;
  SetData(n, cf, p);
  *out = n;
  return OLE_OK;
}

// ----------------------------------------------------------------- the server's work

WINLAYER_API OLESTATUS OleActivate(LPOLEOBJECT object, UINT verb, BOOL show, BOOL takeFocus, HWND, const RECT*) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  Msg doVerb = Step(olewire::kDoVerb);
  doVerb.a = verb;
  doVerb.b = show ? 1 : 0;
  doVerb.c = takeFocus ? 1 : 0;
  std::deque<Msg> steps;
  // An object that isn't open needs opening first: a link has the server open its document, an
  // embedded one sends its names and native data. An open object sends just the verb.
  if (!o->connected) {
    if (o->type == OT_LINK) {
      steps.push_back(MakeStep(o, olewire::kOpen, {o->topic, o->item}));
    } else {
      Msg edit = MakeStep(o, olewire::kEdit, {o->cls, o->topic, o->item});
      auto it = o->data.find(olewire::NativeFormat());
      if (it != o->data.end()) edit.data = olewire::BytesOfGlobal(it->second);
      steps.push_back(std::move(edit));
    }
    if (!o->hostClient.empty() && o->type == OT_EMBEDDED)
      steps.push_back(Step(olewire::kSetHostNames, {o->hostClient, o->hostObject}));
  }
  // The verb goes last, so it runs only if the steps before it were answered with OLE_OK.
  steps.push_back(doVerb);
  return Begin(o, OLE_ACTIVATE, std::move(steps), true);
}

WINLAYER_API OLESTATUS OleQueryOpen(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  return o->connected ? OLE_OK : OLE_ERROR_NOT_OPEN;
}

WINLAYER_API OLESTATUS OleClose(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  if (!o->server) return OLE_OK;
  // The call is marked as a pending close before anything is sent, because Finish, the terminate
  // and ServerGone read the method to decide how the call ends.
  o->method = OLE_CLOSE;
  o->pending = true;
  // An open embedded object asks its server to close it and hangs up after the answer, through
  // dropConnection. A link just ends the conversation, and the server's terminate completes the
  // call.
  if (o->type == OT_EMBEDDED && o->connected) {
    o->steps.push_back(Step(olewire::kClose));
    o->dropConnection = true;
    SendNext(o);
  } else {
    EndConversation(o);
  }
  return OLE_WAIT_FOR_RELEASE;
}

WINLAYER_API OLESTATUS OleReconnect(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type != OT_LINK) return OLE_ERROR_NOT_LINK;
  if (o->pending) return OLE_BUSY;
  if (o->connected) return OLE_OK;
  OLESTATUS st = Begin(o, OLE_RECONNECT, {MakeStep(o, olewire::kOpen, {o->topic, o->item})}, false);
  return st == OLE_ERROR_NOT_OPEN ? OLE_OK : st;  // no server runs: nothing to reconnect to
}

WINLAYER_API OLESTATUS OleUpdate(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  if (o->connected) return Begin(o, OLE_UPDATE, {Step(olewire::kUpdate)}, false);
  // The data of an embedded object that isn't open are already in the object, so there is nothing
  // to fetch. A link starts its server if need be.
  if (o->type == OT_EMBEDDED) return OLE_OK;
  o->dropConnection = true;  // opened for the update only
  OLESTATUS st = Begin(o, OLE_UPDATE, {MakeStep(o, olewire::kOpen, {o->topic, o->item})}, true);
  // The call never began, so Finish won't clear the flag. Left set, it would hang up after the
  // next call.
  if (st != OLE_WAIT_FOR_RELEASE) o->dropConnection = false;
  return st;
}

namespace {

OLESTATUS LetGo(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  // With no server the object goes at once and its pointer is dead on return, without an
  // OLE_RELEASE. Otherwise OLE_WAIT_FOR_RELEASE is answered and the object lives on until the
  // conversation has ended.
  if (!o->server) {
    FreeObject(o);
    return OLE_OK;
  }
  o->method = OLE_DELETE;
  o->pending = true;
  o->freeWhenDone = true;
  if (o->type == OT_EMBEDDED && o->connected) {
    o->steps.push_back(Step(olewire::kClose));
    o->dropConnection = true;
    SendNext(o);
  } else {
    EndConversation(o);
  }
  return OLE_WAIT_FOR_RELEASE;
}

}  // namespace

WINLAYER_API OLESTATUS OleRelease(LPOLEOBJECT object) { return LetGo(object); }
WINLAYER_API OLESTATUS OleDelete(LPOLEOBJECT object) { return LetGo(object); }

// ----------------------------------------------------------------- the object's data

WINLAYER_API OLESTATUS OleQueryBounds(LPOLEOBJECT object, RECT* bounds) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!bounds) return OLE_ERROR_ADDRESS;
  UINT cf = PictureFormat(o);
  if (!cf) return OLE_ERROR_BLANK;
  HANDLE h = o->data.at(cf);
  int32_t w = 0, ht = 0;
  // A metafile tells its size itself in xExt and yExt. For a bitmap or DIB it is worked out from
  // pixels at 96 an inch, so all three answer in the same unit.
  if (cf == CF_METAFILEPICT) {
    std::vector<uint8_t> head = olewire::BytesOfGlobal(h);
    if (head.size() < sizeof(METAFILEPICT)) return OLE_ERROR_METAFILE;
    METAFILEPICT mp;
    std::memcpy(&mp, head.data(), sizeof mp);
    w = mp.xExt;
    ht = mp.yExt;
  } else if (cf == CF_BITMAP) {
    BITMAP bm{};
    if (GetObject(h, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return OLE_ERROR_HANDLE;
    w = bm.bmWidth * kHimetricPerInch / kPixelsPerInch;
    ht = bm.bmHeight * kHimetricPerInch / kPixelsPerInch;
  } else {
    std::vector<uint8_t> dib = olewire::BytesOfGlobal(h);
    BITMAPINFOHEADER bi;
    if (dib.size() < sizeof bi) return OLE_ERROR_HANDLE;
    std::memcpy(&bi, dib.data(), sizeof bi);
    w = bi.biWidth * kHimetricPerInch / kPixelsPerInch;
    ht = bi.biHeight * kHimetricPerInch / kPixelsPerInch;
  }
  *bounds = {0, 0, static_cast<int16_t>(w), static_cast<int16_t>(ht)};
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleDraw(LPOLEOBJECT object, HDC dc, const RECT* bounds, const RECT*, HDC) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!bounds || !dc) return OLE_ERROR_ADDRESS;
  UINT cf = PictureFormat(o);
  if (!cf) return OLE_ERROR_BLANK;
  HANDLE h = o->data.at(cf);
  int w = bounds->right - bounds->left, ht = bounds->bottom - bounds->top;
  if (cf == CF_METAFILEPICT) {
    std::vector<uint8_t> head = olewire::BytesOfGlobal(h);
    if (head.size() < sizeof(METAFILEPICT)) return OLE_ERROR_METAFILE;
    METAFILEPICT mp;
    std::memcpy(&mp, head.data(), sizeof mp);
    // The metafile may change any setting of the client's device context, so the context is saved
    // and put back whether or not the playing succeeds.
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportOrg(dc, bounds->left, bounds->top);
    SetViewportExt(dc, w, ht);
    SetWindowExt(dc, w, ht);  // the metafile sets its own window
    BOOL ok = PlayMetaFile(dc, mp.hMF);
    RestoreDC(dc, saved);
    return ok ? OLE_OK : OLE_ERROR_DRAW;
  }
  if (cf == CF_BITMAP) {
    BITMAP bm{};
    if (GetObject(h, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return OLE_ERROR_DRAW;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, h);
    BOOL ok = StretchBlt(dc, bounds->left, bounds->top, w, ht, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The bitmap must be out of the memory context before that is deleted, as the object goes on
    // using it.
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok ? OLE_OK : OLE_ERROR_DRAW;
  }
  std::vector<uint8_t> dib = olewire::BytesOfGlobal(h);
  BITMAPINFOHEADER bi;
  if (dib.size() < sizeof bi) return OLE_ERROR_DRAW;
  std::memcpy(&bi, dib.data(), sizeof bi);
  if (bi.biSize < sizeof bi || bi.biSize > dib.size()) return OLE_ERROR_DRAW;
  // The colour table lies between header and pixels, four bytes a colour. With a 40-byte header, 8
  // bits and biClrUsed 0, there are 256 colours and the pixels begin at 40 + 1024 = 1064. With 24
  // bits no table is counted and they begin at 40.
  size_t colors = bi.biBitCount <= 8 ? (bi.biClrUsed ? bi.biClrUsed : (1u << bi.biBitCount)) : 0;
  size_t bitsAt = bi.biSize + colors * 4;
  if (bitsAt >= dib.size()) return OLE_ERROR_DRAW;
  int r = StretchDIBits(dc, bounds->left, bounds->top, w, ht, 0, 0, bi.biWidth, bi.biHeight, dib.data() + bitsAt,
                        reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
  return r > 0 ? OLE_OK : OLE_ERROR_DRAW;
}

WINLAYER_API OLESTATUS OleGetData(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE* out) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!out) return OLE_ERROR_ADDRESS;
  *out = 0;
  if (o->pending) return OLE_BUSY;
  // Link data are made from the object's names when first asked for and kept among its blocks.
  // ObjectLink is given for links only, OwnerLink for links and embedded objects.
  bool linkFormat = format == olewire::OwnerLinkFormat() || format == olewire::ObjectLinkFormat();
  if (linkFormat && o->type != OT_STATIC) {
    if (format == olewire::ObjectLinkFormat() && o->type != OT_LINK) return OLE_ERROR_FORMAT;
    if (!o->data.count(format)) {
      std::vector<uint8_t> t = LinkText(o);
      HGLOBAL h = olewire::GlobalFromBytes(t.data(), t.size(), kShared);
      if (!h) return OLE_ERROR_MEMORY;
      o->data[format] = h;
    }
  }
  // The handle answered still belongs to the object. It ends when the format is replaced or the
  // object freed, so the client must copy what it wants to keep and must not free it.
  auto it = o->data.find(format);
  if (it == o->data.end()) return OLE_ERROR_FORMAT;
  *out = it->second;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleSetData(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE data) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!data) return OLE_ERROR_HANDLE;
  if (o->pending) return OLE_BUSY;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  // Without a server, native data can be put into an embedded object directly, and the object
  // takes the handle. Other data need a server to take them.
  if (!o->connected) {
    if (format != olewire::NativeFormat() || o->type != OT_EMBEDDED) return OLE_ERROR_NOT_OPEN;
    SetData(o, format, data);
    return OLE_OK;
  }
  Msg m = Step(olewire::kSetData);
  if (olewire::IsHandleFormat(format)) {
    // Formats that are handles to further objects can't go as bytes, so a copy is sent by handle.
    m.handleFormat = format;
    m.handle = olewire::CopyData(format, data);
    if (!m.handle) return OLE_ERROR_MEMORY;
  } else {
    m.format = olewire::FormatName(format);
    m.data = olewire::BytesOfGlobal(data);
  }
  // From here the client's handle is this library's: native data become the object's own, others
  // are freed since the message has its copy. On the error returns above the client still owns it.
  if (format == olewire::NativeFormat()) SetData(o, format, data);
  else olewire::FreeData(format, data);
  return Begin(o, OLE_SETDATA, {std::move(m)}, false);
}

WINLAYER_API OLECLIPFORMAT OleEnumFormats(LPOLEOBJECT object, OLECLIPFORMAT previous) {
  Obj* o = Live(object);
  if (!o) return 0;
  // The first format above the previous one, so the walk goes on even if that format has gone
  // meanwhile. With formats 3 and 8 held, 0 gives 3, 3 gives 8 and 8 gives 0, the end.
  auto it = previous ? o->data.upper_bound(previous) : o->data.begin();
  return it == o->data.end() ? 0 : it->first;
}

WINLAYER_API OLESTATUS OleQueryType(LPOLEOBJECT object, LONG* type) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!type) return OLE_ERROR_ADDRESS;
  *type = o->type;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleQueryName(LPOLEOBJECT object, LPSTR buffer, UINT* size) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!buffer || !size || !*size) return OLE_ERROR_ADDRESS;
  // One byte is kept for the closing zero. A buffer of 5 for "Object 1" gets "Obje", and size
  // comes back as 4, without the zero. A name cut short is not reported as an error.
  size_t n = std::min<size_t>(o->name.size(), *size - 1u);
  std::memcpy(buffer, o->name.data(), n);
  buffer[n] = 0;
  *size = static_cast<UINT>(n);
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleRename(LPOLEOBJECT object, LPCSTR name) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!name) return OLE_ERROR_ADDRESS;
  o->name = name;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleSetHostNames(LPOLEOBJECT object, LPCSTR client, LPCSTR clientObject) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!client || !clientObject) return OLE_ERROR_ADDRESS;
  if (o->type != OT_EMBEDDED) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  // The names are kept even when no server is attached, and OleActivate sends them after opening
  // the object. An open object sends them now.
  o->hostClient = client;
  o->hostObject = clientObject;
  if (!o->connected) return OLE_OK;
  return Begin(o, OLE_OTHER, {Step(olewire::kSetHostNames, {client, clientObject})}, false);
}

WINLAYER_API OLESTATUS OleSetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE option) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type != OT_LINK) return OLE_ERROR_OBJECT;
  if (option < oleupdate_always || option > oleupdate_onclose) return OLE_ERROR_OPTION;
  // Kept on this side and not sent to the server; NoticeCame applies it when a notice comes.
  o->update = option;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleGetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE* option) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!option) return OLE_ERROR_ADDRESS;
  if (o->type != OT_LINK) return OLE_ERROR_OBJECT;
  *option = o->update;
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleCopyToClipboard(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->pending) return OLE_BUSY;
  // All blocks are made before the first goes to the clipboard, so a failed copy leaves the
  // clipboard untouched. The clipboard is neither opened nor emptied here; that is the client's
  // part.
  std::vector<std::pair<UINT, HANDLE>> put;
  auto add = [&](UINT cf, HANDLE h) {
    if (h) put.emplace_back(cf, h);
    return h != 0;
  };
  bool ok = true;
  if (o->type != OT_STATIC) {
    std::vector<uint8_t> t = LinkText(o);
    if (o->type == OT_EMBEDDED) {
      auto it = o->data.find(olewire::NativeFormat());
      ok = it != o->data.end() && add(olewire::NativeFormat(), olewire::CopyData(0, it->second));
    } else {
      ok = add(olewire::ObjectLinkFormat(), olewire::GlobalFromBytes(t.data(), t.size(), kShared));
    }
    // The order is the order of preference for a program that pastes: native data or ObjectLink
    // first, then OwnerLink, then the picture.
    ok = ok && add(olewire::OwnerLinkFormat(), olewire::GlobalFromBytes(t.data(), t.size(), kShared));
  }
  UINT cf = PictureFormat(o);
  if (ok && cf) ok = add(cf, olewire::CopyData(cf, o->data.at(cf)));
  if (!ok || put.empty()) {
    for (auto& [f, h] : put) olewire::FreeData(f, h);
    return ok ? OLE_ERROR_BLANK : OLE_ERROR_MEMORY;
  }
  for (size_t i = 0; i < put.size(); ++i)
    if (!SetClipboardData(put[i].first, put[i].second)) {
      // The clipboard owns the blocks it has accepted. The refused one and those after it are
      // still ours and are freed.
      for (size_t j = i; j < put.size(); ++j) olewire::FreeData(put[j].first, put[j].second);
      return OLE_ERROR_CLIPBOARD;
    }
  return OLE_OK;
}

WINLAYER_API OLESTATUS OleQueryReleaseStatus(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  return o->pending ? OLE_BUSY : OLE_OK;
}

WINLAYER_API OLESTATUS OleQueryReleaseError(LPOLEOBJECT object) {
  Obj* o = Live(object);
  if (!o) return OLE_ERROR_OBJECT;
  // How the last call ended, or OLE_OK while one is under way, since Begin resets it. It can be
  // asked for inside the OLE_RELEASE callback.
  return o->releaseError;
}

WINLAYER_API OLE_RELEASE_METHOD OleQueryReleaseMethod(LPOLEOBJECT object) {
  Obj* o = Live(object);
  return o ? o->method : OLE_NONE;
}

WINLAYER_API DWORD OleQueryClientVersion(void) { return 0x0001000A; }

WINLAYER_API OLESTATUS OleFuzzStream(const BYTE* data, size_t size) {
  olestream::Stored s;
  OLESTATUS st = olestream::ReadBytes(data, size, &s);
  // Metafile pictures are also built into a block and freed again, so their bytes go through the
  // same conversion as in OleLoadFromStream, without making an object.
  if (st == OLE_OK && s.pictClass == "METAFILEPICT") {
    UINT cf = 0;
    HANDLE h = PictureIn(s, &cf);
    olewire::FreeData(cf, h);
  }
  return st;
}
