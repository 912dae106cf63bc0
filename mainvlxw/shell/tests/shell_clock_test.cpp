// The clock task: date changes mark the date formulas, minute changes
// update the indicator, and the automatic-save countdown runs task 15.
#include <gtest/gtest.h>

#include <win/dos.h>

#include "filesave.h"
#include "shell_fixture.h"

namespace {
int g_marks = 0, g_indicator = 0, g_saves = 0, g_commandRunning = 0;
}
void DateFormulasMark() { ++g_marks; }
void ClockIndicatorUpdate() { ++g_indicator; }
int CommandRunFlag() { return g_commandRunning; }

namespace {

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellTestPrepare("[config]\r\nauto_save=Yes\r\nauto_save_interval=1\r\n");
    ASSERT_EQ(ShellTestStart("-q"), -1);
    TaskSet(kTaskAutoSave, [] { return uint16_t(++g_saves); });
    g_marks = g_indicator = g_saves = g_commandRunning = 0;
  }
  void TearDown() override { WinLayerTestRealClock(); }
  static void At(int day, int hour, int minute) {
    WinLayerDateTime t{2026, 12, static_cast<BYTE>(day), 0, static_cast<BYTE>(hour), static_cast<BYTE>(minute), 0, 0};
    WinLayerTestSetLocalTime(&t, 0);
  }
};

TEST_F(Clock, DayChangeMarksTheDateFormulasOnce) {
  At(21, 23, 59);
  ClockTask();
  EXPECT_EQ(g_marks, 0);   // the first day is only noted
  ClockTask();
  EXPECT_EQ(g_marks, 0);
  At(22, 0, 0);
  ClockTask();
  EXPECT_EQ(g_marks, 1);
  EXPECT_EQ(g_indicator, 2);   // the first reading and the new minute
}

TEST_F(Clock, AutoSaveRunsWhenTheCountdownEnds) {
  At(21, 10, 0);
  // One minute is 60 ticks of the clock in eighteenths of a second.
  for (int i = 0; i < 59; ++i) ClockTask();
  EXPECT_EQ(g_saves, 0);
  ClockTask();
  EXPECT_EQ(g_saves, 1);
  for (int i = 0; i < 100; ++i) ClockTask();
  EXPECT_EQ(g_saves, 1);   // the countdown is the automatic-save layer's to restart
}

// Automatic saving has one switch: the setting turns on the one that the
// save path and the property service read, and while it is off the
// countdown stands still.
TEST_F(Clock, TheSettingTurnsOnTheSwitchTheSavePathReads) {
  EXPECT_EQ(g_fileSaveState.autoSaveOn, 1);
  At(21, 10, 0);
  g_fileSaveState.autoSaveOn = 0;
  for (int i = 0; i < 70; ++i) ClockTask();
  EXPECT_EQ(g_saves, 0);
  g_fileSaveState.autoSaveOn = 1;
  for (int i = 0; i < 59; ++i) ClockTask();
  EXPECT_EQ(g_saves, 0) << "the minute left when it was switched off";
  ClockTask();
  EXPECT_EQ(g_saves, 1);
}

// A new interval starts the countdown again from its whole length.
TEST_F(Clock, ANewIntervalStartsTheCountdownAgain) {
  At(21, 10, 0);
  for (int i = 0; i < 50; ++i) ClockTask();
  ASSERT_EQ(AutoSaveIntervalSet(2, 0), 1);
  EXPECT_EQ(AutoSaveIntervalGet(), 2);
  for (int i = 0; i < 119; ++i) ClockTask();
  EXPECT_EQ(g_saves, 0);
  ClockTask();
  EXPECT_EQ(g_saves, 1);
  EXPECT_EQ(AutoSaveIntervalSet(100, 0), 0) << "a hundred minutes and more are refused";
  EXPECT_EQ(AutoSaveIntervalGet(), 2);
}

TEST_F(Clock, WhileACommandRunsTheRedisplayIsRequestedInstead) {
  At(21, 10, 0);
  g_commandRunning = 1;
  for (int i = 0; i < 70; ++i) ClockTask();
  EXPECT_EQ(g_saves, 0);
  EXPECT_TRUE(TaskTable.flags[kTaskRedisplay] & kTaskPending);
}

}  // namespace
