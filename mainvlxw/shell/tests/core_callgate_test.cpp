// Add-in call gate: who may be called, nesting, and what a call leaves.
#include <gtest/gtest.h>

#include <cstring>

#include "callgate.h"
#include "error.h"
#include "msgnum.h"

namespace {

// Only the fields the gate's rule turns on vary; stackTop is fixed at 0x7F00 so that a test can
// check after a call that the gate put it back.
AddinModuleRecord makeModule(int16_t reason, int16_t callable, uint16_t stackSeg = 0) {
  AddinModuleRecord m{};
  m.reason = reason;
  m.callable = callable;
  m.stackTop = 0x7F00;
  m.stackSeg = stackSeg;
  m.dataSeg = 0x1234;
  return m;
}

// Adds the byte count to the argument, so 41 passed as 4 bytes gives 45, while a refused call
// gives 0. With fewer than 4 bytes args is not read and may be null.
uint32_t echo(const void* args, uint16_t n) {
  uint32_t v = 0;
  if (n >= 4) std::memcpy(&v, args, 4);
  return v + n;
}

TEST(core_CallGate, CallableRule) {
  struct Case {
    int16_t reason, callable;
    bool called;
  } cases[] = {{0, 0, false}, {0, -1, true}, {5, 0, true}, {-100, 0, true}, {0, 1, false}};
  // A nonzero reason of either sign lets the call through; with reason 0 only callable -1 does,
  // not 1.
  for (auto c : cases) {
    AddinModuleRecord m = makeModule(c.reason, c.callable);
    uint32_t arg = 41;
    EXPECT_EQ(CallFarEntry(&m, echo, 4, &arg), c.called ? 45u : 0u) << c.reason << "," << c.callable;
    EXPECT_EQ(CallGateDepth(), 0);
    EXPECT_EQ(CallGateCurrentModule(), nullptr);
  }
}

TEST(core_CallGate, NoArgumentsStillCalls) {
  AddinModuleRecord m = makeModule(1, 0, 0x2000);
  EXPECT_EQ(CallFarEntry(&m, echo, 0, nullptr), 0u);
  EXPECT_EQ(m.stackTop, 0x7F00);
}

AddinModuleRecord* g_inner = nullptr;
AddinModuleRecord* g_seen = nullptr;
int g_seenDepth = 0;

uint32_t nested(const void*, uint16_t) {
  g_seen = CallGateCurrentModule();
  g_seenDepth = CallGateDepth();
  if (g_inner != nullptr) {
    AddinModuleRecord* inner = g_inner;
    // Cleared before the inner call, so that the second run of this routine takes the other branch
    // and returns 7; left set, it would keep calling itself.
    g_inner = nullptr;
    return 100 + CallFarEntry(inner, nested, 0, nullptr);
  }
  return 7;
}

TEST(core_CallGate, NestedCallRestoresState) {
  AddinModuleRecord outer = makeModule(3, 0, 0x2000);
  AddinModuleRecord inner = makeModule(3, 0, 0x2000);
  g_inner = &inner;
  // The inner run gives 7 and the outer adds 100. Both runs write g_seen and g_seenDepth, the
  // inner one last, hence the inner module and depth 2.
  EXPECT_EQ(CallFarEntry(&outer, nested, 0, nullptr), 107u);
  EXPECT_EQ(g_seen, &inner);
  EXPECT_EQ(g_seenDepth, 2);
  EXPECT_EQ(CallGateDepth(), 0);
  EXPECT_EQ(CallGateCurrentModule(), nullptr);
  EXPECT_EQ(outer.stackTop, 0x7F00);
  EXPECT_EQ(inner.stackTop, 0x7F00);
}

int g_depthReached = 0;
AddinModuleRecord g_deep = makeModule(1, 0);

// Has no end of its own: the gate's refusal, which returns 0, stops it. Each level that ran adds
// 1, so the result counts the levels.
uint32_t recurse(const void*, uint16_t) {
  g_depthReached = CallGateDepth();
  return 1 + CallFarEntry(&g_deep, recurse, 0, nullptr);
}

TEST(core_CallGate, FiftyFirstNestingIsRefused) {
  ClearError();
  EXPECT_EQ(CallFarEntry(&g_deep, recurse, 0, nullptr), 50u);
  EXPECT_EQ(g_depthReached, kFrameStackSize);
  EXPECT_EQ(CallGateDepth(), 0);
  EXPECT_EQ(ErrorNewest(), int16_t(msg::kCallsTooDeep));
  ClearError();
}

TEST(core_CallGate, HostGateSharesTheFrameStack) {
  for (int i = 0; i < kFrameStackSize; ++i) ASSERT_EQ(CallGateFramePush(), 0);
  EXPECT_EQ(CallGateFramePush(), msg::kCallsTooDeep);
  AddinModuleRecord m = makeModule(1, 0);
  ClearError();
  EXPECT_EQ(CallFarEntry(&m, echo, 0, nullptr), 0u);
  EXPECT_EQ(ErrorNewest(), int16_t(msg::kCallsTooDeep));
  // Pops as many frames as were pushed: the refused push and the refused call took none.
  for (int i = 0; i < kFrameStackSize; ++i) CallGateFramePop();
  EXPECT_EQ(CallGateDepth(), 0);
  ClearError();
}

}  // namespace
