// The action elements of command scripts over small scripts of the test's
// own resources: a command action waiting for the script it started and
// going on by its result, the return stack, the trigger queue and the
// elements that set state and branch.
#include <gtest/gtest.h>

#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgmgr.h"
#include "error.h"
#include "wincontext.h"

// Drives script elements, buttons and action triggers by sending them messages, then checks which
// element became current, what the stack and queue hold and what the context was told. Each test
// starts from definition blocks loaded from the module's resources and reaches elements by byte
// offset. Fake class procedures and a recording context callback write to globals, which the
// fixtures reset before each test. A test usually sets the context's current element, runs one
// step and reads the outcome. The button and trigger fixtures build on the first one, so its
// set-up must have succeeded before theirs goes on.
void DefinitionCacheReset();

namespace {

constexpr int kFakeClass = 77;
constexpr uint16_t kScripts = 3100, kOtherBlock = 3103, kContextDef = 3110;
// Offsets of the elements of block 3100 (see the resource script).
constexpr uint16_t kHdr = 24, kCmd = 76, kCmd2 = kCmd + 56, kOkNext = kCmd2 + 56, kPlainNext = kOkNext + 56,
                   kNoNext = kPlainNext + 56, kTarget = kNoNext + 56, kSetState = kTarget + 56,
                   kBranch = kSetState + 56, kInert = kBranch + 56, kSend = kInert + 56,
                   kReturnValue = kSend + 56, kBack = kReturnValue + 56;

std::vector<std::string> g_seen;
// Records each message as "id:message:wParam", for example "4:2071:1". Class start and becoming
// current are left out, so the lines show what actions sent and not the bookkeeping around them.
int32_t FakeProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM) {
  if (control != nullptr && message != kDlgBecameCurrent && message != kDlgClassInit)
    g_seen.push_back(std::to_string(control->id) + ":" + std::to_string(message) + ":" + std::to_string(wParam));
  return 0;
}

// The message is in the high word and only the low word of wParam is kept, so a script outcome of
// 3 reads as kCtxScriptOutcome << 16 | 3.
std::vector<uint32_t> g_told;   // code << 16 | first word
std::vector<std::string> g_played;   // the lines of the macro texts handed over (request 17)
int32_t g_commandAnswer = 0;          // the answer to a dialog command (request 3)
// Stays at -1 until a dialog command arrives, which tells "no command ran" from a command with no
// controls.
int g_commandControls = -1;
int32_t ContextRecorder(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM lParam) {
  g_told.push_back(static_cast<uint32_t>(message) << 16 | (wParam & 0xFFFF));
  if (message == kCtxRunMacroText && lParam != 0) {
    // The context owns the text it is handed.
    char* text = reinterpret_cast<char*>(lParam);
    // The text is a run of zero-terminated lines closed by an empty one, so stepping past each
    // terminator ends at the second zero in a row.
    for (const char* p = text; *p != 0; p += std::strlen(p) + 1) g_played.push_back(p);
    DlgBlockFree(text);
  }
  if (message == kCtxDialogCommand) {
    g_commandControls = reinterpret_cast<DlgCommandArgs*>(lParam)->count;
    return g_commandAnswer;
  }
  return 0;
}

HINSTANCE Module() { return KernelProgramInstance(); }

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests write straight into the loaded blocks, so the cache is reset here and again in
    // TearDown to keep one test's changes from the next.
    DefinitionCacheReset();
    FrameRecordEnd();
    ClearError();
    ResourceModuleSet(Module());
    previous_ = DlgClassProcSet(kFakeClass, FakeProc);
    ActionStackFree();
    TriggerQueueFree();
    g_seen.clear();
    g_told.clear();
    g_played.clear();
    g_commandAnswer = 0;
    g_commandControls = -1;
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    // A definition reference has the module in the high word and the resource number in the low
    // word: module 0x0123 with 3110 gives 0x01230C26. The inner cast to 16 bits keeps a negative
    // handle from spreading its sign.
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | kContextDef,
                            ContextRecorder);
    ASSERT_NE(context, nullptr);
    instance = ContextInstanceCreate(context);
    ContextInstanceActivateNow(instance);
    ASSERT_EQ(ContextCurrentInEffect(), context);
    ASSERT_EQ(DefinitionBlockGet(Module(), kScripts, &block, nullptr), 0);
    header = reinterpret_cast<DlgHeader*>(block + kHdr);
    header->context = FarRefOf(context);
    // Creating and activating the context may already have reported messages; dropping them lets
    // tests count exactly what their own steps cause.
    g_told.clear();
  }
  void TearDown() override {
    ActionStackFree();
    TriggerQueueFree();
    ContextDestroy(context);
    FrameRecordEnd();
    DlgClassProcSet(kFakeClass, previous_);
    DefinitionCacheReset();
    ClearError();
  }
  // Offsets are counted from the start of the block and not from the header, which itself lies 24
  // bytes in.
  DlgControl* At(uint16_t offset) { return reinterpret_cast<DlgControl*>(block + offset); }
  // Runs the context's current element as the run loop does.
  int32_t Step() {
    return DlgSend(context->currentElement, 0, kDlgRunStep, 0, 0, 0);
  }

  WindowContext* context = nullptr;
  ZCO_TOOLINST* instance = nullptr;
  uint8_t* block = nullptr;
  DlgHeader* header = nullptr;
  DlgClassProc previous_ = nullptr;
};

// Takes two steps for each command. The first enters the called script and leaves the command on
// the stack; the second runs that script's return, which pops the command and picks its next
// element. Outcome 3 leads kCmd to kNoNext, outcome 2 leads kCmd2 to kOkNext.
TEST_F(Actions, ACommandActionGoesOnByTheResultOfItsScript) {
  struct Case {
    uint16_t command;
    uint16_t next;
    uint32_t outcome;
  };
  const Case cases[] = {{kCmd, kNoNext, 3}, {kCmd2, kOkNext, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    g_told.clear();
    context->currentElement = At(c.command);
    ASSERT_EQ(Step(), 0);
    // The called script's return is current; the command waits on the stack.
    ASSERT_NE(context->currentElement, nullptr);
    EXPECT_NE(DefinitionBlockOf(context->currentElement, nullptr), block);
    EXPECT_EQ(ActionStackCount(), 1);
    EXPECT_EQ(ActionStackPeek(1), At(c.command));
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(context->currentElement, At(c.next));
    EXPECT_EQ(ActionStackCount(), 0);
    // Exactly one message is expected over both steps, so starting the script must not report
    // anything itself.
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], (uint32_t{kCtxScriptOutcome} << 16) | c.outcome);
  }
}

TEST_F(Actions, AReturnWithNothingOnTheStackFails) {
  uint8_t* cancelled = nullptr;
  ASSERT_EQ(DefinitionBlockGet(Module(), 3101, &cancelled, nullptr), 0);
  // The root of script 3101 is itself a return, so it runs here with no command waiting below it.
  context->currentElement = reinterpret_cast<DlgControl*>(DefinitionRoot(cancelled));
  EXPECT_EQ(Step(), kActionStackEmpty);
  EXPECT_TRUE(g_told.empty());
}

TEST_F(Actions, TheReturnStackGrowsAndPops) {
  // The module value doubles as a serial number, from 0 to 249, so a later pop can prove which
  // push it took back.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(ActionStackPush(At(kCmd), static_cast<HINSTANCE>(i)), 0);
  ASSERT_EQ(ActionStackPush(At(kOkNext), static_cast<HINSTANCE>(7)), 0);
  EXPECT_EQ(ActionStackCount(), 251);
  EXPECT_EQ(ActionStackPeek(1), At(kOkNext));
  EXPECT_EQ(ActionStackPeek(2), At(kCmd));
  // Peeking counts from 1 at the top, so with 251 entries 251 is the deepest and 252 gives null.
  EXPECT_EQ(ActionStackPeek(252), nullptr);
  DlgControl* e = nullptr;
  HINSTANCE m = 0;
  ASSERT_EQ(ActionStackPop(&e, &m), 0);
  EXPECT_EQ(e, At(kOkNext));
  EXPECT_EQ(m, static_cast<HINSTANCE>(7));
  ASSERT_EQ(ActionStackPop(&e, &m), 0);
  EXPECT_EQ(m, static_cast<HINSTANCE>(249));
  // A pair is two entries: after the two single pops 249 are left, and five pairs take ten more,
  // leaving 239.
  EXPECT_EQ(ActionStackPopPairs(5), 0);
  EXPECT_EQ(ActionStackCount(), 239);
  ActionStackClear();
  EXPECT_EQ(ActionStackCount(), 0);
  EXPECT_EQ(ActionStackPop(&e, &m), kActionStackEmpty);
  EXPECT_EQ(ActionStackPopPairs(1), kActionStackEmpty);
}

TEST_F(Actions, TriggersQueueTheirActionsUnlessTheDialogIsStarting) {
  struct Case {
    int starting;
    uint16_t event;
    int queued;
  };
  // Event 6 has two actions on the target, which a starting dialog holds back; kTriggerEarly
  // queues its one action either way, and event 9 has none.
  const Case cases[] = {{0, 6, 2}, {1, 6, 0}, {1, kTriggerEarly, 1}, {0, kTriggerEarly, 1}, {0, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event + 100000 * c.starting);
    TriggerQueueFree();
    // The header keeps its own count beside the queue, so both start from zero in every case and
    // must then agree.
    header->queuedTriggers = 0;
    DialogStartingSet(header, c.starting);
    DlgTriggerFire(At(kTarget), c.event);
    EXPECT_EQ(TriggerQueueCount(), c.queued);
    EXPECT_EQ(header->queuedTriggers, c.queued);
  }
  DialogStartingSet(header, 0);
}

TEST_F(Actions, QueuedActionsOfAnotherBlockWaitInTheirOrder) {
  uint8_t* other = nullptr;
  ASSERT_EQ(DefinitionBlockGet(Module(), kOtherBlock, &other, nullptr), 0);
  auto* otherControl = reinterpret_cast<DlgControl*>(DefinitionRoot(other));
  // A freshly loaded block has to be tied to the context by hand, as SetUp does for the first
  // block.
  reinterpret_cast<DlgHeader*>(other + kHdr)->context = FarRefOf(context);
  DlgTriggerFire(otherControl, 6);   // waits for block 3103
  DlgTriggerFire(At(kTarget), 6);    // two of this block's
  ASSERT_EQ(TriggerQueueCount(), 3);
  // The block of the current element decides which queued actions run, so an element of block 3100
  // leaves the one from 3103 waiting although it was queued first.
  context->currentElement = At(kInert);
  TriggerQueueRun();
  // The last of this block's actions ran last: it is current, with two
  // pushed pairs per run.
  EXPECT_EQ(context->currentElement, At(kNoNext));
  EXPECT_EQ(ActionStackCount(), 4);
  EXPECT_EQ(ActionStackPeek(1), ActionStackMarker());
  EXPECT_EQ(TriggerQueueCount(), 1);
  // The waiting one runs once its block is current.
  context->currentElement = otherControl;
  TriggerQueueRun();
  EXPECT_EQ(TriggerQueueCount(), 0);
  EXPECT_EQ(context->currentElement, otherControl);
  // The third run adds its own pair to the four entries already there.
  EXPECT_EQ(ActionStackCount(), 6);
}

TEST_F(Actions, SetStateOperations) {
  struct Case {
    uint16_t op;
    uint16_t maskOrTarget;
    uint32_t value;
    uint16_t flagsBefore;
    uint16_t flagsAfter;
    uint16_t resultAfter;
    const char* sent;   // what the target saw, "" for nothing
  };
  // Operation 1 sends 1 for value 0 and 0 for value 5. Operation 4 sets bits, 0x0100 | 0x0012 =
  // 0x0112, and operation 5 clears them, 0x0113 & ~0x0012 = 0x0101. Operation 6 answers 1 when
  // both mask bits are set, as in 0x0013, and 0 when only 0x0002 is; operation 7 also leaves 0
  // there.
  const Case cases[] = {
      {1, kTarget, 0, 0, 0, 0, "4:2071:1"},       {1, kTarget, 5, 0, 0, 0, "4:2071:0"},
      {2, kTarget, 0, 0, 0, 0, "4:2070:1"},       {3, kTarget, 1, 0, 0, 0, "4:1025:1"},
      {4, 0x0012, 0, 0x0100, 0x0112, 0, ""},      {5, 0x0012, 0, 0x0113, 0x0101, 0, ""},
      {6, 0x0012, 0, 0x0013, 0x0013, 1, ""},      {6, 0x0012, 0, 0x0002, 0x0002, 0, ""},
      {7, 0x0012, 0, 0x0002, 0x0002, 0, ""},
  };
  DlgControl* s = At(kSetState);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op * 1000 + c.value);
    g_seen.clear();
    // One element serves every case, with its operation, mask or target, and value overwritten in
    // place. The value starts at offset 10 of an element that starts at 412, which is not a
    // multiple of four, so bytes are copied and no 32-bit pointer is used.
    std::memcpy(reinterpret_cast<uint8_t*>(s) + 6, &c.op, 2);
    std::memcpy(reinterpret_cast<uint8_t*>(s) + 8, &c.maskOrTarget, 2);
    std::memcpy(reinterpret_cast<uint8_t*>(s) + 10, &c.value, 4);
    header->flagWord = c.flagsBefore;
    header->result = 0;
    context->currentElement = s;
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(context->currentElement, At(kOkNext));
    EXPECT_EQ(static_cast<uint16_t>(header->flagWord), c.flagsAfter);
    EXPECT_EQ(static_cast<uint16_t>(header->result), c.resultAfter);
    std::string sent;
    // The search is pinned to position 0, so only control 4's lines count and an id such as 14
    // does not match. If there are several, the last one is compared.
    for (const std::string& line : g_seen)
      if (line.rfind("4:", 0) == 0) sent = line;
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(Actions, ABranchFollowsTheResultWord) {
  struct Case {
    uint16_t result;
    uint16_t next;
  };
  // The result word is matched by value, not by order: 5 goes to kOkNext, 9 to kPlainNext, 0 to
  // kTarget and 3 to kNoNext.
  const Case cases[] = {{5, kOkNext}, {9, kPlainNext}, {0, kTarget}, {3, kNoNext}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    header->result = c.result;
    context->currentElement = At(kBranch);
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(context->currentElement, At(c.next));
  }
}

// An action made current as the run loop makes an element current keeps
// what it holds where a control keeps its flags (a set-state element's
// operation 0 would become 2, "show").
TEST_F(Actions, BecomingCurrentLeavesAnActionsFieldsAlone) {
  for (uint16_t offset : {kSetState, kBranch, kSend}) {
    SCOPED_TRACE(offset);
    uint16_t before, after;
    // Offset 6 holds a set-state element's operation, the same word that the set-state test
    // overwrites.
    std::memcpy(&before, block + offset + 6, 2);
    DlgSetCurrent(context, At(offset));
    std::memcpy(&after, block + offset + 6, 2);
    EXPECT_EQ(after, before);
  }
}

TEST_F(Actions, TheStackAndTheQueueEndWithTheClasses) {
  ASSERT_EQ(ActionStackPush(At(kCmd), Module()), 0);
  DlgTriggerFire(At(kTarget), 6);
  ASSERT_EQ(TriggerQueueCount(), 2);
  EXPECT_EQ(DlgSend(At(kInert), 0, kDlgRunStep, 0, 0, 0), 0);   // starts the class
  // The exit broadcast alone must empty both stores; no explicit free comes before the counts are
  // read.
  DlgClassBroadcast(0, kDlgClassExit, 0, 0, 0);
  EXPECT_EQ(ActionStackCount(), 0);
  EXPECT_EQ(TriggerQueueCount(), 0);
}

TEST_F(Actions, ASendActionGoesOnAndKeepsTheAnswer) {
  // The 9 shows that the answer is really stored: FakeProc answers 0, so the word must change from
  // 9 to 0.
  header->result = 9;
  context->currentElement = At(kSend);
  ASSERT_EQ(Step(), 0);
  EXPECT_EQ(context->currentElement, At(kOkNext));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.back(), "4:2093:5");
  EXPECT_EQ(static_cast<uint16_t>(header->result), 0);
}

TEST_F(Actions, AReturnWithAValueGivesItToTheInvoker) {
  // A script that ended cancelled is the last return.
  context->currentElement = At(kCmd);
  // These two steps call the script and run its cancelled return, so that the first pass below
  // finds a cancelled outcome as the last one.
  ASSERT_EQ(Step(), 0);
  ASSERT_EQ(Step(), 0);
  // The invoker lies in the same block as the return, so the value 42 arrives in the header this
  // test reads.
  header->invoker = FarRefOf(At(kCmd));
  header->queuedTriggers = 1;
  // The caller hears the last return's result, then the plain one.
  for (uint16_t next : {kNoNext, kPlainNext}) {
    SCOPED_TRACE(next);
    header->result = 0;
    // The return needs an element to go back to. Pushing kCmd again on each pass gives the same
    // caller, which takes kNoNext after the cancelled return and kPlainNext after a plain one.
    ASSERT_EQ(ActionStackPush(At(kCmd), Module()), 0);
    context->currentElement = At(kReturnValue);
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(static_cast<uint16_t>(header->result), 42);
    EXPECT_EQ(header->queuedTriggers, 0);
    EXPECT_EQ(context->currentElement, At(next));
    ASSERT_FALSE(g_told.empty());
    EXPECT_EQ(g_told.back(), (uint32_t{kCtxScriptOutcome} << 16) | 1);
  }
  header->invoker = 0;
}

// Each queued trigger stands for one pushed pair, so a count of 2 removes four of the five entries
// and one is left.
TEST_F(Actions, BackToTheDialogDropsThePairsItsActionsPushed) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ActionStackPush(At(kCmd), Module()), 0);
  header->queuedTriggers = 2;
  context->currentElement = At(kBack);
  ASSERT_EQ(Step(), 0);
  EXPECT_EQ(ActionStackCount(), 1);
  EXPECT_EQ(header->queuedTriggers, 0);
  EXPECT_EQ(context->currentElement, At(kOkNext));
}

TEST_F(Actions, TheInertActionAnswersNothing) {
  EXPECT_EQ(DlgSend(At(kInert), 0, kDlgRunStep, 0, 0, 0), 0);
  EXPECT_EQ(DlgSend(At(kInert), 0, kDlgFocusIn, 0, 0, 0), 0);
}

// Two saves are followed by three restores. The second save replaces the first range, the first
// two restores both give the second range, and the third finds nothing.
TEST_F(Actions, TheRangeStashKeepsOneRange) {
  uint8_t first[10], second[10], out[10];
  for (int i = 0; i < 10; ++i) first[i] = static_cast<uint8_t>(i), second[i] = static_cast<uint8_t>(50 + i);
  RangeStashSaveRestore(first, 1);
  RangeStashSaveRestore(second, 1);
  std::memset(out, 0, sizeof out);
  RangeStashSaveRestore(out, 0);
  EXPECT_EQ(std::memcmp(out, second, 10), 0);
  std::memset(out, 0, sizeof out);
  RangeStashSaveRestore(out, 0);
  EXPECT_EQ(std::memcmp(out, second, 10), 0);
  // Nothing saved any more: the designator names no range.
  std::memset(out, 0, sizeof out);
  RangeStashSaveRestore(out, 0);
  // The four bytes from offset 2 mark an empty designator when all are 0xFF. They are copied out
  // because that offset need not suit a 32-bit read.
  uint32_t none = 0;
  std::memcpy(&none, out + 2, 4);
  EXPECT_EQ(none, 0xFFFFFFFFu);
  EXPECT_EQ(out[0], 0);
}

// The caller is pushed first and the marker on top of it. The script's return takes off only the
// marker, so the caller's entry is still on the stack after the step.
TEST_F(Actions, ACommandRunPushesItsCallerAndTheMarker) {
  context->currentElement = At(kInert);
  ASSERT_EQ(DlgCommandRun(context, 3102, Module()), 0);
  EXPECT_EQ(ActionStackCount(), 2);
  EXPECT_EQ(ActionStackPeek(1), ActionStackMarker());
  EXPECT_EQ(ActionStackPeek(2), At(kInert));
  // The script's return pops the marker and tells the context it ended.
  ASSERT_EQ(Step(), 0);
  EXPECT_EQ(ActionStackCount(), 1);
  ASSERT_FALSE(g_told.empty());
  EXPECT_EQ(g_told.back(), (uint32_t{kCtxScriptOutcome} << 16) | 2);
  // Resource 3199 does not exist, which must be reported as an error.
  EXPECT_EQ(DlgCommandRun(context, 3199, Module()), kDefNotFound);
}

}  // namespace

namespace {

constexpr uint16_t kButtons = 3120, kR1 = 76, kR2 = kR1 + 56, kR3 = kR2 + 56, kOk = kR3 + 56, kThere = kOk + 56;

class Buttons : public Actions {
 protected:
  void SetUp() override {
    Actions::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so without this check
    // the code would go on with a context that may be null.
    if (HasFatalFailure()) return;
    ASSERT_EQ(DefinitionBlockGet(Module(), kButtons, &dialog, nullptr), 0);
    dh = reinterpret_cast<DlgHeader*>(dialog + kHdr);
    dh->context = FarRefOf(context);
  }
  DlgControl* B(uint16_t offset) { return reinterpret_cast<DlgControl*>(dialog + offset); }
  int32_t Send(uint16_t offset, uint16_t message, uint16_t wParam, LPARAM lParam = 0) {
    return DlgSend(B(offset), 0, message, 0, wParam, lParam);
  }
  uint8_t* dialog = nullptr;
  DlgHeader* dh = nullptr;
};

TEST_F(Buttons, CheckingARadioButtonUnchecksTheRestOfItsGroup) {
  const uint16_t radios[] = {kR1, kR2, kR3};
  struct Case {
    uint16_t message, wParam;   // how the button is checked
    uint16_t button;
  };
  // Each case checks a different button from the one before, so the earlier button must lose its
  // check every time. The four ways are a direct set, a click notification, the space key and
  // activation.
  const Case cases[] = {{kDlgSetCheck, 1, kR2}, {kDlgNotify, 4, kR3}, {kDlgKey, 0x20, kR1}, {kDlgActivate, 0, kR2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message * 100 + c.button);
    ASSERT_EQ(Send(c.button, c.message, c.wParam), 0);
    for (uint16_t r : radios) EXPECT_EQ(Send(r, kDlgGetCheck, 0), r == c.button ? 1 : 0);
    DlgControl* named = nullptr;
    // The message goes to three controls starting at kR1. The checked one writes its own address
    // through the last parameter and answers kDlgHandled; with none checked the answer is 0.
    EXPECT_EQ(DlgArraySend(B(kR1), 3, 0, kDlgWhichMember, 0, 0, reinterpret_cast<LPARAM>(&named)), kDlgHandled);
    EXPECT_EQ(named, B(c.button));
    // The flag marks a button as changed by the user, which a starting dialog must not cause.
    EXPECT_NE(B(c.button)->flags & kDlgFlagFreeData, 0);
  }
  // Clearing the data leaves the button unchecked and nothing names the group.
  ASSERT_EQ(Send(kR2, kDlgFreeData, 0), 0);
  DlgControl* named = nullptr;
  EXPECT_EQ(DlgArraySend(B(kR1), 3, 0, kDlgWhichMember, 0, 0, reinterpret_cast<LPARAM>(&named)), 0);
}

TEST_F(Buttons, ARadioButtonFiresItsCheckAndUncheckEvents) {
  ASSERT_EQ(Send(kR1, kDlgSetCheck, 1), 0);
  EXPECT_EQ(TriggerQueueCount(), 1);   // event 4
  ASSERT_EQ(Send(kR2, kDlgSetCheck, 1), 0);
  // Checking the second button adds just one action, the first button's uncheck event; its own
  // check event queues nothing.
  EXPECT_EQ(TriggerQueueCount(), 2);   // r1's event 5
  EXPECT_EQ(dh->queuedTriggers, 2);
}

TEST_F(Buttons, AStartingDialogMarksNoButtonAsChosenByTheUser) {
  DialogStartingSet(dh, 1);
  // The check itself still takes effect while the dialog starts; only the user mark and the
  // triggers are held back.
  ASSERT_EQ(Send(kR3, kDlgSetCheck, 1), 0);
  EXPECT_EQ(Send(kR3, kDlgGetCheck, 0), 1);
  EXPECT_EQ(B(kR3)->flags & kDlgFlagFreeData, 0);
  EXPECT_EQ(TriggerQueueCount(), 0);
  DialogStartingSet(dh, 0);
}

TEST_F(Buttons, TwoClicksOnTheDefaultButtonRunItsEnterActionOnce) {
  context->currentElement = B(kOk);
  ASSERT_EQ(Send(kOk, kDlgNotify, 4), 0);
  EXPECT_EQ(context->currentElement, B(kThere));
  // Putting kOk back as current makes the second click visible: had its action run again, the
  // current element would have moved to kThere.
  context->currentElement = B(kOk);
  ASSERT_EQ(Send(kOk, kDlgNotify, 4), 0);
  EXPECT_EQ(context->currentElement, B(kOk));
}

TEST_F(Buttons, SpaceOnAPushButtonRunsItsEnterAction) {
  context->currentElement = B(kOk);
  // Notification 10 carries the typed character in the last parameter. Other characters answer 0
  // and leave the current element alone, while a space answers 1 and runs the action.
  EXPECT_EQ(Send(kOk, kDlgNotify, 10, 'x'), 0);
  EXPECT_EQ(context->currentElement, B(kOk));
  EXPECT_EQ(Send(kOk, kDlgNotify, 10, 0x20), 1);
  EXPECT_EQ(context->currentElement, B(kThere));
}

TEST_F(Buttons, AButtonBecomesTheDialogsDefault) {
  ASSERT_EQ(Send(kOk, 1028, 1), 0);
  // The header names its default button by the element's offset in the block, here 244, and not by
  // its id.
  EXPECT_EQ(static_cast<uint16_t>(dh->currentPage), kOk);
  uint16_t style = 0;
  std::memcpy(&style, dialog + kOk + 38, 2);
  EXPECT_EQ(style, 1);
  // Without a dialog window there is nothing to attach.
  EXPECT_EQ(Send(kOk, kDlgApply, 0), -10);
  EXPECT_EQ(Send(kR1, kDlgApply, 0), -10);
}

}  // namespace

namespace {

TEST_F(Buttons, AGimbuttonClickedInsideRunsTheEnterAction) {
  ASSERT_EQ(GimbuttonRegister(Module()), 0);
  EXPECT_EQ(GimbuttonRegister(Module()), 0);   // once
  const HWND parent = CreateWindow("button", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, Module(), nullptr);
  ASSERT_NE(parent, 0);
  // For a child window the menu argument is the control id. Applying kOk finds this window among
  // the parent's children, so the id has to match the element.
  const HWND button = CreateWindow(kGimbuttonClass, "OK", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, parent,
                                   static_cast<HMENU>(1), Module(), nullptr);
  ASSERT_NE(button, 0);
  dh->window = parent;
  ASSERT_EQ(Send(kOk, kDlgApply, 0), 0);
  EXPECT_EQ(B(kOk)->window, button);
  EXPECT_EQ(FarRefNear(static_cast<FarRef>(SendMessage(button, 2045, 0, 0))), B(kOk));
  context->currentElement = B(kOk);
  // A release outside the button does nothing; inside it clicks.
  DlgMouseLatch(1);
  SendMessage(button, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  // The button is 20 pixels high, so a release at y = 200 is well outside it while x stays within.
  SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 200));
  EXPECT_EQ(context->currentElement, B(kOk));
  DlgMouseLatch(1);
  SendMessage(button, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(context->currentElement, B(kThere));
  // The header lets go of the window before it is destroyed. Destroying the parent also destroys
  // the button, and Windows does not unregister a class that still has windows, so the class goes
  // last.
  dh->window = 0;
  DestroyWindow(parent);
  GimbuttonUnregister(Module());
}

TEST_F(Buttons, TheDialogFontIsBoldHelvAtEightPoints) {
  const HDC dc = GetDC(0);
  const HFONT font = DialogFontCreate(dc);
  ASSERT_NE(font, 0);
  LOGFONT lf{};
  ASSERT_NE(GetObject(font, sizeof lf, &lf), 0);
  EXPECT_STREQ(lf.lfFaceName, "HELV");
  EXPECT_EQ(lf.lfWeight, 700);
  // A point is 1/72 inch, so at 96 dots per inch eight points give 10.67, rounded to 11. The minus
  // sign asks for character height without internal leading.
  EXPECT_EQ(lf.lfHeight, -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72));
  DeleteObject(font);
  ReleaseDC(0, dc);
}

}  // namespace

// ---- Action triggers.

namespace {

constexpr int kFakeControlClass = 76;
constexpr uint16_t kTriggers = 3130;
// The action records follow the last element directly, at 524, and are 12 bytes each, so record 1
// starts at 536.
constexpr uint16_t kTrig = 76, kQuiet = kTrig + 56, kRecord = kQuiet + 56, kBroken = kRecord + 56,
                   kDone = kBroken + 56, kRefused = kDone + 56, kBox = kRefused + 56, kField = kBox + 56,
                   kRecords = kField + 56;

int32_t g_boxState = 0;
std::string g_fieldText;
// Plays a check box with id 11 and a text field with id 12. Message 2170 answers the length
// without the terminator; the text itself is cut to the caller's buffer size, terminator included.
int32_t FakeControlProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr) return 0;
  switch (message) {
    case kDlgGetCheck: return control->id == 11 ? g_boxState : 0;
    case 2170: return int32_t(g_fieldText.size());
    case kDlgGetText:
      if (control->id == 12 && wParam > 0) std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", g_fieldText.c_str());
      return 0;
    default: return 0;
  }
}

class Triggers : public Actions {
 protected:
  void SetUp() override {
    Actions::SetUp();
    previousFake_ = DlgClassProcSet(kFakeControlClass, FakeControlProc);
    ASSERT_EQ(DefinitionBlockGet(Module(), kTriggers, &triggers, nullptr), 0);
    dialog = reinterpret_cast<DlgHeader*>(triggers + kHdr);
    dialog->context = FarRefOf(context);
    g_boxState = 0;
    g_fieldText.clear();
  }
  void TearDown() override {
    DlgClassProcSet(kFakeControlClass, previousFake_);
    Actions::TearDown();
  }
  DlgControl* T(uint16_t offset) { return reinterpret_cast<DlgControl*>(triggers + offset); }
  // Returns a copy of the record as it is now, so it has to be fetched after the step whose effect
  // is checked.
  DialogActionRecord Record(int n) {
    DialogActionRecord r;
    std::memcpy(&r, triggers + kRecords + 12 * n, sizeof r);
    return r;
  }
  int32_t Fire(uint16_t offset) {
    context->currentElement = T(offset);
    return Step();
  }

  uint8_t* triggers = nullptr;
  DlgHeader* dialog = nullptr;
  DlgClassProc previousFake_ = nullptr;
};

TEST_F(Triggers, OkRunsTheCommandAndPlaysTheTemplatesText) {
  g_boxState = 1;
  g_fieldText = "a\"b";
  // The {B} template is used only when its control was changed, so without this mark the expected
  // text would end after {A}.
  T(kBox)->flags |= kDlgFlagFreeData;   // the user changed the box
  ASSERT_EQ(Fire(kTrig), 0);
  EXPECT_EQ(g_commandControls, 2) << "the command gets both controls";
  // A quote inside the field is doubled within the quoted argument, so a"b becomes "a""b", and
  // both templates are joined into one line.
  EXPECT_EQ(g_played, (std::vector<std::string>{"{A 1;\"a\"\"b\"}{B 1}"})) << "one text, one line";
  EXPECT_EQ(context->currentElement, T(kDone));
  EXPECT_EQ(T(kBox)->flags & kDlgFlagFreeData, 0) << "the changed marks are cleared";
  EXPECT_EQ(Record(0).flags & kActionDone, 0) << "the command's result flags refreshed the done actions";
  EXPECT_EQ(Record(1).flags & kActionDone, 0);
}

TEST_F(Triggers, TemplatesThatGiveNothingPlayNothing) {
  struct Case {
    const char* name;
    uint16_t trigger;
    int32_t box;
    bool changed;
    const char* field;
    std::vector<std::string> played;
  } cases[] = {
      {"an empty field withdraws its template", kTrig, 0, true, "", {"{B 0}"}},
      {"a box left alone gives no change-only text", kTrig, 1, false, "x", {"{A 1;\"x\"}"}},
      {"only a change-only template and nothing changed", kQuiet, 1, false, "x", {}},
      {"the change-only template alone", kQuiet, 0, true, "", {"{B 0}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_played.clear();
    g_boxState = c.box;
    g_fieldText = c.field;
    // The mark is only ever set here. Cases that need an unchanged box depend on the previous run
    // having cleared it.
    if (c.changed) T(kBox)->flags |= kDlgFlagFreeData;
    ASSERT_EQ(Fire(c.trigger), 0);
    EXPECT_EQ(g_played, c.played);
    EXPECT_EQ(context->currentElement, T(kDone));
  }
}

TEST_F(Triggers, ARefusedCommandStopsTheActionsAndGoesBackToTheDialog) {
  // Any answer other than 0 from the command is a refusal; the number must come back unchanged in
  // the dialog's result.
  g_commandAnswer = 9324;
  g_boxState = 1;
  g_fieldText = "x";
  // The refusal is shown; a key is typed ahead for its message.
  ASSERT_EQ(Fire(kTrig), 0);
  EXPECT_TRUE(g_played.empty()) << "nothing is played after a refusal";
  EXPECT_EQ(context->currentElement, T(kRefused));
  EXPECT_EQ(dialog->result, 9324);
  ClearError();
}

TEST_F(Triggers, ADamagedTriggerFailsWithoutReadingPastItsBlock) {
  // The failure is returned to the caller, and the current element still moves to kRefused, so the
  // script is not left on the damaged trigger.
  EXPECT_EQ(Fire(kBroken), -1);
  EXPECT_TRUE(g_played.empty());
  EXPECT_EQ(g_commandControls, -1);
  EXPECT_EQ(context->currentElement, T(kRefused));
  ClearError();
}

TEST_F(Triggers, TheRecordTriggerRunsNothingAndGoesOn) {
  g_boxState = 1;
  g_fieldText = "x";
  ASSERT_EQ(Fire(kRecord), 0);
  EXPECT_EQ(g_commandControls, -1) << "no command runs";
  EXPECT_TRUE(g_played.empty()) << "nothing is played";
  EXPECT_EQ(context->currentElement, T(kDone));
  // The query message also answers 0, sent directly and not through the current element.
  EXPECT_EQ(DlgSend(T(kRecord), 0, kTriggerRecordQuery, 0, 0, 0), 0);
}

}  // namespace
