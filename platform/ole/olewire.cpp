// The messages between OLE clients and servers: see olewire.h.
#include "olewire.h"

#include <win/dde.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace olewire {

namespace {

// Turns a Msg into a posted WM_DDE_DATA and back again. Post writes the numbers of the message
// into a global atom, and its payload or a 16-bit object handle into a shared block; Take reads
// both back and gives the receiver a Msg of its own. Payload and ParsePayload share one byte
// layout, as do Post's snprintf and ParseHead, so each pair must change together. CopyData and
// FreeData know which formats hold a second object inside the block.
constexpr UINT kShared = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr size_t kHandleAt = 4;  // DDEDATA: flags, format, then the value
constexpr char kHeadTag[] = "OLE1 ";

void PutWord(std::vector<uint8_t>& v, uint16_t w) {
  v.push_back(static_cast<uint8_t>(w));
  v.push_back(static_cast<uint8_t>(w >> 8));
}
void PutDword(std::vector<uint8_t>& v, uint32_t d) {
  PutWord(v, static_cast<uint16_t>(d));
  PutWord(v, static_cast<uint16_t>(d >> 16));
}
// The length field is 16 bits, so longer text is cut without an error: 70000 bytes go out as their
// first 65535.
void PutText(std::vector<uint8_t>& v, const std::string& s) {
  size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
  PutWord(v, static_cast<uint16_t>(n));
  v.insert(v.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Keeps at <= n, so n - at cannot wrap. Comparing the remainder with the wanted size also avoids
// at + k, which could overflow for a large length read from the message.
struct Reader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  bool Word(uint16_t* w) {
    if (n - at < 2) return false;
    *w = static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
    at += 2;
    return true;
  }
  bool Dword(uint32_t* d) {
    uint16_t lo, hi;
    // When the second word is missing the first has already been consumed, so a caller has to give
    // up after a failure, as ParsePayload does.
    if (!Word(&lo) || !Word(&hi)) return false;
    *d = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
  }
  bool Bytes(size_t k, const uint8_t** out) {
    if (n - at < k) return false;
    *out = p + at;
    at += k;
    return true;
  }
};

}  // namespace

bool IsHandleFormat(UINT cf) { return cf == CF_BITMAP || cf == CF_METAFILEPICT || cf == CF_DIB; }

std::string FormatName(UINT cf) {
  if (!cf) return {};
  // Numbers below 0xC000 travel as decimal text, so CF_TEXT (1) becomes "#1"; registered formats
  // travel by name because their numbers are handed out at run time.
  if (cf < 0xC000) return "#" + std::to_string(cf);
  char name[128] = {};
  if (GetClipboardFormatName(cf, name, sizeof name) <= 0) return {};
  return name;
}

UINT FormatOf(const std::string& name) {
  if (name.empty()) return 0;
  if (name[0] == '#') {
    char* end = nullptr;
    unsigned long v = std::strtoul(name.c_str() + 1, &end, 10);
    // Refuses "#3x" for its tail, "#" for its zero value and "#49152" because that is 0xC000,
    // where registered numbers begin.
    if (!end || *end || v == 0 || v >= 0xC000) return 0;
    return static_cast<UINT>(v);
  }
  return RegisterClipboardFormat(name.c_str());
}

UINT NativeFormat() { return RegisterClipboardFormat("Native"); }
UINT OwnerLinkFormat() { return RegisterClipboardFormat("OwnerLink"); }
UINT ObjectLinkFormat() { return RegisterClipboardFormat("ObjectLink"); }

// The count includes the format name, so it is 1 even without strings. An empty message takes
// eight bytes: count 1, a zero name length and a four-byte zero size.
std::vector<uint8_t> Payload(const Msg& m) {
  std::vector<uint8_t> v;
  PutWord(v, static_cast<uint16_t>(m.strings.size() + 1));
  PutText(v, m.format);
  for (auto& s : m.strings) PutText(v, s);
  PutDword(v, static_cast<uint32_t>(m.data.size()));
  v.insert(v.end(), m.data.begin(), m.data.end());
  return v;
}

// Fills out as it goes, so after a failure it may hold some of the strings. Take parses into a
// local Msg for that reason and moves it out only on success.
bool ParsePayload(const uint8_t* p, size_t n, Msg* out) {
  Reader r{p, n};
  uint16_t count;
  if (!r.Word(&count) || count == 0) return false;
  out->strings.clear();
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t len;
    const uint8_t* s;
    if (!r.Word(&len) || !r.Bytes(len, &s)) return false;
    std::string text(reinterpret_cast<const char*>(s), len);
    if (text.find('\0') != std::string::npos) return false;
    if (i == 0) out->format = text;
    else out->strings.push_back(text);
  }
  uint32_t size;
  const uint8_t* d;
  // The data must end exactly where the buffer does; one byte more fails just as one byte less
  // does.
  if (!r.Dword(&size) || !r.Bytes(size, &d) || r.at != n) return false;
  out->data.assign(d, d + size);
  return true;
}

bool ParseHead(const char* text, Msg* out) {
  if (!text || std::strncmp(text, kHeadTag, sizeof kHeadTag - 1) != 0) return false;
  unsigned long seq = 0, op = 0;
  long a = 0, b = 0, c = 0;
  int used = 0;
  // %n is not counted in the result, so 5 means that every number was read. For "OLE1 7 5 1 0 0"
  // used is 9, and 5 + 9 is the index of the terminator, which the next test requires.
  if (std::sscanf(text + sizeof kHeadTag - 1, "%lu %lu %ld %ld %ld%n", &seq, &op, &a, &b, &c, &used) != 5)
    return false;
  if (text[sizeof kHeadTag - 1 + used] != 0 || seq > 0xFFFFFFFFul || op > 0xFFFF) return false;
  out->seq = static_cast<uint32_t>(seq);
  out->op = static_cast<uint16_t>(op);
  out->a = static_cast<int32_t>(a);
  out->b = static_cast<int32_t>(b);
  out->c = static_cast<int32_t>(c);
  return true;
}

HGLOBAL GlobalFromBytes(const void* p, size_t n, UINT flags) {
  // An empty value still gets a one-byte block, so a zero result means failure and not emptiness.
  HGLOBAL h = GlobalAlloc(flags, static_cast<DWORD>(n ? n : 1));
  if (!h) return 0;
  if (n) {
    void* q = GlobalLock(h);
    if (!q) {
      GlobalFree(h);
      return 0;
    }
    std::memcpy(q, p, n);
    GlobalUnlock(h);
  }
  return h;
}

std::vector<uint8_t> BytesOfGlobal(HGLOBAL h) {
  std::vector<uint8_t> v;
  if (!h) return v;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  // The length is what GlobalSize reports, and Take's exact size checks depend on that being the
  // size that was allocated.
  if (p) v.assign(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return v;
}

HANDLE CopyData(UINT cf, HANDLE h) {
  if (!h) return 0;
  if (cf == CF_BITMAP) {
    // The bitmap is copied by writing it as a 24-bit BMP in memory and loading that; the first
    // call only measures.
    size_t n = GdiWriteBmpFile(h, 24, nullptr, 0);
    if (!n) return 0;
    std::vector<uint8_t> b(n);
    if (GdiWriteBmpFile(h, 24, b.data(), n) != n) return 0;
    return GdiLoadBmpFile(b.data(), n);
  }
  if (cf == CF_METAFILEPICT) {
    std::vector<uint8_t> head = BytesOfGlobal(h);
    if (head.size() < sizeof(METAFILEPICT)) return 0;
    METAFILEPICT mp;
    std::memcpy(&mp, head.data(), sizeof mp);
    // The block holds just a handle to the metafile. Copying the bytes alone would leave two
    // blocks naming one metafile, and FreeData would delete it twice.
    HMETAFILE copy = CopyMetaFile(mp.hMF, nullptr);
    if (!copy) return 0;
    mp.hMF = copy;
    HGLOBAL g = GlobalFromBytes(&mp, sizeof mp, kShared);
    if (!g) DeleteMetaFile(copy);
    return g;
  }
  std::vector<uint8_t> b = BytesOfGlobal(h);
  return GlobalFromBytes(b.data(), b.size(), kShared);
}

void FreeData(UINT cf, HANDLE h) {
  if (!h) return;
  if (cf == CF_BITMAP) {
    DeleteObject(h);
    return;
  }
  if (cf == CF_METAFILEPICT) {
    std::vector<uint8_t> head = BytesOfGlobal(h);
    if (head.size() >= sizeof(METAFILEPICT)) {
      METAFILEPICT mp;
      std::memcpy(&mp, head.data(), sizeof mp);
      DeleteMetaFile(mp.hMF);
    }
  }
  GlobalFree(h);
}

bool Post(HWND to, HWND from, Msg& m) {
  char head[96];
  // The longest head is 57 characters: 5 for the tag, 10 and 5 for seq and op, 11 for each signed
  // number and 4 spaces.
  std::snprintf(head, sizeof head, "%s%lu %u %ld %ld %ld", kHeadTag, static_cast<unsigned long>(m.seq),
                unsigned{m.op}, long{m.a}, long{m.b}, long{m.c});
  WORD flags = DDE_FRELEASE;
  short cf = 0;
  // A message with a handle carries nothing but its head and the object; strings and data are sent
  // only in the payload branch, which also serves a handle format whose handle is 0.
  bool handle = IsHandleFormat(m.handleFormat) && m.handle;
  std::vector<uint8_t> block;
  if (handle) {
    cf = static_cast<short>(m.handleFormat);
    block.resize(kHandleAt + 2);
    block[kHandleAt] = static_cast<uint8_t>(m.handle);
    block[kHandleAt + 1] = static_cast<uint8_t>(m.handle >> 8);
  } else {
    block = Payload(m);
    block.insert(block.begin(), kHandleAt, uint8_t{0});
  }
  std::memcpy(block.data(), &flags, 2);
  std::memcpy(block.data() + 2, &cf, 2);
  HGLOBAL g = GlobalFromBytes(block.data(), block.size(), kShared);
  ATOM item = g ? GlobalAddAtom(head) : 0;
  // Until PostMessage succeeds the atom, the block and the object are still ours, so a failure at
  // any step gives back whatever was made.
  if (!g || !item || !PostMessage(to, WM_DDE_DATA, from, MAKELONG(g, item))) {
    if (item) GlobalDeleteAtom(item);
    if (g) GlobalFree(g);
    if (handle) FreeData(m.handleFormat, m.handle);
    m.handle = 0;
    return false;
  }
  m.handle = 0;  // the message's now
  return true;
}

bool Take(LPARAM lp, Msg* out) {
  uint32_t l = static_cast<uint32_t>(lp);
  HGLOBAL g = LOWORD(l);
  ATOM item = HIWORD(l);
  char head[256] = {};
  Msg m;
  if (!item || !GlobalGetAtomName(item, head, sizeof head) || !ParseHead(head, &m)) {
    // Not ours: only partners of ours talk to these windows, so this is
    // damaged; a released block is the receiver's to free.
    std::vector<uint8_t> b = BytesOfGlobal(g);
    // Without DDE_FRELEASE the block still belongs to its sender, so just the atom is dropped.
    if (b.size() >= kHandleAt && (b[0] | (b[1] << 8)) & DDE_FRELEASE) {
      UINT cf = static_cast<uint16_t>(b[2] | (b[3] << 8));
      if (IsHandleFormat(cf) && b.size() >= kHandleAt + 2)
        FreeData(cf, static_cast<HANDLE>(b[kHandleAt] | (b[kHandleAt + 1] << 8)));
      GlobalFree(g);
    }
    if (item) GlobalDeleteAtom(item);
    return false;
  }
  GlobalDeleteAtom(item);
  // The bytes are copied out before the block is freed, so the returns below have no block or atom
  // left to clean up.
  std::vector<uint8_t> b = BytesOfGlobal(g);
  if (g) GlobalFree(g);
  if (b.size() < kHandleAt) return false;
  short cf;
  std::memcpy(&cf, b.data() + 2, 2);
  // Going through uint16_t stops a number such as 0xC001 from being sign-extended out of the
  // short.
  UINT format = static_cast<UINT>(static_cast<uint16_t>(cf));
  if (IsHandleFormat(format)) {
    if (b.size() != kHandleAt + 2) return false;
    m.handleFormat = format;
    m.handle = static_cast<HANDLE>(b[kHandleAt] | (b[kHandleAt + 1] << 8));
    m.format = FormatName(format);
  } else if (!ParsePayload(b.data() + kHandleAt, b.size() - kHandleAt, &m)) {
    return false;
  }
  *out = std::move(m);
  return true;
}

void Drain(HWND w) {
  MSG m;
  // A null window would make PeekMessage take messages for every window of the thread, hence the
  // test of w.
  while (w && PeekMessage(&m, w, WM_DDE_DATA, WM_DDE_DATA, PM_REMOVE)) {
    Msg x;
    if (Take(m.lParam, &x)) FreeData(x.handleFormat, x.handle);
  }
}

}  // namespace olewire

WINLAYER_API BOOL OleFuzzWire(const BYTE* data, size_t size) {
  // A head up to the first NUL, then a payload.
  const BYTE* nul = static_cast<const BYTE*>(std::memchr(data, 0, size));
  olewire::Msg m;
  // ParseHead needs a terminator, which the string copy supplies when the input has none.
  if (!nul) return olewire::ParseHead(std::string(reinterpret_cast<const char*>(data), size).c_str(), &m);
  bool head = olewire::ParseHead(reinterpret_cast<const char*>(data), &m);
  size_t at = static_cast<size_t>(nul - data) + 1;
  // The payload is parsed even after a bad head, so both parsers see the input.
  bool body = olewire::ParsePayload(data + at, size - at, &m);
  if (body) {
    std::vector<uint8_t> again = olewire::Payload(m);
    olewire::Msg n;
    // A payload that was accepted must survive being written and read again with the same strings
    // and data.
    if (!olewire::ParsePayload(again.data(), again.size(), &n) || n.strings != m.strings || n.data != m.data)
      __builtin_trap();
  }
  return head && body;
}
