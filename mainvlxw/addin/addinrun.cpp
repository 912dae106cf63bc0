// Macros that the host runs for an add-in: ten run records, each with a
// caller entry and a completion entry of its own that the macro reader
// calls, so that a run needs nothing of the add-in's but its routine and
// its context. The interface library starts the run; the completion tells
// it the macro's result.
#include <cstddef>
#include <utility>

#include "addinmgr.h"
#include "addinsvc.h"
#include "commands.h"
#include "macro.h"
#include "msgnum.h"

namespace {

AddinRunRecord g_runRecords[kAddinRunRecords];
AddinRunRequest g_requests[kAddinRunRecords];
AddinRunRecord* g_runFree = nullptr;
AddinRunRecord* g_runInUse = nullptr;   // newest first

// A text routine that never runs dry would hold the release for ever: a
// column of macro text has 8,192 lines, and no source gives more.
constexpr int kDrainLimit = 8192 + 1;
constexpr uint16_t kStepNext = 1;
constexpr int kRunNotStarted = 9222;   // the driver has no run entry

int indexOf(const AddinRunRecord* r) { return static_cast<int>(r - g_runRecords); }

void unlinkInUse(AddinRunRecord* r) {
  if (r->previous != nullptr) r->previous->next = r->next;
  else if (g_runInUse == r) g_runInUse = r->next;
  if (r->next != nullptr) r->next->previous = r->previous;
  r->next = r->previous = nullptr;
}

bool inUse(const AddinRunRecord* r) {
  for (const AddinRunRecord* a = g_runInUse; a != nullptr; a = a->next)
    if (a == r) return true;
  return false;
}

template <int I>
const char* callerEntry(uint16_t step) {
  AddinRunRecord& r = g_runRecords[I];
  return r.routine != nullptr ? r.routine(step, r.context) : nullptr;
}

int tellDriver() {
  AddinDriverRecord* d = AddinDriver();
  DllOps* ops = AddinDriverTable();
  if (ops->entry[kRatdDoneMacBuf - 1] == nullptr) return 0;
  d->quiet = 0;
  d->doneWord = 1;
  const int a = reinterpret_cast<RatdDoneMacBufFn>(ops->entry[kRatdDoneMacBuf - 1])(MacroRunResultTake(), d);
  d->quiet = 0;
  d->doneWord = 0;
  return a;
}

int g_doneAnswer = 0;

template <int I>
uint16_t completionEntry(uint16_t) {
  AddinRunRecordRelease(I);
  AddinRunDone();
  // The driver's answer of 2 or 4 asks the reader for the finish routine.
  return static_cast<uint16_t>(g_doneAnswer);
}

template <int... I>
void fixEntries(std::integer_sequence<int, I...>) {
  ((g_runRecords[I].caller = &callerEntry<I>, g_runRecords[I].completion = &completionEntry<I>), ...);
}

int start(int ordinal, AddinRunRoutine routine, void* context, const void* range, CellAddr cell) {
  if (!(AddinManagerFlags() & kMgrDriverOpen)) {
    if (const int r = DriverBind()) return r;
  }
  DllOps* ops = AddinDriverTable();
  if (ops->entry[ordinal - 1] == nullptr) return kRunNotStarted;
  AddinRunRecord* r = AddinRunRecordTake();
  r->context = context;
  r->routine = routine;
  AddinRunRequest& q = g_requests[indexOf(r)];
  q = AddinRunRequest{};
  q.caller = r->caller;
  q.completion = r->completion;
  q.finish = &AddinRunFinished;
  q.range = range;
  q.address = cell;
  q.record = r;
  const int a = reinterpret_cast<RatdRunMacroFn>(ops->entry[ordinal - 1])(&q, AddinDriver());
  // A run the driver cannot start never reaches its completion.
  if (a == kRunNotStarted && inUse(r)) {
    unlinkInUse(r);
    r->context = nullptr;
    r->routine = nullptr;
    r->next = g_runFree;
    g_runFree = r;
  }
  return a;
}

}  // namespace

static_assert(offsetof(AddinRunRequest, caller) == offsetof(MacroInputSource, text) &&
                  offsetof(AddinRunRequest, completion) == offsetof(MacroInputSource, completion) &&
                  offsetof(AddinRunRequest, location) == offsetof(MacroInputSource, location) &&
                  offsetof(AddinRunRequest, finish) == offsetof(MacroInputSource, continuation),
              "a request begins with a macro input source");

void AddinRunRecordsInit() {
  fixEntries(std::make_integer_sequence<int, kAddinRunRecords>{});
  g_runFree = nullptr;
  g_runInUse = nullptr;
  for (int i = kAddinRunRecords - 1; i >= 0; --i) {
    AddinRunRecord& r = g_runRecords[i];
    r.previous = nullptr;
    r.context = nullptr;
    r.routine = nullptr;
    r.next = g_runFree;
    g_runFree = &r;
  }
}

int AddinRunRecordsFreeCount() {
  int n = 0;
  for (const AddinRunRecord* r = g_runFree; r != nullptr; r = r->next) ++n;
  return n;
}

AddinRunRecord* AddinRunRecordAt(int i) { return i >= 0 && i < kAddinRunRecords ? &g_runRecords[i] : nullptr; }
bool AddinRunRecordInUse(const AddinRunRecord* record) { return record != nullptr && inUse(record); }

AddinRunRecord* AddinRunRecordTake() {
  if (g_runFree == nullptr && g_runInUse == nullptr) AddinRunRecordsInit();
  AddinRunRecord* r = g_runFree;
  if (r != nullptr) {
    g_runFree = r->next;
  } else {
    // Every record is in use: the oldest, at the end of the list, is taken back.
    r = g_runInUse;
    while (r->next != nullptr) r = r->next;
    unlinkInUse(r);
  }
  r->previous = nullptr;
  r->next = g_runInUse;
  if (g_runInUse != nullptr) g_runInUse->previous = r;
  g_runInUse = r;
  r->context = nullptr;
  r->routine = nullptr;
  return r;
}

void AddinRunRecordRelease(int i) {
  AddinRunRecord* r = AddinRunRecordAt(i);
  if (r == nullptr || !inUse(r)) return;
  for (int n = 0; r->context != nullptr && n < kDrainLimit; ++n)
    if (r->caller(kStepNext) == nullptr) break;
  unlinkInUse(r);
  r->context = nullptr;
  r->routine = nullptr;
  r->next = g_runFree;
  g_runFree = r;
}

void AddinRunDone() {
  g_doneAnswer = tellDriver();
  if (g_doneAnswer == 0) AddinRunEnd();
}

uint16_t AddinRunFinished(uint16_t flag) {
  if (flag != 0) return 0;
  AddinDriverRecord* d = AddinDriver();
  if (d->pendingCode == 0) {
    const int a = tellDriver();
    if (a == 0 || a == 4) AddinRunEnd();
  }
  const uint16_t code = d->pendingCode;
  d->pendingCode = 0;
  if (code != 0) AddinStatusMessage(code);
  return code;
}

uint16_t MacroRunResultTake() { return static_cast<uint16_t>(MacroErrorTake()); }

int AddinRunMacroBuffer(AddinRunRoutine routine, void* context) {
  return start(kRatdRunMacBuf, routine, context, nullptr, kMacroNoCell);
}
int AddinRunMacroCell(AddinRunRoutine routine, void* context, CellAddr cell) {
  return start(kRatdRunMacCell, routine, context, nullptr, cell);
}
int AddinRunMacroRange(AddinRunRoutine routine, void* context, const void* range) {
  return start(kRatdRunMacRange, routine, context, range, kMacroNoCell);
}
