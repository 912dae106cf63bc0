// Texts, memory and integer routines of the formatting module.
#include "fmtutil.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <win/dos.h>

#include "celladdr.h"
#include "fmtstate.h"
#include "intl.h"
#include "numfmt.h"
#include "openfile.h"

namespace {

// Provides the bounded text copies, memory helpers, scaled integer arithmetic, bit and nibble
// access, range records, path parts and measure texts that formatting code builds on. Most
// routines work on their arguments alone. Two pieces of state are shared: this buffer, used by
// number routines given a null buffer, and the measure unit, which both the setter and a typed
// unit change. Scaled results that do not fit come back as kFmtOverflow or its negative, so
// callers must test for it.
char g_defaultBuffer[kFmtDefaultBufferSize];
uint8_t g_measureUnit = kMeasureInches;

// A text put in the shared buffer is overwritten by the next call that also passes null.
inline char* OrDefault(char* buffer) { return buffer ? buffer : g_defaultBuffer; }

// The 64-bit magnitudes behind the scaled divisions, so that no
// intermediate overflows before the fit check.
int16_t Saturate(int64_t q) { return q > 0x7FFF || q < -0x7FFF - 1 ? kFmtOverflow : int16_t(q); }

}  // namespace

char* FmtDefaultBuffer() { return g_defaultBuffer; }

void WysMemZero(void* area, size_t n) {
  if (area && n) std::memset(area, 0, n);
}

void WysMemFill(void* area, uint8_t byte, size_t n) {
  if (area && n) std::memset(area, byte, n);
}

void* WysMemMove(void* target, const void* source, size_t n) {
  if (target && source && n) std::memmove(target, source, n);
  return target;
}

// Swaps through a 256-byte piece, so 600 bytes go as 256, 256 and 88. Unlike the fill and move
// routines it does not test for null.
void WysMemSwap(void* a, void* b, size_t n) {
  uint8_t piece[256];
  auto* pa = static_cast<uint8_t*>(a);
  auto* pb = static_cast<uint8_t*>(b);
  while (n) {
    size_t k = n < sizeof piece ? n : sizeof piece;
    std::memcpy(piece, pa, k);
    std::memmove(pa, pb, k);
    std::memcpy(pb, piece, k);
    pa += k;
    pb += k;
    n -= k;
  }
}

// Compares unsigned bytes and answers -1, 0 or 1; note that the size comes first.
int WysMemCompare(size_t n, const void* a, const void* b) {
  auto* pa = static_cast<const uint8_t*>(a);
  auto* pb = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  return 0;
}

size_t WysStrLen(const char* s) { return s ? std::strlen(s) : 0; }

char* WysStrEnd(char* s) { return s + std::strlen(s); }

char* WysStrChr(char* s, char c) {
  for (;; ++s) {
    // Tested before the end, so searching for 0 finds the terminator.
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}

// Cuts the text to fit and terminates it: abcdef into 5 bytes gives abcd. The move allows source
// and target to overlap.
char* WysStrCopy(char* target, const char* source, size_t size) {
  if (!target || size == 0) return target;
  size_t n = source ? std::strlen(source) : 0;
  if (n >= size) n = size - 1;
  std::memmove(target, source, n);
  target[n] = 0;
  return target;
}

// size is the whole target, not the room left in it.
char* WysStrCat(char* target, const char* source, size_t size) {
  if (!target || size == 0) return target;
  size_t have = strnlen(target, size);
  if (have >= size) {   // the target was not terminated within its size
    target[size - 1] = 0;
    return target;
  }
  WysStrCopy(target + have, source, size - have);
  return target;
}

// Answers 0 for equal and 1 for different, with no order.
int WysStrCompare(const char* a, const char* b) { return std::strcmp(a, b) != 0; }

int WysStrCompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto x = uint8_t(*a), y = uint8_t(*b);
    if (x != y) {
      // The ranges take in 0x40 and 0x60, so @ equals the back quote. Other bytes, including those
      // from 0x80 up, must match exactly.
      bool letter = (x >= 0x40 && x <= 0x5A) || (x >= 0x60 && x <= 0x7A);
      if (!letter || (x & ~0x20) != (y & ~0x20)) return 1;
    }
    if (x == 0) return 0;
  }
}

const char* FarPtrMake(const char* text, uint16_t textNumber) {
  return text ? text : FormatTextById(textNumber);
}

int32_t MulWordsToLong(int16_t a, int16_t b) { return int32_t(a) * int32_t(b); }

// Truncates toward zero: -7 by 2 gives -3, remainder -1. A zero divisor returns a unchanged with
// remainder 0.
int32_t DivLongWithRem(int32_t a, int16_t d, int16_t* rem) {
  if (d == 0) {
    if (rem) *rem = 0;
    return a;
  }
  // Done in 64 bits because the smallest 32-bit value divided by -1 has no 32-bit quotient.
  int64_t q = int64_t(a) / d;
  if (rem) *rem = int16_t(int64_t(a) % d);
  return int32_t(q);
}

// Long division in two 16-bit digits. For 0x00050003 by 2, high is 2 with rest 1, low is 0x10003 /
// 2 = 0x8001, and the result is 0x00028001. As rest is below d, low fits its 16 bits.
uint32_t DivLongUnsigned(uint32_t a, uint16_t d) {
  if (d == 0) return a;
  uint32_t high = (a >> 16) / d;
  uint32_t rest = (a >> 16) % d;
  uint32_t low = ((rest << 16) | (a & 0xFFFF)) / d;
  return (high << 16) | low;
}

uint32_t RoundDownToMultiple(uint32_t a, uint16_t d) { return d ? a - a % d : a; }

uint32_t MulLongByWord(uint32_t a, uint16_t d) { return a * uint32_t(d); }

int16_t MulDivTrunc(int16_t a, int16_t b, int16_t c) {
  // Left as a division of the low product half, c = 0 answered a*b's low 16
  // bits, a plausible size that no caller could tell from a real one.
  if (c == 0) return kFmtOverflow;
  return Saturate((int64_t(a) * b) / c);
}

// Rounds the magnitude and puts the sign back: 7*1/4 gives 2, while 5*1/2 gives 2 because the half
// is dropped. A magnitude of 0x8000 counts as overflow even when negative.
int16_t MulDivRound(int16_t a, int16_t b, int16_t c) {
  if (c == 0) return kFmtOverflow;
  int64_t p = int64_t(a) * b;
  bool negative = (p < 0) != (c < 0);
  uint64_t mp = uint64_t(p < 0 ? -p : p);
  uint64_t mc = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
  uint64_t q = mp / mc;
  if (2 * (mp % mc) > mc) ++q;   // an exact half stays toward zero
  if (q >= 0x8000) return kFmtOverflow;
  return int16_t(negative ? -int64_t(q) : int64_t(q));
}

int16_t MulDivLong(int16_t a, int16_t b, int16_t c) {
  // Comes before the test of c, so a zero product gives 0 even over a zero divisor.
  if (a == 0 || b == 0) return 0;
  int64_t p = int64_t(a) * b;
  if (c == 0) return p < 0 ? -kFmtOverflow : kFmtOverflow;
  uint64_t mp = uint64_t(p < 0 ? -p : p);
  uint64_t mc = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
  // Adding half the divisor rounds an exact half away from zero: 5*1/2 is (10 + 2) / 4 = 3, where
  // MulDivRound gives 2.
  uint64_t q = (2 * mp + mc) / (2 * mc);
  if (q > 0x7FFF) return p < 0 ? -kFmtOverflow : kFmtOverflow;
  bool negative = (p < 0) != (c < 0);
  return int16_t(negative ? -int64_t(q) : int64_t(q));
}

// An odd polynomial in x, worked from the highest power down in s, the square of x. The last
// product with x gives the result its sign.
int16_t SinPolyQ14(int16_t x) {
  int16_t s = MulQ14(x, x);
  int16_t r = MulQ14(s, -71);
  r = MulQ14(int16_t(r + 1301), s);
  r = MulQ14(int16_t(r - 10582), s);
  return MulQ14(int16_t(r + 25736), x);
}

int16_t SinQ14(uint16_t angle) {
  // The angle wraps at a full turn of 0x10000. Angles in the two middle quarters are mirrored
  // about the quarter turn, which leaves the sine unchanged: 0x6000 becomes 0x2000. The polynomial
  // thus gets at most a quarter turn either way.
  if (uint16_t(angle + kQ14QuarterTurn) & 0x8000) angle = uint16_t(0x8000 - angle);
  return SinPolyQ14(int16_t(angle));
}

int16_t CosQ14(uint16_t angle) { return SinQ14(uint16_t(angle + kQ14QuarterTurn)); }

uint16_t HypotInt(int16_t a, int16_t b) {
  uint32_t sum = uint32_t(int32_t(a) * a) + uint32_t(int32_t(b) * b);
  // A zero sum must leave here, since __builtin_clz is undefined for 0 and the loop would divide
  // by 0.
  if (sum == 0) return 0;
  int bits = 32 - __builtin_clz(sum);
  // Starts at a power of two not below the root, then takes four Newton steps. For 3 and 4 the sum
  // is 25, the start is 8, and the next values are 5 and 5.
  uint32_t e = uint32_t(1) << ((bits + 1) / 2);
  for (int i = 0; i < 4; ++i) e = (e + sum / e) / 2;
  return uint16_t(e);
}

// Skips leading spaces and stops at the first character that is no digit. There is no sign, so -5
// reads as 0.
int16_t DecimalToShort(const char* text) {
  // Read with a 16-bit wrap, 65,537 came back as 1 and passed the callers'
  // limit checks; the value stops at the largest one instead.
  while (*text == ' ') ++text;
  int32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > 0x7FFF) v = 0x7FFF;
  }
  return int16_t(v);
}

namespace {

// The buffer needs up to 12 bytes: a sign, ten digits and the zero.
char* LongToText(int32_t value, char* buffer) {
  char digits[12];
  int n = 0;
  // Negated as unsigned, because the smallest int32_t has no positive counterpart.
  uint32_t m = value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
  do {
    digits[n++] = char('0' + m % 10);
    m /= 10;
  } while (m);
  char* p = buffer;
  if (value < 0) *p++ = '-';
  while (n) *p++ = digits[--n];
  *p = 0;
  return buffer;
}

}  // namespace

char* FmtLongToText(int16_t value, char* buffer) { return LongToText(value, OrDefault(buffer)); }

// The two halves form one signed number: 0xFFFF and 0xFFFE give -2.
char* FmtLongPairToText(uint16_t high, uint16_t low, char* buffer) {
  return LongToText(int32_t((uint32_t(high) << 16) | low), OrDefault(buffer));
}

char* FmtColumnLetters(int column, char* buffer) {
  char* p = OrDefault(buffer);
  if (column < 0 || column > 255) {
    p[0] = 0;
  } else if (column < 26) {
    p[0] = char('A' + column);
    p[1] = 0;
  } else {
    // The first letter counts from 1, hence the -1: column 26 is AA and 255 is IV.
    p[0] = char('A' + column / 26 - 1);
    p[1] = char('A' + column % 26);
    p[2] = 0;
  }
  return p;
}

// Bits count from the low end of each byte, so bit 10 is mask 0x04 of byte 1. A negative n reads
// as 0; the upper end is not checked, so the map must cover n.
int BitTest(int n, const uint8_t* bits) { return n >= 0 && (bits[n / 8] >> (n % 8)) & 1; }

void BitSet(int n, int value, uint8_t* bits) {
  if (n < 0) return;
  if (value)
    bits[n / 8] |= uint8_t(1 << (n % 8));
  else
    bits[n / 8] &= uint8_t(~(1 << (n % 8)));
}

void RangeRecClear(RangeBounds* r) {
  r->startColumn = r->startSheet = 0xFF;
  r->endColumn = r->endSheet = 0xFF;
  r->startRow = r->endRow = 0xFFFF;
}

RangeDesc* RangeRecFromDesc(RangeDesc* target, const RangeBounds* b) {
  target->type = kRangeDescType;
  target->flags = 1;
  // An empty range becomes all ones in both corners instead of going through MakeCellAddr.
  if (b->startRow == 0xFFFF || b->endRow == 0xFFFF) {
    target->start = target->end = 0xFFFFFFFFu;
  } else {
    target->start = MakeCellAddr(b->startColumn, b->startSheet, b->startRow);
    target->end = MakeCellAddr(b->endColumn, b->endSheet, b->endRow);
  }
  return target;
}

void RangeFromCorners(uint8_t column1, uint8_t sheet1, uint16_t row1, uint8_t column2, uint8_t sheet2,
                      uint16_t row2, RangeDesc* out) {
  RangeDesc d;
  d.type = kRangeDescType;
  d.flags = kRdBuilt;
  CellAddr a = MakeCellAddr(column1, sheet1, row1), b = MakeCellAddr(column2, sheet2, row2);
  // Whole addresses are swapped, so each corner keeps its own row and sheet.
  if (column2 < column1) std::swap(a, b);
  d.start = a;
  d.end = b;
  // The cells are marked even when out is null.
  CellBitmapSetRange(d.start, d.end);
  if (out) *out = d;
}

// When the start sheet has its group flag set, the range is widened to the sheets of that sheet's
// file.
void RangeExpandGroup(RangeBounds* b) {
  if (b->startRow == 0xFFFF || !SheetGroupFlagOf(b->startSheet)) return;
  int16_t file = FileBySheet(b->startSheet);
  b->startSheet = uint8_t(FileFirstSheet(file));
  b->endSheet = uint8_t(FileLastSheet(file));
}

uint16_t SheetGroupFlagOf(int sheet) { return SheetFileGroupFlag(sheet); }

// Returns the text after the last separator or >>, or the whole path if there is none. A path
// ending in a separator gives an empty text, which PathAddSeparator tests for.
const char* PathSkipDirectory(const char* path) {
  const char* after = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == ':' || *p == '\\')
      after = p + 1;
    else if (p[0] == '>' && p[1] == '>')
      after = p + 2;
  }
  return after;
}

const char* SkipToRefEnd(const char* text) {
  const char* after = text;
  for (const char* p = text; *p; ++p)
    if (p[0] == '>' && p[1] == '>') after = p + 2;
  return after;
}

int PathAddSeparator(char* path, size_t size) {
  size_t n = std::strlen(path);
  if (*PathSkipDirectory(path) == 0) return 0;
  if (n + 2 > size) return 1;
  path[n] = '\\';
  path[n + 1] = 0;
  return 0;
}

// Takes the first dot of the file part, so A.B.C gives .B.C. Without a dot it points at the
// terminator, never null.
const char* PathExtensionPos(const char* name) {
  const char* file = PathSkipDirectory(name);
  const char* dot = std::strchr(file, '.');
  return dot ? dot : file + std::strlen(file);
}

int PathDefaultExtension(char* name, size_t size, const char* extension) {
  if (*PathExtensionPos(name) == '.') return 0;
  size_t n = std::strlen(name);
  // Counts the dot if the extension lacks one, and the zero: S with FMT needs 1 + 3 + 1 + 1 = 6.
  // If it does not fit, the name is left unchanged.
  size_t need = n + std::strlen(extension) + (extension[0] == '.' ? 0 : 1) + 1;
  if (need > size) return 1;
  if (extension[0] != '.') name[n++] = '.';
  std::strcpy(name + n, extension);
  return 0;
}

// Cuts at the first dot, so A.B.C with FMT becomes A.FMT; a name without a dot gets the extension
// added.
int PathReplaceExtension(char* name, size_t size, const char* extension) {
  size_t at = size_t(PathExtensionPos(name) - name);
  size_t need = at + std::strlen(extension) + (extension[0] == '.' ? 0 : 1) + 1;
  if (need > size) return 1;
  if (extension[0] != '.') name[at++] = '.';
  std::strcpy(name + at, extension);
  return 0;
}

namespace {

// High half of the byte first. At the end it returns -1 and does not advance.
int NibbleNext(NibbleStream* s) {
  if (s->nibble / 2 >= s->size) return -1;
  uint8_t byte = s->bytes[s->nibble / 2];
  int v = (s->nibble & 1) ? (byte & 0x0F) : (byte >> 4);
  ++s->nibble;
  return v;
}

}  // namespace

int NibbleReadSigned(NibbleStream* s) {
  int v = NibbleNext(s);
  if (v < 0) return 0;
  // Four-bit two's complement: 15 is -1 and 8 is -8. The end of the data reads as 0, like a stored
  // zero.
  return v >= 8 ? v - 16 : v;
}

// Need not start on a byte boundary: from nibble 1 of 12 34 (hex) it reads 0x23. With fewer than
// two nibbles left it returns 0 and uses none.
uint8_t NibbleReadByte(NibbleStream* s) {
  if (s->nibble + 2 > s->size * 2) return 0;
  int high = NibbleNext(s);
  int low = NibbleNext(s);
  return uint8_t((high << 4) | low);
}

uint16_t NibbleReadWord(NibbleStream* s) {
  if (s->nibble + 4 > s->size * 2) return 0;
  // Read in its own statement because the operands of | have no fixed order, and the high byte
  // comes first.
  uint16_t high = NibbleReadByte(s);
  return uint16_t((high << 8) | NibbleReadByte(s));
}

uint8_t MeasureUnitGet() { return g_measureUnit; }
void MeasureUnitSet(uint8_t unit) { g_measureUnit = unit ? kMeasureMillimetres : kMeasureInches; }

char* MeasureToText(int16_t length, char* buffer, size_t size, bool withUnit) {
  char text[24];
  char* p = text;
  if (g_measureUnit == kMeasureMillimetres) {
    // Lengths are in thousandths of an inch. Millimetres are shown whole: 1000 is 25.4 and prints
    // as 25.
    p = WysStrEnd(LongToText(MulDivRound(length, 254, 10000), text));
    if (withUnit) std::strcpy(p, "mm");
  } else {
    int32_t v = length;
    if (v < 0) {
      *p++ = '-';
      v = -v;
    }
    p = WysStrEnd(LongToText(v / 1000, p));
    int frac = int(v % 1000);
    if (frac) {
      *p++ = char(IntlDecimalPoint());
      // Three places with trailing zeros removed: 1250 has fraction 250 and prints as 1, the
      // decimal point, 25.
      char digits[4] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
      int n = 3;
      while (digits[n - 1] == '0') digits[--n] = 0;
      std::strcpy(p, digits);
      p += n;
    }
    *p = 0;
    if (withUnit) std::strcpy(p, "in");
  }
  return WysStrCopy(buffer, text, size);
}

// Collects the digits in v and the decimal scale in d, so 1.25 is v = 125, d = 100 and in inches
// gives 1250. Text that is neither number nor known unit returns -1.
int16_t MeasureFromText(const char* text) {
  int32_t v = 0, d = 1, m = 1;
  uint8_t unit = g_measureUnit;
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      // Further digits are ignored. This keeps v below 32000 and d at most 1000, so both fit the
      // int16_t casts below.
      if (d < 1000 && v < 3200) {
        v = 10 * v + (*p - '0');
        d *= m;
      }
    } else if (*p == '.' || *p == ',') {
      m = 10;
    } else {
      while (*p == ' ') ++p;
      // Without this, trailing spaces would leave an empty rest that matches no unit and returns
      // -1.
      if (*p == 0) break;
      if (WysStrCompareNoCase(p, "in") == 0) {
        unit = kMeasureInches;
      } else if (WysStrCompareNoCase(p, "mm") == 0) {
        unit = kMeasureMillimetres;
      } else if (WysStrCompareNoCase(p, "cm") == 0) {
        unit = kMeasureMillimetres;
        if (v < 3200) {
          v *= 10;
        } else {
          // v has no room for the factor of ten, so the scale is reduced instead; a number without
          // decimals has no scale to give up.
          if (d < 2) return -1;
          d /= 10;
        }
      } else {
        return -1;
      }
      // A typed unit becomes the unit for later texts as well.
      g_measureUnit = unit;
      break;
    }
  }
  if (unit == kMeasureInches) {
    if (v * 1000 / d > 0x7FFF) return kFmtOverflow;
    return MulDivRound(int16_t(v), 1000, int16_t(d));
  }
  if (v * 10 / d > 0x7FFF) return kFmtOverflow;
  int16_t t = MulDivRound(int16_t(v), 10, int16_t(d));
  // t is in tenths of a millimetre. 8300 becomes 32677 below, which still fits 16 bits. For 2.5cm,
  // t is 250 and the result 984.
  if (t > 8300) return kFmtOverflow;
  return MulDivRound(t, 10000, 2540);
}

char* NowToText(char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  WORD year = 0;
  BYTE month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  DosGetDate(&year, &month, &day, &weekday);
  DosGetTime(&hour, &minute, &second, &hundredths);
  const DateRecord d{int16_t(year - 1900), int16_t(month), int16_t(day)};
  const TimeRecord t{int16_t(hour), int16_t(minute), int16_t(second)};
  // The date and the time in the clock's fixed forms, whatever the
  // international settings say.
  char text[96];
  int n = DateText(text, &d, 0x16, '-');
  // A negative length counts as no text, so the time still lands at a valid place.
  if (n < 0) n = 0;
  text[n++] = ' ';
  const int m = TimeText(text + n, &t, 0, kTextTimeMorning);
  text[n + (m > 0 ? m : 0)] = 0;
  return WysStrCopy(buffer, text, size);
}
