// The start-up in its stages and the teardown of exactly the stages reached.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/user.h>

#include <fstream>
#include <iterator>

#include "error.h"
#include "events.h"
#include "pool.h"
#include "runloop.h"
#include "shell_fixture.h"

namespace {

TEST(shell_startup, CompletesAtStage120WithTheFrame) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("book.vw4 -q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  EXPECT_EQ(StartupStage, kStageComplete);
  EXPECT_EQ(ShellFlags & (kShellDisplay | kShellKeyboard), kShellDisplay | kShellKeyboard);
  EXPECT_EQ(ShellFlags & kShellShutdown, 0);
  EXPECT_TRUE(IsWindow(g_frameHandles.frame));
  EXPECT_TRUE(IsWindowVisible(g_frameHandles.frame));
  EXPECT_TRUE(IsWindow(g_frameHandles.mdiClient));
  EXPECT_TRUE(IsWindowVisible(g_frameHandles.mdiClient));
  EXPECT_NE(GetMenu(g_frameHandles.frame), 0);
  EXPECT_GE(GetMenuItemCount(GetMenu(g_frameHandles.frame)), 10);
  EXPECT_STREQ(StartupSwitches()->file, "book.vw4");
  EXPECT_EQ(WelcomeSkip.skipNow, 1);
  char title[64];
  GetWindowText(g_frameHandles.frame, title, sizeof title);
  EXPECT_STREQ(title, "Tarso Velox Release 5");
  EXPECT_TRUE(ShellBoxes().empty());
  // Task 4 was requested at the end: it posts the scheduler message.
  EXPECT_TRUE(TaskTable.flags[kTaskEngine] & kTaskPosted);
}

// The welcome command is run from the sheet's context only when its
// resources carry it: a start without one shows no error box.
TEST(shell_startup, AWelcomeCommandTheContextLacksRunsNothingAndReportsNothing) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  ClearError();
  EXPECT_EQ(CurrentContextCommandIfDefined(518), 0);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(ShellBoxesBeyondStartupTools().empty());
}

TEST(shell_startup, MissingSettingsFileIsFatalWithItsLiteralText) {
  ShellTestPrepare();
  EXPECT_EQ(ShellTestStart("-i C:\\NOWHERE\\NONE.INI"), 1);
  ASSERT_EQ(ShellBoxes().size(), 1u);
  EXPECT_EQ(ShellBoxes()[0].text, "Cannot load VEVO5.INI file");
  EXPECT_EQ(ShellBoxes()[0].caption, "");
  EXPECT_EQ(StartupStage, kStageMemory);
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(kStageMemory));
}

// A failure injected in the step right after each stage is stored: the
// teardown runs exactly the chain of that stage and the exit code is 1.
class FailAfterStage : public ::testing::TestWithParam<int> {};

int FailWithMemory() { return 9218; }

TEST_P(FailAfterStage, TearsDownExactlyTheStagesReached) {
  const int id = GetParam();
  // The stage stored last before step `id` runs.
  uint16_t reached = 0;
  for (int i = 0; i < id; ++i)
    if (StartupStepAt(i)->stageAfter) reached = StartupStepAt(i)->stageAfter;
  ShellTestPrepare();
  StartupStepSet(id, FailWithMemory);
  EXPECT_EQ(ShellTestStart("-q"), 1);
  EXPECT_EQ(StartupStage, reached);
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(reached)) << "step " << StartupStepAt(id)->name;
  EXPECT_TRUE(ShellFlags & kShellShutdown);
  ASSERT_FALSE(ShellBoxes().empty());
  // Before the texts exist the box cannot say more than the number.
  if (reached >= kStageTexts) {
    EXPECT_EQ(ShellBoxes().back().text, "Memory full");
  }
  EXPECT_EQ(ShellBoxes().back().type & 0xF0, 0x10u);
  // Windows exist only from stage 65 on, and are gone after the teardown.
  EXPECT_EQ(g_frameHandles.frame, 0);
  EXPECT_EQ(g_frameHandles.resources, 0);
  EXPECT_EQ(ShellFlags & kShellKeyboard ? 1 : 0, reached >= kStageCountry ? 1 : 0);
}

// The first step after each stage value.
INSTANTIATE_TEST_SUITE_P(shell_startup, FailAfterStage,
                         ::testing::Values(kStepMemory, kStepSwitches, kStepTexts, kStepUndo, kStepTaskTable,
                                           kStepCountryDriver, kStepHandles, kStepAddinRecord, kStepDisplay,
                                           kStepSkipRules, kStepViews, kStepCommandEngine, kStepPrintSettings,
                                           kStepFinishTasks, kStepShowFrame, kStepPostInstall),
                         [](const ::testing::TestParamInfo<int>& i) {
                           std::string n = StartupStepAt(i.param)->name;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(shell_startup, FailureAtStage50TouchesNoWindow) {
  ShellTestPrepare();
  StartupStepSet(kStepHandles, FailWithMemory);
  EXPECT_EQ(ShellTestStart(""), 1);
  EXPECT_EQ(StartupStage, kStageCountry);
  const uint32_t steps = ShutdownStepsRun();
  EXPECT_FALSE(steps & (1u << 9));   // no user-interface teardown
  EXPECT_FALSE(steps & (1u << 8));
  EXPECT_TRUE(steps & (1u << 10));   // keyboard layer ended
  EXPECT_TRUE(steps & (1u << 13));   // pools freed
  EXPECT_EQ(PoolCount(), 0);
}

TEST(shell_startup, SecondShutdownDoesNothing) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  ShutdownByStage();
  EXPECT_EQ(PoolCount(), 0);
  EXPECT_EQ(g_frameHandles.frame, 0);
  // Pools made again after the teardown survive a second call.
  ASSERT_EQ(MemoryInit(), 0);
  const int pools = PoolCount();
  ShutdownByStage();
  EXPECT_EQ(PoolCount(), pools);
  EXPECT_GT(pools, 0);
}

int g_exitAnswer = 0;
int ExitHook(EventRecord* r) { return r->block->event == kEventExit && r->block->phase == 0 ? g_exitAnswer : 0; }

TEST(shell_startup, Event5AnsweredOneKeepsTheProgramRunning) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  HookDispatcherSet(ExitHook);
  HookBitsOr(kEventExit, 2);
  g_exitAnswer = 1;
  EXPECT_EQ(OrderlyExit(), 0);
  EXPECT_EQ(ShellFlags & kShellShutdown, 0);
  EXPECT_TRUE(IsWindow(g_frameHandles.frame));
  // Alt+F4 reaches the same exit through the frame and is refused too.
  SendMessage(g_frameHandles.frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(g_frameHandles.frame));
  // The main loop goes on: a task still runs, and the loop ends by request.
  static int ran = 0;
  TaskSet(kTaskAddinIdle, [] {
    ++ran;
    LoopExitRequest();
    return uint16_t(0);
  });
  RequestTask(kTaskAddinIdle);
  EXPECT_EQ(MainLoop(), 0);
  EXPECT_EQ(ran, 1);
  // A hook's message is returned; without a refusal the exit ends the
  // program with code 0 after the full teardown.
  g_exitAnswer = 9218;
  EXPECT_EQ(OrderlyExit(), 9218);
  g_exitAnswer = 0;
  int code = -1;
  try {
    OrderlyExit();
  } catch (const ShellExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(kStageComplete));
  EXPECT_EQ(g_frameHandles.frame, 0);
}

// The started frame, drawn headless, matches the picture kept with the tests.
TEST(shell_startup, FrameMatchesGoldenImage) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/shell_frame.png";
  ASSERT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/shell_frame.png";
  std::ifstream a(out, std::ios::binary), b(golden, std::ios::binary);
  ASSERT_TRUE(b) << "no golden image; the capture is " << out;
  std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  EXPECT_TRUE(got == want) << "capture differs from the golden image; see " << out;
}

}  // namespace
