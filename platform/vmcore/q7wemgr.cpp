// Q7WEMGR: the version manager's event handlers, held events, timer and
// module loading (see vmcore/q7wemgr.h for the rules).
#include <vmcore/q7wemgr.h>
#include "q7wemgr_blocks.h"
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Held {
  bool posted = false;
};

struct Timer {
  EmTimerFn callback;
  DWORD interval;
  DWORD since;
};

struct State {
  std::map<std::pair<WORD, WORD>, EmHandlerFn> handlers;  // (id, priority)
  std::map<WORD, Held> held;
  std::vector<Timer> timers;
  UINT beat = 0;  // the layer's timer that looks at ours
};

// The state lives until the library is unloaded (blocks may still be freed
// late at exit, so it is not a plain static object); unloading gives it back.
State* g_state = nullptr;

State& S() {
  if (g_state == nullptr) g_state = new State();
  return *g_state;
}

__attribute__((destructor)) void StateRelease() {
  emblocks::ReleaseAll();
  delete g_state;
  g_state = nullptr;
}

// How often the layer's timer looks at the callbacks' intervals; the
// intervals themselves are measured on the tick count.
constexpr UINT kBeatMs = 20;

WORD Register(WORD id, WORD priority, EmHandlerFn handler) {
  if (priority >= kEmPriorities || !handler) return 1;
  S().handlers[{id, priority}] = handler;
  return 0;
}

WORD Unregister(WORD id, WORD priority) { return S().handlers.erase({id, priority}) ? 0 : 1; }

DWORD Deliver(WORD id, void* parameter) {
  DWORD result = 0;
  for (WORD p = 0; p < kEmPriorities; ++p) {
    auto it = S().handlers.find({id, p});
    if (it == S().handlers.end()) continue;
    DWORD r = it->second(id, parameter);
    if (r && !result) result = r;
  }
  return result;
}

DWORD Post(WORD id, WORD, void* parameter) {
  auto h = S().held.find(id);
  if (h != S().held.end()) {
    h->second.posted = true;
    return 0;
  }
  return Deliver(id, parameter);
}

void Suspend(WORD id, WORD resume) {
  State& s = S();
  if (resume != kEmResume) {
    s.held.try_emplace(id);
    return;
  }
  auto h = s.held.find(id);
  if (h == s.held.end()) return;
  bool posted = h->second.posted;
  s.held.erase(h);
  if (posted) Deliver(id, nullptr);
}

void CALLBACK Beat(HWND, UINT, UINT, DWORD) {
  DWORD now = GetTickCount();
  // A callback may start and stop timers: each is looked for again.
  std::vector<EmTimerFn> due;
  for (auto& t : S().timers)
    if (now - t.since >= t.interval) {
      t.since = now;
      due.push_back(t.callback);
    }
  for (EmTimerFn f : due) {
    auto& v = S().timers;
    if (std::any_of(v.begin(), v.end(), [&](const Timer& t) { return t.callback == f; })) f();
  }
}

void StopTimer(EmTimerFn callback) {
  State& s = S();
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.callback == callback; }),
                 s.timers.end());
  if (s.timers.empty() && s.beat) {
    KillTimer(0, s.beat);
    s.beat = 0;
  }
}

WORD StartTimer(EmTimerFn callback, DWORD interval) {
  State& s = S();
  if (!callback) return 1;
  StopTimer(callback);
  if (!s.beat) s.beat = SetTimer(0, 0, kBeatMs, Beat);
  if (!s.beat) return 1;
  s.timers.push_back({callback, interval, GetTickCount()});
  return 0;
}

WORD LoadModule(const char* file, HINSTANCE* module) {
  if (module) *module = 0;
  if (!file || !*file) return 2;
  HINSTANCE h = LoadLibrary(file);
  if (h < 32) return static_cast<WORD>(h);
  if (module) *module = h;
  return 0;
}

WORD UiActive() { return GetModuleHandle("Q7WUIMGR") ? 1 : 0; }

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kEmOrdRegister, Register)
  WINLAYER_EXPORT(kEmOrdUnregister, Unregister)
  WINLAYER_EXPORT(kEmOrdPost, Post)
  WINLAYER_EXPORT(kEmOrdSuspend, Suspend)
  WINLAYER_EXPORT(kEmOrdStartTimer, StartTimer)
  WINLAYER_EXPORT(kEmOrdStopTimer, StopTimer)
  WINLAYER_EXPORT(kEmOrdLoadModule, LoadModule)
  WINLAYER_EXPORT(kEmOrdUiActive, UiActive)
  WINLAYER_EXPORT_AS(kEmOrdNewBlock, "EmNewBlock", emblocks::NewBlock)
  WINLAYER_EXPORT_AS(kEmOrdReleaseBlock, "EmReleaseBlock", emblocks::ReleaseBlock)
  WINLAYER_EXPORT_AS(kEmOrdSetArg, "EmSetArg", emblocks::SetArg)
  WINLAYER_EXPORT_AS(kEmOrdClearArg, "EmClearArg", emblocks::ClearArg)
  WINLAYER_EXPORT_AS(kEmOrdQueryBlock, "EmQueryBlock", emblocks::QueryBlock)
WINLAYER_EXPORTS_END
