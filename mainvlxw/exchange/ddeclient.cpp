// The program as a DDE client: the hidden window of each conversation, its
// initiate, the transactions (advise, unadvise, request, poke, execute) that
// block their caller until the server's answer or the time-out, and the data
// that arrives for links and the DDE macro commands.
//
// Whatever a server sends is outside input: a message is taken only from the
// conversation's partner window, a data block only when it is at least as
// large as its head and in the format that was asked for, and a damaged or
// unexpected block is refused or freed, never pasted.
#include <win/dde.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <new>
#include <string>

#include "addinhost.h"
#include "chartpaste.h"
#include "command.h"
#include "ddeserver.h"
#include "drawobj.h"
#include "exchange.h"
#include "fileopen.h"
#include "links.h"
#include "macro.h"
#include "shell.h"
#include "tasks.h"
#include "toolsbind.h"
#include "xchg_internal.h"

// Set to null again in closedByServer and DdeClientForget, so that it does not outlast its
// conversation there.
LinkConv* g_ddeMacroConv = nullptr;

namespace {

constexpr uint16_t kXmsgNoMacroRange = 9323;
constexpr uint16_t kXmsgTermExtraTimeout = 9577, kXmsgTermTimeout = 9578;
constexpr uint16_t kJobPokeRange = 4, kJobDataStore = 9;
// Two bytes of flags and two of format stand before the data.
constexpr uint16_t kDataHead = 4;
constexpr UINT kShareFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;
constexpr uint16_t kPasteModeMemory = 1, kPasteModeHandle = 8;
constexpr uint16_t kPasteFlagsText = 1, kPasteFlagsOther = 31;
constexpr int kItemTextMax = 256;
// How long past its own time-out a transaction is waited for when its timer
// message cannot be had (the program is ending).
constexpr DWORD kWaitSlack = 1000;

// The one transaction the whole program may have pending.
struct Pending {
  // A null conv means that nothing is pending; waitWhilePending loops on this field alone.
  LinkConv* conv;
  LinkRec* link;
  // Kept for the answer: when an advise or poke is refused, DdeClientAck finds the block to free
  // in its low word.
  uint32_t param;
  HWND to;          // the window the message went to (the timer's id)
  // Subtracted unsigned from the tick count, so a wait across the counter's wrap still measures
  // right: started at 0xFFFFFF00 and now 0x100 gives 512 ms.
  DWORD started;
  DWORD timeout;
};
Pending g_pending = {nullptr, nullptr, 0, 0, 0, 0};
// One error flag per transaction kind (states 2 to 6), and whether the
// failure was the time-out.
bool g_failed[9] = {};
// Indexed by state like g_failed. Both outlive g_pending, which is already cleared when the
// waiting caller reads the outcome.
bool g_timedOut[9] = {};

// A zero message is not reported.
struct StateMessages {
  uint16_t timeout, negative, busy;
};
StateMessages messagesOf(uint16_t state) {
  switch (state) {
    case kConvExecute: return {9567, 9566, 9565};
    case kConvPoke: return {9570, 9569, 9568};
    case kConvAdvise: return {9564, 9563, 9562};
    case kConvUnadvise: return {9576, 9575, 9574};
    case kConvRequest: return {9573, 9572, 9571};
    case kConvTerminatingExtra: return {kXmsgTermExtraTimeout, 0, 0};
    case kConvTerminating: return {kXmsgTermTimeout, 0, 0};
    default: return {0, 0, 0};
  }
}

// Advise and unadvise share the time-out of requests; both terminating states fall to the default.
DWORD timeoutOf(uint16_t state) {
  const DdeSettings& s = DdeSettingsGet();
  switch (state) {
    case kConvExecute: return s.execTimeout;
    case kConvPoke: return s.pokeTimeout;
    case kConvAdvise:
    case kConvUnadvise:
    case kConvRequest: return s.reqTimeout;
    default: return s.termTimeout;
  }
}

bool sameNoCase(const char* a, const char* b) { return StrCompareNoCase(a ? a : "", b ? b : "") == 0; }

// Whether the link takes the server's updates of the item in the format.
bool automaticFor(const LinkRec* l, uint16_t format, const char* item) {
  return l->updateMode == kLinkAutomatic && l->format == format && sameNoCase(l->item, item);
}

std::string atomName(ATOM atom) {
  char text[kItemTextMax] = "";
  if (atom) GlobalGetAtomName(atom, text, sizeof text);
  return text;
}

// Null when memory is short. The caller owns the text and releases it with delete[].
char* copyText(const std::string& s) {
  char* c = new (std::nothrow) char[s.size() + 1];
  if (c) std::memcpy(c, s.c_str(), s.size() + 1);
  return c;
}

void report(uint16_t message) {
  if (message && DdeSettingsGet().reportProtocolErrors) ClipErrorQueue(message);
}

// Compares addresses without following conv, so it may be asked about a conversation that was
// freed during a wait. Callers need it after each wait or paste before they touch conv again.
bool convExists(const LinkConv* conv) {
  for (LinkConv* c = LinkConvHead(); c; c = c->next)
    if (c == conv) return true;
  return false;
}

LinkConv* convOfWindow(HWND w) { return w ? LinkConvFindByWindow(w, 0) : nullptr; }

void pendingClear() {
  // The client window can be gone before its transaction is cleared, hence the IsWindow test
  // before its timer is killed.
  if (g_pending.conv && g_pending.to && IsWindow(g_pending.conv->clientWindow))
    KillTimer(g_pending.conv->clientWindow, g_pending.to);
  g_pending = {nullptr, nullptr, 0, 0, 0, 0};
}

// DdeClientPost: the transaction posted to `to` with the state's time-out;
// false (nothing left pending) when the timer or the message failed.
bool DdeClientPost(LinkConv* conv, LinkRec* link, uint16_t state, HWND to, UINT msg, uint32_t param) {
  // The record and the state are set before the message goes, so that the answer finds them. On
  // true the atom or block in param has gone to the receiver; on false it is still the caller's to
  // release.
  const HWND client = conv->clientWindow;
  g_pending = {conv, link, param, to, GetTickCount(), timeoutOf(state)};
  conv->state = state;
  // Cleared per transaction. A failed post leaves both flags false, so callers must test the
  // result of this function and not the flags.
  if (state >= kConvExecute && state <= kConvRequest) g_failed[state] = g_timedOut[state] = false;
  // The server's window serves as the timer id, which is what pendingClear and the WM_DDE_ACK case
  // pass to KillTimer.
  const bool timed = SetTimer(client, to, UINT(g_pending.timeout), nullptr) != 0;
  if (timed && PostMessage(to, msg, client, LPARAM(param))) return true;
  pendingClear();
  // A conversation whose message could not go stays usable.
  conv->state = kConvReady;
  return false;
}

// Waits for whichever conversation has the pending transaction, not for a given one. The window
// procedure ends the wait by clearing g_pending, and conversations or links may be freed
// meanwhile.
void waitWhilePending() {
  while (g_pending.conv) {
    YieldLoop(0, 0);
    // Tested again before WaitMessage, which would otherwise sleep although the answer has already
    // been handled.
    if (!g_pending.conv) break;
    // The timer stands for the time-out; when its message cannot come the
    // wait still ends by the clock.
    if (GetTickCount() - g_pending.started >= g_pending.timeout + kWaitSlack) {
      // Taken out first, because pendingClear wipes the record.
      LinkConv* c = g_pending.conv;
      const uint16_t state = c->state;
      pendingClear();
      if (state >= kConvExecute && state <= kConvRequest) g_failed[state] = g_timedOut[state] = true;
      // A terminating conversation keeps its state, since the WM_DESTROY case that waits for it
      // goes on to set kConvNone.
      if (state != kConvTerminating) c->state = kConvReady;
      break;
    }
    WaitMessage();
  }
}

// Atoms can be compared directly because equal names share one global atom. anyFormat serves
// notices without data, which carry no format.
LinkAdviseRec* adviseFor(LinkConv* conv, ATOM item, uint16_t format, bool anyFormat) {
  for (LinkAdviseRec* a = conv->advises; a; a = a->next)
    if (a->itemAtom == item && (anyFormat || a->format == format)) return a;
  return nullptr;
}

// The record is followed only once it is found in the list, so one already removed does no harm.
// The conversation itself must still exist.
void adviseRemove(LinkConv* conv, LinkAdviseRec* rec) {
  for (LinkAdviseRec** p = &conv->advises; *p; p = &(*p)->next)
    if (*p == rec) {
      *p = rec->next;
      // Gives back the reference that DdeClientAdvise took for the record.
      if (rec->itemAtom) GlobalDeleteAtom(rec->itemAtom);
      delete rec;
      return;
    }
}

// Data of the bitmap, metafile picture and DIB formats is a handle inside
// the block.
bool handleFormat(uint16_t format) { return format == kCfBitmap || format == kCfMetafilePict || format == kCfDib; }

// ---------------------------------------------------------------- initiate

void broadcastInitiate(HWND client, ATOM application, ATOM topic) {
  // SendMessage returns only after the windows have handled the message, so servers'
  // acknowledgements have passed through DdeClientInitAck by then and conv->serverWindow can be
  // tested at once.
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELONG(application, topic));
}

// A result of 0 does not mean connected: without a server the state is left at kConvNone, and
// LinkConvOpen looks at that.
int DdeClientInitiate(LinkConv* conv, HWND client) {
  // An empty name is sent as atom 0, which in DDE asks for any application or any topic.
  const bool hasApp = conv->application && *conv->application, hasTopic = conv->topic && *conv->topic;
  const ATOM application = hasApp ? GlobalAddAtom(conv->application) : 0;
  const ATOM topic = hasTopic ? GlobalAddAtom(conv->topic) : 0;
  int result = 0;
  if ((hasApp && !application) || (hasTopic && !topic)) {
    result = kXmsgNoMemory;
  } else {
    broadcastInitiate(client, application, topic);
    // A server is started only for a conversation that wants a single one and names it, and not
    // while a file is opened or links are handled in bulk.
    if (!conv->serverWindow && conv->singleServer && !FileOpenInProgress() && !(g_linkStateFlags & kLinksBulk) &&
        DdeSettingsGet().autostart && hasApp) {
      // Application "calc" with topic "book" gives the command line "calc book". WinExec answers
      // above 32 when the program started, and only then is the initiate repeated.
      const std::string line = std::string(conv->application) + " " + (hasTopic ? conv->topic : "");
      if (WinExec(line.c_str(), SW_SHOWMINNOACTIVE) > 32) broadcastInitiate(client, application, topic);
    }
  }
  if (application) GlobalDeleteAtom(application);
  if (topic) GlobalDeleteAtom(topic);
  if (result || !conv->serverWindow) {
    conv->state = kConvNone;
    return result;
  }
  // Only the first server is kept: every further one is sent a terminate
  // and waited for, one at a time.
  conv->state = kConvTerminatingExtra;
  for (LinkAckRec* r = conv->extraReplies; r; r = r->next) {
    if (!r->server) continue;
    // Tells onTerminate whose terminate ends this wait; one from another server must not end it.
    conv->replyTerminating = r;
    if (DdeClientPost(conv, nullptr, kConvTerminatingExtra, r->server, WM_DDE_TERMINATE, 0)) {
      waitWhilePending();
    } else {
      report(kXmsgTerminateTimeout);
    }
    // A reply without a window is passed over by the loop.
    r->server = 0;
    // A failed post or a wait ended by the clock has set kConvReady. Without this a late terminate
    // would not be taken as one of the extra servers'.
    conv->state = kConvTerminatingExtra;
  }
  conv->replyTerminating = nullptr;
  conv->state = kConvReady;
  return 0;
}

void DdeClientInitAck(LinkConv* conv, HWND server, ATOM application, ATOM topic) {
  if (application && topic) {
    // If servers A, B and C answer in that order, A becomes the partner while B and C go to
    // extraReplies, to be terminated by DdeClientInitiate.
    if (!conv->serverWindow) {
      conv->serverWindow = server;
      // Only an empty name is filled in from the answer. The old text is deleted after the copy
      // succeeded, so short memory leaves it as it was.
      if (conv->application && !*conv->application)
        if (char* t = copyText(atomName(application))) {
          delete[] conv->application;
          conv->application = t;
        }
      if (conv->topic && !*conv->topic)
        if (char* t = copyText(atomName(topic))) {
          delete[] conv->topic;
          conv->topic = t;
        }
    } else if (auto* r = new (std::nothrow) LinkAckRec{nullptr, server, copyText(atomName(application)),
                                                        copyText(atomName(topic))}) {
      LinkAckRec** tail = &conv->extraReplies;
      while (*tail) tail = &(*tail)->next;
      *tail = r;
    }
  }
  if (DdeSettingsGet().deleteAtomsOnInitAck) {
    if (application) GlobalDeleteAtom(application);
    if (topic) GlobalDeleteAtom(topic);
  }
}

// ---------------------------------------------------------------- answers

void DdeClientAck(LinkConv* conv, bool timedOut, uint16_t status, uint16_t value) {
  const uint16_t state = conv->state;
  const StateMessages m = messagesOf(state);
  uint16_t message = 0;
  if (timedOut) message = m.timeout;
  else if (!(status & DDE_FACK)) message = (status & DDE_FBUSY) ? m.busy : m.negative;
  if (message) {
    g_failed[state] = true;
    g_timedOut[state] = timedOut;
    report(message);
  }
  // After a time-out nothing is freed, as no answer tells whether the server has taken the block
  // and the atom.
  if (!timedOut) {
    if (state == kConvExecute) {
      // An execute is acknowledged with its command block, the other transactions with an item
      // atom.
      if (value) GlobalFree(value);
    } else {
      if (value) GlobalDeleteAtom(value);
      // A refused block comes back to its sender.
      const uint16_t block = LOWORD(g_pending.param);
      if (!(status & DDE_FACK) && block && (state == kConvAdvise || state == kConvPoke)) GlobalFree(block);
    }
  }
  conv->state = kConvReady;
  pendingClear();
}

// The atom goes with the message to the server. Only when the message cannot be posted is it
// deleted here.
void DdeClientAckPost(LinkConv* conv, uint16_t status, ATOM item) {
  if (!conv->serverWindow || !conv->clientWindow ||
      !PostMessage(conv->serverWindow, WM_DDE_ACK, conv->clientWindow, MAKELONG(status, item)))
    if (item) GlobalDeleteAtom(item);
}

// The conversation ended by its server.
void closedByServer(LinkConv* conv, HWND client) {
  // Clearing the transaction first releases a caller blocked in waitWhilePending. That caller has
  // to ask convExists, as a command conversation is freed at the end.
  if (g_pending.conv == conv) pendingClear();
  LinkConvDrop(conv);
  PostMessage(conv->serverWindow, WM_DDE_TERMINATE, client, 0);
  conv->serverWindow = 0;
  conv->state = kConvNone;
  conv->clientWindow = 0;
  // With the window's word at 0 the procedure finds no conversation, so WM_DESTROY neither posts a
  // second terminate nor waits for one.
  SetWindowLong(client, 0, 0);
  DestroyWindow(client);
  if (conv->command) {
    if (g_ddeMacroConv == conv) g_ddeMacroConv = nullptr;
    LinkConvFree(conv);
  }
}

// ---------------------------------------------------------------- data

// The owned copy of memory data (the bytes behind the head); 0 when memory
// is short.
HGLOBAL ownCopy(const uint8_t* bytes, uint32_t size) {
  // Empty data still gets one byte, so that a result of 0 means short memory and nothing else.
  HGLOBAL own = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  void* q = own ? GlobalLock(own) : nullptr;
  if (!q) {
    if (own) GlobalFree(own);
    return 0;
  }
  if (size) std::memcpy(q, bytes, size);
  GlobalUnlock(own);
  return own;
}

// Stores the data now or queues it for later. With last set, memory data is used up on every path;
// otherwise it stays with the caller for the next link.
bool storeOrQueue(LinkConv* conv, LinkRec* link, HGLOBAL data, uint32_t size, bool last, bool ackRequested,
                  uint16_t format, bool* ackSent, ATOM item) {
  // Text and handle data are stored at once even when the engine is busy; other formats wait for
  // it to be ready.
  if (ModeIsReady() || format == kCfText || handleFormat(format)) {
    bool sent = false;
    // A handle's object goes with the server's block, not on its own.
    const int e = LinkDataStore(data, size, conv, link, last && !handleFormat(format) ? 1 : 0, 0, 0, &sent);
    // Storing can end the conversation, so it is looked up again before it is answered. ackSent
    // keeps several links from answering one message twice.
    if (e != 0 && ackRequested && !*ackSent && convExists(conv)) {
      DdeClientAckPost(conv, 0, item);
      *ackSent = true;
      return false;
    }
    return true;
  }
  // The engine is busy: the paste waits for the clipboard task, with a
  // copy of its own unless it is the last user of the data.
  HGLOBAL mine = data;
  if (!last) {
    const void* p = GlobalLock(data);
    mine = p ? ownCopy(static_cast<const uint8_t*>(p), size) : 0;
    if (p) GlobalUnlock(data);
  }
  ExchangeJob* job = mine ? ExchangeJobNew() : nullptr;
  if (!job) {
    if (mine && mine != data) GlobalFree(mine);
    // Without a job the data is freed only if this was its last user, since otherwise the caller's
    // loop still needs it.
    if (last && data) GlobalFree(data);
    return false;
  }
  job->kind = kJobDataStore;
  job->conversation = conv;
  job->link = link;
  job->dataHandle = mine;
  job->dataSize = size;
  job->format = format;
  ExchangeJobQueue(job);
  return true;
}

int dataStoreJob(ExchangeJob* job) {
  auto* conv = static_cast<LinkConv*>(job->conversation);
  auto* link = static_cast<LinkRec*>(job->link);
  const HGLOBAL data = job->dataHandle;
  // Taken out of the job because it is freed here or by LinkDataStore.
  job->dataHandle = 0;
  // Both may have gone while the job was queued. The conversation is checked first, as the link is
  // looked up in it.
  if (!convExists(conv) || !LinkExists(conv, link)) {
    if (data) GlobalFree(data);
    return 0;
  }
  bool sent = false;
  LinkDataStore(data, job->dataSize, conv, link, 1, 0, 0, &sent);
  return 0;
}

// A notice of a deferred advise: the macros of the matching links run.
void runMacros(LinkConv* conv, ATOM item) {
  const std::string name = atomName(item);
  for (LinkRec* l = conv->firstLink; l; l = l->next) {
    if (!sameNoCase(l->item, name.c_str()) || !(l->flags & kLinkMacroSet)) continue;
    if (!(l->flags & kLinkMacroValid)) {
      ClipErrorQueue(kXmsgNoMacroRange);
      continue;
    }
    RangeDesc r{};
    if (LinkMacroRange(l, &r) != 0) continue;
    MacroRunAtRecord run{nullptr, nullptr, &r, 0};
    MacroRunAtCell(&run);
    RequestTask4();
  }
}

// Decides whether the data is wanted, hands it to the links and settles who frees what. A negative
// acknowledgement returns block and atom to the server, a positive one only the atom; without one
// the atom is deleted here, and the block too if the server set DDE_FRELEASE.
void DdeClientData(LinkConv* conv, uint16_t block, ATOM item) {
  // No block means a notice that the item changed, sent for an advise made with deferred updates.
  if (!block) {
    if (conv->command && adviseFor(conv, item, 0, true)) runMacros(conv, item);
    if (item) GlobalDeleteAtom(item);
    return;
  }
  const DWORD blockSize = GlobalSize(block);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  uint16_t flags = 0, format = 0;
  // A block too short for its head is refused, as its flags ask when they
  // can be read.
  if (p && blockSize >= 2) std::memcpy(&flags, p, 2);
  bool damaged = p == nullptr || blockSize < kDataHead;
  if (!damaged) {
    std::memcpy(&format, p + 2, 2);
    // Such a block carries a two-byte handle behind its head, so it needs at least 6 bytes.
    if (handleFormat(format)) damaged = blockSize < kDataHead + 2;
  }
  const bool release = (flags & DDE_FRELEASE) != 0, ackRequested = (flags & DDE_FACKREQ) != 0,
             response = (flags & DDE_FRESPONSE) != 0;
  const std::string name = atomName(item);
  bool wanted = false;
  if (!damaged && !response) {
    // Unasked data needs both a standing advise for item and format and an automatic link to
    // receive it.
    if (adviseFor(conv, item, format, false))
      for (LinkRec* l = conv->firstLink; l && !wanted; l = l->next) wanted = automaticFor(l, format, name.c_str());
  } else if (!damaged) {
    // A response is meant for the link that waits in DdeClientRequest; without one it is refused.
    LinkRec* l = g_pending.conv == conv ? g_pending.link : nullptr;
    // A response in another format than the one asked for is not taken.
    wanted = conv->state == kConvRequest && l && l->format == format && sameNoCase(l->item, name.c_str());
  }
  if (!wanted) {
    if (p) GlobalUnlock(block);
    // The refusal sends block and atom back, so neither may be freed on this path.
    if (ackRequested) {
      DdeClientAckPost(conv, 0, item);
      return;
    }
    if (release) GlobalFree(block);
    if (item) GlobalDeleteAtom(item);
    return;
  }
  HGLOBAL data = 0;
  uint32_t size = 0;
  if (handleFormat(format)) {
    std::memcpy(&data, p + kDataHead, 2);
  } else {
    // A block of 20 bytes leaves 16 of data.
    size = uint32_t(blockSize - kDataHead);
    // The copy lets the server's block be unlocked before pasting. If it fails, data stays 0 and
    // the server gets a negative answer below.
    data = ownCopy(p + kDataHead, size);
  }
  GlobalUnlock(block);
  bool ackSent = false;
  if (response) {
    // The request is answered before the data is stored: storing may end a
    // one-shot link and its conversation, which waits for idle.
    LinkRec* l = g_pending.link;
    // The link was read from the pending record just before, because pendingClear wipes it.
    // g_failed stays false, so the waiting request counts as answered.
    conv->state = kConvReady;
    pendingClear();
    if (data) storeOrQueue(conv, l, data, size, true, ackRequested, format, &ackSent, item);
  } else {
    // Every automatic link of the item and format gets the data; only the
    // last frees it.
    LinkRec* lastLink = nullptr;
    // A first pass finds the last receiver: with three matching links the first two are called
    // with last false and the third with true.
    for (LinkRec* l = conv->firstLink; l; l = l->next)
      if (automaticFor(l, format, name.c_str())) lastLink = l;
    for (LinkRec* l = conv->firstLink; l && data;) {
      LinkRec* next = l->next;  // a one-shot link may go with its data
      if (automaticFor(l, format, name.c_str()))
        storeOrQueue(conv, l, data, size, l == lastLink, ackRequested, format, &ackSent, item);
      // Nothing may be stored after the last link, whose call has used up the data.
      if (l == lastLink) break;
      l = next;
    }
  }
  if (!convExists(conv)) {
    // The conversation ended with its last link: nothing is answered.
    if (release) GlobalFree(block);
    if (item) GlobalDeleteAtom(item);
    return;
  }
  if (!data && ackRequested && !ackSent) {
    DdeClientAckPost(conv, 0, item);
    return;
  }
  if (ackSent) return;  // negative: the block goes back to the server
  if (ackRequested) {
    DdeClientAckPost(conv, DDE_FACK, item);
    if (release) GlobalFree(block);
    return;
  }
  if (release) GlobalFree(block);
  if (item) GlobalDeleteAtom(item);
}

// ---------------------------------------------------------------- the window

void onTimer(LinkConv* conv, HWND client, UINT id) {
  // A Windows timer repeats until it is killed. The transaction it was set for may be over by now,
  // which the next test catches.
  KillTimer(client, id);
  if (g_pending.conv != conv) return;
  const uint16_t state = conv->state;
  // The terminating states stay out of DdeClientAck, because the outcome flags are meant for the
  // transaction states only and the state must not become ready here.
  if (state == kConvTerminatingExtra) {
    report(kXmsgTermExtraTimeout);
    pendingClear();
  } else if (state == kConvTerminating) {
    pendingClear();
  } else {
    DdeClientAck(conv, true, 0, 0);
  }
}

void onTerminate(LinkConv* conv, HWND client, HWND from) {
  // The same message has three meanings: an extra server's reply, the partner's reply to our own
  // terminate, or the partner ending the conversation unasked.
  const uint16_t state = conv->state;
  if (state == kConvTerminatingExtra) {
    if (conv->replyTerminating && conv->replyTerminating->server == from && g_pending.conv == conv) pendingClear();
    return;
  }
  if (from != conv->serverWindow) return;
  if (state == kConvTerminating) {
    if (g_pending.conv == conv) pendingClear();
    return;
  }
  // The conversation may be freed in this call, so nothing may use it afterwards.
  if (state >= kConvReady && state <= kConvRequest) closedByServer(conv, client);
}

}  // namespace

LRESULT DdeClientWndProc(HWND w, UINT msg, WPARAM wp, LPARAM l) {
  const uint16_t lo = LOWORD(LPARAM32(l)), hi = HIWORD(LPARAM32(l));
  if (msg == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    auto* conv = cs ? static_cast<LinkConv*>(cs->lpCreateParams) : nullptr;
    // Answering -1 makes CreateWindow fail.
    if (!conv) return -1;
    // Window and marker must be set before the initiate, since the servers' answers arrive at this
    // window during it and find the conversation through both.
    conv->clientWindow = w;
    SetWindowLong(w, 0, 1);
    conv->serverWindow = 0;
    DdeClientInitiate(conv, w);
    return 0;
  }
  // The window's word is 1 while a conversation belongs to the window. Clearing it detaches the
  // window before it is destroyed.
  LinkConv* conv = GetWindowLong(w, 0) ? convOfWindow(w) : nullptr;
  const HWND from = static_cast<HWND>(wp);
  switch (msg) {
    case WM_TIMER:
      if (conv) onTimer(conv, w, UINT(wp));
      else KillTimer(w, wp);
      return 0;
    case WM_DDE_TERMINATE:
      if (conv) onTerminate(conv, w, from);
      return 0;
    case WM_DDE_ACK:
      if (!conv) return 0;
      // Before a partner is settled an acknowledgement answers the initiate and carries two atoms,
      // application and topic; later it carries a status and an item or block.
      if (conv->state == kConvNone) {
        DdeClientInitAck(conv, from, lo, hi);
        return 0;
      }
      // An answer counts only from the partner, for the pending conversation and in a transaction
      // state. In the execute state the high word is no item atom, so it is not deleted as one.
      if (from != conv->serverWindow || g_pending.conv != conv || conv->state < kConvExecute ||
          conv->state > kConvRequest) {
        // Not the partner's, or nothing it answers: given up.
        if (hi && conv->state != kConvExecute) GlobalDeleteAtom(hi);
        return 0;
      }
      KillTimer(w, g_pending.to);
      DdeClientAck(conv, false, lo, hi);
      return 0;
    case WM_DDE_DATA:
      if (!conv || from != conv->serverWindow) {
        // Not from the partner: what it carries is given up.
        if (lo) GlobalFree(lo);
        if (hi) GlobalDeleteAtom(hi);
        return 0;
      }
      DdeClientData(conv, lo, hi);
      return 0;
    case WM_DESTROY:
      if (conv) {
        if (conv->serverWindow && IsWindow(conv->serverWindow)) {
          // Whatever is pending, even for another conversation, has to finish first, because the
          // terminate below needs the single pending record.
          if (g_pending.conv) waitWhilePending();
          if (DdeClientPost(conv, nullptr, kConvTerminating, conv->serverWindow, WM_DDE_TERMINATE, 0))
            waitWhilePending();
        }
        if (g_pending.conv == conv) pendingClear();
        conv->serverWindow = 0;
        conv->clientWindow = 0;
        conv->state = kConvNone;
      }
      SetWindowLong(w, 0, 0);
      return 0;
    case WM_DDE_INITIATE:
    case WM_DDE_ADVISE:
    case WM_DDE_UNADVISE:
    case WM_DDE_REQUEST:
    case WM_DDE_POKE:
    case WM_DDE_EXECUTE:
      return 0;
    default:
      return DefWindowProc(w, msg, wp, l);
  }
}

void LinkConvWaitIdle() { waitWhilePending(); }

// Detaches the window without the closing exchange: with the word cleared WM_DESTROY finds no
// conversation, so no terminate is sent and nothing is waited for.
void DdeClientForget(LinkConv* conv) {
  if (g_pending.conv == conv) pendingClear();
  if (g_ddeMacroConv == conv) g_ddeMacroConv = nullptr;
  const HWND w = conv->clientWindow;
  conv->clientWindow = 0;
  conv->serverWindow = 0;
  if (w && IsWindow(w) && GetWindowLong(w, 0)) {
    SetWindowLong(w, 0, 0);
    DestroyWindow(w);
  }
}

int LinkConvOpen(LinkConv* conv) {
  if (!conv) return kXmsgNoServer;
  for (LinkRec* l = conv->firstLink; l; l = l->next) l->flags = uint8_t(l->flags & ~kLinkRequestFailed);
  // The initiate may post terminates of its own, which would overwrite a transaction still
  // pending.
  LinkConvWaitIdle();
  LinkConvRepliesFree(conv);
  conv->startFailed = 0;
  conv->state = kConvNone;
  // The whole initiate runs inside this call, in the WM_CREATE case, so the state already tells
  // the outcome when it returns.
  const HWND w = CreateWindow("VLXWDDEClient", "", WS_CHILD, 0, 0, 0, 0, g_frameHandles.frame, 0,
                              KernelProgramInstance(), conv);
  if (!w) {
    conv->clientWindow = 0;
    return kXmsgNoMemory;
  }
  if (conv->state == kConvNone || !conv->serverWindow) {
    // LinkActivate does not try again after a failed start unless kLinkActivateFirst is given.
    conv->startFailed = 1;
    conv->serverWindow = 0;
    DestroyWindow(w);
    conv->clientWindow = 0;
    return kXmsgNoServer;
  }
  return 0;
}

LinkAdviseRec* LinkAdviseFind(LinkConv* conv, LinkRec* link) {
  if (!conv || !link) return nullptr;
  // GlobalFindAtom adds no reference, so there is nothing to release. An advise record holds its
  // own, so a name without an atom has no record.
  const ATOM item = GlobalFindAtom(link->item);
  return item ? adviseFor(conv, item, link->format, false) : nullptr;
}

bool LinkAdviseShared(const LinkConv* conv, const LinkRec* link) {
  for (const LinkRec* l = conv->firstLink; l; l = l->next)
    if (l != link && automaticFor(l, link->format, link->item)) return true;
  return false;
}

// ---------------------------------------------------------------- transactions

int DdeClientRequest(LinkConv* conv, LinkRec* link) {
  // The earlier transaction must end before this one is posted. The connection is tested
  // afterwards because the wait may have lost it.
  LinkConvWaitIdle();
  if (!LinkConvConnected(conv)) return kXmsgNoServer;
  const ATOM item = GlobalAddAtom(link->item);
  if (!item) return kXmsgNoMemory;
  if (!DdeClientPost(conv, link, kConvRequest, conv->serverWindow, WM_DDE_REQUEST, MAKELONG(link->format, item))) {
    GlobalDeleteAtom(item);
    return kXmsgTerminateTimeout;
  }
  LinkConvWaitIdle();
  const bool failed = g_failed[kConvRequest];
  // The link may have been deleted with its own data or with the conversation during the wait, so
  // it is looked up before its flags are written.
  if (convExists(conv) && LinkExists(conv, link))
    link->flags = uint8_t(failed ? (link->flags | kLinkRequestFailed) : (link->flags & ~kLinkRequestFailed));
  return failed ? kXmsgRequestRefused : 0;
}

int DdeClientAdvise(LinkConv* conv, LinkRec* link, int deferred, int ackRequested) {
  LinkConvWaitIdle();
  if (!LinkConvConnected(conv)) return kXmsgNoServer;
  // Two references are taken: held stays with the record until adviseRemove, item travels with the
  // message.
  const ATOM held = GlobalAddAtom(link->item);
  const ATOM item = held ? GlobalAddAtom(link->item) : 0;
  auto* rec = item ? new (std::nothrow) LinkAdviseRec{conv->advises, held, link->format} : nullptr;
  HGLOBAL options = rec ? GlobalAlloc(kShareFlags, 4) : 0;
  auto* q = options ? static_cast<uint8_t*>(GlobalLock(options)) : nullptr;
  // Every step above depends on the one before it, so this single test catches any failure, and
  // whatever was obtained is released.
  if (!q) {
    if (options) GlobalFree(options);
    delete rec;
    if (item) GlobalDeleteAtom(item);
    if (held) GlobalDeleteAtom(held);
    return kXmsgNoMemory;
  }
  const uint16_t flagWord = uint16_t((ackRequested ? DDE_FACKREQ : 0) | (deferred ? DDE_FDEFERUPD : 0));
  std::memcpy(q, &flagWord, 2);
  std::memcpy(q + 2, &link->format, 2);
  GlobalUnlock(options);
  // Entered before the message goes, because DdeClientData refuses updates for which no advise is
  // recorded.
  conv->advises = rec;
  if (!DdeClientPost(conv, link, kConvAdvise, conv->serverWindow, WM_DDE_ADVISE, MAKELONG(options, item))) {
    GlobalFree(options);
    GlobalDeleteAtom(item);
    adviseRemove(conv, rec);
    return kXmsgTerminateTimeout;
  }
  LinkConvWaitIdle();
  if (g_failed[kConvAdvise]) {
    // Without the conversation its list cannot be walked, so the record is left alone.
    if (convExists(conv)) adviseRemove(conv, rec);
    return g_timedOut[kConvAdvise] ? kXmsgTerminateTimeout : kXmsgAdviseRefused;
  }
  return 0;
}

int DdeClientUnadvise(LinkConv* conv, LinkRec* link) {
  LinkConvWaitIdle();
  // A lost connection leaves nothing to withdraw and counts as success.
  if (!LinkConvConnected(conv)) return 0;
  const ATOM item = GlobalAddAtom(link->item);
  if (!item) return kXmsgNoMemory;
  const uint16_t format = link->format;
  if (!DdeClientPost(conv, link, kConvUnadvise, conv->serverWindow, WM_DDE_UNADVISE, MAKELONG(format, item))) {
    GlobalDeleteAtom(item);
    return kXmsgTerminateTimeout;
  }
  LinkConvWaitIdle();
  if (convExists(conv)) {
    const ATOM found = GlobalFindAtom(link->item);
    // The record goes even when the server refused or did not answer, after which DdeClientData
    // takes no more updates for it.
    if (LinkAdviseRec* a = found ? adviseFor(conv, found, format, false) : nullptr) adviseRemove(conv, a);
  }
  return g_failed[kConvUnadvise] ? kXmsgUnadviseRefused : 0;
}

int DdeClientExecute(LinkConv* conv, const char* text) {
  LinkConvWaitIdle();
  if (!LinkConvConnected(conv)) return kXmsgNoServer;
  // The closing zero is sent too: "[save]" takes 7 bytes.
  const size_t n = std::strlen(text ? text : "") + 1;
  HGLOBAL block = GlobalAlloc(kShareFlags, DWORD(n));
  void* q = block ? GlobalLock(block) : nullptr;
  if (!q) {
    if (block) GlobalFree(block);
    return kXmsgNoMemory;
  }
  std::memcpy(q, text ? text : "", n);
  GlobalUnlock(block);
  if (!DdeClientPost(conv, nullptr, kConvExecute, conv->serverWindow, WM_DDE_EXECUTE, MAKELONG(0, block))) {
    GlobalFree(block);
    return kXmsgTerminateTimeout;
  }
  LinkConvWaitIdle();
  if (!g_failed[kConvExecute]) return 0;
  return g_timedOut[kConvExecute] ? kXmsgTerminateTimeout : kXmsgExecuteRefused;
}

// Takes over data on every path: it is freed here when nothing was sent and in DdeClientAck when
// the server refuses it. The result is 0 throughout, so a refusal shows only as a reported
// message.
int DdeClientPoke(LinkConv* conv, const char* itemName, HGLOBAL data) {
  LinkConvWaitIdle();
  if (!LinkConvConnected(conv)) {
    GlobalFree(data);
    return 0;
  }
  const ATOM item = GlobalAddAtom(itemName);
  if (!item || !DdeClientPost(conv, nullptr, kConvPoke, conv->serverWindow, WM_DDE_POKE, MAKELONG(data, item))) {
    if (item) GlobalDeleteAtom(item);
    GlobalFree(data);
    return 0;
  }
  LinkConvWaitIdle();
  return 0;
}

// ---------------------------------------------------------------- the poke job

namespace {

int pokeRangeJob(ExchangeJob* job) {
  auto* conv = static_cast<LinkConv*>(job->conversation);
  // The job may run long after it was queued, when the conversation may be closed or freed.
  if (!convExists(conv) || !LinkConvConnected(conv)) return 0;
  const RangeDesc range = job->replacing ? *job->replacing : job->range;
  // The range is rendered as the server renders an update.
  HGLOBAL data = ServerItemData(&range, job->format, DDE_FRELEASE, false);
  if (!data) return kXmsgNoMemory;
  return DdeClientPoke(conv, job->texts[0] ? job->texts[0] : "", data);
}

}  // namespace

int LinkPokeQueue(LinkConv* conv, const char* item, const RangeDesc* range, uint16_t format) {
  ExchangeJob* job = ExchangeJobNew();
  const size_t n = std::strlen(item ? item : "") + 1;
  char* copy = job ? new (std::nothrow) char[n] : nullptr;
  // Covers a missing job as well as a missing text, since deleting a null job does nothing.
  if (!copy) {
    delete job;
    return kXmsgNoMemory;
  }
  // The job outlives this call, so it needs its own copy of the item's name.
  std::memcpy(copy, item ? item : "", n);
  job->kind = kJobPokeRange;
  job->texts[0] = copy;
  job->range = *range;
  job->format = format;
  job->conversation = conv;
  ExchangeJobQueue(job);
  return 0;
}

// ---------------------------------------------------------------- storing data

int LinkDataStore(uint16_t data, uint32_t size, LinkConv* conv, LinkRec* link, int freeData, int ackFlag,
                  int noReport, bool* ackSent) {
  if (ackSent) *ackSent = false;
  const bool creating = (g_linkStateFlags & kLinksInteractive) != 0;
  // Undo is suspended unless links are being made interactively, and the same value decides on the
  // resume at the end, so no path may return in between.
  const int suspended = creating ? 0 : ExchangeUndoSuspend(0);
  const uint16_t format = link->format;
  int error = 0, kept = 0;
  bool pasted = false;
  if (data && (link->flags & (kLinkDestSet | kLinkDestValid)) == (kLinkDestSet | kLinkDestValid)) {
    RangeDesc dest{};
    const bool picture = ClipFormatIsPicture(link->formatName, format) != 0;
    if (LinkDestinationRange(link, &dest) == 0) {
      const int check = LinkTargetCheck(link);
      if (check && !picture) {
        kept = check;
      } else {
        const bool single = dest.start == dest.end;
        // A one-cell destination without kLinkKeepSize gives 0 and may grow with the data; a
        // destination of B2 to D5 gives 1 and keeps its size.
        const int fixed = !(single && !(link->flags & kLinkKeepSize));
        RangeDesc target = dest;
        // The link's own data does not count as overwriting its destination.
        LinkOverwriteGuard(1);
        error = PasteFromData(&target, format, data, size, link->pasteOptions,
                              format == kCfText ? kPasteFlagsText : kPasteFlagsOther,
                              handleFormat(format) ? kPasteModeHandle : kPasteModeMemory, fixed,
                              conv->command ? nullptr : link, kSelRange);
        // Undoes the raise before the paste, so the two calls have to stay paired.
        LinkOverwriteGuard(-1);
        if (error == 0) {
          pasted = true;
          // When the size was free, target holds the range really filled, and the destination's
          // name is set to it.
          if (!fixed && link->destination) LinkDestNameDefine(0, &target, link);
        } else if (error == kXmsgFormatRefused) {
          // From now on the size is fixed, even for a destination of one cell.
          link->flags = uint8_t(link->flags | kLinkKeepSize);
        }
      }
    }
  } else if (data) {
    pasted = true;  // nothing to paste into: the data is taken
  }
  if (pasted && (link->flags & kLinkMacroSet)) {
    RangeDesc r{};
    if ((link->flags & kLinkMacroValid) && LinkMacroRange(link, &r) == 0) {
      MacroRunAtRecord run{nullptr, nullptr, &r, 0};
      MacroRunAtCell(&run);
      RequestTask4();
    } else {
      kept = kXmsgNoMacroRange;
    }
  }
  // Freed only now, as the paste reads it. For handle formats the caller passes freeData as 0.
  if (freeData && data) GlobalFree(data);
  if (ackFlag) {
    DdeClientAckPost(conv, pasted ? DDE_FACK : 0, 0);
    if (ackSent) *ackSent = true;
  }
  // A link whose name is empty serves for one delivery. This must come after the acknowledgement
  // and the last use of the link.
  if (link->name && !link->name[0] && !conv->command) LinkDelete(conv, link, 1, 0);
  // A paste error takes precedence over a refused target or a missing macro range.
  const int result = error ? error : kept;
  if (!noReport && result) ClipErrorQueue(uint16_t(result));
  if (suspended) ExchangeUndoResume();
  return result;
}

// ---------------------------------------------------------------- activation

namespace {

// The drawing layer's codes for a link's object (kind 4): updated on
// request, updated automatically, run, and whether it runs.
constexpr uint16_t kObjectManual = 2, kObjectAutomatic = 3, kObjectRun = 4, kObjectRunning = 5;
constexpr uint8_t kOleExists = 1, kOleRunning = 2, kOleFromClipboard = 4;

// An object link is a linked object of the tools manager drawn over its
// destination.
int oleLinkActivate(LinkConv* conv, LinkRec* link) {
  RangeDesc dest{};
  if (!(link->flags & kLinkDestSet) || LinkDestinationRange(link, &dest) != 0) return 0;
  const uint16_t updates = link->updateMode == kLinkManual ? kObjectManual : kObjectAutomatic;
  // FileObjectAttrSet answers 1 when the file has no object of the name.
  const bool found = FileObjectAttrSet(link->file, link->name, kObjectRunning, 0) == 0;
  link->oleState = uint8_t(found ? (link->oleState | kOleExists) : (link->oleState & ~kOleExists));
  if (!found) {
    uint32_t object;
    if (link->oleState & kOleFromClipboard) {
      object = ToolsLinkFromClipboard(link->format);
      // The clipboard serves for the first creation only; a later one builds the object from the
      // names.
      link->oleState = uint8_t(link->oleState & ~kOleFromClipboard);
    } else {
      object = ToolsNewLink(conv->application, conv->topic, link->item, link->format);
    }
    const int replace = (g_linkStateFlags & kLinksReplacePicture) != 0;
    if (!object || !EmbedObjectPlace(object, &dest, 1, link->name, link->id, replace)) {
      link->oleState = uint8_t(link->oleState & ~kOleRunning);
      return kXmsgPictureRefused;
    }
    link->oleState = uint8_t(link->oleState | kOleExists);
    if (FileObjectAttrSet(link->file, link->name, updates, 1) == 0)
      link->oleState = uint8_t(link->oleState | kOleRunning);
    return 0;
  }
  // An object that already exists is not run while links are handled in bulk.
  if (g_linkStateFlags & kLinksBulk) return 0;
  if (FileObjectAttrSet(link->file, link->name, kObjectRun, 1) != 0) {
    link->oleState = uint8_t(link->oleState & ~kOleRunning);
    return 0;
  }
  if (link->updateMode == kLinkAutomatic && FileObjectAttrSet(link->file, link->name, kObjectAutomatic, 1) == 0)
    link->oleState = uint8_t(link->oleState | kOleRunning);
  return 0;
}

}  // namespace

int LinkActivate(LinkConv* conv, LinkRec* link, uint16_t flags) {
  if (!conv || !link) return 0;
  if (link->flags & kLinkOle) return oleLinkActivate(conv, link);
  uint16_t format = 0;
  const char* formatName = link->formatName ? link->formatName : nullptr;
  // The format is looked up by name at each activation, since the number of a registered format
  // can differ from one Windows session to the next.
  if (const int e = ClipFormatByName(formatName, &format, kPasteList)) return e;
  link->format = format;
  if (!LinkConvConnected(conv)) {
    if ((flags & kLinkActivateUpdateOnly) || (!(flags & kLinkActivateFirst) && conv->startFailed)) return 0;
    LinkConvOpen(conv);
    if (!LinkConvConnected(conv)) return 0;
  }
  bool refused = false;
  // A refused or unanswered advise does not end the activation: the data is still requested once,
  // and if that succeeds the link becomes manual. If the request fails too, the mode stays
  // automatic.
  if (link->updateMode == kLinkAutomatic && !LinkAdviseFind(conv, link)) {
    const int e = DdeClientAdvise(conv, link, 0, 1);
    if (e == kXmsgAdviseRefused || e == kXmsgTerminateTimeout) refused = true;
    else if (e) return e;
  }
  // The advise waited for its answer, during which conversation and link may have been removed.
  if (!convExists(conv) || !LinkExists(conv, link)) return 0;
  if (link->flags & kLinkDestSet) {
    const int e = DdeClientRequest(conv, link);
    if (e == kXmsgRequestRefused || e == kXmsgTerminateTimeout) return 0;
    if (e) return e;
    if (refused && LinkExists(conv, link)) link->updateMode = kLinkManual;
  }
  return 0;
}

int LinkDeactivate(LinkConv* conv, LinkRec* link) {
  if (!conv || !link) return 0;
  if (link->flags & kLinkOle) {
    if (link->updateMode == kLinkAutomatic) FileObjectAttrSet(link->file, link->name, kObjectManual, 1);
    link->oleState = uint8_t(link->oleState & ~kOleRunning);
    return 0;
  }
  if (!LinkConvConnected(conv)) return 0;
  LinkConvWaitIdle();
  int result = 0;
  if (LinkAdviseFind(conv, link)) {
    if (LinkAdviseShared(conv, link)) result = 9530;
    DdeClientUnadvise(conv, link);
  }
  // With the last advise gone the conversation is closed. It is looked up again because the
  // unadvise waited.
  if (convExists(conv) && !conv->advises && LinkConvConnected(conv)) LinkConvClose(conv);
  return result;
}

// Has to run before the clipboard task meets a job queued by LinkPokeQueue or storeOrQueue, whose
// kinds get their routines here.
void DdeClientInstall() {
  ExchangeJobRoutineSet(kJobPokeRange, pokeRangeJob);
  ExchangeJobRoutineSet(kJobDataStore, dataStoreJob);
}
