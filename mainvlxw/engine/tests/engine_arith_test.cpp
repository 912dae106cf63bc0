// The operation table in both arithmetic modes: the edge cases of the
// operations, packed numbers, the register budget, and a differential table
// run in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "arith.h"
#include "celltypes.h"
#include "engine_test_util.h"
#include "valstack.h"

namespace {

// Runs every TEST_P below once per arithmetic mode, the mode being the test parameter. The tests
// leave the mode and the value stack changed, so TearDown goes back to the coprocessor and starts
// the stack afresh; otherwise later tests would inherit the software mode or leftover operands.
class ArithModes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { StartMode(GetParam()); }
  void TearDown() override {
    ArithModeSelect(kArithModeCoprocessor);
    ValueStackInit();
  }
};

// Compared for equality with real results, so no table row may expect -12345 as a genuine number.
constexpr long double kErr = -12345.0L;  // marks an expected ERR in the tables

// Runs a two-operand operation on y (below) and x (top); answers the value
// or kErr when the result is ERR.
long double Binary(int op, long double y, long double x, long double* companion = nullptr) {
  Push(y);
  Push(x);
  if (op == kArithRem) ArgTestBinaryNumbers();  // no operand test of its own
  ArithCall(op);
  bool err = VsTopType() == kVsErr;
  long double v = PopNumber();
  if (companion) *companion = v;
  EXPECT_EQ(VsDepth(), 0);
  return err ? kErr : v;
}

// n goes through as ArithCall's third argument, for operations that take an integer beside the
// operand.
long double Unary(int op, long double x, int32_t n = 0) {
  Push(x);
  ArithCall(op, nullptr, n);
  bool err = VsTopType() == kVsErr;
  long double v = PopNumber();
  return err ? kErr : v;
}

// Zero to a zero or negative power, a negative base with a fractional exponent, and overflow (2 ^
// 20000 is past the extended range, which ends near 2 ^ 16384) all give ERR. Negative integer
// powers must equal the rounded quotient bit for bit: 3 ^ -2 is 1.0L / 9.
TEST_P(ArithModes, PowerEdgeCases) {
  struct Case {
    long double y, x, want;
  } cases[] = {
      {0, 0, kErr},        {0, -1, kErr},     {-8, 1.0L / 3, kErr}, {-2, 3, -8},  {-2, 2, 4},
      {2, 10, 1024},       {3, -2, 1.0L / 9}, {0, 2, 0},            {10, -2, 1.0L / 100},
      {10, 3, 1000},       {1, 1e6L, 1},      {2, 20000, kErr},     {0.5L, -40, 1099511627776.0L},
  };
  for (const Case& c : cases) {
    long double r = Binary(kArithPow, c.y, c.x);
    EXPECT_TRUE(SameBits(r, c.want)) << c.y << " ^ " << c.x << " = " << r;
  }
  long double t117;
  // Ten bytes are the whole extended value; a long double object may be larger because of padding.
  // 10 ^ 117 must match the table entry exactly, while 10 ^ 118 is held only to a relative 1e-14.
  std::memcpy(&t117, ArithPow10Entry(117), 10);
  EXPECT_TRUE(SameBits(Binary(kArithPow, 10, 117), t117));
  long double r118 = Binary(kArithPow, 10, 118);
  EXPECT_NEAR(double(r118 / (t117 * 10)), 1.0, 1e-14);
  EXPECT_NEAR(double(Binary(kArithPow, 2, 0.5L)), std::sqrt(2.0), 1e-15);
}

// The remainder takes the sign of y: 7 by -3 gives 1, -7 by 3 gives -1. Underflow is an ERR just
// as overflow is: 1e-4000 squared would be 1e-8000, below even the smallest denormal.
TEST_P(ArithModes, DivisionRemainderAndRootFaults) {
  struct Case {
    int op;
    long double y, x, want;
  } cases[] = {
      {kArithRem, 7, -3, 1},   {kArithRem, -7, 3, -1}, {kArithRem, 7.5L, 2, 1.5L}, {kArithRem, 1, 0, kErr},
      {kArithDiv, 1, 0, kErr}, {kArithDiv, 0, 0, kErr}, {kArithDiv, 1, 4, 0.25L},
      {kArithMul, 1e4000L, 1e4000L, kErr}, {kArithAdd, 1, 2, 3}, {kArithSub, 1, 3, -2},
      {kArithMul, 1e-4000L, 1e-4000L, kErr},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameBits(Binary(c.op, c.y, c.x), c.want)) << c.op << " " << c.y << " " << c.x;
  long double companion;
  EXPECT_EQ(Binary(kArithDiv, 1, 0, &companion), kErr);
  EXPECT_TRUE(std::isinf(companion) && companion > 0);
  EXPECT_EQ(Unary(kArithSqrt, -1), kErr);
  EXPECT_EQ(Unary(kArithSqrt, 16), 4);
  EXPECT_EQ(Unary(kArithLn, 0), kErr);
  EXPECT_EQ(Unary(kArithLn, -1), kErr);
  // Doubles near 3 lie about 4e-16 apart, so a tolerance of 1e-17 demands exactly 3.0 after the
  // conversion to double.
  EXPECT_NEAR(double(Unary(kArithLog10, 1000)), 3.0, 1e-17);
  EXPECT_EQ(Unary(kArithExp, 20000), kErr);
  EXPECT_EQ(Unary(kArithAsin, 1.5L), kErr);
  // An argument of about 1.35e10 is refused with ERR instead of being reduced.
  EXPECT_EQ(Unary(kArithSin, 3.1415926535897932385L * 4294967296.0L), kErr);
  EXPECT_NEAR(double(Unary(kArithSin, 1)), std::sin(1.0), 1e-15);
  EXPECT_NEAR(double(Unary(kArithAcos, 0)), std::acos(0.0), 1e-15);
}

// Word 0 means that a value has no packed form, which is why the number 0 has the word 13. Even
// words are the integer doubled: -1 is 0xFFFE. The odd words here fit a signed count in the upper
// 12 bits and a unit picked by the low four: 0x20F is 32 units of 1/64, or 0.5, and 0x283 is 40
// units of 500, or 20000.
TEST_P(ArithModes, PackedNumbersEncodeAndDecode) {
  struct Case {
    long double v;
    uint16_t word;
  } cases[] = {
      {0, 13},        {1, 2},         {-1, 0xFFFE},          {16383, 32766},         {-16384, 0x8000},
      {20000, 0x283}, {16384, 0},     {0.5L, 0x20F},         {2.5L, 0xA0F},          {0.05L, 0x3E8B},
      {1.0L / 3, 0},  {600000, 0x781}, {16777216.0L, 0},      {100.5L, 0x648D},       {10.25L, 0x290F},
      {0.001L, 0x14B}, {-0.5L, 0xFE0F}, {0.00005L, 0x1B}, {0.00001L, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodePackedNumber(c.v), c.word) << c.v;
    if (c.word) {
      EXPECT_TRUE(SameBits(DecodePackedNumber(c.word), c.v)) << c.v;
    }
  }
  // Operation 16 leaves a value without a packed form in place.
  Push(1.0L / 3);
  EXPECT_EQ(ArithEncodePacked(), 0);
  EXPECT_EQ(ArithDepth(), 1);
  Push(0.5L);
  // Takes the 0.5 off the stack as it answers, so the depth of 1 that follows is the 1/3 still
  // lying below.
  EXPECT_EQ(VsTopPacked16(), 0x20F);
  EXPECT_EQ(VsDepth(), 1);
  VsDropOne();
}

TEST_P(ArithModes, DecimalOperations) {
  // The exponent ignores the sign (-123 gives 2). Zero answers -128, and exponents beyond 100
  // either way answer -127. The operand stays on the stack, hence the drop after each case.
  struct Exp {
    long double v;
    int want;
  } exps[] = {{1, 0},   {9.99L, 0}, {10, 1},       {0.1L, -1},  {0.099L, -2}, {1e100L, 100},
              {1e101L, -127}, {1e-100L, -100}, {1e-101L, -127}, {0, -128}, {-123, 2}};
  for (const Exp& e : exps) {
    Push(e.v);
    EXPECT_EQ(ArithDecimalExponent(), e.want) << e.v;
    VsDropOne();
  }
  // Halves round away from zero, unlike the integer conversions: 2.5 gives 3 and -2.5 gives -3.
  // Negative places round left of the point: 1250 at -2 gives 1300.
  struct Round {
    long double v;
    int16_t n;
    long double want;
  } rounds[] = {{2.5L, 0, 3}, {-2.5L, 0, -3}, {1.2345L, 2, 1.23L}, {1250, -2, 1300}, {0.125L, 2, 0.13L}};
  for (const Round& r : rounds) {
    Push(r.v);
    ArithRoundPlaces(r.n);
    EXPECT_TRUE(SameBits(PopNumber(), r.want)) << r.v << " " << r.n;
  }
  DecimalRecord rec{};
  // The exponent is an input: the digits count units of 10 ^ exponent, so -123.45 at -2 becomes
  // 12345, padded with zeros to kDecimalDigits.
  rec.exponent = -2;
  Push(-123.45L);
  EXPECT_EQ(ArithPopDecimal(&rec), 0);
  EXPECT_EQ(std::string(rec.digits, kDecimalDigits), "000000000000012345");
  EXPECT_EQ(rec.sign, '-');
  EXPECT_EQ(VsDepth(), 1);  // the type byte is the caller's
  // Drops the type byte that ArithPopDecimal left, so that the push after it starts from an empty
  // stack.
  ++g_vsTop;
  VsPushDecimal(&rec);
  EXPECT_TRUE(SameBits(PopNumber(), -123.45L));
  rec.exponent = 0;
  // At exponent 0 this needs 20 digits and the record has 18. The call answers 1 and leaves the
  // number in place, as the next pop shows.
  Push(1e19L);
  EXPECT_EQ(ArithPopDecimal(&rec), 1);
  EXPECT_TRUE(SameBits(PopNumber(), 1e19L));
}

// Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), and a value out of range gives the
// most negative integer of the target: 40000 as a short is -32768.
TEST_P(ArithModes, Conversions) {
  struct Case {
    long double v;
    int16_t s;
    int32_t l;
  } cases[] = {{2.5L, 2, 2}, {3.5L, 4, 4}, {-2.5L, -2, -2}, {40000, -32768, 40000}, {1e10L, -32768, INT32_MIN}};
  for (const Case& c : cases) {
    Push(c.v);
    EXPECT_EQ(VsPopShort(), c.s) << c.v;
    Push(c.v);
    EXPECT_EQ(VsPopLong(), c.l) << c.v;
  }
  Push(-2.7L);
  EXPECT_EQ(VsPopShortTrunc(), -2);
  // A value must fit a normal double: 1e400 is too large, and 1e-310, which a double could hold
  // only as a denormal, is refused too. Zero is accepted.
  struct D {
    long double v;
    int ok;
  } ds[] = {{1.5L, 1}, {1e400L, 0}, {1e-310L, 0}, {0, 1}};
  for (const D& d : ds) {
    double out;
    Push(d.v);
    int r = ArithPopFloat8(&out);
    ++g_vsTop;
    EXPECT_EQ(r, d.ok) << d.v;
  }
  // The 32 bits are taken as an unsigned fraction of 2 ^ 32, so -1 reads as 4294967295 /
  // 4294967296, just below 1.
  int32_t neg = -1;
  ArithPushFraction(&neg);
  long double f;
  ArithPopFloat10(&f);
  EXPECT_TRUE(SameBits(f, 1.0L - 1.0L / 4294967296.0L));
}

// With seven numbers pending, the coprocessor mode keeps five in registers and two in the spill
// area; the software mode holds none in registers. Popping must return them in reverse order
// across that boundary and leave nothing spilled.
TEST_P(ArithModes, SeventhPendingNumberSpillsAndComesBack) {
  for (int i = 1; i <= 7; ++i) Push(i + 0.25L);
  if (GetParam() == kArithModeCoprocessor) {
    EXPECT_EQ(ArithHeld(), 5);
    EXPECT_EQ(ArithSpilled(), 2);
  } else {
    EXPECT_EQ(ArithHeld(), 0);
  }
  EXPECT_EQ(ArithDepth(), 7);
  for (int i = 7; i >= 1; --i) EXPECT_TRUE(SameBits(PopNumber(), i + 0.25L)) << i;
  EXPECT_EQ(ArithSpilled(), 0);
}

TEST_P(ArithModes, FaultsLeftByOtherArithmeticDoNotLeak) {
  // volatile makes the division happen at run time; a folded constant would raise no flag.
  volatile long double zero = 0, one = 1;
  volatile long double inf = one / zero;  // leaves the coprocessor's zero-divide flag set
  (void)inf;
  EXPECT_EQ(Binary(kArithAdd, 1, 2), 3);
  EXPECT_EQ(Binary(kArithAdd, 1, 2), 3);
}

TEST_P(ArithModes, SaveAndRestoreTheUnit) {
  Push(1);
  Push(2);
  ArithSavedState st;
  ArithSaveState(&st);
  // Changes both the depth and the contents after the save, so the checks pass only if the restore
  // brings back both numbers in their order.
  ArithPop();
  ArithPop();
  ArithPushPi();
  ArithRestoreState(&st);
  EXPECT_EQ(ArithDepth(), 2);
  EXPECT_EQ(PopNumber(), 2);
  EXPECT_EQ(PopNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ArithModes, ::testing::Values(int(kArithModeCoprocessor), int(kArithModeSoftware)));

// The same operations in both modes. Exact operations must agree bit for
// bit; the transcendental ones within a few units of the last place.
struct DiffCase {
  int op;
  long double y, x;
  int32_t n;
  // True asks for identical bits, false for agreement within a tolerance.
  bool exact;
};

struct Outcome {
  long double v;
  uint8_t type;
};

// Starts from an empty stack in the given mode, so no case depends on the one before. The operand
// count comes from ranges of operation numbers and thus relies on their order; kArithMulLong lies
// inside the first range but takes one operand and n.
Outcome RunIn(int mode, const DiffCase& c) {
  ArithModeSelect(uint16_t(mode));
  ValueStackInit();
  bool binary = (c.op >= kArithAdd && c.op <= kArithRem && c.op != kArithMulLong) || c.op == kArithPow ||
                (c.op >= kArithAtan2 && c.op <= kArithOr) || c.op == kArithMin || c.op == kArithMax;
  if (binary) Push(c.y);
  Push(c.x);
  if (c.op == kArithRem) ArgTestBinaryNumbers();
  int r = ArithCall(c.op, nullptr, c.n);
  Outcome o{0, VsTopType()};
  // These operations answer through the return value, so whatever they leave on the stack is
  // cleared. The decimal exponent and the sign also answer that way but leave their operand.
  if (c.op >= kArithIsZero && c.op <= kArithCompare) {
    o.v = r;
    VsDropMany(VsDepth());
  } else if (c.op == kArithDecimalExponent || c.op == kArithSign) {
    o.v = r;
    VsDropOne();
  } else {
    o.v = PopNumber();
  }
  return o;
}

std::vector<DiffCase> DiffTable() {
  std::vector<DiffCase> t;
  const long double vals[] = {0, 1, -1, 0.5L, 3, -7.25L, 1e-5L, 12345.678L, 1e300L, -1e-300L, 2, 10, 0.1L, 1e4000L};
  const int exactBinary[] = {kArithAdd, kArithSub, kArithMul, kArithDiv, kArithRem, kArithAnd, kArithOr,
                             kArithMin, kArithMax, kArithCompare};
  for (int op : exactBinary)
    for (long double y : vals)
      for (long double x : vals) t.push_back({op, y, x, 0, true});
  const int exactUnary[] = {kArithIntPart, kArithFracPart, kArithSqrt, kArithNegate, kArithAbs, kArithNot,
                            kArithIsZero, kArithDecimalExponent, kArithSign, kArithRoundPlaces, kArithMulLong};
  // The 3 is n: three decimal places for kArithRoundPlaces, the multiplier for kArithMulLong. The
  // other operations here get it as well.
  for (int op : exactUnary)
    for (long double x : vals) t.push_back({op, 0, x, 3, true});
  const long double powBases[] = {2, -2, 10, 0.5L, 3, 7.5L};
  const long double powExps[] = {0, 1, -1, 5, -7, 40, 17, 100};
  // With these exponents only 100 on a base other than 10 is compared by tolerance.
  for (long double y : powBases)
    for (long double x : powExps) t.push_back({kArithPow, y, x, 0, x == 0 || (std::fabs(double(x)) <= 40) || y == 10});
  const int transcendental[] = {kArithLn, kArithLog10, kArithExp, kArithSin, kArithCos, kArithTan, kArithAsin, kArithAcos};
  const long double tvals[] = {0.5L, 1, -0.25L, 2, 10, 100, 1e-8L, 0.999L, 3.14159L, -3, 1000};
  for (int op : transcendental)
    for (long double x : tvals) t.push_back({op, 0, x, 0, false});
  for (long double y : tvals)
    for (long double x : tvals) {
      t.push_back({kArithAtan2, y, x, 0, false});
      // The added 0.37 makes each exponent fractional, which gives ERR on a negative base, so only
      // positive bases are used.
      if (y > 0) t.push_back({kArithPow, y, x + 0.37L, 0, false});
    }
  return t;
}

TEST(ArithDifferential, BothModesGiveTheSameResults) {
  for (const DiffCase& c : DiffTable()) {
    Outcome hw = RunIn(kArithModeCoprocessor, c);
    Outcome sw = RunIn(kArithModeSoftware, c);
    EXPECT_EQ(hw.type, sw.type) << "op " << c.op << " y " << c.y << " x " << c.x;
    // Two ERR results agree by type alone; the numbers under them are not compared here.
    if (hw.type == kVsErr) continue;
    if (c.exact) {
      EXPECT_TRUE(SameBits(hw.v, sw.v) || (std::isnan(hw.v) && std::isnan(sw.v)))
          << "op " << c.op << " y " << c.y << " x " << c.x << ": " << hw.v << " vs " << sw.v;
    } else {
      // The coprocessor reduces trigonometric arguments with its own 66-bit
      // pi, and powers carry the rounding of x log2 y into the result.
      long double big = std::max(std::fabs(hw.v), std::fabs(sw.v));
      // The term in x allows for reduction error growing with the argument: for the sine of 1000
      // it gives about 1e-14, against 8e-18 from the size of the result.
      long double tol = (c.op == kArithPow || c.op == kArithExp) ? 1e-15L * big
                                                                 : 1e-17L * big + 1e-17L * std::fabs(c.x) + 1e-30L;
      EXPECT_LE(std::fabs(hw.v - sw.v), tol) << "op " << c.op << " y " << c.y << " x " << c.x << ": " << hw.v
                                              << " vs " << sw.v;
    }
  }
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
}

// Operands stay below 2 ^ 100 in size, so products stay near 2 ^ 200 at most, far from overflow.
// The fixed seed repeats the same sequence on each run, and the first mismatch ends the test.
TEST(ArithDifferential, RandomisedArithmeticAgrees) {
  std::mt19937_64 g(1221);
  std::uniform_real_distribution<double> mant(-1, 1);
  const int ops[] = {kArithAdd, kArithSub, kArithMul, kArithDiv, kArithRem, kArithSqrt};
  for (int i = 0; i < 20000; ++i) {
    DiffCase c{ops[g() % 6], std::ldexp((long double)mant(g), int(g() % 200) - 100),
               std::ldexp((long double)mant(g), int(g() % 200) - 100), 0, true};
    // A negative operand would only give ERR, so the sign is removed to compare real roots.
    if (c.op == kArithSqrt) c.x = std::fabs(c.x);
    Outcome hw = RunIn(kArithModeCoprocessor, c);
    Outcome sw = RunIn(kArithModeSoftware, c);
    ASSERT_EQ(hw.type, sw.type);
    ASSERT_TRUE(SameBits(hw.v, sw.v)) << c.op << " " << c.y << " " << c.x;
  }
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
}

TEST(ArithMode, StartUpChoice) {
  struct Case {
    uint16_t flags;
    bool sw;
    uint16_t rc;
    // 0xFFFF marks the rows where the choice fails with 9222 and the resulting mode is not
    // checked.
    uint16_t mode;
  } cases[] = {
      {0x400, false, 0, kArithModeCoprocessor}, {0x408, true, 0, kArithModeSoftware},
      {0x004, false, 0, kArithModeSoftware},    {0x002, false, 9222, 0xFFFF},
      {0x000, false, 0, kArithModeCoprocessor}, {0x402, true, 9222, 0xFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArithModeChoose(c.flags, c.sw), c.rc) << c.flags;
    if (c.mode != 0xFFFF) {
      EXPECT_EQ(ArithModeCurrent(), c.mode) << c.flags;
    }
  }
  // Selecting the refused mode or an unknown number answers 1.
  EXPECT_EQ(ArithModeSelect(kArithModeRefused), 1);
  EXPECT_EQ(ArithModeSelect(3), 1);
  ArithModeSelect(kArithModeCoprocessor);
}

}  // namespace
