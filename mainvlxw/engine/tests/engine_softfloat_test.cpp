// The software 80-bit package against the coprocessor: every result bit for
// bit and the fault flags, over a table of edge cases and a randomised set
// with a fixed seed, under the precision and rounding controls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "softfloat80.h"

// Keeps the compiler from folding the hardware operations into constants.
#if defined(__clang__)
#define VLX_NO_IPA __attribute__((noinline, optnone))
#else
#define VLX_NO_IPA __attribute__((noipa))
#endif

using sf80::Ext80;

namespace {

// Runs each case once on the x87 unit and once through the sf80 functions, then compares value and
// fault flags. The Hw functions work between HwBegin, which loads a control word, and HwEnd, which
// collects the status bits. The software side takes the same control word from the global
// g_sfControl and leaves its faults in g_sfFlags, so both must be set before a software call.
// Check joins the two for arithmetic, while the conversion test repeats the same sequence by hand.
// Operands come from a fixed edge table and from seeded generators, so a failing case comes back
// on the next run.
long double ToLd(Ext80 e) {
  long double v = 0;
  std::memcpy(&v, &e, 10);
  return v;
}
// Only the first ten bytes of a long double hold the value, the rest is padding. Copying ten bytes
// relies on Ext80 having its 64-bit significand first and the sign and exponent word straight
// after it.
Ext80 FromLd(long double v) {
  Ext80 e;
  std::memcpy(&e, &v, 10);
  return e;
}
Ext80 X(uint64_t mant, uint16_t se) { return Ext80{mant, se}; }

// 0x3D is binary 111101: bit 1, the denormal-operand flag, is left out, so a difference in that
// flag alone does not fail a case.
constexpr uint16_t kFaults = 0x3D;  // invalid, zero-divide, overflow, underflow, precision

struct Hw {
  uint16_t cw;
  uint16_t sw;
};

// fninit empties the register stack and clears old status bits, and must come before fldcw because
// it also resets the control word.
void HwBegin(uint16_t cw) { asm volatile("fninit\n\tfldcw %0" : : "m"(cw) : "memory"); }
uint16_t HwEnd() {
  uint16_t sw;
  // The status is stored before the second fninit, which would clear it. That fninit also puts the
  // default control word back, so the test's rounding mode does not leak into later floating-point
  // code.
  asm volatile("fnstsw %0\n\tfninit" : "=m"(sw) : : "memory");
  return sw & kFaults;
}

VLX_NO_IPA long double HwAdd(long double a, long double b) { return a + b; }
VLX_NO_IPA long double HwSub(long double a, long double b) { return a - b; }
VLX_NO_IPA long double HwMul(long double a, long double b) { return a * b; }
VLX_NO_IPA long double HwDiv(long double a, long double b) { return a / b; }
VLX_NO_IPA long double HwSqrt(long double a) {
  asm("fsqrt" : "+t"(a));
  return a;
}
VLX_NO_IPA long double HwRem(long double y, long double x) {
  // fprem may reduce the operand only partly and then sets C2, which is bit 10 of the status word
  // and so bit 2 of AH, the value 4 tested here. The loop repeats until C2 is clear. The divisor
  // stays in the second register throughout.
  asm("1:\n\tfprem\n\tfnstsw %%ax\n\ttestb $4, %%ah\n\tjnz 1b" : "+t"(y) : "u"(x) : "ax", "cc");
  return y;
}
VLX_NO_IPA long double HwRound(long double a) {
  asm("frndint" : "+t"(a));
  return a;
}
VLX_NO_IPA double HwToDouble(long double a) { return double(a); }
VLX_NO_IPA float HwToFloat(long double a) { return float(a); }
VLX_NO_IPA int64_t HwToInt64(long double a) {
  long long r;
  // fistp pops its operand, and the "st" clobber tells the compiler that the input register is
  // gone. Rounding follows the control word loaded by HwBegin.
  asm("fistpll %0" : "=m"(r) : "t"(a) : "st");
  return r;
}
VLX_NO_IPA int16_t HwToInt16(long double a) {
  int16_t r;
  asm("fistps %0" : "=m"(r) : "t"(a) : "st");
  return r;
}

bool SameValue(Ext80 a, Ext80 b) {
  // Two NaNs count as equal whatever their sign and payload. Everything else must match exactly,
  // so +0 and -0 are different here.
  if (sf80::SfIsNan(a) || sf80::SfIsNan(b)) return sf80::SfIsNan(a) && sf80::SfIsNan(b);
  return a.mant == b.mant && a.se == b.se;
}

std::string Hex(Ext80 e) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04X:%016llX", e.se, static_cast<unsigned long long>(e.mant));
  return buf;
}

enum class Op { kAdd, kSub, kMul, kDiv, kSqrt, kRem, kRound };

Ext80 SoftRun(Op op, Ext80 a, Ext80 b) {
  switch (op) {
    case Op::kAdd: return sf80::SfAdd(a, b);
    case Op::kSub: return sf80::SfSub(a, b);
    case Op::kMul: return sf80::SfMul(a, b);
    case Op::kDiv: return sf80::SfDiv(a, b);
    case Op::kSqrt: return sf80::SfSqrt(a);
    case Op::kRem: return sf80::SfRem(a, b);
    default: return sf80::SfRoundInt(a);
  }
}
long double HwRun(Op op, long double a, long double b) {
  switch (op) {
    case Op::kAdd: return HwAdd(a, b);
    case Op::kSub: return HwSub(a, b);
    case Op::kMul: return HwMul(a, b);
    case Op::kDiv: return HwDiv(a, b);
    case Op::kSqrt: return HwSqrt(a);
    case Op::kRem: return HwRem(a, b);
    default: return HwRound(a);
  }
}

// Runs one case both ways under a control word and compares.
void Check(Op op, Ext80 a, Ext80 b, uint16_t cw) {
  // Only the operation belongs between HwBegin and HwEnd: other floating-point work there could
  // add status bits to hf.
  HwBegin(cw);
  long double hr = HwRun(op, ToLd(a), ToLd(b));
  uint16_t hf = HwEnd();
  sf80::g_sfControl = cw;
  sf80::g_sfFlags = 0;
  Ext80 sr = SoftRun(op, a, b);
  uint16_t sflags = sf80::g_sfFlags & kFaults;
  // Restored before the assertions, because a failed ASSERT returns from this function at once and
  // would leave cw in force for the software package.
  sf80::g_sfControl = 0x133F;
  Ext80 he = FromLd(hr);
  // A fatal assertion ends only this call, so a caller that wants to stop must look at
  // HasFatalFailure itself.
  ASSERT_TRUE(SameValue(sr, he)) << "op " << int(op) << " a " << Hex(a) << " b " << Hex(b) << " cw "
                                 << std::hex << cw << ": soft " << Hex(sr) << " hw " << Hex(he);
  ASSERT_EQ(sflags, hf) << "flags of op " << int(op) << " a " << Hex(a) << " b " << Hex(b) << " cw " << std::hex << cw;
}

// Bits 8-9 choose the precision and bits 10-11 the rounding, with the six fault masks set in each
// word. 0x073F, 0x0B3F and 0x0F3F round down, up and toward zero at 64 bits; 0x023F and 0x003F
// round to nearest at 53 and 24 bits; 0x0E3F truncates at 53 bits.
const uint16_t kControlWords[] = {0x133F, 0x037F, 0x073F, 0x0B3F, 0x0F3F, 0x023F, 0x003F, 0x0E3F};

std::vector<Ext80> EdgeValues() {
  // Besides signed zeros, infinities and a NaN, the table has the largest finite and the smallest
  // normal and denormal values, and the neighbours of 1 on both sides. 0x403E is 2^63, the first
  // power too large for a signed 64-bit integer, and 2.5 (0xA000... with 0x4000) is a tie when
  // rounded to an integer. The entry with every significand bit set and exponent 0 is a
  // pseudo-denormal.
  return {
      X(0, 0), X(0, 0x8000), X(0x8000000000000000ull, 0x3FFF), X(0x8000000000000000ull, 0xBFFF),
      X(0xC000000000000000ull, 0x4000), X(0xFFFFFFFFFFFFFFFFull, 0x7FFE), X(0xFFFFFFFFFFFFFFFFull, 0xFFFE),
      X(0x8000000000000000ull, 0x0001), X(0x0000000000000001ull, 0x0000), X(0x4000000000000000ull, 0x0000),
      X(0x8000000000000000ull, 0x7FFF), X(0x8000000000000000ull, 0xFFFF), X(0xC000000000000000ull, 0x7FFF),
      X(0xAAAAAAAAAAAAAAABull, 0x3FFD), X(0x8000000000000001ull, 0x3FFF), X(0xFFFFFFFFFFFFFFFFull, 0x3FFE),
      X(0x8000000000000000ull, 0x403E), X(0x8000000000000000ull, 0x403D), X(0xC90FDAA22168C235ull, 0x4000),
      X(0x8000000000000000ull, 0x3FFE), X(0xC000000000000000ull, 0x3FFE), X(0xA000000000000000ull, 0x4000),
      X(0xFFFFFFFFFFFFFFFFull, 0x0000), X(0x8000000000000000ull, 0x3FBF),
  };
}

TEST(SoftFloat80, EdgeTableMatchesTheCoprocessor) {
  // With 24 values, 8 control words and 5 operations, the pairs make 23040 cases, so a new table
  // entry adds to the run by the square.
  std::vector<Ext80> v = EdgeValues();
  for (uint16_t cw : kControlWords)
    for (Op op : {Op::kAdd, Op::kSub, Op::kMul, Op::kDiv, Op::kRem})
      for (Ext80 a : v)
        for (Ext80 b : v) Check(op, a, b, cw);
  for (uint16_t cw : kControlWords)
    for (Op op : {Op::kSqrt, Op::kRound})
      for (Ext80 a : v) Check(op, a, a, cw);
}

// Random values with exponents near one another (cancellation, rounding
// ties), far apart (alignment), and near the ends of the range.
Ext80 RandomValue(std::mt19937_64& g) {
  // The explicit integer bit must be set for a normal number in this format. Line by line below,
  // the exponent stays within 1 to 0x7FFE, so infinities and NaNs come only from the edge table.
  uint64_t m = g() | 0x8000000000000000ull;
  switch (g() % 8) {
    case 0: m &= 0xFFFFFFFFFFFFF000ull; break;  // short significands give exact ties
    case 1: m = 0x8000000000000000ull | (g() & 0xFF); break;
    default: break;
  }
  int e;
  switch (g() % 6) {
    case 0: e = 0x3FFF + int(g() % 130) - 65; break;
    case 1: e = 1 + int(g() % 70); break;            // near the denormal range
    case 2: e = 0x7FFE - int(g() % 70); break;       // near overflow
    default: e = 0x3FFF + int(g() % 8) - 4; break;
  }
  // About one value in fifty becomes a denormal: exponent 0 and a shift of 1 to 63 that clears the
  // integer bit. The largest shift still leaves 1, so the result is never zero.
  if (g() % 50 == 0) { e = 0; m >>= (1 + g() % 63); }
  uint16_t s = (g() & 1) ? 0x8000 : 0;
  return X(m, uint16_t(s | e));
}

TEST(SoftFloat80, RandomisedCasesMatchTheCoprocessor) {
  std::mt19937_64 g(20261221);
  for (int i = 0; i < 200000; ++i) {
    Ext80 a = RandomValue(g), b = RandomValue(g);
    // One case in four draws a control word from the table, the others use 64-bit precision and
    // round to nearest. The draws share one generator, so adding or removing a g() call changes
    // every later case.
    uint16_t cw = (i % 4 == 0) ? kControlWords[g() % 8] : 0x133F;
    Op op = Op(g() % 7);
    // The divisor keeps its sign and gets an exponent 0 to 39 below that of a. Above 40 the
    // smallest outcome is 41 - 39 = 2, so the subtraction cannot reach zero or borrow into the
    // sign bit.
    if (op == Op::kRem) {
      // Keep the quotient's exponent moderate: the loop cost grows with it.
      b.se = uint16_t((b.se & 0x8000) | ((a.se & 0x7FFF) > 40 ? (a.se & 0x7FFF) - (g() % 40) : (a.se & 0x7FFF)));
    }
    Check(op, a, b, cw);
    if (HasFatalFailure()) return;
  }
}

TEST(SoftFloat80, ComparisonsMatchTheCoprocessor) {
  std::vector<Ext80> v = EdgeValues();
  for (Ext80 a : v)
    for (Ext80 b : v) {
      long double x = ToLd(a), y = ToLd(b);
      // 2 stands for unordered, reached when either side is a NaN since all three comparisons are
      // then false. +0 and -0 give 0 here, although SameValue tells them apart.
      int hw = x < y ? -1 : (x > y ? 1 : (x == y ? 0 : 2));
      EXPECT_EQ(sf80::SfCompare(a, b), hw) << Hex(a) << " " << Hex(b);
    }
}

TEST(SoftFloat80, ConversionsMatchTheCoprocessor) {
  std::mt19937_64 g(7);
  std::vector<Ext80> v = EdgeValues();
  for (int i = 0; i < 50000; ++i) v.push_back(RandomValue(g));
  for (Ext80 a : v) {
    // These words keep 64-bit precision and vary the rounding: to nearest, toward zero, down and
    // up.
    for (uint16_t cw : {uint16_t(0x133F), uint16_t(0x1F3F), uint16_t(0x173F), uint16_t(0x1B3F)}) {
      HwBegin(cw);
      double hd = HwToDouble(ToLd(a));
      float hfl = HwToFloat(ToLd(a));
      int64_t hi = HwToInt64(ToLd(a));
      int16_t hs = HwToInt16(ToLd(a));
      // Status bits are sticky, so hf is the union of the faults of the four conversions. The
      // software flags are likewise cleared once and gathered over its four calls.
      uint16_t hf = HwEnd();
      sf80::g_sfControl = cw;
      sf80::g_sfFlags = 0;
      double sd = sf80::SfToDouble(a);
      float sfl = sf80::SfToFloat(a);
      int64_t si = sf80::SfToInt64(a);
      int16_t ss = sf80::SfToInt16(a);
      uint16_t sflags = sf80::g_sfFlags & kFaults;
      sf80::g_sfControl = 0x133F;
      uint64_t bd, bsd;
      std::memcpy(&bd, &hd, 8);
      std::memcpy(&bsd, &sd, 8);
      // A NaN differs from itself, so the bit comparison is skipped only when both results are
      // NaN. Comparing bits rather than values also catches a wrong sign on zero.
      if (!(hd != hd && sd != sd)) {
        ASSERT_EQ(bd, bsd) << Hex(a) << " cw " << std::hex << cw;
      }
      uint32_t bf, bsf;
      std::memcpy(&bf, &hfl, 4);
      std::memcpy(&bsf, &sfl, 4);
      if (!(hfl != hfl && sfl != sfl)) {
        ASSERT_EQ(bf, bsf) << Hex(a) << " cw " << std::hex << cw;
      }
      ASSERT_EQ(si, hi) << Hex(a);
      ASSERT_EQ(ss, hs) << Hex(a);
      ASSERT_EQ(sflags, hf) << Hex(a) << " cw " << std::hex << cw;
    }
    // Loads are exact both ways.
    double d;
    // The significand's 64 bits are reused as the pattern of a double, for instance
    // 0xC000000000000000 becomes -2.0. Patterns that happen to be NaNs are skipped.
    std::memcpy(&d, &a.mant, 8);
    if (d == d) {
      ASSERT_TRUE(SameValue(sf80::SfFromDouble(d), FromLd(static_cast<long double>(d))));
    }
  }
}

}  // namespace
