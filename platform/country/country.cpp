// The US English country driver "Z5WUSF": the country record, character
// classes and case forms of the native characters, collation, wildcard
// matching and the translation tables between DOS code pages and the
// program's characters. Bound by ordinal (the kernel's export table).
//
// The program's native group keeps its characters 128-255 as the
// single-byte characters of Windows-1252, so the ANSI table copies them
// unchanged; the native tables translate DOS code pages 437 and 850.
#include <cstring>

#include "country.h"
#include "cp_tables.h"

#include <win/kernel.h>

namespace {

// A translation table: `into` maps a code-page byte to the program's byte,
// `out` the reverse ('?' for characters the code page lacks).
struct XlatTable {
  uint8_t into[256];
  uint8_t out[256];
};

XlatTable makeTable(const uint8_t* high) {
  XlatTable t;
  for (int b = 0; b < 256; ++b) t.out[b] = b < 128 ? uint8_t(b) : uint8_t('?');
  for (int b = 0; b < 128; ++b) t.into[b] = uint8_t(b);
  for (int b = 128; b < 256; ++b) t.into[b] = high != nullptr ? high[b - 128] : uint8_t(b);
  for (int b = 255; b >= 128; --b)
    if (t.into[b] != '?' || b == '?') t.out[t.into[b]] = uint8_t(b);
  return t;
}

const XlatTable g_cp437 = makeTable(kCp437High);
const XlatTable g_cp850 = makeTable(kCp850High);
const XlatTable g_identity = makeTable(nullptr);

// US English: month-day-year dates, 12-hour times, "," thousands and "."
// decimals, "$" before the number; no lead bytes; native group 1.
const CountryRecord g_record = [] {
  CountryRecord r{};
  r.countryCode = 1;
  r.dateFormat = 0;
  r.timeFormat = 0;
  r.punctuation = 0;
  r.currencyPlacement = 0;
  r.nativeGroup = 1;
  std::memcpy(r.currencySymbol, "$", 2);
  r.displayByte = 0;
  return r;
}();

uint8_t g_keyboard[256];
const bool g_keyboardReady = [] {
  for (int i = 0; i < 256; ++i) g_keyboard[i] = uint8_t(i);
  return true;
}();

uint8_t classOf(uint16_t code) {
  if (code >= 256) return 8;   // no double-byte characters in this country
  if (code >= 128) return kAnsiClass[code - 128];
  if (code == ' ') return 4;
  if (code >= '0' && code <= '9') return 0x4A;
  if (code >= 'A' && code <= 'Z') return code <= 'F' ? 0x59 : 0x19;
  if (code >= 'a' && code <= 'z') return code <= 'f' ? 0x69 : 0x29;
  return code > ' ' && code < 127 ? 8 : 0;
}

uint8_t upperOf(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  return c >= 128 ? kAnsiUpper[c - 128] : c;
}

uint8_t lowerOf(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
  return c >= 128 ? kAnsiLower[c - 128] : c;
}

const CountryRecord* cRecord() { return &g_record; }
const void* cNativeTable(uint32_t) { return &g_cp437; }
const void* cSecondNative(uint32_t) { return &g_cp850; }
const void* cTableE() { return &g_identity; }
const void* cTableF() { return &g_identity; }
const void* cAnsiTable() { return &g_identity; }
const void* cKeyboardTable() { return g_keyboardReady ? g_keyboard : nullptr; }
uint16_t cVersion() { return 1; }
uint16_t cReserved() { return 0; }

uint16_t cClassTest(uint16_t mask, uint16_t code) { return code == 0 ? 0 : classOf(code) & mask; }

// Modes 1 and 2 (bit 3 ignored) give the upper and lower form; other modes
// leave the character as it is.
uint16_t cCaseMap(uint16_t code, uint16_t mode) {
  if (code >= 256) return code;
  uint16_t m = mode & ~8u;
  if (m == 1) return upperOf(uint8_t(code));
  if (m == 2) return lowerOf(uint8_t(code));
  return code;
}

// Collation: letters compare without case first, then by the bytes.
int16_t cCollate(const char* s1, const char* s2, uint16_t) {
  const auto* a = reinterpret_cast<const uint8_t*>(s1);
  const auto* b = reinterpret_cast<const uint8_t*>(s2);
  for (size_t i = 0;; ++i) {
    uint8_t x = upperOf(a[i]), y = upperOf(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  int c = std::strcmp(s1, s2);
  return int16_t(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Wildcards: '?' one character, '*' any run; letters match in either case.
int16_t cWildcard(const char* pattern, const char* text) {
  const char* p = pattern;
  const char* t = text;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*t != 0) {
    if (*p == '*') {
      star = p++;
      resume = t;
    } else if (*p != 0 && (*p == '?' || upperOf(uint8_t(*p)) == upperOf(uint8_t(*t)))) {
      ++p;
      ++t;
    } else if (star != nullptr) {
      p = star + 1;
      t = ++resume;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p == 0 ? 1 : 0;
}

int16_t translate(const uint8_t* map, const char* src, char* dst, uint16_t size) {
  if (size == 0) return 0;
  uint16_t i = 0;
  for (; src[i] != 0; ++i) {
    if (i + 1u >= size) {
      dst[i] = '\0';
      return 0;
    }
    uint8_t c = uint8_t(src[i]);
    dst[i] = char(map != nullptr ? map[c] : c);
  }
  dst[i] = '\0';
  return 1;
}

int16_t cIntoMbcs(const void* table, const char* src, char* dst, uint16_t size) {
  return translate(table != nullptr ? static_cast<const XlatTable*>(table)->into : nullptr, src, dst, size);
}

int16_t cOutOfMbcs(const void* table, const char* src, char* dst, uint16_t size) {
  return translate(table != nullptr ? static_cast<const XlatTable*>(table)->out : nullptr, src, dst, size);
}

// Number texts need no conversion in this country: digits, signs and the
// separators are ASCII.
int16_t cNumberText(uint16_t, const char* src, char* dst, uint16_t size) {
  return translate(nullptr, src, dst, size);
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kCtyRecord, cRecord)
  WINLAYER_EXPORT(kCtyNativeTable, cNativeTable)
  WINLAYER_EXPORT(kCtyTableE, cTableE)
  WINLAYER_EXPORT(kCtyTableF, cTableF)
  WINLAYER_EXPORT(kCtyClassTest, cClassTest)
  WINLAYER_EXPORT(kCtyCaseMap, cCaseMap)
  WINLAYER_EXPORT(kCtyCollate, cCollate)
  WINLAYER_EXPORT(kCtyWildcard, cWildcard)
  WINLAYER_EXPORT(kCtyIntoMbcs, cIntoMbcs)
  WINLAYER_EXPORT(kCtyOutOfMbcs, cOutOfMbcs)
  WINLAYER_EXPORT(kCtyNumberText, cNumberText)
  WINLAYER_EXPORT(kCtyAnsiTable, cAnsiTable)
  WINLAYER_EXPORT(kCtyVersion, cVersion)
  WINLAYER_EXPORT(kCtyReserved14, cReserved)
  WINLAYER_EXPORT(kCtyReserved15, cReserved)
  WINLAYER_EXPORT(kCtyReserved16, cReserved)
  WINLAYER_EXPORT(kCtySecondNative, cSecondNative)
  WINLAYER_EXPORT(kCtyKeyboardTable, cKeyboardTable)
WINLAYER_EXPORTS_END
