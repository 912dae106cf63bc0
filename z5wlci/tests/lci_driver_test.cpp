// The driver with real add-in libraries: loading and binding, the add-in's
// life from initialisation to unload, call levels and suspended calls.
#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "lci_fixture.h"

namespace {

// Filled by the recording script routines as "<add-in> <stage>", in call order. SetUp empties it,
// and tests clear it again between phases, so a comparison covers only the calls made since the
// last clear.
std::vector<std::string> g_calls;
// What the recording routines answer to the driver. A test sets it just before the driver call
// that should meet a failure, and it holds for later calls until it is set back to 0.
uint32_t g_answer = 0;

uint32_t record(XciContext*, const char* who, const char* what) {
  g_calls.push_back(std::string(who) + " " + what);
  return g_answer;
}
uint32_t preinitRec(XciContext* c, const char* w) { return record(c, w, "preinit"); }
uint32_t initRec(XciContext* c, const char* w) { return record(c, w, "init"); }
uint32_t mainRec(XciContext* c, const char* w) { return record(c, w, "main"); }
uint32_t termRec(XciContext* c, const char* w) { return record(c, w, "term"); }

class Driver : public DriverTest {
 protected:
  // The base SetUp must run first: it resets the host, which would throw away an opened driver,
  // and stores the address of script_ in userWord. Because an address is stored, tests can
  // exchange script_.main or the whole script after the open, and the add-ins follow the change.
  void SetUp() override {
    DriverTest::SetUp();
    g_calls.clear();
    g_answer = 0;
    script_ = AddinScript{&preinitRec, &initRec, &mainRec, &termRec, nullptr};
    Open();
  }
};

TEST_F(Driver, OpeningFillsTheContextAndTheCallbackSlots) {
  XciContext* c = ctx();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->version, 2);
  EXPECT_EQ(c->driver, &rec());
  EXPECT_EQ(c->callbacks, &Host().callbacks);
  EXPECT_EQ(c->userWord, &script_);
  EXPECT_EQ(c->serial, 2u);
  EXPECT_EQ(c->directEntry, Host().env.entry[14]);
  EXPECT_NE(c->serviceGate, nullptr);
  EXPECT_NE(rec().driverState, nullptr);
  for (int i = 0; i < kDriverCallbackSlots; ++i) EXPECT_NE(Host().callbacks.routines[i], HostCallback(i)) << i;
  // Slot 2 takes the low word first: 0x5678 low and 0x1234 high must join to 0x12345678. Swapped
  // words would give 0x56781234.
  auto makeLong = reinterpret_cast<uint32_t (*)(uint16_t, uint16_t, uint16_t)>(
      const_cast<void*>(Host().callbacks.routines[2]));
  EXPECT_EQ(makeLong(0x5678, 0x1234, 0), 0x12345678u);
  const auto* state = static_cast<AddinDriverState*>(rec().driverState);
  // The fourteen templates are texts 513 to 526 of the host, so texts[0] is number 513, which
  // holds the name of the template file.
  EXPECT_EQ(state->templates.count, 14);
  EXPECT_STREQ(state->templates.texts[0], "ZKVADDIN.RI");
  EXPECT_STREQ(state->second.texts[1], "text 772");
  EXPECT_EQ(std::strlen(state->text769), 25u) << "text 769 is kept cut to 26 bytes with its end";
}

// Opening overwrites the callback slots in the host's own record, so closing has to put back the
// routine each slot held before. Otherwise the program would go on calling into a closed driver.
TEST_F(Driver, ClosingGivesTheProgramItsRoutinesBack) {
  ASSERT_EQ(RATDCLOSEDRIVER(&rec()), 0);
  // The driver is closed here already; with the flag left set, TearDown would close it a second
  // time.
  open_ = false;
  for (int i = 0; i < kDriverCallbackSlots; ++i) EXPECT_EQ(Host().callbacks.routines[i], HostCallback(i)) << i;
  EXPECT_EQ(rec().context, nullptr);
  EXPECT_EQ(rec().driverState, nullptr);
}

// A plain TEST, because the fixture insists on an open that succeeds. Variant 0 fails when the
// text file is loaded; variant 1 loads the file and then finds no text 520, so it reaches the
// point where there is something to give back.
TEST(DriverOpen, AMissingMessageFileOrTextFailsWithNothingLeft) {
  for (int variant = 0; variant < 2; ++variant) {
    HostReset();
    if (variant == 0) Host().textsMissing = true;
    else Host().texts.erase(520);
    EXPECT_EQ(RATDOPENDRIVER(&Host().rec), kDriverTextsMissing) << variant;
    EXPECT_EQ(Host().rec.context, nullptr);
    EXPECT_EQ(Host().rec.driverState, nullptr);
    // The counter is loads minus frees. In variant 1 the load has counted up to 1, so 0 proves
    // that the failing open freed its table.
    EXPECT_EQ(Host().textTables, 0);
    for (int i = 0; i < kDriverCallbackSlots; ++i)
      EXPECT_EQ(Host().callbacks.routines[i], HostCallback(i)) << "no slot keeps a routine of the library";
  }
  HostReset();
  Host().rec.callbacks = nullptr;
  EXPECT_EQ(RATDOPENDRIVER(&Host().rec), 9218);
}

// Follows one add-in through the order the driver needs: load with pre-initialisation, initialise,
// invoke, terminate, remove. RATDRUNINIT is given no record, because it takes the add-in from the
// next level's slot, which the load has filled.
TEST_F(Driver, AnAddinLivesFromLoadToUnload) {
  EXPECT_EQ(Load("TADDIN"), kDriverInvocable) << "an add-in with a main entry";
  AddinRecord* r = Find("TADDIN");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(rec().head, r);
  EXPECT_NE(r->flags & kAddinRegistered, 0u);
  EXPECT_NE(r->flags & kAddinInterface, 0u);
  EXPECT_NE(r->flags & kAddinByName, 0u);
  EXPECT_NE(r->mainEntry, nullptr);
  EXPECT_EQ(r->sequence, 1);
  // With no call running the level is -1, so the next level's slot is index 0.
  EXPECT_EQ(rec().runStack[0], r) << "the next level's slot holds the new add-in";
  EXPECT_GT(r->moduleId, 0) << "its environment data is registered";
  const HMODULE module = GetModuleHandle("TADDIN");
  ASSERT_NE(module, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN preinit"}));

  EXPECT_EQ(RATDRUNINIT(&rec()), 0);
  EXPECT_NE(r->flags & kAddinInitRun, 0u);
  EXPECT_EQ(r->flags & kAddinCallActive, 0u) << "the call ended";
  EXPECT_EQ(RATDINVOKE(r, &rec()), 0);
  EXPECT_EQ(RATDRUNTERM(r, &rec()), 0);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN preinit", "TADDIN init", "TADDIN main", "TADDIN term"}));
  EXPECT_EQ(RATDREMOVE(r, &rec()), 0);
  EXPECT_EQ(rec().head, nullptr);
  EXPECT_EQ(GetModuleHandle("TADDIN"), 0) << "the library is freed";
  EXPECT_EQ(Host().registered, 0);
  EXPECT_EQ(HostLogOf("unregister").size(), 1u);
  // The first load gave the add-in sequence 1; with its removal the counter is back where it
  // started.
  EXPECT_EQ(rec().sequenceCounter, 0);
}

// Here 0 from the load means loaded but not invocable, in contrast to kDriverInvocable. The later
// invoke must answer something other than 0 and leave no level pushed.
TEST_F(Driver, WithoutAMainEntryTheLoadAnswersZeroAndAnInvokeCallsNothing) {
  EXPECT_EQ(Load("TNOMAIN"), 0);
  AddinRecord* r = Find("TNOMAIN");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->flags & kAddinByName, 0u);
  EXPECT_EQ(r->mainEntry, nullptr);
  g_calls.clear();
  EXPECT_NE(RATDINVOKE(r, &rec()), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(rec().level, -1);
}

// The version has to be checked before any add-in code runs: the empty call log proves that
// pre-initialisation was not reached, and the run slot must not keep a pointer to the dropped
// record.
TEST_F(Driver, VersionsOtherThan400FailWithNothingLeftLoaded) {
  for (const char* name : {"T399", "T401"}) {
    EXPECT_EQ(Load(name), 17) << name;
    EXPECT_EQ(Find(name), nullptr);
    EXPECT_EQ(GetModuleHandle(name), 0) << name;
  }
  EXPECT_EQ(rec().head, nullptr);
  EXPECT_EQ(rec().runStack[0], nullptr);
  EXPECT_TRUE(g_calls.empty()) << "no pre-initialisation for a wrong version";
}

TEST_F(Driver, ALibraryWithoutPreinitIsRefused) {
  EXPECT_EQ(Load("TNOPRE"), -1);
  EXPECT_EQ(rec().head, nullptr);
  EXPECT_EQ(GetModuleHandle("TNOPRE"), 0);
}

// Each failing answer must leave neither a record nor a library, so the same name can be loaded
// again in the next round. Answer 147 has a result of its own, 9739. The answer 0x00012400 carries
// 9216 in its low word, yet the load still reports 5 and not that number.
TEST_F(Driver, PreinitAnswersDecideTheLoad) {
  struct Case {
    uint32_t answer;
    int result;
  } const cases[] = {{147, 9739}, {1, 5}, {0x00012400, 5}};
  for (const Case& c : cases) {
    g_answer = c.answer;
    EXPECT_EQ(Load("TADDIN"), c.result) << c.answer;
    EXPECT_EQ(rec().head, nullptr);
    EXPECT_EQ(GetModuleHandle("TADDIN"), 0);
  }
  // "TADDIN.DLL" is ten characters long, so cutting ten leaves the directory with its separator,
  // and the new name lands in a directory that exists.
  const std::string missing = Addin("TADDIN").substr(0, Addin("TADDIN").size() - 10) + "NOSUCH.DLL";
  EXPECT_EQ(RATDLOAD(missing.c_str(), nullptr, 1, &rec()), 5) << "the library cannot be loaded";
  EXPECT_EQ(rec().head, nullptr);
}

TEST_F(Driver, TheSameNameTwiceIsLoadedOnce) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  const HMODULE module = GetModuleHandle("TADDIN");
  EXPECT_EQ(GetModuleUsage(module), 1);
  // The path is lowered to show that the driver compares names without regard to case. A
  // comparison by exact bytes would load the library again and raise its usage count to 2.
  std::string other = Addin("TADDIN");
  for (char& ch : other) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(RATDLOAD(other.c_str(), nullptr, 1, &rec()), 11) << "the program shows its own message";
  EXPECT_EQ(rec().pendingCode, 11);
  EXPECT_EQ(GetModuleUsage(module), 1) << "no second LoadLibrary";
  EXPECT_EQ(ListLength(), 1);
  // This expects a test directory whose DOS path is long enough for the whole add-in path to have
  // at least 31 characters; with a shorter one the text would not be cut and the length would
  // differ.
  EXPECT_EQ(std::strlen(rec().textBuffers[0]), 31u) << "the path, cut to the buffer";
}

// An add-in that fails to initialise must not stay in the list. Loading it again afterwards shows
// that nothing of the first attempt stands in the way, and the second failure shows that 147
// becomes 9739 here as it does in pre-initialisation.
TEST_F(Driver, AFailingInitialisationUnloadsTheAddin) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  g_answer = 1;
  EXPECT_EQ(RATDRUNINIT(&rec()), 9);
  EXPECT_EQ(rec().head, nullptr);
  EXPECT_EQ(GetModuleHandle("TADDIN"), 0);
  EXPECT_EQ(Addin("TADDIN").compare(0, std::strlen(rec().textBuffers[0]), rec().textBuffers[0]), 0)
      << "its path is the message's argument";
  g_answer = 0;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  g_answer = 147;
  EXPECT_EQ(RATDRUNINIT(&rec()), 9739);
  EXPECT_EQ(rec().head, nullptr);
  // The slot is emptied by hand to reach the case where there is nothing to initialise: the driver
  // must answer 0 and call no add-in.
  rec().runStack[0] = nullptr;
  g_calls.clear();
  EXPECT_EQ(RATDRUNINIT(&rec()), 0) << "nothing in the next level's slot";
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(HostLogOf("mode").back(), "mode 3");
}

// Services 921 and 922 log themselves in their own host routines, while 13 has none and is logged
// by the gate's default branch. The three lines therefore prove both the forwarding and its order.
TEST_F(Driver, TheCallbackSlotsForwardToTheProgramsServices) {
  using Alloc = void* (*)(uint16_t, uint16_t);
  using Free = uint32_t (*)(void*, uint16_t, uint16_t);
  using Command = uint32_t (*)(const char*);
  void* block = reinterpret_cast<Alloc>(const_cast<void*>(Host().callbacks.routines[4]))(0, 16);
  reinterpret_cast<Free>(const_cast<void*>(Host().callbacks.routines[5]))(block, 0, 16);
  reinterpret_cast<Command>(const_cast<void*>(Host().callbacks.routines[8]))("dir");
  EXPECT_EQ(HostLogOf("service"), (std::vector<std::string>{"service 921", "service 922", "service 13"}));
}

TEST_F(Driver, AutomaticStartInitialisesTheListThenInvokesTheMarkedOnes) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  ASSERT_EQ(Load("TADDIN2"), kDriverInvocable);
  // The nodes are built from the last to the first, since each holds the address of its successor.
  // The last member marks an add-in for invocation: TADDIN has 1 and TADDIN2 has 0, so only
  // TADDIN's main may run, though both are initialised, in the order of this chain.
  AddinAutoStartNode second{nullptr, Find("TADDIN2"), 0};
  AddinAutoStartNode first{&second, Find("TADDIN"), 1};
  rec().loadedLists[0] = &first;
  // The mode goes into index 0 because no call is running and the automatic start will use the
  // next level.
  rec().runFlags[0] = kRunModeAuto;
  g_calls.clear();
  EXPECT_EQ(RATDRUNAUTO(&rec()), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN init", "TADDIN2 init", "TADDIN main"}));
  EXPECT_NE(Find("TADDIN")->flags & kAddinAutoInvoked, 0u);
  EXPECT_EQ(rec().runFlags[0], 0) << "the level word is cleared at the end";
  EXPECT_EQ(Lci().runFlags & kRunHostModes, 0);
  g_calls.clear();
  // The first run cleared the word, so it must be set again; otherwise the second run would not be
  // an automatic start and the empty log would prove nothing.
  rec().runFlags[0] = kRunModeAuto;
  EXPECT_EQ(RATDRUNAUTO(&rec()), 0);
  EXPECT_TRUE(g_calls.empty()) << "initialised and invoked once";
  // The nodes are locals of this test and are gone when TearDown closes the driver, so the list
  // must not point to them any longer.
  rec().loadedLists[0] = nullptr;
}

// ---------------------------------------------------------------- hidden add-ins and clearing

uint32_t preinitHidden(XciContext* c, const char* who) {
  // TADDIN2 alone asks to be hidden. Value 2 is refused, and the accepted 1 right after it shows
  // that a refused request does no harm.
  if (std::strcmp(who, "TADDIN2") == 0) {
    EXPECT_EQ(XCILDSETHIDDEN(c, 2), kXciValueNotAllowed);
    EXPECT_EQ(XCILDSETHIDDEN(c, 1), 0u);
  }
  return 0;
}
uint32_t initHidden(XciContext* c, const char*) {
  EXPECT_EQ(XCILDSETHIDDEN(c, 1), kXciRunState) << "only during pre-initialisation";
  return 0;
}

// Each add-in is initialised before the next one is loaded, because both pass through the same
// next-level slot and RATDRUNINIT sees only the latest. The clear may terminate TADDIN alone;
// TADDIN2's termination must wait for the close.
TEST_F(Driver, AClearKeepsHiddenAddinsAndTheCloseUnloadsThem) {
  script_ = AddinScript{&preinitHidden, &initHidden, &mainRec, &termRec, nullptr};
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  ASSERT_EQ(RATDRUNINIT(&rec()), 0);
  ASSERT_EQ(Load("TADDIN2"), kDriverInvocable);
  ASSERT_EQ(RATDRUNINIT(&rec()), 0);
  EXPECT_NE(Find("TADDIN2")->flags & kAddinHidden, 0u);
  g_calls.clear();
  EXPECT_EQ(RATDCLEAR(&rec()), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN term"}));
  ASSERT_EQ(ListLength(), 1);
  EXPECT_NE(Find("TADDIN2"), nullptr);
  EXPECT_EQ(GetModuleHandle("TADDIN"), 0);
  EXPECT_NE(GetModuleHandle("TADDIN2"), 0);
  g_calls.clear();
  EXPECT_EQ(RATDCLOSEDRIVER(&rec()), 0);
  open_ = false;
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN2 term"}));
  EXPECT_EQ(rec().head, nullptr);
  EXPECT_EQ(GetModuleHandle("TADDIN2"), 0);
  EXPECT_EQ(Host().registered, 0);
}

// ---------------------------------------------------------------- levels

AddinRecord* g_nested = nullptr;
int g_deepest = 0;
// Starts at a number the driver is not expected to answer, so a tenth invoke that is never tried
// cannot pass for one that was refused.
int g_tenth = -100;
// Levels count from 0, so level + 1 is the number of calls now running. The service's answer is
// dropped and main returns 0, so the refusal at the deepest point does not turn the outer invokes
// into failures.
uint32_t mainNested(XciContext* c, const char*) {
  g_deepest = std::max(g_deepest, static_cast<int>(c->driver->level) + 1);
  // Through the gate, as a program service that invokes the add-in again.
  auto gate = reinterpret_cast<HostGateEntry>(const_cast<void*>(c->serviceGate));
  HostCall(gate, kTestService, uint32_t{0});
  return 0;
}

// Main calls the service and the service invokes main again. Levels 0 to 8 enter main, which makes
// nine mains and nine service entries; the ninth service tries a tenth invoke and gets 6 without
// main being entered. Then everything returns, down to level -1.
TEST_F(Driver, NestedInvokesReachNineLevelsAndTheTenthFailsBeforeAnyAddinCode) {
  script_.main = &mainNested;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  g_nested = Find("TADDIN");
  g_deepest = 0;
  g_tenth = -100;
  int entries = 0;
  Host().testService = [&](uint32_t) -> uint32_t {
    ++entries;
    const int r = RATDINVOKE(g_nested, &rec());
    // After its inner invoke has returned, each service sees the level of the main that called it.
    // Only the service called from level 8 sees 8, so just the refused attempt is stored.
    if (rec().level == 8) g_tenth = r;
    EXPECT_FALSE(OnAddinStack()) << "services run off the add-in's stack";
    return static_cast<uint32_t>(r);
  };
  EXPECT_EQ(RATDINVOKE(g_nested, &rec()), 0);
  EXPECT_EQ(g_deepest, 9);
  EXPECT_EQ(entries, 9);
  EXPECT_EQ(g_tenth, 6);
  EXPECT_EQ(rec().pendingCode, 6);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(g_nested->flags & (kAddinCallActive | kAddinInUse), 0u);
  EXPECT_EQ(Host().stackDepth, 0) << "every enter has its leave";
  EXPECT_EQ(Host().maxStackDepth, 9);
}

// ---------------------------------------------------------------- suspended calls

uint32_t g_resumedWith = 0;
bool g_onStack = false;
// AddinStackSuspend returns only when the call is resumed, and gives the value passed to the
// resume. Any value but 77 ends main with error 9300 in the low word, so a lost value shows in the
// result as well.
uint32_t mainSuspends(XciContext*, const char*) {
  g_onStack = OnAddinStack();
  g_resumedWith = AddinStackSuspend();
  return g_resumedWith == 77 ? 0 : 0x00010000 | 9300;
}

// A suspended call keeps its level, its run slot and its active flag, although RATDINVOKE has
// already returned 0. A caller therefore cannot tell from the 0 alone whether main has finished.
TEST_F(Driver, AnInvokeSuspendsAndIsResumedWithAValue) {
  script_.main = &mainSuspends;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  AddinRecord* r = Find("TADDIN");
  EXPECT_EQ(RATDINVOKE(r, &rec()), 0) << "a suspended invoke answers 0";
  EXPECT_TRUE(g_onStack);
  EXPECT_FALSE(OnAddinStack());
  ASSERT_EQ(rec().level, 0) << "the level stays pushed";
  EXPECT_EQ(rec().runStack[0], r);
  EXPECT_NE(r->flags & kAddinCallActive, 0u);
  auto* fibre = static_cast<AddinFibre*>(rec().levelStacks[0]);
  ASSERT_NE(fibre, nullptr);

  // It cannot go while its call waits.
  EXPECT_EQ(RATDREMOVE(r, &rec()), 0);
  // The removal answers 0 even though it is refused; the refusal shows in pendingCode and in the
  // record that is still listed.
  EXPECT_EQ(rec().pendingCode, 11);
  EXPECT_EQ(Find("TADDIN"), r);
  EXPECT_NE(GetModuleHandle("TADDIN"), 0);

  AddinFibre* again = nullptr;
  // The resume carries on inside AddinStackSuspend on the add-in's own stack. The third argument
  // would receive the fibre if main suspended once more; here main runs to its end and it stays
  // null.
  const uint32_t raw = AddinStackResume(fibre, 77, &again);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(raw, 0u);
  EXPECT_EQ(g_resumedWith, 77u);
  // The level has to be completed after the resume: the raw answer is normalised and passed on
  // with the level's own flags word. Only then may the add-in be removed, which was refused above.
  EXPECT_EQ(CallLevelComplete(rec().runFlags[0], XciResultNormalize(raw), 0, &rec()), 0);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(r->flags & kAddinCallActive, 0u);
  EXPECT_EQ(rec().runStack[0], nullptr) << "an ended invoke clears its slot";
  EXPECT_EQ(RATDREMOVE(r, &rec()), 0);
  EXPECT_EQ(GetModuleHandle("TADDIN"), 0);
}

// Answers with 1 in the high word and 2 in the low word, but returns normally, so there is no
// fibre that anyone could resume.
uint32_t mainClaimsToWait(XciContext*, const char*) { return 0x00010002; }

TEST_F(Driver, ACallThatEndedCannotHoldItsLevel) {
  script_.main = &mainClaimsToWait;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  EXPECT_EQ(RATDINVOKE(Find("TADDIN"), &rec()), 0);
  EXPECT_EQ(rec().level, -1) << "nothing to resume: the level goes";
  EXPECT_EQ(Find("TADDIN")->flags & kAddinCallActive, 0u);
}

uint32_t g_afterExit = 0;
// On an add-in stack XCIUTEXIT does not come back, so g_afterExit must stay 0 and the return value
// below it must never reach the driver.
uint32_t mainExits(XciContext* c, const char*) {
  XCIUTEXIT(c, 0x00010000 | 9300);
  g_afterExit = 1;
  return 0;
}
uint32_t mainExitsWithTwo(XciContext* c, const char*) {
  XCIUTEXIT(c, 2);
  g_afterExit = 1;
  return 5;
}

// The first exit value holds 9300 in its low word, and that is what the invoke answers. In the
// second case a 5 would mean that XCIUTEXIT had returned and main had gone on to its own return.
TEST_F(Driver, AnExitLeavesTheCallAtOnce) {
  script_.main = &mainExits;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  g_afterExit = 0;
  EXPECT_EQ(RATDINVOKE(Find("TADDIN"), &rec()), 9300);
  EXPECT_EQ(g_afterExit, 0u);
  script_.main = &mainExitsWithTwo;
  EXPECT_EQ(RATDINVOKE(Find("TADDIN"), &rec()), 0) << "2 becomes 0";
  EXPECT_EQ(g_afterExit, 0u);
  EXPECT_EQ(rec().level, -1);
  // With no add-in call running, the exit goes to environment entry 4. The test host's routine
  // there only logs and returns, so the test carries on; the value it receives is 0, not the 5
  // passed in.
  XCIUTEXIT(ctx(), 5);
  EXPECT_EQ(HostLogOf("return"), (std::vector<std::string>{"return 0"})) << "off an add-in stack: back to the host";
}

uint32_t mainDamagesItsStack(XciContext*, const char*) {
  // A write below the stack's floor, over its frame record.
  char* floor = const_cast<char*>(AddinStackFloor());
  if (floor != nullptr) std::memset(floor - 8, 0, 8);
  return 0;
}

TEST_F(Driver, ADamagedAddinStackStopsTheProgram) {
  script_.main = &mainDamagesItsStack;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  AddinRecord* r = Find("TADDIN");
  // The death test runs the invoke in a child process, so the overwritten frame record and the
  // stop do not touch this process, and TearDown can still close the driver normally.
  EXPECT_DEATH(RATDINVOKE(r, &rec()), "add-in stack was damaged");
}

TEST_F(Driver, AnUnloadClearsTheHookSlotTheAddinOwns) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  AddinRecord* r = Find("TADDIN");
  // The owned slot is kept in the flags one higher than its index: 3 stands for hookSlots[2]. Both
  // slots get the same pointer, so the driver must choose by this number and not by the slot's
  // content.
  r->flags |= 3u << kAddinInvokeSlotShift;
  int owned = 0;
  rec().hookSlots[2] = &owned;
  rec().hookSlots[1] = &owned;
  EXPECT_EQ(RATDREMOVE(r, &rec()), 0);
  EXPECT_EQ(rec().hookSlots[2], nullptr);
  EXPECT_EQ(rec().hookSlots[1], &owned) << "another add-in's slot stays";
}

uint32_t mainThrows(XciContext* c, const char*) {
  auto gate = reinterpret_cast<HostGateEntry>(const_cast<void*>(c->serviceGate));
  HostCall(gate, kTestService, uint32_t{0});
  return 0;
}

// The exception starts in a service, passes through the add-in's main and leaves RATDINVOKE. On
// its way the level, the stack count and the active flag must all be taken back, or the next
// invoke would start one level too deep.
TEST_F(Driver, AServiceThatLeavesByExceptionLeavesTheLevelsInOrder) {
  script_.main = &mainThrows;
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  Host().testService = [](uint32_t) -> uint32_t { throw std::runtime_error("leaves"); };
  EXPECT_THROW(RATDINVOKE(Find("TADDIN"), &rec()), std::runtime_error);
  EXPECT_EQ(rec().level, -1);
  EXPECT_EQ(Host().stackDepth, 0);
  EXPECT_EQ(Find("TADDIN")->flags & kAddinCallActive, 0u);
}

int g_suspends = 0;
uint32_t termSuspends(XciContext* c, const char* who) {
  record(c, who, "term");
  // The name is compared first, so TADDIN2 never counts. TADDIN suspends in its first termination
  // only; when the resumed clear terminates it again, it has to finish, or the clear would stop
  // once more.
  if (std::strcmp(who, "TADDIN") == 0 && g_suspends++ == 0) AddinStackSuspend();
  return 0;
}

// TADDIN is loaded last and so heads the list. Its termination suspends, and the clear stops with
// both records still listed. Resuming ends that termination, and completing the level starts the
// clear again: TADDIN is still the head and is terminated a second time, then TADDIN2.
TEST_F(Driver, ATerminationThatSuspendsStopsTheClearUntilItsLevelCompletes) {
  script_.terminate = &termSuspends;
  g_suspends = 0;
  ASSERT_EQ(Load("TADDIN2"), kDriverInvocable);
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);   // the head of the list
  g_calls.clear();
  EXPECT_EQ(RATDCLEAR(&rec()), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN term"}));
  EXPECT_EQ(ListLength(), 2);
  EXPECT_NE(Lci().runFlags & kRunClearing, 0) << "the clear is pending";
  auto* fibre = static_cast<AddinFibre*>(rec().levelStacks[0]);
  ASSERT_NE(fibre, nullptr);
  const uint32_t raw = AddinStackResume(fibre, 0, nullptr);
  EXPECT_EQ(CallLevelComplete(rec().runFlags[0], XciResultNormalize(raw), 0, &rec()), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"TADDIN term", "TADDIN term", "TADDIN2 term"}))
      << "the clear resumes from the list's head";
  EXPECT_EQ(ListLength(), 0);
}

// ---------------------------------------------------------------- messages

TEST_F(Driver, ErrorMessagesFillTheTemplateWithTheirArguments) {
  // Code 99 ends up with the host's text 267. The arguments come out in capitals, and the third
  // buffer is empty, so the message ends in the blank that stood before %3.
  rec().pendingCode = 99;
  std::strcpy(rec().textBuffers[0], "c:\\path\\addin.dll");
  std::strcpy(rec().textBuffers[1], "second");
  EXPECT_EQ(DriverErrorMessage(&rec()), kDriverComposed);
  EXPECT_STREQ(rec().messageBlock, "The add-in failed: C:\\PATH\\ADDIN.DLL (SECOND) ");
  for (int code : {5, 6, 7, 9, 11, 15, 19, 27, 30}) {
    rec().pendingCode = static_cast<uint16_t>(code);
    EXPECT_EQ(DriverErrorMessage(&rec()), code) << "the program shows its own message";
  }
  // Asking for 274 must leave 267 in pendingCode, so the function may change the code it was
  // called with; read the code afterwards if the composed message's number matters.
  rec().pendingCode = 274;
  EXPECT_EQ(DriverErrorMessage(&rec()), kDriverComposed);
  EXPECT_EQ(rec().pendingCode, 267);
  Host().textsMissing = true;
  rec().pendingCode = 1;
  EXPECT_EQ(DriverErrorMessage(&rec()), kDriverTextsMissing);
  Host().textsMissing = false;
  EXPECT_EQ(Host().textTables, 0);
}

// 1001 and 2 pass through unchanged, need no text buffer and leave no pending code. Any other
// result such as -123 is written as decimal text into the first argument buffer, and the composed
// message is copied out as well.
TEST_F(Driver, OtherResultsBecomeANumberedMessage) {
  EXPECT_EQ(DriverResultFinish(1001, nullptr, &rec()), 1001);
  EXPECT_EQ(DriverResultFinish(2, nullptr, &rec()), 2);
  EXPECT_EQ(rec().pendingCode, 0);
  char text[kAddinMessageBlock];
  EXPECT_EQ(DriverResultFinish(-123, text, &rec()), kDriverComposed);
  EXPECT_STREQ(rec().textBuffers[0], "-123");
  EXPECT_STREQ(text, rec().messageBlock);
}

}  // namespace
