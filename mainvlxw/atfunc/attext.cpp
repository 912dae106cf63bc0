// Text functions: measuring, cutting, joining, searching, case mapping,
// trimming and cleaning texts in the multi-byte character set, and the
// hexadecimal conversions. Positions and counts are in characters; every
// result is built in a 514-byte work buffer and is at most 512 bytes.
#include <cstring>
#include <initializer_list>

#include "atfunc_lib1.h"
#include "atstat_common.h"
#include "mbcs.h"

using namespace atlib1;

namespace {
constexpr int kTextMax = 512;
// Lets ERR and NA pass the argument test, so that LEFT and RIGHT can give them a meaning of their
// own.
constexpr uint8_t kMaskAny = 0xE7;

// The text of entry pos (0 = top); "" for a non-text.
const char* TextAt(int pos) {
  // The from-cell flag is cleared first so that only the value's type meets the mask.
  uint8_t t = VsEntry(pos).type & ~kVsFromCell;
  const char* s = (t & kVsMaskText) ? static_cast<const char*>(VsPeekSlot(pos)) : nullptr;
  return s ? s : "";
}

// The number of entry pos truncated to 16 bits (texts and blanks count 0).
int16_t ShortAt(int pos) {
  // Works on a copy, which is consumed on both paths; the argument itself stays for FinishText or
  // FinishErr to drop.
  VsDupNth(pos);
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return 0;
  }
  return VsPopShortTrunc();
}

// A work buffer with a cursor and a byte limit.
struct Buffer {
  char data[kTextMax + 2];
  int used = 0;
  bool overflow = false;
  Buffer() { data[0] = 0; }
  // Appends the character's bytes when they fit within 512 bytes.
  bool PutChar(MbcsChar c) {
    // A zero code counts as written but adds nothing, so it cannot end the text early.
    if (c == 0) return true;
    char tmp[4];
    int k = CharCodeWrite(tmp, c);
    // A character goes in whole or not at all: with 511 bytes used, a two-byte character is
    // refused. The terminating zero lies beyond the 512 bytes, in the spare room of data.
    if (used + k > kTextMax) {
      overflow = true;
      return false;
    }
    std::memcpy(data + used, tmp, size_t(k));
    used += k;
    data[used] = 0;
    return true;
  }
  // Appends up to count characters of s (all of them for count < 0).
  bool PutChars(const char* s, long count) {
    // On false the characters that did fit remain in the buffer, so the caller chooses between a
    // cut text and ERR.
    const char* p = s;
    for (long i = 0; count < 0 || i < count; ++i) {
      MbcsChar c = CharReadNext(&p);
      if (c == 0) break;
      if (!PutChar(c)) return false;
    }
    return true;
  }
};

// Skips count characters of s; answers the cursor (at the end when short).
const char* SkipChars(const char* s, long count) {
  const char* p = s;
  for (long i = 0; i < count && *p; ++i) CharReadNext(&p);
  return p;
}

// TextAt's pointers lead into the arguments, so the result has to be complete in b before they are
// dropped.
void FinishText(int n, const Buffer& b) {
  VsDropMany(n);
  VsPushStringCopy(b.data);
}

// The masks run from the deepest argument to the top one, and there is room for eight. When the
// test fails the callers return at once and push nothing themselves.
bool Test(int n, std::initializer_list<uint8_t> masks) {
  uint8_t m[8];
  int k = 0;
  for (uint8_t x : masks) m[k++] = x;
  return ArgTestMasks(n, m) != 0;
}

// Maps every character of the one text argument by the case mapping mode.
void MapBody(int n, uint16_t mode, bool cutAtLimit) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  Buffer b;
  const char* p = TextAt(0);
  for (MbcsChar c; (c = CharReadNext(&p)) != 0;) {
    // The limit applies to the mapped bytes, not to those of the source text.
    if (!b.PutChar(CharCaseMap(c, mode))) {
      if (!cutAtLimit) return FinishErr(n);
      break;
    }
  }
  FinishText(n, b);
}
}  // namespace

void AtFnLength(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  Finish(n, StrCharCount(TextAt(0)));
}

void LEFT(int n) {
  if (n != 2) return FinishErr(n);
  if (!Test(2, {kVsMaskText, kMaskAny})) return;
  // An ERR or NA count stands for 512 characters, as many as the buffer could ever hold, so the
  // text is then limited only by its size.
  long count = (VsEntry(0).type & kVsMaskErrNa) ? kTextMax : ShortAt(0);
  if (count < 0) return FinishErr(n);
  Buffer b;
  b.PutChars(TextAt(1), count);
  FinishText(n, b);
}

void RIGHT(int n) {
  if (n != 2) return FinishErr(n);
  if (!Test(2, {kVsMaskText, kMaskAny})) return;
  long count = (VsEntry(0).type & kVsMaskErrNa) ? kTextMax : ShortAt(0);
  if (count < 0) return FinishErr(n);
  const char* s = TextAt(1);
  // Turns a count from the end into a skip from the start: "abcde" with 2 skips 3 and gives "de".
  // A count above the length makes the skip negative, and the whole text is taken.
  long skip = StrCharCount(s) - count;
  Buffer b;
  b.PutChars(SkipChars(s, skip < 0 ? 0 : skip), -1);
  FinishText(n, b);
}

// The start counts from 0: "abcdef", 2, 3 gives "cde". A start past the end gives an empty text,
// not ERR.
void MID(int n) {
  if (n != 3) return FinishErr(n);
  if (!Test(3, {kVsMaskText, kVsMaskValue, kVsMaskValue})) return;
  long start = ShortAt(1), count = ShortAt(0);
  if (start < 0 || count < 0) return FinishErr(n);
  Buffer b;
  b.PutChars(SkipChars(TextAt(2), start), count);
  FinishText(n, b);
}

void FIND(int n) {
  if (n != 3) return FinishErr(n);
  if (!Test(3, {kVsMaskText, kVsMaskText, kVsMaskValue})) return;
  long start = ShortAt(0);
  if (start < 0) return FinishErr(n);
  const char* search = TextAt(2);
  const char* text = TextAt(1);
  const char* from = SkipChars(text, start);
  // A start at or past the end is ERR, and this comes before the test for an empty search text; an
  // empty text is therefore ERR whatever is sought.
  if (*from == 0 || StrCharCount(text) < start) return FinishErr(n);
  if (*search == 0) return Finish(n, start);
  const char* cursor = from;
  if (!StrFind(&cursor, search)) return FinishErr(n);
  long pos = 0;
  // The match is a byte pointer, so its position is found by counting characters from the
  // beginning of the text, not from the start position: "an" in "banana" from 2 is found at 3.
  for (const char* p = text; p < cursor; ++pos) CharReadNext(&p);
  Finish(n, pos);
}

void REPEAT(int n) {
  if (n != 2) return FinishErr(n);
  if (!Test(2, {kVsMaskText, kVsMaskValue})) return;
  long count = ShortAt(0);
  if (count < 0) return FinishErr(n);
  const char* s = TextAt(1);
  Buffer b;
  // An empty text ends the loop at once instead of running through the whole count for nothing.
  for (long i = 0; i < count && *s; ++i)
    if (!b.PutChars(s, -1)) break;  // the part that fits, on a character boundary
  FinishText(n, b);
}

void REPLACE(int n) {
  if (n != 4) return FinishErr(n);
  if (!Test(4, {kVsMaskText, kVsMaskValue, kVsMaskValue, kVsMaskText})) return;
  long start = ShortAt(2), count = ShortAt(1);
  if (start < 0 || count < 0) return FinishErr(n);
  const char* s = TextAt(3);
  Buffer b;
  // Joins the part before the cut, the new text and the rest: "abcdef", 2, 3, "X" gives "abXf".
  // The first part that does not fit stops the chain and the result is ERR; nothing is cut short.
  bool ok = b.PutChars(s, start) && b.PutChars(TextAt(0), -1) && b.PutChars(SkipChars(SkipChars(s, start), count), -1);
  if (!ok) return FinishErr(n);
  FinishText(n, b);
}

void UPPER(int n) { MapBody(n, 1, false); }
void LOWER(int n) { MapBody(n, 2, false); }
// Unlike UPPER and LOWER, which answer ERR, these two keep the part that fits.
void AtFnTextMap4(int n) { MapBody(n, 4, true); }
void AtFnTextMap8(int n) { MapBody(n, 8, true); }

void PROPER(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  Buffer b;
  bool wordStart = true;
  const char* p = TextAt(0);
  for (MbcsChar c; (c = CharReadNext(&p)) != 0;) {
    if (!b.PutChar(CharCaseMap(c, wordStart ? 1 : 2))) return FinishErr(n);
    // A character outside class 1 starts a new word, so the next one is mapped as UPPER does and
    // those after it as LOWER does.
    wordStart = CharClassTest(c, 1) == 0;
  }
  FinishText(n, b);
}

// Blanks are held back until another character follows, so a run at the end is never written, and
// one at the start is not even held. "  a   b " becomes "a b".
void AtFnTrim(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  Buffer b;
  MbcsChar pendingBlank = 0;  // the first blank of a run inside the text
  bool any = false;
  const char* p = TextAt(0);
  for (MbcsChar c; (c = CharReadNext(&p)) != 0;) {
    if (CharClassTest(c, 4)) {
      if (any && pendingBlank == 0) pendingBlank = c;
      continue;
    }
    if (pendingBlank != 0) b.PutChar(pendingBlank);
    pendingBlank = 0;
    any = true;
    b.PutChar(c);
  }
  FinishText(n, b);
}

void AtFnClean(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  Buffer b;
  const char* p = TextAt(0);
  for (MbcsChar c; (c = CharReadNext(&p)) != 0;) {
    if ((c >= 256 && c <= 287) || (c >= 6144 && c <= 32767)) {
      // Codes 283 and 286 take the character after them along, whatever its code.
      if (c == 283 || c == 286) CharReadNext(&p);
      continue;
    }
    b.PutChar(c);
  }
  FinishText(n, b);
}

void EXACT(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestText2()) return;
  // Compares the bytes, so a difference in case alone gives 0.
  Finish(n, std::strcmp(TextAt(1), TextAt(0)) == 0 ? 1 : 0);
}

void AtFnChar(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  long double x = std::trunc(Pop());
  // Pop has already taken the argument, so ERR is pushed directly; FinishErr would drop one entry
  // too many. The negated comparison refuses a NaN as well.
  if (!(x > 0) || x > 0xFFFFFF) return VsPushErr();
  MbcsChar c = MbcsChar(x);
  char tmp[4] = {0, 0, 0, 0};
  // A code is accepted only if its width agrees with the length that its first written byte
  // announces.
  if (c < 32 || CharCodeWrite(tmp, c) == 0 || CharCodeWidth(c) != CharByteLen(uint8_t(tmp[0]))) return VsPushErr();
  VsPushStringCopy(tmp);
}

void AtFnCode(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  MbcsChar c = CharAt(TextAt(0));
  if (c == 0) return FinishErr(n);
  Finish(n, c);
}

// AtFnPad(text, width [, alignment]): blanks after (0), split with the
// larger half before (1), or before (2).
void AtFnPad(int n) {
  if (n < 2 || n > 3) return Fail();
  uint8_t t = VsEntry(n - 1).type & ~kVsFromCell;
  if (!(t & kVsMaskText)) return Fail();
  long double width = 0, align = 0;
  // ScalarArg leaves the arguments where they are, so the text is still at n - 1 below.
  if (ScalarArg(n, 1, &width) != 0 || (n == 3 && ScalarArg(n, 2, &align) != 0)) return Fail();
  width = std::trunc(width);
  align = std::trunc(align);
  if (width < 0 || width > kTextMax || align < 0 || align > 2) return FinishErr(n);
  const char* s = TextAt(n - 1);
  long len = long(std::strlen(s));
  Buffer b;
  long blanks = long(width) - len;
  // A text that already fills the width gets no blanks and is not shortened to it.
  if (blanks <= 0) {
    b.PutChars(s, -1);
    return FinishText(n, b);
  }
  // Rounding up puts the odd blank in front: 5 blanks are split into 3 before and 2 after.
  long before = align == 0 ? 0 : align == 2 ? blanks : (blanks + 1) / 2;
  for (long i = 0; i < before; ++i) b.PutChar(' ');
  b.PutChars(s, -1);
  for (long i = before; i < blanks; ++i) b.PutChar(' ');
  FinishText(n, b);
}

// At most 8 hexadecimal digits; 8 digits from 8 up are negative (two's
// complement).
void AtFnHexToNumber(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestText1()) return;
  const char* s = TextAt(0);
  // Eight digits fill 32 bits exactly, so v cannot overflow in the loop. An empty text passes and
  // gives 0.
  if (StrCharCount(s) > 8) return FinishErr(n);
  uint32_t v = 0;
  int digits = 0;
  for (const char* p = s; *p; ++p, ++digits) {
    char c = *p;
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return FinishErr(n);
    v = v * 16 + uint32_t(d);
  }
  long double r = v;
  // "FFFFFFFF" reads as 4294967295 and becomes -1.
  if (digits == 8 && v >= 0x80000000u) r -= 4294967296.0L;
  Finish(n, r);
}

void AtFnNumberToHex(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  long double x = std::trunc(Pop());
  // Written as negated comparisons so that a NaN is refused too. The range must hold before the
  // conversion to uint32_t.
  if (!(x >= -2147483648.0L) || !(x < 2147483648.0L)) return VsPushErr();
  // Negative numbers move into the upper half of the 32-bit range: -1 becomes 4294967295, written
  // FFFFFFFF.
  if (x < 0) x += 4294967296.0L;
  uint32_t v = uint32_t(x);
  char buf[12];
  int k = 0;
  char tmp[12];
  // The body runs at least once, so 0 gives "0". Digits come lowest first and are turned round
  // below: 254 yields E, then F, and is written FE.
  do {
    tmp[k++] = "0123456789ABCDEF"[v % 16];
    v /= 16;
  } while (v != 0);
  for (int i = 0; i < k; ++i) buf[i] = tmp[k - 1 - i];
  buf[k] = 0;
  VsPushStringCopy(buf);
}
