// The layer's clocks: a tick count since the layer started and the local
// date and time, each either real or a test clock (fixed or stepping).
#include <win/dos.h>

#include <ctime>
#include <mutex>

namespace {

// Serves a millisecond tick count and a local date and time, each switched separately between the
// host's clock and test values. All state sits in one Clocks object, and every function that uses
// it takes its mutex, because even a read moves a stepping test clock on. The test setters turn a
// test clock on and WinLayerTestRealClock turns both off. A registered listener hears of changes
// to the tick clock, after the mutex is released.
struct Clocks {
  std::mutex mu;
  timespec start{};
  bool fixedTicks = false;
  DWORD ticks = 0;
  DWORD tickStep = 0;
  bool fixedTime = false;
  int64_t localMs = 0;   // test local time, milliseconds since 1970 in local reckoning
  DWORD timeStep = 0;
  WinLayerTicksListener listener = nullptr;
  Clocks() { clock_gettime(CLOCK_MONOTONIC, &start); }
};

Clocks& TheClocks() {
  static Clocks c;
  return c;
}
// Start the tick count when the library loads, not at the first read.
[[maybe_unused]] const Clocks& kStarted = TheClocks();

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so a leap day comes last and cannot shift the months after it.
  // January and February belong to the year before.
  y -= m <= 2;
  // Division truncates towards zero; subtracting 399 first makes it round down, so year -1 falls
  // in era -1 and yoe stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March as 0: April is month 1 and gives (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing. Day 1460 is the 29 February that ends year 3: (1460 -
  // 1) / 365 = 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (*m <= 2));
}

void FromLocalMs(int64_t ms, WinLayerDateTime* out) {
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  // Times before 1970 leave a negative remainder: -1 ms becomes day -1 with 86399999 ms, the last
  // moment of 1969-12-31.
  if (rest < 0) { rest += 86400000; --days; }
  int y; unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  out->year = static_cast<WORD>(y);
  out->month = static_cast<BYTE>(m);
  out->day = static_cast<BYTE>(d);
  // Sunday is 0. Adding 11 keeps the sum positive for negative days: day 0 gives 4, day -1 gives
  // 3.
  out->weekday = static_cast<BYTE>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->hour = static_cast<BYTE>(rest / 3600000);
  out->minute = static_cast<BYTE>(rest / 60000 % 60);
  out->second = static_cast<BYTE>(rest / 1000 % 60);
  out->hundredths = static_cast<BYTE>(rest / 10 % 100);
}

}  // namespace

WINLAYER_API DWORD WinLayerTickCount() {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  if (c.fixedTicks) {
    DWORD t = c.ticks;
    c.ticks += c.tickStep;
    return t;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative: from 1.9 s to 3.1 s is 2000 - 800 = 1200 ms.
  int64_t ms = (static_cast<int64_t>(now.tv_sec) - c.start.tv_sec) * 1000 +
               (now.tv_nsec - c.start.tv_nsec) / 1000000;
  // Wraps to 0 after 2^32 ms, about 49.7 days, so intervals must be taken as unsigned differences.
  return static_cast<DWORD>(ms);
}

WINLAYER_API void WinLayerLocalTime(WinLayerDateTime* out) {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  if (c.fixedTime) {
    FromLocalMs(c.localMs, out);
    c.localMs += c.timeStep;
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm t{};
  localtime_r(&now.tv_sec, &t);
  out->year = static_cast<WORD>(t.tm_year + 1900);
  out->month = static_cast<BYTE>(t.tm_mon + 1);
  out->day = static_cast<BYTE>(t.tm_mday);
  out->weekday = static_cast<BYTE>(t.tm_wday);
  out->hour = static_cast<BYTE>(t.tm_hour);
  out->minute = static_cast<BYTE>(t.tm_min);
  out->second = static_cast<BYTE>(t.tm_sec > 59 ? 59 : t.tm_sec);  // no leap second in DOS
  out->hundredths = static_cast<BYTE>(now.tv_nsec / 10000000);
}

WINLAYER_API void WinLayerTestSetTicks(DWORD ticks, DWORD stepMs) {
  Clocks& c = TheClocks();
  // Copied under the mutex but called after its release: the mutex is not recursive, so a listener
  // that reads the tick count would otherwise deadlock.
  WinLayerTicksListener tell;
  {
    std::lock_guard<std::mutex> g(c.mu);
    c.fixedTicks = true;
    c.ticks = ticks;
    c.tickStep = stepMs;
    tell = c.listener;
  }
  if (tell) tell(TRUE, ticks);
}

WINLAYER_API BOOL WinLayerTestTicksNow(DWORD* ticks) {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  // Reads without stepping the clock. When the result is FALSE the value is not the running tick
  // count.
  if (ticks) *ticks = c.ticks;
  return c.fixedTicks ? TRUE : FALSE;
}

WINLAYER_API void WinLayerTestTicksListen(WinLayerTicksListener fn) {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  c.listener = fn;
}

WINLAYER_API void WinLayerTestSetLocalTime(const WinLayerDateTime* start, DWORD stepMs) {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  c.fixedTime = true;
  // The fields are counted as they stand, without time zone or daylight saving, and FromLocalMs
  // takes them apart the same way. The weekday passed in is ignored and derived from the date.
  c.localMs = DaysFromCivil(start->year, start->month, start->day) * 86400000 +
              static_cast<int64_t>(start->hour) * 3600000 + start->minute * 60000 +
              start->second * 1000 + start->hundredths * 10;
  c.timeStep = stepMs;
}

namespace windos {
bool TestLocalTimeActive() {
  Clocks& c = TheClocks();
  std::lock_guard<std::mutex> g(c.mu);
  return c.fixedTime;
}
}  // namespace windos

WINLAYER_API void WinLayerTestRealClock() {
  Clocks& c = TheClocks();
  WinLayerTicksListener tell;
  bool was;
  {
    std::lock_guard<std::mutex> g(c.mu);
    was = c.fixedTicks;
    c.fixedTicks = false;
    c.fixedTime = false;
    tell = c.listener;
  }
  // Silent when the ticks were already real, even if a test date was just dropped.
  if (tell && was) tell(FALSE, 0);
}
