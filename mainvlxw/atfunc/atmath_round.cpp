// ROUND, the rounding family built on AtFnRoundDigits, and RAND.
#include <ctime>

#include "atmath_internal.h"

using namespace atmath;

// State of the generator. It must never be 0 when a number is drawn: each step multiplies it, so 0
// would repeat for ever.
uint32_t RandSeed = 0;
// While this is 0, the next draw overwrites RandSeed from the clock, so a seed stored without
// setting it is lost.
uint8_t g_randSeeded = 0;

namespace {

// Relative tolerance, about nine units in the last place of a 64-bit significand.
constexpr long double kNoise = 1e-18L;
constexpr long double kRandDivisor = 2147483647.0L;  // 2^31 - 1

// Pushes the optional arguments' defaults so that the body sees `want`
// arguments; false (with AtFnFail done) when n lies outside [min, want].
bool Defaults(int n, int min, int want) {
  if (n < min || n > want) {
    AtFnFail();
    return false;
  }
  for (int i = n; i < want; ++i) VsPushZero();
  return true;
}

// Scales x so that the wanted digit is the units digit, truncates, then scales back. Mode 1 steps
// positive values up and mode 2 steps negative values down; other cases just truncate. With mode 1
// and 2 digits, 2.341 becomes 234.1, then 234, then 235, and gives 2.35.
long double RoundDigitsValue(int mode, int digits, long double x) {
  if (x == 0) return 0;
  long double s = digits >= 0 ? Pow10(digits) : Pow10(-digits);
  long double y = digits >= 0 ? x * s : x / s;
  long double g = y < 0 ? -1 : 1;
  long double ay = std::fabs(y);
  long double lg = 0;
  // log10 gives the size of y, so that rounding at 18 - mag places keeps about 19 significant
  // digits; 234.1 has mag 2 and is rounded at 16 places.
  int mag = Unit(kArithLog10, ay, &lg) ? int(std::trunc(lg)) : 0;
  long double y2 = g * RoundOp(ay, 18 - mag);
  long double z = std::fabs((y - y2) / y) < kNoise ? y : y2;
  long double w = std::trunc(z);
  if ((mode == 1 && y > 0) || (mode == 2 && y < 0)) {
    // An excess over w within the noise counts as exact and takes no step. Testing w == 0 first
    // avoids a division by zero.
    if (w == 0 || std::fabs((y2 - w) / w) >= kNoise) w += mode == 1 ? 1 : -1;
  }
  return digits >= 0 ? w / s : w * s;
}

// The extended front ends' shared tail: x, digits and mode on the stack.
void RoundDigitsOf(int mode, long double x, int digits) {
  VsPushFloat10(&x);
  AtFnRoundDigits(mode, digits);
}

}  // namespace

void AtFnRoundDigits(int mode, int digits) {
  if (VsDepth() < 1) {
    VsPushErr();
    return;
  }
  // The limit of 100 keeps Pow10 inside its table, which ends at 117.
  if (VsTopType() != kVsNumber || digits < -100 || digits > 100) {
    VsDropOne();
    VsPushErr();
    return;
  }
  long double x = Pop();
  Push(RoundDigitsValue(mode, digits, x));
}

void ROUND(int n) {
  if (!ArgTestNumeric(n)) return;
  int digits = VsPopShort();
  long double x = Pop();
  if (digits < -100 || digits > 100) {
    VsPushErr();
    return;
  }
  Push(RoundOp(x, digits));
}

namespace {
// ROUNDUP and ROUNDDOWN: (x, digits, mode); mode 1 rounds negative numbers
// the other way (away from and toward zero swap), mode 0 keeps the direction.
void RoundDirected(int n, int direction, int negativeDirection) {
  if (!Defaults(n, 1, 3)) return;
  if (!ArgTestNumeric(3)) {
    AtFnFail();
    return;
  }
  int m = VsPopShort();
  int digits = VsPopShort();
  long double x = Pop();
  if (m != 0 && m != 1) {
    VsPushErr();
    return;
  }
  // Direction 1 is toward plus infinity, so rounding up -2.5 to 0 digits gives -2 with m = 0 and
  // -3 with m = 1.
  RoundDigitsOf(m == 1 && x < 0 ? negativeDirection : direction, x, digits);
}
}  // namespace

void AtFnRoundUp(int n) { RoundDirected(n, 1, 2); }

void AtFnRoundDown(int n) { RoundDirected(n, 2, 1); }

void AtFnTrunc(int n) {
  if (n > 2 || n < 1) {
    VsDropManyPushErr(n < 0 ? 0 : n);
    return;
  }
  if (!Defaults(n, 1, 2)) return;
  if (!ArgTestNumeric(2)) {
    AtFnFail();
    return;
  }
  int digits = VsPopShort();
  long double x = Pop();
  if (x == 0) {
    // Zero bypasses AtFnRoundDigits, so the digits range is tested here.
    if (digits < -100 || digits > 100) VsPushErr(); else VsPushZero();
    return;
  }
  // The mode picked is the one that takes no step for this sign, which leaves plain truncation:
  // -2.79 at 1 digit gives -2.7.
  RoundDigitsOf(x > 0 ? 2 : 1, x, digits);
}

void AtFnQuotient(int n) {
  if (n != 2 || !ArgTestNumeric(2)) {
    AtFnFail();
    return;
  }
  long double y = Pop(), x = Pop();
  if (y == 0) {
    VsPushErr();
    return;
  }
  long double q = x / y;
  if (!std::isfinite(q)) {
    VsPushErr();
    return;
  }
  if (q == 0) {
    VsPushZero();
    return;
  }
  RoundDigitsOf(q > 0 ? 2 : 1, q, 0);
}

namespace {
// EVEN and ODD: away from zero to an integer, then to the parity asked.
void Parity(int n, bool even) {
  if (n != 1 || !ArgTestNumeric(1)) {
    AtFnFail();
    return;
  }
  long double x = Pop();
  long double g = x < 0 ? -1 : 1;
  long double w = x;
  if (std::trunc(x) != x) w = RoundDigitsValue(x > 0 ? 1 : 2, 0, x);
  // The absolute value makes a negative odd number leave 1, not -1.
  bool odd = std::fmod(std::fabs(w), 2.0L) == 1;
  if (even) {
    if (w != 0 && odd) w += g;
  } else {
    if (w == 0) w = 1;
    else if (!odd) w += g;
  }
  Push(w);
}
}  // namespace

void AtFnEven(int n) { Parity(n, true); }
void AtFnOdd(int n) { Parity(n, false); }

void AtFnRoundToMultiple(int n) {
  if (!Defaults(n, 2, 3)) return;
  if (!ArgTestNumeric(3)) {
    AtFnFail();
    return;
  }
  int dir = VsPopShort();
  long double m = Pop(), x = Pop();
  if (dir < -1 || dir > 1) {
    VsPushErr();
    return;
  }
  if (m == 0) {
    Push(x);
    return;
  }
  if (x == 0) {
    VsPushZero();
    return;
  }
  long double g = x < 0 ? -1 : 1;
  long double am = std::fabs(m);
  long double q = std::fabs(x / m);
  // q is a magnitude, so the direction flips for negative x. For x = -7, m = 5, dir = 1, q is 1.4
  // and d is -1; truncating to 1 gives -5.
  int d = dir * int(g);
  if (d == 0) q = RoundOp(q, 0);
  else if (d == 1) q = RoundDigitsValue(1, 0, q);
  else q = std::trunc(q);
  Push(g * am * q);
}

void VsPushRand() {
  if (!g_randSeeded) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The added 1 keeps the seed from being 0 on the hour.
    RandSeed = uint32_t(local.tm_min) * 256 + uint32_t(local.tm_sec) + 1;
    g_randSeeded = 1;
  }
  uint64_t p = 16807ull * RandSeed;
  // Reduces the product modulo 2^31 - 1 without dividing: 2^31 leaves remainder 1, so the high
  // part is simply added to the low 31 bits.
  uint32_t s = uint32_t(p & 0x7FFFFFFF) + uint32_t(p >> 31);
  if (s & 0x80000000u) {
    s &= 0x7FFFFFFF;
    s += 1;
  }
  RandSeed = s;
  long double v = (long double)s / kRandDivisor;
  VsPushFloat10(&v);
}

void RAND(int n) {
  VsDropMany(n);
  VsPushRand();
}
