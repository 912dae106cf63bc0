// Number formatting: every kind on 1234.567 and the edge values, width fits,
// dates and times, the general forms and the international settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calc_deps.h"
#include "calc_fixture.h"
#include "intl.h"
#include "numfmt.h"
#include "ritext.h"
#include "valstack.h"

namespace {

// The punctuation, sign, date and time settings are shared by the whole process, so each test
// starts from fixed ones. TearDown puts back only the first two; a test that changes the date or
// time format restores it itself.
class NumFmt : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcTestReset();
    IntlSetPunctuation(0);
    IntlSetNegativeStyle(1);  // parentheses
    IntlSetDateFormat(0);
    IntlSetTimeFormat(0);
  }
  void TearDown() override {
    IntlSetPunctuation(0);
    IntlSetNegativeStyle(1);
  }
};

struct Case {
  long double v;
  uint16_t format;
  int width;
  const char* text;
};

// In most codes the high hex digit picks the kind and the low one the decimals: 0x42 is the comma
// kind with two. Under 7 the low digit picks a form instead, such as a date or time. The fraction
// .567 is 48988.8 seconds, which rounds to 13:36:29.
TEST_F(NumFmt, EveryKindOn1234_567) {
  const Case cases[] = {
      {1234.567L, 0x00, 12, "1235"},        {1234.567L, 0x02, 12, "1234.57"},
      {1234.567L, 0x0F, 30, "1234.567000000000000"},
      {1234.567L, 0x12, 12, "1.23E+03"},    {1234.567L, 0x10, 12, "1E+03"},
      {1234.567L, 0x22, 12, "$1,234.57"},   {1234.567L, 0x31, 12, "123456.7%"},
      {1234.567L, 0x42, 12, "1,234.57"},    {1234.567L, 0x40, 12, "1,235"},
      {1234.567L, 0x71, 12, "1234.567"},    {1234.567L, 0x75, 12, "1234.567"},
      {1234.567L, 0x76, 12, ""},            {1234.567L, 0x50, 12, ""},
      {1234.567L, 0x72, 12, "18-May-03"},   {1234.567L, 0x73, 12, "18-May"},
      {1234.567L, 0x74, 12, "May-03"},      {1234.567L, 0x79, 12, "05/18/03"},
      {1234.567L, 0x7A, 12, "05/18"},       {1234.567L, 0x77, 14, "01:36:29 PM"},
      {1234.567L, 0x78, 12, "01:36 PM"},    {1234.567L, 0x7B, 12, "13:36:29"},
      {1234.567L, 0x7C, 12, "13:36"},       {1234.567L, 0x70, 12, "*************"},
  };
  for (const Case& c : cases) {
    std::string s = Formatted(c.v, c.format, c.width);
    // An asterisk in the expected text stands for a cell filled to its width, so the number of
    // asterisks in the table does not matter.
    if (std::strchr(c.text, '*')) {
      EXPECT_EQ(s, std::string(size_t(c.width), '*')) << std::hex << c.format;
    } else {
      EXPECT_EQ(s, c.text) << std::hex << c.format;
    }
    // Formatting must take its value off the stack, or leftovers would pile up from case to case.
    EXPECT_EQ(VsDepth(), 0);
  }
}

// The bar kind drops the fraction: 5.4 gives five plus signs, -2 two minus signs, and 0.3 a lone
// point. A negative value that rounds to zero, such as -0.004 with two decimals, loses its sign.
TEST_F(NumFmt, EdgeCasesOfTheKinds) {
  const Case cases[] = {
      {-5, 0x20, 12, "($5)"},       {0.5L, 0x31, 9, "50.0%"},   {123456, 0x12, 12, "1.23E+05"},
      {5.4L, 0x70, 9, "+++++"},     {-2, 0x70, 9, "--"},        {0.3L, 0x70, 9, "."},
      {0, 0x12, 12, "0.00E+00"},    {-1234.5L, 0x42, 12, "(1,234.50)"},
      {1234567.8L, 0x71, 9, "1234568"}, {123456789012.0L, 0x71, 9, "1.2E+11"},
      {0.5L, 0x71, 9, "0.5"},       {-0.004L, 0x02, 9, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.v, c.format, c.width), c.text) << double(c.v);
  // With trim set, the closing zero and its decimal point go, so 50.0% becomes 50%.
  EXPECT_EQ(Formatted(0.5L, 0x31, 9, 0, 1), "50%");
}

TEST_F(NumFmt, TooWideBecomesAsterisks) {
  EXPECT_EQ(Formatted(1e100L, 0x12, 9), "*********");
  EXPECT_EQ(Formatted(1e100L, 0x02, 9), "*********");
  // The bar for 12 needs twelve signs, more than the nine positions hold.
  EXPECT_EQ(Formatted(12, 0x70, 9), "*********");
  EXPECT_EQ(Formatted(1234567, 0x02, 6), "******");
  EXPECT_EQ(Formatted(1e100L, 0x71, 6), "******");
}

TEST_F(NumFmt, PunctuationAndNegativeStyle) {
  IntlSetPunctuation(5);  // decimal comma, blank thousands
  EXPECT_EQ(Formatted(1234.567L, 0x42, 12), "1 234,57");
  IntlSetPunctuation(1);
  EXPECT_EQ(Formatted(1234567.891L, 0x42, 14), "1.234.567,89");
  IntlSetPunctuation(0);
  IntlSetNegativeStyle(0);  // minus sign
  EXPECT_EQ(Formatted(-1234.5L, 0x42, 12), "-1,234.50");
  // The minus sign goes before the currency sign.
  EXPECT_EQ(Formatted(-5, 0x20, 12), "-$5");
}

TEST_F(NumFmt, FitMarginsAndOffsets) {
  char buf[kFormatBufferMax];
  // Starts at -1, a value the checks never expect, so an offset left unwritten would show.
  int16_t off = -1;
  long double v = 12.5L;
  VsPushFloat10(&v);
  EXPECT_EQ(NumberFormatText(&off, 9, buf, 0, 0, 0x01), 4);
  // 12.5 takes four of nine positions and one stays free at the right, which leaves an offset of
  // 4.
  EXPECT_EQ(off, 9 - 1 - 4);
  v = 0.5L;
  VsPushFloat10(&v);
  EXPECT_EQ(NumberFormatText(&off, 9, buf, 0, 0, 0x30 | kFmtParentheses), 5);
  EXPECT_STREQ(buf, "(50%)");
  // The bar starts at the left.
  v = 3;
  VsPushFloat10(&v);
  NumberFormatText(&off, 9, buf, 0, 0, 0x70);
  EXPECT_EQ(off, 0);
}

// The general form turns to an exponent between 0.0001 and 0.00001, and keeps at most 18
// significant digits here: the 18th digit of the long number is rounded up from 8 to 9.
TEST_F(NumFmt, GeneralWithoutWidth) {
  struct G {
    long double v;
    const char* text;
  } cases[] = {{1e-4L, "0.0001"},
               {1e-5L, "1E-05"},
               {0, "0"},
               {-2.5L, "-2.5"},
               {123456789012345678901.0L, "1.23456789012345679E+20"},
               {1e100L, "1E+100" /* out of range below */}};
  char buf[64];
  for (const G& g : cases) {
    long double v = g.v;
    VsPushFloat10(&v);
    VsFormatGeneral(buf);
    // For 1e100 the table's text is not used; eight asterisks are expected instead.
    if (g.v == 1e100L)
      EXPECT_STREQ(buf, "********");
    else
      EXPECT_STREQ(buf, g.text);
  }
  VsPushErr();
  VsFormatGeneral(buf);
  EXPECT_STREQ(buf, TextById(kTextErr));
}

TEST_F(NumFmt, DatesAndTimes) {
  DateRecord d;
  ASSERT_TRUE(SerialToDate(1, &d));
  // The year counts from 1900, so serial 1 is year 0, month 1, day 1, which packs to 101. Serial
  // 73050 gives year 199, that is 31 December 2099, the last day accepted.
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 101);
  ASSERT_TRUE(SerialToDate(60, &d));  // 29 February 1900 exists here
  EXPECT_EQ(d.month * 100 + d.day, 229);
  ASSERT_TRUE(SerialToDate(61, &d));
  EXPECT_EQ(d.month * 100 + d.day, 301);
  ASSERT_TRUE(SerialToDate(73050, &d));
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 1991231);
  EXPECT_FALSE(SerialToDate(73051, &d));
  // The time fraction is ignored by a date form, and a year from 2000 on is written with four
  // digits, where 1903 shows as 03.
  EXPECT_EQ(Formatted(36526.75L, 0x72, 12), "01-Jan-2000");
  // A value whose time of day rounds to 86400 seconds shows midnight.
  EXPECT_EQ(Formatted(0.9999999L, 0x78, 12), "12:00 AM");
  EXPECT_EQ(Formatted(0.9999999L, 0x7C, 12), "00:00");
  IntlSetTimeFormat(3);
  EXPECT_EQ(Formatted(0.5L, 0x7B, 12), "12h00m00s");
  EXPECT_EQ(Formatted(0.5L, 0x7C, 12), "12h00m");
  IntlSetDateFormat(3);
  EXPECT_EQ(Formatted(36526, 0x79, 12), "2000-01-01");
  EXPECT_EQ(Formatted(0, 0x72, 12), "");
  // TearDown leaves these two settings alone, so they are put back here.
  IntlSetDateFormat(0);
  IntlSetTimeFormat(0);
}

TEST_F(NumFmt, LabelsAndSpecialValues) {
  char buf[kFormatBufferMax];
  int16_t len = 0, off = 0;
  FormatValueArgs a{};
  a.outLength = &len;
  a.outOffset = &off;
  a.measure = CharScreenMeasure();
  a.buffer = buf;
  a.labelWidth = 20;
  a.cellWidth = 9;
  a.format = 0x71;
  const char right[] = "\"abc";
  // Skips the quote prefix, so the string on the stack carries no alignment mark.
  VsPushStringRef(right + 1);
  // A borrowed string is shown from the left.
  FormatValueText(&a);
  EXPECT_EQ(std::string(buf, size_t(len)), "abc");
  EXPECT_EQ(off, 0);
  VsPushNa();
  FormatValueText(&a);
  EXPECT_EQ(std::string(buf, size_t(len)), TextById(kTextNa));
  long double v = -3;
  VsPushFloat10(&v);
  a.format = 0x100 | 0x00;
  // Masks one bit of the result, expected for -3 under a format with 0x100; the other bits are not
  // checked.
  EXPECT_EQ(FormatValueText(&a) & 4, 4);
  v = 0;
  VsPushFloat10(&v);
  a.zeroText = "nil";
  a.zeroShowsText = 1;
  FormatValueText(&a);
  EXPECT_EQ(std::string(buf, size_t(len)), "nil");
  EXPECT_EQ(VsDepth(), 0);
}

// A measure whose glyphs take one tenth of a character position: many more
// copies of a repeated label fit the cell than the text buffer holds.
int NarrowWidth(const char*, int n) { return n; }
// Each glyph is one unit wide, so the count that fits and the width it takes are the same number:
// the smaller of n and available.
int NarrowFit(const char*, int n, int available, int* count) {
  *count = n < available ? n : available;
  return *count;
}
// Ten units make one position, so a cell of width 9 holds 90 glyphs.
const TextMeasure kNarrow{10, NarrowWidth, NarrowFit};

// A repeated label fills the cell but never more than the text buffer,
// however narrow the glyphs; the copy is cut at the buffer's end.
TEST_F(NumFmt, RepeatedLabelStopsAtTheBufferEnd) {
  // A width of 100 would take 1000 glyphs, so the length stops one short of the buffer to leave
  // room for the closing zero. For abc in width 5, 50 glyphs are sixteen whole copies and then ab:
  // the last copy may be cut anywhere.
  struct Case {
    const char* label;  // prefix first
    int16_t cellWidth;
    int length;
  } cases[] = {
      {"\\abcdefghij", 9, 90},
      {"\\abcdefghij", 100, kFormatBufferMax - 1},
      {"\\abcdefghij", 240, kFormatBufferMax - 1},
      {"\\xy", 255, kFormatBufferMax - 1},
      {"\\abc", 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label << " in " << c.cellWidth);
    // Exactly the buffer the callers must give, on the heap, so that the
    // address checker sees a byte written past it.
    std::vector<char> buf(kFormatBufferMax);
    int16_t len = 0, off = 0;
    FormatValueArgs a{};
    a.outLength = &len;
    a.outOffset = &off;
    a.measure = &kNarrow;
    a.buffer = buf.data();
    a.labelWidth = c.cellWidth;
    a.cellWidth = c.cellWidth;
    a.format = 0x71;
    VsPushLabelText(c.label);
    FormatValueText(&a);
    // Must stop the test on a wrong length, since the checks below index the buffer with it.
    ASSERT_EQ(len, c.length);
    EXPECT_EQ(buf[size_t(len)], 0);
    const std::string text = c.label + 1;
    // The remainder walks the label round and round: for abc, index 49 gives 49 % 3 = 1, the
    // letter b.
    for (int i = 0; i < len; ++i) ASSERT_EQ(buf[size_t(i)], text[size_t(i) % text.size()]) << i;
    EXPECT_EQ(VsDepth(), 0);
  }
}

}  // namespace
