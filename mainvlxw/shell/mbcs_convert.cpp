// Conversions between QMBCS and code pages, the Windows character set and
// QMBCS groups.
#include <cstring>

#include "mbcs_internal.h"

using mbcs::IsPlain;
using mbcs::St;
using mbcs::U;

namespace mbcs {

int PlainCopy(const char* source, char* dest, uint16_t size) {
  if (size == 0) return 0;
  size_t n = std::strlen(source);
  // With size 4, "abcd" needs 5 bytes, so "abc" is stored and the result is 0. The cut counts
  // bytes, not characters.
  if (n + 1 > size) {
    std::memmove(dest, source, size - 1u);
    dest[size - 1] = 0;
    return 0;
  }
  // A move rather than a copy lets source and destination overlap.
  std::memmove(dest, source, n + 1);
  return 1;
}

}  // namespace mbcs

namespace {

// A null source converts to an empty text.
bool NullSource(const char* source, char* dest, uint16_t size, int* result) {
  if (source != nullptr) return false;
  if (size != 0) dest[0] = 0;
  *result = size != 0 ? 1 : 0;
  return true;
}

int Into(const void* table, const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  const CountryDriver* d = St().driver;
  // Without a driver conversion the table is ignored and the bytes pass through as they are.
  if (d == nullptr || d->intoMbcs == nullptr) return mbcs::PlainCopy(source, dest, size);
  return d->intoMbcs(table, source, dest, size) != 0 ? 1 : 0;
}

int OutOf(const void* table, const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  const CountryDriver* d = St().driver;
  if (d == nullptr || d->outOfMbcs == nullptr) return mbcs::PlainCopy(source, dest, size);
  return d->outOfMbcs(table, source, dest, size) != 0 ? 1 : 0;
}

const void* SelectedTable(uint16_t charset) {
  const mbcs::State& s = St();
  // The native set follows the first code word, through XlatTableCurrent.
  if (charset == kCharsetNative) return XlatTableCurrent();
  if (charset == kCharsetE) return s.tableE;
  // Both callers test IsTableSelector first, so kCharsetF is what arrives here. The second code
  // word decides whether it shares the table of E.
  return s.codeWord2 != 0 ? s.tableE : s.tableF;
}

// Groups 16-23 hold 3-byte characters; the other groups 2-byte ones.
bool IsThreeByteGroup(uint8_t g) { return g < 32 && (g & 0x18) == 0x10; }

bool IsTableSelector(uint16_t charset) {
  return charset == kCharsetNative || charset == kCharsetE || charset == kCharsetF;
}

}  // namespace

int TextNativeToMbcs(const void* table, const char* source, char* dest, uint16_t size) {
  return Into(table, source, dest, size);
}

int TextMbcsToNative(const void* table, const char* source, char* dest, uint16_t size) {
  return OutOf(table, source, dest, size);
}

int TextAnsiToMbcs(const char* source, char* dest, uint16_t size) {
  return Into(St().tableAnsi, source, dest, size);
}

int TextMbcsToAnsi(const char* source, char* dest, uint16_t size) {
  return OutOf(St().tableAnsi, source, dest, size);
}

int CharsetToMbcs(uint16_t charset, const uint8_t* leadTable, const char* source, char* dest, uint16_t size) {
  if (IsTableSelector(charset)) return TextNativeToMbcs(SelectedTable(charset), source, dest, size);
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  // A group number has to fit in one byte, so larger values are copied without conversion.
  if (charset > 255) return mbcs::PlainCopy(source, dest, size);
  // The named group is the source and the native group the destination; TextConvertCharset runs
  // the same conversion the other way round.
  return GroupTextConvert(uint8_t(charset), St().nativeGroup, leadTable, St().lead, source, dest, size);
}

int MbcsToCharset(uint16_t charset, const void*, const char* source, char* dest, uint16_t size) {
  // A charset that is no selector reaches the driver with a null table.
  return TextMbcsToNative(IsTableSelector(charset) ? SelectedTable(charset) : nullptr, source, dest, size);
}

int TextConvertCharset(uint8_t group, const uint8_t* leadTable, const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  return GroupTextConvert(St().nativeGroup, group, St().lead, leadTable, source, dest, size);
}

int StdGroupToMbcs(const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  // When group 1 is native both forms are the same, and a bounded copy is enough.
  if (St().nativeGroup == 1) return mbcs::PlainCopy(source, dest, size);
  return CharsetToMbcs(1, nullptr, source, dest, size);
}

int MbcsToStdGroup(const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  if (St().nativeGroup == 1) return mbcs::PlainCopy(source, dest, size);
  return TextConvertCharset(1, nullptr, source, dest, size);
}

MbcsChar CharCodeFromCharset(MbcsChar code, uint16_t charset) {
  if (charset == St().nativeGroup) return code;
  // The zeroed array supplies the terminator that CharCodeWrite leaves out; a code takes at most 3
  // of the 4 bytes.
  char in[4] = {};
  char out[8] = {};
  CharCodeWrite(in, code);
  CharsetToMbcs(charset, St().lead, in, out, sizeof out);
  return CharAt(out);
}

// The source holds group A's characters without their group bytes; the
// destination gets group B's characters without theirs. One byte of the
// destination is kept for the terminator.
int GroupTextConvert(uint8_t groupA, uint8_t groupB, const uint8_t* leadA, const uint8_t* leadB,
                     const char* source, char* dest, uint16_t size) {
  if (size == 0) return 0;
  const uint8_t* s = U(source);
  uint8_t* d = U(dest);
  size_t room = size - 1u;
  for (;;) {
    // Plain bytes are the same in both forms and go over in one step, no further than the room
    // left.
    uint16_t run = PlainRunLength(reinterpret_cast<const char*>(s), uint16_t(room > 0xFFFF ? 0xFFFF : room));
    std::memmove(d, s, run);
    s += run;
    d += run;
    room -= run;
    // The end is tested before the room, so a text that fits exactly succeeds: "abc" with size 4
    // leaves room 0 and returns 1.
    if (*s == 0) {
      *d = 0;
      return 1;
    }
    if (room == 0) {
      *d = 0;
      return 0;
    }
    uint8_t piece[4];
    size_t len = 0;
    size_t used = 0;   // source bytes taken
    uint8_t c = s[0];
    if (c >= 128) {
      used = 1;
      // A byte from 128 up belongs to group A, whose group byte is implied in the source. It needs
      // none in the destination if that implies the same group.
      if (groupA == groupB || groupA == 0) {
        piece[len++] = c;
      } else if (IsThreeByteGroup(groupA)) {
        piece[len++] = groupA;
        // A lead and trail pair gets the group byte once, a single byte gets it twice to fill
        // three bytes. For group 0x11 with 81 as a lead, 81 40 becomes 11 81 40, and a non-lead B1
        // becomes 11 11 B1.
        if (IsLeadByteIn(leadA, c) && s[1] != 0) {
          piece[len++] = c;
          piece[len++] = s[1];
          used = 2;
        } else {
          piece[len++] = groupA;
          piece[len++] = c;
        }
      } else {
        piece[len++] = groupA;
        piece[len++] = c;
      }
    } else {
      // What is neither plain nor from 128 up already carries a group byte and is copied whole,
      // unless that group is B.
      size_t whole = mbcs::SafeLen(reinterpret_cast<const char*>(s));
      used = whole;
      const uint8_t* from = s;
      size_t n = whole;
      if (groupA != groupB && c == groupB) {
        if (!IsThreeByteGroup(groupB)) {
          if (s[1] >= 128) {
            // The destination implies group B, so the group byte is dropped: for group 2, 02 C4
            // becomes C4 when C4 is no lead byte.
            from = s + 1;
            n = (IsLeadByteIn(leadB, s[1]) && s[2] != 0) ? 2 : 1;
            used = 1 + n;
          }
        } else if (whole == 3) {
          // This undoes the three-byte forms: 11 11 B1 becomes B1, and 11 81 40 becomes 81 40. A
          // sequence that fits neither pattern keeps its group byte.
          if (s[1] == groupB && !IsPlain(s[2]) && !IsLeadByteIn(leadB, s[2])) {
            from = s + 2;
            n = 1;
          } else if (IsLeadByteIn(leadB, s[1])) {
            from = s + 1;
            n = 2;
          }
        }
      }
      std::memcpy(piece, from, n);
      len = n;
    }
    // A piece goes in whole or not at all, so a full buffer ends after a complete piece, and the 0
    // reports the cut.
    if (len > room) {
      *d = 0;
      return 0;
    }
    std::memcpy(d, piece, len);
    d += len;
    room -= len;
    // The source moves by the bytes taken, which can differ from the bytes written when group
    // bytes come or go.
    s += used;
  }
}

const void* XlatTableCurrent() {
  const mbcs::State& s = St();
  return s.codeWord1 != 0 ? s.tableSecond : s.tableNative;
}

const void* XlatTableRefresh() {
  mbcs::State& s = St();
  const CountryDriver* d = s.driver;
  if (d != nullptr && d->nativeTable != nullptr) s.tableNative = d->nativeTable(d->nativeTableArg);
  // This is the native table even while the first code word selects the second one;
  // XlatTableCurrent gives the one in force.
  return s.tableNative;
}

void MbcsCodeTableWordsSet(uint16_t first, uint16_t second) {
  // The first word switches the native set to its second table, the second word switches F to the
  // table of E. Any nonzero value counts as set.
  St().codeWord1 = first;
  St().codeWord2 = second;
}

int NumberTextConvert(uint16_t selector, const char* source, char* dest, uint16_t size) {
  int r;
  if (NullSource(source, dest, size, &r)) return r;
  const CountryDriver* d = St().driver;
  if (d == nullptr || d->numberText == nullptr) return mbcs::PlainCopy(source, dest, size);
  return d->numberText(selector, source, dest, size) != 0 ? 1 : 0;
}

uint8_t ProgramCharsetCode() { return uint8_t(kCharsetNative); }

void ProgramCharsetDescriptor(uint8_t out[8]) { std::memset(out, 0, 8); }
