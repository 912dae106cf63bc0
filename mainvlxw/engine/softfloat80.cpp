// Software 80-bit extended arithmetic.
//
// Working form: a finite non-zero value is sign * (v / 2^127) * 2^e with v a
// 128-bit integer whose bit 127 is set; the 64 bits below the significand
// keep guard bits, and every shift that drops bits ORs them into bit 0
// ("jamming"), so one rounding step at the end gives the correctly rounded
// result. Tininess is detected after rounding and the underflow flag is set
// only for tiny inexact results, as the coprocessor does with underflow
// masked.
#include "softfloat80.h"

#include <cstring>

namespace sf80 {

uint16_t g_sfControl = 0x133F;
uint8_t g_sfFlags = 0;

namespace {

using u128 = unsigned __int128;

constexpr int kBias = 16383;
constexpr int kEmin80 = -16382;
constexpr int kEmax80 = 16383;
constexpr uint64_t kTop = 0x8000000000000000ull;
constexpr uint64_t kQuiet = 0x4000000000000000ull;

enum Cls { kClsZero, kClsFinite, kClsInf, kClsNan, kClsBad };

struct Unp {
  Cls cls;
  bool sign;
  int32_t e;     // unbiased exponent of the significand's bit 63
  uint64_t sig;  // normalised (bit 63 set) for kClsFinite
};

int Clz64(uint64_t x) { return x ? __builtin_clzll(x) : 64; }
int Clz128(u128 v) {
  uint64_t hi = uint64_t(v >> 64);
  return hi ? __builtin_clzll(hi) : 64 + Clz64(uint64_t(v));
}

u128 Jam(u128 v, int s) {
  if (s <= 0) return v;
  if (s >= 128) return v != 0;
  return (v >> s) | u128((v << (128 - s)) != 0);
}

Unp Unpack(Ext80 a) {
  Unp u{kClsFinite, SfSign(a), 0, a.mant};
  int ef = SfExpField(a);
  if (ef == 0x7FFF) {
    if (!(a.mant & kTop)) u.cls = kClsBad;  // pseudo-infinity or pseudo-NaN
    else u.cls = (a.mant << 1) ? kClsNan : kClsInf;
    return u;
  }
  if (ef == 0) {
    if (a.mant == 0) { u.cls = kClsZero; return u; }
    int lz = Clz64(a.mant);  // denormal, or pseudo-denormal when lz is 0
    u.sig = a.mant << lz;
    u.e = kEmin80 - lz;
    return u;
  }
  if (!(a.mant & kTop)) { u.cls = kClsBad; return u; }  // unnormal
  u.e = ef - kBias;
  return u;
}

struct Rounded {
  bool inf;
  int32_t e;     // unbiased; emin for a denormal or zero result
  uint64_t sig;  // the kept p bits, aligned at bit 63
};

bool Increment(int rc, bool sign, bool odd, u128 rem, u128 half) {
  switch (rc) {
    case kRoundNearest: return rem > half || (rem == half && odd);
    case kRoundDown: return sign && rem != 0;
    case kRoundUp: return !sign && rem != 0;
    default: return false;
  }
}

// Rounds sign * (v / 2^127) * 2^e (v normalised) to p bits within the
// exponent range [emin, emax] of the target, setting the flags.
Rounded RoundCore(bool sign, int32_t e, u128 v, int p, int emin, int emax) {
  const int rc = SfRounding();
  const int s = 128 - p;
  const u128 mask = (u128(1) << s) - 1;
  const u128 half = u128(1) << (s - 1);
  const u128 one = u128(1) << p;

  bool tiny = false;
  if (e < emin) {
    tiny = true;
    if (e == emin - 1) {
      // Might round up to the smallest normal: then it is not tiny.
      u128 k = v >> s;
      if (Increment(rc, sign, k & 1, v & mask, half) && k + 1 == one) tiny = false;
    }
    v = Jam(v, emin - e);
    e = emin;
  }
  u128 kept = v >> s;
  u128 rem = v & mask;
  if (rem != 0) {
    g_sfFlags |= kFlagPrecision;
    if (tiny) g_sfFlags |= kFlagUnderflow;
  }
  if (Increment(rc, sign, kept & 1, rem, half)) {
    ++kept;
    if (kept == one) { kept >>= 1; ++e; }
  }
  Rounded r{false, e, uint64_t(kept) << (64 - p)};
  if (e > emax) {
    g_sfFlags |= kFlagOverflow | kFlagPrecision;
    bool toInf = rc == kRoundNearest || (rc == kRoundUp && !sign) || (rc == kRoundDown && sign);
    if (toInf) r.inf = true;
    else { r.e = emax; r.sig = ~uint64_t(0) << (64 - p); }
  }
  return r;
}

Ext80 Pack80(bool sign, const Rounded& r) {
  uint16_t sb = sign ? 0x8000 : 0;
  if (r.inf) return Ext80{kTop, uint16_t(sb | 0x7FFF)};
  if (!(r.sig & kTop)) return Ext80{r.sig, sb};  // denormal or zero
  return Ext80{r.sig, uint16_t(sb | (r.e + kBias))};
}

Ext80 Round80(bool sign, int32_t e, u128 v, int p) {
  return Pack80(sign, RoundCore(sign, e, v, p, kEmin80, kEmax80));
}

// sig * 2^e2, exact when it fits 64 bits at the working precision.
Ext80 FromScaled(bool sign, uint64_t sig, int32_t e2, int p) {
  if (sig == 0) return Ext80{0, uint16_t(sign ? 0x8000 : 0)};
  u128 v = u128(sig) << 64;
  int lz = Clz128(v);
  v <<= lz;
  return Round80(sign, e2 + 63 - lz, v, p);
}

Ext80 Quiet(Ext80 a) {
  if (!(a.mant & kQuiet)) g_sfFlags |= kFlagInvalid;
  a.mant |= kQuiet;
  return a;
}

Ext80 Invalid() {
  g_sfFlags |= kFlagInvalid;
  return kIndefinite;
}

// NaN or bad-encoding operands of a two-operand operation.
bool SpecialNan(const Unp& ua, const Unp& ub, Ext80 a, Ext80 b, Ext80& out) {
  if (ua.cls == kClsBad || ub.cls == kClsBad) { out = Invalid(); return true; }
  bool na = ua.cls == kClsNan, nb = ub.cls == kClsNan;
  if (!na && !nb) return false;
  if (na && nb) {
    Ext80 qa = Quiet(a), qb = Quiet(b);
    uint64_t ma = qa.mant, mb = qb.mant;
    out = ma > mb ? qa : (mb > ma ? qb : (SfSign(qa) ? qb : qa));
  } else {
    out = Quiet(na ? a : b);
  }
  return true;
}

Ext80 AddSigned(Ext80 a, Ext80 b, bool negB) {
  Unp ua = Unpack(a), ub = Unpack(b);
  Ext80 out;
  if (SpecialNan(ua, ub, a, b, out)) return out;
  bool sa = ua.sign, sb = ub.sign != negB;
  if (ua.cls == kClsInf) {
    if (ub.cls == kClsInf && sa != sb) return Invalid();
    return Ext80{kTop, uint16_t((sa ? 0x8000 : 0) | 0x7FFF)};
  }
  if (ub.cls == kClsInf) return Ext80{kTop, uint16_t((sb ? 0x8000 : 0) | 0x7FFF)};
  const int p = SfPrecisionBits();
  if (ua.cls == kClsZero && ub.cls == kClsZero) {
    bool s = (sa == sb) ? sa : (SfRounding() == kRoundDown);
    return Ext80{0, uint16_t(s ? 0x8000 : 0)};
  }
  if (ua.cls == kClsZero) return Round80(sb, ub.e, u128(ub.sig) << 64, p);
  if (ub.cls == kClsZero) return Round80(sa, ua.e, u128(ua.sig) << 64, p);

  // Make a the operand of larger magnitude.
  if (ua.e < ub.e || (ua.e == ub.e && ua.sig < ub.sig)) {
    Unp t = ua; ua = ub; ub = t;
    bool ts = sa; sa = sb; sb = ts;
  }
  // Significands at bits 126..63, leaving bit 127 for the carry.
  u128 va = u128(ua.sig) << 63;
  u128 vb = Jam(u128(ub.sig) << 63, ua.e - ub.e);
  u128 v;
  if (sa == sb) {
    v = va + vb;
  } else {
    v = va - vb;
    if (v == 0) return Ext80{0, uint16_t(SfRounding() == kRoundDown ? 0x8000 : 0)};
  }
  int lz = Clz128(v);
  v <<= lz;
  return Round80(sa, ua.e + 1 - lz, v, p);
}

u128 ISqrt128(u128 x, u128& rem) {
  u128 res = 0;
  u128 bit = u128(1) << 126;
  while (bit > x) bit >>= 2;
  while (bit) {
    if (x >= res + bit) {
      x -= res + bit;
      res = (res >> 1) + bit;
    } else {
      res >>= 1;
    }
    bit >>= 2;
  }
  rem = x;
  return res;
}

// Integral rounding of a finite value: the integer magnitude and whether it
// was inexact.
uint64_t IntegralMagnitude(const Unp& u, bool& inexact) {
  // Value = sig * 2^(e - 63); fraction bits in v = sig << 64: S = 127 - e.
  u128 v = u128(u.sig) << 64;
  int S = 127 - u.e;
  u128 kept, rem, half;
  if (S <= 0) { inexact = false; return u.sig; }  // e >= 63 never reaches here
  if (S < 128) {
    kept = v >> S;
    rem = v & ((u128(1) << S) - 1);
    half = u128(1) << (S - 1);
  } else if (S == 128) {
    kept = 0; rem = v; half = u128(1) << 127;
  } else {
    kept = 0; rem = 1; half = 2;  // below one half, not zero
  }
  inexact = rem != 0;
  if (Increment(SfRounding(), u.sign, kept & 1, rem, half)) ++kept;
  return uint64_t(kept);
}

}  // namespace

int SfPrecisionBits() {
  switch ((g_sfControl >> 8) & 3) {
    case 0: return 24;
    case 2: return 53;
    default: return 64;
  }
}

Ext80 SfAdd(Ext80 a, Ext80 b) { return AddSigned(a, b, false); }
Ext80 SfSub(Ext80 a, Ext80 b) { return AddSigned(a, b, true); }

Ext80 SfMul(Ext80 a, Ext80 b) {
  Unp ua = Unpack(a), ub = Unpack(b);
  Ext80 out;
  if (SpecialNan(ua, ub, a, b, out)) return out;
  bool s = ua.sign != ub.sign;
  uint16_t sb = s ? 0x8000 : 0;
  if (ua.cls == kClsInf || ub.cls == kClsInf) {
    if (ua.cls == kClsZero || ub.cls == kClsZero) return Invalid();
    return Ext80{kTop, uint16_t(sb | 0x7FFF)};
  }
  if (ua.cls == kClsZero || ub.cls == kClsZero) return Ext80{0, sb};
  // Product of two significands in [2^126, 2^128): one position at bit 126.
  u128 v = u128(ua.sig) * ub.sig;
  int lz = Clz128(v);
  v <<= lz;
  return Round80(s, ua.e + ub.e + 1 - lz, v, SfPrecisionBits());
}

Ext80 SfDiv(Ext80 a, Ext80 b) {
  Unp ua = Unpack(a), ub = Unpack(b);
  Ext80 out;
  if (SpecialNan(ua, ub, a, b, out)) return out;
  bool s = ua.sign != ub.sign;
  uint16_t sb = s ? 0x8000 : 0;
  if (ua.cls == kClsInf) {
    if (ub.cls == kClsInf) return Invalid();
    return Ext80{kTop, uint16_t(sb | 0x7FFF)};
  }
  if (ub.cls == kClsInf) return Ext80{0, sb};
  if (ub.cls == kClsZero) {
    if (ua.cls == kClsZero) return Invalid();
    g_sfFlags |= kFlagZeroDivide;
    return Ext80{kTop, uint16_t(sb | 0x7FFF)};
  }
  if (ua.cls == kClsZero) return Ext80{0, sb};
  // Two 64-bit quotient digits and a sticky bit for the rest.
  int32_t e = ua.e - ub.e;
  u128 num;
  if (ua.sig >= ub.sig) {
    num = u128(ua.sig) << 63;
  } else {
    num = u128(ua.sig) << 64;
    --e;
  }
  uint64_t q1 = uint64_t(num / ub.sig);
  u128 r = num % ub.sig;
  u128 num2 = r << 64;
  uint64_t q2 = uint64_t(num2 / ub.sig);
  u128 r2 = num2 % ub.sig;
  u128 v = (u128(q1) << 64) | q2 | u128(r2 != 0);
  return Round80(s, e, v, SfPrecisionBits());
}

Ext80 SfSqrt(Ext80 a) {
  Unp u = Unpack(a);
  if (u.cls == kClsBad) return Invalid();
  if (u.cls == kClsNan) return Quiet(a);
  if (u.cls == kClsZero) return a;
  if (u.sign) return Invalid();
  if (u.cls == kClsInf) return a;
  // Even exponent: N = m * 2^126 with m in [1, 2); odd: m in [2, 4).
  int32_t e = u.e;
  u128 n = (e & 1) ? (u128(u.sig) << 64) : (u128(u.sig) << 63);
  int32_t eh = (e - (e & 1)) / 2;
  u128 rem;
  uint64_t root = uint64_t(ISqrt128(n, rem));
  // The root of an integer is never an exact half: rem > root means the
  // true root lies above root + 1/2.
  uint64_t low = rem == 0 ? 0 : (rem > root ? (kTop | 1) : 1);
  u128 v = (u128(root) << 64) | low;
  return Round80(false, eh, v, SfPrecisionBits());
}

Ext80 SfRem(Ext80 a, Ext80 b) {
  Unp ua = Unpack(a), ub = Unpack(b);
  Ext80 out;
  if (SpecialNan(ua, ub, a, b, out)) return out;
  if (ua.cls == kClsInf || ub.cls == kClsZero) return Invalid();
  if (ua.cls == kClsZero) return a;
  // The dividend itself, in its canonical encoding (a pseudo-denormal
  // comes back normalised, as from the coprocessor).
  if (ub.cls == kClsInf || ua.e < ub.e) return Round80(ua.sign, ua.e, u128(ua.sig) << 64, 64);
  // (a.sig * 2^d) mod b.sig, in steps of at most 63 bits.
  int32_t d = ua.e - ub.e;
  u128 r = ua.sig % ub.sig;
  while (d > 0 && r != 0) {
    int k = d > 63 ? 63 : d;
    r = (r << k) % ub.sig;
    d -= k;
  }
  return FromScaled(ua.sign, uint64_t(r), ub.e - 63, 64);
}

Ext80 SfRoundInt(Ext80 a) {
  Unp u = Unpack(a);
  if (u.cls == kClsBad) return Invalid();
  if (u.cls == kClsNan) return Quiet(a);
  if (u.cls != kClsFinite || u.e >= 63) return a;
  bool inexact;
  uint64_t m = IntegralMagnitude(u, inexact);
  if (inexact) g_sfFlags |= kFlagPrecision;
  return FromScaled(u.sign, m, 0, 64);
}

Ext80 SfScale(Ext80 a, int32_t n) {
  Unp u = Unpack(a);
  if (u.cls == kClsBad) return Invalid();
  if (u.cls == kClsNan) return Quiet(a);
  if (u.cls != kClsFinite) return a;
  if (n > 70000) n = 70000;
  if (n < -70000) n = -70000;
  return Round80(u.sign, u.e + n, u128(u.sig) << 64, 64);
}

int SfCompare(Ext80 a, Ext80 b) {
  Unp ua = Unpack(a), ub = Unpack(b);
  if (ua.cls == kClsNan || ub.cls == kClsNan || ua.cls == kClsBad || ub.cls == kClsBad) {
    g_sfFlags |= kFlagInvalid;
    return 2;
  }
  if (ua.cls == kClsZero && ub.cls == kClsZero) return 0;
  auto key = [](const Unp& u, int& k, int32_t& e, uint64_t& s) {
    // k orders the classes by magnitude: zero < finite < infinity.
    k = u.cls == kClsZero ? 0 : (u.cls == kClsFinite ? 1 : 2);
    e = u.e;
    s = u.sig;
  };
  int ka, kb;
  int32_t ea, eb;
  uint64_t ma, mb;
  key(ua, ka, ea, ma);
  key(ub, kb, eb, mb);
  bool sa = ua.cls == kClsZero ? false : ua.sign;
  bool sb = ub.cls == kClsZero ? false : ub.sign;
  int mag;  // magnitude comparison of a against b
  if (ka != kb) mag = ka < kb ? -1 : 1;
  else if (ka != 1) mag = 0;
  else if (ea != eb) mag = ea < eb ? -1 : 1;
  else mag = ma < mb ? -1 : (ma > mb ? 1 : 0);
  if (ua.cls == kClsZero) return sb ? 1 : -1;
  if (ub.cls == kClsZero) return sa ? -1 : 1;
  if (sa != sb) return sa ? -1 : 1;
  return sa ? -mag : mag;
}

Ext80 SfFromInt64(int64_t v) {
  bool s = v < 0;
  uint64_t m = s ? 0 - uint64_t(v) : uint64_t(v);
  return FromScaled(s, m, 0, 64);
}

int64_t SfToInt64(Ext80 a) {
  Unp u = Unpack(a);
  if (u.cls == kClsNan || u.cls == kClsBad || u.cls == kClsInf) {
    g_sfFlags |= kFlagInvalid;
    return INT64_MIN;
  }
  if (u.cls == kClsZero) return 0;
  if (u.e >= 63) {
    if (u.sign && u.e == 63 && u.sig == kTop) return INT64_MIN;
    g_sfFlags |= kFlagInvalid;
    return INT64_MIN;
  }
  bool inexact;
  uint64_t m = IntegralMagnitude(u, inexact);
  if (m > (u.sign ? kTop : kTop - 1)) {
    g_sfFlags |= kFlagInvalid;
    return INT64_MIN;
  }
  if (inexact) g_sfFlags |= kFlagPrecision;
  return u.sign ? int64_t(0 - m) : int64_t(m);
}

namespace {
template <typename T>
T ToNarrow(Ext80 a) {
  constexpr int64_t lo = -(INT64_C(1) << (sizeof(T) * 8 - 1));
  constexpr int64_t hi = (INT64_C(1) << (sizeof(T) * 8 - 1)) - 1;
  uint8_t before = g_sfFlags;
  g_sfFlags = uint8_t(g_sfFlags & ~kFlagInvalid);
  int64_t v = SfToInt64(a);
  bool invalid = (g_sfFlags & kFlagInvalid) != 0;
  g_sfFlags |= before;
  if (invalid || v < lo || v > hi) {
    g_sfFlags |= kFlagInvalid;
    return T(lo);
  }
  return T(v);
}
}  // namespace

int32_t SfToInt32(Ext80 a) { return ToNarrow<int32_t>(a); }
int16_t SfToInt16(Ext80 a) { return ToNarrow<int16_t>(a); }

Ext80 SfFromDouble(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  bool s = bits >> 63;
  int ef = int((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint16_t sb = s ? 0x8000 : 0;
  if (ef == 0x7FF) {
    if (frac == 0) return Ext80{kTop, uint16_t(sb | 0x7FFF)};
    Ext80 n{kTop | (frac << 11), uint16_t(sb | 0x7FFF)};
    return Quiet(n);
  }
  if (ef == 0) {
    if (frac == 0) return Ext80{0, sb};
    return FromScaled(s, frac, -1074, 64);
  }
  return Ext80{kTop | (frac << 11), uint16_t(sb | (ef - 1023 + kBias))};
}

Ext80 SfFromFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  bool s = bits >> 31;
  int ef = int((bits >> 23) & 0xFF);
  uint64_t frac = bits & 0x7FFFFF;
  uint16_t sb = s ? 0x8000 : 0;
  if (ef == 0xFF) {
    if (frac == 0) return Ext80{kTop, uint16_t(sb | 0x7FFF)};
    Ext80 n{kTop | (frac << 40), uint16_t(sb | 0x7FFF)};
    return Quiet(n);
  }
  if (ef == 0) {
    if (frac == 0) return Ext80{0, sb};
    return FromScaled(s, frac, -149, 64);
  }
  return Ext80{kTop | (frac << 40), uint16_t(sb | (ef - 127 + kBias))};
}

namespace {
// Stores to a narrower binary format: p significand bits, exponent range
// [emin, emax], fraction field of p - 1 bits.
uint64_t NarrowBits(Ext80 a, int p, int emin, int emax, int expBits) {
  const int fracBits = p - 1;
  const uint64_t expAll = (uint64_t(1) << expBits) - 1;
  Unp u = Unpack(a);
  uint64_t sbit = uint64_t(u.sign) << (fracBits + expBits);
  if (u.cls == kClsBad) {
    g_sfFlags |= kFlagInvalid;
    return (uint64_t(1) << (fracBits + expBits)) | (expAll << fracBits) | (uint64_t(1) << (fracBits - 1));
  }
  if (u.cls == kClsNan) {
    if (!(a.mant & kQuiet)) g_sfFlags |= kFlagInvalid;
    uint64_t f = ((a.mant | kQuiet) << 1) >> (64 - fracBits);
    return sbit | (expAll << fracBits) | f;
  }
  if (u.cls == kClsInf) return sbit | (expAll << fracBits);
  if (u.cls == kClsZero) return sbit;
  Rounded r = RoundCore(u.sign, u.e, u128(u.sig) << 64, p, emin, emax);
  if (r.inf) return sbit | (expAll << fracBits);
  uint64_t sig = r.sig >> (64 - p);  // p bits
  if (!(sig >> fracBits)) return sbit | sig;  // denormal or zero
  return sbit | (uint64_t(r.e - emin + 1) << fracBits) | (sig & ((uint64_t(1) << fracBits) - 1));
}
}  // namespace

double SfToDouble(Ext80 a) {
  uint64_t bits = NarrowBits(a, 53, -1022, 1023, 11);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

float SfToFloat(Ext80 a) {
  uint32_t bits = uint32_t(NarrowBits(a, 24, -126, 127, 8));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace sf80
