// Files' date stamps are serials of the worksheet's calendar: a stamp written
// today reads back as today, and as the same day in a date cell.
#include <gtest/gtest.h>

#include "datestamp.h"

namespace {

TEST(DateStamp, StampsUseTheWorksheetsSerials) {
  struct Case {
    int year, month, day;
    uint32_t serial;
  } cases[] = {{1900, 1, 1, 1}, {1900, 3, 1, 61}, {1970, 1, 1, 25569}, {2026, 12, 28, 46384}, {2099, 12, 31, 73050}};
  for (const Case& c : cases) {
    EXPECT_EQ(DateSerialOf(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
    uint16_t y = 0, m = 0, d = 0;
    DateStampSplit(c.serial, &y, &m, &d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
}

TEST(DateStamp, DaysOutsideTheCalendarGiveNoStamp) {
  EXPECT_EQ(DateSerialOf(1899, 12, 31), 0u);
  EXPECT_EQ(DateSerialOf(2100, 1, 1), 0u);
  EXPECT_EQ(DateSerialOf(2025, 2, 29), 0u);
  uint16_t y = 0, m = 0, d = 0;
  DateStampSplit(0, &y, &m, &d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000101);
  DateStampSplit(99999, &y, &m, &d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000101);
}

TEST(DateStamp, TodayIsADayOfTheCalendar) {
  uint16_t y = 0, m = 0, d = 0;
  const uint32_t today = DateSerialToday();
  ASSERT_GT(today, 0u);
  DateStampSplit(today, &y, &m, &d);
  EXPECT_EQ(DateSerialOf(y, m, d), today);
}

}  // namespace
