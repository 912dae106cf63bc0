// Who frees the global blocks of DDE messages between programs.
//
// A block posted to another program crosses as a copy: the receiver gets a
// block of its own heap, the sender keeps its original. Programs written for
// one shared heap free a block once, on one side only, as the flags of the
// block and the acknowledgement say; the layer frees the other side's copy
// at the same point, so that every copy is freed exactly once:
//  - data without fAckReq: the receiver frees its copy when fRelease is set;
//    the sender's original is freed as soon as it is posted (fRelease) or is
//    the sender's to free (no fRelease; the receiver's copy goes with the
//    conversation's end).
//  - data with fAckReq, poke and advise: both copies are kept until the
//    receiver acknowledges. A positive ACK means the receiver took the block
//    (freed by it when fRelease, or by the layer when not) and the sender's
//    original is freed by the layer when fRelease (advise: always); a
//    negative ACK hands the block back: the sender frees its original and the
//    layer frees the receiver's copy.
//  - execute: the receiver never frees the commands; its ACK carries the
//    command handle, which the layer turns back into the sender's own handle
//    on the way, freeing the receiver's copy.
#include <algorithm>
#include <cstring>
#include <list>

#include "user_impl.h"

#include <win/dde.h>
#include <win/kernel.h>

namespace user {

namespace {

// A block this program posted to another and still answers for.
struct Sent {
  HWND to, from;
  ATOM item;
  HGLOBAL original;
  bool freeOnAck;  // the receiver frees it on a positive ACK
};

// A copy this program received and the layer still answers for.
struct Received {
  HWND self, partner;
  UINT msg;
  ATOM item;
  HGLOBAL copy;
  WORD original;    // the sender's handle, given back in the ACK of an execute
  bool appFreesOnAck;  // a positive ACK means the program freed the copy
  bool untilEnd;       // no ACK will come: freed when the conversation ends
};

std::list<Sent>& SentBlocks() {
  static auto* v = new std::list<Sent>();
  return *v;
}
std::list<Received>& ReceivedBlocks() {
  static auto* v = new std::list<Received>();
  return *v;
}

WORD FirstWord(const std::vector<BYTE>& b) { return static_cast<WORD>(b[0] | (b[1] << 8)); }

}  // namespace

bool DdeBlockMessage(UINT msg) {
  return msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE || msg == WM_DDE_EXECUTE;
}

bool DdeBlockWellFormed(UINT msg, const BYTE* p, size_t n) {
  switch (msg) {
    case WM_DDE_ADVISE: return n >= sizeof(DDEADVISE);
    case WM_DDE_DATA:
    case WM_DDE_POKE: return n >= sizeof(DDEDATA) - 1;  // flags and format; the value may be empty
    case WM_DDE_EXECUTE: return n > 0 && std::memchr(p, 0, n) != nullptr;  // a command text ends in the block
    default: return false;
  }
}

void DdePosted(HWND to, UINT msg, WPARAM from, LPARAM lp, const std::vector<BYTE>& block) {
  if (msg == WM_DDE_EXECUTE) return;  // the sender frees its commands on the ACK
  uint32_t l = LPARAM32(lp);
  HGLOBAL h = LOWORD(l);
  ATOM item = HIWORD(l);
  if (!h || !DdeBlockWellFormed(msg, block.data(), block.size())) return;  // refused over there; the sender's own
  WORD flags = FirstWord(block);
  if (msg == WM_DDE_DATA && !(flags & DDE_FACKREQ)) {
    if (flags & DDE_FRELEASE) GlobalFree(h);  // the receiver frees its copy
    return;
  }
  bool freeOnAck = msg == WM_DDE_ADVISE || (flags & DDE_FRELEASE);
  SentBlocks().push_back({to, static_cast<HWND>(from), item, h, freeOnAck});
}

bool DdeReceived(HWND self, UINT msg, WPARAM partner, uint32_t sent, HGLOBAL copy, const std::vector<BYTE>& block) {
  bool exec = msg == WM_DDE_EXECUTE;
  WORD original = exec ? HIWORD(sent) : LOWORD(sent);
  ATOM item = exec ? 0 : HIWORD(sent);
  HWND from = static_cast<HWND>(partner);
  bool made = copy != 0;
  if (!IsWindow(self)) {  // the window went: nobody takes the copy
    if (made) GlobalFree(copy);
    return false;
  }
  if (!made || !DdeBlockWellFormed(msg, block.data(), block.size()) || GlobalSize(copy) != block.size()) {
    if (made) GlobalFree(copy);
    // The sender gets a negative ACK naming what it sent: its item, or its
    // own command handle.
    PostMessage(from, WM_DDE_ACK, self, MAKELONG(0, exec ? original : item));
    return false;
  }
  if (exec) {
    ReceivedBlocks().push_back({self, from, msg, 0, copy, original, false, false});
    return true;
  }
  WORD flags = FirstWord(block);
  if (msg == WM_DDE_DATA && !(flags & DDE_FACKREQ)) {
    if (!(flags & DDE_FRELEASE)) ReceivedBlocks().push_back({self, from, msg, item, copy, original, false, true});
    return true;
  }
  bool appFrees = msg == WM_DDE_ADVISE || (flags & DDE_FRELEASE);
  ReceivedBlocks().push_back({self, from, msg, item, copy, original, appFrees, false});
  return true;
}

LPARAM DdeAckLeaving(HWND to, WPARAM self, LPARAM lp) {
  uint32_t l = LPARAM32(lp);
  bool positive = LOWORD(l) & DDE_FACK;
  auto& v = ReceivedBlocks();
  // The ACK of an execute names the command handle: the receiver's copy.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->self == self && it->partner == to && it->msg == WM_DDE_EXECUTE && it->copy == HIWORD(l)) {
      WORD original = it->original;
      GlobalFree(it->copy);
      v.erase(it);
      return static_cast<LPARAM>(MAKELONG(LOWORD(l), original));
    }
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->self == self && it->partner == to && it->msg != WM_DDE_EXECUTE && !it->untilEnd &&
        it->item == HIWORD(l)) {
      if (!positive || !it->appFreesOnAck) GlobalFree(it->copy);
      v.erase(it);
      break;
    }
  return lp;
}

void DdeAckArrived(const MSG& m) {
  uint32_t l = LPARAM32(m.lParam);
  bool positive = LOWORD(l) & DDE_FACK;
  auto& v = SentBlocks();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->from == m.hwnd && it->to == static_cast<HWND>(m.wParam) && it->item == HIWORD(l)) {
      if (positive && it->freeOnAck) GlobalFree(it->original);
      v.erase(it);
      return;
    }
}

void DdeConversationEnded(HWND self, HWND partner) {
  auto& v = ReceivedBlocks();
  for (auto it = v.begin(); it != v.end();) {
    if (it->self == self && it->partner == partner) {
      GlobalFree(it->copy);
      it = v.erase(it);
    } else {
      ++it;
    }
  }
  // What waits for an ACK that will not come stays the sender's, as it
  // would be had the receiver refused it.
  auto& s = SentBlocks();
  s.remove_if([&](const Sent& x) { return x.from == self && x.to == partner; });
}

}  // namespace user

WINLAYER_API BOOL DesktopFuzzDdeBlock(UINT msg, const BYTE* data, size_t size) {
  return user::DdeBlockWellFormed(msg, data, size) ? TRUE : FALSE;
}
