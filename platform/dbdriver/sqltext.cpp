/*
 * Converts texts between Windows-1252 and UTF-8, and dates between day numbers and ISO texts. The
 * character side works one code point at a time through a table for 0x80 to 0x9F, the range where
 * the two sets differ. The date side goes through a count of days from 1970-01-01: DaysFromCivil
 * and CivilFromDays are inverses, and kDayZero shifts that count to the program's day 0. The
 * parsers report bad input by returning false and leave the output unset.
 */
#include "sqltext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Windows-1252 0x80..0x9F; 0 where the code is not assigned.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Handles code points up to 0xFFFF, enough for Windows-1252: 0x20AC becomes E2 82 AC.
void PutUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char AnsiOf(uint32_t cp) {
  // Outside 0x80 to 0x9F the byte equals the code point; the rest is looked up, so 0x20AC, entry 0
  // of the table, gives 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year, where it shifts
  // no later month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  // Division truncates towards zero, so a negative z is moved down first to land in the era that
  // contains it.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March: 0 is March, 10 is January and 11 is February, which belong to the
  // next calendar year.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

// This is -25569, so 1970-01-01 is day 25569 for the program.
const int64_t kDayZero = DaysFromCivil(1899, 12, 30);

bool Digits(std::string_view s, size_t pos, size_t n, int* value) {
  // Lets callers probe past the end of a short text; *value is written only on success.
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "HH:MM[:SS[.fff]]" from pos to the end, as a fraction of a day.
bool TimeOf(std::string_view s, size_t pos, double* fraction) {
  int h, mi, sec = 0;
  if (!Digits(s, pos, 2, &h) || pos + 2 >= s.size() || s[pos + 2] != ':' || !Digits(s, pos + 3, 2, &mi)) return false;
  size_t p = pos + 5;
  double frac = 0;
  if (p < s.size()) {
    if (s[p] != ':' || !Digits(s, p + 1, 2, &sec)) return false;
    p += 3;
    if (p < s.size()) {
      if (s[p] != '.') return false;
      ++p;
      double scale = 0.1;
      // A point must be followed by at least one digit.
      if (p >= s.size()) return false;
      for (; p < s.size(); ++p) {
        if (s[p] < '0' || s[p] > '9') return false;
        frac += (s[p] - '0') * scale;
        scale /= 10;
      }
    }
  }
  // Refuses 24:00 and a leap second of 60. As an example, "06:30" gives 23400 / 86400, about
  // 0.2708.
  if (h > 23 || mi > 59 || sec > 59) return false;
  *fraction = (h * 3600.0 + mi * 60.0 + sec + frac) / 86400.0;
  return true;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else if (c < 0xA0) {
      char16_t cp = kCp1252High[c - 0x80];
      PutUtf8(&out, cp != 0 ? cp : c);
    } else {
      PutUtf8(&out, c);
    }
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one '?' per
    // byte.
    if (len == 0 || i + len > s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three. C3 A9
    // gives 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // becomes "?A".
      ++i;
      continue;
    }
    out.push_back(AnsiOf(cp));
    i += len;
  }
  return out;
}

bool DayToIso(double day, std::string* iso) {
  // Day 2958465 is 9999-12-31. The limit's fraction rounds to 86399 seconds, so the carry below
  // cannot reach the year 10000.
  if (!std::isfinite(day) || day < 0 || day > 2958465.99999) return false;
  double whole = std::floor(day);
  auto seconds = static_cast<int64_t>(std::llround((day - whole) * 86400.0));
  auto days = static_cast<int64_t>(whole);
  // Rounding can reach a full day: 2.999999 becomes day 3 at 0 seconds, written "1900-01-02". The
  // carry must come before the hours are computed, or they would show 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  char buf[40];
  int h = static_cast<int>(seconds / 3600), mi = static_cast<int>(seconds / 60 % 60), s = static_cast<int>(seconds % 60);
  // 0.5 becomes "12:00:00", while 1.5 becomes "1899-12-31 12:00:00".
  if (days == 0 && seconds > 0) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
    *iso = buf;
    return true;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(days + kDayZero, &y, &m, &d);
  if (y < 1 || y > 9999) return false;
  if (seconds == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(y), m, d, h, mi, s);
  *iso = buf;
  return true;
}

bool IsoToDay(std::string_view s, double* day) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // A colon in third place marks a time alone, since a date has a digit there.
  if (s.size() >= 5 && s[2] == ':') return TimeOf(s, 0, day);
  int y, m, d;
  // The length test must stay ahead of s[4] and s[7], which it keeps inside the text.
  if (!Digits(s, 0, 4, &y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, &m) || s[7] != '-' ||
      !Digits(s, 8, 2, &d))
    return false;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  int64_t z = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
  int64_t yy;
  unsigned mm, dd;
  CivilFromDays(z, &yy, &mm, &dd);
  // A day beyond the month's end rolls over: 2001-02-30 comes back as 2 March, and the month
  // differs.
  if (mm != static_cast<unsigned>(m)) return false;   // 31 April and the like
  double frac = 0;
  if (s.size() > 10) {
    if (s[10] != ' ' && s[10] != 'T') return false;
    if (!TimeOf(s, 11, &frac)) return false;
  }
  *day = static_cast<double>(z - kDayZero) + frac;
  return true;
}
