/*
 * Converts null-terminated text between character sets, one character at a time, by way of its
 * Unicode code point: Convert decodes from one side and encodes to the other. The program's own
 * set is a mixture, with characters of a native group written plainly and others introduced by a
 * group byte below 32. Single-byte sets go through tables, double-byte sets through iconv
 * descriptors, and both are made on first use under g_lock. CharLength relies on the same decoder,
 * and Search uses it to step over whole characters.
 */
#include "clscodec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "../country/cp_tables.h"

namespace cls {
namespace {

// Marks a byte that has no character. It may stand in a decode table but is kept out of the encode
// maps.
constexpr uint32_t kNoChar = 0xFFFD;

// A row's position also indexes g_single and g_multi. Group 0 means the set has no group byte, and
// a non-null last column takes precedence over iconv for the upper half.
const SetDef kSets[] = {
    {80, 7, false, "DOS 437", "IBM437", kCp437High},
    {81, 8, false, "DOS 850", "IBM850", kCp850High},
    {82, 1, false, "Windows ANSI", "CP1252", nullptr},
    {83, 25, false, "DOS 860", "IBM860", nullptr},
    {84, 26, false, "DOS 863", "IBM863", nullptr},
    {85, 27, false, "DOS 865", "IBM865", nullptr},
    {86, 31, false, "ISO 8859-1", "ISO-8859-1", nullptr},
    {8, 30, false, "Macintosh", "MACINTOSH", nullptr},
    {9, 0, false, "ASCII", "ASCII", nullptr},
    {1, 2, false, "Windows 1250", "CP1250", nullptr},
    {2, 3, false, "Windows 1251", "CP1251", nullptr},
    {4, 4, false, "Windows 1253", "CP1253", nullptr},
    {11, 5, false, "Windows 1254", "CP1254", nullptr},
    {13, 6, false, "Windows 1257", "CP1257", nullptr},
    {14, 24, false, "DOS 852", "IBM852", nullptr},
    {7, 28, false, "DOS 866", "IBM866", nullptr},
    {18, 29, false, "KOI8-R", "KOI8-R", nullptr},
    {96, 16, true, "Shift JIS", "CP932", nullptr},
    {26, 17, true, "GBK", "GBK", nullptr},
    {24, 18, true, "Big5", "BIG5", nullptr},
    {27, 19, true, "Korean", "UHC", nullptr},
};
constexpr size_t kSetCount = sizeof kSets / sizeof kSets[0];

// The order in which the program's groups are tried for a character that
// its native group lacks.
constexpr BYTE kGroupOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 27, 28, 29, 30, 31, 16, 17, 18, 19};

// Valid only for a pointer into kSets, as FindSet and GroupDef return.
size_t IndexOf(const SetDef* d) { return static_cast<size_t>(d - kSets); }

const SetDef* GroupDef(BYTE g) {
  // Without this test group 0 would find the ASCII row.
  if (g == 0) return nullptr;
  for (const SetDef& d : kSets)
    if (d.group == g) return &d;
  return nullptr;
}

// Single-byte sets: byte to character and back, made on first use.
struct SingleTable {
  uint32_t decode[256];
  // Holds bytes from 128 up only; SingleEncode deals with ASCII before looking here.
  std::unordered_map<uint32_t, uint8_t> encode;
};

// Double-byte sets: iconv both ways.
struct MultiCodec {
  // The value -1 means not open, so an open that failed is tried again at the next use.
  iconv_t in = reinterpret_cast<iconv_t>(-1);   // set -> UTF-32LE
  iconv_t out = reinterpret_cast<iconv_t>(-1);  // UTF-32LE -> set
};

std::mutex g_lock;
std::array<SingleTable*, kSetCount> g_single{};
std::array<MultiCodec, kSetCount> g_multi{};

// The tables are made on first use and kept for the library's life; an
// unload gives them back.
__attribute__((destructor)) void TablesRelease() {
  for (SingleTable*& t : g_single) {
    delete t;
    t = nullptr;
  }
}

// Decodes n bytes, at most 4, that should form exactly one character. The flag incomplete tells a
// lead byte still waiting for its second byte from bytes that are simply wrong.
uint32_t IconvOne(iconv_t cd, const uint8_t* bytes, size_t n, bool* incomplete) {
  *incomplete = false;
  if (cd == reinterpret_cast<iconv_t>(-1)) return kNoChar;
  // Returns the descriptor to its initial state, so that an earlier failed call cannot affect this
  // one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char inbuf[4];
  std::memcpy(inbuf, bytes, n);
  char* src = inbuf;
  size_t left = n;
  uint8_t outbuf[16];
  char* dst = reinterpret_cast<char*>(outbuf);
  size_t room = sizeof outbuf;
  size_t r = iconv(cd, &src, &left, &dst, &room);
  if (r == static_cast<size_t>(-1)) {
    *incomplete = errno == EINVAL;
    return kNoChar;
  }
  // One UTF-32 character is 4 bytes; any other amount of output is not a single character.
  if (sizeof outbuf - room != 4) return kNoChar;
  return outbuf[0] | (outbuf[1] << 8) | (outbuf[2] << 16) | (static_cast<uint32_t>(outbuf[3]) << 24);
}

// The lock is held for the whole build, so a second thread waits and then finds the finished
// table.
const SingleTable& Single(const SetDef* d) {
  size_t i = IndexOf(d);
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_single[i] != nullptr) return *g_single[i];
  auto* t = new SingleTable;
  iconv_t cd = iconv_open("UTF-32LE", d->iconvName);
  const SingleTable* ansi = nullptr;
  if (d->dosHigh != nullptr) {
    // The country driver's table says what Windows-1252 has of the page.
    const SetDef* a = FindSet(kClsSetAnsi);
    // Calling Single here would lock g_lock a second time and hang, so the ANSI table is filled in
    // place and stored for later use.
    if (g_single[IndexOf(a)] == nullptr) {
      // Built here without recursion through the lock.
      auto* at = new SingleTable;
      iconv_t acd = iconv_open("UTF-32LE", a->iconvName);
      for (int b = 0; b < 256; ++b) {
        bool inc = false;
        uint8_t byte = static_cast<uint8_t>(b);
        uint32_t c = b < 128 ? static_cast<uint32_t>(b) : IconvOne(acd, &byte, 1, &inc);
        // The same rule as in the main loop below, so the ANSI table comes out alike whichever
        // path builds it: byte 0x81 becomes U+0081.
        if (c == kNoChar && b >= 0x80 && b < 0xA0) c = static_cast<uint32_t>(b);
        at->decode[b] = c;
      }
      if (acd != reinterpret_cast<iconv_t>(-1)) iconv_close(acd);
      for (int b = 255; b >= 128; --b)
        if (at->decode[b] != kNoChar) at->encode[at->decode[b]] = static_cast<uint8_t>(b);
      g_single[IndexOf(a)] = at;
    }
    ansi = g_single[IndexOf(a)];
  }
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    uint32_t c;
    bool inc = false;
    if (b < 128) {
      c = static_cast<uint32_t>(b);
    } else if (ansi != nullptr && d->dosHigh[b - 128] != '?') {
      // The page's table gives a Windows-1252 byte, not a character: if its entry for byte 130 is
      // 0xE9, that byte decodes to é. An entry of '?' means there is no such byte, and iconv
      // decides.
      c = ansi->decode[d->dosHigh[b - 128]];
    } else {
      c = IconvOne(cd, &byte, 1, &inc);
      // Windows keeps the undefined places of its sets as the C1 controls.
      if (c == kNoChar && b < 0xA0 && d->set == kClsSetAnsi) c = static_cast<uint32_t>(b);
    }
    t->decode[b] = c;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  // Going downwards lets the lowest byte win when two bytes decode to the same character.
  for (int b = 255; b >= 128; --b)
    if (t->decode[b] != kNoChar) t->encode[t->decode[b]] = static_cast<uint8_t>(b);
  g_single[i] = t;
  return *t;
}

MultiCodec& Multi(const SetDef* d) {
  size_t i = IndexOf(d);
  std::lock_guard<std::mutex> hold(g_lock);
  MultiCodec& m = g_multi[i];
  if (m.in == reinterpret_cast<iconv_t>(-1)) m.in = iconv_open("UTF-32LE", d->iconvName);
  if (m.out == reinterpret_cast<iconv_t>(-1)) m.out = iconv_open(d->iconvName, "UTF-32LE");
  return m;
}

// One character of a double-byte set at p: its bytes (1 or 2), 0 when broken.
size_t MultiDecode(const SetDef* d, const uint8_t* p, uint32_t* cp) {
  if (p[0] < 0x80) {
    *cp = p[0];
    return 1;
  }
  MultiCodec& m = Multi(d);
  bool incomplete = false;
  // One byte is tried first because these sets have single-byte characters above 127 too: in Shift
  // JIS 0xB1 is a half-width katakana. Only a lead byte goes on to the pair.
  uint32_t c = IconvOne(m.in, p, 1, &incomplete);
  if (c != kNoChar) {
    *cp = c;
    return 1;
  }
  // A lead byte right before the terminator is broken; pairing it with the zero would carry the
  // caller past the end.
  if (!incomplete || p[1] == 0) return 0;
  c = IconvOne(m.in, p, 2, &incomplete);
  if (c == kNoChar) return 0;
  *cp = c;
  return 2;
}

// The bytes of a character in a double-byte set (1 or 2), 0 when it lacks it.
size_t MultiEncode(const SetDef* d, uint32_t cp, uint8_t out[2]) {
  if (cp < 0x80) {
    out[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  MultiCodec& m = Multi(d);
  if (m.out == reinterpret_cast<iconv_t>(-1)) return 0;
  iconv(m.out, nullptr, nullptr, nullptr, nullptr);
  // Written out low byte first to match UTF-32LE whatever the machine's byte order.
  uint8_t in[4] = {static_cast<uint8_t>(cp), static_cast<uint8_t>(cp >> 8), static_cast<uint8_t>(cp >> 16),
                   static_cast<uint8_t>(cp >> 24)};
  char* src = reinterpret_cast<char*>(in);
  size_t left = 4;
  char buf[8];
  char* dst = buf;
  size_t room = sizeof buf;
  if (iconv(m.out, &src, &left, &dst, &room) == static_cast<size_t>(-1)) return 0;
  size_t n = sizeof buf - room;
  // The output has room for two bytes, so longer results count as lacking.
  if (n == 0 || n > 2) return 0;
  std::memcpy(out, buf, n);
  return n;
}

bool SingleEncode(const SetDef* d, uint32_t cp, uint8_t* out) {
  if (cp < 0x80) {
    *out = static_cast<uint8_t>(cp);
    return true;
  }
  const SingleTable& t = Single(d);
  auto it = t.encode.find(cp);
  if (it == t.encode.end()) return false;
  *out = it->second;
  return true;
}

// An unknown group, or 0, falls back to Windows ANSI, so the result is not null.
const SetDef* NativeDef(BYTE group) {
  const SetDef* d = GroupDef(group);
  return d != nullptr ? d : FindSet(kClsSetAnsi);
}

// One character of the program's set: its bytes, 0 when broken.
size_t ProgramDecode(BYTE native, const uint8_t* p, uint32_t* cp) {
  // Below 32 a byte may introduce a character of another group: 1, 0xE9 is é from Windows ANSI;
  // 16, 0x88, 0x9F is a Shift JIS pair; 16, 16, 0xB1 is a single-byte Shift JIS character, its
  // group byte doubled.
  uint8_t b = p[0];
  if (b < 32) {
    const SetDef* g = GroupDef(b);
    if (g != nullptr && !g->multiByte) {
      if (p[1] == 0) return 0;
      if (p[1] >= 128) {
        *cp = Single(g).decode[p[1]];
        return 2;
      }
    } else if (g != nullptr) {
      // The third byte is looked at only when the second is not zero, so reading stops at the
      // terminator.
      if (p[1] == 0 || p[2] == 0) return 0;
      if (p[1] == b && p[2] >= 128) {
        // The zero keeps MultiDecode from taking a following byte, so a lead byte alone comes out
        // as broken.
        uint8_t one[2] = {p[2], 0};
        return MultiDecode(g, one, cp) == 1 ? 3 : 0;
      }
      if (p[1] >= 128) {
        uint8_t two[3] = {p[1], p[2], 0};
        // A result of 1 means the first byte is a character by itself, which has to be written in
        // the doubled form.
        return MultiDecode(g, two, cp) == 2 ? 3 : 0;
      }
    }
    *cp = b;
    // Reached by bytes that are no group byte, such as tab, and by group bytes followed by plain
    // ones: they stand for themselves.
    return 1;
  }
  if (b < 128) {
    *cp = b;
    return 1;
  }
  const SetDef* n = NativeDef(native);
  if (!n->multiByte) {
    *cp = Single(n).decode[b];
    return 1;
  }
  return MultiDecode(n, p, cp);
}

// Tries the native group first, which needs no prefix, then the others in kGroupOrder, and gives
// "?" when none has the character. With native group 1, é is the single byte 0xE9; a Cyrillic
// letter gets the prefix 2 or that of another group.
std::string ProgramEncode(BYTE native, uint32_t cp) {
  // A control character whose byte is one of the program's group bytes would
  // be read as the start of a character: the program's set lacks it.
  if (cp < 32 && GroupDef(static_cast<BYTE>(cp)) != nullptr) return "?";
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  const SetDef* n = NativeDef(native);
  uint8_t bytes[2];
  if (!n->multiByte) {
    if (SingleEncode(n, cp, bytes)) return std::string(1, static_cast<char>(bytes[0]));
  } else if (size_t k = MultiEncode(n, cp, bytes); k != 0) {
    return std::string(reinterpret_cast<char*>(bytes), k);
  }
  for (BYTE g : kGroupOrder) {
    const SetDef* d = GroupDef(g);
    if (d == nullptr || d == n) continue;
    if (!d->multiByte) {
      if (SingleEncode(d, cp, bytes)) return std::string{static_cast<char>(g), static_cast<char>(bytes[0])};
    } else if (size_t k = MultiEncode(d, cp, bytes); k == 1) {
      // The doubled group byte tells ProgramDecode that one byte follows and not a pair.
      return std::string{static_cast<char>(g), static_cast<char>(g), static_cast<char>(bytes[0])};
    } else if (k == 2) {
      return std::string{static_cast<char>(g), static_cast<char>(bytes[0]), static_cast<char>(bytes[1])};
    }
  }
  return "?";
}

size_t Decode(Side s, const uint8_t* p, uint32_t* cp) {
  if (s.set == kClsSetProgram) return ProgramDecode(s.group, p, cp);
  const SetDef* d = FindSet(s.set);
  if (d == nullptr) return 0;
  if (d->multiByte) return MultiDecode(d, p, cp);
  *cp = Single(d).decode[p[0]];
  return 1;
}

std::string Encode(Side s, uint32_t cp) {
  if (s.set == kClsSetProgram) return ProgramEncode(s.group, cp);
  const SetDef* d = FindSet(s.set);
  uint8_t bytes[2];
  if (d == nullptr) return "?";
  if (d->multiByte) {
    size_t k = MultiEncode(d, cp, bytes);
    return k != 0 ? std::string(reinterpret_cast<char*>(bytes), k) : "?";
  }
  return SingleEncode(d, cp, bytes) ? std::string(1, static_cast<char>(bytes[0])) : "?";
}

// Upper-cases by the Latin-1 layout. 0xF7 is the division sign, whose counterpart 0xD7 is the
// multiplication sign, and 0xFF has no capital in this range, so both stay.
uint8_t Fold(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 32);
  return c;
}

}  // namespace

// The array is built once, at the first call, and stays valid afterwards. It starts zeroed and a
// name is copied one byte short of its field, so each name is terminated.
const ClsSetInfo* SetTable(size_t* count) {
  static const auto table = [] {
    std::array<ClsSetInfo, kSetCount> t{};
    for (size_t i = 0; i < kSetCount; ++i) {
      t[i].set = kSets[i].set;
      t[i].group = kSets[i].group;
      t[i].multiByte = kSets[i].multiByte ? 1 : 0;
      std::strncpy(t[i].name, kSets[i].name, sizeof t[i].name - 1);
    }
    return t;
  }();
  *count = kSetCount;
  return table.data();
}

const SetDef* FindSet(int16_t set) {
  for (const SetDef& d : kSets)
    if (d.set == set) return &d;
  return nullptr;
}

bool KnownGroup(BYTE group) { return GroupDef(group) != nullptr; }

// The capacity includes the terminator. On a broken character or lack of room, out still holds the
// characters converted so far, terminated, and len gives their bytes. A character the target lacks
// becomes "?" and is no error.
int16_t Convert(Side from, Side to, const char* text, char* out, size_t capacity, size_t* len) {
  *len = 0;
  if (capacity == 0) return kClsErrNoRoom;
  out[0] = 0;
  if ((from.set != kClsSetProgram && FindSet(from.set) == nullptr) ||
      (to.set != kClsSetProgram && FindSet(to.set) == nullptr))
    return kClsErrUnknownSet;
  size_t room = capacity - 1;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  size_t n = 0;
  while (*p != 0) {
    uint32_t cp = 0;
    size_t k = Decode(from, p, &cp);
    if (k == 0) {
      out[n] = 0;
      *len = n;
      return kClsErrBroken;
    }
    std::string piece = Encode(to, cp);
    // A character is written whole or not at all: with capacity 5 and two characters of 3 bytes,
    // the result is the first one and kClsErrNoRoom.
    if (n + piece.size() > room) {
      out[n] = 0;
      *len = n;
      return kClsErrNoRoom;
    }
    std::memcpy(out + n, piece.data(), piece.size());
    n += piece.size();
    p += k;
  }
  out[n] = 0;
  *len = n;
  return 0;
}

// Gives 0 only at the end of the text. In the program's set, 16, 0x88 and then the terminator is
// broken and counts as 2.
size_t CharLength(Side side, const char* text) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (p[0] == 0) return 0;
  uint32_t cp = 0;
  size_t k = Decode(side, p, &cp);
  if (k != 0) return k;
  // A broken character counts as its bytes up to the terminator, at most
  // the length a whole one would have.
  size_t n = 1;
  while (n < 3 && p[n] != 0) ++n;
  return side.set == kClsSetProgram ? n : 1;
}

// Compares bytes, not characters, and an empty pattern finds nothing. With kClsSearchWhole it
// moves on by whole characters, so a match cannot start on the second byte of a pair.
const char* Search(Side side, const char* text, const char* pattern, WORD mode) {
  size_t m = std::strlen(pattern);
  if (m == 0) return nullptr;
  bool noCase = (mode & kClsSearchNoCase) != 0;
  bool whole = (mode & kClsSearchWhole) != 0;
  for (const char* p = text; *p != 0;) {
    size_t i = 0;
    while (i < m && p[i] != 0) {
      uint8_t a = static_cast<uint8_t>(p[i]), b = static_cast<uint8_t>(pattern[i]);
      if (noCase ? Fold(a) != Fold(b) : a != b) break;
      ++i;
    }
    if (i == m) return p;
    size_t step = whole ? CharLength(side, p) : 1;
    p += step != 0 ? step : 1;
  }
  return nullptr;
}

}  // namespace cls
