// The add-in call gate and its frame stack.
#include "callgate.h"

#include "error.h"
#include "msgnum.h"

namespace {

uint16_t g_frames[kFrameStackSize];
int g_depth = 0;
uint16_t g_lastFrame = 0;
AddinModuleRecord* g_current = nullptr;

}  // namespace

int CallGateFramePush() {
  // A 51st entry would run past the stack; the call is refused instead.
  if (g_depth >= kFrameStackSize) return msg::kCallsTooDeep;
  // Without segments the frame word records the nesting level it opens.
  g_lastFrame = static_cast<uint16_t>(g_depth + 1);
  g_frames[g_depth++] = g_lastFrame;
  return 0;
}

void CallGateFramePop() {
  if (g_depth > 0) --g_depth;
}

uint32_t CallFarEntry(AddinModuleRecord* module, AddinEntry entry, uint16_t n, const void* args) {
  if (CallGateFramePush() != 0) {
    SetError(static_cast<int16_t>(msg::kCallsTooDeep));
    return 0;
  }
  AddinModuleRecord* previous = g_current;
  g_current = module;
  uint32_t result = 0;
  if (module != nullptr && entry != nullptr && (module->reason != 0 || module->callable == -1)) {
    uint16_t top = module->stackTop;
    bool exited = false;
    try {
      result = entry(args, n);
    } catch (const CallGateExit& e) {
      result = e.value;
      exited = true;
    }
    if (!exited) module->stackTop = top;
  }
  g_current = previous;
  CallGateFramePop();
  return result;
}

AddinModuleRecord* CallGateCurrentModule() { return g_current; }

AddinModuleRecord* CallGateCurrentSet(AddinModuleRecord* module) {
  AddinModuleRecord* previous = g_current;
  g_current = module;
  return previous;
}

int CallGateDepth() { return g_depth; }

uint16_t CallGateFrameAt(int i) { return i >= 0 && i < g_depth ? g_frames[i] : 0; }
