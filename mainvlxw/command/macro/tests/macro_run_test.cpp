// Macro runs over small macro sheets: what the engine would take key by key,
// the run's events, subroutine and loop frames, input sources, halts.
#include <vector>

#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "keyboard.h"
#include "macro_fixture.h"
#include "macrokw.h"
#include "namedict.h"
#include "nameitem.h"

namespace {

using Keys = std::vector<uint32_t>;
// Codes the reader hands out for named keys. A tilde in macro text comes out as kEnter.
constexpr uint32_t kEnter = 6162, kDown = 6149, kHome = 6145, kEnd = 6147, kCtrlEnd = 6178;

class RunTest : public MacroTest {};

TEST_F(RunTest, CellTextBecomesKeysAndAnEmptyCellEndsTheRun) {
  Sheet(A(0), {"ab~", "{HOME}{DOWN 2}"});
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(Run(), (Keys{'a', 'b', kEnter, kHome, kDown, kDown}));
  EXPECT_FALSE(MacroRunning());
  ASSERT_EQ(Log().events.size(), 2u);
  EXPECT_EQ(Log().events[0].event, kEventMacroStart);
  EXPECT_EQ(Log().events[0].cell, A(0));
  EXPECT_EQ(Log().events[1].event, kEventMacroEnd);
  EXPECT_EQ(Log().events[1].cell, A(2));  // the empty cell below the text
  EXPECT_TRUE(Log().errors.empty());
}

// The formula yields 2, not text, so the run stops at A2 and the "y" in A3 is never read. The end
// event carries the cell of the number, not the one after it.
TEST_F(RunTest, AFormulaYieldingANumberEndsTheMacroAtItsCell) {
  Sheet(A(0), {"x"});
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(A(1), "1+1", &at), 0);
  Sheet(A(2), {"y"});
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(Run(), (Keys{'x'}));
  ASSERT_EQ(Count(kEventMacroEnd), 1);
  EXPECT_EQ(Log().events.back().cell, A(1));
}

TEST_F(RunTest, KeyNameRepeatCounts) {
  struct Case {
    const char* text;
    Keys keys;
  };
  // A negative count repeats as often as its positive twin, and a zero count types nothing but
  // lets the rest of the cell run. The escape line splits into {~}, {{} and {}}, giving three
  // characters.
  const Case cases[] = {
      {"{DOWN 3}", {kDown, kDown, kDown}},
      {"{DOWN -3}", {kDown, kDown, kDown}},
      {"{DOWN 0}x", {'x'}},
      {"{DOWN}", {kDown}},
      {"{DOWN 2;5;6}", {kDown, kDown}},   // surplus arguments are ignored
      {"{}x", {'x'}},                       // an empty pair of braces is nothing
      {"{~}{{}{}}", {'~', '{', '}'}},        // the escapes type their characters
      {"{LASTCELL}", {kEnd, 6146}},          // a prefixed key
      {"{NEXTFILE 2}", {kCtrlEnd, 6159, kCtrlEnd, 6159}},
  };
  for (const Case& c : cases) {
    MacroRunStateReset();
    // Each case overwrites A1 alone, so A2 stays empty and ends the run.
    Sheet(A(0), {c.text});
    MacroRunBegin(A(0), 0);
    EXPECT_EQ(Run(), c.keys) << c.text;
    EXPECT_TRUE(Log().errors.empty()) << c.text;
  }
}

// The call is met after 'a'. The subroutine types "xy" from C1, goes on to C2, and {RETURN} leaves
// before 'z'. Reading resumes at 'b' in the calling cell, then drops to A2. The call belongs to
// the run already under way, so it raises no start or end event of its own.
TEST_F(RunTest, NestedCallRaisesOneStartAndTheOuterMacroResumesAtItsPlace) {
  Sheet(A(0), {"a{INNER}b", "c"});
  Sheet(C(0), {"xy", "{RETURN}z"});
  Name("INNER", C(0));
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(Run(), (Keys{'a', 'x', 'y', 'b', 'c'}));
  EXPECT_EQ(Count(kEventMacroStart), 1);
  EXPECT_EQ(Count(kEventMacroEnd), 1);
  EXPECT_EQ(MacroRunState().frames, 0);
}

TEST_F(RunTest, ASourceInstalledWhileACellMacroRunsReturnsToTheCell) {
  Sheet(A(0), {"ab", "c"});
  // Static because the member functions of a local struct cannot use the enclosing function's
  // automatic variables.
  static int finished;
  finished = 0;
  struct S {
    // Offers one piece of text. Asking for the next piece moves the counter past it, and from then
    // on null says the text is used up.
    static const char* Text(uint16_t op) {
      static int piece;
      if (op == kSourceTextNext) ++piece;
      if (op == 0 && finished < 0) piece = 0;
      return piece == 0 ? "{DOWN}q" : nullptr;
    }
    static uint16_t Done(uint16_t code) {
      finished = code;
      return 0;
    }
  };
  // The piece counter is static and outlives one pass of this test, so it is rewound by a call
  // made while finished is negative. finished must be back at 0 before the run, or a later call
  // with 0 would rewind the text again.
  finished = -1;
  S::Text(0);
  finished = 0;
  MacroRunBegin(A(0), 0);
  // Taking 'a' first puts the macro in the middle of its cell. The install then has a place to
  // save, and the frame it pushes brings the reader back to 'b'.
  EXPECT_EQ(MacroKeyFetch(0), uint32_t('a'));
  const MacroInputSource source{S::Text, S::Done, nullptr, nullptr};
  ASSERT_EQ(MacroSourceInstall(&source), 0);
  EXPECT_EQ(MacroRunState().frames, 1);
  EXPECT_EQ(Run(), (Keys{kDown, 'q', 'b', 'c'}));
  EXPECT_EQ(finished, kSourceFinished);
  EXPECT_EQ(Count(kEventMacroStart), 1);
  EXPECT_EQ(Count(kEventMacroEnd), 1);
}

namespace completion {
// Shared by the tests that pass Done and Then as callbacks. Each test must zero the counts and set
// the answer before it starts a run.
int calls, continuations, lastCode;
uint16_t answer;
uint16_t Done(uint16_t code) {
  ++calls;
  lastCode = code;
  return answer;
}
uint16_t Then(uint16_t) {
  ++continuations;
  return 0;
}
const char* Nothing(uint16_t) { return nullptr; }
}  // namespace completion

TEST_F(RunTest, ASourceWithNoTextEndsAtOnceAndItsCompletionHearsOne) {
  struct Case {
    uint16_t answer;
    int continuations;
  };
  // The completion's answer decides whether the continuation runs: 0 leaves it out, while 2 and 4
  // each call it once.
  for (const Case c : {Case{0, 0}, Case{2, 1}, Case{4, 1}}) {
    MacroRunStateReset();
    // A fresh log for each case keeps the end event count at 1 instead of adding up over the loop.
    Log() = MacroLog{};
    completion::calls = completion::continuations = 0;
    completion::answer = c.answer;
    const MacroInputSource source{completion::Nothing, completion::Done, nullptr, completion::Then};
    ASSERT_EQ(MacroSourceInstall(&source), 0);
    EXPECT_EQ(Run(), Keys{});
    EXPECT_FALSE(MacroRunning());
    EXPECT_EQ(completion::calls, 1) << c.answer;
    EXPECT_EQ(completion::lastCode, kSourceFinished);
    EXPECT_EQ(completion::continuations, c.continuations) << c.answer;
    EXPECT_EQ(Count(kEventMacroEnd), 1);
  }
}

TEST_F(RunTest, ForLoopsCountAndStore) {
  struct Case {
    const char* loop;
    int runs;
    long double counter;
  };
  // The arguments are counter, start, stop, step and body. From 5 to 1 by 1 the start is already
  // past the stop, so the body never runs and the counter keeps 5. By -1 it runs for 5, 4, 3, 2
  // and 1 and leaves 0. From 1 to 3 it leaves 4. A break leaves the counter at 1, with no step
  // added.
  const Case cases[] = {
      {"{FOR C1;5;1;1;B1}e", 0, 5},
      {"{FOR C1;5;1;-1;B1}e", 5, 0},
      {"{FOR C1;1;3;1;B1}e", 3, 4},
      {"{FOR C1;1;3;1;B5}e", 1, 1},   // the body breaks out of the loop
  };
  for (const Case& c : cases) {
    MacroRunStateReset();
    Sheet(A(0), {c.loop});
    // The empty B2 below ends one pass of the body, not the whole run; the 'e' after the loop
    // shows that the calling cell is read on.
    Sheet(B(0), {"x"});
    Sheet(B(4), {"x{FORBREAK}y"});
    MacroRunBegin(A(0), 0);
    Keys expected(static_cast<size_t>(c.runs), 'x');
    expected.push_back('e');
    EXPECT_EQ(Run(), expected) << c.loop;
    EXPECT_EQ(Number(C(0)), c.counter) << c.loop;
    EXPECT_TRUE(Log().errors.empty()) << c.loop;
    EXPECT_EQ(MacroRunState().frames, 0) << c.loop;
  }
}

TEST_F(RunTest, FlowKeywords) {
  struct Case {
    std::vector<std::string> sheet;
    Keys keys;
  };
  // A false {IF} skips the rest of its cell and goes on with the cell below; a text condition
  // counts as false. {IFKEY} is true for DOWN, a key name, and false for BEEP, which is a keyword
  // but no key.
  const Case cases[] = {
      {{"{IF 0}no", "yes"}, {'y', 'e', 's'}},
      {{"{IF 1}a", "b"}, {'a', 'b'}},
      {{"{IF \"text\"}no", "b"}, {'b'}},
      {{"{BRANCH A6}no", "", "", "", "", "far"}, {'f', 'a', 'r'}},
      {{"a{QUIT}b"}, {'a'}},
      {{"{DISPATCH \"A4\"}no", "", "", "d"}, {'d'}},
      {{"{IFKEY \"DOWN\"}{DOWN}", "{IFKEY \"BEEP\"}x", "e"}, {kDown, 'e'}},
  };
  for (const Case& c : cases) {
    MacroRunStateReset();
    // Cases fill different numbers of rows. Without the clearing, the "d" that the {DISPATCH} case
    // leaves in A4 would be typed after the 'e' of the {IFKEY} case.
    CellStoreClearAll();
    CellStoreInit();
    Sheet(A(0), c.sheet);
    MacroRunBegin(A(0), 0);
    EXPECT_EQ(Run(), c.keys) << c.sheet[0];
    EXPECT_TRUE(Log().errors.empty()) << c.sheet[0];
  }
}

TEST_F(RunTest, OnErrorNamesTheErrorCells) {
  Sheet(A(0), {"{ONERROR B4;C5}", "{ONERROR}"});
  MacroRunBegin(A(0), 0);
  // Each fetch here carries out one {ONERROR} line, so the cells can be checked between the two.
  // The second line, without arguments, clears both.
  MacroKeyFetch(0);
  EXPECT_EQ(g_macroErrors.errorBranch, B(3));
  EXPECT_EQ(g_macroErrors.errorCell, C(4));
  MacroKeyFetch(0);
  EXPECT_EQ(g_macroErrors.errorBranch, kNoAddress);
  EXPECT_EQ(g_macroErrors.errorCell, kNoAddress);
}

TEST_F(RunTest, ARunawayRecursionEndsWithOutOfMemory) {
  Sheet(A(0), {"{SELF}"});
  Name("SELF", A(0));
  MacroRunBegin(A(0), 0);
  // Every {SELF} pushes a frame that is never returned from. The limit lies above the greatest
  // depth so that the run meets the frame error before the key limit.
  Run(kMacroFrameDepthMax + 10);
  EXPECT_FALSE(MacroRunning());
  ASSERT_FALSE(Log().errors.empty());
  EXPECT_EQ(Log().errors.front(), 9218);
  EXPECT_EQ(MacroRunState().frames, 0);
}

TEST_F(RunTest, AFrameThatCannotBeHadChangesNothing) {
  Sheet(A(0), {"ab"});
  MacroRunBegin(A(0), 0);
  MacroKeyFetch(0);
  // Fills the frame stack to its limit, so the next push must fail and leave the frame count, cell
  // and position as they were.
  for (int i = 0; i < kMacroFrameDepthMax; ++i) ASSERT_EQ(MacroFramePushReturn(), 0);
  const MacroRunView before = MacroRunState();
  EXPECT_EQ(MacroFramePushReturn(), 9218);
  const MacroRunView after = MacroRunState();
  EXPECT_EQ(after.frames, before.frames);
  EXPECT_EQ(after.cell, before.cell);
  EXPECT_EQ(after.position, before.position);
}

TEST_F(RunTest, UnwindingRefusesWhileTheTopFrameCarriesTraps) {
  Sheet(A(0), {"ab"});
  MacroRunBegin(A(0), 0);
  MacroKeyFetch(0);
  MacroFreezeSet(0);  // nothing
  // A frame pushed while an error trap is set records the trap.
  MacroContextFrame* f = nullptr;
  ASSERT_EQ(MacroFramePush(kFrameReturn, kFrameSizes[kFrameReturn], &f), 0);
  // Set by hand, without a real trap. A normal unwinding then answers 0 and leaves the frame,
  // while an error unwinding answers 1 and takes it off.
  f->trapBits = 0x80;
  EXPECT_EQ(MacroFramesUnwind(kEndNormal), 0);
  EXPECT_EQ(MacroRunState().frames, 1);
  EXPECT_EQ(MacroFramesUnwind(kEndError), 1);
  EXPECT_EQ(MacroRunState().frames, 0);
}

TEST_F(RunTest, AHaltKeepsAFrameWithACompletionRoutineAndTheRoutineIsCalled) {
  completion::calls = completion::continuations = 0;
  completion::answer = 0;
  Sheet(A(0), {"ab{QUIT}", "zz"});
  MacroRunAtRecord run{completion::Done, completion::Then, nullptr, A(0)};
  ASSERT_EQ(MacroRunAtAddress(&run), 0);
  EXPECT_EQ(MacroKeyFetch(0), uint32_t('a'));
  // A nested run keeps the first one's completion in its frame.
  Sheet(C(0), {"q{QUIT}"});
  MacroRunAtRecord inner{nullptr, nullptr, nullptr, C(0)};
  ASSERT_EQ(MacroRunAtAddress(&inner), 0);
  ASSERT_EQ(MacroRunState().frames, 1);
  EXPECT_EQ(MacroFrameTop()->kind, kFrameCompletion);
  // The inner {QUIT} ends the outer run too: neither 'b' nor "zz" is typed. The inner record has
  // no completion routine, so the call counted below is the outer one's.
  EXPECT_EQ(Run(), (Keys{'q'}));
  EXPECT_GE(completion::calls, 1);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(MacroRunState().frames, 0);
  EXPECT_EQ(Count(kEventMacroStart), 1);
  EXPECT_EQ(Count(kEventMacroEnd), 1);
}

TEST_F(RunTest, CtrlBreakWithTheTestEnabledStopsTheMacro) {
  Sheet(A(0), {"abcdef"});
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(MacroKeyFetch(0), uint32_t('a'));
  // The break waits in the keyboard queue while the macro still has "bcdef" to give. The next
  // fetch must notice it first and answer 0 instead of 'b'.
  KeyQueuePut(key::kBreak, 1, 0);
  EXPECT_EQ(MacroKeyFetch(0), 0u);
  ASSERT_EQ(Log().errors.size(), 1u);
  EXPECT_EQ(Log().errors[0], 9317);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(KeySourcePending(), 0);   // the type-ahead is flushed
}

TEST_F(RunTest, CtrlQRunsTheMacroNamedBackslashQ) {
  // Answers nonzero when no range is named with a backslash and the letter, and 0 once it has
  // started the macro.
  EXPECT_NE(MacroRunByKeyName('Q'), 0);   // no such name: the key is the engine's
  EXPECT_FALSE(MacroRunning());
  Sheet(B(0), {"qq"});
  Name("\\Q", B(0));
  EXPECT_EQ(MacroRunByKeyName('Q'), 0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_EQ(Run(), (Keys{'q', 'q'}));
  EXPECT_EQ(Count(kEventMacroStart), 1);
}

TEST_F(RunTest, TheFieldsKeyReaderTakesMacroKeysOnlyWhileAMacroRuns) {
  KeyQueuePut('k', 1, 0);
  EXPECT_EQ(MacroReaderKeyTake(0), uint32_t('k'));
  Sheet(A(0), {"m"});
  // Queued before the macro starts, so both sources have a key ready and the argument alone
  // decides which one is read.
  KeyQueuePut('k', 1, 0);
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(MacroReaderKeyTake(1), uint32_t('k'));   // the field asked for the keyboard
  EXPECT_EQ(MacroReaderKeyTake(0), uint32_t('m'));
  // A key pushed back goes to the reader, which hands it out again.
  KeyPushBack('m');
  EXPECT_EQ(MacroReaderKeyTake(0), uint32_t('m'));
}

// Suspending makes MacroRunning false but keeps the place, so the resumed run still types both
// keys. Once it has ended there is nothing paused, and MacroResume answers 0.
TEST_F(RunTest, SuspendAndResume) {
  Sheet(A(0), {"ab"});
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(MacroSuspend(), 1);
  EXPECT_FALSE(MacroRunning());
  EXPECT_TRUE(MacroRunState().flagsA & kFlagsAPaused);
  EXPECT_EQ(MacroResume(), 1);
  EXPECT_EQ(Run(), (Keys{'a', 'b'}));
  EXPECT_EQ(MacroResume(), 0);
}

}  // namespace
