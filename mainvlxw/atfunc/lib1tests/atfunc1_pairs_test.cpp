// The functions over pairs of ranges read only the ranges' stored cells:
// on small ranges their results are those of a walk over every place, to
// the bit (blanks, labels, ERR and NA wherever they sit, ranges of another
// shape), and over whole halves of a sheet they answer at once.
#include <cmath>
#include <cstring>
#include <sstream>

#include "atfunc_lib1.h"
#include "lib1_fixture.h"
#include "valstack.h"

namespace {

struct Cell {
  unsigned col, row;
  char kind;  // 'n' number, 'l' label, 'e' ERR, 'a' NA
  long double v;
};

struct Box {
  unsigned c0, r0, c1, r1;
};

// A range, or a number when the box is empty.
struct Operand {
  Box box{};
  bool range = true;
  long double v = 0;
  Operand(Box b) : box(b) {}  // NOLINT: tables read better
  Operand(long double x) : range(false), v(x) {}  // NOLINT
  Operand(int x) : range(false), v(x) {}  // NOLINT
};

// x in A1..A6, y in B1..B6, a row of six in C11..H11, a 2x3 table in C1..D3.
const Box kX{0, 0, 0, 5}, kY{1, 0, 1, 5}, kRow{2, 10, 7, 10}, kShort{1, 0, 1, 4};
const Box kObs{0, 0, 1, 2}, kExp{2, 0, 3, 2}, kTall{2, 0, 2, 5};

const std::vector<Cell> kDense = {{0, 0, 'n', 1},  {0, 1, 'n', 2},     {0, 2, 'n', 3},  {0, 3, 'n', 4},
                                  {0, 4, 'n', 5},  {0, 5, 'n', 6.5L},  {1, 0, 'n', 2},  {1, 1, 'n', 4.25L},
                                  {1, 2, 'n', 6},  {1, 3, 'n', 8},     {1, 4, 'n', 11}, {1, 5, 'n', 13.1L}};
// x empty at A2 and A5, y empty at B3 and B5: one place empty in both.
const std::vector<Cell> kBlanks = {{0, 0, 'n', 1},  {0, 2, 'n', 3},     {0, 3, 'n', 4},  {0, 5, 'n', 6.5L},
                                   {1, 0, 'n', 2},  {1, 1, 'n', 4.25L}, {1, 3, 'n', 8},  {1, 5, 'n', 13.1L}};
const std::vector<Cell> kLabels = {{0, 0, 'n', 1},  {0, 1, 'n', 2},     {0, 2, 'n', 3},  {0, 3, 'l', 0},
                                   {0, 4, 'n', 5},  {0, 5, 'n', 6.5L},  {1, 0, 'n', 2},  {1, 1, 'l', 0},
                                   {1, 2, 'n', 6},  {1, 4, 'n', 11},    {1, 5, 'n', 13.1L}};
// NA early in y, ERR late in x.
const std::vector<Cell> kNaThenErr = {{0, 0, 'n', 1}, {0, 5, 'e', 0}, {1, 0, 'n', 2}, {1, 1, 'a', 0}};
const std::vector<Cell> kNaOnly = {{0, 0, 'n', 1}, {0, 2, 'n', 3}, {1, 0, 'n', 2}, {1, 2, 'n', 5}, {1, 4, 'a', 0}};
// ERR in y where x is empty, NA in x where y is empty.
const std::vector<Cell> kErrOverBlank = {{0, 0, 'n', 1}, {0, 1, 'a', 0}, {1, 0, 'n', 2}, {1, 3, 'e', 0}};
// The row of six beside x, with a blank in both and a label.
const std::vector<Cell> kShapes = {{0, 0, 'n', 1},  {0, 1, 'n', 2},  {0, 3, 'n', 4},  {0, 4, 'n', 5},
                                   {0, 5, 'n', 7},  {2, 10, 'n', 3}, {3, 10, 'n', 1}, {5, 10, 'l', 0},
                                   {6, 10, 'n', 9}, {7, 10, 'n', 2}, {2, 3, 'n', 1},  {2, 5, 'n', 4}};
// Observed and expected tables; the second has a blank in the expected one
// and the third an NA beside it as well.
const std::vector<Cell> kTable = {{0, 0, 'n', 10}, {1, 0, 'n', 20}, {0, 1, 'n', 30}, {1, 1, 'n', 40},
                                  {0, 2, 'n', 5},  {1, 2, 'n', 7},  {2, 0, 'n', 12}, {3, 0, 'n', 18},
                                  {2, 1, 'n', 28}, {3, 1, 'n', 42}, {2, 2, 'n', 6},  {3, 2, 'n', 6.5L}};
const std::vector<Cell> kTableGap = {{0, 0, 'n', 10}, {1, 0, 'n', 20}, {0, 1, 'n', 30}, {2, 0, 'n', 12},
                                     {3, 0, 'n', 18}, {2, 1, 'n', 28}, {3, 1, 'n', 42}, {2, 2, 'n', 6}};
const std::vector<Cell> kTableGapNa = {{0, 0, 'n', 10}, {1, 2, 'a', 0}, {2, 0, 'n', 12}, {3, 0, 'n', 18},
                                       {2, 1, 'n', 28}, {3, 1, 'n', 42}, {2, 2, 'n', 6}};
// ERR in the expected table, NA later in the observed one.
const std::vector<Cell> kTableErr = {{0, 0, 'n', 10}, {1, 2, 'a', 0}, {2, 0, 'n', 12}, {2, 1, 'e', 0}};
// Observed blank where expected holds values: counted as 0.
const std::vector<Cell> kTableObsBlank = {{0, 0, 'n', 10}, {1, 1, 'n', 40}, {2, 0, 'n', 12}, {3, 0, 'n', 18},
                                          {2, 1, 'n', 28}, {3, 1, 'n', 42}, {2, 2, 'n', 6},  {3, 2, 'n', 6.5L}};

enum Fn { kSumProduct, kSumSqDiff, kCov, kCovSample, kCorrel, kTPaired, kChi, kChiFlat };

struct Case {
  const char* name;
  const std::vector<Cell>* cells;
  Fn fn;
  Operand a, b;
  uint8_t type;      // 1 number, 0x40 ERR, 0x80 NA
  long double want;  // as the walk over every place gave it
};

// The expected numbers were taken from the walk over every place.
const Case kCases[] = {
    {"sumproduct dense", &kDense, kSumProduct, kX, kY, 1, 0xc.8a6666666666666p+4L},
    {"sumproduct blanks", &kBlanks, kSumProduct, kX, kY, 1, 0xe.e4ccccccccccccdp+3L},
    {"sumproduct labels", &kLabels, kSumProduct, kX, kY, 1, 0xa.026666666666666p+4L},
    {"sumproduct na then err", &kNaThenErr, kSumProduct, kX, kY, 0x40, 0},
    {"sumproduct na", &kNaOnly, kSumProduct, kX, kY, 0x80, 0},
    {"sumproduct err over blank", &kErrOverBlank, kSumProduct, kX, kY, 0x40, 0},
    {"sumproduct other shape", &kShapes, kSumProduct, kX, kRow, 0x40, 0},
    {"sumsqdiff dense", &kDense, kSumSqDiff, kX, kY, 1, 0xd.d3eb851eb851eb9p+3L},
    {"sumsqdiff blanks", &kBlanks, kSumSqDiff, kX, kY, 1, 0xa.f3eb851eb851eb9p+3L},
    {"sumsqdiff labels", &kLabels, kSumSqDiff, kX, kY, 1, 0xb.b1eb851eb851eb9p+3L},
    {"sumsqdiff range and number", &kBlanks, kSumSqDiff, kX, 0.75L, 1, 0xc.78p+2L},
    {"sumsqdiff number and range", &kBlanks, kSumSqDiff, -1.5L, kY, 1, 0xb.09c7ae147ae147bp+5L},
    {"sumsqdiff na then err", &kNaThenErr, kSumSqDiff, kX, kY, 0x40, 0},
    {"sumsqdiff na", &kNaOnly, kSumSqDiff, kX, kY, 0x80, 0},
    {"sumsqdiff err over blank", &kErrOverBlank, kSumSqDiff, kX, kY, 0x40, 0},
    {"sumsqdiff na in range with number", &kNaOnly, kSumSqDiff, 2, kY, 0x80, 0},
    {"sumsqdiff other shape", &kShapes, kSumSqDiff, kX, kRow, 1, 0xf.8p+2L},
    {"sumsqdiff unequal count", &kDense, kSumSqDiff, kX, kShort, 0x40, 0},
    {"covariance dense", &kDense, kCov, kX, kY, 1, 0xd.e8e38e38e38e38dp-1L},
    {"covariance blanks", &kBlanks, kCov, kX, kY, 1, 0xa.333333333333333p+0L},
    {"covariance labels", &kLabels, kCov, kX, kY, 1, 0x9.8f5c28f5c28f5c3p+0L},
    {"covariance na then err", &kNaThenErr, kCov, kX, kY, 0x40, 0},
    {"covariance na", &kNaOnly, kCov, kX, kY, 0x80, 0},
    {"covariance err over blank", &kErrOverBlank, kCov, kX, kY, 0x40, 0},
    {"covariance other shape", &kShapes, kCov, kX, kRow, 1, 0xb.333333333333333p-3L},
    {"covariance unequal count", &kDense, kCov, kX, kShort, 0x40, 0},
    {"sample covariance blanks", &kBlanks, kCovSample, kX, kY, 1, 0xf.4ccccccccccccccp+0L},
    {"correlation dense", &kDense, kCorrel, kX, kY, 1, 0xf.efd9d42f29f09c1p-4L},
    {"correlation blanks", &kBlanks, kCorrel, kX, kY, 1, 0xf.ffef33e830af1f2p-4L},
    {"correlation labels", &kLabels, kCorrel, kX, kY, 1, 0xf.340f5b33738fa14p-4L},
    {"correlation other shape", &kShapes, kCorrel, kX, kRow, 1, 0xd.44c3f18eaa93c1ap-6L},
    {"correlation na beside an empty range", &kErrOverBlank, kCorrel, kX, kTall, 0x80, 0},
    {"correlation no pair", &kDense, kCorrel, kX, kTall, 0x40, 0},
    {"paired t blanks", &kBlanks, kTPaired, kX, kY, 1, 0x8.ebd4520a18f8017p-6L},
    {"paired t other shape", &kShapes, kTPaired, kX, kRow, 1, 0xa.a430ef8eeeb16bfp-4L},
    {"chi table", &kTable, kChi, kObs, kExp, 1, 0x9.b5dde3b9946c8fap-4L},
    {"chi flat table", &kTable, kChiFlat, kObs, kExp, 1, 0xf.6712923f6778c9ep-4L},
    {"chi observed blank", &kTableObsBlank, kChi, kObs, kExp, 1, 0xb.4055dee8728309cp-46L},
    {"chi expected blank", &kTableGap, kChi, kObs, kExp, 0x40, 0},
    {"chi expected blank and na", &kTableGapNa, kChi, kObs, kExp, 0x80, 0},
    {"chi err after na", &kTableErr, kChi, kObs, kExp, 0x40, 0},
    {"chi other shape", &kTable, kChi, kObs, kTall, 0x40, 0},
};

class PairsTest : public Lib1Test {
 protected:
  void Put(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
      if (c.kind == 'n') PutNumber(c.col, c.row, c.v);
      if (c.kind == 'l') PutLabel(c.col, c.row, "x");
      if (c.kind == 'e') PutErr(c.col, c.row);
      if (c.kind == 'a') PutNa(c.col, c.row);
    }
  }
  Arg Make(const Operand& o) {
    if (!o.range) return Arg(o.v);
    return Arg(Range(o.box.c0, o.box.r0, o.box.c1, o.box.r1));
  }
  Result Run(Fn fn, const Arg& a, const Arg& b) {
    switch (fn) {
      case kSumProduct: return Call(AtFnSumProduct, {a, b});
      case kSumSqDiff: return Call(AtFnSumSqDiff, {a, b});
      case kCov: return Call(AtFnCovariance, {a, b});
      case kCovSample: return Call(AtFnCovariance, {a, b, 1});
      case kCorrel: return Call(AtFnCorrelation, {a, b});
      case kTPaired: return Call(AtFnTTest, {a, b, 2});
      case kChi: return Call(AtFnChiTest, {a, b});
      case kChiFlat: return Call(AtFnChiTest, {a, b, 2});
    }
    return {};
  }
};

std::string Hex(long double v) {
  std::ostringstream s;
  s << std::hexfloat << v << "L";
  return s.str();
}

bool SameBits(long double a, long double b) {
  // Only the 80 bits of the value; the padding of the type is not part of it.
  return std::memcmp(&a, &b, 10) == 0;
}

TEST_F(PairsTest, SmallRangesGiveTheResultsOfTheWalkOverEveryPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Put(*c.cells);
    Result r = Run(c.fn, Make(c.a), Make(c.b));
    EXPECT_EQ(r.type, c.type) << c.name;
    if (c.type == 1 && r.type == 1) {
      EXPECT_TRUE(SameBits(r.number, c.want)) << c.name << ": " << Hex(r.number) << " not " << Hex(c.want);
    }
    // A fresh sheet for the next case.
    TearDown();
    SetUp();
  }
}

// Two halves of the sheet, a million places each, with a few values: the
// walk over every place took seconds for each of these.
TEST_F(PairsTest, HalvesOfTheSheetAnswerFromTheirStoredCells) {
  // The pairs the halves hold, as two short columns.
  const Result cov = Call(AtFnCovariance, {Column(0, {2, 0.5L}), Column(1, {3, 8})});
  const Result cor = Call(AtFnCorrelation, {Column(0, {2, 0.5L}), Column(1, {3, 8})});
  const Result paired = Call(AtFnTTest, {Column(0, {2, 0.5L}), Column(1, {3, 8}), 2});
  ASSERT_EQ(cov.type, 1);
  ASSERT_EQ(cor.type, 1);
  ASSERT_EQ(paired.type, 1);
  TearDown();
  SetUp();
  PutNumber(10, 7, 2);
  PutNumber(138, 7, 3);
  PutNumber(20, 100, 4);    // the left half only
  PutNumber(200, 8000, 5);  // the right half only
  PutNumber(127, 8191, 0.5L);
  PutNumber(255, 8191, 8);
  RangeDesc* left = Range(0, 0, 127, 8191);
  RangeDesc* right = Range(128, 0, 255, 8191);
  const long double places = 128.0L * 8192;
  Result r = Call(AtFnSumSqDiff, {left, right});
  ASSERT_EQ(r.type, 1);
  EXPECT_EQ(r.number, 1 + 16 + 25 + 56.25L);
  // Every empty place of the range counts against the number.
  r = Call(AtFnSumSqDiff, {left, 0.5L});
  ASSERT_EQ(r.type, 1);
  EXPECT_EQ(r.number, (places - 3) * 0.25L + 2.25L + 12.25L);
  r = Call(AtFnCovariance, {left, right});
  ASSERT_EQ(r.type, 1);
  EXPECT_TRUE(SameBits(r.number, cov.number)) << Hex(r.number) << " not " << Hex(cov.number);
  r = Call(AtFnCorrelation, {left, right});
  ASSERT_EQ(r.type, 1);
  EXPECT_TRUE(SameBits(r.number, cor.number)) << Hex(r.number) << " not " << Hex(cor.number);
  r = Call(AtFnTTest, {left, right, 2});
  ASSERT_EQ(r.type, 1);
  EXPECT_TRUE(SameBits(r.number, paired.number)) << Hex(r.number) << " not " << Hex(paired.number);
  EXPECT_NUM(Call(AtFnSumProduct, {left, right}), 10);
  // The expected half is nearly all empty.
  EXPECT_ERR(Call(AtFnChiTest, {left, right}));
  // NA where the other half is empty, then ERR likewise.
  PutNa(3, 3);
  EXPECT_NA(Call(AtFnSumSqDiff, {left, right}));
  EXPECT_NA(Call(AtFnSumSqDiff, {left, 0.5L}));
  EXPECT_NA(Call(AtFnCovariance, {left, right}));
  EXPECT_NA(Call(AtFnChiTest, {left, right}));
  EXPECT_NA(Call(AtFnSumProduct, {left, right}));
  PutErr(150, 50);
  EXPECT_ERR(Call(AtFnSumSqDiff, {left, right}));
  EXPECT_ERR(Call(AtFnCovariance, {left, right}));
  EXPECT_ERR(Call(AtFnCorrelation, {left, right}));
  EXPECT_ERR(Call(AtFnChiTest, {left, right}));
  EXPECT_ERR(Call(AtFnSumProduct, {left, right}));
}

}  // namespace
