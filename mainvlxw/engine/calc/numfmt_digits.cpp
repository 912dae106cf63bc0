// Digit generation for the number formats: fixed, scientific, grouped and
// general texts from the value on top of the value stack. All conversions go
// through the arithmetic unit's decimal record, so the digits are those of
// the 10-byte real rounded to the nearest unit of the last place.
#include <cmath>
#include <cstring>

#include "calc_deps.h"
#include "numfmt.h"
#include "numfmt_internal.h"
#include "valstack.h"

namespace calc {

// Turns a number into display text, either popped from the value stack or passed in directly.
// SigDigits and DigitsScaled produce rounded decimal digits through the decimal record. The
// writers then lay these out with sign, decimal point, exponent, separators and currency symbol
// taken from the international settings. Fixed, scientific, grouped and width-bound general
// writers return the text length, or -1 when the value can't be shown, while VsFormatGeneral
// writes asterisks instead. Grouped text is built by editing fixed text in place.
IntlRecord Intl() {
  IntlRecord r;
  IntlSettingsGet(&r);
  return r;
}

bool DigitsScaled(long double v, int scale, DecimalRecord* r) {
  if (scale > 117 || scale < -117) return false;
  VsPushFloat10(&v);
  // A failed pop leaves the value on the stack, so it is dropped here to keep the depth as it was
  // before the push.
  if (VsPopDecimal(r, scale) != 0) {
    VsDropOne();
    return false;
  }
  return true;
}

int DecimalExponentOf(long double v) {
  // The logarithm of zero is not finite. The value -128 lies outside the range SigDigits accepts,
  // so callers that want to show zero must handle it first.
  if (v == 0) return -128;
  long double a = fabsl(v);
  // Written as a negated test because a NaN fails every comparison and so lands here too.
  if (!(a < 1e4000L)) return 1000;  // infinite or not a number
  return int(floorl(log10l(a)));
}

// Scales v so that n digits stand before the point, then corrects the exponent until exactly n
// come out. With v = 9.996 and n = 3, scale 2 rounds to 1000, one digit too many; exponent 1 then
// gives scale 1 and the digits 100. Exactly n characters are written, with no terminator.
bool SigDigits(long double v, int n, char* digits, int* e) {
  int ex = DecimalExponentOf(v);
  if (ex < -110 || ex > 110) return false;
  for (int tries = 0; tries < 6; ++tries) {
    DecimalRecord r;
    // With n = 18 a carry to a nineteenth digit doesn't fit the record, so it shows up as a
    // failure here and not as a length above n.
    if (!DigitsScaled(v, n - 1 - ex, &r)) {
      ++ex;
      continue;
    }
    int lead = 0;
    while (lead < kDecimalDigits && r.digits[lead] == '0') ++lead;
    const int len = kDecimalDigits - lead;
    if (len > n) {
      ++ex;
      continue;
    }
    // Too few digits mean the logarithm's estimate was one too high.
    if (len < n) {
      --ex;
      continue;
    }
    std::memcpy(digits, r.digits + lead, size_t(n));
    *e = ex;
    return true;
  }
  return false;
}

}  // namespace calc

using namespace calc;

namespace {

long double PopNumber() {
  long double v = 0;
  // An empty stack formats as zero, as does a value that doesn't pop as a number.
  if (VsDepth() == 0) return 0;
  if (VsPopFloat10(&v) != 1) v = 0;
  return v;
}

// Fixed digits of v * 10^(places + extra) written with `places` decimals.
int FixedOf(long double v, int places, int extra, int width, char* out, const IntlRecord& in) {
  DecimalRecord r;
  int dropped = 0;
  const int scale = places + extra;
  // A value too large for 18 digits is scaled down a power of ten at a time, and the lost places
  // are refilled with zeros below. 1e18 without decimals needs one such zero and is accepted only
  // from width 21 on.
  while (!DigitsScaled(v, scale - dropped, &r)) {
    ++dropped;
    if (width < 20 + dropped || dropped > 200) return -1;
  }
  char s[kDecimalDigits + 220];
  std::memcpy(s, r.digits, kDecimalDigits);
  int n = kDecimalDigits;
  for (int i = 0; i < dropped; ++i) s[n++] = '0';
  bool allZero = true;
  for (int i = 0; i < n; ++i)
    if (s[i] != '0') allZero = false;
  int intLen = n - places;
  int start = 0;
  while (start < intLen && s[start] == '0') ++start;
  char* o = out;
  // The sign is decided after rounding: -0.004 with two places gives 0.00 without a minus.
  if (r.sign != '+' && !allZero) *o++ = '-';
  if (start >= intLen) *o++ = '0';
  for (int i = start; i < intLen; ++i) *o++ = s[i];
  if (places > 0) {
    *o++ = char(in.decimalPoint);
    // More places than digits: the digits start further right, after
    // zeros of their own (a tiny number with many places).
    for (int i = intLen; i < 0; ++i) *o++ = '0';
    for (int i = intLen < 0 ? 0 : intLen; i < n; ++i) *o++ = s[i];
  }
  *o = 0;
  return int(o - out);
}

// Writes exactly four characters and no terminator, -7 giving E-07. The exponent must lie within
// -99 to 99, which callers check first.
int WriteExponent(char* o, int e) {
  o[0] = 'E';
  o[1] = e < 0 ? '-' : '+';
  if (e < 0) e = -e;
  o[2] = char('0' + e / 10);
  o[3] = char('0' + e % 10);
  return 4;
}

int ScientificOf(long double v, int places, char* out, const IntlRecord& in) {
  char d[kDecimalDigits + 1];
  int e = 0;
  // One digit before the point and 17 after it use up the 18 that SigDigits can deliver.
  if (places > 17) places = 17;
  if (v == 0) {
    std::memset(d, '0', sizeof d);
  } else {
    if (!SigDigits(v, places + 1, d, &e)) return -1;
    // Tested on the exponent after rounding, since a carry can lift 9.99E+99 to 100.
    if (e < -99 || e > 99) return -1;
  }
  char* o = out;
  if (v < 0) *o++ = '-';
  *o++ = d[0];
  if (places > 0) {
    *o++ = char(in.decimalPoint);
    for (int i = 1; i <= places; ++i) *o++ = d[i];
  }
  o += WriteExponent(o, e);
  *o = 0;
  return int(o - out);
}

// Inserts `ins` (n bytes) at position pos of a terminated text of length len.
int InsertAt(char* s, int len, int pos, const char* ins, int n) {
  // The extra byte moves the terminator along with the tail.
  std::memmove(s + pos + n, s + pos, size_t(len - pos + 1));
  std::memcpy(s + pos, ins, size_t(n));
  return len + n;
}

// The width only limits the zero filling in FixedOf; the symbol, brackets and separators added
// afterwards are not counted against it.
int GroupedOf(long double v, int places, int width, int currency, char* out, const IntlRecord& in) {
  int len = FixedOf(v, places, 0, width, out, in);
  if (len < 0) return -1;
  const char* sym = nullptr;
  int symLen = 0, placement = 0;
  if (currency != 0) {
    if (currency < 1 || currency > 44) currency = CurrencyDefaultIndex();
    sym = CurrencySymbol(currency);
    symLen = sym ? int(std::strlen(sym)) : 0;
    if (symLen > 15) symLen = 15;
    placement = CurrencyPlacement(currency);
  }
  // A trailing symbol is appended before the closing bracket, so that the bracket encloses it.
  if (sym && placement == 1) {
    std::memcpy(out + len, sym, size_t(symLen));
    len += symLen;
    out[len] = 0;
  }
  int lead = 0;
  if (out[0] == '-') {
    lead = 1;
    if (in.negativeStyle == 0) {
      out[0] = '(';
      out[len++] = ')';
      out[len] = 0;
    }
  }
  // Goes in behind the minus or opening bracket; lead then points at the first digit again, which
  // the grouping relies on.
  if (sym && placement == 0) {
    len = InsertAt(out, len, lead, sym, symLen);
    lead += symLen;
  }
  // Thousands separators into the integer digits.
  int digits = 0;
  while (out[lead + digits] >= '0' && out[lead + digits] <= '9') ++digits;
  if (in.thousandsSeparator && digits > 3) {
    // The first group takes the remainder: 1234567 has 7 digits, so a separator goes in after 1,
    // and the next position is 4 further on, past three digits and the separator just inserted,
    // giving 1,234,567.
    int first = digits % 3;
    if (first == 0) first = 3;
    const char sep = char(in.thousandsSeparator);
    int pos = lead + first;
    for (int left = digits - first; left > 0; left -= 3) {
      len = InsertAt(out, len, pos, &sep, 1);
      pos += 4;
    }
  }
  return len;
}

// Works back from the end, so the text must end in its fraction digits, with no exponent or
// suffix. 2.50 becomes 2.5 and 5.00 becomes 5, while 100 has no point and keeps its zeros.
void TrimFraction(char* s, int* len, char point) {
  char* dot = std::strchr(s, point);
  if (!dot) return;
  int n = *len;
  while (n > 0 && s[n - 1] == '0' && s + n - 1 > dot) --n;
  if (s + n - 1 == dot) --n;
  s[n] = 0;
  *len = n;
}

int GeneralFixedOf(long double v, int width, char* out, const IntlRecord& in) {
  if (v == 0) {
    std::strcpy(out, "0");
    return 1;
  }
  int e = DecimalExponentOf(v);
  if (e < -99 || e > 99) return -1;
  // Room counts significant digits after setting aside the sign, the point and one more character.
  // For 1/3 in width 10 it is 8, less 1 for the negative exponent, so 0.3333333 takes 9
  // characters.
  int room = width - 2 - (v < 0 ? 1 : 0);
  if (e < 0) room -= -e;
  // The fewest significant digits worth showing: width 10 demands 3, so an exponent of -5 still
  // passes and -6 is refused.
  int required = width > 25 ? 18 : width >= 8 ? width - 7 : width == 7 ? 1 : 0;
  if (room < required || room < 1) return -1;
  if (e >= 0 && e + 1 > room) return -1;
  int sig = room > 18 ? 18 : room;
  char d[kDecimalDigits + 1];
  if (!SigDigits(v, sig, d, &e)) return -1;
  // Rounding may have added an integer digit: 99999.6 in width 7 has room for 5 digits but becomes
  // 100000.
  if (e >= 0 && e + 1 > room) return -1;
  char* o = out;
  if (v < 0) *o++ = '-';
  if (e >= 0) {
    // Digits stop at 18 even when the room is larger; integer places beyond them are filled with
    // zeros.
    for (int i = 0; i <= e; ++i) *o++ = i < sig ? d[i] : '0';
    if (sig > e + 1) {
      *o++ = char(in.decimalPoint);
      for (int i = e + 1; i < sig; ++i) *o++ = d[i];
    }
  } else {
    *o++ = '0';
    *o++ = char(in.decimalPoint);
    for (int i = 0; i < -e - 1; ++i) *o++ = '0';
    for (int i = 0; i < sig; ++i) *o++ = d[i];
  }
  *o = 0;
  int len = int(o - out);
  TrimFraction(out, &len, char(in.decimalPoint));
  return len;
}

}  // namespace

namespace calc {
int FixedFrom(long double v, int places, int extra, int width, char* out) {
  return FixedOf(v, places, extra, width, out, Intl());
}
int ScientificFrom(long double v, int places, char* out) { return ScientificOf(v, places, out, Intl()); }
int GroupedFrom(long double v, int places, int width, int currency, char* out) {
  return GroupedOf(v, places, width, currency, out, Intl());
}
int GeneralFixedFrom(long double v, int width, char* out) { return GeneralFixedOf(v, width, out, Intl()); }
void TrimFractionZeros(char* s, int* len) { TrimFraction(s, len, char(Intl().decimalPoint)); }
}  // namespace calc

// For a percentage the two extra powers of ten move the point, so 0.125 with one place gives 12.5;
// no percent sign is written.
int FixedText(char* buffer, int places, int width, int percent) {
  return FixedFrom(PopNumber(), places, percent ? 2 : 0, width, buffer);
}
int ScientificText(char* buffer, int places) { return ScientificFrom(PopNumber(), places, buffer); }
int GeneralFixedText(char* buffer, int width) { return GeneralFixedFrom(PopNumber(), width, buffer); }
int GroupedText(char* buffer, int places, int width, int currency) {
  return GroupedFrom(PopNumber(), places, width, currency, buffer);
}

// The longest number takes 24 characters, such as a minus, 0., three zeros and 18 digits, so the
// buffer needs 25 bytes with the terminator.
int VsFormatGeneral(char* buffer) {
  buffer[0] = 0;
  if (VsDepth() == 0) return 0;
  const uint8_t t = VsTopType();
  // Error values have no digits: they are dropped from the stack and shown as at most 8 characters
  // of their text.
  if (t & (kVsErr | kVsNa)) {
    VsDropOne();
    const char* s = TextById(t & kVsErr ? kTextErr : kTextNa);
    int n = 0;
    if (s)
      while (s[n] && n < 8) buffer[n] = s[n], ++n;
    buffer[n] = 0;
    return n;
  }
  long double v = PopNumber();
  if (v == 0) {
    std::strcpy(buffer, "0");
    return 1;
  }
  const IntlRecord in = Intl();
  char d[kDecimalDigits + 1];
  int e = 0;
  const int ex = DecimalExponentOf(v);
  if (ex < -99 || ex > 99 || !SigDigits(v, kDecimalDigits, d, &e) || e < -99 || e > 99) {
    std::strcpy(buffer, "********");
    return 8;
  }
  int n = kDecimalDigits;
  while (n > 1 && d[n - 1] == '0') --n;
  char* o = buffer;
  if (v < 0) *o++ = '-';
  // Plain notation runs from 0.0001 up to just below 1e20; 1e20 itself comes out as 1E+20.
  if (e >= -4 && e < 20) {
    if (e >= 0) {
      // Puts back integer zeros trimmed above: 1500 keeps only the digits 15, with exponent 3.
      for (int i = 0; i <= e; ++i) *o++ = i < n ? d[i] : '0';
      if (n > e + 1) {
        *o++ = char(in.decimalPoint);
        for (int i = e + 1; i < n; ++i) *o++ = d[i];
      }
    } else {
      *o++ = '0';
      *o++ = char(in.decimalPoint);
      for (int i = 0; i < -e - 1; ++i) *o++ = '0';
      for (int i = 0; i < n; ++i) *o++ = d[i];
    }
  } else {
    *o++ = d[0];
    if (n > 1) {
      *o++ = char(in.decimalPoint);
      for (int i = 1; i < n; ++i) *o++ = d[i];
    }
    o += WriteExponent(o, e);
  }
  *o = 0;
  return int(o - buffer);
}
