// Memory and string primitives and the runs of plain bytes.
#include <cstring>

#include "mbcs_internal.h"

using mbcs::IsPlain;
using mbcs::U;

namespace {
// Reduces a library result, of which just the sign is defined, to -1, 0 or 1.
inline int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

void FarMemSet(void* dest, uint8_t b, uint16_t n) { std::memset(dest, b, n); }

// The move form of the copy keeps the result right when source and destination overlap.
void FarMemCopy(void* dest, const void* source, uint16_t n) { std::memmove(dest, source, n); }

void FarMemMove(void* dest, const void* source, uint16_t n) { std::memmove(dest, source, n); }

int FarMemCmp(const void* a, const void* b, uint16_t n) { return n == 0 ? 0 : Sign(std::memcmp(a, b, n)); }

void* FarMemChr(const void* block, uint8_t b, uint16_t n) { return const_cast<void*>(std::memchr(block, b, n)); }

void FarMemSwap(void* a, void* b, uint16_t n) {
  auto* x = static_cast<uint8_t*>(a);
  auto* y = static_cast<uint8_t*>(b);
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

// n counts 16-bit words and the result is a word index, not a byte offset: a match at byte 6
// returns 3. The words are read through memcpy because the block may start at an odd address.
int32_t FarWordFind(const void* block, uint16_t w, uint16_t n) {
  const auto* p = static_cast<const uint8_t*>(block);
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    if (v == w) return int32_t(i);
  }
  return -1;
}

// A forward byte copy onto itself, k bytes on: the first k bytes repeat.
void FarPatternFill(void* block, uint16_t k, uint16_t n) {
  auto* p = static_cast<uint8_t*>(block);
  if (n <= k || k == 0) return;
  for (uint32_t i = k; i < n; ++i) p[i] = p[i - k];
}

uint16_t FarStrLen(const char* s) { return uint16_t(std::strlen(s)); }

uint16_t FarStrSize(const char* s) { return uint16_t(std::strlen(s) + 1); }

char* FarStrCopy(char* dest, const char* source) {
  std::memmove(dest, source, std::strlen(source) + 1);
  return dest;
}

// The end of dest and the length of source are both measured before a byte moves, so appending a
// string to itself works: "ab" becomes "abab".
char* FarStrCat(char* dest, const char* source) {
  FarStrCopy(dest + std::strlen(dest), source);
  return dest;
}

// Writes exactly n bytes. A shorter source is padded with zeros; one of n bytes or more leaves
// dest without a terminator.
char* FarStrNCopy(char* dest, const char* source, uint16_t n) {
  uint16_t i = 0;
  for (; i < n && source[i] != 0; ++i) dest[i] = source[i];
  for (; i < n; ++i) dest[i] = 0;
  return dest;
}

int FarStrNCompare(const char* s1, const char* s2, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so codes from 128 up sort after ASCII.
    uint8_t a = U(s1)[i], b = U(s2)[i];
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
  return 0;
}

int FarStrCompare(const char* s1, const char* s2) { return Sign(std::strcmp(s1, s2)); }

uint16_t PlainRunLength(const char* s, uint16_t n) {
  uint16_t i = 0;
  while (i < n && IsPlain(U(s)[i])) ++i;
  return i;
}

// Adds no terminator; the returned count tells the caller where the first byte that is not plain
// stands.
uint16_t PlainRunCopy(char* dest, const char* source, uint16_t n) {
  uint16_t len = PlainRunLength(source, n);
  std::memmove(dest, source, len);
  return len;
}

uint16_t PlainPrefixLength(const char* s1, const char* s2) {
  // Two strings ending together stop here too, since 0 is not plain. The bound keeps the 16-bit
  // count from wrapping.
  uint16_t i = 0;
  while (i < 0xFFFF && s1[i] == s2[i] && IsPlain(U(s1)[i])) ++i;
  return i;
}

// Stops at the first byte outside 32-127, so multibyte characters and whatever follows them stay
// untouched.
uint16_t PlainRunUpper(char* s, uint16_t n) {
  uint16_t len = PlainRunLength(s, n);
  for (uint16_t i = 0; i < len; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = char(s[i] - 32);
  return len;
}

uint16_t PlainRunLower(char* s, uint16_t n) {
  uint16_t len = PlainRunLength(s, n);
  for (uint16_t i = 0; i < len; ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] + 32);
  return len;
}
