// The program's start-up with every built subsystem wired in: it reaches
// stage 120 with their routines installed and tears down cleanly.
#include <gtest/gtest.h>

#include <win/user.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "error.h"
#include "pool.h"
#include "ritext.h"
#include "shell_fixture.h"
void WiringInstall();
// The file layer's working directory (its header cannot be included beside
// the shell's, which names other things alike).
void DirGetWorking(char* out);

namespace {

// Slot n's routine, read by copy: the scheduler's table is packed.
TaskRoutine RoutineOf(int n) {
  TaskRoutine r;
  std::memcpy(&r, reinterpret_cast<const char*>(&TaskTable) + offsetof(TaskTableState, routines) + n * sizeof r,
              sizeof r);
  return r;
}

// Starts the program's start-up with the wiring; stage 120 or a failure.
void StartWired() {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);
}

TEST(shell_wiring, StartsToStage120WithTheSubsystemsAndShutsDownCleanly) {
  StartWired();
  // The empty routine the shell leaves in the slots of missing subsystems.
  const TaskRoutine empty = RoutineOf(kTaskLinks);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(RoutineOf(kTaskTidyNow), empty);
  EXPECT_NE(RoutineOf(kTaskTidySliced), empty);
  EXPECT_NE(RoutineOf(kTaskTidyNow), RoutineOf(kTaskTidySliced));
#if VLX_WIRED_VLX_REFS
  EXPECT_NE(RoutineOf(kTaskNames), empty);
#endif
#if VLX_WIRED_VLX_CALC
  for (uint16_t n : {kTaskRecalcEntry, kTaskRecalcOrder, kTaskRecalcSlice}) EXPECT_NE(RoutineOf(n), empty) << n;
#endif
  // Idle tasks keep their idle bit; the routines run on the started program.
  for (uint16_t n : {kTaskTidyNow, kTaskTidySliced, kTaskNames, kTaskRecalcEntry, kTaskRecalcOrder, kTaskRecalcSlice})
    RunTask(n);
  EXPECT_EQ(TaskTable.flags[kTaskNames] & ~kTaskPending, kTaskIdle);

  // The error display is installed with the frame as the application window.
  const ErrorUi* ui = ErrorUiSet(nullptr);
  ASSERT_NE(ui, nullptr);
  EXPECT_NE(ui->show, nullptr);
  ErrorUiSet(ui);
  EXPECT_EQ(ErrorRecord()->appWindow, Frame.frame);

#if VLX_WIRED_VLX_FILE
  // The file layer's working directory is the start-up directory.
  char dir[160];
  DirGetWorking(dir);
  std::string start = StartupDirText;
  if (start.size() > 3 && start.back() == '\\') start.pop_back();
  EXPECT_EQ(std::string(dir), start);
#endif

  EXPECT_TRUE(ShellBoxes().empty());
  ShutdownByStage();
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(kStageComplete));
  EXPECT_EQ(PoolCount(), 0);
  EXPECT_EQ(Frame.frame, 0);
  EXPECT_EQ(Frame.resources, 0);
}

TEST(shell_wiring, FailureAfterTheNamesTearsDownWhatWasReached) {
  WiringInstall();
  ShellTestPrepare();
  StartupStepSet(kStepCellStore, [] { return 9218; });
  EXPECT_EQ(ShellTestStart("-q"), 1);
  EXPECT_EQ(StartupStage, kStageDisplay);
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(kStageDisplay));
  EXPECT_EQ(PoolCount(), 0);
  ASSERT_EQ(ShellBoxes().size(), 1u);
  EXPECT_EQ(ShellBoxes()[0].text, "Memory full");
}

}  // namespace
