// Day numbers and ISO texts, and texts between the Windows character set
// and UTF-8: the conversions every value of the driver passes through.
#include <gtest/gtest.h>

#include <cmath>

#include "sqltext.h"

namespace {

// Checks the driver's text conversions in both directions: day numbers to ISO texts and back, and
// Windows-1252 texts to UTF-8 and back. It also pins down which texts and day numbers must be
// refused.
TEST(SqlText, DayNumbersAndIsoTextsRoundTrip) {
  struct Case {
    double day;
    const char* iso;
  };
  const Case cases[] = {
      {0, "1899-12-30"},       {1, "1899-12-31"},          {2, "1900-01-01"},
      {60, "1900-02-28"},      {61, "1900-03-01"},         {25689, "1970-05-01"},
      {36585, "2000-02-29"},   {36925.5, "2001-02-03 12:00:00"}, {0.75, "18:00:00"},
      {2958465, "9999-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iso);
    std::string iso;
    ASSERT_TRUE(DayToIso(c.day, &iso));
    EXPECT_EQ(iso, c.iso);
    double day = -1;
    ASSERT_TRUE(IsoToDay(c.iso, &day));
    EXPECT_DOUBLE_EQ(day, c.day);
  }
  // The T separator and a time without seconds are accepted: 06:00 is a quarter day, hence .25.
  double day = 0;
  EXPECT_TRUE(IsoToDay("2001-02-03T06:00", &day));
  EXPECT_DOUBLE_EQ(day, 36925.25);
  // A time alone has day 0. Half a second is 0.5 / 86400 of a day, which a double cannot hold
  // exactly, so this compares with a tolerance.
  EXPECT_TRUE(IsoToDay("12:00:00.5", &day));
  EXPECT_NEAR(day, 0.5 + 0.5 / 86400, 1e-12);
}

TEST(SqlText, WhatIsNoDateIsRefused) {
  const char* texts[] = {"1900-02-29", "2001-13-01", "2001-04-31", "2001-1-01", "01/02/2001",
                         "2001-02-03 25:00", "2001-02-03x", "", "12:60", "abc"};
  for (const char* t : texts) {
    double day = 0;
    EXPECT_FALSE(IsoToDay(t, &day)) << t;
  }
  std::string iso;
  // Both ends are closed: -1 lies before day 0, 3e6 beyond 2958465, the last day of year 9999. NaN
  // compares false with every bound, so it needs its own case.
  EXPECT_FALSE(DayToIso(-1, &iso));
  EXPECT_FALSE(DayToIso(3e6, &iso));
  EXPECT_FALSE(DayToIso(std::nan(""), &iso));
}

TEST(SqlText, WindowsTextsBecomeUtf8AndBack) {
  EXPECT_EQ(AnsiToUtf8("Caf\xe9 \x80 \x93x\x94"), "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
  EXPECT_EQ(Utf8ToAnsi("Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"), "Caf\xe9 \x80 \x93x\x94");
  // Characters Windows-1252 lacks and broken sequences become '?'.
  EXPECT_EQ(Utf8ToAnsi("\xe6\x97\xa5 \xc3 \xff"), "? ? ?");
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    std::string back = Utf8ToAnsi(AnsiToUtf8(one));
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;   // unassigned
    EXPECT_EQ(back, one) << c;
  }
}

}  // namespace
