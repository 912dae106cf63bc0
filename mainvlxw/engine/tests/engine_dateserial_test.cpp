// The date serials' calendar: 1900 counted as a leap year, so every day from
// 1 March 1900 on has the serial the worksheet files and the date
// @functions of other spreadsheets give it.
#include <gtest/gtest.h>

#include "dateserial.h"

namespace {

TEST(DateSerial, KnownDaysHaveTheirSerials) {
  struct Case {
    int16_t year, month, day;
    int32_t serial;
  } cases[] = {
      {0, 1, 1, 1},        {0, 2, 28, 59},       {0, 2, 29, 60},     {0, 3, 1, 61},
      {0, 12, 31, 366},    {1, 1, 1, 367},       {70, 1, 1, 25569},  {100, 2, 29, 36585},
      {126, 12, 28, 46384}, {199, 12, 31, 73050},
  };
  for (const Case& c : cases) {
    const DateRecord d{c.year, c.month, c.day};
    EXPECT_EQ(DateRecordSerial(d), c.serial) << 1900 + c.year << "-" << c.month << "-" << c.day;
    DateRecord back{};
    ASSERT_EQ(DateSerialSplitValue(c.serial, &back), 0);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
  }
}

TEST(DateSerial, EverySerialSplitsIntoTheDayThatGivesItBack) {
  DateRecord previous{0, 1, 0};
  for (int32_t s = 1; s <= kDateSerialLast; ++s) {
    DateRecord d{};
    ASSERT_EQ(DateSerialSplitValue(s, &d), 0) << s;
    ASSERT_EQ(DateRecordSerial(d), s) << s;
    // Days follow each other: the next day, or the first of the next month.
    const bool nextDay = d.year == previous.year && d.month == previous.month && d.day == previous.day + 1;
    const bool nextMonth = d.day == 1 && ((d.year == previous.year && d.month == previous.month + 1) ||
                                          (d.year == previous.year + 1 && d.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDay || nextMonth) << s;
    previous = d;
  }
}

TEST(DateSerial, DaysOutsideTheCalendarAreRefused) {
  DateRecord d{};
  for (long double s : {0.0L, 0.5L, -1.0L, 73051.0L, 1e9L}) EXPECT_EQ(DateSerialSplitValue(s, &d), 9404) << double(s);
  EXPECT_EQ(DateSerialSplitValue(1.75L, &d), 0) << "a time of day keeps its date";
  EXPECT_EQ(d.day, 1);
  for (DateRecord bad : {DateRecord{1, 2, 29}, DateRecord{0, 13, 1}, DateRecord{0, 4, 31}, DateRecord{200, 1, 1},
                         DateRecord{-1, 12, 31}, DateRecord{5, 6, 0}})
    EXPECT_EQ(DateRecordSerial(bad), -1) << bad.year << "-" << bad.month << "-" << bad.day;
}

}  // namespace
