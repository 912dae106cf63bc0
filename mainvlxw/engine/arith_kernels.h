// The 65 operations written once over a mode policy P, so that both modes
// run the same sequence of basic operations (add, multiply, divide, round,
// compare, scale) and therefore give bit-identical results wherever the
// basic operations are bit-identical. Only the transcendental primitives
// (2^x - 1, y log2 x, the partial arctangent, sine, cosine and tangent)
// differ between the modes: the coprocessor's instructions, or the software
// package's series.
//
// P supplies: the stack (Push, Pop, At, Depth, Reset), constants, the basic
// operations on P::R, the fault flags, and the primitives.
#pragma once

#include <cstdint>

#include "arith.h"
#include "valstack.h"

namespace arith_detail {

// The power-of-ten tables as 10-byte images, shared by both modes: 10^k
// and 10^-k for k = 0 to 117, each correctly rounded.
const uint8_t* Pow10Image(int k);
const uint8_t* Pow10NegImage(int k);

template <class P>
struct Kernels {
  using R = typename P::R;

  static R C(int64_t v) { return P::FromI64(v); }

  // Operations with a result test start from clear flags, so that a fault
  // left by arithmetic outside the unit cannot make their result ERR.
  static void Begin() {
    if (P::Faulted()) P::ClearFaults();
  }
  // Result test: a fault flag, or a result that is no number or denormal,
  // makes the top entry ERR; the numeric companion keeps the faulty value.
  static void ResultTest() {
    if (P::Faulted() || P::IsNanOrDenormal(P::At(0))) {
      P::ClearFaults();
      VsMarkTopErr();
    }
  }
  // Operations without a result test must not leave fault flags behind for
  // a later one to see.
  static void Quiet() {
    if (P::Faulted()) P::ClearFaults();
  }
  static void MarkErr(R faulty) {
    P::At(0) = faulty;
    P::ClearFaults();
    VsMarkTopErr();
  }

  static R Pow10(int k) {
    if (k < kArithPow10Count) return P::FromImage(Pow10Image(k));
    return P::Mul(P::FromImage(Pow10Image(kArithPow10Count - 1)), Pow10(k - (kArithPow10Count - 1)));
  }

  static bool IsInteger(R x) { return P::IsFinite(x) && P::Cmp(P::Trunc(x), x) == 0; }

  // --- packed numbers -------------------------------------------------------
  // Decoding in extended precision: k 0 and 1 as (4m) x 1,250 and (4m) x 125,
  // k 2 to 4 as (4m) / 80, / 800, / 8,000, k 5 to 7 as m / 20,000, / 16, / 64.
  static R Decode(uint16_t w) {
    if (!(w & 1)) return C(int16_t(w) >> 1);
    int k = (w >> 1) & 7;
    int m = int16_t(w) >> 4;
    switch (k) {
      case 0: return P::Mul(C(4 * m), C(1250));
      case 1: return P::Mul(C(4 * m), C(125));
      case 2: return P::Div(C(4 * m), C(80));
      case 3: return P::Div(C(4 * m), C(800));
      case 4: return P::Div(C(4 * m), C(8000));
      case 5: return P::Div(C(m), C(20000));
      case 6: return P::Div(C(m), C(16));
      default: return P::Div(C(m), C(64));
    }
  }

  // One scaled form: the mantissa nearest to v in that scale, accepted only
  // when it fits 12 bits and decodes to exactly v.
  static uint16_t TryScaled(R v, int k) {
    static const int kFactor[8] = {5000, 500, 20, 200, 2000, 20000, 16, 64};
    R m = k <= 1 ? P::Div(v, C(kFactor[k])) : P::Mul(v, C(kFactor[k]));
    m = P::RoundInt(m);
    if (P::Cmp(m, C(-2048)) < 0 || P::Cmp(m, C(2047)) > 0) return 0;
    int mi = int(P::ToI64(m));
    uint16_t w = uint16_t((unsigned(mi) << 4) | unsigned(k << 1) | 1u);
    return P::Cmp(Decode(w), v) == 0 ? w : 0;
  }

  // Encoding: integers from -16,384 to 16,383 in the integer form (zero as
  // 13), then the scaled forms within their bands of magnitude, in the order
  // x5,000 (from 2^19), x500 (from 2^14), /16 (64 to below 128), /64 (1/64
  // to below 64), /20 (8 to below 64), /200 (1 to below 16), /2,000 (1/16 to
  // below 2), /20,000 (below 1/8); only magnitudes from 2^-15 to below 2^24.
  // The bands decide between forms that both hold a value: 20000 lies below
  // 2^19 and so takes x500 with m = 40, not x5,000 with m = 4; 0.5 and 2.5
  // lie below the /16 band (which starts where /64's ends) and take /64.
  static uint16_t Encode(R v) {
    if (!P::IsFinite(v)) return 0;
    if (IsInteger(v) && P::Cmp(v, C(-16384)) >= 0 && P::Cmp(v, C(16383)) <= 0) {
      int64_t i = P::ToI64(v);
      return i == 0 ? kPackedZero : uint16_t(uint16_t(i) << 1);
    }
    R a = P::Abs(v);
    auto atLeast = [&](int e2) { return P::Cmp(a, P::Scale(C(1), e2)) >= 0; };
    if (!atLeast(-15) || atLeast(24)) return 0;
    uint16_t w = 0;
    if (atLeast(19) && (w = TryScaled(v, 0))) return w;
    if (atLeast(14)) return TryScaled(v, 1);
    if (atLeast(6) && !atLeast(7) && (w = TryScaled(v, 6))) return w;
    if (atLeast(-6) && !atLeast(6) && (w = TryScaled(v, 7))) return w;
    if (atLeast(3) && !atLeast(6) && (w = TryScaled(v, 2))) return w;
    if (atLeast(0) && !atLeast(4) && (w = TryScaled(v, 3))) return w;
    if (atLeast(-4) && !atLeast(1) && (w = TryScaled(v, 4))) return w;
    if (!atLeast(-3) && (w = TryScaled(v, 5))) return w;
    return 0;
  }

  // --- transcendental kernels ----------------------------------------------
  // 2^t: t split into floor i (downward rounding) and fraction f in [0, 1);
  // 2^f from the 2^f - 1 primitive, for f above 1/2 as the square of 2^(f/2);
  // then scaled by i. An i outside -16,382 to 16,384 fails. Weak region: the
  // caller's t = x log2 e carries the rounding of that product, so e^x for
  // |x| near 11,000 is good only to about 2^-50 relative.
  static bool Exp2(R t, R& out) {
    if (!P::IsFinite(t)) return false;
    R i = P::Floor(t);
    if (P::Cmp(i, C(-16382)) < 0 || P::Cmp(i, C(16384)) > 0) return false;
    R f = P::Sub(t, i);
    R half = P::Scale(C(1), -1);
    R g;
    if (P::Cmp(f, half) > 0) {
      g = P::Add(P::F2xm1(P::Mul(f, half)), C(1));
      g = P::Mul(g, g);
    } else {
      g = P::Add(P::F2xm1(f), C(1));
    }
    out = P::Scale(g, int32_t(P::ToI64(i)));
    return true;
  }

  // Two-argument arctangent of num / den with the axes handled first.
  static R Atan2(R num, R den) {
    R halfPi = P::Scale(P::Pi(), -1);
    if (P::IsZero(den)) {
      if (P::IsZero(num)) return C(0);
      return P::IsNeg(num) ? P::Neg(halfPi) : halfPi;
    }
    if (P::IsZero(num)) return P::IsNeg(den) ? P::Pi() : C(0);
    return P::Patan(num, den);
  }

  static bool TrigArgumentOk(R x) {
    return P::IsFinite(x) && P::Cmp(P::Abs(x), P::Scale(P::Pi(), 32)) < 0;
  }

  // --- the operations ---------------------------------------------------------
  static int32_t Op0(void*, int32_t) { P::Reset(); return 0; }
  static int32_t Op1(void*, int32_t) { P::Push(C(0)); return 0; }
  static int32_t Op2(void*, int32_t) { P::Push(C(1)); return 0; }
  static int32_t Op3(void*, int32_t) { P::Push(P::Pi()); return 0; }
  static int32_t Op4(void* p, int32_t) { P::Push(C(*static_cast<int16_t*>(p))); return 0; }
  static int32_t Op5(void* p, int32_t) { *static_cast<int16_t*>(p) = P::ToI16(P::Pop()); Quiet(); return 0; }
  static int32_t Op6(void* p, int32_t) { P::Push(C(*static_cast<uint16_t*>(p))); return 0; }
  static int32_t Op7(void* p, int32_t) { P::Push(C(*static_cast<int32_t*>(p))); return 0; }
  static int32_t Op8(void* p, int32_t) { *static_cast<int32_t*>(p) = P::ToI32(P::Pop()); Quiet(); return 0; }
  static int32_t Op9(void* p, int32_t) { P::Push(P::FromFloat(*static_cast<float*>(p))); Quiet(); return 0; }
  static int32_t Op10(void* p, int32_t) { *static_cast<float*>(p) = P::ToFloat(P::Pop()); Quiet(); return 0; }
  static int32_t Op11(void* p, int32_t) { P::Push(P::FromDouble(*static_cast<double*>(p))); Quiet(); return 0; }
  static int32_t Op12(void* p, int32_t) {
    double d = P::ToDouble(P::Pop());
    Quiet();
    *static_cast<double*>(p) = d;
    int c = __builtin_fpclassify(0, 0, 1, 0, 1, d);  // nan, inf, normal, subnormal, zero
    return c;
  }
  static int32_t Op13(void* p, int32_t) { P::PushImage(static_cast<const uint8_t*>(p)); return 0; }
  static int32_t Op14(void* p, int32_t) { P::PopImage(static_cast<uint8_t*>(p)); return 0; }
  static int32_t Op15(void*, int32_t n) { P::Push(Decode(uint16_t(n))); Quiet(); return 0; }
  static int32_t Op16(void*, int32_t) {
    uint16_t w = Encode(P::At(0));
    Quiet();
    if (w) P::Pop();
    return w;
  }
  static int32_t Op17(void*, int32_t) { P::Pop(); return 0; }
  static int32_t Op18(void*, int32_t) { return Op20(nullptr, 1); }
  static int32_t Op19(void*, int32_t) { return Op21(nullptr, 0); }
  static int32_t Op20(void*, int32_t n) {
    R t = P::At(0);
    P::At(0) = P::At(n);
    P::At(n) = t;
    return 0;
  }
  static int32_t Op21(void*, int32_t n) { P::Push(P::At(n)); return 0; }
  static int32_t Op22(void*, int32_t) { Begin(); P::At(0) = P::Trunc(P::At(0)); ResultTest(); return 0; }
  static int32_t Op23(void*, int32_t) {
    Begin();
    R x = P::At(0);
    P::At(0) = P::Sub(x, P::Trunc(x));
    ResultTest();
    return 0;
  }

  template <R (*F)(R, R)>
  static int32_t Binary(void*, int32_t) {
    if (!VsBinaryOperandTest()) return 0;
    Begin();
    R x = P::Pop();
    P::At(0) = F(P::At(0), x);
    ResultTest();
    return 0;
  }
  static int32_t Op24(void* p, int32_t n) { return Binary<P::Add>(p, n); }
  static int32_t Op25(void* p, int32_t n) { return Binary<P::Sub>(p, n); }
  static int32_t Op26(void* p, int32_t n) { return Binary<P::Mul>(p, n); }
  static int32_t Op27(void*, int32_t n) { Begin(); P::At(0) = P::Mul(P::At(0), C(n)); ResultTest(); return 0; }
  static int32_t Op28(void* p, int32_t n) { return Binary<P::Div>(p, n); }

  // Remainder of y by x with the sign of y; a remainder within 2^-56 of the
  // divisor counts as none.
  static int32_t Op29(void*, int32_t) {
    Begin();
    R x = P::Pop();
    R y = P::At(0);
    R r = P::Rem(y, x);
    if (P::IsFinite(r) && !P::IsZero(x)) {
      R q = P::Abs(P::Div(r, x));
      R limit = P::Sub(C(1), P::Scale(C(1), -56));
      if (P::Cmp(q, limit) > 0) r = C(0);
    }
    P::At(0) = r;
    ResultTest();
    return 0;
  }
  static int32_t Op30(void*, int32_t) { Begin(); P::At(0) = P::Sqrt(P::At(0)); ResultTest(); return 0; }
  static int32_t Op31(void*, int32_t) { P::At(0) = P::Neg(P::At(0)); return 0; }
  static int32_t Op32(void*, int32_t) { P::At(0) = P::Abs(P::At(0)); return 0; }
  // ln x = ln 2 * log2 x, log10 x = log10 2 * log2 x.
  static int32_t Op33(void*, int32_t) { Begin(); P::At(0) = P::Yl2x(P::Ln2(), P::At(0)); ResultTest(); return 0; }
  static int32_t Op34(void*, int32_t) { Begin(); P::At(0) = P::Yl2x(P::Lg2(), P::At(0)); ResultTest(); return 0; }

  // y ^ x: powers of ten from the table; negative y only for integer x; 0 ^ x
  // only for x > 0; integer |x| <= 40 by repeated squaring; else
  // 2 ^ (x log2 y).
  static R IntPower(R b, int64_t e, bool& ok) {
    bool neg = e < 0;
    uint64_t u = neg ? uint64_t(-e) : uint64_t(e);
    R r = C(1);
    for (;;) {
      if (u & 1) r = P::Mul(r, b);
      u >>= 1;
      if (!u) break;
      b = P::Mul(b, b);
      if (P::Faulted()) { ok = false; return r; }
    }
    if (neg) r = P::Div(C(1), r);
    return r;
  }
  static bool PowerOfPositive(R y, R x, R& out) {
    if (IsInteger(x) && P::Cmp(P::Abs(x), C(40)) <= 0) {
      bool ok = true;
      out = IntPower(y, P::ToI64(x), ok);
      return ok;
    }
    return Exp2(P::Yl2x(x, y), out);
  }
  static int32_t Op35(void*, int32_t) {
    if (!VsBinaryOperandTest()) return 0;
    Begin();
    R x = P::Pop();
    R y = P::At(0);
    R r;
    bool ok = true;
    if (P::Cmp(y, C(10)) == 0 && IsInteger(x) && P::Cmp(P::Abs(x), C(kArithPow10Count)) < 0) {
      int k = int(P::ToI64(P::Abs(x)));
      r = Pow10(k);
      if (P::IsNeg(x)) r = P::Div(C(1), r);
    } else if (P::IsNeg(y)) {
      if (!IsInteger(x)) {
        ok = false;
        r = P::Indefinite();
      } else {
        ok = PowerOfPositive(P::Neg(y), x, r);
        bool odd = !P::IsZero(P::Rem(x, C(2)));
        if (odd) r = P::Neg(r);
      }
    } else if (P::IsZero(y)) {
      ok = P::Cmp(x, C(0)) > 0;
      r = ok ? C(0) : P::Indefinite();
    } else {
      ok = PowerOfPositive(y, x, r);
    }
    if (!ok) { MarkErr(r); return 0; }
    P::At(0) = r;
    ResultTest();
    return 0;
  }
  static int32_t Op36(void*, int32_t) {
    Begin();
    R r;
    if (!Exp2(P::Mul(P::At(0), P::Log2e()), r)) { MarkErr(P::Indefinite()); return 0; }
    P::At(0) = r;
    ResultTest();
    return 0;
  }
  template <R (*F)(R)>
  static int32_t Trig(void*, int32_t) {
    Begin();
    R x = P::At(0);
    if (!TrigArgumentOk(x)) { MarkErr(x); return 0; }
    P::At(0) = F(x);
    ResultTest();
    return 0;
  }
  static int32_t Op37(void* p, int32_t n) { return Trig<P::Sin>(p, n); }
  static int32_t Op38(void* p, int32_t n) { return Trig<P::Cos>(p, n); }
  static int32_t Op39(void* p, int32_t n) { return Trig<P::Tan>(p, n); }
  // asin x = atan2(x, sqrt(1 - x^2)), acos x = atan2(sqrt(1 - x^2), x);
  // |x| > 1 fails in the square root.
  static int32_t Op40(void*, int32_t) {
    Begin();
    R x = P::At(0);
    R d = P::Sqrt(P::Sub(C(1), P::Mul(x, x)));
    P::At(0) = Atan2(x, d);
    ResultTest();
    return 0;
  }
  static int32_t Op41(void*, int32_t) {
    Begin();
    R x = P::At(0);
    R d = P::Sqrt(P::Sub(C(1), P::Mul(x, x)));
    P::At(0) = Atan2(d, x);
    ResultTest();
    return 0;
  }
  // The angle of the point (y, x): atan(x / y) in its quadrant, x on top.
  static int32_t Op42(void*, int32_t) {
    if (!VsBinaryOperandTest()) return 0;
    Begin();
    R x = P::Pop();
    P::At(0) = Atan2(x, P::At(0));
    ResultTest();
    return 0;
  }
  static R And(R y, R x) { return C(!P::IsZero(y) && !P::IsZero(x)); }
  static R Or(R y, R x) { return C(!P::IsZero(y) || !P::IsZero(x)); }
  static R Min(R y, R x) { return P::Cmp(x, y) < 0 ? x : y; }
  static R Max(R y, R x) { return P::Cmp(x, y) > 0 ? x : y; }
  static int32_t Op43(void* p, int32_t n) { return Binary<And>(p, n); }
  static int32_t Op44(void* p, int32_t n) { return Binary<Or>(p, n); }
  static int32_t Op45(void*, int32_t) { P::At(0) = C(P::IsZero(P::At(0))); return 0; }
  static int32_t Op46(void* p, int32_t n) { return Binary<Min>(p, n); }
  static int32_t Op47(void* p, int32_t n) { return Binary<Max>(p, n); }
  static int32_t Op48(void*, int32_t) { return P::IsZero(P::At(0)) ? 1 : 0; }
  static int32_t Sign3(R a, R b) {
    int c = P::Cmp(a, b);
    Quiet();
    return c == 2 ? 0 : c;
  }
  static int32_t Op49(void*, int32_t n) { return Sign3(P::At(0), C(int16_t(n))); }
  static int32_t Op50(void*, int32_t n) { return Sign3(P::At(0), C(n)); }
  static int32_t Op51(void*, int32_t) { return Sign3(P::At(0), P::At(1)); }

  // Decimal record: x * 10^-e to the nearest integer, 18 digits at most.
  static int32_t Op52(void* p, int32_t) {
    auto* rec = static_cast<DecimalRecord*>(p);
    int e = rec->exponent;
    R x = P::At(0);
    R s = e <= 0 ? P::Mul(x, Pow10(-e)) : P::Div(x, Pow10(e));
    s = P::RoundInt(s);
    R limit = C(999999999999999999LL);
    if (!P::IsFinite(s) || P::Cmp(P::Abs(s), limit) > 0) { Quiet(); return 1; }
    int64_t v = P::ToI64(s);
    Quiet();
    rec->sign = (v < 0 || (v == 0 && P::IsNeg(x))) ? '-' : '+';
    uint64_t u = v < 0 ? uint64_t(-v) : uint64_t(v);
    for (int i = kDecimalDigits - 1; i >= 0; --i) {
      rec->digits[i] = char('0' + u % 10);
      u /= 10;
    }
    P::Pop();
    return 0;
  }
  static int32_t Op53(void* p, int32_t) {
    const auto* rec = static_cast<const DecimalRecord*>(p);
    uint64_t u = 0;
    for (int i = 0; i < kDecimalDigits; ++i) {
      char c = rec->digits[i];
      u = u * 10 + ((c >= '0' && c <= '9') ? unsigned(c - '0') : 0);
    }
    R v = C(int64_t(u));
    int e = rec->exponent;
    v = e >= 0 ? P::Mul(v, Pow10(e)) : P::Div(v, Pow10(-e));
    if (rec->sign != '+') v = P::Neg(v);
    Quiet();
    P::Push(v);
    return 0;
  }
  // floor(log10 |x|) found on the table, so that powers of ten answer
  // their own exponent.
  static int32_t Op54(void*, int32_t) {
    R a = P::Abs(P::At(0));
    if (P::IsZero(a)) return -128;
    if (!P::IsFinite(a)) return -127;
    int r;
    if (P::Cmp(a, C(1)) >= 0) {
      if (P::Cmp(a, Pow10(101)) >= 0) r = -127;
      else {
        int lo = 0, hi = 100;  // largest e with 10^e <= a
        while (lo < hi) {
          int mid = (lo + hi + 1) / 2;
          if (P::Cmp(a, Pow10(mid)) >= 0) lo = mid; else hi = mid - 1;
        }
        r = lo;
      }
    } else {
      // Below 1: the smallest k with a at or above the nearest value to
      // 10^-k, so that a value typed as 1E-k answers -k.
      auto atLeastTenth = [&](int k) { return P::Cmp(a, P::FromImage(Pow10NegImage(k))) >= 0; };
      if (!atLeastTenth(100)) {
        r = -127;
      } else {
        int lo = 1, hi = 100;
        while (lo < hi) {
          int mid = (lo + hi) / 2;
          if (atLeastTenth(mid)) hi = mid; else lo = mid + 1;
        }
        r = -lo;
      }
    }
    Quiet();
    return r;
  }
  static int32_t Op55(void*, int32_t) { return Sign3(P::At(0), C(0)); }
  // x to n decimal places: scale by 10^n, add one half away from zero,
  // truncate, scale back. Weak region: the largest values below a half
  // become one after the addition rounds. |n| beyond the table, and scaled
  // values already integral (2^63 and more), leave x as it is.
  static int32_t Op56(void*, int32_t n) {
    int16_t k = int16_t(n);
    if (k > kArithPow10Count - 1 || k < -(kArithPow10Count - 1)) return 0;
    R x = P::At(0);
    R s = k >= 0 ? P::Mul(x, Pow10(k)) : P::Div(x, Pow10(-k));
    if (!P::IsFinite(s) || P::Cmp(P::Abs(s), P::Scale(C(1), 63)) >= 0) { Quiet(); return 0; }
    R half = P::Scale(C(1), -1);
    s = P::IsNeg(s) ? P::Sub(s, half) : P::Add(s, half);
    s = P::Trunc(s);
    P::At(0) = k >= 0 ? P::Div(s, Pow10(k)) : P::Mul(s, Pow10(-k));
    Quiet();
    return 0;
  }
  // value / 2^32, plus 1 when negative: the unsigned reading of the integer.
  static int32_t Op57(void* p, int32_t) {
    uint32_t u = uint32_t(*static_cast<int32_t*>(p));
    P::Push(P::Scale(C(u), -32));
    return 0;
  }
  static int32_t Op58(void*, int32_t) { P::Push(C(0)); return 0; }
  static int32_t Op59(void*, int32_t) { return 0; }
  static int32_t Op61(void* p, int32_t) { P::Save(static_cast<ArithSavedState*>(p)); return 0; }
  static int32_t Op62(void* p, int32_t) { P::Restore(static_cast<const ArithSavedState*>(p)); return 0; }
  static int32_t Op63(void* p, int32_t) { VsPushFloat10(static_cast<const long double*>(p)); return 0; }
  static int32_t Op64(void*, int32_t) { VsDropOne(); return 0; }

  static void Fill(ArithOp* t) {
    const ArithOp ops[kArithOpCount] = {
        Op0, Op1, Op2, Op3, Op4, Op5, Op6, Op7, Op8, Op9, Op10, Op11, Op12,
        Op13, Op14, Op15, Op16, Op17, Op18, Op19, Op20, Op21, Op22, Op23,
        Op24, Op25, Op26, Op27, Op28, Op29, Op30, Op31, Op32, Op33, Op34,
        Op35, Op36, Op37, Op38, Op39, Op40, Op41, Op42, Op43, Op44, Op45,
        Op46, Op47, Op48, Op49, Op50, Op51, Op52, Op53, Op54, Op55, Op56,
        Op57, Op58, Op59, Op59, Op61, Op62, Op63, Op64};
    for (int i = 0; i < kArithOpCount; ++i) t[i] = ops[i];
  }
};

}  // namespace arith_detail
