// A request costs one flag test and at most one post; a long loop may call
// the throttled nested pump as often as it likes.
#include <benchmark/benchmark.h>

#include <win/kernel.h>
#include <win/user.h>

#include "shell.h"

namespace {

LRESULT DropProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND BenchWindow() {
  // The static initialiser registers the class and creates the window on the first call; later
  // benchmarks share that window.
  static HWND w = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DropProc;
    wc.hInstance = KernelProgramInstance();
    wc.lpszClassName = "ShellBench";
    RegisterClass(&wc);
    return CreateWindow("ShellBench", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, KernelProgramInstance(), nullptr);
  }();
  return w;
}

void BM_RequestAlreadyRequested(benchmark::State& state) {
  SchedulerReset();
  SchedulerWindowSet(BenchWindow());
  // The first request is made outside the loop, so each timed one finds the flag already set.
  RequestTask(kTaskAddinIdle);
  for (auto _ : state) benchmark::DoNotOptimize(RequestTask(kTaskAddinIdle));
}
BENCHMARK(BM_RequestAlreadyRequested);

void BM_RequestPendingSlot(benchmark::State& state) {
  SchedulerReset();
  for (auto _ : state) {
    RequestTask(kTaskRecalcSlice);
    // Setting the slot back to idle lets the next request find it free; without this, every round
    // after the first would time the already requested case.
    TaskTable.flags[kTaskRecalcSlice] = kTaskIdle;
  }
}
BENCHMARK(BM_RequestPendingSlot);

void BM_RequestThatPosts(benchmark::State& state) {
  SchedulerReset();
  SchedulerWindowSet(BenchWindow());
  MSG msg;
  for (auto _ : state) {
    RequestTask(kTaskAddinIdle);
    // The filter with equal bounds takes out just the scheduler's message. Together with clearing
    // the flag this restores the starting state, so each round posts again and the queue doesn't
    // fill.
    PeekMessage(&msg, 0, kTaskMessage, kTaskMessage, PM_REMOVE);
    TaskTable.flags[kTaskAddinIdle] = 0;
  }
}
BENCHMARK(BM_RequestThatPosts);

void BM_RunTask(benchmark::State& state) {
  SchedulerReset();
  // The task returns at once, which leaves the cost of RunTask itself.
  TaskSet(kTaskNames, [] { return uint16_t(0); });
  for (auto _ : state) benchmark::DoNotOptimize(RunTask(kTaskNames));
}
BENCHMARK(BM_RunTask);

void BM_ThrottledYield(benchmark::State& state) {
  SchedulerReset();
  SchedulerWindowSet(BenchWindow());
  // One call before the loop uses up a pump that may be due, so the loop times the throttled path.
  YieldLoop(1, 1);
  for (auto _ : state) benchmark::DoNotOptimize(YieldLoop(1, 1));
}
BENCHMARK(BM_ThrottledYield);

}  // namespace
