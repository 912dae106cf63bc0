// Number formatting: dates and times, the width fit and the layout of every
// kind of value (numbers by their format code, labels by their prefix, ERR
// and NA by their texts).
#include <cmath>
#include <cstring>

#include "mbcs.h"
#include "numfmt.h"
#include "numfmt_internal.h"
#include "valstack.h"

using namespace calc;

// Takes the top value off the value stack and turns it into text fitted to a cell, with its length
// and starting offset. FormatValueText branches on the value's type: strings go to LayoutLabel,
// while numbers go through LayoutNumber, where NumberRaw writes the text and FitNumberText places
// it or replaces it with asterisks. Date and time formats push the number back so that
// DateValueText and TimeValueText can pop it. Widths are measured through a TextMeasure, so the
// same layout serves character cells and other units. FormatValueShared writes into this one
// buffer, and each call overwrites the previous text.
char g_sharedText[kFormatBufferMax];

namespace {

constexpr int kOut = kFormatBufferMax - 1;  // longest text

// On the character screen every byte is one position wide, so the width is the byte count.
int CountWidth(const char*, int n) { return n; }
int CountFit(const char*, int n, int available, int* count) {
  // Clamped to 0..n: 5 bytes with 3 positions free give 3, and a negative space gives 0.
  int c = n < available ? n : available;
  if (c < 0) c = 0;
  *count = c;
  return c;
}
const TextMeasure kCharScreen = {1, CountWidth, CountFit};

// Cumulative days before each month of a leap year.

char* Two(char* o, int v) {
  // Writes the last two digits, zero-padded, without a terminator: 7 gives "07", 124 gives "24".
  // The returned pointer is where the next piece goes.
  o[0] = char('0' + (v / 10) % 10);
  o[1] = char('0' + v % 10);
  return o + 2;
}

const char* TimeTextOf(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

long double PopValue(int* cls) {
  // An empty stack yields class 0xC0, which callers reject just like any class other than 1.
  long double v = 0;
  *cls = VsDepth() ? VsPopFloat10(&v) : 0xC0;
  return v;
}

}  // namespace

const TextMeasure* CharScreenMeasure() { return &kCharScreen; }

bool SerialToDate(int32_t serial, DateRecord* out) { return DateSerialSplitValue(serial, out) == 0; }

// The flags choose the parts and their order: 1 year first, 4 day before the month, 16 month by
// name, 8 day after the month, 2 year last. So 0x16 writes day, month name, year.
int DateText(char* buffer, const DateRecord* d, uint16_t flags, char sep) {
  char* o = buffer;
  auto year = [&]() {
    // Years from 100 up get the prefix "20": 124 becomes "2024", while 95 stays "95".
    if (d->year >= 100) {
      *o++ = '2';
      *o++ = '0';
    }
    o = Two(o, d->year % 100);
  };
  if (flags & 1) {
    year();
    *o++ = sep;
  }
  if (flags & 4) {
    o = Two(o, d->day);
    *o++ = sep;
  }
  const char* name = (flags & 16) ? TextById(uint16_t(kTextMonthBase + d->month)) : nullptr;
  // Without a month name the two-digit month number is written instead.
  if (name && *name) {
    size_t n = std::strlen(name);
    if (n > 32) n = 32;
    std::memcpy(o, name, n);
    o += n;
  } else {
    o = Two(o, d->month);
  }
  if (flags & 8) {
    *o++ = sep;
    o = Two(o, d->day);
  }
  if (flags & 2) {
    *o++ = sep;
    year();
  }
  *o = 0;
  return int(o - buffer);
}

// Flag 1 adds seconds and flag 2 selects the 24-hour clock. The text's first two characters are
// the separators and the rest is a suffix. With an afternoon text of "::PM", 13:05:09 becomes
// "01:05:09PM".
int TimeText(char* buffer, const TimeRecord* t, uint16_t flags, uint16_t textNo) {
  int h = t->hours;
  const bool h24 = flags & 2;
  if (!h24) {
    // From noon on, the following text number is used, so morning and afternoon texts must be
    // adjacent. Both hour 0 and hour 12 end up as 12.
    if (h >= 12) {
      h -= 12;
      ++textNo;
    }
    if (h == 0) h = 12;
  }
  const char* T = TimeTextOf(textNo);
  const size_t tl = std::strlen(T);
  const char c0 = tl > 0 ? T[0] : ':';
  const char c1 = tl > 1 ? T[1] : ':';
  char* o = buffer;
  o = Two(o, h);
  *o++ = c0;
  o = Two(o, t->minutes);
  if (flags & 1) {
    *o++ = c1;
    o = Two(o, t->seconds);
    // A 24-hour text can carry unit letters: "hms" gives "14h05m09s". Without seconds, a text of
    // exactly three characters still closes the minutes with its second one, giving "14h05m".
    if (h24 && tl > 2) {
      std::memcpy(o, T + 2, tl - 2);
      o += tl - 2;
    }
  } else if (h24 && tl == 3) {
    *o++ = c1;
  }
  if (!h24 && tl > 2) {
    std::memcpy(o, T + 2, tl - 2);
    o += tl - 2;
  }
  *o = 0;
  return int(o - buffer);
}

int DateValueText(uint16_t flags, char sep, char* buffer) {
  int cls;
  long double v = PopValue(&cls);
  buffer[0] = 0;
  DateRecord d;
  // The range is tested before the cast to int32_t, and the negated form also rejects NaN. The
  // value has been popped even when 0 is returned.
  if (cls != 1 || !(v >= 1 && v < 73051) || !SerialToDate(int32_t(floorl(v)), &d)) return 0;
  return DateText(buffer, &d, flags, sep);
}

int TimeValueText(uint16_t flags, uint16_t textNo, char* buffer) {
  int cls;
  long double v = PopValue(&cls);
  buffer[0] = 0;
  if (cls != 1 || !(fabsl(v) < 1e15L)) return 0;
  long double f = v - floorl(v);  // the fraction, plus 1 for a negative value
  // Rounding may reach 86400 seconds; the % 24 below then wraps to 00:00:00. A value of -0.25 has
  // the fraction 0.75 and so shows 18:00.
  long s = lroundl(f * 86400.0L);
  TimeRecord t;
  t.hours = int16_t((s / 3600) % 24);
  t.minutes = int16_t((s / 60) % 60);
  t.seconds = int16_t(s % 60);
  return TimeText(buffer, &t, flags, textNo);
}

int ClockDateText(const DateRecord* d, char* buffer) {
  const IntlRecord in = Intl();
  if (in.clockType) return DateText(buffer, d, in.dateFlags, char(in.dateSeparator));
  return DateText(buffer, d, 0x16, '-');
}

int ClockTimeText(const TimeRecord* t, char* buffer) {
  const IntlRecord in = Intl();
  if (in.clockType) return TimeText(buffer, t, 2, in.timeTextNumber);
  return TimeText(buffer, t, 0, kTextTimeMorning);
}

namespace {

// Fits a text into w positions: parentheses, the right margin, the free
// space in front, or a row of '*'. Answers the length.
int FitNumberText(char* buf, int len, int w, uint16_t format, const TextMeasure* m, int16_t* offset, bool bar) {
  // A negative length means that the number could not be written, which leads to the asterisks
  // below.
  const bool failed = len < 0;
  if (failed) len = 0;
  // Parentheses are left out for an empty text or when two more bytes would not fit the buffer.
  if ((format & kFmtParentheses) && len > 0 && len < kOut - 2) {
    std::memmove(buf + 1, buf, size_t(len));
    buf[0] = '(';
    buf[len + 1] = ')';
    len += 2;
    buf[len] = 0;
  }
  const int W = w * m->unit;
  // Except for bars, one position stays free on the right, widened if a closing ')' or '%' is
  // broader. On the character screen with w = 9, eight characters fit at offset 0 and nine turn
  // into asterisks.
  int margin = bar ? 0 : m->unit;
  if (!bar && len > 0 && (buf[len - 1] == ')' || buf[len - 1] == '%')) {
    const int cw = m->width(buf + len - 1, 1);
    if (cw > margin) margin = cw;
  }
  const int tw = m->width(buf, len);
  if (failed || tw > W - margin) {
    const int star = m->width("*", 1);
    int n = star > 0 ? W / star : 0;
    if (n > kOut) n = kOut;
    if (n < 0) n = 0;
    std::memset(buf, '*', size_t(n));
    buf[n] = 0;
    *offset = 0;
    return n;
  }
  *offset = int16_t(bar ? 0 : W - margin - tw);
  return len;
}

// The text of a number by its format word, unfitted; -1 when it cannot be
// written (asterisks), -2 when the kind shows nothing.
int NumberRaw(long double v, uint16_t format, int w, int currency, int trim, char* buf) {
  // The low seven bits hold the code; for the kinds in the first switch, the upper three of them
  // select the kind and the lower four give the decimal places.
  const int code = format & 0x7F;
  const int places = code & 0x0F;
  const IntlRecord in = Intl();
  switch (code & 0x70) {
    case kNumFmtFixed:
      return FixedFrom(v, places, 0, w, buf);
    case kNumFmtScientific:
      return ScientificFrom(v, places, buf);
    case kNumFmtCurrency:
      // A currency outside 1..44 is replaced by the default one.
      return GroupedFrom(v, places, w, currency < 1 || currency > 44 ? CurrencyDefaultIndex() : currency, buf);
    case kNumFmtPercent: {
      int n = FixedFrom(v, places, 2, w, buf);
      if (n < 0) return -1;
      // Zeros are trimmed before '%' is added, while they are still at the end of the text.
      if (trim) TrimFractionZeros(buf, &n);
      buf[n++] = '%';
      buf[n] = 0;
      return n;
    }
    case kNumFmtComma:
      return GroupedFrom(v, places, w, 0, buf);
    case 0x50:
    case 0x60:
      return -2;
    default:
      break;
  }
  switch (code) {
    case kNumFmtBar: {
      // The limit is tested on the untruncated value: width 5 accepts 5.9 as five marks and
      // rejects 6. A value of 3.7 draws "+++", -2 draws "--" and 0.4 a single '.'.
      if (!(v > -(w + 1) && v < w + 1)) return -1;
      const int n = int(fabsl(truncl(v)));
      if (n == 0) {
        buf[0] = '.';
        buf[1] = 0;
        return 1;
      }
      std::memset(buf, v > 0 ? '+' : '-', size_t(n));
      buf[n] = 0;
      return n;
    }
    case kNumFmtHidden:
    case kNumFmtSheetDefault:
      return -2;
    case kNumFmtDateDMY:
    case kNumFmtDateDM:
    case kNumFmtDateMY:
    case kNumFmtIntlDate:
    case kNumFmtIntlDateShort: {
      uint16_t flags = code == kNumFmtDateDMY ? 0x16 : code == kNumFmtDateDM ? 0x14 : code == kNumFmtDateMY ? 0x12 : in.dateFlags;
      // This comparison relies on the numeric order of the codes: those up to kNumFmtDateMY use
      // '-' and the international ones use the configured separator.
      char sep = code <= kNumFmtDateMY ? '-' : char(in.dateSeparator);
      // Clearing bits 1 and 2 removes the year from either end.
      if (code == kNumFmtIntlDateShort) flags = uint16_t(flags & ~3u);
      // DateValueText reads its value from the stack and pops it, so the depth is unchanged
      // afterwards. A number outside the date range shows nothing rather than asterisks.
      VsPushFloat10(&v);
      const int n = DateValueText(flags, sep, buf);
      return n > 0 ? n : -2;
    }
    case kNumFmtTimeHMS:
    case kNumFmtTimeHM:
    case kNumFmtIntlTimeHMS:
    case kNumFmtIntlTimeHM: {
      uint16_t flags = code == kNumFmtTimeHMS ? 1 : code == kNumFmtTimeHM ? 0 : code == kNumFmtIntlTimeHMS ? 3 : 2;
      // As with dates, codes up to kNumFmtTimeHM must sort before the international ones.
      uint16_t text = code <= kNumFmtTimeHM ? kTextTimeMorning : in.timeTextNumber;
      VsPushFloat10(&v);
      const int n = TimeValueText(flags, text, buf);
      return n > 0 ? n : -2;
    }
    default: {
      // General, the text format and the general codes 0x7D and 0x7E.
      int n = GeneralFixedFrom(v, w, buf);
      if (n >= 0) return n;
      // Scientific notation is the fallback, starting with as many decimals as the width suggests
      // and dropping one at a time until the text fits w - 1. Width 12 starts at 4. With no
      // decimals left, the text is returned even if too long, and FitNumberText decides.
      int d = w > 25 ? 17 : w >= 9 ? w - 8 : 0;
      for (;;) {
        n = ScientificFrom(v, d, buf);
        if (n < 0) return -1;
        if (n <= w - 1 || d == 0) return n;
        --d;
      }
    }
  }
}

int LayoutNumber(long double v, uint16_t format, int w, int currency, int trim, const TextMeasure* m, char* buf,
                 int16_t* offset) {
  int n = NumberRaw(v, format, w, currency, trim, buf);
  *offset = 0;
  // -2 becomes an empty text, while -1 goes on to FitNumberText and becomes asterisks.
  if (n == -2) {
    buf[0] = 0;
    return 0;
  }
  return FitNumberText(buf, n, w, format, m, offset, (format & 0x7F) == kNumFmtBar);
}

// The bytes of the whole characters at the start of `s` within `limit`.
int WholeCharsWithin(const char* s, int limit) {
  // Stops before a multibyte character that would cross the limit: two 2-byte characters with
  // limit 3 give 2. Treating a length below 1 as 1 guarantees progress.
  int at = 0;
  while (at < limit) {
    int length = CharByteLen(uint8_t(s[at]));
    if (length < 1) length = 1;
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

// Characters of `s` (n bytes) whose width fits `avail`; answers bytes.
int FitBytes(const TextMeasure* m, const char* s, int n, int avail) {
  // The byte count comes through the out parameter; the return value of fit is not used.
  if (avail <= 0) return 0;
  int count = 0;
  m->fit(s, n, avail, &count);
  return count;
}

// The prefix selects the layout: '\\' repeats, '"' aligns right, '^' centres and anything else
// aligns left. Right-aligned or centred labels wider than the cell are treated as left-aligned.
int LayoutLabel(const char* text, char prefix, const FormatValueArgs* a, int16_t* offset) {
  const TextMeasure* m = a->measure;
  char* buf = a->buffer;
  int n = int(std::strlen(text));
  if (n > kOut) n = kOut;
  const int W = a->cellWidth * m->unit;
  *offset = 0;
  if (prefix == '\\') {
    // Repeated to fill the cell exactly.
    if (n == 0) return buf[0] = 0, 0;
    int len = 0;
    while (len < kOut) {
      // Glyphs narrower than the character position fit more copies than
      // the buffer holds: each copy is cut to the room left, at a whole
      // character.
      const int room = kOut - len;
      int take = FitBytes(m, text, n < room ? n : room, W - m->width(buf, len));
      if (take > room) take = room;
      take = WholeCharsWithin(text, take);
      if (take <= 0) break;
      std::memcpy(buf + len, text, size_t(take));
      len += take;
      // A partial copy means that the cell or the buffer is full: "ab" in five character positions
      // gives "ababa".
      if (take < n) break;
    }
    buf[len] = 0;
    return len;
  }
  const int tw = m->width(text, n);
  if ((prefix == '"' || prefix == '^') && tw <= W) {
    std::memcpy(buf, text, size_t(n));
    buf[n] = 0;
    *offset = int16_t(prefix == '"' ? W - tw : (W - tw) / 2);
    return n;
  }
  // Left-aligned: the part already shown by the cells to the left is skipped.
  int skip = a->labelShown > 0 ? FitBytes(m, text, n, a->labelShown * m->unit) : 0;
  if (skip > n) skip = n;
  // With one-byte characters, 5 positions already shown and a label width of 4, bytes 5 to 8 of
  // the text are copied.
  const int take = FitBytes(m, text + skip, n - skip, a->labelWidth * m->unit);
  std::memcpy(buf, text + skip, size_t(take));
  buf[take] = 0;
  return take;
}

}  // namespace

uint16_t FormatValueText(const FormatValueArgs* a) {
  const uint16_t format = a->format;
  // Bit 0 of the result repeats format bit 10 and bit 1 is set when format bit 7 is clear; value 4
  // is added later for negative numbers.
  uint16_t result = uint16_t(((format >> 10) & 1) | ((format & 0x80) ? 0 : 2));
  int16_t offset = 0;
  int len = 0;
  char* buf = a->buffer;
  buf[0] = 0;
  const uint8_t t = VsDepth() ? VsTopType() : uint8_t(kVsBlank);
  if (t == kVsLabel || t == kVsStringRef || t == kVsOwnedString) {
    const char* s = static_cast<const char*>(VsPeekSlot(0));
    char prefix = '\'';
    // A label keeps its prefix character in the byte just before its text; other strings are laid
    // out as if prefixed with an apostrophe.
    if (t == kVsLabel && s) prefix = s[-1];
    // The text is copied before its slot is dropped, so the layout does not depend on stack
    // storage.
    char copy[kFormatBufferMax];
    size_t n = s ? std::strlen(s) : 0;
    if (n > size_t(kOut)) n = kOut;
    if (s) std::memcpy(copy, s, n);
    copy[n] = 0;
    VsDropOne();
    if ((format & 0x7F) != kNumFmtHidden) len = LayoutLabel(copy, prefix, a, &offset);
  } else if (t & (kVsErr | kVsNa)) {
    VsDropOne();
    const char* s = TextById(t & kVsErr ? kTextErr : kTextNa);
    int n = 0;
    if (s)
      while (s[n] && n < 8) buf[n] = s[n], ++n;
    buf[n] = 0;
    // Format 0 is passed so that ERR and NA do not get parentheses.
    len = (format & 0x7F) == kNumFmtHidden ? 0 : FitNumberText(buf, n, a->cellWidth, 0, a->measure, &offset, false);
    if (len == 0) buf[0] = 0;
  } else if (t == kVsNumber) {
    long double v = 0;
    VsPopFloat10(&v);
    if (v < 0 && (format & kFmtNegativeColour)) result |= 4;
    // The substitute text for zero is fitted like a number, but a hidden format still takes
    // precedence.
    if (v == 0 && a->zeroShowsText && a->zeroText && (format & 0x7F) != kNumFmtHidden) {
      size_t n = std::strlen(a->zeroText);
      if (n > size_t(kOut)) n = kOut;
      std::memcpy(buf, a->zeroText, n);
      buf[n] = 0;
      len = FitNumberText(buf, int(n), a->cellWidth, 0, a->measure, &offset, false);
    } else {
      len = LayoutNumber(v, format, a->cellWidth, a->currency, a->trimPercent, a->measure, buf, &offset);
    }
  } else if (VsDepth()) {
    VsDropOne();  // blank or range: nothing shown
  }
  if (a->outLength) *a->outLength = int16_t(len);
  if (a->outOffset) *a->outOffset = offset;
  return result;
}

void FormatValueShared(FormatSharedArgs* a) {
  // Fields not set below stay zero, so there is no skipped label part and no zero text. Equal
  // label and cell widths keep a label from running beyond its cell.
  FormatValueArgs f{};
  f.outLength = &a->outLength;
  f.outOffset = &a->outOffset;
  f.measure = CharScreenMeasure();
  f.buffer = g_sharedText;
  f.labelWidth = a->width;
  f.cellWidth = a->width;
  f.currency = a->currency;
  f.format = a->format;
  a->result = FormatValueText(&f);
}

int NumberFormatText(int16_t* outOffset, int width, char* buffer, int trim, int currency, uint16_t format) {
  int16_t off = 0;
  long double v = 0;
  // An empty stack or a value that is not a number is formatted as 0.
  if (VsDepth() == 0 || VsPopFloat10(&v) != 1) v = 0;
  const int n = LayoutNumber(v, format, width, currency, trim, CharScreenMeasure(), buffer, &off);
  if (outOffset) *outOffset = off;
  return n;
}

int IntFormatText(char* buffer, int16_t value, uint16_t format, int currency) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  // A field wide enough for any integer in any format, so that no sample
  // turns into overflow marks.
  constexpr int16_t kWidth = 40;
  char text[kFormatBufferMax + 2] = "";
  int16_t length = 0, offset = 0;
  // The pushed value is consumed by FormatValueText, leaving the stack depth as it was.
  VsPushShort(value);
  // The initialiser is positional and must follow the field order of FormatValueArgs.
  FormatValueArgs args{&length, &offset, CharScreenMeasure(), text, kWidth, kWidth, 0, nullptr, 0,
                       static_cast<int16_t>(currency), format, 0, 0};
  FormatValueText(&args);
  int n = length < 0 ? 0 : length > kFormatBufferMax - 1 ? kFormatBufferMax - 1 : length;
  text[n] = 0;
  int lead = 0;
  while (lead < n && text[lead] == ' ') ++lead;
  while (n > lead && text[n - 1] == ' ') --n;
  // Only the trimmed part is copied and the offset is ignored, so the sample starts at its first
  // visible character. The caller's buffer needs room for up to kFormatBufferMax bytes.
  std::memcpy(buffer, text + lead, static_cast<size_t>(n - lead));
  buffer[n - lead] = 0;
  return n - lead;
}
