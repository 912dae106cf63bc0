// Runs of an add-in's registered @functions and macro commands: the
// routine on the add-in's stack with its arguments on the value stack, the
// result it sets, and the stack settled as the evaluator expects.
#include <win/kernel.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "lci_fixture.h"

namespace {

// Drives the driver's two run entries, RATDATFUNCTIONRUN for @functions and RATDMACRUN for macro
// commands. A test puts values on Host().values, starts a run, and checks the stack and log that
// remain. During the run watch records the call in g_seen and passes control to g_then, where the
// test's lambda calls the getters and return calls under test. VersionRun sends the same path on
// to the command handler of a second library. The level starts at -2 because -1 already means that
// no run is active.
struct Seen {
  int calls = 0;
  uint32_t userData = 0;
  uint16_t count = 0;
  AddinRecord* current = nullptr;
  bool frame = false;
  int level = -2;
};
Seen g_seen;
// A plain function pointer, so the lambdas stored here cannot capture. Data crosses between a test
// and its lambda through globals and statics such as g_read, g_vm and s_other.
uint32_t (*g_then)(XciContext*) = nullptr;

// Copies the context's state during the call, because the driver puts current, runFrame and level
// back once the run ends. Without a g_then the routine simply succeeds.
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
  // g_seen and g_then are globals and would carry over from an earlier test, so both are reset.
  // The add-in must be loaded before its record and its exported routine can be looked up, and
  // block_ is filled last because it points to that record.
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
    // 0x1234 is the user data the routine must receive unchanged.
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
  // The extra value pushed here must vanish together with the two arguments: under, 1, 2, left
  // over becomes under, 2.5.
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
  // Levels count from 0 and idle is -1, so a single run goes from -1 to 0 and back.
  EXPECT_EQ(g_seen.level, 0);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "2.5"}));
  EXPECT_EQ(ctx()->runFrame, nullptr);
  EXPECT_EQ(ctx()->current, before);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(addin_->flags & kAddinCallActive, 0u);
}

// The routine overwrites slot 1 while it runs. The driver has to put the earlier pointer back, or
// the run would disturb whoever was using that slot.
TEST_F(Run, AFunctionLeavesHandleSlotOneAsItFoundIt) {
  Arguments();
  int kept = 0, other = 0;
  // Static so that the lambda can reach it without a capture. It is assigned separately because
  // other is a new local on each run of the test.
  static int* s_other;
  s_other = &other;
  Host().slots[1] = &kept;
  g_then = [](XciContext* c) -> uint32_t {
    Host().slots[1] = s_other;
    XCIAFRETURNARGNUM(c, 1.0L);
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(Host().slots[1], &kept);
}

TEST_F(Run, TheResultFollowsTheLastReturnCall) {
  // Each routine is paired with the one value its run must leave above the untouched one. A
  // routine that sets no result leaves ERR. -70000 does not fit in 16 bits, so it shows that the
  // long call keeps the full value.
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
         // The type set first is replaced by the number, so the result is 4 and not an error
         // value.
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

// With no scripted routine the add-in's own code runs. Its result is the user data plus the count,
// 4660 + 2 = 4662, which proves that both arrived.
TEST_F(Run, TheAddinsOwnRoutineGetsItsUserDataAndCount) {
  script_.routine = nullptr;
  Arguments();
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", std::to_string(0x1234 + 2)}));
}

TEST_F(Run, AMacroCommandLeavesNothingAndShowsAFailureOfTheProgramsOwn) {
  // Drops what SetUp logged, so that the exact lists below hold this run's entries only.
  Host().log.clear();
  Arguments();
  // The high word is 1 and the low word 4500. Only the low word appears as the number in the 659
  // entry, and RATDMACRUN itself still returns 0.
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
  // Level 8 is the ninth active level, since levels count from 0. The next run is refused before
  // the routine is called: a function must still leave a value, so it leaves ERR, while a macro
  // command leaves nothing and returns 9728.
  rec().level = 8;
  Arguments();
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "ERR"}));
  Arguments();
  EXPECT_EQ(RATDMACRUN(routine_, 2, &block_, &rec()), 9728);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  EXPECT_EQ(g_seen.calls, 0);
  // A refused run must not change the level.
  EXPECT_EQ(rec().level, 8);
  // No run is really active, so the idle value goes back before the fixture is torn down.
  rec().level = -1;
}

// A run that cannot start must still take its arguments off the stack, or they would stay there as
// stray values. The function leaves ERR in their place and the macro command reports 9222.
TEST_F(Run, WithoutARoutineOrRegistrationNothingIsCalled) {
  Arguments();
  RATDATFUNCTIONRUN(nullptr, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "ERR"}));
  Arguments();
  EXPECT_EQ(RATDMACRUN(routine_, 2, nullptr, &rec()), 9222);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  EXPECT_EQ(g_seen.calls, 0);
}

// What a routine read of its arguments, for the tests below.
struct Read {
  std::vector<int> results;
  std::vector<long double> numbers;
  std::vector<std::string> texts;
  std::vector<int> types;
  // Stack depth at the start and end of a routine's reads. Equal values show that the getters left
  // no copy behind.
  size_t depthBefore = 0, depthAfter = 0;
};
Read g_read;

// The value stack under test: a value below the four arguments 2.5, a
// blank, "abcdef" and ERR.
void FourArguments() { Host().values = {"under", "2.5", "BLANK", "\"abcdef\"", "ERR"}; }

TEST_F(Run, NumberGettersReadNumbersAndBlanksAndRefuseTheRest) {
  FourArguments();
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    g_read.depthBefore = Host().values.size();
    // Arguments are numbered from 1, so with four of them 0 and 5 are the nearest indexes outside
    // the range.
    for (uint16_t n : {1, 2, 3, 4, 0, 5}) {
      // Starts at -1, so the expected numbers also prove that a refused call leaves the caller's
      // variable alone.
      long double v = -1;
      g_read.results.push_back(XCIAFGETARGNUM(c, n, &v));
      g_read.numbers.push_back(v);
    }
    int32_t l = -1;
    int16_t h = -1;
    // The long getter cuts 2.5 to 2, and the short getter reads the blank as 0.
    g_read.results.push_back(XCIAFGETARGLONG(c, 1, &l));
    g_read.results.push_back(XCIAFGETARGSHORT(c, 2, &h));
    g_read.numbers.push_back(l);
    g_read.numbers.push_back(h);
    g_read.depthAfter = Host().values.size();
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 4, &block_, &rec());
  EXPECT_EQ(g_read.results, (std::vector<int>{0, 0, kXciWrongType, kXciWrongType, kXciArgIndexRange,
                                              kXciArgIndexRange, 0, 0}));
  EXPECT_EQ(g_read.numbers, (std::vector<long double>{2.5L, 0, -1, -1, -1, -1, 2, 0}));
  EXPECT_EQ(g_read.depthAfter, g_read.depthBefore) << "every copy is gone again";
}

TEST_F(Run, TextGetterCutsToTheBufferAndRefusesOtherKinds) {
  FourArguments();
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    // Size 4 leaves room for three characters and the terminator, so "abcdef" comes back as "abc".
    // Unlike XCIWSGETADDINDIR, this getter reports success for a cut text.
    struct Case {
      uint16_t n, size;
    } cases[] = {{3, 4}, {3, 64}, {2, 64}, {1, 64}, {4, 64}, {0, 64}};
    for (const Case& k : cases) {
      char buffer[64];
      // Filled and closed at the last byte, so the buffer can be stored as a string even when the
      // getter refuses and writes nothing.
      std::memset(buffer, 'x', sizeof buffer);
      buffer[63] = 0;
      g_read.results.push_back(XCIAFGETARGSTR(c, k.n, k.size, buffer));
      g_read.texts.push_back(buffer);
    }
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 4, &block_, &rec());
  EXPECT_EQ(g_read.results,
            (std::vector<int>{0, 0, 0, kXciArgNotText, kXciArgNotText, kXciArgIndexRange}));
  EXPECT_EQ(g_read.texts[0], "abc");
  EXPECT_EQ(g_read.texts[1], "abcdef");
  EXPECT_EQ(g_read.texts[2], "") << "a blank is an empty text";
  EXPECT_EQ(Host().blocks, 0) << "each popped text is freed";
}

TEST_F(Run, TypeGetterReportsEachKind) {
  // One value of each kind, in the order of the expected codes: number 4, blank 1, text 6, ERR 2,
  // NA 3, usable range 5, unusable range 2. These are not the codes of XCIAFRETURNARGTYPE, where 5
  // gives NA.
  Host().values = {"under", "7", "BLANK", "\"t\"", "ERR", "NA", "RANGE", "XRANGE"};
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    g_read.depthBefore = Host().values.size();
    for (uint16_t n = 1; n <= 7; ++n) {
      uint16_t t = 0;
      g_read.results.push_back(XCIAFGETARGTYPE(c, n, &t));
      g_read.types.push_back(t);
    }
    // 99 must survive, because index 8 lies past the seven arguments. This call uses the macro
    // command getter, which has the same range check.
    uint16_t t = 99;
    g_read.results.push_back(XCIMCGETARGTYPE(c, 8, &t));
    g_read.types.push_back(t);
    g_read.depthAfter = Host().values.size();
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 7, &block_, &rec());
  EXPECT_EQ(g_read.types, (std::vector<int>{4, 1, 6, 2, 3, 5, 2, 99}));
  EXPECT_EQ(g_read.results.back(), kXciArgIndexRange);
  EXPECT_EQ(g_read.depthAfter, g_read.depthBefore);
}

TEST_F(Run, RangeGettersAcceptOnlyUsableRanges) {
  Host().values = {"under", "RANGE", "XRANGE", "3"};
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    g_read.depthBefore = Host().values.size();
    // Starts non-null, so the getter has to replace it before XCIRGDESTROY is given the variable.
    void* handle = &handle;
    g_read.results.push_back(XCIAFGETARGRANGE(c, 1, &handle));
    XCIRGDESTROY(&handle);
    g_read.results.push_back(XCIAFGETARGRANGE(c, 2, &handle));
    g_read.results.push_back(XCIAFGETARGRANGE(c, 3, &handle));
    // A value that was not read from a cell has nothing to force.
    g_read.results.push_back(XCIAFFORCEARGRANGE(c, 3, &handle));
    // Index 0 is refused for its position, before the kind of value matters.
    g_read.results.push_back(XCIMCGETARGRANGE(c, 0, &handle));
    g_read.depthAfter = Host().values.size();
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 3, &block_, &rec());
  // The usable range becomes a handle.
  EXPECT_EQ(g_read.results, (std::vector<int>{0, kXciArgNotRange, kXciArgNotRange,
                                              kXciArgNotRange, kXciArgIndexRange}));
  EXPECT_EQ(g_read.depthAfter, g_read.depthBefore);
}

TEST_F(Run, ARangeReferenceThatConvertsToARangeReachesTheConstructor) {
  Host().values = {"under", "RREF", "XRANGE"};
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    void* handle = nullptr;
    g_read.results.push_back(XCIAFGETARGRANGE(c, 1, &handle));
    // The text is copied into g_read first, because the handle is given up on the next line.
    g_read.texts.push_back(handle != nullptr ? static_cast<XciRangeHandleRec*>(handle)->text : "");
    XCIRGDESTROY(&handle);
    g_read.results.push_back(XCIAFGETARGRANGE(c, 2, &handle));
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(g_read.results, (std::vector<int>{0, kXciArgNotRange}));
  EXPECT_EQ(g_read.texts, (std::vector<std::string>{"<<BUDGET.>>RREF"})) << "by the reference's name";
  // Only a range reference is converted (by the getter, then the handle's
  // constructor), and with no conversion flags.
  EXPECT_EQ(HostLogOf("814"), (std::vector<std::string>{"814 RREF 0", "814 RREF 0"}));
}

TEST_F(Run, AForcedRangeIsTheCellTheValueWasReadFromOrTheNameOfThatCell) {
  // A single cell serves as both corners, so the log entries below show the same number twice,
  // 16777732 16777732.
  const uint32_t cell = 0x01000204;
  const std::string corners = std::to_string(cell) + " " + std::to_string(cell);
  // Without a name on the cell a hidden name is made for it, and with one the handle uses the
  // existing name. Log, values and origin are set again for each pass.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named);
    Host().log.clear();
    Host().values = {"under", "5"};
    Host().origin = cell;
    Host().nameAtOrigin = named;
    g_read = Read{};
    g_then = [](XciContext* c) -> uint32_t {
      void* handle = nullptr;
      g_read.results.push_back(XCIAFFORCEARGRANGE(c, 1, &handle));
      g_read.texts.push_back(handle != nullptr ? static_cast<XciRangeHandleRec*>(handle)->text : "");
      XCIRGDESTROY(&handle);
      g_read.depthAfter = Host().values.size();
      return 0;
    };
    RATDATFUNCTIONRUN(routine_, 1, &block_, &rec());
    EXPECT_EQ(g_read.results, (std::vector<int>{0}));
    // The escape ends at T, which is no hexadecimal digit, so the text holds the byte 0x19
    // followed by T1.
    EXPECT_EQ(g_read.texts, (std::vector<std::string>{named ? "<<BUDGET.>>NAME@ORIGIN" : "<<BUDGET.>>\x19T1"}));
    // Two values are left while the routine still runs: the one underneath and the argument
    // itself.
    EXPECT_EQ(g_read.depthAfter, 2u) << "the copy is dropped";
    EXPECT_EQ(HostLogOf("722"), (std::vector<std::string>{"722 " + corners}));
    EXPECT_EQ(HostLogOf("810"), (std::vector<std::string>{"810 " + corners}));
  }
}

TEST_F(Run, APlainRangeIsHeldByAHiddenNameThatItsDestroyGivesUp) {
  Host().fileName = "BUDGET";
  // The corners come back in decimal in the 527 entry: 0x01000000 is 16777216 and 0x02000003 is
  // 33554435.
  RangeDescriptor box{15, 0, 0x01000000u, 0x02000003u};
  void* handle = nullptr;
  ASSERT_EQ(XCIRGCONSTRUCTEM(ctx(), &box, &handle), 0u);
  ASSERT_NE(handle, nullptr);
  auto* h = static_cast<XciRangeHandleRec*>(handle);
  EXPECT_STREQ(h->text, "<<BUDGET.>>\x19T1") << "a dot before >> for a name without extension";
  EXPECT_EQ(h->kind, 6);
  // The stored size includes the terminator.
  EXPECT_EQ(h->textSize, std::strlen(h->text) + 1);
  EXPECT_EQ(HostLogOf("527"), (std::vector<std::string>{"527 16777216 33554435 T1"}));
  EXPECT_EQ(Host().hiddenNames, 1);
  // 9 is neither possible answer, so the flag must really have been written.
  uint16_t valid = 9;
  EXPECT_EQ(XCIRGGETVALIDFLAG(handle, &valid), 0u);
  EXPECT_EQ(valid, 1);
  void* value = nullptr;
  EXPECT_EQ(XCIRGGETHANDLEEM(handle, &value), 0u);
  EXPECT_NE(value, nullptr) << "found again by its name";
  XciContext* owner = nullptr;
  EXPECT_EQ(XCIRGGETCONTEXT(handle, &owner), 0u);
  EXPECT_EQ(owner, ctx());
  EXPECT_EQ(XCIRGDESTROY(&handle), 0u);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(Host().hiddenNames, 0) << "the name's use is given up";
  // Destroy sets the caller's variable to null, so a second destroy of the same variable is
  // harmless.
  EXPECT_EQ(XCIRGDESTROY(&handle), 0u) << "a null variable";
}

TEST_F(Run, ANamedValuesHandleIsReadBackByItsTextAndARefusedOneIsInvalid) {
  // This file name has an extension, so the handle's text gets no extra dot before >>.
  Host().fileName = "BUDGET.VW4";
  void* named = nullptr;
  // The values are the test program's records, popped as a run would.
  Host().values = {"NREF"};
  // Service 708 takes the top value off the stack and returns its record's address as an integer,
  // which is turned back into a pointer here. The constructor can then be tested outside a run.
  void* nref = reinterpret_cast<void*>(static_cast<uintptr_t>(HostGate(708, 0, nullptr)));
  ASSERT_NE(nref, nullptr);
  ASSERT_EQ(XCIRGCONSTRUCTEM(ctx(), nref, &named), 0u);
  EXPECT_STREQ(static_cast<XciRangeHandleRec*>(named)->text, "<<BUDGET.VW4>>NREF");
  void* value = nullptr;
  EXPECT_EQ(XCIRGGETHANDLEEM(named, &value), 0u);
  EXPECT_EQ(HostLogOf("720"), (std::vector<std::string>{"720 <<BUDGET.VW4>>NREF"}));
  XCIRGDESTROY(&named);

  Host().values = {"XRANGE"};
  void* other = reinterpret_cast<void*>(static_cast<uintptr_t>(HostGate(708, 0, nullptr)));
  void* invalid = nullptr;
  // A failing construct still sets the handle. Its kind is 14, its valid flag is 0, and asking it
  // for a value gives kXciBadRange.
  EXPECT_EQ(XCIRGCONSTRUCTEM(ctx(), other, &invalid), static_cast<XciResultCode>(kXciArgNotRange));
  ASSERT_NE(invalid, nullptr) << "an invalid handle the add-in must destroy";
  EXPECT_EQ(static_cast<XciRangeHandleRec*>(invalid)->kind, 14);
  uint16_t valid = 9;
  XCIRGGETVALIDFLAG(invalid, &valid);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(XCIRGGETHANDLEEM(invalid, &value), static_cast<XciResultCode>(kXciBadRange));
  EXPECT_EQ(XCIRGDESTROY(&invalid), 0u);
  EXPECT_EQ(invalid, nullptr);
}

// Only the NREF argument leads to an 804 entry as the arguments are dropped, although three of the
// four values are ranges.
TEST_F(Run, AMacroCommandsRangeArgumentsGiveUpTheirUses) {
  Host().values = {"under", "RANGE", "NREF", "RREF", "4"};
  EXPECT_EQ(RATDMACRUN(routine_, 4, &block_, &rec()), 0);
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
  // Plain ranges and range references hold no use of their own.
  EXPECT_EQ(HostLogOf("804"), (std::vector<std::string>{"804 0 NREF"}));
  EXPECT_EQ(HostLogOf("726").size(), 3u);
}

TEST_F(Run, MacroCommandGettersReadTheSameArguments) {
  Host().values = {"under", "41", "\"hi\""};
  g_read = Read{};
  g_then = [](XciContext* c) -> uint32_t {
    long double v = 0;
    int32_t l = 0;
    int16_t h = 0;
    char buffer[8] = {};
    g_read.results.push_back(XCIMCGETARGNUM(c, 1, &v));
    g_read.results.push_back(XCIMCGETARGLONG(c, 1, &l));
    g_read.results.push_back(XCIMCGETARGSHORT(c, 1, &h));
    g_read.results.push_back(XCIMCGETARGSTR(c, 2, sizeof buffer, buffer));
    // The one argument 41 is read as a long double, a long and a short, and must be equal in all
    // three.
    g_read.numbers = {v, static_cast<long double>(l), static_cast<long double>(h)};
    g_read.texts.push_back(buffer);
    return 0;
  };
  EXPECT_EQ(RATDMACRUN(routine_, 2, &block_, &rec()), 0);
  EXPECT_EQ(g_read.results, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(g_read.numbers, (std::vector<long double>{41, 41, 41}));
  EXPECT_EQ(g_read.texts, (std::vector<std::string>{"hi"}));
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under"}));
}

// The same buffer is overwritten between the calls and again after the last one. The result can be
// "second" only if each return call copies the text at once.
TEST_F(Run, AReturnedTextOutlivesTheAddinsBufferAndTheLastOneWins) {
  Arguments();
  g_then = [](XciContext* c) -> uint32_t {
    char buffer[16];
    std::strcpy(buffer, "first");
    XCIAFRETURNARGSTR(c, buffer);
    std::strcpy(buffer, "second");
    XCIAFRETURNARGSTR(c, buffer);
    std::strcpy(buffer, "gone");
    return 0;
  };
  RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  EXPECT_EQ(Host().values, (std::vector<std::string>{"under", "\"second\""}));
}

TEST_F(Run, TheRingReusesABlockAfterTwentyFourFurtherTexts) {
  // Static for the lambda's sake, and therefore cleared by hand before use.
  static std::vector<const char*> kept;
  kept.clear();
  // The ring has 24 rows. Runs 0 to 23 fill them, run 24 comes back to row 0 and reuses its block,
  // and run 25 reaches row 1 with a text too long for the block there.
  for (int i = 0; i < 26; ++i) {
    Arguments();
    g_then = [](XciContext* c) -> uint32_t {
      // kept grows only after this call, so size 25 means the last of the 26 runs.
      XCIAFRETURNARGSTR(c, kept.size() == 25 ? "a much longer text than before" : "short");
      // Takes the driver's own copy of the text from the run frame, which is gone once the run
      // ends.
      kept.push_back(c->runFrame->textValue);
      return 0;
    };
    RATDATFUNCTIONRUN(routine_, 2, &block_, &rec());
  }
  ASSERT_EQ(kept.size(), 26u);
  for (int i = 1; i < 24; ++i) EXPECT_NE(kept[i], kept[0]);
  EXPECT_EQ(kept[24], kept[0]) << "row 0 again, its block large enough";
  EXPECT_STREQ(kept[25], "a much longer text than before") << "a block too small is replaced";
  // Still one block for each row: the block that was too small was freed when its replacement was
  // made.
  EXPECT_EQ(Host().blocks, 24);
  EXPECT_EQ(RATDCLOSEDRIVER(&rec()), 0);
  EXPECT_EQ(Host().blocks, 0) << "the driver frees the ring at close";
}

}  // namespace

// The version manager's add-in reads a version's or a scenario's arguments
// off the value stack through these exports, run as a macro command.
using VmHandlerFn = uint32_t (*)(XciContext* context, uint32_t command, uint16_t count);
// Carries a call through g_then: handler, command and count go in, and result comes out. The start
// value of result matches no answer the tests expect, so a handler that was never reached is
// noticed.
struct VmRun {
  VmHandlerFn handler = nullptr;
  uint32_t command = 0;
  uint16_t count = 0;
  uint32_t result = 0xFFFFFFFF;
};
VmRun g_vm;

// Uses the loaded test add-in as a carrier: its registered routine runs as a macro command, and
// g_then forwards that call to the handler in the second library.
class VersionRun : public Run {
 protected:
  // Run::SetUp must go first. It opens the driver whose context AdnInitialize takes, and it clears
  // g_then, which is set at the end here.
  void SetUp() override {
    Run::SetUp();
    ss_ = LoadLibrary("Q7WSS");
    // LoadLibrary reports failure as a value below 32.
    ASSERT_GE(ss_, 32) << "the version manager's add-in is built beside this library";
    auto start = reinterpret_cast<uint32_t (*)(void*)>(GetProcAddress(ss_, "AdnInitialize"));
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start(ctx()), 0u);
    g_vm = VmRun{};
    g_vm.handler = reinterpret_cast<VmHandlerFn>(GetProcAddress(ss_, "ALLMACROSHANDLER"));
    ASSERT_NE(g_vm.handler, nullptr);
    g_then = [](XciContext* c) -> uint32_t {
      g_vm.result = g_vm.handler(c, g_vm.command, g_vm.count);
      return 0;
    };
  }
  // AdnTerminate is code inside the library and needs the driver's context, so it runs before
  // FreeLibrary and before the base class tears down. The two removals match the two hooks added
  // at the start.
  void TearDown() override {
    if (auto stop = reinterpret_cast<uint32_t (*)(void*)>(GetProcAddress(ss_, "AdnTerminate"))) stop(ctx());
    EXPECT_EQ(HostLogOf("hookRemove"), (std::vector<std::string>{"hookRemove 0 node", "hookRemove 0 node"}))
        << "the hooks go with it";
    FreeLibrary(ss_);
    Run::TearDown();
  }
  uint32_t Make(uint32_t command, std::vector<std::string> values) {
    g_vm.command = command;
    // Counted before "under" is inserted, so the handler is told only of the real arguments.
    g_vm.count = static_cast<uint16_t>(values.size());
    values.insert(values.begin(), "under");
    Host().values = values;
    EXPECT_EQ(RATDMACRUN(routine_, g_vm.count, &block_, &rec()), 0);
    EXPECT_EQ(Host().values, (std::vector<std::string>{"under"})) << "the arguments are gone";
    // The forwarding lambda returns 0 to the driver, so the handler's own answer is available only
    // through g_vm.
    return g_vm.result;
  }
  HINSTANCE ss_ = 0;
};

TEST_F(VersionRun, TheArgumentsOfAVersionOrScenarioReachTheCommandProcessor) {
  // Command 7 takes five values and command 2 takes three; with one missing the answer is
  // kXciBadArgument. A text in place of the range gives kXciArgNotRange. 819 therefore means that
  // the arguments were accepted and passed on. NA is accepted in place of the last text.
  struct Case {
    uint32_t command;
    std::vector<std::string> values;
    uint32_t result;
  } cases[] = {
      // No sheet knows the file here: the command processor answers 819
      // ("File does not exist"), and the answer comes back as it is.
      {7, {"NREF", "\"Q1\"", "1", "1", "\"first draft\""}, 819},
      {7, {"NREF", "\"Q1\"", "0", "255", "NA"}, 819},
      {7, {"\"A1\"", "\"Q1\"", "1", "1", "NA"}, kXciArgNotRange},
      {7, {"NREF", "\"Q1\"", "1", "1"}, kXciBadArgument},
      {2, {"\"Best case\"", "1", "\"hopeful\""}, 819},
      {2, {"\"Best case\"", "2", "NA"}, 819},
      {2, {"\"Best case\"", "NA"}, kXciBadArgument},
  };
  for (const Case& c : cases) {
    // Spells out the command and its values, so that a failure names its case.
    std::string what = std::to_string(c.command);
    for (const std::string& v : c.values) what += " " + v;
    EXPECT_EQ(Make(c.command, c.values), c.result) << what;
  }
  // The version's range was read as the add-in's range handle.
  EXPECT_FALSE(HostLogOf("720").empty());
}

// Started by the driver, the add-in hooks the program's events 720 and 721
// (after the program's own work): the alias set is the user name read.
TEST_F(VersionRun, TheProgramsUserNameEventsReachTheObjectStore) {
  EXPECT_EQ(HostLogOf("hookAdd"), (std::vector<std::string>{"hookAdd 90 5 0", "hookAdd 91 2 0"}))
      << "720 and 721 after the program, 728 before";
  ASSERT_NE(Host().hookRoutine, nullptr);
#pragma pack(push, 1)
  // Packed to one byte, so block follows decide without padding. The hook routine reads the call
  // at these offsets, and the size passed with it must cover the whole record.
  struct Call {
    int16_t decide;
    const uint16_t* block;
    void* hookArg;
    void* args;
  };
#pragma pack(pop)
  struct {
    const char* alias;
    // Only the first 7 characters count: "Ann Lee" out of the longer text, which has no terminator
    // at that point.
    uint16_t length;
  } alias{"Ann Lee and more", 7};
  // The first word of the block is the event number. 721 sets the name, and 720 below reads it
  // back through a buffer and its size.
  const uint16_t set[5] = {721, 1, 0, 0, 0};
  Call a{0, set, nullptr, &alias};
  EXPECT_EQ(Host().hookRoutine(&a, sizeof a), 0u);
  // The old text shows whether the 720 event wrote anything.
  char name[129] = "unchanged";
  struct {
    char* text;
    uint16_t length;
  } request{name, sizeof name};
  const uint16_t get[5] = {720, 1, 0, 0, 0};
  Call g{0, get, nullptr, &request};
  EXPECT_EQ(Host().hookRoutine(&g, sizeof g), 0u);
  EXPECT_STREQ(name, "Ann Lee");
  // Two bytes cover decide alone, so the routine must return 0 without following the pointers.
  EXPECT_EQ(Host().hookRoutine(&g, 2), 0u) << "a short call block is not read";
}

// Event 728, raised before a file is opened or saved, gets the store's
// entries; its name test takes the names the file dialogs give.
TEST_F(VersionRun, TheStoreEntriesAnswerTheProgramsEvent) {
  ASSERT_NE(Host().hookRoutine, nullptr);
#pragma pack(push, 1)
  struct Call {
    int16_t decide;
    const uint16_t* block;
    void* hookArg;
    void* args;
  };
#pragma pack(pop)
  // Declared after the packing ends, so the pointers in entries have their natural alignment,
  // unlike those in Call.
  struct Block {
    uint16_t word;
    void* entries[6];
    char dataDirectory[128];
  } store{};
  const uint16_t event[5] = {728, 0, 0, 0, 0};
  Call c{0, event, nullptr, &store};
  EXPECT_EQ(Host().hookRoutine(&c, sizeof c), 0u) << "nothing refused";
  // The store starts zeroed, so each pointer found here was filled in by the hook.
  for (void* e : store.entries) EXPECT_NE(e, nullptr);
  const std::string dir = store.dataDirectory;
  ASSERT_FALSE(dir.empty());
  using NameTest = uint32_t (*)(const char*, uint32_t*, uint16_t);
  // The fourth entry is the name test. In the cases below it answers 6 for a name that may be
  // created and 8 for a refused one.
  auto test = reinterpret_cast<NameTest>(store.entries[3]);
  uint32_t error = 0;
  // The process number keeps the name apart from files of other test processes, as the answer 6 is
  // for a file that does not exist yet.
  EXPECT_EQ(test(("~:\\" + dir + "\\NEW" + std::to_string(::getpid()) + ".MX4").c_str(), &error, 1), 6u)
      << "a new shared file of the local data directory may be made";
  EXPECT_EQ(test("~:\\OTHER\\NEW.MX4", &error, 1), 8u) << "no other server";
  // The path begins with the data directory but climbs out through "..", so comparing the
  // beginning of the name alone would not be enough.
  EXPECT_EQ(test(("~:\\" + dir + "\\..\\X.MX4").c_str(), &error, 1), 8u) << "nothing above the data directory";
}
