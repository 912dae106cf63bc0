// The scheduler and the main loop's order of work.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "shell.h"

namespace {

std::string g_trace;

LRESULT TestFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kTaskMessage) {
    RunTask(w);
    return 0;
  }
  if (m == WM_COMMAND && w == 77) {
    g_trace += "m";
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    SchedulerReset();
    g_trace.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = TestFrameProc;
    wc.hInstance = KernelProgramInstance();
    wc.lpszClassName = "SchedTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("SchedTestFrame", "t", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, KernelProgramInstance(),
                          nullptr);
    ASSERT_NE(frame_, 0);
    SchedulerWindowSet(frame_);
  }
  void TearDown() override {
    WinLayerTestRealClock();
    DestroyWindow(frame_);
  }
  int QueuedTaskMessages() {
    MSG msg;
    int n = 0;
    while (PeekMessage(&msg, frame_, kTaskMessage, kTaskMessage, PM_REMOVE)) ++n;
    return n;
  }
  HWND frame_ = 0;
};

uint16_t Trace0() {
  g_trace += "0";
  return 0;
}
uint16_t Trace5() {
  g_trace += "5";
  return 0;
}
uint16_t Trace8AndStop() {
  g_trace += "8";
  LoopExitRequest();
  return 0;
}

TEST_F(Scheduler, IdleSlotsCarryTheirFlagFromTheStart) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TaskTable.flags[i], 0) << i;
  for (int i = 8; i < 16; ++i) EXPECT_EQ(TaskTable.flags[i], kTaskIdle) << i;
  EXPECT_EQ(RequestTask(9), &TaskTable.flags[9]);
  EXPECT_EQ(TaskTable.flags[9], kTaskIdle | kTaskPending);
}

TEST_F(Scheduler, Task5RequestedTwicePostsOneMessage) {
  RequestTask(5);
  RequestTask(5);
  EXPECT_EQ(TaskTable.flags[5], kTaskPosted);
  EXPECT_EQ(QueuedTaskMessages(), 1);
}

TEST_F(Scheduler, RequestBeforeTheFrameExistsLeavesTheSlotFree) {
  SchedulerWindowSet(0);
  RequestTask(4);
  EXPECT_EQ(TaskTable.flags[4], 0);
  SchedulerWindowSet(frame_);
  RequestTask(4);
  EXPECT_EQ(TaskTable.flags[4], kTaskPosted);
}

TEST_F(Scheduler, PendingAndPostedSlotsAsTheTableSays) {
  for (uint16_t n = 0; n < 16; ++n) RequestTask(n);
  for (uint16_t n = 0; n < 16; ++n) {
    const bool posts = (n >= 3 && n <= 7) || n == 10 || n >= 13;
    EXPECT_EQ((TaskTable.flags[n] & kTaskPosted) != 0, posts) << n;
    EXPECT_EQ((TaskTable.flags[n] & kTaskPending) != 0, !posts) << n;
  }
  EXPECT_EQ(QueuedTaskMessages(), 9);
}

TEST_F(Scheduler, Task0RunsFirstAndTask8AfterTheQueueIsEmpty) {
  TaskSet(0, Trace0);
  TaskSet(8, Trace8AndStop);
  PostMessage(frame_, WM_COMMAND, 77, 0);
  RequestTask(8);
  RequestTask(0);
  EXPECT_EQ(MainLoop(), 0);
  EXPECT_EQ(g_trace, "0m8");
  EXPECT_EQ(TaskTable.exitWord, 0);
  EXPECT_EQ(TaskTable.flags[8], kTaskIdle);
}

TEST_F(Scheduler, YieldLoopWithoutTasksLeavesTheSchedulerMessageQueued) {
  TaskSet(5, Trace5);
  RequestTask(5);
  PostMessage(frame_, WM_COMMAND, 77, 0);
  YieldLoop(0, 0);
  EXPECT_EQ(g_trace, "m");
  EXPECT_EQ(QueuedTaskMessages(), 1);
}

TEST_F(Scheduler, YieldLoopWithTasksRunsThem) {
  TaskSet(5, Trace5);
  TaskSet(0, Trace0);
  RequestTask(5);
  RequestTask(0);
  EXPECT_EQ(YieldLoop(0, 1), 0);
  EXPECT_EQ(g_trace, "05");
}

TEST_F(Scheduler, ThrottledYieldWithin100msReturnsAtOnce) {
  WinLayerTestSetTicks(100000, 0);
  PostMessage(frame_, WM_COMMAND, 77, 0);
  YieldLoop(1, 0);
  EXPECT_EQ(g_trace, "m");
  WinLayerTestSetTicks(100050, 0);
  PostMessage(frame_, WM_COMMAND, 77, 0);
  EXPECT_EQ(YieldLoop(1, 0), 0);
  EXPECT_EQ(g_trace, "m");   // 50 ms later: nothing pumped
  WinLayerTestSetTicks(100100, 0);
  YieldLoop(1, 0);
  EXPECT_EQ(g_trace, "mm");
}

int g_pendingSeen[3];
uint16_t Task9Probe() {
  g_pendingSeen[0] = TasksPending();
  RequestTask(10);
  RequestTask(12);
  g_pendingSeen[1] = TasksPending();
  RequestTask(0);
  g_pendingSeen[2] = TasksPending();
  return 0;
}

TEST_F(Scheduler, TasksPendingCountsOnlyLowerSlots) {
  TaskSet(9, Task9Probe);
  RunTask(9);
  EXPECT_EQ(g_pendingSeen[0], 0);
  EXPECT_EQ(g_pendingSeen[1], 0);   // 10 and 12 are above 9
  EXPECT_EQ(g_pendingSeen[2], 1);   // 0 interrupts everything
  EXPECT_EQ(TaskTable.flags[9], kTaskIdle);
}

TEST_F(Scheduler, UrgentTaskPendingAtStartDoesNotStopTask9) {
  TaskSet(9, Task9Probe);
  RequestTask(1);
  RunTask(9);
  EXPECT_EQ(g_pendingSeen[0], 0);
  EXPECT_EQ(g_pendingSeen[2], 0);   // urgent slots ignored while the byte is set
  EXPECT_EQ(TaskTable.urgentAtStart, 0);
}

TEST_F(Scheduler, AbortMakesTasksPendingAnswerOne) {
  TaskTable.abort = 1;
  EXPECT_EQ(TasksPending(), 1);
}

uint16_t NestedExit() {
  g_trace += "n";
  LoopExitRequest();
  return 0;
}
uint16_t OuterYield() {
  g_trace += "o";
  TaskSet(2, NestedExit);
  RequestTask(2);
  YieldLoop(0, 1);   // the nested pump ends at the exit request
  g_trace += "r";
  return 0;
}
uint16_t Stop() {
  g_trace += "s";
  LoopExitRequest();
  return 0;
}

TEST_F(Scheduler, ExitRequestInsideANestedPumpEndsOnlyThatPump) {
  TaskSet(8, OuterYield);
  TaskSet(9, Stop);
  RequestTask(8);
  RequestTask(9);
  MainLoop();
  EXPECT_EQ(g_trace, "onrs");
}

TEST_F(Scheduler, RunTaskKeepsAndRestoresTheCurrentTask) {
  static uint8_t inner = 0xFF;
  TaskSet(3, [] {
    inner = CurrentTask();
    return uint16_t(7);
  });
  TaskTable.current = 12;
  EXPECT_EQ(RunTask(3), 7);
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(CurrentTask(), 12);
}

TEST_F(Scheduler, SelfRequestWhileRunningRunsAgainLater) {
  static int runs = 0;
  TaskSet(11, [] {
    if (++runs < 3) TaskRequestSelf(0);
    else LoopExitRequest();
    return uint16_t(0);
  });
  RequestTask(11);
  MainLoop();
  EXPECT_EQ(runs, 3);
}

}  // namespace
