// The context run loop: run codes that leave or go on, the edit line taken
// and given back through the context's saved controls, the record stacks,
// and the default command of the current mode.
#include <cstring>
#include <string>
#include <vector>
#include "gim_context_fixture.h"
#include "cellentry.h"
#include "command.h"
#include "contexts.h"
#include "error.h"
#include "keyboard.h"
#include "runloop.h"
#include "undo.h"
#include "wincontext.h"

#include <win/user.h>

namespace {

class RunLoop : public ContextDialogTest {
 protected:
  void SetUp() override {
    ContextDialogTest::SetUp();
    if (HasFatalFailure()) return;
    instance = ContextInstanceCreate(context);
    ContextInstanceActivateNow(instance);
    context->currentElement = r1;
    EditLineControlSet(nullptr);
    ContextRunResultClear();
    ClearError();
    g_seen.clear();
  }
  void TearDown() override {
    EditLineControlSet(nullptr);
    ContextDialogTest::TearDown();
  }
  ZCO_TOOLINST* instance = nullptr;
};

}  // namespace

int ContextDialogActive() { return 0; }

// The cell entry of typed text, as the tests want it.
namespace {
std::vector<std::string> g_stored;
int g_storeAnswer = 0;
}  // namespace
int TypedEntryStore(const char* text) {
  g_stored.push_back(text);
  return g_storeAnswer;
}

namespace {

TEST_F(RunLoop, CtrlBreakLeavesWithFiveAndTheLoopAnswersZero) {
  KeyPushBack(kKeyBreak);
  EXPECT_EQ(ContextRunLoop(), 0);
  EXPECT_EQ(ContextRunResult(), kRunLeave);
  ContextRunResultClear();
  EXPECT_EQ(ContextRunResult(), 0);
}

TEST_F(RunLoop, NothingToReadLeavesTheLoop) {
  EXPECT_EQ(ContextRunLoop(), 1);
  EXPECT_EQ(ContextRunResult(), kRunNothing);
}

TEST_F(RunLoop, TheEditLineTakesTheInputAndGivesItBack) {
  EditLineControlSet(edit);
  EXPECT_GE(EditLineBegin(static_cast<uint32_t>(1) << 16, 0), 0);
  EXPECT_EQ(context->currentElement, edit);
  EXPECT_TRUE(Saw("14:2059"));
  EXPECT_EQ(context->nested.count, 1);
  EXPECT_GE(EditLineEnd(6), 0);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_TRUE(Saw("11:2060"));
  EXPECT_EQ(context->nested.count, 0);
  // With flag word 8 the control is saved twice and the messages are 2078 and 2079.
  g_seen.clear();
  EXPECT_GE(EditLineBegin(static_cast<uint32_t>(8) << 16, 0), 0);
  EXPECT_TRUE(Saw("14:2078"));
  EXPECT_EQ(context->nested.count, 2);
  EXPECT_GE(EditLineEnd(8), 0);
  EXPECT_TRUE(Saw("11:2079"));
}

TEST_F(RunLoop, EndingWithNothingSavedReportsMinusSixteen) {
  EditLineControlSet(edit);
  EXPECT_EQ(EditLineEnd(6), -16);
  EXPECT_EQ(context->currentElement, r1);
}

TEST_F(RunLoop, WithoutAnEditLineNothingHappens) {
  EXPECT_EQ(EditLineBegin(static_cast<uint32_t>(1) << 16, 0), 0);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_EQ(context->nested.count, 0);
}

TEST_F(RunLoop, RecordStacksGrowByTheirStepAndRefuseAnEmptyPop) {
  RecordStack s;
  RecordStackInit(&s, 4, 2);
  for (uint32_t v = 1; v <= 5; ++v) ASSERT_EQ(RecordStackPush(&s, &v), 0);
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.capacity, 6);
  for (uint32_t want = 5; want >= 1; --want) {
    uint32_t v = 0;
    ASSERT_EQ(RecordStackPop(&s, &v), 0);
    EXPECT_EQ(v, want);
  }
  uint32_t v = 0;
  EXPECT_EQ(RecordStackPop(&s, &v), -16);
  RecordStackFree(&s);
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.elementSize, 0);
}

class Keys : public RunLoop {
 protected:
  void SetUp() override {
    RunLoop::SetUp();
    EditLineControlSet(edit);
    g_stored.clear();
    g_storeAnswer = 0;
    CommandEngineState()->ready = 1;
  }
  void Type(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) KeyQueuePut(k, 1, 0);
  }
};

TEST_F(Keys, F5WithoutTheInteractiveReadyStateAsksFor563) {
  CommandEngineState()->ready = 0;
  Type({key::kF5});
  EXPECT_EQ(KeyDispatchStep(r1), kRunCommand);
  EXPECT_EQ(KeyPendingCommand(), 563);
  EXPECT_EQ(KeyDispatcherClassProc(r1, 0, kDlgCommandId, 0, 0, 0), 563);
}

TEST_F(Keys, TypedTextAndEnterIsStoredWithoutTheEditLine) {
  Type({'A', '1', key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  ASSERT_EQ(g_stored.size(), 1u);
  EXPECT_EQ(g_stored[0], "A1");
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_FALSE(Saw("14:2059"));
  EXPECT_EQ(PendingKey(), 0u);
}

TEST_F(Keys, TypedTextAndACursorKeyOpensTheEditLineWithTheText) {
  Type({'A', '1', key::kRight});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  EXPECT_TRUE(g_stored.empty());
  EXPECT_EQ(context->currentElement, edit);
  EXPECT_TRUE(Saw("14:2059"));
  EXPECT_STREQ(TypedText(), "A1");
  EXPECT_EQ(PendingKey(), key::kRight);
}

// The engine's run flag (the word the state tests call the ready flag) is
// clear while the engine stands idle at READY and set while a command run
// holds it. At READY a character goes straight to the edit line with the
// key handed back; typing ahead is for keys that come while a run holds the
// engine.
TEST_F(Keys, AtReadyACharacterOpensTheEditLineWithTheKeyHandedBack) {
  CommandEngineState()->ready = 0;
  Type({'A', '1', key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  EXPECT_TRUE(g_stored.empty());
  EXPECT_EQ(context->currentElement, edit);
  EXPECT_TRUE(Saw("14:2059"));
  EXPECT_EQ(PendingKey(), uint32_t('A'));
}

// A key no entry begins with goes to the engine without the edit line
// (which would refuse it on a protected cell); the editing, pointing and
// character keys open it.
TEST_F(Keys, AKeyNoEntryBeginsWithGoesToTheEngineAndTheEditLineStaysShut) {
  CommandEngineState()->ready = 0;
  struct Case {
    uint32_t key;
    bool opens;
  } cases[] = {{key::kDown, false}, {key::kPgUp, false}, {key::kHome, false}, {key::kTab, false},
               {key::kCtrlRight, false}, {key::kF2, true},  {key::kF4, true},    {'x', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeyboardTestReset();
    g_seen.clear();
    context->currentElement = r1;
    Type({c.key});
    const int32_t answer = KeyDispatchStep(r1);
    EXPECT_EQ(Saw("14:2059"), c.opens);
    EXPECT_EQ(PendingKey(), c.key);
    if (!c.opens) {
      EXPECT_EQ(answer, kRunLeave);
      EXPECT_EQ(context->currentElement, r1);
    }
  }
}

TEST_F(Keys, AtReadyTheMouseAndTheSystemMenuAreLetInAndNotWhileARunHoldsTheEngine) {
  const uint16_t enabled = g_filterEnabled;
  g_filterEnabled = 1;
  MessageFilterModeSet(0, 0);
  CommandEngineState()->ready = 0;
  EXPECT_EQ(MessageFilterCheck(HTCLIENT, 0, 0, 0), HTCLIENT);
  EXPECT_EQ(MessageFilterCheck(HTCAPTION, 0, 0, 0), HTCAPTION);
  EXPECT_EQ(SystemCommandFilter(instance, SC_KEYMENU), 0);
  CommandEngineState()->ready = 1;
  EXPECT_EQ(MessageFilterCheck(HTCLIENT, 0, 0, 0), HTERROR);
  EXPECT_EQ(MessageFilterCheck(HTREDUCE, 0, 0, 0), HTREDUCE);
  EXPECT_EQ(SystemCommandFilter(instance, SC_KEYMENU), 1);
  EXPECT_EQ(SystemCommandFilter(instance, SC_TASKLIST), 0);
  CommandEngineState()->ready = 0;
  g_filterEnabled = enabled;
}

TEST_F(Keys, AnEntryThatIsRefusedOpensTheEditLine) {
  g_storeAnswer = 1;
  Type({'7', key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  EXPECT_EQ(context->currentElement, edit);
  EXPECT_EQ(PendingKey(), key::kEnter);
}

TEST_F(Keys, AltKeysOfTheEngineAreHandedBack) {
  // (Alt+F2 never gets here: the engine's key intake takes it for single steps.)
  for (uint32_t k : {uint32_t(key::kAltF6), uint32_t(key::kAltF10)}) {
    KeyboardTestReset();
    Type({k});
    EXPECT_EQ(KeyDispatchStep(r1), kRunLeave) << k;
    EXPECT_EQ(PendingKey(), k);
  }
}

TEST(DefaultCommand, TablesByModeAndSelection) {
  struct Case {
    uint16_t mode;
    uint32_t state;
    uint8_t kind;
    uint16_t command;
  } cases[] = {
      {1, 0x0080, 0, 651},         {1, 0x0100, 0, 652},          {1, 0x6000, 0, 662},
      {1, 0x2000, 0, 660},         {1, 0x1000, 0, 653},          {1, 0x1000, 4, 654},
      {1, 0x0200, 0, 649},                                          // end entry, a bit of 0xFF80
      {1, 0x100008, 0, 588},       {1, 0x100004, 0, 589},        {1, 0x100000, 0, 590},
      {1, 0x000008, 0, 0},                                          // 588 only with bit 4 of the high word
      {2, 0x0200, 0, 634},         {2, 0x100004, 0, 589},        {3, 0x0080, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultCommandChoose(c.mode, c.state, c.kind), c.command) << c.mode << " " << std::hex << c.state;
}

}  // namespace

namespace {

// Without an edit line the keys that would open it go to the engine as
// they are; a key the engine gives straight back is not taken again.
class KeysWithoutEditLine : public Keys {
 protected:
  void SetUp() override {
    Keys::SetUp();
    EditLineControlSet(nullptr);
    KeyPushBack(0);
    // The context reads its keys through the dispatcher.
    saved = r1->classNumber;
    r1->classNumber = kClassKeys;
  }
  void TearDown() override {
    r1->classNumber = saved;
    Keys::TearDown();
  }
  uint8_t saved = 0;
};

TEST_F(KeysWithoutEditLine, ACursorKeyGoesToTheEngine) {
  Type({key::kRight});
  EXPECT_EQ(KeyDispatchStep(r1), kRunLeave);
  EXPECT_EQ(PendingKey(), key::kRight);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_FALSE(Saw("14:2059"));
}

TEST_F(KeysWithoutEditLine, AKeyTheEngineGivesStraightBackIsDropped) {
  Type({key::kRight});
  ASSERT_EQ(ContextCommandLoop(), 0);   // handed on: the engine has control
  ASSERT_EQ(PendingKey(), key::kRight);
  // The engine has no use for it and hands it back: it goes.
  EXPECT_EQ(ContextCommandLoop(), 1);
  EXPECT_EQ(PendingKey(), 0u);
  // Another key, or the same key typed again, is read as usual.
  Type({key::kRight});
  EXPECT_EQ(ContextCommandLoop(), 0);
  EXPECT_EQ(PendingKey(), key::kRight);
  KeyPushBack(key::kLeft);
  EXPECT_EQ(ContextCommandLoop(), 0);
  EXPECT_EQ(PendingKey(), key::kLeft);
}

TEST_F(KeysWithoutEditLine, TypedTextThatIsNotStoredOpensNothing) {
  g_storeAnswer = 1;
  Type({'A', '1', key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  ASSERT_EQ(g_stored.size(), 1u);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_FALSE(Saw("14:2059"));
  EXPECT_EQ(PendingKey(), key::kEnter);
}

TEST_F(RunLoop, WithoutACurrentControlTheEngineKeepsControlAndTheKeyGoes) {
  context->currentElement = nullptr;
  KeyPushBack(key::kRight);
  EXPECT_EQ(ContextCommandLoop(), 0);
  EXPECT_EQ(PendingKey(), 0u);
}

}  // namespace

namespace {

// The steps of a command definition, run as the run loop would: one run
// step of the current element at a time.
std::vector<std::string> g_procCalls;
int32_t g_procAnswer = 0;
int16_t g_expandAnswer = 0;
std::vector<std::string> g_expanded, g_recorded;

int32_t StepProc(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM lParam) {
  std::string call = std::to_string(message) + ":" + std::to_string(wParam);
  if (message == 18) call += ":" + std::string(reinterpret_cast<const char*>(lParam));
  else call += ":" + std::to_string(lParam);
  g_procCalls.push_back(call);
  if (message == 18) DlgBlockFree(reinterpret_cast<char*>(lParam));
  return g_procAnswer;
}

class Steps : public RunLoop {
 protected:
  void SetUp() override {
    RunLoop::SetUp();
    if (HasFatalFailure()) return;
    ContextProcSwap(context, StepProc);
    block = Block(2700);
    ASSERT_NE(block, nullptr);
    g_procCalls.clear();
    g_procAnswer = 0;
    g_expandAnswer = 0;
    g_expanded.clear();
    g_recorded.clear();
  }
  DlgControl* At(int index) {
    return DlgElementAt(block, static_cast<uint16_t>(24 + 56 * index));
  }
  int32_t Run(int index) {
    context->currentElement = At(index);
    return DlgSend(context->currentElement, 0, kDlgRunStep, 0, 0, reinterpret_cast<LPARAM>(context->currentElement));
  }
  uint8_t* block = nullptr;
};

}  // namespace

int16_t CommandTemplateExpand(const char* macroTemplate, int16_t mode, const void*, char** text, uint16_t* length,
                              uint16_t*) {
  g_expanded.push_back(std::string(macroTemplate != nullptr ? macroTemplate : "(none)") + "@" + std::to_string(mode));
  *text = nullptr;
  if (g_expandAnswer > 0) {
    *text = static_cast<char*>(DlgBlockAlloc(16));
    std::strcpy(*text, "{BEEP}");
    *length = 6;
  }
  return g_expandAnswer;
}
int TranscriptRecordText(const char* text, int flush, int lineEnd) {
  g_recorded.push_back(std::string(text != nullptr ? text : "(none)") + "/" + std::to_string(flush) + "/" +
                       std::to_string(lineEnd));
  return 0;
}

namespace {

TEST_F(Steps, ACommandRunsThroughTheContextAndMovesOn) {
  g_procAnswer = 3;
  EXPECT_EQ(Run(0), 3);
  EXPECT_EQ(g_procCalls, (std::vector<std::string>{"1:900:7"}));
  EXPECT_EQ(context->currentElement, At(1));
  EXPECT_EQ(g_recorded, (std::vector<std::string>{"(none)/1/0"}));   // the Transcript brought up to date
  EXPECT_TRUE(QueryMarkGet());
}

TEST_F(Steps, AFailingCommandIsTheRunCodeAndTheNextElementIsAlreadyCurrent) {
  g_procAnswer = -9;
  EXPECT_EQ(Run(0), -9);
  EXPECT_EQ(context->currentElement, At(1));
  EXPECT_TRUE(g_recorded.empty());
}

TEST_F(Steps, OnlyGoOnAnswersFiveEvenWithATemplate) {
  EXPECT_EQ(Run(1), kRunLeave);
  EXPECT_EQ(context->currentElement, At(2));
  EXPECT_TRUE(g_procCalls.empty());
  EXPECT_TRUE(g_expanded.empty());
}

TEST_F(Steps, NothingToDoMovesOnWithZero) {
  EXPECT_EQ(Run(2), 0);
  EXPECT_EQ(context->currentElement, At(3));
}

TEST_F(Steps, JumpsGoToAnElementOrAnotherDefinitionsRoot) {
  EXPECT_EQ(Run(3), 0);
  EXPECT_EQ(context->currentElement, At(0));
  EXPECT_EQ(Run(5), 0);
  uint8_t* other = Block(2701);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(context->currentElement, reinterpret_cast<DlgControl*>(DefinitionRoot(other)));
}

// A command and a template: the template's result is the run code, the
// expanded text goes to the context procedure.
struct TemplateCase {
  int16_t expand;
  int32_t command;
  int32_t want;
  std::vector<std::string> calls;
};

void PrintTo(const TemplateCase& c, std::ostream* out) { *out << "expand " << c.expand << ", command " << c.command; }

class CommandWithTemplate : public Steps, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(CommandWithTemplate, TheTemplateDecides) {
  const TemplateCase& c = GetParam();
  g_expandAnswer = c.expand;
  g_procAnswer = c.command;
  EXPECT_EQ(Run(6), c.want);
  EXPECT_EQ(g_procCalls, c.calls);
  EXPECT_EQ(g_expanded, (std::vector<std::string>{"{BEEP}@-5"}));
  EXPECT_EQ(context->currentElement, At(2));
}

INSTANTIATE_TEST_SUITE_P(Steps, CommandWithTemplate,
                         ::testing::Values(TemplateCase{0, 4, 0, {"1:901:3"}},
                                           TemplateCase{1, 4, 1, {"1:901:3", "18:3:{BEEP}"}},
                                           TemplateCase{-7, 4, -7, {"1:901:3"}}));

TEST_F(Steps, ATemplateOutsideTheBlockIsNotRead) {
  EXPECT_EQ(Run(7), 0);
  EXPECT_TRUE(g_expanded.empty());
  EXPECT_EQ(context->currentElement, At(2));
}

TEST_F(Steps, ARecordStepRecordsOnlyWhenTheRecorderMayAndAlwaysMovesOn) {
  CommandEngineState()->ready = 0;
  g_expandAnswer = 1;
  EXPECT_EQ(Run(4), 1);
  EXPECT_EQ(g_expanded, (std::vector<std::string>{"{BEEP}@-3"}));
  EXPECT_EQ(g_recorded, (std::vector<std::string>{"{BEEP}/0/1"}));
  EXPECT_EQ(context->currentElement, At(2));
  // While a run holds the engine nothing is recorded; the step still moves on.
  g_expanded.clear();
  g_recorded.clear();
  CommandEngineState()->ready = 1;
  EXPECT_EQ(Run(4), 0);
  EXPECT_TRUE(g_expanded.empty());
  EXPECT_TRUE(g_recorded.empty());
  EXPECT_EQ(context->currentElement, At(2));
}

TEST_F(Steps, OtherMessagesAnswerZero) {
  context->currentElement = At(0);
  EXPECT_EQ(DlgSend(At(0), 0, kDlgRedisplay, 0, 0, 0), 0);
  EXPECT_TRUE(g_procCalls.empty());
}

}  // namespace

namespace {

TEST_F(Keys, AfterACommandStepTheNextKeyStartsANewUndoCommand) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  ASSERT_EQ(UndoState(), kUndoRecording);
  KeyNewCommandMark();
  Type({key::kF4});
  KeyDispatchStep(r1);
  EXPECT_EQ(UndoState(), kUndoHeld);
  EXPECT_FALSE(QueryMarkGet());
  UndoShutdown();
}

}  // namespace

// The pick of whole rows or columns and the copy mark, as the core and the
// exchange layer would answer.
namespace {
uint16_t g_pickMode = 0;
int g_pickCancels = 0, g_pickEnters = 0, g_pickEnterAnswer = 0;
int g_copyMark = 0;
}  // namespace
uint16_t FormatCopyModeWord() { return g_pickMode; }
int SelectModeCancel() {
  ++g_pickCancels;
  g_pickMode = 0;
  return 0;
}
int SelectModeEnter() {
  ++g_pickEnters;
  return g_pickEnterAnswer;
}
int ClipMarkActive() { return g_copyMark; }
void ClipMarkSet(int on) { g_copyMark = on; }

namespace {

class Picks : public Keys {
 protected:
  void SetUp() override {
    Keys::SetUp();
    CommandEngineState()->ready = 0;
    g_pickMode = 0;
    g_pickCancels = g_pickEnters = g_pickEnterAnswer = 0;
    g_copyMark = 0;
  }
  void TearDown() override {
    g_pickMode = 0;
    g_copyMark = 0;
    Keys::TearDown();
  }
};

TEST_F(Picks, OnlyThePicksOwnKeysKeepTheModeAndEnterIsItsStep) {
  struct Case {
    uint32_t key;
    int cancels;
    int enters;
  } cases[] = {
      {'x', 1, 0},            // a character leaves the mode
      {key::kHome, 0, 0},     // a key that points keeps it
      {key::kF4, 0, 0},       // so does F4
      {key::kEnter, 0, 1},    // Enter is the mode's own step
  };
  for (const Case& c : cases) {
    KeyboardTestReset();
    context->currentElement = r1;
    g_pickMode = 1;
    g_pickCancels = g_pickEnters = 0;
    g_pickEnterAnswer = 7;
    Type({c.key});
    const int32_t answer = KeyDispatchStep(r1);
    EXPECT_EQ(g_pickCancels, c.cancels) << c.key;
    EXPECT_EQ(g_pickEnters, c.enters) << c.key;
    if (c.enters) {
      EXPECT_EQ(answer, 7);
      EXPECT_EQ(context->currentElement, r1);
    }
  }
}

TEST_F(Picks, EnterWithACopyMarkPastesAndClearsTheMark) {
  g_copyMark = 1;
  Type({key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  EXPECT_EQ(g_copyMark, 0);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_EQ(PendingKey(), 0u);
}

TEST_F(Picks, AMovementKeyKeepsTheCopyMarkForTheEnterThatPastes) {
  g_copyMark = 1;
  Type({key::kDown});
  // The movement key goes to the engine as it is.
  EXPECT_EQ(KeyDispatchStep(r1), kRunLeave);
  EXPECT_EQ(g_copyMark, 1);
  EXPECT_EQ(PendingKey(), uint32_t(key::kDown));
  context->currentElement = r1;
  KeyboardTestReset();
  Type({key::kEnter});
  EXPECT_EQ(KeyDispatchStep(r1), 0);
  EXPECT_EQ(g_copyMark, 0);
}

}  // namespace
