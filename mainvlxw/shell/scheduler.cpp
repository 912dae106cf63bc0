// The task scheduler: 16 numbered slots that the main loop runs when their
// turn comes, so that no subsystem ever blocks the message loop.
#include "shell.h"

#include <win/kernel.h>
#include <initializer_list>
#include <win/user.h>

#include "command.h"
#include "events.h"
#include "neighbours.h"
#include "view.h"

TaskTableState TaskTable;

namespace {
HWND g_schedWindow = 0;

// Slots whose request posts message 2128; the others only set pending.
bool PostsMessage(uint16_t n) {
  return (n >= 3 && n <= 7) || n == 10 || n == 13 || n == 14 || n == 15;
}

uint16_t AddinIdleTask() {
  // The display layer's idle hook takes the sheet's pending mouse event.
  MouseEventPoll();
  // The add-ins' idle event is event 0.
  return static_cast<uint16_t>(RaiseEvent(0, nullptr));
}
uint16_t EmptyTask() { return 0; }
}  // namespace

void SchedulerReset() {
  TaskTable = TaskTableState{};
  for (int i = 8; i < kTaskSlots; ++i) TaskTable.flags[i] = kTaskIdle;
}

namespace {
struct SchedulerInit {
  SchedulerInit() { SchedulerReset(); }
} g_schedulerInit;
}  // namespace

HWND SchedulerWindow() { return g_schedWindow; }
void SchedulerWindowSet(HWND frame) { g_schedWindow = frame; }

uint16_t* RequestTask(uint16_t n) {
  if (n >= kTaskSlots) return nullptr;
  uint16_t& f = TaskTable.flags[n];
  if ((f & (kTaskPosted | kTaskPending)) == 0) {
    if (PostsMessage(n)) {
      // Without the frame, or when the post fails, the slot stays free so
      // that a later request tries again: a posted bit without its message
      // would block the slot for good.
      if (g_schedWindow && PostMessage(g_schedWindow, kTaskMessage, n, 0))
        f = static_cast<uint16_t>(f | kTaskPosted);
    } else {
      f = static_cast<uint16_t>(f | kTaskPending);
    }
  }
  return &f;
}

int ScheduleTask(uint16_t n) {
  if (n == kTaskRedisplay && InteractiveReadyTest() == 1) return 0;
  RequestTask(n);
  return 0;
}

int ScheduleTaskUnless(uint16_t n, uint16_t flag) {
  if (flag == 0) RequestTask(n);
  return 0;
}

int TaskRequestCb(uint16_t n) {
  RequestTask(n);
  return 0;
}

int RequestTask4() {
  RequestTask(kTaskEngine);
  return 0;
}

void TaskRequestSelf(uint16_t flag) {
  if (flag == 0) RequestTask(TaskTable.current);
}

uint16_t RunTask(uint16_t n) {
  if (n >= kTaskSlots) return 0;
  const uint8_t savedCurrent = TaskTable.current;
  const uint8_t savedUrgent = TaskTable.urgentAtStart;
  TaskTable.current = static_cast<uint8_t>(n);
  uint16_t& f = TaskTable.flags[n];
  f = static_cast<uint16_t>((f & ~kTaskPosted) | kTaskRunning);
  TaskTable.abort = 0;
  TaskTable.yieldRequest = 0;
  uint8_t urgent = 0;
  if (n >= 3)
    for (int i = 0; i < 3; ++i)
      if (TaskTable.flags[i] & kTaskPending) urgent = 1;
  TaskTable.urgentAtStart = urgent;
  const TaskRoutine routine = TaskTable.routines[n];
  const uint16_t result = routine ? routine() : 0;
  TaskTable.urgentAtStart = savedUrgent;
  f = static_cast<uint16_t>(f & ~kTaskRunning);
  TaskTable.current = savedCurrent;
  return result;
}

int TasksPending() {
  if (TaskTable.abort) return 1;
  for (int i = 0; i < TaskTable.current && i < kTaskSlots; ++i) {
    const uint16_t f = TaskTable.flags[i];
    // Urgent slots that were pending when this task started do not stop it.
    const uint16_t counted = (i < 3 && TaskTable.urgentAtStart) ? kTaskPosted : (kTaskPosted | kTaskPending);
    if (f & counted) return 1;
  }
  return 0;
}

void TaskSet(uint16_t n, TaskRoutine routine) {
  if (n < kTaskSlots) TaskTable.routines[n] = routine;
}

void LoopExitRequest() {
  TaskTable.exitWord = 1;
  TaskTable.abort = 1;
}

void YieldRequest() { TaskTable.yieldRequest = 1; }
uint16_t CurrentTask() { return TaskTable.current; }
TaskTableState* SchedulerState() { return &TaskTable; }

int TaskTableInit() {
  // Slots of subsystems that are not built yet keep an empty routine; each
  // subsystem installs its own with TaskSet when its work lands.
  TaskSet(kTaskRedisplay, ViewRedisplayNow);
  for (uint16_t n : {kTaskRecalcEntry, kTaskTidyNow, kTaskLinks, kTaskEngine, kTaskRecalcOrder,
                     kTaskRecalcSlice, kTaskDbRefresh, kTaskTidySliced, kTaskNames, kTaskAutoSave})
    if (!TaskTable.routines[n]) TaskSet(n, EmptyTask);
  TaskSet(kTaskEngine, EngineStepTask);
  TaskSet(kTaskAddinIdle, AddinIdleTask);
  TaskSet(kTaskAddinTimer, AddinIdleTask);
  TaskSet(kTaskClock, ClockTask);
  StartupStage = kStageTasks;
  AutoSaveConfigRead();
  return 0;
}
