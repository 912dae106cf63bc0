// Deferred exchange work: jobs queued from inside window procedures or the
// current command and run first in, first out by scheduler task 3 once the
// command engine is ready again.
#include <win/kernel.h>

#include <new>

#include "command.h"
#include "error.h"
#include "exchange.h"
#include "redisplay.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "fileopen.h"
#include "links.h"
#include "xchg_internal.h"

namespace {

constexpr uint16_t kIndicatorBusy = 128, kIndicatorLeave = 64, kIndicatorReady = 1;
constexpr int kJobKinds = 16;

ExchangeJob* g_head = nullptr;
ExchangeJob* g_tail = nullptr;
ExchangeJobRoutine g_routines[kJobKinds] = {};

void freeText(char*& t) {
  delete[] t;
  t = nullptr;
}

}  // namespace

ExchangeJob* ExchangeJobNew() { return new (std::nothrow) ExchangeJob{}; }

ExchangeJob* ExchangeJobHead() { return g_head; }

int ExchangeJobsEmpty() { return g_head == nullptr ? 1 : 0; }

void ExchangeJobQueue(ExchangeJob* job) {
  if (job == nullptr) return;
  job->next = nullptr;
  if (g_tail) g_tail->next = job;
  else g_head = job;
  g_tail = job;
  RequestTask(kTaskLinks);
}

void ExchangeJobDrop(ExchangeJob* job) {
  if (job == nullptr) return;
  for (ExchangeJob** p = &g_head; *p; p = &(*p)->next)
    if (*p == job) {
      *p = job->next;
      if (g_tail == job) {
        g_tail = nullptr;
        for (ExchangeJob* j = g_head; j; j = j->next) g_tail = j;
      }
      break;
    }
  for (char*& t : job->texts) freeText(t);
  freeText(job->formatName);
  delete job->replacing;
  if (job->dataHandle) GlobalFree(job->dataHandle);
  if (job->itemAtom) GlobalDeleteAtom(job->itemAtom);
  delete job;
}

void ExchangeJobsClear() {
  while (g_head) ExchangeJobDrop(g_head);
}

void ExchangeJobRoutineSet(uint16_t kind, ExchangeJobRoutine routine) {
  if (kind < kJobKinds) g_routines[kind] = routine;
}

uint16_t ExchangeJobsRun() {
  // The pump below may run the tasks again: the outer run goes on.
  static bool running = false;
  if (running) return 0;
  running = true;
  LinksIdleStep();
  bool ran = false;
  uint16_t kept = 0;
  while (g_head) {
    if (!ModeIsReady() && !FileOpenInProgress()) break;
    if (!ran) {
      kept = ModeIndicatorSet(kIndicatorBusy);
      ran = true;
    }
    ExchangeJob* job = g_head;
    ExchangeJobRoutine routine = job->kind < kJobKinds ? g_routines[job->kind] : nullptr;
    const int result = routine ? routine(job) : 0;
    ExchangeJobDrop(job);
    if (result != 0) {
      if (ErrorNewest() != kXmsgNoMemory) SetError(int16_t(result));
      RequestTask4();
      break;
    }
  }
  if (g_head) {
    YieldLoop(0, 1);
    RequestTask(kTaskLinks);
  }
  if (ran) ModeIndicatorSet(uint16_t((ModeIsReady() ? kIndicatorReady : kept) | kIndicatorLeave));
  running = false;
  return 0;
}
