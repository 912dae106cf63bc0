// Host-service numbers of the application shell: the slots of the
// host-service table through which add-ins and the data retriever reach the
// scheduler, the main loop and the frame's interface requests.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kRequestTask4 = 229;        // RequestTask4
constexpr uint16_t kMainLoopService = 254;     // MainLoopService
constexpr uint16_t kSchedulerState = 323;      // SchedulerState
constexpr uint16_t kUiService = 339;           // UiService
constexpr uint16_t kYieldLoop = 384;           // YieldLoop
constexpr uint16_t kLoopExitRequest = 385;     // LoopExitRequest
constexpr uint16_t kScheduleTask = 570;        // ScheduleTask
constexpr uint16_t kScheduleTaskUnless = 571;  // ScheduleTaskUnless
constexpr uint16_t kUndoClearSvc = 860;        // UndoClearSvc
constexpr uint16_t kGabSessionRelease = 597;   // GabSessionRelease (exchange layer)

}  // namespace hs
