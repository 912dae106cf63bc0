/*
 * Checks tick counts and local time on the real clock and on one set by the test, returning to the
 * real clock so that set times do not leak into later tests.
 */
#include <win/dos.h>

#include <gtest/gtest.h>

TEST(DosClock, TickCountIsMonotonic) {
  WinLayerTestRealClock();
  DWORD a = WinLayerTickCount();
  DWORD b = WinLayerTickCount();
  EXPECT_GE(b, a);
}

TEST(DosClock, FixedAndSteppingTicks) {
  WinLayerTestSetTicks(1000, 0);
  EXPECT_EQ(WinLayerTickCount(), 1000u);
  EXPECT_EQ(WinLayerTickCount(), 1000u);
  // The step applies after each read: 0xFFFFFFF0, then 0xFFFFFFFA, then 0x100000004, which is 4 in
  // 32 bits.
  WinLayerTestSetTicks(0xFFFFFFF0u, 10);
  EXPECT_EQ(WinLayerTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(WinLayerTickCount(), 0xFFFFFFFAu);
  EXPECT_EQ(WinLayerTickCount(), 4u);  // wraps like GetTickCount
  WinLayerTestRealClock();
}

TEST(DosClock, FixedLocalTimeAndWeekday) {
  // The weekday goes in as 0 and is worked out from the date.
  WinLayerDateTime start{1994, 3, 15, 0, 23, 59, 59, 95};
  WinLayerTestSetLocalTime(&start, 100);
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  EXPECT_EQ(t.year, 1994); EXPECT_EQ(t.month, 3); EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.weekday, 2);  // a Tuesday
  EXPECT_EQ(t.hour, 23); EXPECT_EQ(t.minute, 59); EXPECT_EQ(t.second, 59); EXPECT_EQ(t.hundredths, 95);
  WinLayerLocalTime(&t);  // stepped 100 ms: over midnight
  EXPECT_EQ(t.day, 16); EXPECT_EQ(t.hour, 0); EXPECT_EQ(t.minute, 0); EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 5);
  EXPECT_EQ(t.weekday, 3);
  WinLayerDateTime leap{2000, 2, 28, 0, 23, 59, 59, 99};
  WinLayerTestSetLocalTime(&leap, 10);
  // This read still gives 28 February; the next one crosses midnight.
  WinLayerLocalTime(&t);
  WinLayerLocalTime(&t);
  EXPECT_EQ(t.month, 2); EXPECT_EQ(t.day, 29);
  WinLayerTestRealClock();
}

TEST(DosClock, RealLocalTimeIsSane) {
  WinLayerTestRealClock();
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  EXPECT_GE(t.year, 2020);
  EXPECT_LE(t.hundredths, 99);
  EXPECT_LE(t.weekday, 6);
}
