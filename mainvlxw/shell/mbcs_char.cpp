// The character model, cursor routines, classes and case.
#include <cstring>

#include "mbcs_internal.h"

using mbcs::IsPlain;
using mbcs::SafeLen;
using mbcs::St;
using mbcs::U;

namespace {

// Class bytes of the codes 32-127.
constexpr uint8_t ClassOf(int c) {
  // Bit 0x40 is set for 0-9, A-F and a-f, bit 0x10 for capitals and bit 0x20 for small letters.
  // Whatever no range catches, 127 included, gets 8.
  if (c == 0x20) return 4;
  if (c >= 0x30 && c <= 0x39) return 0x4A;
  if (c >= 0x41 && c <= 0x46) return 0x59;
  if (c >= 0x47 && c <= 0x5A) return 0x19;
  if (c >= 0x61 && c <= 0x66) return 0x69;
  if (c >= 0x67 && c <= 0x7A) return 0x29;
  return 8;
}

struct ClassTable {
  uint8_t c[96];
  constexpr ClassTable() : c() {
    // The index is the code less 32, so 'A' (65) sits at 33 and holds 0x59. A lookup must rule out
    // codes below 32 and above 127 first.
    for (int i = 0; i < 96; ++i) c[i] = ClassOf(i + 32);
  }
};
constexpr ClassTable kClasses;

inline uint8_t AsciiUpper(uint8_t b) { return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b; }
inline uint8_t AsciiLower(uint8_t b) { return (b >= 'A' && b <= 'Z') ? uint8_t(b + 32) : b; }

}  // namespace

namespace mbcs {

// ASCII never reaches the driver. Three-byte codes come back unchanged, as does any other code
// when no driver maps case.
MbcsChar UpperForCompare(MbcsChar c) {
  if (c < 128) return AsciiUpper(uint8_t(c));
  if (c < 0x10000) {
    const CountryDriver* d = St().driver;
    if (d != nullptr && d->caseMap != nullptr) return d->caseMap(uint16_t(c), kCaseCompareUpper);
  }
  return c;
}

int WriteWidth(MbcsChar code) {
  if (code >= 0x10000) return 3;
  if (code & 0xFF00) return 2;
  // Code 0 has width 0, so CharReplace with it removes the character and CharInsert adds nothing.
  return (code & 0xFF) ? 1 : 0;
}

void CaseMapBounded(char* s, uint16_t mode, size_t cap) {
  // Bit 8 is dropped just for choosing the quick path; the driver still gets the full mode through
  // CharCaseMap. In modes other than upper and lower each character takes the slow path.
  uint16_t m = mode & ~uint16_t{8};
  char* p = s;
  for (;;) {
    if (m == kCaseUpper) p += PlainRunUpper(p, 0xFFFF);
    else if (m == kCaseLower) p += PlainRunLower(p, 0xFFFF);
    if (*p == 0) return;
    const char* q = p;
    MbcsChar c = CharReadNext(&q);
    MbcsChar mapped = CharCaseMap(c, mode);
    if (cap != 0) {
      size_t len = std::strlen(s);
      int grow = WriteWidth(mapped) - int(q - p);
      // With cap 10 and 9 bytes in use, one byte of growth needs 9 + 1 + 1 = 11, so mapping stops
      // and the rest keeps its case. A cap of 0 means no limit.
      if (grow > 0 && len + size_t(grow) + 1 > cap) return;
    }
    CharReplace(&p, mapped);
  }
}

}  // namespace mbcs

int CharCodeWidth(MbcsChar code) {
  if (code >= 0x10000) return 3;
  return (code & 0xFF00) ? 2 : 1;
}

// Writes exactly as many bytes as CharCodeWidth counts for every code that
// has a low byte, so that insertion and replacement move the tail by what
// is written.
int CharCodeWrite(char* dest, MbcsChar code) {
  int w = mbcs::WriteWidth(code);
  // The high byte goes first, so 0x05C4 is written as 05 C4. No terminator follows.
  for (int i = w - 1; i >= 0; --i) *dest++ = char((code >> (8 * i)) & 0xFF);
  return w;
}

int CharByteLen(uint8_t lead) {
  if (lead == 0) return 0;
  // Bytes below 32 open a group character: 0x11 & 0x18 is 0x10, which gives 3 bytes, while 0x05
  // gives 2. The length comes from the lead alone, without a look at what follows it.
  if (lead < 32) return (lead & 0x18) == 0x10 ? 3 : 2;
  if (lead < 128) return 1;
  return IsLeadByte(lead) ? 2 : 1;
}

bool IsLeadByteIn(const uint8_t* table, uint8_t b) {
  if (table == nullptr) return false;
  for (int i = 0; i < 10; i += 2) {
    uint8_t first = table[i];
    // The table holds up to five pairs of first and last byte, in ascending order, closed by a 0.
    // With pairs 81-9F and E0-FC, byte A5 fails the first pair and stops here at E0.
    if (first == 0 || first > b) return false;
    if (i + 1 < 10 && b <= table[i + 1]) return true;
  }
  return false;
}

bool IsLeadByte(uint8_t b) { return b >= 128 && IsLeadByteIn(St().lead, b); }

const uint8_t* LeadByteTable() { return St().lead; }

uint8_t NativeGroup() { return St().nativeGroup; }

MbcsChar CharReadNext(const char** cursor) {
  const char* p = *cursor;
  uint8_t b = U(p)[0];
  // At the end of the text the cursor stays put, so repeated reads keep returning 0.
  if (b == 0) return 0;
  if (IsPlain(b)) {
    ++*cursor;
    return b;
  }
  size_t n = SafeLen(p);
  MbcsChar code = 0;
  for (size_t i = 0; i < n; ++i) code = (code << 8) | U(p)[i];
  *cursor = p + n;
  return code;
}

MbcsChar CharAt(const char* s) { return CharReadNext(&s); }

uint16_t NextCharUpper(const char** cursor) {
  uint8_t b = U(*cursor)[0];
  if (b == 0) return 0;
  if (IsPlain(b)) {
    ++*cursor;
    return AsciiUpper(b);
  }
  // A wide character whose capital form fits in one byte comes back as that byte, so callers can
  // compare with plain ASCII. One without such a form gives kNoUpperForm.
  return CharCodeUpper(CharReadNext(cursor));
}

uint16_t CharUpperAt(const char* s) { return NextCharUpper(&s); }

int CharSkip(const char** cursor) {
  size_t n = SafeLen(*cursor);
  *cursor += n;
  return int(n);
}

// A trail byte cannot be told by itself, so the boundary is found by a walk
// from the start, plain runs in one step.
void CharAlignBack(const char* start, const char** cursor) {
  const char* cur = *cursor;
  const char* p = start;
  for (;;) {
    while (p < cur && IsPlain(U(p)[0])) ++p;
    // The walk landed on the cursor, which is thus a boundary already and stays as it is.
    if (p >= cur) return;
    const char* candidate = p;
    // The text ends before the cursor, so the cursor is pulled back to the terminator.
    if (*p == 0) {
      *cursor = candidate;
      return;
    }
    p += SafeLen(p);
    // The character reaches past the cursor, so its first byte is the boundary. With a three-byte
    // character at offset 4 and the cursor at 6, p becomes 7 and the cursor goes to 4.
    if (cur < p) {
      *cursor = candidate;
      return;
    }
  }
}

int CharBack(const char** cursor, const char* start) {
  if (*cursor <= start) return 0;
  // One byte back lands somewhere inside the previous character, and the alignment then finds its
  // start. The result is that character's length, negated.
  --*cursor;
  CharAlignBack(start, cursor);
  return -int(SafeLen(*cursor));
}

MbcsChar CharBefore(const char** cursor, const char* start) {
  if (CharBack(cursor, start) == 0) return 0;
  return CharAt(*cursor);
}

int CharReplace(char** cursor, MbcsChar code) {
  char* p = *cursor;
  int o = int(SafeLen(p));
  int w = mbcs::WriteWidth(code);
  // The tail moves with its terminator before the write, since a wider code would overwrite it.
  // The caller must have room for w - o more bytes.
  if (w != o) std::memmove(p + w, p + o, std::strlen(p + o) + 1);
  CharCodeWrite(p, code);
  *cursor = p + w;
  return w - o;
}

int CharInsert(char** cursor, MbcsChar code) {
  char* p = *cursor;
  int w = mbcs::WriteWidth(code);
  if (w != 0) std::memmove(p + w, p, std::strlen(p) + 1);
  CharCodeWrite(p, code);
  *cursor = p + w;
  return w;
}

int CharDelete(char** cursor) {
  char* p = *cursor;
  int o = int(SafeLen(p));
  // The cursor does not move and so ends up on the character after the deleted one.
  if (o != 0) std::memmove(p, p + o, std::strlen(p + o) + 1);
  return -o;
}

void CharPutEnd(char** cursor, MbcsChar code) {
  *cursor += CharCodeWrite(*cursor, code);
  **cursor = 0;
}

void BytePutEnd(char** cursor, uint8_t b) {
  **cursor = char(b);
  ++*cursor;
  **cursor = 0;
}

int SkipBlanks(const char** cursor) {
  const char* p = *cursor;
  int n = 0;
  for (;;) {
    while (*p == ' ') {
      ++p;
      ++n;
    }
    uint8_t b = U(p)[0];
    if (b == 0 || IsPlain(b)) break;
    const char* q = p;
    // A wide character that folds to a space counts as one blank, whatever its bytes; the result
    // is in characters, whereas SkipNonBlanks returns bytes.
    if (NextCharUpper(&q) != ' ') break;
    p = q;
    ++n;
  }
  *cursor = p;
  return n;
}

int SkipNonBlanks(const char** cursor) {
  const char* p = *cursor;
  for (;;) {
    uint8_t b = U(p)[0];
    if (b == 0 || b == ' ') break;
    if (IsPlain(b)) {
      ++p;
      continue;
    }
    const char* q = p;
    if (NextCharUpper(&q) == ' ') break;
    p = q;
  }
  int n = int(p - *cursor);
  *cursor = p;
  return n;
}

int StrSkipToEnd(const char** cursor) {
  size_t n = std::strlen(*cursor);
  *cursor += n;
  return int(n);
}

void StrAppendAt(char** cursor, const char* s) {
  size_t n = std::strlen(s);
  std::memmove(*cursor, s, n + 1);
  *cursor += n;
}

int StrCharCount(const char* s) {
  int n = 0;
  while (CharSkip(&s) != 0) ++n;
  return n;
}

int StrSize(const char* s) { return int(std::strlen(s) + 1); }

void MbcsArgSeparatorSet(uint8_t separator) { St().argSeparator = separator; }

uint8_t MbcsArgSeparator() { return St().argSeparator; }

int TextTokenExtract(uint16_t caseMode, const char* delimiters, int setLength, const char* text, int n,
                     char* buffer) {
  if (n <= 0) return 0;
  const char* p = text;
  for (;;) {
    const char* q = p;
    if (*p == 0) break;
    // Characters are compared in their capital form, so a letter among the delimiters has to be a
    // capital to match.
    uint16_t u = NextCharUpper(&q);
    if (u == St().argSeparator) break;
    if (setLength > 0 && std::memchr(delimiters, u & 0xFF, size_t(setLength)) != nullptr) break;
    p = q;
  }
  size_t len = size_t(p - text);
  // Here n includes the terminator: with n = 4, "ABCDE" is cut to "ABC". The cut moves back to a
  // boundary so that no character is split.
  if (len >= size_t(n)) {
    const char* cut = text + (n - 1);
    CharAlignBack(text, &cut);
    len = size_t(cut - text);
  }
  std::memcpy(buffer, text, len);
  buffer[len] = 0;
  if (len != 0) mbcs::CaseMapBounded(buffer, caseMode, size_t(n));
  return int(std::strlen(buffer));
}

int ParseSignedInt(const char** cursor, int16_t* result) {
  const char* p = *cursor;
  bool negative = false;
  uint16_t first = CharUpperAt(p);
  if (first == '+') {
    ++p;
  } else if (first == '-') {
    ++p;
    negative = true;
  }
  *result = 0;
  int32_t value = 0;
  bool digits = false;
  while (*p >= '0' && *p <= '9') {
    int32_t next = value * 10 + (*p - '0');
    // For "40000" the value stops at 4000 with the cursor on the last digit, and the call returns
    // 1. The limit holds for the magnitude, so -32768 is refused too.
    if (next > 32767) {
      *cursor = p;
      *result = int16_t(value);
      return 1;
    }
    value = next;
    digits = true;
    ++p;
  }
  *cursor = p;
  *result = int16_t(negative ? -value : value);
  // A sign without digits fails with a result of 0.
  return digits ? 0 : 1;
}

uint16_t CharClassTest(MbcsChar code, uint16_t mask) {
  if (code < 32) return 0;
  if (code >= 0x10000) return mask & kClassGraphic;
  if (code >= 128) {
    const CountryDriver* d = St().driver;
    if (d != nullptr && d->classTest != nullptr) return d->classTest(mask, uint16_t(code));
    return mask & kClassGraphic;
  }
  return kClasses.c[code - 32] & mask;
}

MbcsChar CharCaseMap(MbcsChar code, uint16_t mode) {
  uint16_t m = mode & ~uint16_t{8};
  if (code < 128 && m == kCaseUpper) return AsciiUpper(uint8_t(code));
  if (code < 128 && m == kCaseLower) return AsciiLower(uint8_t(code));
  const CountryDriver* d = St().driver;
  if (d != nullptr && d->caseMap != nullptr && code <= 0xFFFF) return d->caseMap(uint16_t(code), mode);
  return code;
}

uint16_t CharCodeUpper(MbcsChar code) {
  if (code >= 0x10000) return kNoUpperForm;
  MbcsChar u = mbcs::UpperForCompare(code);
  // The result is limited to one-byte codes, which keeps it apart from kNoUpperForm in
  // comparisons.
  return u >= 256 ? kNoUpperForm : uint16_t(u);
}

char* StrCaseMap(char* s, uint16_t mode) {
  // No limit is passed, so the buffer must have room for capitals or small letters wider than the
  // originals.
  mbcs::CaseMapBounded(s, mode, 0);
  return s;
}
