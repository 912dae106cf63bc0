// The step engine over small trees written in the tree language and built
// by the resource compiler's library.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogpoint.h"
#include "cmdstack.h"
#include "cmdtree.h"
#include "chartcurrent.h"
#include "command.h"
#include "events.h"
#include "keyboard.h"
#include "openfile.h"
#include "viewstate.h"

namespace {

std::vector<std::string> g_log;
std::map<uint16_t, uintptr_t> g_stack;  // what the command stack answers
int g_answer = 0;

}  // namespace

// The command stack's answer for the tests' argument nodes.
uintptr_t CmdStackValue(uint16_t node) {
  auto it = g_stack.find(node);
  return it == g_stack.end() ? 0 : it->second;
}

std::vector<std::pair<uint16_t, uint16_t>> g_errors;  // (message, node to continue at)
void EngineErrorFor(uint16_t code, uint16_t node) { g_errors.emplace_back(code, node); }

// The chart layer, the macro word, the mode indicator and the pointing
// dialog as the chart view and the confirmation see them.
int g_chartAnswer = 0;
int g_chartEnded = 0;
int g_macroWord = 0;
uint16_t g_mode = 0;
int ChartKey() { return g_chartAnswer; }
int ChartViewEnd() {
  ++g_chartEnded;
  return 0;
}
int MacroRunning() { return g_macroWord; }
void MacroRunningSet(int word) { g_macroWord = word; }
uint16_t ModeIndicatorGet() { return g_mode; }
uint16_t ModeIndicatorSet(uint16_t mode) {
  const uint16_t previous = g_mode;
  g_mode = mode;
  return previous;
}

bool g_password = false;
std::vector<uint16_t> g_recorded;
bool PromptIsPassword() { return g_password; }
void RecordMacroKey(uint16_t k) { g_recorded.push_back(k); }

namespace {

uint16_t g_moveTo = 0;

int Record(const char* name, const CmdCall& c) {
  std::string s = name;
  s += "(";
  for (int i = 0; i < c.count; ++i) s += (i ? "," : "") + std::to_string(c.values[i]);
  s += ")";
  g_log.push_back(s);
  return 0;
}
int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Noop(const CmdCall&) { return 0; }
int Run(const CmdCall& c) { Record("Run", c); return g_answer; }
int Mover(const CmdCall& c) {
  Record("Mover", c);
  EngineNodeSet(g_moveTo);
  return 0;
}
int Once(const CmdCall& c) {
  Record("Once", c);
  return g_log.size() < 3 ? 1 : 0;
}
int Key(const CmdCall& c) { return Record("Key", c); }
int Other(const CmdCall& c) { return Record("Other", c); }
int Escape(const CmdCall& c) { return Record("Escape", c); }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }

const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready}, {"Noop", Noop}, {"Run", Run}, {"Mover", Mover}, {"Once", Once},
    {"Key", Key},     {"Other", Other}, {"Escape", Escape}, {"Ack", Ack},
    {"ChartViewKeysClose", ChartViewKeysClose}};

// The ready part every test tree starts with.
const char* kReady = R"(
node root action routine=Ready link=keys
node keys keymap routine=Escape link=root
  key 'a' routine=Key node=keys
  key printable routine=Other node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
named 0 root
named 1 keys
named 3 error
named 8 start
)";

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardTestReset();
    KeySourceInit(1, nullptr, nullptr);
    g_log.clear();
    g_stack.clear();
    g_answer = 0;
    g_password = false;
    g_recorded.clear();
    g_errors.clear();
    g_chartAnswer = g_chartEnded = g_macroWord = 0;
    g_mode = 0;
    PointingDialogSet(nullptr, nullptr);
  }
  void Load(const std::string& source) {
    tree_ = vlxrc::CompileCmdTree(std::string(kReady) + source, "test.tree");
    routines_.clear();
    for (const auto& n : tree_.routines) routines_.push_back(kRoutines.at(n));
    image_ = CmdTreeImage{tree_.bytes.data(), tree_.bytes.size(), tree_.named.data(), routines_.data(),
                          static_cast<uint32_t>(routines_.size())};
    ASSERT_EQ(CmdTreeLoad(&image_), 0);
    ASSERT_EQ(EngineReset(), 0);
  }
  uint16_t Node(const std::string& name) { return tree_.nodes.at(name); }
  // Runs the engine from `name` until it waits for a key.
  void RunFrom(const std::string& name) {
    EngineNodeSet(Node(name));
    Loop();
  }
  void Loop() {
    EngineExitSet(0);
    EngineRunningSet(true);
    EngineStepLoop();
  }
  vlxrc::CmdTree tree_;
  std::vector<CmdRoutine> routines_;
  CmdTreeImage image_{};
};

TEST_F(EngineTest, StartNodeLeadsToReadyAndTheInterface) {
  Load("");
  EXPECT_EQ(EngineCurrentNode(), Node("start"));
  Loop();
  EXPECT_EQ(EngineExitWord(), 1);  // the ready root handed control to the interface
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
  EXPECT_TRUE(ModeIsReady());
}

TEST_F(EngineTest, SequenceWithoutArgumentsIsCalledWithNone) {
  Load("node cmd sequence routine=Run link=keys\n");
  RunFrom("cmd");
  EXPECT_EQ(g_log, (std::vector<std::string>{"Run()"}));
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
}

TEST_F(EngineTest, ArgumentsAreCollectedInOrderOrFailTheCommand) {
  Load(R"(
node p1 text link=keys
node p2 text link=keys
node cmd sequence routine=Run link=keys
  args p1 p2
node seven sequence routine=Run link=keys
  args p1 p1 p1 p1 p1 p1 p1
)");
  g_stack[Node("p1")] = 11;
  g_stack[Node("p2")] = 22;
  RunFrom("cmd");
  EXPECT_EQ(g_log, (std::vector<std::string>{"Run(11,22)"}));
  g_log.clear();
  g_stack.erase(Node("p2"));
  RunFrom("cmd");  // nothing collected for p2: 9219 and the ready root
  EXPECT_TRUE(g_log.empty());
  g_stack[Node("p2")] = 22;
  RunFrom("seven");  // a seventh argument node
  EXPECT_TRUE(g_log.empty());
  // The message waits at the error node for the key that acknowledges it.
  EXPECT_EQ(EngineCurrentNode(), Node("error"));
  EXPECT_TRUE(EngineErrorWaiting());
  EXPECT_EQ(EngineErrorReturnNode(), Node("root"));
}

TEST_F(EngineTest, ResultsChooseTheNextNode) {
  Load(R"(
node fail keymap link=root
  key default node=root
node alt keymap link=root
  key default node=root
node cmd sequence routine=Run link=keys fail=fail alt=alt
)");
  struct Case {
    int answer;
    const char* next;
  } cases[] = {{0, "keys"}, {2, "alt"}, {-1, "fail"}, {9300, "fail"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    g_answer = c.answer;
    EngineNodeSet(Node("cmd"));
    EngineExitSet(0);
    EngineRunningSet(true);
    // One node step: enter the command and run it; the key maps then wait.
    EngineStepLoop();
    EXPECT_EQ(EngineCurrentNode(), Node(c.next));
    EXPECT_EQ(EngineLastResult(), c.answer);
  }
  // Only the message number was reported, to continue at failNode.
  EXPECT_EQ(g_errors, (std::vector<std::pair<uint16_t, uint16_t>>{{9300, Node("fail")}}));
}

int g_before = 0, g_after = 0;
int TestDispatch(EventRecord* r) { return r->block->phase == 0 ? g_before : g_after; }

TEST_F(EngineTest, EventHooksAroundTheRoutine) {
  Load(R"(
node fail keymap link=root
  key default node=root
node cmd sequence routine=Run link=keys fail=fail event=400
)");
  HookDispatcherSet(TestDispatch);
  ASSERT_EQ(HookBitsOr(400, 3), 1);
  struct Case {
    int before, after, routine;
    bool ran;
    int result;
  } cases[] = {
      {1, 0, 0, false, 0},        // a hook did the command
      {9300, 0, 0, false, 9300},  // a hook refused it: neither routine nor after-hook
      {0, 0, 0, true, 0},         // no hook took it: the routine runs
      {0, 9301, 0, true, 9301},   // the after-hook's answer becomes the result
      {0, 9301, 9302, true, 9302},  // a failed routine keeps its own result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.after << " " << c.routine);
    g_before = c.before;
    g_after = c.after;
    g_answer = c.routine;
    g_log.clear();
    RunFrom("cmd");
    EXPECT_EQ(!g_log.empty(), c.ran);
    EXPECT_EQ(EngineLastResult(), c.result);
  }
  HookDispatcherSet(nullptr);
}

TEST_F(EngineTest, PendingMessageIsReportedOrKeptInTheBreakState) {
  Load(R"(
node other keymap link=other2
node other2 keymap link=keys
)");
  EngineNodeSet(Node("keys"));
  EngineMessageSet(9300);
  EngineStepTask();
  EXPECT_EQ(g_errors, (std::vector<std::pair<uint16_t, uint16_t>>{{9300, Node("root")}}));
  g_errors.clear();
  // Ctrl+Break away from ready: the break state begins and reads as Esc.
  EngineNodeSet(Node("other"));
  KeyQueuePut(6160, 1, 0);
  Loop();
  EXPECT_EQ(EngineCurrentNode(), Node("other2"));
  EXPECT_EQ(EngineBreakState(), 1);
  // A message now is kept for the end of the break state.
  EngineMessageSet(9301);
  EngineStepTask();
  EXPECT_TRUE(g_errors.empty());
  KeyQueuePut('z', 1, 0);  // read as Esc: on to the ready key map
  Loop();
  EXPECT_EQ(EngineBreakState(), 0);
  EXPECT_EQ(g_errors, (std::vector<std::pair<uint16_t, uint16_t>>{{9301, Node("root")}}));
  EXPECT_EQ(EngineExitWord(), 1);
  g_errors.clear();
  EngineStepTask();  // shown once, not again
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(EngineTest, ResultOneRunsTheNodeAgainWithTheSameValues) {
  Load(R"(
node p1 text link=keys
node cmd sequence routine=Once link=keys
  args p1
)");
  g_stack[Node("p1")] = 5;
  RunFrom("cmd");
  EXPECT_EQ(g_log, (std::vector<std::string>{"Once(5)", "Once(5)", "Once(5)"}));
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
}

TEST_F(EngineTest, RoutineMovingTheNodeOverridesTheLink) {
  Load(R"(
node elsewhere keymap link=root
  key default node=root
node cmd sequence routine=Mover link=keys
)");
  g_moveTo = Node("elsewhere");
  RunFrom("cmd");
  EXPECT_EQ(EngineCurrentNode(), Node("elsewhere"));
}

TEST_F(EngineTest, SecondEntryIsNotDecodedAgain) {
  Load("node cmd sequence routine=Run link=keys\n  args\n");
  RunFrom("cmd");
  ASSERT_EQ(g_log.size(), 1u);
  // Change the node's link in the image: the cached decode still holds
  // while the node is entered again; another node in between renews it.
  uint8_t* t = CmdTreeBytes();
  const uint16_t at = Node("cmd") + 2 + 4;  // flags, routine, then the link
  ASSERT_EQ(t[at] | t[at + 1] << 8, Node("keys"));
  t[at] = static_cast<uint8_t>(Node("root"));
  t[at + 1] = static_cast<uint8_t>(Node("root") >> 8);
  RunFrom("cmd");
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
  RunFrom("start");  // another sequence takes the cache
  RunFrom("cmd");
  EXPECT_EQ(EngineExitWord(), 1);  // now through the root: the interface has control
}

TEST_F(EngineTest, NothingIsSteppedWhileTheExitWordIsSet) {
  Load("");
  EngineNodeSet(Node("keys"));
  KeyQueuePut('a', 1, 0);
  EngineExitSet(1);
  EngineRunningSet(true);
  EngineStepTask();
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(KeySourcePending() != 0, true);
  // With the exit word cleared the key is dispatched.
  Loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Key()"}));
  EXPECT_FALSE(EngineRunning());  // no key left: the loop ended
}

TEST_F(EngineTest, KeyDispatchMatchesInOrder) {
  Load("");
  EngineNodeSet(Node("keys"));
  for (uint32_t k : {uint32_t('a'), uint32_t('A'), uint32_t('x'), uint32_t(6213), uint32_t(6162),
                     uint32_t(6161)})
    KeyQueuePut(k, 1, 0);
  Loop();
  // Only an upper-case entry matches its lower-case key, so 'A' is one of
  // the printable keys; Enter finds nothing and no default: the tone.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Key()", "Other()", "Other()", "Other()", "Escape()"}));
}

TEST_F(EngineTest, PageKeysAreTakenAsPageLeftAndRight) {
  Load(R"(
node page keymap link=root
  key 6154 routine=Key node=page
  key 6155 routine=Other node=page
)");
  EngineNodeSet(Node("page"));
  for (uint32_t k : {6291u, 6289u, 6273u, 6290u, 6288u, 6156u}) {
    KeyQueuePut(k, 1, 0);
    KeyQueuePut('-', 1, 0);  // keeps the codes apart in the ring
  }
  Loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Key()", "Key()", "Key()", "Other()", "Other()", "Other()"}));
}

TEST_F(EngineTest, CtrlBreakTurnsKeysIntoEscUntilReady) {
  Load(R"(
node menu_keys keymap routine=Escape link=keys
  key 'a' routine=Key node=menu_keys
)");
  EngineNodeSet(Node("menu_keys"));
  KeyQueuePut(6160, 1, 0);
  KeyQueuePut('a', 1, 0);
  Loop();
  // The break read as Esc runs the map's own callback: to the ready key map,
  // which ends the break state and returns to ready.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Escape()"}));
  EXPECT_EQ(EngineBreakState(), 0);
  EXPECT_EQ(EngineExitWord(), 1);
}

TEST_F(EngineTest, KeysAreRecordedAsMacroTextExceptAtAPasswordPrompt) {
  Load("");
  EngineNodeSet(Node("keys"));
  for (uint32_t k : {uint32_t('a'), uint32_t(7283), uint32_t('x')}) KeyQueuePut(k, 1, 0);
  Loop();
  EXPECT_EQ(g_recorded, (std::vector<uint16_t>{'a', 'x'}));  // Alt+F4 never is
  g_recorded.clear();
  g_password = true;
  EngineNodeSet(Node("keys"));
  KeyQueuePut('s', 1, 0);
  Loop();
  EXPECT_TRUE(g_recorded.empty());
  EXPECT_EQ(g_log.back(), "Other()");  // the key still did its work
}

TEST_F(EngineTest, AltF2TogglesSingleStepAndIsConsumed) {
  Load("");
  KeyQueuePut(7281, 1, 0);
  KeyQueuePut('a', 1, 0);
  EXPECT_EQ(NextKeyTake(), 0u);
  EXPECT_EQ(SingleStepMode(), 1);
  EXPECT_EQ(NextKeyTake(), uint32_t('a'));
  KeyPushBack('q');
  EXPECT_EQ(NextKeyPeek(), uint32_t('q'));
  KeyFlush();
  EXPECT_EQ(PendingKey(), 0u);
  EXPECT_EQ(KeySourcePending(), 0);
}

int g_collected = -1;
CollectResult g_result{};
int Collector(const CollectResult& r) {
  g_collected = 1;
  g_result = r;
  return 0;
}

TEST_F(EngineTest, CollectModeRestoresPatchedFlags) {
  Load(R"(
node p1 text link=keys
node stop_a command routine=Run link=keys
  args p1
node stop_b sequence routine=Run link=keys
node nav keymap link=root
  key 'a' node=stop_a
named 24 stop_a
named 25 stop_b
named 30 nav
)");
  const uint8_t* t = CmdTreeBytes();
  const uint16_t a = Node("stop_a"), b = Node("stop_b");
  const uint16_t flagsA = static_cast<uint16_t>(t[a] | t[a + 1] << 8), flagsB = static_cast<uint16_t>(t[b] | t[b + 1] << 8);
  g_stack[Node("p1")] = 77;
  ASSERT_EQ(CollectModeStart(2, Collector), 0);
  EXPECT_EQ(t[a] | t[a + 1] << 8, kCmdCollected);
  EXPECT_EQ(t[b] | t[b + 1] << 8, kCmdCollected);
  EXPECT_EQ(EngineCurrentNode(), Node("nav"));
  KeyQueuePut('a', 1, 0);
  g_collected = -1;
  Loop();
  EXPECT_EQ(g_collected, 1);
  EXPECT_EQ(g_result.count, 1);
  EXPECT_EQ(g_result.values[0], 77u);
  EXPECT_EQ(g_result.kind, kCmdCommand);
  EXPECT_TRUE(g_log.empty());  // the command itself did not run
  EXPECT_EQ(t[a] | t[a + 1] << 8, flagsA);
  EXPECT_EQ(t[b] | t[b + 1] << 8, flagsB);

  // Left by Esc before any stop node: the return to ready restores them.
  ASSERT_EQ(CollectModeStart(2, Collector), 0);
  KeyQueuePut(6161, 1, 0);
  Loop();
  EXPECT_EQ(t[a] | t[a + 1] << 8, flagsA);
  EXPECT_EQ(t[b] | t[b + 1] << 8, flagsB);
}

TEST_F(EngineTest, CommandNodeShowsBusyBeforeRunning) {
  Load("node cmd command routine=Run link=keys\n");
  EngineNodeSet(Node("cmd"));
  EngineExitSet(0);
  EngineRunningSet(true);
  EngineStepLoop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Run()"}));
}

TEST_F(EngineTest, DamagedNodesReturnToReady) {
  Load("node cmd sequence routine=Run link=keys\n");
  uint8_t* t = CmdTreeBytes();
  t[Node("cmd")] = 0x3F;  // no such kind
  RunFrom("cmd");
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(EngineExitWord(), 1);
  EngineNodeSet(60000);  // outside the image
  Loop();
  EXPECT_EQ(EngineExitWord(), 1);
}

TEST_F(EngineTest, BuiltInTreeStartsAtReady) {
  ASSERT_EQ(CmdTreeLoad(CmdTreeBuiltIn()), 0);
  ASSERT_EQ(EngineReset(), 0);
  Loop();
  EXPECT_TRUE(ModeIsReady());
  EXPECT_EQ(EngineExitWord(), 1);
  // Every named node of the built-in tree decodes.
  for (int i = 0; i < kCmdNamedNodes; ++i) {
    if (!CmdNamed(i)) continue;
    CmdNode n;
    EXPECT_TRUE(CmdNodeDecode(CmdNamed(i), 0, &n)) << i;
  }
  // The pseudo-nodes of the tail decode too.
  CmdNode n;
  EXPECT_TRUE(CmdNodeDecode(kCmdCollectFinish, 0, &n));
  EXPECT_EQ(CmdKind(n), kCmdSequence);
  EXPECT_EQ(n.argCount, 0);
}

}  // namespace

// The sheet commands' macro-command routines, as the tests see them.
int MacroCommandKeyQ(const CmdCall& c) {
  g_log.push_back("Q" + std::to_string(c.count));
  return 0;
}
int MacroCommandKeyR(const CmdCall& c) {
  g_log.push_back("R" + std::to_string(c.count));
  return 0;
}
int MacroCommandKeyDefault(const CmdCall&) {
  g_log.push_back("default");
  return 0;
}

namespace {

TEST_F(EngineTest, TheMacroCommandKeysOfTheBuiltInTreeRunTheirLetters) {
  struct Case {
    uint32_t key;
    const char* logged;
  };
  for (const Case c : {Case{'q', "Q0"}, Case{'R', "R0"}, Case{'z', "default"}}) {
    g_log.clear();
    ASSERT_EQ(CmdTreeLoad(CmdTreeBuiltIn()), 0);
    ASSERT_EQ(EngineReset(), 0);
    ASSERT_NE(CmdNamed(kNodeMacroKeys), 0);
    EngineNodeSet(CmdNamed(kNodeMacroKeys));
    KeyQueuePut(c.key, 1, 0);
    Loop();
    EXPECT_EQ(g_log, std::vector<std::string>{c.logged}) << c.key;
  }
  // The letters that collect a range or a text go to their prompt first.
  for (uint32_t k : {'c', 'g', 'm', 'n', 'l', 'i'}) {
    g_log.clear();
    ASSERT_EQ(CmdTreeLoad(CmdTreeBuiltIn()), 0);
    ASSERT_EQ(EngineReset(), 0);
    EngineNodeSet(CmdNamed(kNodeMacroKeys));
    KeyQueuePut(k, 1, 0);
    Loop();
    EXPECT_NE(EngineCurrentNode(), CmdNamed(kNodeMacroKeys)) << k;
    EXPECT_TRUE(g_log.empty()) << k;
    KeyFlush();
    EngineResetToReady();
  }
}

TEST_F(EngineTest, APendingResetDropsTheMessageForTheNextStep) {
  Load("");
  EngineNodeSet(Node("keys"));
  EngineMessageSet(9300);
  EnginePendingReset();
  EngineStepTask();
  EXPECT_TRUE(g_errors.empty());
}

// A key map with a default entry, and the chart view's key map.
const char* kChartTree = R"(
node m keymap link=root
  key 'a' routine=Key node=m
  key default routine=Other node=m
node cv keymap routine=ChartViewKeysClose
  key 6166 6173 6147 6163 routine=ChartViewKeysClose
  key default routine=ChartViewKeysClose
named 12 cv
)";

TEST_F(EngineTest, ChartViewTakesTheNextKeyAndPutsEverythingBack) {
  struct Case {
    uint32_t key;
    bool closes;
  };
  const Case cases[] = {{6166, true}, {6173, true}, {6147, true}, {6163, true}, {'x', true},
                        {6161, true}, {6171, false}, {7285, false}};
  for (const Case& c : cases) {
    Load(kChartTree);
    g_chartEnded = 0;
    g_log.clear();
    EditFieldFlagsSet(0x68);
    g_macroWord = 3;
    g_mode = 5;
    EngineNodeSet(Node("m"));
    KeyQueuePut(6173, 1, 0);
    Loop();
    ASSERT_EQ(EngineCurrentNode(), Node("cv")) << c.key;
    EXPECT_EQ(EditFieldFlags(), 0) << c.key;
    EXPECT_EQ(g_macroWord, 0) << c.key;
    EXPECT_TRUE(g_log.empty()) << c.key;  // the default entry did not run
    g_mode = 9;                           // whatever the view shows meanwhile
    KeyQueuePut(c.key, 1, 0);
    Loop();
    if (c.closes) {
      EXPECT_EQ(EngineCurrentNode(), Node("m")) << c.key;
      EXPECT_EQ(EditFieldFlags(), 0x68) << c.key;
      EXPECT_EQ(g_macroWord, 3) << c.key;
      EXPECT_EQ(g_mode, 5) << c.key;
      EXPECT_EQ(g_chartEnded, 1) << c.key;
    } else {
      EXPECT_EQ(EngineCurrentNode(), Node("cv")) << c.key;
      EXPECT_EQ(g_chartEnded, 0) << c.key;
    }
    EXPECT_TRUE(g_log.empty()) << c.key;
  }
  EditFieldFlagsSet(0);
}

TEST_F(EngineTest, ChartKeyAnsweringAMessageShowsNoView) {
  Load(kChartTree);
  g_chartAnswer = 9334;
  EditFieldFlagsSet(0x68);
  EngineNodeSet(Node("m"));
  KeyQueuePut(6173, 1, 0);
  Loop();
  EXPECT_EQ(g_errors, (std::vector<std::pair<uint16_t, uint16_t>>{{9334, Node("root")}}));
  EXPECT_NE(EngineCurrentNode(), Node("cv"));
  EXPECT_EQ(EditFieldFlags(), 0x68);
  EXPECT_EQ(g_chartEnded, 0);
  EditFieldFlagsSet(0);
}

TEST_F(EngineTest, ChartViewWithoutItsKeyMapEndsAtOnce) {
  Load("node m keymap link=root\n  key default routine=Other node=m\n");
  EditFieldFlagsSet(0x68);
  g_macroWord = 2;
  EngineNodeSet(Node("m"));
  KeyQueuePut(6173, 1, 0);
  Loop();
  EXPECT_EQ(EngineCurrentNode(), Node("m"));
  EXPECT_EQ(EditFieldFlags(), 0x68);
  EXPECT_EQ(g_macroWord, 2);
  EXPECT_EQ(g_chartEnded, 1);
  EditFieldFlagsSet(0);
}

TEST_F(EngineTest, DiscardingWorkAsksWhileAFileHoldsUnsavedChanges) {
  struct Case {
    const char* name;
    std::vector<uint16_t> changed;  // per open file, in list order
    bool pointing;
    int answer;
  };
  const Case cases[] = {
      {"no file", {}, false, 0},
      {"all saved", {0, 0}, false, 0},
      {"the first changed", {1, 0}, false, 2},
      {"the last changed", {0, 0, 1}, false, 2},
      {"a dialog points", {1}, true, 0},
  };
  for (const Case& c : cases) {
    std::vector<OpenFileRec> files(c.changed.size());
    for (size_t i = 0; i < files.size(); ++i) {
      files[i].id = static_cast<int16_t>(i);
      files[i].lastSheet = static_cast<uint16_t>(i);
      files[i].changed = c.changed[i];
      files[i].next = i + 1 < files.size() ? &files[i + 1] : nullptr;
    }
    OpenFileList = files.empty() ? nullptr : &files[0];
    alignas(8) unsigned char dialog[8] = {};
    PointingDialogSet(c.pointing ? reinterpret_cast<DlgHeader*>(dialog) : nullptr, nullptr);
    EXPECT_EQ(DiscardWorkConfirm(CmdCall{0, 0, {}}), c.answer) << c.name;
    OpenFileList = nullptr;
    SelectedFileRec = nullptr;
  }
}

}  // namespace
