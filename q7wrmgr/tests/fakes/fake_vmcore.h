// What the test doubles of the core libraries record and how a test steers
// them: each double exports its state by the name "FakeState".
#pragma once
#include <vmbind.h>
#include <win/kernel.h>

#include <string>
#include <vector>

struct FakeSsState {
  WORD macroRunning = 0;
  WORD macroErrorSucceeds = 1;
  DWORD boxAnswer = 1;  // IDOK
  WORD undoState = 0;
  std::vector<std::string> calls;  // "150 text", "151 text|help", "152 text|help", "202 code"
};

struct FakeObjsState {
  ObjsSession session;  // the current session
  int live = 0;         // blocks allocated and not freed
};

using FakeStateFn = void* (*)();

// Loads the double `file` (for example "Q7WSS.DLL") from the doubles'
// folder, so that the binders find it under its module name; answers its
// state.
template <typename State>
State* LoadFake(const char* dir, const char* file) {
  HINSTANCE h = LoadLibrary((std::string(dir) + "/" + file).c_str());
  if (h < 32) return nullptr;
  auto fn = reinterpret_cast<FakeStateFn>(GetProcAddress(h, "FakeState"));
  return fn ? static_cast<State*>(fn()) : nullptr;
}
