// A module's macro input request: served by the command engine's prompts
// over a small tree, one at a time, and the module told its answer.
#include <gtest/gtest.h>
#include <win/dialogs.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "macro.h"
#include "prompt.h"
#include "tree_fixture.h"

// Each test asks for a prompt with MacroRequestStart, runs the engine with Loop, and then feeds it
// keys. Answers are recorded by Heard, the module's callback, and by OwnRoutine, a requester's own
// routine, in global vectors that SetUp empties. Another Loop follows an answer before the next
// request is started.
extern "C" void MessageBeep(UINT) {}
void RecordMacroKey(uint16_t) {}
void RecordMacro(const char*, int, ...) {}
void RecordEditText(const char*) {}

namespace {

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }

// The tree text gives its routines by name and this table maps each name to a function, so a new
// routine= name in kTree needs an entry here.
const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready}, {"Ack", Ack},
    {"PromptKeyRoutine", PromptKeyRoutine}, {"PromptCancelRoutine", PromptCancelRoutine},
    {"MenuKeyRoutine", MenuKeyRoutine}, {"MenuCancelRoutine", MenuCancelRoutine}};

const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
node error keymap routine=Ack
  key default routine=Ack
node edit_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node menu_keys keymap routine=MenuCancelRoutine
  key default routine=MenuKeyRoutine
named 0 root
named 1 keys
named 3 error
named 5 edit_keys
named 6 edit_keys
named 7 edit_keys
named 8 keys
named 17 menu_keys
named 18 edit_keys
)";

std::vector<uint32_t> g_values;
uint16_t Heard(uint32_t value) {
  g_values.push_back(value);
  return 0;
}
std::vector<std::string> g_ownTexts;
void OwnRoutine(const PromptResult& r) {
  g_ownTexts.push_back(r.text ? r.text : "(none)");
  delete[] r.text;  // the text passed to the requester
}

class RequestTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_values.clear();
    g_ownTexts.clear();
    StartEngine(kTree, "request.tree", kRoutines);
    // A fatal failure inside StartEngine only leaves that function; without this check SetUp would
    // go on with an engine that did not start.
    if (HasFatalFailure()) return;
    EditLinePromptEnd();
    EngineNodeSet(Node("keys"));
  }
  void EndBeforeStores() override { EditLinePromptEnd(); }
  // With first at -1 the highlight starts on entry 0: Menu(3) answers 2 after two Rights and
  // Enter, and Menu(2) answers 0 on Enter alone.
  static PromptRequest Menu(uint16_t count) {
    PromptRequest r{};
    r.flags = kCmdMenu;
    r.data.menu.count = count;
    r.data.menu.first = -1;
    return r;
  }
  // The values are signed 16-bit and the answer is sign-extended to 32 bits, so -3 (0xFFFD) is
  // heard as 0xFFFFFFFD.
  static PromptRequest Integer(int16_t minimum, int16_t maximum, int16_t initial) {
    PromptRequest r{};
    r.flags = kCmdIntegerPrompt;
    r.data.integer = {minimum, maximum, initial};
    return r;
  }
};

TEST_F(RequestTest, AStartedRequestTellsTheModuleItsAnswerWhenTheUserIsDone) {
  struct Case {
    PromptRequest request;
    std::vector<uint32_t> keys;
    uint32_t value;
  } cases[] = {
      {Menu(3), {key::kRight, key::kRight, key::kEnter}, 2},
      {Integer(1, 10, 4), {key::kRight, key::kEnter}, 5},
      {Integer(-9, 10, -3), {key::kEnter}, 0xFFFFFFFDu},  // a negative integer widened
      {Integer(1, 10, 4), {key::kBreak}, 0xFFFFFFFEu},    // -2: Ctrl+Break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    g_values.clear();
    {
      // The module's record may go once the request is started.
      PromptRequest asked = c.request;
      ASSERT_EQ(MacroRequestStart(&asked, &Heard), 0);
      // Overwrites the record while the prompt is still open. If the engine had kept a pointer to
      // it, the limits and start value would now read as 0xA5 bytes.
      std::memset(&asked, 0xA5, sizeof asked);
    }
    Loop();
    EXPECT_TRUE(g_values.empty()) << "nothing before the user answers";
    for (uint32_t k : c.keys) Keys({k});
    // Comparing the whole vector also checks that the callback ran exactly once.
    EXPECT_EQ(g_values, std::vector<uint32_t>{c.value});
    EXPECT_FALSE(RequestActive());
    Loop();
    Loop();
    EngineNodeSet(Node("keys"));
  }
}

TEST_F(RequestTest, EscCancelsWithMinusOneAndTheNextRequestStarts) {
  PromptRequest asked = Integer(1, 10, 4);
  ASSERT_EQ(MacroRequestStart(&asked, &Heard), 0);
  Loop();
  Keys({key::kEsc});
  EXPECT_EQ(g_values, std::vector<uint32_t>{0xFFFFFFFFu});
  Loop();
  PromptRequest again = Menu(2);
  EXPECT_EQ(MacroRequestStart(&again, &Heard), 0);
}

TEST_F(RequestTest, BusyAndUnknownKindsAreRefusedWithMinusOne) {
  PromptRequest first = Menu(2);
  ASSERT_EQ(MacroRequestStart(&first, &Heard), 0);
  PromptRequest second = Menu(2);
  EXPECT_EQ(MacroRequestStart(&second, &Heard), -1) << "one at a time";
  Loop();
  Keys({key::kEnter});
  // The first request must be over before the loop below, or each kind would be refused merely
  // because the engine is busy.
  ASSERT_EQ(g_values, std::vector<uint32_t>{0});
  Loop();
  // Kinds with no prompt, and the two whose end never reaches the request's
  // routine (collected commands, messages): a module would wait forever.
  for (uint16_t kind : {0, 1, 2, 3, 13, 14, 17, 40}) {
    PromptRequest bad{};
    bad.flags = kind;
    EXPECT_EQ(MacroRequestStart(&bad, &Heard), -1) << kind;
  }
  EXPECT_EQ(MacroRequestStart(nullptr, &Heard), -1);
  // Still just the first answer: the refusals above were told by the return value alone, not
  // through the callback.
  EXPECT_EQ(g_values.size(), 1u);
  PromptRequest after = Menu(2);
  EXPECT_EQ(MacroRequestStart(&after, &Heard), 0) << "a refusal leaves nothing behind";
}

TEST_F(RequestTest, ARequestersOwnRoutineStillGetsTheTextAndItsPrompt) {
  PromptRequestOwner own{OwnRoutine, "Name:"};
  PromptRequest asked{};
  asked.flags = kCmdTextPrompt;
  // An owner splits the answer: OwnRoutine gets the text "abc", while Heard gets only 0.
  asked.owner = &own;
  asked.data.text.maxLength = 20;
  asked.data.text.editFlags = 5;
  ASSERT_EQ(MacroRequestStart(&asked, &Heard), 0);
  Loop();
  Type("abc");
  Keys({key::kEnter});
  EXPECT_EQ(g_ownTexts, std::vector<std::string>{"abc"});
  EXPECT_EQ(g_values, std::vector<uint32_t>{0}) << "a text reaches the module's own routine";
  EXPECT_EQ(asked.owner, &own) << "the module's record is not changed";
}

}  // namespace
