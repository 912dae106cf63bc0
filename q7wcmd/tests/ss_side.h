// The spreadsheet side of the version manager started over a test host and
// stopped again, as the command processor's tests need it beneath them.
#pragma once

#include <vmcore/q7wss.h>
#include <win/win.h>

// The library started with `host` bound; below 32 when it could not load,
// 0 (and unloaded) when it loaded but would not start.
inline HINSTANCE SsSideStart(const SsHost* host) {
  HINSTANCE ss = LoadLibrary("Q7WSS");
  if (ss < 32) return ss;
  auto bind = reinterpret_cast<SsBindHostFn>(GetProcAddress(ss, "SsBindHost"));
  auto start = reinterpret_cast<SsAddinEntryFn>(GetProcAddress(ss, "AdnInitialize"));
  if (bind) bind(host);
  if (!bind || !start || start(nullptr) != 0) {
    if (bind) bind(nullptr);
    FreeLibrary(ss);
    return 0;
  }
  return ss;
}

// Ends the session and unbinds the host; the caller frees the library.
inline void SsSideStop(HINSTANCE ss) {
  if (ss < 32) return;
  if (auto stop = reinterpret_cast<SsAddinEntryFn>(GetProcAddress(ss, "AdnTerminate"))) stop(nullptr);
  if (auto bind = reinterpret_cast<SsBindHostFn>(GetProcAddress(ss, "SsBindHost"))) bind(nullptr);
}
