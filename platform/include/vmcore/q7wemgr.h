// The event manager Q7WEMGR of the version manager's core, bound by ordinal:
// event handlers by id and priority, held events, the timer, module loading.
//
// Events: one handler per id and priority (0, 1, 2); registering again
// replaces it. EmPost calls the id's handlers at once, priority 0 first;
// every handler is called and the first non-zero result is the post's.
// Handlers may register and remove handlers while a post runs: a handler
// removed before its turn is not called, one added is called from the next
// post on.
//
// Held events: while an id is suspended its posts call nothing and answer
// 0. Resuming delivers the event once when any post was held; its parameter
// belonged to its poster and may be gone, so the handlers then get a null
// parameter. An id is held or not: suspending it again changes nothing.
//
// The timer runs on the layer's tick count (GetTickCount, a test's clock in
// tests): a callback is called when its interval has passed since it was
// started or last called, checked while the program handles its messages.
#pragma once
#include <win/wintypes.h>

constexpr WORD kEmOrdRegister = 10;    // (id, priority, handler) -> 0, 1 refused
constexpr WORD kEmOrdUnregister = 11;  // (id, priority) -> 0, 1 none was registered
constexpr WORD kEmOrdPost = 12;        // (id, flag, far parameter) -> the first non-zero handler result, else 0
constexpr WORD kEmOrdSuspend = 13;     // (id, 0 suspend / 1 resume)
constexpr WORD kEmOrdStartTimer = 14;  // (callback, interval in ms) -> 0, 1 refused
constexpr WORD kEmOrdStopTimer = 15;   // (callback)
constexpr WORD kEmOrdLoadModule = 16;  // (file name, out module) -> 0, or LoadLibrary's error below 32
constexpr WORD kEmOrdUiActive = 18;    // () -> non-zero when the interface library Q7WUIMGR is loaded

constexpr WORD kEmPriorities = 3;
constexpr WORD kEmSuspend = 0, kEmResume = 1;

using EmHandlerFn = DWORD (*)(WORD id, void* parameter);
using EmTimerFn = void (*)();
using EmRegisterFn = WORD (*)(WORD id, WORD priority, EmHandlerFn handler);
using EmUnregisterFn = WORD (*)(WORD id, WORD priority);
using EmPostFn = DWORD (*)(WORD id, WORD flag, void* parameter);
using EmSuspendFn = void (*)(WORD id, WORD resume);
using EmStartTimerFn = WORD (*)(EmTimerFn callback, DWORD interval);
using EmStopTimerFn = void (*)(EmTimerFn callback);
using EmLoadModuleFn = WORD (*)(const char* file, HINSTANCE* module);
using EmUiActiveFn = WORD (*)();
