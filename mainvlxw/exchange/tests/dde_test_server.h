// A DDE server window of the tests: it stands for another program that the
// client side talks to. It answers an initiate for its application and
// topic, serves its items on request and hot link, takes pokes and
// executes, and can refuse, stay silent, answer busy or send damaged data,
// as a test asks.
#pragma once

#include <win/dde.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ddetest {

// The answer a test picks for the next messages. kSilent is not the same for all of them: a
// request, an advise and an execute get no reply, a poke still gets an acknowledgement with status
// 0, an unadvise gets a positive one, and a terminate is not returned.
enum class Answer { kServe, kRefuse, kBusy, kSilent };
// kShortBlock posts a 2-byte allocation that holds the flags and no format word. kWrongFormat
// posts a whole block labelled with the asked format plus 100, so a request for format 1 comes
// back as 101.
enum class DataKind { kGood, kShortBlock, kWrongFormat };

// One hot link, as read from the options block of an advise: the first word gives the two flags,
// the second the format.
struct Advise {
  std::string item;
  uint16_t format;
  bool deferred, ackRequested;
};

// The state of one server window, filled by ServerProc and read by the tests. The caller owns it,
// and it must live until ServerStop, since Servers() keeps a plain pointer. Replies go to one
// client, the window of the last initiate that matched.
struct Server {
  HWND window = 0;
  std::string application, topic;
  std::map<std::string, std::string> items;
  Answer answer = Answer::kServe;
  // Kept apart from answer so that a test can refuse hot links while requests are still served.
  Answer adviseAnswer = Answer::kServe;
  DataKind dataKind = DataKind::kGood;
  bool requestAckRequested = false;
  HWND client = 0;
  std::vector<Advise> advises;
  std::vector<std::string> executes;
  std::vector<std::pair<std::string, std::string>> pokes;
  // Data posted with an acknowledgement asked for: a negative one gives
  // the block back. Blocks of messages never answered are freed when the
  // conversation ends, as the receiver of such a block does.
  std::vector<HGLOBAL> awaitingAck, held;
  // negativeAcks is the part of acksTaken without DDE_FACK, so a busy answer counts as negative
  // too.
  int initiates = 0, terminates = 0, requests = 0, acksTaken = 0, negativeAcks = 0;
};

// A window procedure is given no more than the window handle, so the server is looked up here. The
// static inside an inline function is one map for the whole program.
inline std::map<HWND, Server*>& Servers() {
  static std::map<HWND, Server*> m;
  return m;
}

// Atom 0, the wildcard of an initiate, gives an empty text.
inline std::string AtomText(ATOM a) {
  char t[256] = "";
  if (a) GlobalGetAtomName(a, t, sizeof t);
  return t;
}

// Lays out flags, format and the text with its NUL: the value "12" asks for 4 + 2 + 1 = 7 bytes.
inline HGLOBAL DataBlock(uint16_t flags, uint16_t format, const std::string& value) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DWORD(4 + value.size() + 1));
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  std::memcpy(p, &flags, 2);
  std::memcpy(p + 2, &format, 2);
  std::memcpy(p + 4, value.c_str(), value.size() + 1);
  GlobalUnlock(h);
  return h;
}

// The high word goes back as it came, an item atom or the command block of an execute, and with it
// the duty to release it. That is why callers do not delete the atom before this call.
inline void Ack(Server* s, WORD status, WORD hi) {
  PostMessage(s->client, WM_DDE_ACK, s->window, MAKELONG(status, hi));
}

inline WORD StatusOf(Answer a) {
  return a == Answer::kServe ? DDE_FACK : a == Answer::kBusy ? DDE_FBUSY : 0;
}

inline void PostItem(Server* s, const std::string& item, uint16_t flags, uint16_t format) {
  HGLOBAL data;
  if (s->dataKind == DataKind::kShortBlock) {
    data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 2);
    auto* p = static_cast<uint8_t*>(GlobalLock(data));
    std::memcpy(p, &flags, 2);
    GlobalUnlock(data);
  } else {
    const uint16_t f = s->dataKind == DataKind::kWrongFormat ? uint16_t(format + 100) : format;
    // Indexing the map would add an empty item for an unknown name; the request handler checks the
    // name first and ServerUpdate has just stored it.
    data = DataBlock(flags, f, s->items[item]);
  }
  // Remembered in posting order, because WM_DDE_ACK settles the oldest block first.
  if (flags & DDE_FACKREQ) s->awaitingAck.push_back(data);
  PostMessage(s->client, WM_DDE_DATA, s->window, MAKELONG(data, GlobalAddAtom(item.c_str())));
}

inline LRESULT CALLBACK ServerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto it = Servers().find(w);
  // ServerStart enters the window in the map after CreateWindow returns, so messages sent during
  // creation find no server and take the default procedure.
  Server* s = it == Servers().end() ? nullptr : it->second;
  const WORD lo = LOWORD(LPARAM32(lp)), hi = HIWORD(LPARAM32(lp));
  if (!s) return DefWindowProc(w, m, wp, lp);
  switch (m) {
    case WM_DDE_INITIATE: {
      ++s->initiates;
      const std::string app = AtomText(lo), topic = AtomText(hi);
      // Application and topic are compared without regard to case; item names, by contrast, must
      // match exactly.
      auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
          if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
        return true;
      };
      if ((lo == 0 || same(app, s->application)) && (hi == 0 || same(topic, s->topic))) {
        s->client = static_cast<HWND>(wp);
        // Sent rather than posted, so that the client has the answer before its own initiate call
        // returns. The answer carries atoms of its own.
        SendMessage(s->client, WM_DDE_ACK, w,
                    MAKELONG(GlobalAddAtom(s->application.c_str()), GlobalAddAtom(s->topic.c_str())));
      }
      return 0;
    }
    case WM_DDE_REQUEST: {
      ++s->requests;
      const std::string item = AtomText(hi);
      if (s->answer == Answer::kSilent) {
        GlobalDeleteAtom(hi);
        return 0;
      }
      if (s->answer != Answer::kServe || !s->items.count(item)) {
        // A serving server that lacks the item refuses with status 0, while a busy one answers
        // busy whether it has the item or not.
        Ack(s, StatusOf(s->answer == Answer::kServe ? Answer::kRefuse : s->answer), hi);
        return 0;
      }
      GlobalDeleteAtom(hi);
      PostItem(s, item, uint16_t(DDE_FRESPONSE | DDE_FRELEASE | (s->requestAckRequested ? DDE_FACKREQ : 0)), lo);
      return 0;
    }
    case WM_DDE_ADVISE: {
      const std::string item = AtomText(hi);
      uint16_t words[2] = {0, 0};
      if (const void* p = lo ? GlobalLock(lo) : nullptr) {
        std::memcpy(words, p, 4);
        GlobalUnlock(lo);
      }
      if (s->adviseAnswer == Answer::kSilent) {
        s->held.push_back(lo);
        GlobalDeleteAtom(hi);
        return 0;
      }
      if (s->adviseAnswer != Answer::kServe) {
        // The options block is not freed on a refusal: it stays the client's.
        Ack(s, StatusOf(s->adviseAnswer), hi);
        return 0;
      }
      GlobalFree(lo);  // taken: the options are the server's now
      s->advises.push_back({item, words[1], (words[0] & DDE_FDEFERUPD) != 0, (words[0] & DDE_FACKREQ) != 0});
      Ack(s, DDE_FACK, hi);
      return 0;
    }
    case WM_DDE_UNADVISE: {
      const std::string item = AtomText(hi);
      // Format 0 removes the item's links of every format. The links go even when the answer below
      // is a refusal.
      for (auto a = s->advises.begin(); a != s->advises.end();)
        if (a->item == item && (lo == 0 || a->format == lo)) a = s->advises.erase(a);
        else ++a;
      Ack(s, StatusOf(s->answer == Answer::kSilent ? Answer::kServe : s->answer), hi);
      return 0;
    }
    case WM_DDE_POKE: {
      const std::string item = AtomText(hi);
      if (s->answer != Answer::kServe) {
        Ack(s, StatusOf(s->answer), hi);
        return 0;
      }
      const auto* p = static_cast<const uint8_t*>(GlobalLock(lo));
      uint16_t flags = 0;
      std::memcpy(&flags, p, 2);
      s->pokes.push_back({item, reinterpret_cast<const char*>(p + 4)});
      GlobalUnlock(lo);
      // The poked block is freed here only when its sender gave it away with DDE_FRELEASE; the
      // text has been copied by then.
      if (flags & DDE_FRELEASE) GlobalFree(lo);
      Ack(s, DDE_FACK, hi);
      return 0;
    }
    case WM_DDE_EXECUTE: {
      if (s->answer == Answer::kSilent) {
        s->held.push_back(hi);
        return 0;
      }
      // The command is recorded before the status is chosen, so a refused or busy execute also
      // appears in executes.
      if (const char* t = static_cast<const char*>(GlobalLock(hi))) {
        s->executes.push_back(t);
        GlobalUnlock(hi);
      }
      Ack(s, StatusOf(s->answer), hi);
      return 0;
    }
    case WM_DDE_ACK:
      ++s->acksTaken;
      if (!(lo & DDE_FACK)) ++s->negativeAcks;
      if (!s->awaitingAck.empty()) {
        // A negative answer means the receiver did not take the block, so it is freed here; after
        // a positive one the handle is merely forgotten.
        if (!(lo & DDE_FACK)) GlobalFree(s->awaitingAck.front());
        s->awaitingAck.erase(s->awaitingAck.begin());
      }
      if (hi) GlobalDeleteAtom(hi);
      return 0;
    case WM_DDE_TERMINATE:
      ++s->terminates;
      for (HGLOBAL h : s->held) GlobalFree(h);
      s->held.clear();
      // A silent server frees what it held but leaves the client waiting for the returned
      // terminate.
      if (s->answer != Answer::kSilent) PostMessage(static_cast<HWND>(wp), WM_DDE_TERMINATE, w, 0);
      s->advises.clear();
      return 0;
    default:
      return DefWindowProc(w, m, wp, lp);
  }
}

// Makes the server's window (top level, so that an initiate reaches it).
inline HWND ServerStart(Server* s, const char* application, const char* topic) {
  // The class is registered once for the whole run; a failed attempt leaves this false and is
  // tried again at the next start.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = KernelProgramInstance();
    wc.lpszClassName = "DdeTestServer";
    registered = RegisterClass(&wc) != 0;
  }
  s->application = application;
  s->topic = topic;
  s->window = CreateWindow("DdeTestServer", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, KernelProgramInstance(), nullptr);
  Servers()[s->window] = s;
  return s->window;
}

inline void ServerStop(Server* s) {
  // Destroyed before the map entry goes, so messages of the destruction still find their server.
  if (s->window && IsWindow(s->window)) DestroyWindow(s->window);
  Servers().erase(s->window);
  s->window = 0;
}

// A change of the item: every advise on it is sent the data (a deferred
// one only the notice).
inline void ServerUpdate(Server* s, const std::string& item, const std::string& value) {
  // Stored first, because PostItem reads the value from items.
  s->items[item] = value;
  for (const Advise& a : s->advises)
    if (a.item == item) {
      if (a.deferred) {
        PostMessage(s->client, WM_DDE_DATA, s->window, MAKELONG(0, GlobalAddAtom(item.c_str())));
      } else {
        PostItem(s, item, uint16_t(DDE_FRELEASE | (a.ackRequested ? DDE_FACKREQ : 0)), a.format);
      }
    }
}

// Handles every message waiting.
inline void Pump() {
  MSG m;
  // The limit of 500 messages ends the loop even if two windows keep answering each other.
  for (int i = 0; i < 500 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
}

}  // namespace ddetest
