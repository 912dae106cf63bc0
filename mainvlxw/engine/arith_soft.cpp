// The software mode: the 65 operations over the 80-bit package
// (softfloat80.h), on a stack of 10-byte slots that grows downward.
//
// The transcendental primitives are series in the package's own arithmetic;
// they are accurate to a few units in the last of 64 bits, not bit-identical
// with the coprocessor's instructions. Each saves the flag byte on entry and
// puts it back, so that the intermediate steps (a tiny power that underflows
// inside a series, say) never make a sound result ERR; domain faults are
// then set explicitly, as the coprocessor sets them.
#include <cstring>

#include "arith_internal.h"
#include "arith_kernels.h"
#include "softfloat80.h"

namespace arith_detail {
namespace {

using sf80::Ext80;

Ext80 s_sw[kArithStackSize];
int s_swTop = kArithStackSize;
Ext80 s_swDummy;

constexpr Ext80 kPi{0xC90FDAA22168C235ull, 0x4000};
constexpr Ext80 kLog2e{0xB8AA3B295C17F0BCull, 0x3FFF};
constexpr Ext80 kLn2{0xB17217F7D1CF79ACull, 0x3FFE};
constexpr Ext80 kLg2{0x9A209A84FBCFF799ull, 0x3FFD};
constexpr Ext80 kTwoOverPi{0xA2F9836E4E44152Aull, 0x3FFE};
// pi / 2 in three parts: 30 bits, 30 bits, 64 bits, so that q * P1 and
// q * P2 are exact for every quotient q below 2^34.
constexpr Ext80 kHalfPi1{0xC90FDAA000000000ull, 0x3FFF};
constexpr Ext80 kHalfPi2{0x885A308C00000000ull, 0x3FE1};
constexpr Ext80 kHalfPi3{0x9898CC51701B839Aull, 0x3FC2};
constexpr Ext80 kSqrt2{0xB504F333F9DE6484ull, 0x3FFF};

// Small helpers in the package's arithmetic.
struct S {
  Ext80 v;
};
inline S operator+(S a, S b) { return {sf80::SfAdd(a.v, b.v)}; }
inline S operator-(S a, S b) { return {sf80::SfSub(a.v, b.v)}; }
inline S operator*(S a, S b) { return {sf80::SfMul(a.v, b.v)}; }
inline S operator/(S a, S b) { return {sf80::SfDiv(a.v, b.v)}; }
inline S Int(int64_t i) { return {sf80::SfFromInt64(i)}; }

// Saves and restores the flag byte around a primitive.
struct FlagGuard {
  uint8_t saved = sf80::g_sfFlags;
  ~FlagGuard() { sf80::g_sfFlags = saved; }
};

bool IsTiny(Ext80 x) { return sf80::SfExpField(x) < 0x3FFF - 40; }  // |x| < 2^-40

// e^u - 1 = u (1 + u/2 (1 + u/3 (1 + ...))), |u| <= ln 2.
S Expm1Series(S u) {
  S r = Int(1);
  for (int k = 20; k >= 2; --k) r = Int(1) + (u / Int(k)) * r;
  return u * r;
}

// 2^x - 1 for |x| <= 1.
Ext80 SoftF2xm1(Ext80 x) {
  if (sf80::SfIsZero(x) || sf80::SfIsNan(x)) return x;
  FlagGuard g;
  return Expm1Series(S{x} * S{kLn2}).v;
}

// log2 x: x = m 2^k with m in [sqrt(1/2), sqrt 2); ln m = 2 atanh s with
// s = (m - 1) / (m + 1), |s| <= 0.172, summed as 2 s (1 + s^2/3 + s^4/5 ...).
S Log2(Ext80 x, int32_t& k) {
  int ef = sf80::SfExpField(x);
  Ext80 m = x;
  if (ef == 0) {  // denormal: normalise through a scale
    m = sf80::SfScale(x, 64);
    ef = sf80::SfExpField(m);
    k = ef - 0x3FFF - 64;
  } else {
    k = ef - 0x3FFF;
  }
  m.se = 0x3FFF;
  if (sf80::SfCompare(m, kSqrt2) > 0) {
    m.se = 0x3FFE;
    ++k;
  }
  S s = (S{m} - Int(1)) / (S{m} + Int(1));
  S s2 = s * s;
  S sum = Int(1) / Int(27);
  for (int j = 12; j >= 0; --j) sum = Int(1) / Int(2 * j + 1) + s2 * sum;
  S lnm = Int(2) * s * sum;
  return lnm * S{kLog2e};
}

// y log2 x, with the coprocessor's faults: x < 0 invalid, x = 0 division by
// zero (an infinity of the opposite sign to y), x = 1 gives 0.
Ext80 SoftYl2x(Ext80 y, Ext80 x) {
  if (sf80::SfIsNan(x) || sf80::SfIsNan(y)) return sf80::SfAdd(x, y);
  bool neg = sf80::SfSign(x) && !sf80::SfIsZero(x);
  if (neg) {
    sf80::g_sfFlags |= sf80::kFlagInvalid;
    return sf80::kIndefinite;
  }
  if (sf80::SfIsZero(x)) {
    if (sf80::SfIsZero(y)) {
      sf80::g_sfFlags |= sf80::kFlagInvalid;
      return sf80::kIndefinite;
    }
    sf80::g_sfFlags |= sf80::kFlagZeroDivide;
    return Ext80{0x8000000000000000ull, uint16_t(sf80::SfSign(y) ? 0x7FFF : 0xFFFF)};
  }
  if (sf80::SfIsInf(x)) return sf80::SfMul(y, x);
  Ext80 r;
  {
    FlagGuard g;
    int32_t k;
    S l = Log2(x, k);
    r = (S{y} * (Int(k) + l)).v;
  }
  return r;
}

// atan t for 0 <= t <= 1: two halvings t' = t / (1 + sqrt(1 + t^2)) bring t
// below 0.2, then t - t^3/3 + t^5/5 ... and four times the result.
S AtanSmall(S t) {
  for (int i = 0; i < 2; ++i) t = t / (Int(1) + S{sf80::SfSqrt((Int(1) + t * t).v)});
  S t2 = t * t;
  S sum = Int(0);
  for (int j = 14; j >= 0; --j) {
    S term = Int(1) / Int(2 * j + 1);
    sum = (j & 1) ? (S{sf80::SfNeg(term.v)} + t2 * sum) : (term + t2 * sum);
  }
  return Int(4) * t * sum;
}

// atan(num / den) in the quadrant of (den, num).
Ext80 SoftPatan(Ext80 num, Ext80 den) {
  if (sf80::SfIsNan(num) || sf80::SfIsNan(den)) return sf80::SfAdd(num, den);
  Ext80 r;
  {
    FlagGuard g;
    Ext80 a = sf80::SfAbs(num), b = sf80::SfAbs(den);
    S halfPi{sf80::SfScale(kPi, -1)};
    S base;
    if (sf80::SfIsInf(a) && sf80::SfIsInf(b)) base = S{sf80::SfScale(kPi, -2)};
    else if (sf80::SfIsInf(a)) base = halfPi;
    else if (sf80::SfIsInf(b)) base = Int(0);
    else if (sf80::SfCompare(a, b) <= 0) base = AtanSmall(S{a} / S{b});
    else base = halfPi - AtanSmall(S{b} / S{a});
    if (sf80::SfSign(den)) base = S{kPi} - base;
    r = sf80::SfSign(num) ? sf80::SfNeg(base.v) : base.v;
  }
  return r;
}

// Reduction by pi/2: r = x - q pi/2 in three steps, q = nearest(x 2/pi).
S Reduce(Ext80 x, int& quadrant) {
  S q{sf80::SfRoundInt(sf80::SfMul(x, kTwoOverPi))};
  quadrant = int(sf80::SfToInt64(q.v) & 3);
  S r = S{x} - q * S{kHalfPi1};
  r = r - q * S{kHalfPi2};
  return r - q * S{kHalfPi3};
}
// sin r = r (1 - r^2/(2*3) (1 - r^2/(4*5) (...))), cos r likewise from 1;
// |r| <= pi/4.
S SinSeries(S r) {
  S r2 = r * r, s = Int(1);
  for (int k = 13; k >= 1; --k) s = Int(1) - r2 / Int(int64_t(2 * k) * (2 * k + 1)) * s;
  return r * s;
}
S CosSeries(S r) {
  S r2 = r * r, s = Int(1);
  for (int k = 13; k >= 1; --k) s = Int(1) - r2 / Int(int64_t(2 * k - 1) * (2 * k)) * s;
  return s;
}

Ext80 SoftSinCos(Ext80 x, bool cosine) {
  if (sf80::SfIsNan(x)) return sf80::SfAdd(x, x);
  if (!cosine && IsTiny(x)) return x;
  Ext80 out;
  {
    FlagGuard g;
    int q;
    S r = Reduce(x, q);
    if (cosine) q = (q + 1) & 3;
    S v = (q & 1) ? CosSeries(r) : SinSeries(r);
    out = (q & 2) ? sf80::SfNeg(v.v) : v.v;
  }
  return out;
}

Ext80 SoftTan(Ext80 x) {
  if (sf80::SfIsNan(x)) return sf80::SfAdd(x, x);
  if (IsTiny(x)) return x;
  Ext80 out;
  {
    FlagGuard g;
    int q;
    S r = Reduce(x, q);
    S s = SinSeries(r), c = CosSeries(r);
    out = (q & 1) ? sf80::SfNeg((c / s).v) : (s / c).v;
  }
  return out;
}

struct Soft {
  using R = Ext80;

  static void Reset() {
    sf80::g_sfControl = kArithControlWord;
    sf80::g_sfFlags = 0;
    s_swTop = kArithStackSize;
  }
  static void Push(R v) {
    if (s_swTop == 0) {
      g_vsOverflow = 1;
      s_sw[0] = v;
      return;
    }
    s_sw[--s_swTop] = v;
  }
  static R Pop() {
    if (s_swTop >= kArithStackSize) {
      g_vsOverflow = 1;
      return sf80::kZero;
    }
    return s_sw[s_swTop++];
  }
  static void PushImage(const uint8_t* p) { Push(FromImage(p)); }
  static void PopImage(uint8_t* p) { ToImage(Pop(), p); }
  static R& At(int n) {
    int i = s_swTop + n;
    if (n < 0 || i >= kArithStackSize) {
      g_vsOverflow = 1;
      s_swDummy = sf80::kZero;
      return s_swDummy;
    }
    return s_sw[i];
  }

  static R FromI64(int64_t v) { return sf80::SfFromInt64(v); }
  static int64_t ToI64(R v) { return sf80::SfToInt64(v); }
  static int32_t ToI32(R v) { return sf80::SfToInt32(v); }
  static int16_t ToI16(R v) { return sf80::SfToInt16(v); }
  static R FromDouble(double d) { return sf80::SfFromDouble(d); }
  static R FromFloat(float f) { return sf80::SfFromFloat(f); }
  static double ToDouble(R v) { return sf80::SfToDouble(v); }
  static float ToFloat(R v) { return sf80::SfToFloat(v); }
  static R FromImage(const uint8_t* p) {
    R v;
    std::memcpy(&v, p, 10);
    return v;
  }
  static void ToImage(R v, uint8_t* p) { std::memcpy(p, &v, 10); }

  static R Add(R a, R b) { return sf80::SfAdd(a, b); }
  static R Sub(R a, R b) { return sf80::SfSub(a, b); }
  static R Mul(R a, R b) { return sf80::SfMul(a, b); }
  static R Div(R a, R b) { return sf80::SfDiv(a, b); }
  static R Sqrt(R a) { return sf80::SfSqrt(a); }
  static R Rem(R y, R x) { return sf80::SfRem(y, x); }
  static R Neg(R a) { return sf80::SfNeg(a); }
  static R Abs(R a) { return sf80::SfAbs(a); }
  static R RoundInt(R a) { return sf80::SfRoundInt(a); }
  static R RoundWith(R a, uint16_t cw) {
    uint16_t saved = sf80::g_sfControl;
    sf80::g_sfControl = cw;
    R r = sf80::SfRoundInt(a);
    sf80::g_sfControl = saved;
    return r;
  }
  static R Trunc(R a) { return RoundWith(a, kArithControlTruncate); }
  static R Floor(R a) { return RoundWith(a, kArithControlDown); }
  static R Scale(R a, int32_t n) { return sf80::SfScale(a, n); }
  static int Cmp(R a, R b) { return sf80::SfCompare(a, b); }
  static bool IsZero(R a) { return sf80::SfIsZero(a); }
  static bool IsNeg(R a) { return sf80::SfSign(a) && !sf80::SfIsZero(a) && !sf80::SfIsNan(a); }
  static bool IsFinite(R a) {
    int ef = sf80::SfExpField(a);
    return ef != 0x7FFF && (ef == 0 || (a.mant >> 63));
  }
  static bool IsNanOrDenormal(R a) {
    int ef = sf80::SfExpField(a);
    if (ef == 0x7FFF) return !sf80::SfIsInf(a);
    if (ef == 0) return a.mant != 0;
    return !(a.mant >> 63);  // unnormal
  }
  static bool Faulted() { return (sf80::g_sfFlags & 0x1D) != 0; }
  static void ClearFaults() { sf80::g_sfFlags = 0; }
  static R Indefinite() { return sf80::kIndefinite; }

  static R Pi() { return kPi; }
  static R Log2e() { return kLog2e; }
  static R Ln2() { return kLn2; }
  static R Lg2() { return kLg2; }

  static R F2xm1(R x) { return SoftF2xm1(x); }
  static R Yl2x(R y, R x) { return SoftYl2x(y, x); }
  static R Patan(R num, R den) { return SoftPatan(num, den); }
  static R Sin(R x) { return SoftSinCos(x, false); }
  static R Cos(R x) { return SoftSinCos(x, true); }
  static R Tan(R x) { return SoftTan(x); }

  static void Save(ArithSavedState* s) {
    std::memcpy(s->values, s_sw, sizeof s_sw);
    s->top = uint16_t(s_swTop);
    s->held = 0;
    s->spilled = 0;
    s->control = sf80::g_sfControl;
    s->status = sf80::g_sfFlags;
    s->mode = kArithModeSoftware;
  }
  static void Restore(const ArithSavedState* s) {
    std::memcpy(s_sw, s->values, sizeof s_sw);
    s_swTop = s->top <= kArithStackSize ? s->top : kArithStackSize;
    sf80::g_sfControl = s->control;
    sf80::g_sfFlags = uint8_t(s->status);
  }
};

}  // namespace

void FillSoftwareSet(ArithOp* table) { Kernels<Soft>::Fill(table); }
int SoftDepth() { return kArithStackSize - s_swTop; }

}  // namespace arith_detail
