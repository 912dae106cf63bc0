// Date and time functions: building and splitting serials and fractions,
// 360-day counts, differences by unit, date properties, day counts by
// basis, month steps and working days.
//
// Serials on the worksheet's calendar (dateserial.h).
#include <cstring>
#include <vector>

#include "atdate_internal.h"
#include "atfunc_lib1.h"
#include "dateserial.h"
#include "atstat_common.h"
#include "mbcs.h"
#include "pool.h"
#include "ritext.h"
#include "slots.h"
#include "win/dos.h"

using namespace atlib1;

namespace {
// AtFnSaturatedShort: truncated to 16 bits; beyond +-32767 becomes -32767.
int SaturatedShort(long double x) {
  x = std::trunc(x);
  if (!(x <= 32767 && x >= -32767)) return -32767;   // a NaN too
  return int(x);
}

// Pops k numeric arguments (the caller tested them), first argument first.
void PopNumbers(int k, long double* v) {
  for (int i = k - 1; i >= 0; --i) v[i] = Pop();
}

// The one-serial bodies: numeric test, split, one field.
template <int Field>
void SerialField(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  DateRecord d;
  if (DateSerialSplitValue(Pop(), &d) != 0) return VsPushErr();
  Push(Field == 0 ? d.day : Field == 1 ? d.month : d.year);
}

// AtFnTimeSplit: whole seconds of the fraction of x.
void TimeSplit(long double x, int* h, int* m, int* s) {
  long double f = x - std::trunc(x);
  if (f < 0) f += 1;
  long secs = long(std::round(f * 86400));
  *h = int(secs / 3600) % 24;
  *m = int(secs / 60 % 60);
  *s = int(secs % 60);
}

template <int Field>
void TimeField(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  long double x = Pop();
  // An infinity or a NaN (a damaged number read from a file) has no
  // fraction to split.
  if (!std::isfinite(x)) return VsPushErr();
  int h, m, s;
  TimeSplit(x, &h, &m, &s);
  Push(Field == 0 ? h : Field == 1 ? m : s);
}

int32_t TodaySerial() {
  WORD year = 0;
  BYTE month = 0, day = 0, weekday = 0;
  DosGetDate(&year, &month, &day, &weekday);
  DateRecord d{int16_t(year - 1900), int16_t(month), int16_t(day)};
  return DateRecordSerial(d);
}

// Splits two serials popped from the top (end on top); false when either
// does not split.
bool SplitTwo(long double s, long double e, DateRecord* a, DateRecord* b) {
  return DateSerialSplitValue(s, a) == 0 && DateSerialSplitValue(e, b) == 0;
}

// The serial of (year, month, day) with the day lowered until it is valid;
// -1 when the year is outside the calendar.
int32_t SerialLowered(int year, int month, int day) {
  if (month < 1) {
    month += 12;
    --year;
  }
  if (year < 0 || year > 199) return -1;
  int dim = DateMonthDays(year, month);
  DateRecord d{int16_t(year), int16_t(month), int16_t(day > dim ? dim : day)};
  return DateRecordSerial(d);
}

// The differences of AtFnDateDiff for serials s <= e: unit 0 days, 1 months,
// 2 years, 3 days ignoring months and years, 4 months ignoring years, 5
// days ignoring years. -1 (never a valid answer) when a date does not split.
long DateDiffUnit(int32_t s, int32_t e, int unit) {
  DateRecord a, b;
  if (!SplitTwo(s, e, &a, &b)) return -1;
  bool eom = b.day == DateMonthDays(b.year, b.month) || e == kDateSerialLast;
  int monthAdj = b.day < a.day && !eom ? 1 : 0;
  int yearAdj = b.month < a.month || (b.month == a.month && b.day < a.day && !eom) ? 1 : 0;
  switch (unit) {
    case 0: return e - s;
    case 1: return 12L * (b.year - a.year) + b.month - a.month - monthAdj;
    case 2: return b.year - a.year - yearAdj;
    case 3: {
      if (b.day >= a.day) return b.day - a.day;
      if (eom) return 0;
      int32_t from = SerialLowered(b.year, b.month - 1, a.day);
      return from < 0 ? -1 : e - from;
    }
    case 4: return (b.month - monthAdj - a.month + 12) % 12;
    default: {
      int32_t from = SerialLowered(b.year - yearAdj, a.month, a.day);
      return from < 0 ? -1 : e - from;
    }
  }
}

// DAYS360 of two split dates with the month-end rules.
long Days360(const DateRecord& a, const DateRecord& b) {
  int d1 = a.day, d2 = b.day;
  if (a.month == 2) {
    if ((DateYearLeap(a.year) && a.year != 0 && d1 == 29) || (!DateYearLeap(a.year) && d1 == 28)) d1 = 30;
  } else if (d1 == 31) {
    d1 = 30;
  }
  if (d2 == 31 && d1 == 30) d2 = 30;
  return (b.year - a.year) * 360L + (b.month - a.month) * 30L + d2 - d1;
}

// Pushes text n of the resource file as a new owned text (ERR when the text
// is missing or memory is out).
void PushText(uint16_t id) {
  const char* t = TextById(id);
  if (t == nullptr) return VsPushErr();
  VsPushStringCopy(t);
}
}  // namespace

// DATE(year, month, day): a year below 1900 counts from 1900.
void DATE(int n) {
  if (n != 3) return FinishErr(n);
  if (!ArgTestNumeric(3)) return;
  long double v[3];
  PopNumbers(3, v);
  int y = SaturatedShort(v[0]), m = SaturatedShort(v[1]), d = SaturatedShort(v[2]);
  if (y >= 1900) y -= 1900;
  DateRecord rec{int16_t(y), int16_t(m), int16_t(d)};
  int32_t s = DateRecordSerial(rec);
  if (s < 0) return VsPushErr();
  Push(s);
}

void TODAY(int n) {
  VsDropMany(n);
  int32_t s = TodaySerial();
  if (s < 1) return VsPushErr();
  Push(s);
}

long double AtFnNow() {
  BYTE h = 0, m = 0, s = 0, hs = 0;
  DosGetTime(&h, &m, &s, &hs);
  const int32_t day = TodaySerial();
  if (day < 1) return -1;
  return day + (h * 3600.0L + m * 60.0L + s) / 86400;
}

void NOW(int n) {
  VsDropMany(n);
  const long double now = AtFnNow();
  if (now < 0) return VsPushErr();
  Push(now);
}

void DAY(int n) { SerialField<0>(n); }
void MONTH(int n) { SerialField<1>(n); }
void YEAR(int n) { SerialField<2>(n); }
void HOUR(int n) { TimeField<0>(n); }
void MINUTE(int n) { TimeField<1>(n); }
void SECOND(int n) { TimeField<2>(n); }

void TIME(int n) {
  if (n != 3) return FinishErr(n);
  if (!ArgTestNumeric(3)) return;
  long double v[3];
  PopNumbers(3, v);
  int h = SaturatedShort(v[0]), m = SaturatedShort(v[1]), s = SaturatedShort(v[2]);
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return VsPushErr();
  Push((h * 3600.0L + m * 60.0L + s) / 86400);
}

void D360(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestNumeric(2)) return;
  long double v[2];
  PopNumbers(2, v);
  DateRecord a, b;
  if (!SplitTwo(v[0], v[1], &a, &b)) return VsPushErr();
  Push((b.year - a.year) * 360L + (b.month - a.month) * 30L + std::min<int>(b.day, 30) - std::min<int>(a.day, 30));
}

void DAYS360(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestNumeric(2)) return;
  long double v[2];
  PopNumbers(2, v);
  DateRecord a, b;
  if (!SplitTwo(v[0], v[1], &a, &b)) return VsPushErr();
  Push(Days360(a, b));
}

void AtFnWeekday(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  long double s = Pop();
  DateRecord d;
  if (DateSerialSplitValue(s, &d) != 0) return VsPushErr();
  Push((int32_t(std::trunc(s)) + 5) % 7);
}

namespace {
// Reads a unit text's keyword: 0..5 (as DateDiffUnit), or -1.
int UnitOfText(const char* unitText) {
  static const uint16_t kUnitTexts[6] = {7111, 7112, 7113, 7108, 7109, 7110};
  static const int kUnitOf[6] = {3, 4, 5, 0, 1, 2};
  if (unitText == nullptr) return -1;
  for (int k = 0; k < 6; ++k) {
    const char* keyword = TextById(kUnitTexts[k]);
    if (keyword == nullptr || *keyword == 0) continue;
    const char* cursor = unitText;
    if (StrPrefixNoCase(keyword, &cursor) == 0 && *cursor == 0) return kUnitOf[k];
  }
  return -1;
}

// The signed difference in a unit: the dates exchanged when start > end.
bool SignedDiff(int32_t s, int32_t e, int unit, long* out) {
  int sign = 1;
  if (s > e) {
    std::swap(s, e);
    sign = -1;
  }
  long r = DateDiffUnit(s, e, unit);
  if (r < 0) return false;
  *out = sign * r;
  return true;
}
}  // namespace

// AtFnDateDiff(start, end, unit text): the unit keywords are texts 7111,
// 7112, 7113, 7108, 7109, 7110, matched without regard to case; the first
// that matches the whole text decides.
void AtFnDateDiff(int n) {
  if (n != 3) return FinishErr(n);
  static const uint8_t masks[3] = {kVsMaskValue, kVsMaskValue, kVsMaskText};
  if (!ArgTestMasks(3, masks)) return;
  char* unitText = VsPopString();
  int unit = UnitOfText(unitText);
  if (unitText != nullptr) MemFree(unitText, uint16_t(std::strlen(unitText) + 1));
  int32_t e = VsPopLongTrunc();
  int32_t s = VsPopLongTrunc();
  long r = 0;
  if (unit < 0 || !SignedDiff(s, e, unit, &r)) return VsPushErr();
  Push(r);
}

void AtFnDateInfo(int n) {
  long double serial = 0, sel = 0;
  if (n != 2 || ScalarArg(n, 0, &serial) != 0 || ScalarArg(n, 1, &sel) != 0) return Fail();
  DateRecord d;
  if (DateSerialSplitValue(serial, &d) != 0) return FinishErr(n);
  int32_t s = int32_t(std::trunc(serial));
  int wd = (s + 5) % 7;
  int32_t jan1 = DateRecordSerial(DateRecord{d.year, 1, 1});
  int32_t dec31 = DateRecordSerial(DateRecord{d.year, 12, 31});
  int dim = DateMonthDays(d.year, d.month);
  int k = TruncInt(sel);
  if (k != sel) return Fail();
  VsDropMany(n);
  switch (k) {
    case 1: return PushText(uint16_t(1847 + wd));
    case 2: return PushText(uint16_t(1840 + wd));
    case 3: return Push(wd);
    case 4: return Push((s + (jan1 + 5) % 7 - jan1) / 7 + 1);
    case 5: return PushText(uint16_t(1791 + d.month));
    case 6: return PushText(uint16_t(1827 + d.month));
    case 7: return Push(dim);
    case 8: return Push(dim - d.day);
    case 9: return Push(DateRecordSerial(DateRecord{d.year, d.month, int16_t(dim)}));
    case 10: return Push((d.month + 2) / 3);
    case 11: return Push(DateYearLeap(d.year) ? 1 : 0);
    case 12: return Push(s - jan1 + 1);
    case 13: return Push(dec31 - s);
    default: return VsPushErr();
  }
}

namespace atlib1 {
long DayCountBasis(int32_t s, int32_t e, int basis) {
  if (s == e) return 0;
  if (basis == 1) return e - s;
  if (basis == 0) {
    DateRecord a, b;
    if (!SplitTwo(s, e, &a, &b)) return -1;
    return Days360(a, b);
  }
  long years = 0, days = 0;
  if (!SignedDiff(s, e, 2, &years) || !SignedDiff(s, e, 5, &days)) return -1;
  return years * (basis == 2 ? 360 : 365) + days;
}
}  // namespace atlib1

void AtFnDayCount(int n) {
  long double v[3] = {0, 0, 0};
  if (n < 2 || n > 3) return Fail();
  for (int j = 0; j < n; ++j)
    if (ScalarArg(n, j, &v[j]) != 0) return Fail();
  int basis = TruncInt(v[2]);
  if (basis < 0 || basis > 3 || v[0] < 1 || v[0] >= kDateSerialLast + 1 || v[1] < 1 || v[1] >= kDateSerialLast + 1)
    return FinishErr(n);
  // Both dates lie in the calendar, so every split succeeds.
  Finish(n, DayCountBasis(int32_t(v[0]), int32_t(v[1]), basis));
}

// AtFnAddMonths(serial, months [, day mode [, basis]]).
void AtFnAddMonths(int n) {
  long double v[4] = {0, 0, 0, 1};
  if (n < 2 || n > 4) return Fail();
  for (int j = 0; j < n; ++j)
    if (ScalarArg(n, j, &v[j]) != 0) return Fail();
  int mode = TruncInt(v[2]), basis = TruncInt(v[3]);
  if (mode < 0 || mode > 2 || basis < 0 || basis > 3) return Fail();
  DateRecord d;
  if (DateSerialSplitValue(v[0], &d) != 0) return FinishErr(n);
  long double months = std::trunc(v[1]);
  if (std::fabs(months) > 1e6) return FinishErr(n);
  long c = long(months) + d.month - 1;
  long year = d.year + c / 12;
  long month = c % 12 + 1;
  if (c < 0 && c % 12 != 0) {
    year = d.year + c / 12 - 1;
    month = c % 12 + 13;
  }
  if (year < 0 || year > 199) return FinishErr(n);
  int day = mode == 1 ? 1 : mode == 2 ? 31 : d.day;
  int limit = 31;
  if (month == 2) limit = DateYearLeap(int(year)) ? 29 : 28;
  else if (month == 4 || month == 6 || month == 9 || month == 11) limit = 30;
  else if (basis == 0) limit = 30;
  if (day > limit) day = limit;
  Finish(n, DateRecordSerial(DateRecord{int16_t(year), int16_t(month), int16_t(day)}));
}

namespace {
// The weekend mask's bit of a serial: 64 >> (s mod 7).
bool IsWeekend(int32_t s, uint8_t mask) { return (mask & (64 >> (s % 7))) != 0; }

// Reads the working-day arguments 2 (holidays) and 3 (weekend) of the n top
// entries. Answers 0, kVsNa, or kVsErr for an AtFnFail failure.
uint8_t WorkdayArgs(int n, bool descending, std::vector<int32_t>* holidays, uint8_t* mask) {
  *mask = 0x60;
  if (n >= 4) {
    ValueStackEntry e = VsEntry(0);
    uint8_t t = e.type & ~kVsFromCell;
    if (!(t & kVsMaskText)) return kVsErr;
    const char* text = static_cast<const char*>(VsPeekSlot(0));
    uint8_t m = 0;
    static const uint8_t kBits[7] = {0x10, 0x08, 0x04, 0x02, 0x01, 0x40, 0x20};
    for (const char* p = text ? text : ""; *p; ++p) {
      if (*p >= '0' && *p <= '6') m |= kBits[*p - '0'];
      else if (*p == '7') m = 0;
      else return kVsErr;
      if (*p == '7') break;
    }
    if (m == 0x7F) return kVsErr;
    *mask = m;
  }
  if (n >= 3) {
    int pos = n - 3;
    uint8_t t = VsEntry(pos).type & ~kVsFromCell;
    if (t == kVsRange) {
      struct Ctx {
        std::vector<int32_t>* list;
        bool err = false;
      } c{holidays};
      WalkResult w = WalkArgs(n, 2, 1, kWalkNumeric, [](uint8_t type, long double x, void* p) {
        auto* q = static_cast<Ctx*>(p);
        if (type & kVsMaskErrNa) return;
        if (x < 1 || x >= kDateSerialLast + 1) q->err = true;
        else q->list->push_back(int32_t(x));
      }, &c);
      if (w.openFailed || c.err || (w.sawErr)) return kVsErr;
      if (w.sawNa) return kVsNa;
    } else if (t == kVsNumber) {
      long double x = 0;
      ScalarArg(n, 2, &x);
      if (x < 1 || x >= kDateSerialLast + 1) return kVsErr;
      holidays->push_back(int32_t(x));
    } else if (!(t & kVsMaskTextOrBlank)) {
      return kVsErr;
    }
  }
  // Selection sort, as the list is short.
  std::vector<int32_t>& h = *holidays;
  for (size_t i = 0; i + 1 < h.size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < h.size(); ++j)
      if (descending ? h[j] > h[best] : h[j] < h[best]) best = j;
    std::swap(h[i], h[best]);
  }
  return 0;
}
}  // namespace

// AtFnWorkday(start, days [, holidays [, weekend]]).
void AtFnWorkday(int n) {
  long double start = 0, days = 0;
  if (n < 2 || n > 4 || ScalarArg(n, 0, &start) != 0 || ScalarArg(n, 1, &days) != 0) return Fail();
  if (start < 1 || start >= kDateSerialLast + 1) return Fail();
  days = std::trunc(days);
  int step = days < 0 ? -1 : 1;
  std::vector<int32_t> holidays;
  uint8_t mask = 0;
  uint8_t e = WorkdayArgs(n, step < 0, &holidays, &mask);
  if (e == kVsNa) return FinishKind(n, kVsNa);
  if (e) return Fail();
  if (mask == 0x7F) return Fail();
  int32_t s = int32_t(start);
  if (days == 0) return Finish(n, s);
  if (std::fabs(days) > kDateSerialLast) return FinishErr(n);
  long cur = s;
  auto advance = [&](long count) {
    while (count > 0) {
      cur += step;
      if (cur < 1 || cur > kDateSerialLast + 7) return false;
      if (!IsWeekend(int32_t(cur), mask)) --count;
    }
    return true;
  };
  // More working days than the calendar holds (or a NaN) cannot be reached.
  const long double count = std::fabs(days);
  if (!advance(count < 1e6L ? long(count) : 1000000L)) return FinishErr(n);
  int32_t last = 0;
  for (int32_t hday : holidays) {
    if (hday == last) continue;
    last = hday;
    bool inside = step > 0 ? (hday > s && hday <= cur) : (hday < s && hday >= cur);
    if (inside && !IsWeekend(hday, mask) && !advance(1)) return FinishErr(n);
  }
  if (cur < 1 || cur > kDateSerialLast) return FinishErr(n);
  Finish(n, cur);
}

// AtFnNetWorkdays(start, end [, holidays [, weekend]]).
void AtFnNetWorkdays(int n) {
  long double start = 0, end = 0;
  if (n < 2 || n > 4 || ScalarArg(n, 0, &start) != 0 || ScalarArg(n, 1, &end) != 0) return Fail();
  if (start < 1 || start >= kDateSerialLast + 1 || end < 1 || end >= kDateSerialLast + 1) return Fail();
  std::vector<int32_t> holidays;
  uint8_t mask = 0;
  uint8_t e = WorkdayArgs(n, false, &holidays, &mask);
  if (e == kVsNa) return FinishKind(n, kVsNa);
  if (e) return Fail();
  int32_t a = int32_t(start), b = int32_t(end);
  int sign = 1;
  if (a > b) {
    std::swap(a, b);
    sign = -1;
  }
  long count = 0;
  size_t hi = 0;
  for (int32_t s = a; s <= b; ++s) {
    if (IsWeekend(s, mask)) continue;
    while (hi < holidays.size() && holidays[hi] < s) ++hi;
    if (hi < holidays.size() && holidays[hi] == s) continue;
    ++count;
  }
  Finish(n, sign * count);
}
