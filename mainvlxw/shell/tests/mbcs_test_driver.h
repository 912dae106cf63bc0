// A country driver of the tests: lead bytes 0x81-0x9F, native group 1,
// Latin letters 0xC0-0xDE (upper) and 0xE0-0xFE (lower), a double-byte
// blank 0x8140 whose upper form is ' ', a group-5 'a' (0x0561) that
// upper-cases to plain 'A', and 0x0245 whose upper form 0x0255 needs two
// bytes. Translation tables are byte maps; collation compares backwards so
// that a test can tell it was asked.
#pragma once

#include <cstring>

#include "country.h"
#include "mbcs.h"

namespace testdriver {

struct Table {
  uint8_t into[256];
  uint8_t out[256];
  char name;
};

inline Table MakeTable(char name, uint8_t from, uint8_t to) {
  Table t{};
  for (int i = 0; i < 256; ++i) t.into[i] = t.out[i] = uint8_t(i);
  t.into[from] = to;
  t.into[to] = from;
  t.out[to] = from;
  t.out[from] = to;
  t.name = name;
  return t;
}

inline const Table kNative = MakeTable('n', 0x82, 0xE9);   // a DOS code page's e-acute
inline const Table kSecond = MakeTable('s', 0x8A, 0xE8);
inline const Table kE = MakeTable('e', 0x41, 0x42);
inline const Table kF = MakeTable('f', 0x43, 0x44);
inline const Table kAnsi = MakeTable('a', 0x80, 0xA4);     // the euro sign
inline int nativeAsked = 0;

inline CountryRecord MakeRecord() {
  CountryRecord r{};
  r.countryCode = 49;
  r.nativeGroup = 1;
  r.leadBytes[0] = 0x81;
  r.leadBytes[1] = 0x9F;
  return r;
}
inline const CountryRecord kRecord = MakeRecord();

inline uint16_t ClassTest(uint16_t mask, uint16_t code) {
  uint16_t c = 8;
  if (code >= 0xC0 && code <= 0xDE) c = 1 | 8 | 16;
  if (code >= 0xE0 && code <= 0xFE) c = 1 | 8 | 32;
  if (code == 0xA0 || code == 0x8140) c = 4;
  return c & mask;
}

inline uint16_t CaseMap(uint16_t code, uint16_t mode) {
  uint16_t m = mode & ~8;
  if (m == 1) {
    if (code >= 0xE0 && code <= 0xFE) return uint16_t(code - 0x20);
    if (code >= 'a' && code <= 'z') return uint16_t(code - 0x20);
    if (code == 0x8140) return ' ';
    if (code == 0x0561) return 'A';
    if (code == 0x0245) return 0x0255;
  }
  if (m == 2) {
    if (code >= 0xC0 && code <= 0xDE) return uint16_t(code + 0x20);
    if (code >= 'A' && code <= 'Z') return uint16_t(code + 0x20);
  }
  return code;
}

inline int16_t Collate(const char* s1, const char* s2, uint16_t) {
  int c = std::strcmp(s1, s2);
  return int16_t(c < 0 ? 1 : c > 0 ? -1 : 0);
}

// '*' alone matches every text; otherwise texts must be equal.
inline int16_t Wildcard(const char* pattern, const char* text) {
  return int16_t(std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, text) == 0);
}

inline int16_t Map(const uint8_t* map, const char* src, char* dst, uint16_t size) {
  if (size == 0) return 0;
  uint16_t i = 0;
  for (; src[i] != 0; ++i) {
    if (i + 1u >= size) {
      dst[i] = 0;
      return 0;
    }
    dst[i] = char(map[uint8_t(src[i])]);
  }
  dst[i] = 0;
  return 1;
}

inline int16_t Into(const void* t, const char* s, char* d, uint16_t n) {
  return Map(t != nullptr ? static_cast<const Table*>(t)->into : kNative.into, s, d, n);
}
inline int16_t Out(const void* t, const char* s, char* d, uint16_t n) {
  return Map(t != nullptr ? static_cast<const Table*>(t)->out : kNative.out, s, d, n);
}
inline int16_t NumberText(uint16_t selector, const char* s, char* d, uint16_t n) {
  if (n < 3) return 0;
  d[0] = char('0' + selector);
  d[1] = ':';
  return Map(kNative.into, s, d + 2, uint16_t(n - 2));
}

inline const void* NativeTable(uint32_t arg) {
  ++nativeAsked;
  return arg == 7 ? &kNative : nullptr;
}
inline const void* SecondTable(uint32_t) { return &kSecond; }
inline const void* TableE() { return &kE; }
inline const void* TableF() { return &kF; }
inline const void* AnsiTable() { return &kAnsi; }

inline const CountryDriver kDriver = {
    &kRecord, &ClassTest, &CaseMap, &Collate, &Wildcard, &Into, &Out, &NumberText,
    &NativeTable, &SecondTable, &TableE, &TableF, &AnsiTable, 7, 0,
};

}  // namespace testdriver
