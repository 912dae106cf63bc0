// The main loop's scheduler: sixteen task slots, each a routine run when
// its request is pending and the loop is idle. Any layer may request a task;
// the shell owns the table.
#pragma once

#include <cstdint>

constexpr uint16_t kTaskMessage = 2128;   // the frame's scheduler message
constexpr int kTaskSlots = 16;
enum : uint16_t { kTaskPosted = 1, kTaskRunning = 2, kTaskPending = 4, kTaskIdle = 8 };
enum TaskNumbers : uint16_t {
  kTaskRedisplay = 0, kTaskRecalcEntry = 1, kTaskTidyNow = 2, kTaskLinks = 3, kTaskEngine = 4,
  kTaskAddinIdle = 5, kTaskChartRefresh = 6, kTaskChartFlush = 7, kTaskRecalcOrder = 8,
  kTaskRecalcSlice = 9, kTaskDbRefresh = 10, kTaskTidySliced = 11, kTaskNames = 12,
  kTaskAddinTimer = 13, kTaskClock = 14, kTaskAutoSave = 15,
};
using TaskRoutine = uint16_t (*)();

uint16_t* RequestTask(uint16_t n);
int ScheduleTask(uint16_t n);
int ScheduleTaskUnless(uint16_t n, uint16_t flag);
int TaskRequestCb(uint16_t n);
int RequestTask4();
void TaskRequestSelf(uint16_t flag);
uint16_t RunTask(uint16_t n);
int TasksPending();
void TaskSet(uint16_t n, TaskRoutine routine);
void LoopExitRequest();
void YieldRequest();
uint16_t CurrentTask();
// The refresh countdown of queries over outside tables, in ticks (-1 off):
// the clock task lowers it by 18 a second and runs task 10 at 0.
int32_t* DbRefreshCountdown();
