// Windows-1252 character classes, case mapping and collation, and the
// KERNEL/USER entries over them (AnsiUpper and friends, IsChar*).
#include <win/kernel.h>

#include "kansi.h"

#include <array>
#include <cstring>
#include <vector>

namespace kansi {
namespace {

struct Tables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> lowerOnly{};  // letters without a capital: ß ƒ ª º µ
};

// Case pairs beyond a-z and the Latin-1 letter block.
constexpr unsigned char kPairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

Tables build() {
  Tables t;
  for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
  auto pair = [&t](int up, int lo) {
    t.upper[lo] = static_cast<unsigned char>(up);
    t.lower[up] = static_cast<unsigned char>(lo);
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 32);  // × and ÷ are not letters
  for (const auto& p : kPairs) pair(p[0], p[1]);
  for (int c : {0xDF, 0x83, 0xAA, 0xBA, 0xB5}) t.lowerOnly[c] = true;
  return t;
}

const Tables& tables() {
  static const Tables t = build();
  return t;
}

// One collation element: primary weight, accent, case.
struct Element {
  uint16_t primary;
  uint8_t accent;
  uint8_t upper;
};

constexpr uint16_t kControl = 0x100;
constexpr uint16_t kSymbol = 0x200;
constexpr uint16_t kDigit = 0x400;
constexpr uint16_t kLetter = 0x500;

uint16_t letter(char base) { return static_cast<uint16_t>(kLetter + (base - 'a')); }

// The base letters of a character (empty when it is no letter).
std::string_view baseOf(unsigned char c) {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz";
  if (c >= 'a' && c <= 'z') return kAlphabet.substr(c - 'a', 1);
  if (c >= 'A' && c <= 'Z') return baseOf(static_cast<unsigned char>(c + 32));
  switch (c) {
    case 0xC6: case 0xE6: return "ae";
    case 0x8C: case 0x9C: return "oe";
    case 0xDF: return "ss";
    case 0xC7: case 0xE7: return "c";
    case 0xD0: case 0xF0: return "d";
    case 0xD1: case 0xF1: return "n";
    case 0xDD: case 0xFD: case 0xFF: case 0x9F: return "y";
    case 0x8A: case 0x9A: return "s";
    case 0x8E: case 0x9E: return "z";
    case 0x83: return "f";
    case 0xAA: return "a";
    case 0xBA: return "o";
    default: break;
  }
  if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5)) return "a";
  if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB)) return "e";
  if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF)) return "i";
  if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8 || (c >= 0xF2 && c <= 0xF6) || c == 0xF8) return "o";
  if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC)) return "u";
  return "";
}

void elementsOf(unsigned char c, std::vector<Element>& out) {
  const bool isUpper = tables().lower[c] != c;
  const std::string_view base = baseOf(c);
  if (!base.empty()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const uint8_t accent = plain ? 0 : tables().lower[c];  // the same accent in either case
    for (char b : base) out.push_back({letter(b), accent, isUpper});
    return;
  }
  if (c == 0xDE || c == 0xFE) {  // thorn sorts after z
    out.push_back({static_cast<uint16_t>(kLetter + 26), 0, isUpper});
    return;
  }
  if (c >= '0' && c <= '9') {
    out.push_back({static_cast<uint16_t>(kDigit + (c - '0')), 0, 0});
    return;
  }
  switch (c) {
    case 0xB9: out.push_back({static_cast<uint16_t>(kDigit + 1), 1, 0}); return;
    case 0xB2: out.push_back({static_cast<uint16_t>(kDigit + 2), 1, 0}); return;
    case 0xB3: out.push_back({static_cast<uint16_t>(kDigit + 3), 1, 0}); return;
    case 0xA0: out.push_back({static_cast<uint16_t>(kSymbol + ' '), 1, 0}); return;
    default: break;
  }
  const bool control = c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
  out.push_back({static_cast<uint16_t>((control ? kControl : kSymbol) + c), 0, 0});
}

}  // namespace

unsigned char Upper(unsigned char c) { return tables().upper[c]; }
unsigned char Lower(unsigned char c) { return tables().lower[c]; }
bool IsUpper(unsigned char c) { return tables().lower[c] != c; }
bool IsLower(unsigned char c) { return tables().upper[c] != c || tables().lowerOnly[c]; }
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int Collate(const unsigned char* a, const unsigned char* b, bool ignoreCase) {
  // Fast path: the same bytes.
  if (std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0) return 0;
  std::vector<Element> ea, eb;
  for (; *a; ++a) elementsOf(*a, ea);
  for (; *b; ++b) elementsOf(*b, eb);
  auto level = [&](auto key) -> int {
    const size_t n = ea.size() < eb.size() ? ea.size() : eb.size();
    for (size_t i = 0; i < n; ++i) {
      const int ka = key(ea[i]), kb = key(eb[i]);
      if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (ea.size() != eb.size()) return ea.size() < eb.size() ? -1 : 1;
    return 0;
  };
  if (int r = level([](const Element& e) { return static_cast<int>(e.primary); })) return r;
  if (int r = level([](const Element& e) { return static_cast<int>(e.accent); })) return r;
  if (ignoreCase) return 0;
  return level([](const Element& e) { return static_cast<int>(e.upper); });
}

}  // namespace kansi

namespace {

// A pointer whose high bits are zero carries one character in its low byte.
bool isCharArg(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

LPSTR mapString(LPSTR s, unsigned char (*map)(unsigned char)) {
  if (isCharArg(s)) {
    const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(map(c)));
  }
  for (char* p = s; *p; ++p) *p = static_cast<char>(map(static_cast<unsigned char>(*p)));
  return s;
}

UINT mapBuffer(LPSTR s, UINT len, unsigned char (*map)(unsigned char)) {
  if (!s) return 0;
  for (UINT i = 0; i < len; ++i) s[i] = static_cast<char>(map(static_cast<unsigned char>(s[i])));
  return len;
}

}  // namespace

WINLAYER_API LPSTR AnsiUpper(LPSTR s) { return mapString(s, kansi::Upper); }
WINLAYER_API LPSTR AnsiLower(LPSTR s) { return mapString(s, kansi::Lower); }
WINLAYER_API UINT AnsiUpperBuff(LPSTR s, UINT len) { return mapBuffer(s, len, kansi::Upper); }
WINLAYER_API UINT AnsiLowerBuff(LPSTR s, UINT len) { return mapBuffer(s, len, kansi::Lower); }

WINLAYER_API LPSTR AnsiNext(LPCSTR p) {
  if (!p) return nullptr;
  return const_cast<LPSTR>(*p ? p + 1 : p);
}

WINLAYER_API LPSTR AnsiPrev(LPCSTR start, LPCSTR p) {
  if (!p) return nullptr;
  return const_cast<LPSTR>(p > start ? p - 1 : p);
}

WINLAYER_API BOOL IsCharAlpha(char c) { return kansi::IsAlpha(static_cast<unsigned char>(c)); }
WINLAYER_API BOOL IsCharAlphaNumeric(char c) {
  return kansi::IsAlpha(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9');
}
WINLAYER_API BOOL IsCharUpper(char c) { return kansi::IsUpper(static_cast<unsigned char>(c)); }
WINLAYER_API BOOL IsCharLower(char c) { return kansi::IsLower(static_cast<unsigned char>(c)); }
