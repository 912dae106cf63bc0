// Hook chains: order, exclusive rules, bits published to the event layer,
// hooks freed with their last bit and with their module.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "addin_fixture.h"
#include "events.h"
#include "hostmodule.h"

namespace {

std::vector<int> g_ran;
uint32_t hookA(const void*, uint16_t) {
  g_ran.push_back(1);
  return 0;
}
uint32_t hookB(const void*, uint16_t) {
  g_ran.push_back(2);
  return 0;
}
uint32_t hookX(const void*, uint16_t) {
  g_ran.push_back(9);
  return 0;
}

constexpr uint16_t kGroup = 5;          // events 40 to 47
constexpr uint16_t kBefore40 = 0x0002;  // event 40 before
constexpr uint16_t kAfter40 = 0x0001;
constexpr uint16_t kBefore41 = 0x0008;

std::vector<HookNode*> chain(uint16_t g) {
  std::vector<HookNode*> v;
  for (HookNode* h = HookListHead(g); h != nullptr; h = h->next) v.push_back(h);
  return v;
}

class Hooks : public ::testing::Test {
 protected:
  void SetUp() override { g_ran.clear(); }
  void TearDown() override {
    for (uint16_t g = 0; g < kHookGroups; ++g)
      while (HookNode* h = HookListHead(g)) HostHookRemove(0, h);
    HookDispatcherSet(nullptr);
  }
  HookNode* add(AddinEntry routine, uint16_t bits, uint16_t exclusive = 0) {
    return HostHookAdd(kGroup, bits, exclusive, routine, nullptr, TestFrame(), nullptr);
  }
};

TEST_F(Hooks, AnExclusiveHookGoesAheadOfTheOthers) {
  HookNode* a = add(hookA, kBefore40);
  HookNode* b = add(hookB, kBefore40);
  HookNode* x = add(hookX, kBefore41, 1);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(chain(kGroup), (std::vector<HookNode*>{x, a, b}));
  EXPECT_EQ(x->flags & kHookDecides, kHookDecides);
  EXPECT_EQ(HookGroupOf(x), kGroup);
  EXPECT_EQ(HookBitsWord(kGroup), kBefore40 | kBefore41);
  EXPECT_EQ(RaiseEvent(40), 0);
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
}

TEST_F(Hooks, ExclusiveRules) {
  EXPECT_EQ(add(hookX, kAfter40, 1), nullptr) << "an exclusive hook takes no after bit";
  ASSERT_NE(add(hookA, kAfter40), nullptr);
  EXPECT_EQ(add(hookX, kBefore40, 1), nullptr) << "nor a before bit of an event hooked after";
  EXPECT_NE(add(hookX, kBefore41, 1), nullptr);
  HookNode* b = add(hookB, kBefore40 | kAfter40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mask, kBefore40 | kAfter40);
  HookNode* c = add(hookB, kBefore41 | 0x0004);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mask, kBefore41) << "an after bit of an event hooked before is dropped";
}

TEST_F(Hooks, AHookLeftWithNoBitsIsFreedAndItsBitsCleared) {
  HookNode* a = add(hookA, kBefore40 | kAfter40);
  HookNode* b = add(hookB, kBefore41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(HookBitsWord(kGroup), kBefore40 | kAfter40 | kBefore41);
  EXPECT_EQ(HostHookRemove(kBefore40, a), a) << "a hook with bits left stays";
  EXPECT_EQ(HookBitsWord(kGroup), kBefore40 | kBefore41);
  EXPECT_EQ(HostHookRemove(0, a), nullptr);
  EXPECT_EQ(chain(kGroup), (std::vector<HookNode*>{b}));
  EXPECT_EQ(HookBitsWord(kGroup), kBefore41);
  EXPECT_FALSE(EventPreHooked(40));
  EXPECT_EQ(HostHookRemove(0, b), nullptr);
  EXPECT_EQ(HookBitsWord(kGroup), 0);
}

TEST_F(Hooks, RefusedRegistrations) {
  EXPECT_EQ(HostHookAdd(kGroup, kBefore40, 0, nullptr, nullptr, TestFrame(), nullptr), nullptr);
  EXPECT_EQ(HostHookAdd(101, kBefore40, 0, hookA, nullptr, TestFrame(), nullptr), nullptr);
  HookNode* quiet = HostHookAdd(100, 0x0003, 0, hookA, nullptr, TestFrame(), nullptr);
  ASSERT_NE(quiet, nullptr) << "group 100 keeps hooks without event bits";
  EXPECT_EQ(chain(100), (std::vector<HookNode*>{quiet}));
}

TEST_F(Hooks, TheHooksOfAModuleGoWithIt) {
  HostModuleRec* r = HostModuleAppend(nullptr, new HostModuleRec{});
  ASSERT_NE(r, nullptr);
  r->frame.callable = -1;
  r->blockSize = kHostRecordSize;
  HookNode* mine = HostHookAdd(kGroup, kBefore40, 0, hookA, nullptr, &r->frame, nullptr);
  HookNode* other = add(hookB, kBefore41);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->module, &r->frame);
  EXPECT_EQ(HostHooksDrop(r->id), 0);
  EXPECT_EQ(chain(kGroup), (std::vector<HookNode*>{other}));
  EXPECT_EQ(HookBitsWord(kGroup), kBefore41);
  EXPECT_EQ(HostModuleUnload(r->id, 0), 0);
}

TEST_F(Hooks, ANewHookTakesTheCurrentFrameWhenNoneIsGiven) {
  static HookNode* made = nullptr;
  AddinModuleRecord frame{};
  frame.reason = -3;
  CallFarEntry(&frame, [](const void*, uint16_t) -> uint32_t {
    made = HostHookAdd(kGroup, kBefore40, 0, hookA, nullptr, nullptr, nullptr);
    return 0;
  }, 0, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->module, &frame);
  HostHookRemove(0, made);
}

}  // namespace
