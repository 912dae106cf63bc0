// Event bits, raising events and the program's hook dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "error.h"
#include "events.h"
#include "msgnum.h"
#include "ritext.h"
#include <win/kernel.h>

namespace {

// A scripted hook: answers from a list, one per call, and logs its calls.
struct Script {
  // Answer i belongs to call i; calls past the end of the list answer 0, which lets the event go
  // on.
  std::vector<uint16_t> answers;
  size_t calls = 0;
  std::vector<int16_t> decides;
  std::vector<int16_t> reasons;
  // Lets the hook note its module's reason while the call is running, since the dispatcher has set
  // it back to 0 by the time RaiseEvent returns.
  AddinModuleRecord* module = nullptr;
};

// The dispatcher hands over one argument block as an untyped pointer and a size. The hook's own
// argument inside it is the Script that hook() put in the node, which is how one function serves
// all scripted hooks.
uint32_t scripted(const void* args, uint16_t n) {
  EXPECT_EQ(n, sizeof(HookCallArgs));
  HookCallArgs a;
  std::memcpy(&a, args, sizeof a);
  auto* s = static_cast<Script*>(a.hookArg);
  s->decides.push_back(a.decide);
  s->reasons.push_back(s->module != nullptr ? s->module->reason : 0);
  uint16_t r = s->calls < s->answers.size() ? s->answers[s->calls] : 0;
  ++s->calls;
  return r;
}

const char* nameOf(const AddinModuleRecord*) { return "ADDIN"; }

// Dispatcher, hook lists and pending error are process-wide. They are reset on both sides of a
// test because the lists point into nodes_, which dies with the fixture object.
class core_Events : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearError();
    HookDispatcherSet(nullptr);
    for (uint16_t k = 0; k < kEventWords; ++k) HookListSet(k, nullptr);
    HookLineLayoutSet({"", 0, 8, " ", nameOf});
    ASSERT_EQ(coretest::LoadRiCurrent(coretest::BuildRi(
                  {{4379, "Add-in errors:"}, {9300, "Bad"}, {9301, "Worse"}, {9302, "Worst"}})),
              kRiLoaded);
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    for (uint16_t k = 0; k < kEventWords; ++k) HookListSet(k, nullptr);
    ClearError();
    TextFileFreeCurrent();
  }

  // Hooks on event n, in list order, each with its own module.
  void hook(uint16_t n, std::vector<Script>& scripts, uint16_t bits, std::vector<uint8_t> flags = {}) {
    scripts_ = &scripts;
    // Both vectors get their full size before any address is taken; growing them later would move
    // the elements and break the next and module pointers.
    nodes_.assign(scripts.size(), HookNode{});
    modules_.assign(scripts.size(), AddinModuleRecord{});
    for (size_t i = 0; i < scripts.size(); ++i) {
      modules_[i].callable = 0;
      scripts[i].module = &modules_[i];
      // Two bits per event, eight events per word: for event 5 and bits 2 the mask is 2 << 10, or
      // 0x0800. The same event lies in list 5 >> 3 = 0, and event 288 in list 36 with no shift.
      nodes_[i] = {i + 1 < scripts.size() ? &nodes_[i + 1] : nullptr,
                   0,
                   i < flags.size() ? flags[i] : uint8_t(0),
                   uint16_t(bits << (2 * (n & 7))),
                   scripted,
                   &scripts[i],
                   &modules_[i]};
    }
    HookListSet(n >> 3, nodes_.empty() ? nullptr : &nodes_[0]);
    // The dispatcher has to be in place before the bits are set, since HookBitsOr answers 0 and
    // changes nothing without one.
    HookDispatcherSet(AddinHookDispatch);
    ASSERT_EQ(HookBitsOr(n, bits), 1);
  }

  std::vector<Script>* scripts_ = nullptr;
  std::vector<HookNode> nodes_;
  std::vector<AddinModuleRecord> modules_;
};

TEST_F(core_Events, BitPlacesAndInstallRules) {
  EXPECT_EQ(HookBitsSet(0, 0xFFFF), 0);   // no dispatcher: nothing changes
  EXPECT_EQ(HookBitsWord(0), 0);
  EXPECT_EQ(HookBitsOr(5, 3), 0);
  HookDispatcherSet(AddinHookDispatch);
  // Of an event's two bits, 2 asks for the call before the operation and 1 for the call after it.
  EXPECT_EQ(HookBitsOr(5, 2), 1);
  EXPECT_EQ(HookBitsWord(0), 1u << 11);   // event 5: pre bit 2*5+1
  EXPECT_TRUE(EventPreHooked(5));
  EXPECT_FALSE(EventPostHooked(5));
  // The last valid event: 791 = 98 * 8 + 7, so its post bit is bit 14 of word 98. Event 792 would
  // need word 99 and is refused.
  EXPECT_EQ(HookBitsOr(791, 1), 1);
  EXPECT_EQ(HookBitsWord(98), 1u << 14);
  EXPECT_EQ(HookBitsOr(792, 3), 0);
  EXPECT_EQ(HookBitsClear(5, 2), 1);
  EXPECT_EQ(HookBitsWord(0), 0);
  EXPECT_EQ(HookDispatcherSet(AddinHookDispatch), AddinHookDispatch);   // clearing keeps it
  // Removing the dispatcher also wipes the event bits, which is why word 98 reads 0 next.
  HookDispatcherSet(nullptr);
  EXPECT_EQ(HookBitsWord(98), 0);
  EXPECT_EQ(EventInfoWord(0), 0xFFFF);
  EXPECT_EQ(EventInfoWord(99), 0);
}

TEST_F(core_Events, PostBitAloneLetsRaiseEventPass) {
  std::vector<Script> s(1);
  s[0].answers = {9300};
  hook(480, s, 1);
  // RaiseEvent looks at pre bits alone. The hook is in the list, but with just its post bit set it
  // is not called and its 9300 never counts.
  EXPECT_EQ(RaiseEvent(480), 0);
  EXPECT_EQ(s[0].calls, 0u);
}

TEST_F(core_Events, PreHookAnswers) {
  struct Case {
    const char* what;
    // One answer list per hook: 0 lets the event go on, 1 claims the operation if the hook has
    // kHookDecides, and the larger values here are error messages. A claiming hook is called a
    // second time to do the work, hence its two entries.
    std::vector<std::vector<uint16_t>> answers;
    std::vector<uint8_t> flags;
    int result;
    std::vector<size_t> calls;
  } cases[] = {
      {"all go on", {{0}, {0}}, {}, 0, {1, 1}},
      {"1 without the flag does not stop", {{1}, {0}}, {0, 0}, 0, {1, 1}},
      {"deciding hook does it", {{1, 0}, {0}}, {kHookDecides, 0}, 1, {2, 1}},
      {"two deciders: only the first again", {{1, 0}, {1}}, {kHookDecides, kHookDecides}, 1, {2, 1}},
      {"error vetoes", {{9300}, {0}}, {}, 9300, {1, 1}},
      {"two errors", {{9300}, {9301}}, {}, 11008, {1, 1}},
      {"out of memory wins", {{9300}, {9218}}, {}, 9218, {1, 1}},
      {"decider's second call fails", {{1, 9301}}, {kHookDecides}, 9301, {2}},
  };
  for (auto& c : cases) {
    std::vector<Script> s(c.answers.size());
    for (size_t i = 0; i < s.size(); ++i) s[i].answers = c.answers[i];
    hook(5, s, 2, c.flags);
    EXPECT_EQ(RaiseEvent(5), c.result) << c.what;
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].calls, c.calls[i]) << c.what << " hook " << i;
      EXPECT_EQ(s[i].reasons[0], 5) << c.what;
    }
    EXPECT_EQ(modules_[0].reason, 0) << c.what;
    // Selects the case with two deciders. The second hook sees decide 1 because the first has
    // already claimed the event; the first hook's second call gets -1, the order to carry it out.
    if (s.size() == 2 && c.flags.size() == 2 && c.flags[1] == kHookDecides) {
      EXPECT_EQ(s[1].decides[0], 1) << c.what;
      EXPECT_EQ(s[0].decides[1], -1) << c.what;
    }
    ClearError();
    // The scripts end with this pass of the loop while the nodes still point at them; without a
    // dispatcher and event bits nothing calls them before hook() builds the next list.
    HookDispatcherSet(nullptr);
  }
}

// Three errors fold into one message whose extra text holds a heading and a line per hook. In a
// line the name and a space take 6 characters, and 22 spaces fill it up to column 28, where the
// message text starts.
TEST_F(core_Events, ThreeFailingPostHooksGive11008WithTheirLines) {
  std::vector<Script> s(3);
  s[0].answers = {9300};
  s[1].answers = {9301};
  s[2].answers = {9302};
  hook(288, s, 1);
  EXPECT_EQ(RaiseEventAfter(288, 0), msg::kManyHookErrors);
  // The list became the pending error: a heading and three lines.
  ASSERT_NE(ErrorRecord()->extraText, nullptr);
  std::string text = ErrorRecord()->extraText;
  EXPECT_EQ(ErrorRecord()->message, msg::kManyHookErrors);
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  // The last line has no newline behind it, so the loop above leaves it over.
  lines.push_back(text.substr(at));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Add-in errors:");
  // Post hooks run from the last to the first.
  EXPECT_EQ(lines[1], "ADDIN " + std::string(8 + 20 - 6, ' ') + "Worst");
  EXPECT_NE(lines[3].find("Bad"), std::string::npos);
}

TEST_F(core_Events, LaterSuccessKeepsEarlierPostHookError) {
  // The last node runs first: it fails, then the first node answers 0.
  std::vector<Script> s(2);
  s[0].answers = {0};
  s[1].answers = {9300};
  hook(288, s, 1);
  EXPECT_EQ(RaiseEventAfter(288, 0), 9300);
  EXPECT_EQ(s[0].calls, 1u);
}

TEST_F(core_Events, PostHooksOnFailedOperation) {
  std::vector<Script> s(1);
  s[0].answers = {9300};
  hook(288, s, 1);
  EXPECT_EQ(RaiseEventAfter(288, 9301), 9301);   // a failure is never replaced
  // Setting calls back to 0 replays the script from its first answer on the same installed hook.
  s[0].calls = 0;
  s[0].answers = {9218};
  // Out of memory is the one hook answer here that does replace the operation's own failure.
  EXPECT_EQ(RaiseEventAfter(288, 9301), 9218);
  s[0].calls = 0;
  s[0].answers = {1};
  EXPECT_EQ(RaiseEventAfter(288, 0), 0);         // a hook's 1 is success
  s[0].calls = 0;
  EXPECT_EQ(RaiseEventAfter(288, 1), 1);         // a non-zero prior stays
}

TEST_F(core_Events, HookOwnTextBecomesExtraText) {
  std::vector<Script> s(1);
  s[0].answers = {3};
  hook(5, s, 2);
  // Answer 3 means that the hook left its own text in the shared buffer. The test fills the buffer
  // beforehand in the hook's place, and the module name is put in front of the text.
  std::strcpy(HookMessageBuffer(), "not now");
  EXPECT_EQ(RaiseEvent(5), msg::kExtraText);
  char buf[64];
  MessageText(msg::kExtraText, buf, sizeof buf);
  EXPECT_STREQ(buf, "ADDIN not now");
}

TEST_F(core_Events, IdleHookRunsOnlyForModulesCallableWithoutReason) {
  std::vector<Script> s(1);
  s[0].answers = {9300};
  hook(0, s, 2);
  // The reason is the event number, so event 0 gives reason 0, which equals the module's callable
  // value of 0. Changing callable to -1 below lets the same hook run.
  EXPECT_EQ(RaiseEvent(0), 0);   // reason 0 and callable 0: passed over
  EXPECT_EQ(s[0].calls, 0u);
  modules_[0].callable = -1;
  EXPECT_EQ(RaiseEvent(0), 9300);
  EXPECT_EQ(s[0].calls, 1u);
}

TEST_F(core_Events, TwentyErrorLinesAtMost) {
  std::vector<Script> s(25);
  for (auto& x : s) x.answers = {9300};
  hook(5, s, 2);
  EXPECT_EQ(RaiseEvent(5), msg::kManyHookErrors);
  std::string text = ErrorRecord()->extraText;
  // Counting starts at 1 because the last line ends without a newline. The 21 lines are the
  // heading and 20 of the 25 errors.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 21u);
}

}  // namespace

namespace {

TEST_F(core_Events, MemoryRunningOutWhileCollectingGives9218) {
  std::vector<Script> s(3);
  for (auto& x : s) x.answers = {9300};
  hook(5, s, 2);
  // Makes the very next allocation fail, which hits the dispatcher while it gathers the error
  // lines. The setting is global, so -1 switches it off again before anything else allocates.
  KernelTestFailAllocAfter(0);
  int r = RaiseEvent(5);
  KernelTestFailAllocAfter(-1);
  EXPECT_EQ(r, msg::kOutOfMemory);
  EXPECT_EQ(s[2].calls, 1u);   // every hook still ran
}

}  // namespace
