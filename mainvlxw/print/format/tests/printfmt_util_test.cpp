// The formatting module's integer, text and measurement routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fmtutil.h"

namespace {

// One row reads as a * b / c, with the result in 16 bits.
struct Scaled {
  int16_t a, b, c, want;
};

TEST(FormatUtil, MulDivRoundTable) {
  // The product is formed wider than 16 bits and exact halves go toward zero: 7/2 gives 3 and 10/4
  // gives 2, while 11/4 = 2.75 gives 3. A zero divisor or a result out of range gives 0x7FFF, and
  // so does -32768, although it would fit.
  const Scaled cases[] = {
      {3, 1, 2, 1},        {5, 1, 3, 2},          {30000, 30000, 1, 0x7FFF}, {7, 1, 2, 3},
      {7, 3, 4, 5},        {-7, 3, 4, -5},        {1, 1, 0, 0x7FFF},         {300, 300, 2, 0x7FFF},
      {10, 1, 4, 2},       {11, 1, 4, 3},         {-10, 1, 4, -2},           {-9, 1, -2, 4},
      {20, 10, 1, 200},    {32767, 1, 1, 32767},  {-32768, 1, 1, 0x7FFF},    {200, 10000, 2540, 787},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(MulDivRound(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
    // The page layout's and the sheet commands' names answer alike.
    EXPECT_EQ(ScaleRound(k.a, k.b, k.c), k.want);
    EXPECT_EQ(MulDivSafe(k.a, k.b, k.c), k.want);
  }
}

TEST(FormatUtil, MulDivTruncAndLong) {
  // 21/4 is 5.25; the fraction is dropped toward zero for both signs.
  EXPECT_EQ(MulDivTrunc(7, 3, 4), 5);
  EXPECT_EQ(MulDivTrunc(-7, 3, 4), -5);
  // Division by zero is the overflow answer, not the low half of a*b.
  EXPECT_EQ(MulDivTrunc(3, 5, 0), 0x7FFF);
  EXPECT_EQ(MulDivTrunc(300, 300, 1), 0x7FFF);
  // Unlike MulDivRound, which turns the same 3.5 into 3. The two cannot be exchanged where halves
  // occur.
  EXPECT_EQ(MulDivLong(7, 1, 2), 4);     // halves away from zero
  EXPECT_EQ(MulDivLong(-7, 1, 2), -4);
  EXPECT_EQ(MulDivLong(7, 1, -2), -4);
  EXPECT_EQ(MulDivLong(0, 5, 0), 0);
  // With a zero divisor the sign of the product decides: 0 stays 0 and a negative product gives
  // the negative limit.
  EXPECT_EQ(MulDivLong(-3, 5, 0), -0x7FFF);
  EXPECT_EQ(MulDivLong(300, 300, 1), 0x7FFF);
}

TEST(FormatUtil, LongDivisionsKeepTheirRules) {
  int16_t rem = 0;
  // The quotient is cut toward zero and the remainder takes the dividend's sign: -3 * 5 - 2 = -17.
  EXPECT_EQ(DivLongWithRem(-17, 5, &rem), -3);
  EXPECT_EQ(rem, -2);
  // A zero divisor returns the dividend unchanged.
  EXPECT_EQ(DivLongWithRem(123456, 0, &rem), 123456);
  EXPECT_EQ(DivLongUnsigned(0xFFFFFFFFu, 0x10), 0x0FFFFFFFu);
  EXPECT_EQ(DivLongUnsigned(1000000u, 7), 142857u);
  // 1000 holds 64 fifteen whole times, and 15 * 64 = 960.
  EXPECT_EQ(RoundDownToMultiple(1000, 64), 960u);
  EXPECT_EQ(MulLongByWord(0x10000u, 0x10), 0x100000u);
  EXPECT_EQ(MulWordsToLong(-300, 300), -90000);
}

TEST(FormatUtil, SineAndCosineInQ14) {
  // A full turn is 0x10000, so 0x4000 is 90 degrees, and 16384 stands for 1.
  EXPECT_EQ(SinQ14(0x4000), 16384);
  EXPECT_EQ(SinQ14(0), 0);
  EXPECT_EQ(CosQ14(0), 16384);
  EXPECT_EQ(SinQ14(0xC000), -16384);
  EXPECT_EQ(SinQ14(0x8000), 0);
  // 30 degrees is a half, within the polynomial's error.
  EXPECT_NEAR(SinQ14(0x1555), 8192, 8);
  EXPECT_NEAR(CosQ14(0x2AAB), 8192, 8);
  // 0x6000 is 135 degrees and 0x2000 is 45, which have the same sine.
  EXPECT_EQ(SinQ14(0x6000), SinQ14(0x2000));   // reflected about the quarter turn
}

TEST(FormatUtil, HypotAndDecimals) {
  EXPECT_EQ(HypotInt(3, 4), 5);
  EXPECT_EQ(HypotInt(0, 0), 0);
  // The square, 900,000,000, needs 32 bits, and the sign is lost in it.
  EXPECT_EQ(HypotInt(-30000, 0), 30000);
  // Leading blanks are skipped and reading stops at the first character that is no digit; with no
  // digits the answer is 0.
  EXPECT_EQ(DecimalToShort("  123x"), 123);
  EXPECT_EQ(DecimalToShort("x1"), 0);
  // A wrapped reading (65,537 as 1) would pass a limit check; it saturates.
  EXPECT_EQ(DecimalToShort("65537"), 0x7FFF);
  // This is too large for 32 bits as well, so clamping only the finished number would not be
  // enough.
  EXPECT_EQ(DecimalToShort("999999999999"), 0x7FFF);
}

TEST(FormatUtil, NumberAndColumnTexts) {
  char b[16];
  // The lowest 16-bit value has no positive counterpart in 16 bits, so it must be widened before
  // its sign is dropped.
  EXPECT_STREQ(FmtLongToText(-32768, b), "-32768");
  EXPECT_STREQ(FmtLongToText(0, b), "0");
  // The high word comes first: 0x8000 and 0 form 0x80000000.
  EXPECT_STREQ(FmtLongPairToText(0x8000, 0, b), "-2147483648");
  EXPECT_STREQ(FmtLongPairToText(1, 0, nullptr), "65536");
  // Without a buffer the text goes into one shared by such calls, so it should be used or copied
  // before the next.
  EXPECT_EQ(FmtLongPairToText(1, 0, nullptr), FmtDefaultBuffer());
  const struct {
    int column;
    const char* want;
  } columns[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}, {256, ""}, {-1, ""}};
  // Columns count from 0. For 51, 51 / 26 = 1 gives the A and the remainder 25 the Z. Outside 0 to
  // 255 the text is empty.
  for (const auto& k : columns) EXPECT_STREQ(FmtColumnLetters(k.column, b), k.want) << k.column;
}

TEST(FormatUtil, MemMoveOverlapsBothWays) {
  char s[] = "abcdefgh";
  // The target lies above the source, so copying upward from the first byte would spread the a
  // over everything; the next case needs the opposite direction.
  WysMemMove(s + 1, s, 6);
  EXPECT_STREQ(s, "aabcdefh");
  char t[] = "abcdefgh";
  WysMemMove(t, t + 1, 6);
  EXPECT_STREQ(t, "bcdefggh");
  std::string a(600, 'a'), z(600, 'z');
  WysMemSwap(a.data(), z.data(), 600);
  EXPECT_EQ(a, std::string(600, 'z'));
  EXPECT_EQ(z, std::string(600, 'a'));
  EXPECT_EQ(WysMemCompare(0, "a", "b"), 0);
  // Bytes compare as unsigned: b is 0x62 and below 0xFF. As signed values the order would be
  // reversed.
  EXPECT_EQ(WysMemCompare(2, "ab", "a\xff"), -1);
}

TEST(FormatUtil, TextsStayWithinTheirSizes) {
  char b[6] = "ab";
  // The size is that of the whole buffer: two characters present, three added and the terminator
  // make six.
  EXPECT_STREQ(WysStrCat(b, "cdefgh", sizeof b), "abcde");
  EXPECT_STREQ(WysStrCopy(b, "123456789", sizeof b), "12345");
  EXPECT_EQ(WysStrCompareNoCase("Arial MT", "ARIAL mt"), 0);
  EXPECT_NE(WysStrCompareNoCase("[", "{"), 0);   // not letters: bit 5 matters
  EXPECT_NE(WysStrCompareNoCase("abc", "ab"), 0);
  char s[] = "abc";
  // The terminator counts as part of the text, so a search for 0 finds the end and not null.
  EXPECT_EQ(WysStrChr(s, 0), s + 3);
  EXPECT_EQ(WysStrChr(s, 'x'), nullptr);
}

TEST(FormatUtil, PathNames) {
  EXPECT_STREQ(PathSkipDirectory("C:\\DIR\\FILE.WK4"), "FILE.WK4");
  EXPECT_STREQ(PathSkipDirectory("<<C:\\A.WK4>>SALES"), "SALES");
  EXPECT_STREQ(SkipToRefEnd("<<A>>B"), "B");
  char p[16] = "C:\\DIR";
  EXPECT_EQ(PathAddSeparator(p, sizeof p), 0);
  EXPECT_STREQ(p, "C:\\DIR\\");
  // A second call finds the separator already there and adds nothing.
  EXPECT_EQ(PathAddSeparator(p, sizeof p), 0);
  EXPECT_STREQ(p, "C:\\DIR\\");
  // The dot in the directory D.X must not be taken for an extension; only the part after the last
  // backslash counts.
  char n[16] = "C:\\D.X\\NAME";
  EXPECT_EQ(PathDefaultExtension(n, sizeof n, "FMT"), 0);
  EXPECT_STREQ(n, "C:\\D.X\\NAME.FMT");
  EXPECT_EQ(PathReplaceExtension(n, sizeof n, ".AL"), 0);
  EXPECT_STREQ(n, "C:\\D.X\\NAME.AL");
  // The stem is 11 characters; five more and the terminator make 17, one over the buffer.
  EXPECT_EQ(PathReplaceExtension(n, sizeof n, ".ALLX"), 1);   // would not fit: unchanged
  EXPECT_STREQ(n, "C:\\D.X\\NAME.AL");
}

TEST(FormatUtil, BitsAndRanges) {
  uint8_t bits[4] = {};
  BitSet(9, 1, bits);
  // Bit 9 is in byte 9 / 8 = 1 at position 1, counted from the lowest bit, hence 2.
  EXPECT_EQ(bits[1], 2);
  EXPECT_EQ(BitTest(9, bits), 1);
  BitSet(9, 0, bits);
  EXPECT_EQ(BitTest(9, bits), 0);
  RangeBounds r;
  RangeRecClear(&r);
  RangeDesc d;
  RangeRecFromDesc(&d, &r);
  // A cleared range does not turn into a cell at 0; type 15 and an all-ones start mark it.
  EXPECT_EQ(d.type, 15);
  EXPECT_EQ(d.flags, 1);
  EXPECT_EQ(uint32_t(d.start), 0xFFFFFFFFu);
  r = {2, 0, 5, 3, 0, 9};
  RangeRecFromDesc(&d, &r);
  EXPECT_EQ(uint32_t(d.start), MakeCellAddr(2, 0, 5));
  EXPECT_EQ(uint32_t(d.end), MakeCellAddr(3, 0, 9));
  RangeFromCorners(7, 0, 1, 2, 0, 4, &d);
  // The corners are exchanged whole: the start keeps the 4 that came with column 2, although the
  // other corner has the lower value 1.
  EXPECT_EQ(uint32_t(d.start), MakeCellAddr(2, 0, 4));   // the lower column first
}

TEST(FormatUtil, NibbleStreamsStopAtTheirEnd) {
  const uint8_t bytes[] = {0x9F, 0x12, 0x34};
  // The size is in bytes but the position counts nibbles, the high one of each byte first: 9, F,
  // 1, 2, 3, 4.
  NibbleStream s{bytes, sizeof bytes, 0};
  // A nibble of 8 or more is negative: 9 - 16 = -7.
  EXPECT_EQ(NibbleReadSigned(&s), -7);
  EXPECT_EQ(NibbleReadByte(&s), 0xF1);
  EXPECT_EQ(NibbleReadWord(&s), 0);   // three nibbles left: nothing read
  EXPECT_EQ(s.nibble, 3u);
  EXPECT_EQ(NibbleReadSigned(&s), 2);
  EXPECT_EQ(NibbleReadByte(&s), 0x34);
  // The end also reads as 0, so only the position tells it from a stored zero.
  EXPECT_EQ(NibbleReadSigned(&s), 0);
}

TEST(FormatUtil, MeasurementTexts) {
  // Results are thousandths of an inch: 2 cm is 787.4 and gives 787, 0.5 cm is 196.85 and gives
  // 197. 900 mm would be 35433 and is held at 0x7FFF. An unknown unit gives -1 and leaves the
  // current unit alone.
  const struct {
    const char* text;
    int16_t want;
    uint8_t unitAfter;
  } cases[] = {
      {"1.5", 1500, kMeasureInches},      {"25.4mm", 1000, kMeasureMillimetres},
      {"2 cm", 787, kMeasureMillimetres}, {"3 ft", -1, kMeasureInches},
      {"900mm", 0x7FFF, kMeasureMillimetres}, {"40in", 0x7FFF, kMeasureInches},
      {"1,25 IN", 1250, kMeasureInches},  {"0.5CM", 197, kMeasureMillimetres},
  };
  for (const auto& k : cases) {
    // Reading a text with a unit changes the current unit, so each case has to start from inches.
    MeasureUnitSet(kMeasureInches);
    EXPECT_EQ(MeasureFromText(k.text), k.want) << k.text;
    EXPECT_EQ(MeasureUnitGet(), k.unitAfter) << k.text;
  }
  // A text without a unit reads in the current unit.
  MeasureUnitSet(kMeasureMillimetres);
  EXPECT_EQ(MeasureFromText("25.4"), 1000);
}

TEST(FormatUtil, MeasurementToText) {
  char b[16];
  MeasureUnitSet(kMeasureInches);
  EXPECT_STREQ(MeasureToText(1500, b, sizeof b, true), "1.5in");
  EXPECT_STREQ(MeasureToText(2000, b, sizeof b, true), "2in");
  EXPECT_STREQ(MeasureToText(1025, b, sizeof b, false), "1.025");
  MeasureUnitSet(kMeasureMillimetres);
  // 1000 is 25.4 mm, but millimetres are written without a fraction, so reading this text back
  // does not give 1000 again.
  EXPECT_STREQ(MeasureToText(1000, b, sizeof b, true), "25mm");
  // Three bytes hold two digits and the terminator, so the unit is cut off.
  EXPECT_STREQ(MeasureToText(1000, b, 3, true), "25");
  MeasureUnitSet(kMeasureInches);
}

}  // namespace
