// Entry parsing: plain numbers, separators and fractions, currency symbols,
// dates and times, and the choice between the readings.
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "arith.h"
#include "calc_deps.h"
#include "cellstore.h"
#include "entryparse.h"
#include "entryparse_deps.h"
#include "intl.h"
#include "mbcs.h"
#include "nflist.h"
#include "numfmt.h"
#include "ritext.h"
#include "valstack.h"

// Turns typed text into a value on the value stack, a format code and a currency index.
// EntryParseValue first reads a number, through layers that add currency symbols, then thousands
// groups and fractions, to the plain digit reader; where text is left over or a date target is
// set, it also tries a date and then a time, and keeps the reading that covers more bytes. Readers
// answer 0 or false when they reject. Values pass over the shared value stack, so a path that
// gives up must leave it as it found it. ParseNumberText and ParseNumberTextTo read plain numbers
// alone.
uint32_t g_entryFormatCode = 0x7F;
uint16_t g_entryCurrencyIndex = kNoCurrencyIndex;
CellAddr g_entryDateTarget = kNoDateTarget;

namespace {

constexpr uint16_t kTextMonth1 = 1792;
constexpr uint16_t kTextMonth12 = 1803;

IntlRecord IntlNow() {
  IntlRecord r;
  IntlSettingsGet(&r);
  return r;
}

// A bounded reading position over a terminated copy of the text.
struct Rd {
  // p is the next unread byte and base the start of the same text. A copy of the struct serves as
  // a bookmark: readers try ahead on a copy and assign it back once the form is complete.
  const char* p;
  const char* base;
  int Used() const { return int(p - base); }
  // The single-byte upper-case form of the next character (0 at the end,
  // 0xFFFF when it has none) and its byte length.
  uint16_t Peek(int* len = nullptr) const {
    const char* c = p;
    if (*c == 0) {
      if (len) *len = 0;
      return 0;
    }
    const uint16_t u = NextCharUpper(&c);
    if (len) *len = int(c - p);
    return u;
  }
  uint16_t Next() {
    const char* c = p;
    // At the end the position stays put, so reading on is harmless and keeps giving 0.
    if (*c == 0) return 0;
    const uint16_t u = NextCharUpper(&c);
    p = c;
    return u;
  }
  bool Digit() const {
    uint16_t c = Peek();
    return c >= '0' && c <= '9';
  }
  int Remaining() const { return int(std::strlen(p)); }
  void SkipBlanks() {
    while (Peek() == ' ') Next();
  }
};

// A value read so far and the code its form implies.
struct Reading {
  long double value = 0;
  uint16_t code = 0;  // kind in bits 4-6, places in bits 0-3
  // False after fraction digits, an exponent or a percent sign. Fractions accept only integers as
  // numerator and denominator.
  bool integer = true;
};

// The plain number reader. Fills the record and the code; answers bytes used.
int ReadPlainRecord(Rd& r, DecimalRecord* rec, uint16_t* code, bool* integer) {
  const IntlRecord in = IntlNow();
  const char* start = r.p;
  bool negative = false;
  uint16_t c = r.Peek();
  if (c == 0) return 0;
  if (c == '+' || c == '-') {
    negative = c == '-';
    r.Next();
  }
  bool anyDigit = false;
  while (r.Peek() == '0') r.Next(), anyDigit = true;
  // Only the first nineteen significant digits decide the record (eighteen
  // kept, the nineteenth rounds); the rest only move the exponent.
  char sig[kDecimalDigits + 1];
  // Counts all significant digits, also those beyond the nineteen kept, because the surplus is
  // needed for the exponent. Leading zeros are skipped before this and do not count.
  int sigCount = 0;
  auto keep = [&](uint16_t ch) {
    if (sigCount <= kDecimalDigits) sig[sigCount] = char(ch);
    ++sigCount;
  };
  int intDigits = 0;
  while (r.Digit()) keep(r.Next()), ++intDigits, anyDigit = true;
  int fracDigits = 0;  // fraction digits read, zeros included
  bool point = false;
  if (r.Peek() == in.decimalPoint) {
    Rd save = r;
    r.Next();
    point = true;
    // Zeros straight after the point are not significant while no other digit has come, but they
    // still move the exponent: 0.05 keeps the one digit 5 with two fraction digits.
    if (intDigits == 0) {
      while (r.Peek() == '0') r.Next(), ++fracDigits, anyDigit = true;
    }
    while (r.Digit()) keep(r.Next()), ++fracDigits, anyDigit = true;
    // A point with no digit on either side is no number, so it is given back.
    if (!anyDigit) r = save, point = false;
  }
  if (!anyDigit) {
    r.p = start;
    return 0;
  }
  *integer = fracDigits == 0;
  int places = fracDigits > 15 ? 15 : fracDigits;
  *code = uint16_t(places);
  // The 18-digit record.
  int exp = -fracDigits;
  // The digits are padded to eighteen and the exponent makes up for it: 1.50 has the digits 150,
  // so the exponent is -2 - 15 = -17.
  char d[kDecimalDigits];
  if (sigCount == 0) {
    std::memset(d, '0', sizeof d);
    exp = 0;
  } else if (sigCount > kDecimalDigits) {
    // Rounding can carry through a row of nines. If all eighteen are 9, the result is a 1 followed
    // by zeros and the exponent goes up by one more.
    const bool up = sig[kDecimalDigits] >= '5';
    exp += sigCount - kDecimalDigits;
    std::memcpy(d, sig, sizeof d);
    if (up) {
      int i = kDecimalDigits - 1;
      while (i >= 0 && d[i] == '9') d[i--] = '0';
      if (i >= 0) {
        ++d[i];
      } else {
        d[0] = '1';
        ++exp;
      }
    }
  } else {
    exp -= kDecimalDigits - sigCount;
    std::memcpy(d, sig, size_t(sigCount));
    std::memset(d + sigCount, '0', size_t(kDecimalDigits - sigCount));
  }
  // Exponent.
  uint16_t e = r.Peek();
  // Peek answers upper case, so a small e is taken too. At most two exponent digits are read.
  if (e == 'E') {
    Rd save = r;
    r.Next();
    int sign = 1;
    uint16_t s = r.Peek();
    if (s == '+' || s == '-') {
      sign = s == '-' ? -1 : 1;
      r.Next();
    }
    if (r.Digit()) {
      int n = r.Next() - '0';
      if (r.Digit()) n = n * 10 + (r.Next() - '0');
      exp += sign * n;
      *code = uint16_t(0x10 + places);
      *integer = false;
    } else {
      // An E without digits is not part of the number: 2E reads as 2 and leaves the E for the
      // caller.
      r = save;
    }
  }
  if (r.Peek() == '%') {
    r.Next();
    // The percent sign divides by 100 through the exponent. The code becomes percent with the
    // places typed, so 5.5% gives 0x31, unless an exponent has already set the kind.
    exp -= 2;
    if ((*code & 0x70) == 0) *code = uint16_t(0x30 + places);
    *integer = false;
  }
  // Rejects the whole number and moves the position back to its start. The limit also keeps the
  // exponent within the int8_t stored below.
  if (exp < -117 || exp > 117) {
    r.p = start;
    return 0;
  }
  rec->sign = negative ? '-' : '+';
  std::memcpy(rec->digits, d, kDecimalDigits);
  rec->exponent = int8_t(exp);
  (void)point;
  return int(r.p - start);
}

bool ReadPlain(Rd& r, Reading* out) {
  DecimalRecord rec;
  uint16_t code = 0;
  bool integer = true;
  if (ReadPlainRecord(r, &rec, &code, &integer) == 0) return false;
  // The value stack does the conversion from decimal digits to floating point; the push and the
  // pop balance.
  VsPushDecimal(&rec);
  long double v = 0;
  VsPopFloat10(&v);
  out->value = v;
  out->code = code;
  out->integer = integer;
  return true;
}

// Numbers with thousands groups, decimal parts and fractions.
bool ReadSeparated(Rd& r, int fractionFlag, int slashFlag, Reading* out) {
  const IntlRecord in = IntlNow();
  if (!ReadPlain(r, out)) return false;
  // An exponent or percent sign ends the number, and a group or fraction needs at least two more
  // characters.
  if ((out->code & 0x70) != 0 || r.Remaining() < 2) return true;
  const bool negative = out->value < 0 || (out->value == 0 && r.base[0] == '-');
  if (slashFlag && r.Peek() == '/') {
    Rd save = r;
    r.Next();
    Reading den;
    // 3/4 gives 0.75 when both sides are integers and the divisor is above zero. Otherwise the
    // position returns to the slash, which can still belong to a date.
    if (out->integer && ReadPlain(r, &den) && den.integer && den.code == 0 && den.value > 0) {
      out->value = out->value / den.value;
      out->code = 0;
      out->integer = false;
      return true;
    }
    r = save;
    return true;
  }
  bool grouped = false;
  while (out->integer && in.thousandsSeparator && r.Peek() == in.thousandsSeparator && r.Remaining() >= 4) {
    Rd g = r;
    g.Next();
    // Reads up to four digits so that a group of four is noticed: 1,234 gives 1 * 1000 + 234,
    // while 1,2345 stops before the separator.
    int group = 0, n = 0;
    while (n < 4 && g.Digit()) group = group * 10 + (g.Next() - '0'), ++n;
    if (n != 3) break;
    r = g;
    out->value = out->value * 1000 + (negative ? -group : group);
    out->code = 0x40;
    grouped = true;
  }
  if (grouped && r.Peek() == in.decimalPoint) {
    Rd f = r;
    f.Next();
    if (f.Digit()) {
      // The number reader starts again at the point, so .50 comes back as 0.5 with two places and
      // the code becomes 0x42. An exponent or percent sign here rejects the whole reading.
      Rd fr = r;
      Reading frac;
      if (!ReadPlain(fr, &frac) || (frac.code & 0x70) != 0) return false;
      out->value += negative ? -frac.value : frac.value;
      out->code = uint16_t((out->code & 0x70) | (frac.code & 0x0F));
      out->integer = false;
      r = fr;
    } else {
      r = f;  // a point without digits ends the number
    }
  }
  if (fractionFlag && r.Peek() == ' ') {
    Rd f = r;
    f.SkipBlanks();
    Reading num, den;
    // A mixed number such as 2 3/4 gives 2.75. The position moves only after the whole fraction
    // has been read, so in 2 5 the blank and the 5 stay unread.
    if (f.Peek() != '+' && f.Peek() != '-' && ReadPlain(f, &num) && num.integer && num.code == 0 &&
        f.Peek() == '/') {
      f.Next();
      if (f.Peek() != '+' && f.Peek() != '-' && ReadPlain(f, &den) && den.integer && den.code == 0 &&
          den.value > 0) {
        const long double q = num.value / den.value;
        out->value += negative ? -q : q;
        out->code = 0;
        out->integer = false;
        r = f;
      }
    }
  }
  return true;
}

// The currency row whose symbol of the wanted placement matches longest at
// the reading position; 0 when none. The position moves past the symbol.
int CurrencySymbolMatch(Rd& r, int placement) {
  // The longest match wins, so a symbol that begins with another one is not cut short. On equal
  // length the lower row is kept, because a later one must be strictly longer.
  int best = 0, bestLen = 0;
  for (int i = 1; i <= 44; ++i) {
    if (CurrencyPlacement(i) != placement) continue;
    const int pos = NumFormatListLookup(0, i);
    if (pos < 0 || !NumFormatIsListed(13 + pos)) continue;
    const char* sym = CurrencySymbol(i);
    if (!sym || !*sym) continue;
    const char* c = r.p;
    if (StrPrefixNoCase(sym, &c) == 0 && int(c - r.p) > bestLen) {
      best = i;
      bestLen = int(c - r.p);
    }
  }
  if (best) r.p += bestLen;
  return best;
}

bool ReadCurrency(Rd& r, int fractionFlag, int slashFlag, Reading* out, uint16_t* currency) {
  *currency = kNoCurrencyIndex;
  // Works on a copy, so a symbol that is not followed by a number leaves the caller's position
  // where it was.
  Rd s = r;
  int lead = 0;
  if (!s.Digit()) {
    lead = CurrencySymbolMatch(s, 0);
    if (lead) s.SkipBlanks();
  }
  if (!ReadSeparated(s, fractionFlag, slashFlag, out)) return false;
  if (lead) {
    *currency = uint16_t(lead);
    // The currency kind replaces the one found by the number reader and keeps the places: 0x42
    // becomes 0x22.
    out->code = uint16_t(0x20 | (out->code & 0x0F));
  } else if (*s.p) {
    // Blanks before a trailing symbol are used up only when a symbol follows; otherwise the number
    // ends at its last character.
    Rd t = s;
    t.SkipBlanks();
    const int trail = CurrencySymbolMatch(t, 1);
    if (trail) {
      s = t;
      *currency = uint16_t(trail);
      out->code = uint16_t(0x20 | (out->code & 0x0F));
    }
  }
  r = s;
  return true;
}

// ---------------------------------------------------------------- dates

bool TargetValue(long double* v) {
  if (g_entryDateTarget == kNoDateTarget) return false;
  CellPushValueAt(g_entryDateTarget);
  // The type must be asked for before the pop. The pop is done for other types as well, so the
  // stack is level on both ways out.
  const bool number = (VsTopType() & kVsNumber) != 0;
  long double x = 0;
  VsPopFloat10(&x);
  if (!number) return false;
  *v = x;
  return true;
}

void DefaultDate(DateRecord* d) {
  long double v;
  // The parts a text leaves out come from the target cell's date, if it holds one.
  if (TargetValue(&v) && v >= 1 && v < 73051 && SerialToDate(int32_t(v), d)) return;
  const std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  // Years count from 1900, as tm_year does, and are held to 0-199. Without a target date the
  // default is 1 January of the current year.
  d->year = int16_t(tmv.tm_year < 0 ? 0 : tmv.tm_year > 199 ? 199 : tmv.tm_year);
  d->month = 1;
  d->day = 1;
}

// Digits at the position: the value and the count (at most `max`).
int ReadDigits(Rd& r, int max, int* value) {
  // Stops after max digits and leaves the rest unread, so a longer run fails the caller's test for
  // a separator or the end.
  int n = 0, v = 0;
  while (n < max && r.Digit()) v = v * 10 + (r.Next() - '0'), ++n;
  *value = v;
  return n;
}

// The year reader's rule for a digit run.
bool YearOf(int value, int digits, int* year) {
  // The answer counts from 1900: 96 and 1996 both give 96, 2005 gives 105, and three digits are
  // taken from 100 to 199. Other runs are refused, an empty one included.
  if (digits == 1 || digits == 2) return *year = value, true;
  if (digits == 3 && value / 100 == 1) return *year = value, true;
  if (digits == 4 && value / 100 == 19) return *year = value % 100, true;
  if (digits == 4 && value / 100 == 20) return *year = 100 + value % 100, true;
  return false;
}

// The month name at the position (longest match); 0 when none.
int MonthNameMatch(Rd& r) {
  int best = 0, bestLen = 0;
  for (uint16_t t = kTextMonth1; t <= kTextMonth12; ++t) {
    const char* name = TextById(t);
    if (!name || !*name) continue;
    const char* c = r.p;
    if (StrPrefixNoCase(name, &c) == 0 && int(c - r.p) > bestLen) {
      best = t - kTextMonth1 + 1;
      bestLen = int(c - r.p);
    }
  }
  if (best) r.p += bestLen;
  return best;
}

bool AtEndOrBlank(const Rd& r) { return r.Peek() == 0 || r.Peek() == ' '; }

}  // namespace

// Reads a date; pushes its serial and answers the bytes used (0: none).
int DateTextRead(const char* text, uint16_t* code) {
  const IntlRecord in = IntlNow();
  Rd r{text, text};
  r.SkipBlanks();
  DateRecord d;
  DefaultDate(&d);
  int v1 = 0;
  // The digits are read on a copy because a text without any is tried as a month name from the
  // same place.
  Rd num = r;
  const int n1 = ReadDigits(num, 4, &v1);
  if (n1 == 0) {
    const int m = MonthNameMatch(r);
    // A month name alone is no date; a hyphen and a year, or a blank, must follow. Dec-96 gives
    // the first of the month, and without a year the default year stays.
    if (!m || r.Peek() == 0) return 0;
    d.month = int16_t(m);
    d.day = 1;
    if (r.Peek() == '-') {
      r.Next();
      int yv = 0;
      const int yn = ReadDigits(r, 4, &yv);
      int y;
      if (!YearOf(yv, yn, &y)) return 0;
      d.year = int16_t(y);
    } else if (r.Peek() != ' ') {
      return 0;
    }
    *code = 0x74;
  } else if (num.Peek() == in.dateSeparator) {
    Rd s = num;
    s.Next();
    int v2 = 0;
    const int n2 = ReadDigits(s, 4, &v2);
    if (n2 == 0) return 0;
    // Bit 4 of dateFlags puts the day first, and bit 1, tested after it, the year. With neither,
    // month, day and year follow each other: 3/4/96 is 4 March, or 3 April with the day first.
    const bool dayFirst = in.dateFlags & 4;
    if (AtEndOrBlank(s)) {
      d.day = int16_t(dayFirst ? v1 : v2);
      d.month = int16_t(dayFirst ? v2 : v1);
      // Two numbers are day and month, so neither may have more than two digits; the year stays
      // the default one.
      if (n1 > 2 || n2 > 2) return 0;
      *code = 0x7A;
    } else if (s.Peek() == in.dateSeparator) {
      s.Next();
      int v3 = 0;
      const int n3 = ReadDigits(s, 4, &v3);
      if (n3 == 0 || !AtEndOrBlank(s)) return 0;
      int y;
      if (dayFirst) {
        if (!YearOf(v3, n3, &y) || n1 > 2 || n2 > 2) return 0;
        d.day = int16_t(v1), d.month = int16_t(v2);
      } else if (in.dateFlags & 1) {
        if (!YearOf(v1, n1, &y) || n2 > 2 || n3 > 2) return 0;
        d.month = int16_t(v2), d.day = int16_t(v3);
      } else {
        if (!YearOf(v3, n3, &y) || n1 > 2 || n2 > 2) return 0;
        d.month = int16_t(v1), d.day = int16_t(v2);
      }
      d.year = int16_t(y);
      *code = 0x79;
    } else {
      return 0;
    }
    r = s;
  } else {
    if (n1 > 2 || num.Peek() != '-') return 0;
    r = num;
    r.Next();
    const int m = MonthNameMatch(r);
    if (!m) return 0;
    d.day = int16_t(v1);
    d.month = int16_t(m);
    *code = 0x73;
    if (r.Peek() == '-') {
      // The year is read on a copy. If no valid one follows the hyphen, the position stays on the
      // hyphen and the test below rejects the text.
      Rd y = r;
      y.Next();
      int yv = 0, yr;
      const int yn = ReadDigits(y, 4, &yv);
      if (yn && YearOf(yv, yn, &yr)) {
        d.year = int16_t(yr);
        *code = kNumFmtDateDMY;
        r = y;
      }
    }
    if (!AtEndOrBlank(r)) return 0;
  }
  if (DateToSerial(&d) != 0) {
    // DateToSerial pushes an error value when it fails. It has to go, because an answer of 0 tells
    // the caller that nothing is on the stack.
    VsDropOne();
    return 0;
  }
  long double t;
  if (TargetValue(&t)) {
    // A new date keeps the time of day of the target cell: with 35000.25 in the cell, 0.25 is
    // added to the new serial.
    long double frac = t - static_cast<long double>(static_cast<long long>(t));
    if (frac > 0) {
      long double serial = 0;
      VsPopFloat10(&serial);
      serial += frac;
      VsPushFloat10(&serial);
    }
  }
  return r.Used();
}

namespace {

// One time text: separator, separator, optional suffix.
struct TimeForm {
  // The time text gives the two separators as its first two characters. From the third on comes a
  // suffix: a blank there starts a word, and another character is the suffix itself. Missing
  // characters leave the colons.
  char sep1 = ':', sep2 = ':';
  int suffixKind = 0;  // 0 none, 1 one character, 2 a word
  char suffixChar = 0;
  const char* word = "";
};

TimeForm TimeFormOf(uint16_t n) {
  TimeForm f;
  const char* t = TextById(n);
  if (!t) return f;
  const size_t len = std::strlen(t);
  if (len > 0) f.sep1 = t[0];
  if (len > 1) f.sep2 = t[1];
  if (len > 2) {
    if (t[2] == ' ') {
      f.suffixKind = 2;
      // The word points into the text TextById answered and is not a copy.
      f.word = t + 3;
    } else {
      f.suffixKind = 1;
      f.suffixChar = t[2];
    }
  }
  return f;
}

uint16_t Upper(char c) { return (c >= 'a' && c <= 'z') ? uint16_t(c - 32) : uint16_t(uint8_t(c)); }

bool MatchWord(Rd& r, const char* word) {
  Rd w = r;
  w.SkipBlanks();
  if (!*word) return false;
  const char* c = w.p;
  if (StrPrefixNoCase(word, &c) != 0) return false;
  r.p = c;
  return true;
}

// Tries one time text; 0 when rejected.
int TimeTry(const char* text, uint16_t textNo, int form, uint16_t* code) {
  const TimeForm f = TimeFormOf(textNo);
  Rd r{text, text};
  r.SkipBlanks();
  int h = 0, m = 0, s = 0;
  if (ReadDigits(r, 2, &h) == 0) return 0;
  if (r.Peek() != Upper(f.sep1)) return 0;
  r.Next();
  if (ReadDigits(r, 2, &m) == 0) return 0;
  bool seconds = false;
  if (r.Peek() == 0) {
    // A form with a suffix needs one, so text that ends after the minutes is refused here and left
    // for another form.
    if (f.suffixKind != 0) return 0;
  } else if (r.Peek() == Upper(f.sep2)) {
    Rd sr = r;
    sr.Next();
    if (ReadDigits(sr, 2, &s) > 0) {
      seconds = true;
      r = sr;
      if (f.suffixKind == 1) {
        if (r.Peek() != Upper(f.suffixChar)) return 0;
        r.Next();
      } else if (f.suffixKind == 2) {
        if (!MatchWord(r, f.word)) return 0;
      }
    } else {
      // With a one-character suffix the second separator may close the minutes without seconds: if
      // the marks were h, m and s, 10h30m would be complete. In the other forms it must be
      // followed by seconds.
      if (f.suffixKind != 1) return 0;
      r = sr;
    }
  } else {
    if (f.suffixKind == 1) return 0;
    if (f.suffixKind == 2 && !MatchWord(r, f.word)) return 0;
  }
  if (form == 0 || form == 1) {
    // Forms 0 and 1 count hours from twelve, so 12 first becomes 0. Form 1 then adds 12: 12:30
    // stays at 12, 1:30 becomes 13, and 13:30 becomes 25, which the range test below refuses.
    if (h == 12) h = 0;
    if (form == 1) h += 12;
    *code = seconds ? 0x77 : 0x78;
  } else {
    *code = seconds ? 0x7B : 0x7C;
  }
  if (h > 23 || m > 59 || s > 59) return 0;
  if (!seconds) {
    long double t;
    if (TargetValue(&t)) {
      // Seconds that were not typed come from the target cell. Its day fraction is turned into
      // whole seconds with rounding: 0.5005208 is 43245 seconds, which leaves 45.
      long double f2 = t - static_cast<long double>(static_cast<long long>(t));
      if (f2 < 0) f2 += 1;
      const long secs = lroundl(f2 * 86400.0L);
      s = int(secs % 60);
    }
  }
  TimeRecord tr{int16_t(h), int16_t(m), int16_t(s)};
  // The parts have passed the same ranges above, so this pushes a number and not an error value.
  TimeToFraction(&tr);
  return r.Used();
}

}  // namespace

int TimeTextRead(const char* text, uint16_t* code) {
  // The forms are tried in a fixed order and the first that fits wins. TimeTry pushes only when it
  // accepts, so a rejected form leaves nothing on the stack; code counts only when the answer is
  // not 0.
  int n = TimeTry(text, 1806, 0, code);
  if (n) return n;
  n = TimeTry(text, 1807, 1, code);
  if (n) return n;
  return TimeTry(text, IntlNow().timeTextNumber, 2, code);
}

int DateToSerial(const DateRecord* d) {
  const int32_t serial = DateRecordSerial(*d);
  if (serial < 0) {
    // Success and failure both push exactly one value, so a caller that gives up after an error
    // must drop it.
    VsPushErr();
    return 1;
  }
  VsPushLong(serial);
  return 0;
}

int TimeToFraction(const TimeRecord* t) {
  if (t->hours < 0 || t->hours > 23 || t->minutes < 0 || t->minutes > 59 || t->seconds < 0 || t->seconds > 59) {
    VsPushErr();
    return 1;
  }
  // The result is the part of a day, so 12:00:00 gives 0.5.
  long double v = (t->hours * 3600.0L + t->minutes * 60.0L + t->seconds) / 86400.0L;
  VsPushFloat10(&v);
  return 0;
}

int IsLabelPrefix(uint16_t ch) { return ch == '\'' || ch == '"' || ch == '^' || ch == '\\' || ch == '|'; }

int EntryStartsValue(uint16_t ch) {
  if (ch == '+' || ch == '-' || ch == '#' || ch == '(' || ch == '=' || ch == '@') return 1;
  if (ch >= '0' && ch <= '9') return 1;
  const IntlRecord in = IntlNow();
  if (ch == in.decimalPoint) return 1;
  if (in.currencyLength == 1 && in.currencyPlacement != 0) {
    const uint8_t c = uint8_t(in.currencySymbol[0]);
    // A letter as currency symbol does not count, because ordinary words starting with it would
    // then be taken for values.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (ch == c && !letter) return 1;
  }
  return 0;
}

int EntryStartsWithWord(const char* text) {
  if (!text) return 0;
  char head[17 * 3 + 1];
  // At most 48 bytes are copied, which leaves room in head for the terminator.
  const size_t n = strnlen(text, 16 * 3);
  std::memcpy(head, text, n);
  head[n] = 0;
  Rd r{head, head};
  const int c = CurrencySymbolMatch(r, 0);
  if (c) {
    // A currency match is kept for the caller in the global index. A month name leaves the index
    // as it was.
    g_entryCurrencyIndex = uint16_t(c);
    return 1;
  }
  Rd m{head, head};
  return MonthNameMatch(m) ? 1 : 0;
}

namespace {
// Reads a plain number: either a short integer, exactly, into *exact
// (*isExact set), or the decimal record for the value stack to convert.
int NumberTextRead(int length, const char* text, DecimalRecord* rec, long double* exact, bool* isExact) {
  *isExact = false;
  if (!text || length <= 0) return 0;
  // The reader stops at the first character no number holds, so a copy of
  // the number's own bytes reads as the whole rest would; a formula passes
  // the rest of its text, and copying only the number keeps entry cheap.
  const uint8_t point = IntlDecimalPoint();
  char head[64];
  int n = 0;
  // whole tells that the end of the number was seen within head, either at a character that cannot
  // belong to it or at the end of the text. Too long a number leaves it false. In 12+3 the plus
  // follows a 2 and not an E, so head holds 12.
  bool digitsOnly = true, whole = false;
  for (; point != 0 && n < length && n < int(sizeof head) - 1; ++n) {
    const uint8_t b = uint8_t(text[n]);
    if (b >= 0x80) break;  // a character of more bytes: the general copy reads it
    const uint8_t u = (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b;
    const bool digit = u >= '0' && u <= '9';
    // A sign belongs to a number only at its start or after the exponent's E.
    const bool sign = (u == '+' || u == '-') && (n == 0 || head[n - 1] == 'E' || head[n - 1] == 'e');
    if (!digit && !sign && u != 'E' && u != '%' && u != point) {
      whole = true;
      break;
    }
    digitsOnly = digitsOnly && digit;
    head[n] = char(b);
  }
  // A decimal point of 0 skips the loop and leaves whole false, which sends the text to the
  // general reader.
  if (point != 0 && n == length) whole = true;
  if (!whole) {
    // The slow way copies the text up to its length or terminator, since the reader needs a
    // terminated string and length may end in the middle of one.
    std::string copy(text, strnlen(text, size_t(length)));
    Rd r{copy.c_str(), copy.c_str()};
    uint16_t code = 0;
    bool integer;
    return ReadPlainRecord(r, rec, &code, &integer);
  }
  head[n] = 0;
  if (digitsOnly && n > 0) {
    // Up to eighteen significant digits are an integer the record holds
    // exactly, and its conversion answers that integer exactly.
    int lead = 0;
    while (lead < n && head[lead] == '0') ++lead;
    // Eighteen digits stay below 10^18 and so fit the uint64_t. Longer runs go through the record,
    // which rounds them.
    if (n - lead <= kDecimalDigits) {
      uint64_t u = 0;
      for (int i = lead; i < n; ++i) u = u * 10 + unsigned(head[i] - '0');
      *exact = static_cast<long double>(u);
      *isExact = true;
      return n;
    }
  }
  Rd r{head, head};
  uint16_t code = 0;
  bool integer;
  return ReadPlainRecord(r, rec, &code, &integer);
}
}  // namespace

int ParseNumberText(int length, const char* text) {
  DecimalRecord rec;
  long double v = 0;
  bool exact;
  // One value is pushed when the answer is not 0, and none otherwise.
  const int used = NumberTextRead(length, text, &rec, &v, &exact);
  if (used && exact)
    VsPushFloat10(&v);
  else if (used)
    VsPushDecimal(&rec);
  return used;
}

int ParseNumberTextTo(int length, const char* text, long double* value) {
  DecimalRecord rec;
  bool exact;
  const int used = NumberTextRead(length, text, &rec, value, &exact);
  // The value passes through the stack only for the record form and is taken off again. When the
  // answer is 0, *value is not written.
  if (used && !exact) {
    VsPushDecimal(&rec);
    VsPopFloat10(value);
  }
  return used;
}

int EntryParseValue(int fractionFlag, int slashFlag, uint32_t* outFormat, int length, const char* text) {
  // The globals are reset before anything can fail, so a rejected text does not leave the format
  // or currency of an earlier entry behind.
  g_entryFormatCode = 0x7F;
  g_entryCurrencyIndex = kNoCurrencyIndex;
  if (outFormat) *outFormat = 0x7F;
  if (!text || length <= 0) return 0;
  const std::string copy(text, strnlen(text, size_t(length)));
  const char* s = copy.c_str();
  const int total = int(copy.size());
  const IntlRecord in = IntlNow();
  Reading num;
  uint16_t currency = kNoCurrencyIndex;
  int used = 0;
  Rd r{s, s};
  // The marker is the negative sign of the current settings. With parentheses chosen, -5 takes the
  // second branch, where the number reader handles the minus itself.
  const uint16_t marker = in.negativeStyle ? '-' : '(';
  if (r.Peek() == marker) {
    r.Next();
    if (ReadCurrency(r, fractionFlag, slashFlag, &num, &currency)) {
      // The number reader accepts a sign of its own, so a second minus is refused here. (-5) fails
      // on its value; (-0) is not below zero and needs the look at the character.
      bool ok = num.value >= 0 && !(num.value == 0 && r.base[1] == '-');
      if (ok && marker == '(') {
        if (r.Peek() == ')')
          r.Next();
        else
          ok = false;
      }
      if (ok) {
        num.value = -num.value;
        used = r.Used();
      }
    }
  } else if (ReadCurrency(r, fractionFlag, slashFlag, &num, &currency)) {
    used = r.Used();
  }
  uint16_t code = num.code;
  bool pushed = false;
  if (used) {
    VsPushFloat10(&num.value);
    pushed = true;
  } else {
    currency = kNoCurrencyIndex;
  }
  const bool target = g_entryDateTarget != kNoDateTarget;
  // A number that covers the whole text is final unless a date target is set. With / as date
  // separator, 12/25/96 reads as the fraction 12/25 over five bytes, so the date is tried and wins
  // with eight.
  if (used < total || target) {
    uint16_t dcode = 0;
    int dn = DateTextRead(s, &dcode);
    if (dn == 0) dn = TimeTextRead(s, &dcode);
    if (dn > 0) {
      // On equal length the date or time wins only with a target: 3/4 is then a date, and
      // otherwise the fraction 0.75.
      if (dn > used || (dn == used && target)) {
        if (pushed) {
          // The number lies under the newer value, so it is swapped to the top and dropped,
          // leaving one value.
          VsSwap();
          VsDropOne();
        }
        used = dn;
        code = dcode;
        currency = kNoCurrencyIndex;
        pushed = true;
      } else {
        VsDropOne();
      }
    }
  }
  if (!used) return 0;
  // A code without a kind names no format, whatever its places: 1.50 gives 0x7F, while 1.50% keeps
  // 0x32.
  if ((code & 0x70) == 0) code = 0x7F;
  g_entryFormatCode = code;
  g_entryCurrencyIndex = currency;
  if (outFormat) *outFormat = code;
  return used;
}

int TextToNumberFmt(const char* text, int length, uint32_t* outFormat) {
  return EntryParseValue(1, 1, outFormat, length, text);
}

uint32_t EntryFormatCodeGet() { return g_entryFormatCode; }
uint16_t EntryCurrencyIndexGet() { return g_entryCurrencyIndex; }

int EntryEditText(char* buffer) {
  const CellAddr a = CellPointerAddress();
  uint32_t word = 0xFF;
  CellAttrWordsEffective(a, 1, &word);
  uint16_t code = uint16_t(word & 0x7F);
  // A cell that follows the sheet default is judged by the sheet's own format.
  if (code == kNumFmtSheetDefault) code = uint16_t(SheetDefaultAttrGet(CellAddrSheet(a)) & 0x7F);
  const bool date = (code >= kNumFmtDateDMY && code <= kNumFmtDateMY) || code == kNumFmtIntlDate ||
                    code == kNumFmtIntlDateShort;
  const bool time = (code >= kNumFmtTimeHMS && code <= kNumFmtTimeHM) || code == kNumFmtIntlTimeHMS ||
                    code == kNumFmtIntlTimeHM;
  if (!date && !time) return 0;
  // Only a number cell edits as its date or time; a formula edits as its
  // formula text, so that editing it keeps the formula.
  const uint8_t type = CellSlotType(CellFind(a));
  if (type != kCellNumber && type != kCellNumberAlt && type != kCellPacked) return 0;
  CellPushValueAt(a);
  if (!(VsTopType() & kVsNumber)) {
    // The value was pushed just above, so it has to come off before giving up.
    VsDropOne();
    return 0;
  }
  long double v = 0;
  VsPopFloat10(&v);
  // Outside this range there is no date to show, so the cell is not edited as one.
  if (date && !(v >= 1 && v < 73051)) return 0;
  int16_t off;
  // NumberFormatText takes its value from the stack, so the number popped for the test goes back
  // first.
  VsPushFloat10(&v);
  NumberFormatText(&off, 40, buffer, 0, 0, code);
  return buffer[0] ? 1 : 0;
}
