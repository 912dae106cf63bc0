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
//
// At the end of a conversation (WM_DDE_TERMINATE both ways) nothing more is
// acknowledged. As in Windows, a program frees the blocks of the messages it
// takes after posting its terminate, except data and pokes without
// fRelease, and a block waiting for an ACK that does not come is freed by
// its receiver when it was to free it on the ACK (released data and pokes,
// advise options, commands), else it stays the sender's. The layer frees the
// other side's copy to match: on the receiving side the copies the program
// does not free, once it has handled them (or at once for those it saw
// before, or when its window goes with them unread); on the sending side the
// originals the receiver was to free, when the partner's terminate arrives
// (after every ACK it sent) or the window goes.
//
// Data of the bitmap, metafile picture, DIB and palette formats holds a
// handle, not the data: the object behind it crosses with the block as a
// copy of its own, the receiver's block names the copy, and whoever frees a
// block of such data (the program or the layer) frees its object with it.
#include <algorithm>
#include <cstring>
#include <list>

#include "gdi_bridge.h"
#include "user_impl.h"

#include <win/dde.h>
#include <win/kernel.h>

namespace user {

namespace {

// A block this program posted to another and still answers for.
struct Sent {
  HWND to, from;
  UINT msg;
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
  WORD flags;          // of data, pokes and advise options
  bool appFreesOnAck;  // a positive ACK means the program freed the copy
  bool untilEnd;       // no ACK will come: freed when the conversation ends
  bool seen = false;       // the program took its message
  bool ended = false;      // this side's terminate went while it was queued
  bool takenLate = false;  // ... and the program took it after that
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
WORD WordAt(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

constexpr WORD kCfBitmap = 2, kCfMetafilePict = 3, kCfDib = 8, kCfPalette = 9;
constexpr size_t kHandleAt = 4;  // DDEDATA: flags, format, then the value
constexpr UINT kMoveableShare = 0x0002 | 0x2000;

// The handle-format value of a data or poke block: its format and handle.
bool HandleValue(UINT msg, const BYTE* p, size_t n, WORD* cf, WORD* handle) {
  if ((msg != WM_DDE_DATA && msg != WM_DDE_POKE) || !p || n < sizeof(DDEDATA) - 1) return false;
  WORD f = WordAt(p + 2);
  if (f != kCfBitmap && f != kCfMetafilePict && f != kCfDib && f != kCfPalette) return false;
  *cf = f;
  *handle = n >= kHandleAt + 2 ? WordAt(p + kHandleAt) : 0;
  return true;
}

std::vector<BYTE> GlobalBytes(HGLOBAL h) {
  std::vector<BYTE> d;
  const BYTE* p = h ? static_cast<const BYTE*>(GlobalLock(h)) : nullptr;
  if (p) d.assign(p, p + GlobalSize(h));
  if (h) GlobalUnlock(h);
  return d;
}

HGLOBAL GlobalOf(const BYTE* p, size_t n) {
  HGLOBAL h = GlobalAlloc(kMoveableShare, static_cast<DWORD>(std::max<size_t>(n, 1)));
  BYTE* q = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
  if (q && n) std::memcpy(q, p, n);
  if (h) GlobalUnlock(h);
  return h;
}

#ifdef USER_HAVE_GDI_H
bool HaveObjects() {
  return &GdiWriteBmpFile != nullptr && &GdiLoadBmpFile != nullptr && &GetObject != nullptr &&
         &CreatePalette != nullptr && &GetPaletteEntries != nullptr && &GdiGetMetaFileBytes != nullptr &&
         &GdiMetaFileFromBytes != nullptr && &DeleteMetaFile != nullptr && &DeleteObject != nullptr;
}
#endif

// The bytes of the object a handle of format cf names: a bitmap as a .BMP
// file (one bit a pixel when it is monochrome, else 24), a palette as its
// entries, a metafile picture as its header and the metafile's bytes, a DIB
// as its block. Empty when the handle names no such object.
std::vector<BYTE> ObjectBytes(WORD cf, WORD handle) {
  std::vector<BYTE> out;
  if (!handle) return out;
  if (cf == kCfDib) return GlobalBytes(handle);
#ifdef USER_HAVE_GDI_H
  if (!HaveObjects()) return out;
  if (cf == kCfBitmap) {
    BITMAP bm{};
    if (GetObject(handle, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return out;
    int bits = bm.bmBitsPixel == 1 && bm.bmPlanes == 1 ? 1 : 24;
    size_t n = GdiWriteBmpFile(handle, bits, nullptr, 0);
    out.resize(n);
    if (!n || GdiWriteBmpFile(handle, bits, out.data(), n) != n) out.clear();
  } else if (cf == kCfPalette) {
    PALETTEENTRY pe[256];
    UINT n = GetPaletteEntries(handle, 0, 256, pe);
    out.assign(reinterpret_cast<BYTE*>(pe), reinterpret_cast<BYTE*>(pe) + n * sizeof(PALETTEENTRY));
  } else if (cf == kCfMetafilePict) {
    std::vector<BYTE> head = GlobalBytes(handle);
    if (head.size() < sizeof(METAFILEPICT)) return out;
    METAFILEPICT mp;
    std::memcpy(&mp, head.data(), sizeof mp);
    size_t n = GdiGetMetaFileBytes(mp.hMF, nullptr, 0);
    if (!n) return out;
    out.resize(sizeof mp + n);
    std::memcpy(out.data(), &mp, sizeof mp);
    if (GdiGetMetaFileBytes(mp.hMF, out.data() + sizeof mp, n) != n) out.clear();
  }
#endif
  return out;
}

// A new object of format cf from such bytes (which came from another
// program and are read as damaged anywhere); 0 when they make none.
WORD MakeObject(WORD cf, const std::vector<BYTE>& b) {
  if (b.empty()) return 0;
  if (cf == kCfDib) return GlobalOf(b.data(), b.size());
#ifdef USER_HAVE_GDI_H
  if (!HaveObjects()) return 0;
  if (cf == kCfBitmap) return GdiLoadBmpFile(b.data(), b.size());
  if (cf == kCfPalette) {
    size_t n = b.size() / sizeof(PALETTEENTRY);
    if (n == 0 || n > 256 || b.size() % sizeof(PALETTEENTRY)) return 0;
    std::vector<BYTE> lp(4 + n * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(n);
    std::memcpy(pal->palPalEntry, b.data(), n * sizeof(PALETTEENTRY));
    return CreatePalette(pal);
  }
  if (cf == kCfMetafilePict) {
    if (b.size() <= sizeof(METAFILEPICT)) return 0;
    METAFILEPICT mp;
    std::memcpy(&mp, b.data(), sizeof mp);
    mp.hMF = GdiMetaFileFromBytes(b.data() + sizeof mp, b.size() - sizeof mp);
    if (!mp.hMF) return 0;
    HGLOBAL g = GlobalOf(reinterpret_cast<const BYTE*>(&mp), sizeof mp);
    if (!g) DeleteMetaFile(mp.hMF);
    return g;
  }
#endif
  return 0;
}

// Frees the object a handle of format cf names, as a program that owns the
// data would: bitmaps and palettes as GDI objects, a metafile picture with
// its metafile, a DIB as global memory.
void FreeObject(WORD cf, WORD h) {
  if (!h) return;
  if (cf == kCfDib) {
    GlobalFree(h);
    return;
  }
#ifdef USER_HAVE_GDI_H
  if (!HaveObjects()) return;
  if (cf == kCfBitmap || cf == kCfPalette) {
    DeleteObject(h);
  } else if (cf == kCfMetafilePict) {
    std::vector<BYTE> head = GlobalBytes(h);
    if (head.size() >= sizeof(METAFILEPICT)) {
      METAFILEPICT mp;
      std::memcpy(&mp, head.data(), sizeof mp);
      DeleteMetaFile(mp.hMF);
    }
    GlobalFree(h);
  }
#endif
}

}  // namespace

void DdeFreeBlock(UINT msg, HGLOBAL h) {
  if (!h) return;
  std::vector<BYTE> b = GlobalBytes(h);
  WORD cf = 0, obj = 0;
  if (HandleValue(msg, b.data(), b.size(), &cf, &obj)) FreeObject(cf, obj);
  GlobalFree(h);
}

bool DdeObjectOut(UINT msg, const std::vector<BYTE>& block, std::vector<BYTE>* object) {
  WORD cf = 0, h = 0;
  object->clear();
  if (!HandleValue(msg, block.data(), block.size(), &cf, &h)) return false;
  *object = ObjectBytes(cf, h);
  return true;
}

WORD DdeObjectIn(UINT msg, std::vector<BYTE>* block, const std::vector<BYTE>& object) {
  WORD cf = 0, h = 0;
  if (!HandleValue(msg, block->data(), block->size(), &cf, &h) || block->size() < kHandleAt + 2) return 0;
  WORD made = MakeObject(cf, object);
  (*block)[kHandleAt] = static_cast<BYTE>(made);
  (*block)[kHandleAt + 1] = static_cast<BYTE>(made >> 8);
  return made;
}

bool DdeBlockMessage(UINT msg) {
  return msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE || msg == WM_DDE_EXECUTE;
}

bool DdeBlockWellFormed(UINT msg, const BYTE* p, size_t n) {
  switch (msg) {
    case WM_DDE_ADVISE: return n >= sizeof(DDEADVISE);
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
      // Flags and format; the value may be empty, but a handle format's
      // value is its handle.
      WORD cf = 0, h = 0;
      if (n < sizeof(DDEDATA) - 1) return false;
      return !HandleValue(msg, p, n, &cf, &h) || n >= kHandleAt + 2;
    }
    case WM_DDE_EXECUTE: return n > 0 && std::memchr(p, 0, n) != nullptr;  // a command text ends in the block
    default: return false;
  }
}

void DdePosted(HWND to, UINT msg, WPARAM from, LPARAM lp, const std::vector<BYTE>& block, bool whole) {
  uint32_t l = LPARAM32(lp);
  if (msg == WM_DDE_EXECUTE) {
    // The sender frees its commands on the ACK, which names them; at the
    // end of a conversation that never answered them they are the
    // receiver's (see DdePartnerEnded).
    if (HIWORD(l)) SentBlocks().push_back({to, static_cast<HWND>(from), msg, 0, HIWORD(l), false});
    return;
  }
  HGLOBAL h = LOWORD(l);
  ATOM item = HIWORD(l);
  // Refused over there: the sender's own.
  if (!h || !whole || !DdeBlockWellFormed(msg, block.data(), block.size())) return;
  WORD flags = FirstWord(block);
  if (msg == WM_DDE_DATA && !(flags & DDE_FACKREQ)) {
    if (flags & DDE_FRELEASE) DdeFreeBlock(msg, h);  // the receiver frees its copy
    return;
  }
  bool freeOnAck = msg == WM_DDE_ADVISE || (flags & DDE_FRELEASE);
  SentBlocks().push_back({to, static_cast<HWND>(from), msg, item, h, freeOnAck});
}

bool DdeReceived(HWND self, UINT msg, WPARAM partner, uint32_t sent, HGLOBAL copy, const std::vector<BYTE>& block,
                 bool whole) {
  bool exec = msg == WM_DDE_EXECUTE;
  WORD original = exec ? HIWORD(sent) : LOWORD(sent);
  ATOM item = exec ? 0 : HIWORD(sent);
  HWND from = static_cast<HWND>(partner);
  bool made = copy != 0;
  if (!IsWindow(self)) {  // the window went: nobody takes the copy
    if (made) DdeFreeBlock(msg, copy);
    return false;
  }
  if (!made || !whole || !DdeBlockWellFormed(msg, block.data(), block.size()) || GlobalSize(copy) != block.size()) {
    if (made) DdeFreeBlock(msg, copy);
    // The sender gets a negative ACK naming what it sent: its item, or its
    // own command handle.
    PostMessage(from, WM_DDE_ACK, self, MAKELONG(0, exec ? original : item));
    return false;
  }
  Received r{self, from, msg, item, copy, original, 0, false, false, false, false, false};
  if (!exec) {
    r.flags = FirstWord(block);
    if (msg == WM_DDE_DATA && !(r.flags & DDE_FACKREQ)) {
      if (r.flags & DDE_FRELEASE) return true;  // the program's from now on
      r.untilEnd = true;
    } else {
      r.appFreesOnAck = msg == WM_DDE_ADVISE || (r.flags & DDE_FRELEASE);
    }
  }
  ReceivedBlocks().push_back(r);
  return true;
}

namespace {

// The copy a queued or dispatched DDE message of this program carries.
std::list<Received>::iterator CopyOf(const MSG& m) {
  auto& v = ReceivedBlocks();
  uint32_t l = LPARAM32(m.lParam);
  HGLOBAL h = m.message == WM_DDE_EXECUTE ? HIWORD(l) : LOWORD(l);
  return std::find_if(v.begin(), v.end(), [&](const Received& r) {
    return r.self == m.hwnd && r.partner == static_cast<HWND>(m.wParam) && r.msg == m.message && r.copy == h;
  });
}

// A copy whose program has seen it and whose conversation is over: the
// layer frees what the program was never to free (data kept until the end,
// data and pokes without fRelease); what it frees itself (released data and
// pokes, advise options, commands it did not answer) is left to it.
bool LayerFreesSeen(const Received& r) {
  if (r.msg == WM_DDE_EXECUTE || r.msg == WM_DDE_ADVISE) return false;
  return r.untilEnd || !r.appFreesOnAck;
}

// A copy whose message the program took after its own terminate: a program
// frees the blocks of such messages, except data and pokes without fRelease,
// which the layer frees once the message has been handled.
bool LayerFreesLate(const Received& r) {
  return (r.msg == WM_DDE_DATA || r.msg == WM_DDE_POKE) && !(r.flags & DDE_FRELEASE);
}

}  // namespace

void DdeTaken(const MSG& m) {
  if (!DdeBlockMessage(m.message)) return;
  auto it = CopyOf(m);
  if (it == ReceivedBlocks().end()) return;
  if (it->ended) it->takenLate = true;
  else it->seen = true;
}

void DdeHandled(const MSG& m) {
  if (!DdeBlockMessage(m.message)) return;
  auto it = CopyOf(m);
  if (it == ReceivedBlocks().end() || !it->ended) return;
  if (LayerFreesLate(*it)) DdeFreeBlock(it->msg, it->copy);
  ReceivedBlocks().erase(it);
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
      if (!positive || !it->appFreesOnAck) DdeFreeBlock(it->msg, it->copy);
      v.erase(it);
      break;
    }
  return lp;
}

void DdeAckArrived(const MSG& m) {
  uint32_t l = LPARAM32(m.lParam);
  bool positive = LOWORD(l) & DDE_FACK;
  auto& v = SentBlocks();
  auto mine = [&](const Sent& x) { return x.from == m.hwnd && x.to == static_cast<HWND>(m.wParam); };
  // The ACK of an execute: the program frees its commands now.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (mine(*it) && it->msg == WM_DDE_EXECUTE && it->original == HIWORD(l)) {
      v.erase(it);
      return;
    }
  for (auto it = v.begin(); it != v.end(); ++it)
    if (mine(*it) && it->msg != WM_DDE_EXECUTE && it->item == HIWORD(l)) {
      if (positive && it->freeOnAck) DdeFreeBlock(it->msg, it->original);
      v.erase(it);
      return;
    }
}

void DdeConversationEnded(HWND self, HWND partner) {
  auto& v = ReceivedBlocks();
  for (auto it = v.begin(); it != v.end();) {
    if (it->self != self || it->partner != partner || it->ended) {
      ++it;
    } else if (it->seen) {
      if (LayerFreesSeen(*it)) DdeFreeBlock(it->msg, it->copy);
      it = v.erase(it);
    } else {
      // Still queued: the program takes it after its terminate.
      it->ended = true;
      ++it;
    }
  }
}

void DdePartnerEnded(HWND self, HWND partner) {
  // Every ACK the partner sent came before its terminate: what still waits
  // for one never gets it. As in Windows, the receiver of a block it was to
  // free frees it at the end (its copy, here), and so does the layer with
  // the original: released data and pokes, advise options and commands; the
  // rest stays the sender's, as a refused block would.
  auto& s = SentBlocks();
  for (auto it = s.begin(); it != s.end();) {
    if (it->from == self && it->to == partner) {
      if (it->freeOnAck || it->msg == WM_DDE_EXECUTE) DdeFreeBlock(it->msg, it->original);
      it = s.erase(it);
    } else {
      ++it;
    }
  }
}

void DdeWindowGone(HWND h) {
  // Its queued messages go unread: their copies are freed; of those it saw,
  // what the layer would free at the end of the conversation.
  auto& v = ReceivedBlocks();
  for (auto it = v.begin(); it != v.end();) {
    if (it->self != h) {
      ++it;
      continue;
    }
    bool unread = it->ended ? !it->takenLate : !it->seen;
    if (unread || (it->ended ? LayerFreesLate(*it) : LayerFreesSeen(*it))) DdeFreeBlock(it->msg, it->copy);
    it = v.erase(it);
  }
  auto& s = SentBlocks();
  for (auto it = s.begin(); it != s.end();) {
    if (it->from == h) {
      if (it->freeOnAck || it->msg == WM_DDE_EXECUTE) DdeFreeBlock(it->msg, it->original);
      it = s.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace user

WINLAYER_API BOOL DesktopFuzzDdeBlock(UINT msg, const BYTE* data, size_t size) {
  return user::DdeBlockWellFormed(msg, data, size) ? TRUE : FALSE;
}
