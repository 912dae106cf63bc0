// Entry parsing: numbers, separators, fractions, currency, dates and times,
// the implied formats and the serials.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "calc_fixture.h"
#include "entryparse.h"
#include "intl.h"
#include "nflist.h"
#include "valstack.h"

namespace {

class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcTestReset();
    ASSERT_TRUE(CalcTestLoadResources());
    NumFormatSetListed(kNumFormatCurrencyFirst + NumFormatListLookup(0, 43), 1);
    IntlSetPunctuation(0);
    IntlSetNegativeStyle(1);  // parentheses
    IntlSetDateFormat(0);
    IntlSetTimeFormat(0);
  }
  void TearDown() override {
    IntlSetPunctuation(0);
    IntlSetDateFormat(0);
    VsDropMany(VsDepth());
  }
  // Parses the whole text; answers the bytes used, the value and the code.
  static int Parse(const char* text, long double* v, uint32_t* code, int fraction = 1, int slash = 0) {
    *v = NAN;
    const int n = EntryParseValue(fraction, slash, code, int(std::strlen(text)), text);
    if (n) VsPopFloat10(v);
    return n;
  }
};

struct Case {
  const char* text;
  int used;
  long double value;
  uint32_t code;
};

TEST_F(Entry, NumbersAndTheirImpliedFormats) {
  const Case cases[] = {
      {"1,234.5", 7, 1234.5L, 0x41},  {"1,23", 1, 1, 0x7F},        {"12%", 3, 0.12L, 0x30},
      {"1.5E3", 5, 1500, 0x11},       {"1.50", 4, 1.5L, 0x7F},     {"(12)", 4, -12, 0x7F},
      {"(12", 0, 0, 0x7F},            {"1 1/2", 5, 1.5L, 0x7F},    {"-1 1/2", 6, -1.5L, 0x7F},
      {"3/4", 3, 0, 0x7A},            {"0", 1, 0, 0x7F},           {"-7", 2, -7, 0x7F},
      {"1E", 1, 1, 0x7F},             {".5", 2, 0.5L, 0x7F},       {"1,234,567.25", 12, 1234567.25L, 0x42},
      {"$1,234.5", 8, 1234.5L, 0x21}, {"($5)", 4, -5, 0x20},       {"1e-2", 4, 0.01L, 0x10},
  };
  for (const Case& c : cases) {
    long double v;
    uint32_t code = 0;
    const int n = Parse(c.text, &v, &code);
    EXPECT_EQ(n, c.used) << c.text;
    if (c.used) {
      if (c.code != 0x7A) {
        EXPECT_NEAR(double(v), double(c.value), 1e-12) << c.text;
      }
      EXPECT_EQ(code, c.code) << c.text;
    }
    EXPECT_EQ(VsDepth(), 0) << c.text;
  }
  long double v;
  uint32_t code;
  EXPECT_EQ(Parse("3/4", &v, &code, 0, 1), 3);
  EXPECT_NEAR(double(v), 0.75, 1e-15);
  EXPECT_EQ(Parse("1 1/2", &v, &code, 0, 0), 1);
  EXPECT_EQ(EntryCurrencyIndexGet(), kNoCurrencyIndex);
}

TEST_F(Entry, EighteenDigitsRounded) {
  // 19 significant digits: the 19th rounds the 18th.
  EXPECT_EQ(ParseNumberText(19, "1234567890123456785"), 19);
  DecimalRecord r;
  ASSERT_EQ(VsPopDecimal(&r, -1), 0);
  EXPECT_EQ(std::string(r.digits, 18), "123456789012345679");
  EXPECT_EQ(ParseNumberText(19, "1234567890123456784"), 19);
  ASSERT_EQ(VsPopDecimal(&r, -1), 0);
  EXPECT_EQ(std::string(r.digits, 18), "123456789012345678");
  EXPECT_EQ(ParseNumberText(19, "9999999999999999999"), 19);
  long double v;
  VsPopFloat10(&v);
  EXPECT_EQ(v, 1e19L);
  EXPECT_EQ(ParseNumberText(0, ""), 0);
  EXPECT_EQ(VsDepth(), 0);
}

// The formula compiler's reader copies only the number's own bytes and
// converts short integers directly; the whole-entry reader always takes the
// decimal record. Both must give the same bytes used and the same bits, with
// whatever follows the number in a formula.
TEST_F(Entry, FormulaNumberReaderMatchesTheEntryReader) {
  const std::string zeros70(70, '0');
  const std::string numbers[] = {
      "0", "7", "000", "007", "12", "65535", "123456789012345678", "999999999999999999",
      "000000000000000000000000123456789012345678",  // many leading zeros
      "1234567890123456785", "1234567890123456784", "9999999999999999999", "12345678901234567890123",
      zeros70 + "5", "1" + std::string(117, '0'), "1" + std::string(118, '0'), "1" + std::string(200, '0'),
      "0." + std::string(116, '0') + "1", "0." + std::string(130, '0') + "1", "1.5", ".5", "0.1", "3.14159265358979323846",
      "1E5", "1e-5", "1E+05", "1E99", "1E999", "1E", "2e", "5%", "1.5E3%", "-5", "+5", "1E-117", "1E-118",
  };
  // Tails that end a number, as operators, references and wider
  // characters do in a formula.
  const char* tails[] = {"", "*2", "+A1", "-A1", ")", " ", ",1", "\xE9", "#AND#1"};
  for (const std::string& num : numbers) {
    long double want = 0;
    uint32_t code = 0;
    const int wantUsed = EntryParseValue(0, 0, &code, int(num.size()), num.c_str());
    if (wantUsed) VsPopFloat10(&want);
    for (const char* tail : tails) {
      const std::string text = num + tail;
      const int used = ParseNumberText(int(text.size()), text.c_str());
      ASSERT_EQ(used, wantUsed) << text;
      if (!used) continue;
      long double got = 0;
      VsPopFloat10(&got);
      EXPECT_EQ(std::memcmp(&got, &want, 10), 0) << text;
    }
    // A length that cuts the text reads only the bytes inside it.
    if (num.size() > 2) {
      const std::string cut = num.substr(0, num.size() - 1);
      long double wantCut = 0;
      const int cutUsed = EntryParseValue(0, 0, &code, int(cut.size()), cut.c_str());
      if (cutUsed) VsPopFloat10(&wantCut);
      const int used = ParseNumberText(int(cut.size()), (num + "*2").c_str());
      ASSERT_EQ(used, cutUsed) << cut;
      if (used) {
        long double got = 0;
        VsPopFloat10(&got);
        EXPECT_EQ(std::memcmp(&got, &wantCut, 10), 0) << cut;
      }
    }
    EXPECT_EQ(VsDepth(), 0) << num;
  }
}

TEST_F(Entry, Serials) {
  struct S {
    int y, m, d;
    int serial;  // 0 invalid
  } cases[] = {{0, 1, 1, 1}, {0, 2, 29, 60}, {0, 3, 1, 61}, {1, 1, 1, 367}, {1, 2, 29, 0},
               {100, 1, 1, 36526}, {199, 12, 31, 73050}, {200, 1, 1, 0}, {0, 13, 1, 0}, {4, 4, 31, 0}};
  for (const S& c : cases) {
    DateRecord d{int16_t(c.y), int16_t(c.m), int16_t(c.d)};
    const int r = DateToSerial(&d);
    EXPECT_EQ(r, c.serial ? 0 : 1);
    if (c.serial) {
      EXPECT_EQ(VsPopLong(), c.serial);
    } else {
      EXPECT_EQ(VsTopType(), kVsErr);
      VsDropOne();
    }
  }
}

TEST_F(Entry, DatesInEveryForm) {
  long double v;
  uint32_t code;
  EXPECT_EQ(Parse("29-Feb-00", &v, &code), 9);
  EXPECT_EQ(v, 60);
  EXPECT_EQ(code, 0x72u);
  EXPECT_EQ(Parse("1-jan-2000", &v, &code), 10);
  EXPECT_EQ(v, 36526);
  EXPECT_EQ(Parse("3/4/99", &v, &code), 6);  // month first
  EXPECT_EQ(code, 0x79u);
  DateRecord d;
  ASSERT_TRUE(SerialToDate(int32_t(v), &d));
  EXPECT_EQ(d.month * 100 + d.day, 304);
  EXPECT_EQ(Parse("Dec-99", &v, &code), 6);
  EXPECT_EQ(code, 0x74u);
  ASSERT_TRUE(SerialToDate(int32_t(v), &d));
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 991201);
  // Two-part dates take the default year: January 1 of this year.
  std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  EXPECT_EQ(Parse("3/4", &v, &code, 1, 0), 3);
  EXPECT_EQ(code, 0x7Au);
  ASSERT_TRUE(SerialToDate(int32_t(v), &d));
  EXPECT_EQ(d.year, tmv.tm_year);
  EXPECT_EQ(d.month * 100 + d.day, 304);
  IntlSetDateFormat(1);  // day first
  EXPECT_EQ(Parse("3/4", &v, &code), 3);
  ASSERT_TRUE(SerialToDate(int32_t(v), &d));
  EXPECT_EQ(d.month * 100 + d.day, 403);
  EXPECT_EQ(Parse("30/2/99", &v, &code), 2);  // invalid date: only the number
  IntlSetDateFormat(3);  // year-month-day with '-'
  EXPECT_EQ(Parse("2000-01-02", &v, &code), 10);
  EXPECT_EQ(v, 36527);
}

TEST_F(Entry, TimesAndTheDateTarget) {
  long double v;
  uint32_t code;
  EXPECT_EQ(Parse("12:30 AM", &v, &code), 8);
  EXPECT_NEAR(double(v), 0.5 / 24, 1e-12);
  EXPECT_EQ(code, 0x78u);
  EXPECT_EQ(Parse("12:30 pm", &v, &code), 8);
  EXPECT_NEAR(double(v), 12.5 / 24, 1e-12);
  EXPECT_EQ(Parse("11:05:30 PM", &v, &code), 11);
  EXPECT_EQ(code, 0x77u);
  EXPECT_NEAR(double(v), (23 * 3600 + 5 * 60 + 30) / 86400.0, 1e-12);
  EXPECT_EQ(Parse("13:45", &v, &code), 5);
  EXPECT_EQ(code, 0x7Cu);
  EXPECT_EQ(Parse("13:45:01", &v, &code), 8);
  EXPECT_EQ(code, 0x7Bu);
  EXPECT_EQ(Parse("24:00", &v, &code), 2);  // only the number 24
  // A date typed into a cell holding 36526.75 keeps the time of day.
  const CellAddr a = Cell("C3");
  PutNumber(a, 36526.75L);
  g_entryDateTarget = a;
  EXPECT_EQ(Parse("2-Jan-00", &v, &code), 8);
  EXPECT_NEAR(double(v), 2.75, 1e-12);
  EXPECT_EQ(Parse("10:15", &v, &code), 5);
  EXPECT_EQ(code, 0x7Cu);
  g_entryDateTarget = kNoDateTarget;
}

// A time typed without seconds into a cell whose value has seconds takes
// them from it; typed seconds win; without a target there are none.
TEST_F(Entry, TimeWithoutSecondsTakesThemFromTheTarget) {
  struct Case {
    const char* text;
    bool target;
    uint32_t code;
    int seconds;  // of the day
  } cases[] = {
      {"10:15", true, 0x7C, 10 * 3600 + 15 * 60 + 42},
      {"10:15 AM", true, 0x78, 10 * 3600 + 15 * 60 + 42},
      {"10:15:07", true, 0x7B, 10 * 3600 + 15 * 60 + 7},
      {"10:15:07 PM", true, 0x77, 22 * 3600 + 15 * 60 + 7},
      {"10:15", false, 0x7C, 10 * 3600 + 15 * 60},
  };
  const CellAddr a = Cell("D4");
  // 2 January 2000, 18:00:42.
  PutNumber(a, 36527 + (18 * 3600 + 42) / 86400.0L);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_entryDateTarget = c.target ? a : kNoDateTarget;
    long double v;
    uint32_t code;
    EXPECT_EQ(Parse(c.text, &v, &code), int(std::strlen(c.text)));
    EXPECT_EQ(code, c.code);
    EXPECT_NEAR(double(v), c.seconds / 86400.0, 1e-9);
  }
  g_entryDateTarget = kNoDateTarget;
}

TEST_F(Entry, StartsAndPrefixes) {
  for (char c : std::string("+-#(=@0123456789.")) EXPECT_EQ(EntryStartsValue(uint8_t(c)), 1) << c;
  for (char c : std::string("aZ'\"^ ")) EXPECT_EQ(EntryStartsValue(uint8_t(c)), 0) << c;
  for (char c : std::string("'\"^\\|")) EXPECT_EQ(IsLabelPrefix(uint8_t(c)), 1);
  EXPECT_EQ(IsLabelPrefix('a'), 0);
  EXPECT_EQ(EntryStartsWithWord("mar-99"), 1);
  EXPECT_EQ(EntryStartsWithWord("march"), 1);
  EXPECT_EQ(EntryStartsWithWord("hello"), 0);
}

}  // namespace
