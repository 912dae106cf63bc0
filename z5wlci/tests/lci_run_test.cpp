// Runs of an add-in's registered @functions and macro commands: the
// routine on the add-in's stack with its arguments on the value stack, the
// result it sets, and the stack settled as the evaluator expects.
#include <win/kernel.h>

#include <string>
#include <vector>

#include "lci_fixture.h"

namespace {

struct Seen {
  int calls = 0;
  uint32_t userData = 0;
  uint16_t count = 0;
  AddinRecord* current = nullptr;
  bool frame = false;
  int level = -2;
};
Seen g_seen;
uint32_t (*g_then)(XciContext*) = nullptr;

uint32_t watch(XciContext* c, uint32_t userData, uint16_t count) {
  ++g_seen.calls;
  g_seen.userData = userData;
  g_seen.count = count;
  g_seen.current = c->current;
  g_seen.frame = c->runFrame != nullptr;
  g_seen.level = c->driver->level;
  return g_then != nullptr ? g_then(c) : 0;
}

class Run : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    g_seen = Seen{};
    g_then = nullptr;
    script_.routine = &watch;
    Open();
    ASSERT_EQ(Load("TADDIN"), 2) << "loaded, with a main entry";
    addin_ = Find("TADDIN");
    ASSERT_NE(addin_, nullptr);
    ASSERT_EQ(RATDRUNINIT(&rec()), 0);
    routine_ = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandle("TADDIN"), "AdnTestRoutine"));
    ASSERT_NE(routine_, nullptr);
    block_ = AddinRegistrationBlock{0x1234, addin_};
  }
  // The value stack: a value under the run's two arguments.
  void Arguments() { Host().values = {"under", "1", "2"}; }
  AddinRecord* addin_ = nullptr;
  const void* routine_ = nullptr;
  AddinRegistrationBlock block_{};
};

TEST_F(Run, AFunctionRunsOnItsOwnLevelAndLeavesOnlyItsResult) {
  Arguments();
  AddinRecord* before = ctx()->current;
  g_then = [](XciContext* c) -> uint32_t {
    Host().values.push_back("left over");
    XCIAFRETURNARGNUM(c, 2.5L);
    return 0;
  };
  EXPECT_EQ(RATDATFUNCTIONRUN(routine_, 2, &block_, &rec()), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.userData, 0x1234u);
  EXPECT_EQ(g_seen.count, 2);
  EXPECT_EQ(g_seen.current, addin_) << "the registration's add-in is current during the run";
  EXPECT_TRUE(g_seen.frame);
  EXPECT_EQ(g_seen.level, 0);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "2.5"}));
  EXPECT_EQ(ctx()->runFrame, nullptr);
  EXPECT_EQ(ctx()->current, before);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(addin_->flags & kAddinCallActive, 0u);
}

TEST_F(Run, TheResultFollowsTheLastReturnCall) {
  struct Case {
    uint32_t (*then)(XciContext*);
    const char* result;
  } cases[] = {
      {[](XciContext*) -> uint32_t { return 0; }, "ERR"},
      {[](XciContext* c) -> uint32_t { return XCIAFRETURNARGTYPE(c, 2); }, "ERR"},
      {[](XciContext* c) -> uint32_t { return XCIAFRETURNARGTYPE(c, 5); }, "NA"},
      {[](XciContext* c) -> uint32_t { return XCIAFRETURNARGLONG(c, -70000); }, "-70000"},
      {[](XciContext* c) -> uint32_t { return XCIAFRETURNARGSHORT(c, 12); }, "12"},
      {[](XciContext* c) -> uint32_t {
         XCIAFRETURNARGTYPE(c, 3);
         return XCIAFRETURNARGNUM(c, 4.0L);
       },
       "4"},
      // A failing routine still leaves the result it set.
      {[](XciContext* c) -> uint32_t {
         XCIAFRETURNARGNUM(c, 9.0L);
         return 93;
       },
       "9"},
  };
  for (const Case& c : cases) {
    Arguments();
    g_then = c.then;
    RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
    EXPECT_EQ(Host().values, (std::vector<std::string>{"under", c.result})) << c.result;
    EXPECT_EQ(rec().level, -1);
  }
}

TEST_F(Run, TheAddinsOwnRoutineGetsItsUserDataAndCount) {
  script_.routine = nullptr;
  Arguments();
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", std::to_string(0x1234 + 2)}));
}

TEST_F(Run, AMacroCommandLeavesNothingAndShowsAFailureOfTheProgramsOwn) {
  Host().log.clear();
  Arguments();
  g_then = [](XciContext*) -> uint32_t { return 0x00010000u | 4500; };
  EXPECT_EQ(RATDMACRUN(routine_, 2, &block_, &rec()), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  EXPECT_EQ(HostLogOf("659"), (std::vector<std::string>{"659 4500 (null) 0"}));
  EXPECT_EQ(HostLogOf("mode"), (std::vector<std::string>{"mode 0", "mode 1"}));
  EXPECT_EQ(rec().level, -1);

  Host().log.clear();
  Arguments();
  g_then = nullptr;
  EXPECT_EQ(RATDMACRUN(routine_, 2, &block_, &rec()), 0);
  EXPECT_TRUE(HostLogOf("659").empty()) << "a routine that succeeds shows nothing";
}

TEST_F(Run, NineActiveLevelsRefuseTheRunAndDropItsArguments) {
  rec().level = 8;
  Arguments();
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "ERR"}));
  Arguments();
  EXPECT_EQ(RATDMACRUN(routine_, 2, &block_, &rec()), 9728);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(rec().level, 8);
  rec().level = -1;
}

TEST_F(Run, WithoutARoutineOrRegistrationNothingIsCalled) {
  Arguments();
  RATDATFUNCTIONRUN(nullptr, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "ERR"}));
  Arguments();
  EXPECT_EQ(RATDMACRUN(routine_, 2, nullptr, &rec()), 9222);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  EXPECT_EQ(g_seen.calls, 0);
}

}  // namespace
