// The command stack, the argument area and the message slots over a small
// tree written in the tree language.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cellstore.h"
#include "cmdstack.h"
#include "cmdtree.h"
#include "command.h"
#include "engine_internal.h"
#include "error.h"
#include "events.h"
#include "keyboard.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "refrecord.h"
#include "undo.h"
#include "tree_fixture.h"
#include "valstack.h"
#include "dispwork.h"
#include "viewkeys.h"

namespace {

std::vector<std::string> g_panel;  // what the control panel was told
// Help topics a test assigns to messages; a message without an entry has topic 0.
std::map<uint16_t, uint16_t> g_topics;
// Two separate switches: whether a macro is running, and whether it takes the message offered to
// it. A message can thus be offered and still be declined.
int g_macroRunning = 0;
int g_macroTakes = 0;
std::vector<uint16_t> g_routed;

}  // namespace

// Recording forms of the control panel and the message table.
std::vector<uint8_t> g_pushKinds;  // the node kind each push named
// A far text is logged by its characters, other lines by their id, as in "push 702 special". The
// node kind goes to its own vector, which keeps the expected strings short.
void PanelLinePush(uint8_t type, uint16_t id, const char* text, uint16_t, uint16_t, uint16_t, int special,
                   uint8_t kind) {
  g_pushKinds.push_back(kind);
  g_panel.push_back("push " + (type == kPanelLineFarText ? std::string(text) : std::to_string(id)) +
                    (special ? " special" : ""));
}
void PanelLinePop() { g_panel.push_back("pop"); }
// Looks up with find, because operator[] would add an entry for each message asked about.
uint16_t HelpTopicOfMessage(uint16_t message) {
  auto it = g_topics.find(message);
  return it == g_topics.end() ? 0 : it->second;
}
int MacroRunning() { return g_macroRunning; }
int MacroErrorRoute(uint16_t message, const char*) {
  g_routed.push_back(message);
  return g_macroTakes;
}

namespace {

int Noop(const CmdCall&) { return 0; }
int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }
int g_answer = 0;
// Returns what the test put into g_answer, so one node can stand for success or for an error such
// as 9300.
int Fails(const CmdCall&) { return g_answer; }

const std::map<std::string, CmdRoutine> kRoutines = {
    {"Noop", Noop}, {"Ready", Ready}, {"Ack", Ack}, {"Fails", Fails}};

// The nodes differ in what the tests need: noname has no bytes and so no argument name, t2 has a
// text id that shows no line, and cell is named where t1 is not. The order of stop's args, rl, t1,
// num, is the order in which its values are delivered.
const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
node menu menu text=700
  item node=keys
node menu2 menu text=704
  item node=keys
node t1 text text=701
node t2 text text=2
node cell text text=702
node r1 range text=703
  bytes 25 71 67 48 0 0
node rl rangelist
  bytes 25 68 84 48 0 0
node noname range
node num number
node key keyprompt
node fails sequence routine=Fails link=keys fail=keys
node stop command routine=Fails link=keys fail=keys
  args rl t1 num
named 0 root
named 1 keys
named 3 error
named 8 start
named 16 cell
named 19 r1
named 24 stop
)";

class StackTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_panel.clear();
    g_topics.clear();
    g_routed.clear();
    g_macroRunning = g_macroTakes = 0;
    g_answer = 0;
    StartEngine(kTree, "stack.tree", kRoutines);
    // Cleared a second time, since starting the engine may itself write to the panel. g_pushKinds
    // is not cleared here, so a test should look at its last element only.
    g_panel.clear();
  }
  // Hands on the stack's answer: 0 for a new level, 1 when the node was already there and the
  // stack went back to it, -1 when the stack is full.
  int Push(const std::string& name) {
    CmdNode c;
    EXPECT_TRUE(CmdNodeDecode(Node(name), 0, &c));
    return CmdStackPush(&c);
  }
  std::vector<uint16_t> Nodes() {
    std::vector<uint16_t> v;
    for (int i = 0; i < CmdStackCount(); ++i) v.push_back(CmdStackAt(i)->node);
    return v;
  }
  // Makes a heap copy to give away. Whoever receives it with the owned mark releases it, so a test
  // must not release or keep using it.
  static char* Owned(const char* text) {
    char* p = new char[std::strlen(text) + 1];
    std::strcpy(p, text);
    return p;
  }
};

TEST_F(StackTest, ResetLeavesTheReadyRootAtLevelZero) {
  EXPECT_EQ(Nodes(), std::vector<uint16_t>{Node("root")});
  EXPECT_EQ(CmdStackLevelOfKind(kCmdAction), 0);
}

TEST_F(StackTest, PushingANodeOnTheStackPopsBackToIt) {
  ASSERT_EQ(Push("menu"), 0);
  ASSERT_EQ(Push("t1"), 0);
  ASSERT_EQ(Push("r1"), 0);
  EXPECT_EQ(CmdStackRangePrompts(), 1);
  // The stack is root, menu, t1, r1, so t1 is level 2. Going back to it removes r1, after which no
  // range prompt is left and the search for that kind answers -1.
  EXPECT_EQ(Push("t1"), 1);  // already there: back to it, no second entry
  EXPECT_EQ(Nodes(), (std::vector<uint16_t>{Node("root"), Node("menu"), Node("t1")}));
  EXPECT_EQ(CmdStackLevelOfKind(kCmdRangePrompt), -1);
  EXPECT_EQ(CmdStackLevelOfKind(kCmdTextPrompt), 2);
  // The prompt lines: t1's and r1's pushed, r1's popped; text id 2 shows none.
  EXPECT_EQ(g_panel, (std::vector<std::string>{"push 701", "push 703", "pop"}));
  ASSERT_EQ(Push("t2"), 0);
  EXPECT_EQ(g_panel.size(), 3u);
}

TEST_F(StackTest, AMenuClosesThePromptLinesBelowAndPoppingItShowsThemAgain) {
  ASSERT_EQ(Push("menu"), 0);
  ASSERT_EQ(Push("t1"), 0);
  ASSERT_EQ(Push("menu2"), 0);
  EXPECT_EQ(g_panel, (std::vector<std::string>{"push 701", "pop"}));
  EXPECT_EQ(g_pushKinds.back(), kCmdTextPrompt) << "the panel learns the prompt's kind";
  // Emptied so that the next check sees the effect of the pop alone.
  g_panel.clear();
  ASSERT_EQ(CmdStackPop(Node("t1")), 1);
  // Only the prompt's line comes back: the menu below names its items, it
  // has no prompt line.
  EXPECT_EQ(g_panel, (std::vector<std::string>{"push 701"}));
}

TEST_F(StackTest, CellEntryLevelsAreSpecial) {
  ASSERT_EQ(Push("t1"), 0);
  ASSERT_EQ(Push("cell"), 0);
  // The root is level 0, t1 level 1 and cell level 2. Both are text prompts, so the node's kind
  // alone does not make a level special.
  EXPECT_FALSE(CmdStackIsSpecial(1));
  EXPECT_TRUE(CmdStackIsSpecial(2));
  EXPECT_EQ(g_panel.back(), "push 702 special");
}

TEST_F(StackTest, APushBeyondTwentyLevelsLeavesTheStackIntact) {
  // Nineteen levels over the root: the root and t1 … fill all twenty.
  std::vector<CmdNode> caches(20);
  for (int i = 1; i < kCmdStackLevels; ++i) {
    ASSERT_TRUE(CmdNodeDecode(Node("t1"), 0, &caches[i]));
    // Without a different offset the second t1 would count as already on the stack, and the push
    // would go back to it instead of adding a level.
    caches[i].offset = static_cast<uint16_t>(30000 + i);  // distinct levels
    ASSERT_EQ(CmdStackPush(&caches[i]), 0);
  }
  ASSERT_EQ(CmdStackCount(), kCmdStackLevels);
  const std::vector<uint16_t> before = Nodes();
  CmdNode extra;
  ASSERT_TRUE(CmdNodeDecode(Node("t2"), 0, &extra));
  EXPECT_EQ(CmdStackPush(&extra), -1);
  EXPECT_EQ(Nodes(), before);
  // Level 19 is still the topmost text prompt, so the refused push left the search by kind
  // unchanged as well as the list of nodes.
  EXPECT_EQ(CmdStackLevelOfKind(kCmdTextPrompt), kCmdStackLevels - 1);
  EXPECT_EQ(CmdStackPopTo(1, Node("root")), 1);
  EXPECT_EQ(CmdStackCount(), 1);
}

TEST_F(StackTest, PoppingAPatchedLevelWritesTheFlagsBack) {
  const uint16_t n = Node("fails");
  // The order matters: the flags are read before they are overwritten, and the level receives the
  // original ones. It needs them when it is popped, because the tree no longer has them by then.
  const uint16_t flags = CmdTreeFlags(n);
  CmdTreeFlagsSet(n, kCmdCollected);
  CmdStackMarkCollected(n, flags, nullptr);
  ASSERT_EQ(Push("t1"), 0);
  // Popping past it, to the root.
  EXPECT_EQ(CmdStackPopTo(1, Node("root")), 1);
  EXPECT_EQ(CmdTreeFlags(n), flags);
  EXPECT_EQ(CmdStackPopTo(1, Node("t1")), 0);  // not on the stack: nothing changes
  EXPECT_EQ(CmdStackCount(), 1);
}

TEST_F(StackTest, ValuesByKindAndOwnedTextsReleasedOnPop) {
  ASSERT_EQ(Push("t1"), 0);
  CmdStackEntry* t = CmdStackTop();
  CmdStackArgTextSet(t, Owned("abc"));
  ASSERT_EQ(Push("t2"), 0);
  CmdStackEntry* shared = CmdStackTop();
  std::strcpy(SharedEditBuffer(), "edit");
  CmdStackArgTextSet(shared, SharedEditBuffer());  // never freed by the level
  ASSERT_EQ(Push("num"), 0);
  CmdStackTop()->value.real[0] = 7;
  ASSERT_EQ(Push("key"), 0);
  CmdStackTop()->value.key = 6162;
  ASSERT_EQ(Push("menu"), 0);
  // A text is answered by its own address, a number or a key by the address of the value in the
  // level. That is why the latter two are read through a pointer.
  EXPECT_STREQ(reinterpret_cast<const char*>(CmdStackValue(Node("t1"))), "abc");
  EXPECT_EQ(CmdStackValue(Node("t2")), reinterpret_cast<uintptr_t>(SharedEditBuffer()));
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(CmdStackValue(Node("num"))), 7);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(CmdStackValue(Node("key"))), 6162u);
  EXPECT_EQ(CmdStackValue(Node("menu")), 0u);   // kind 4 hands no value
  EXPECT_EQ(CmdStackValue(Node("fails")), 0u);  // not on the stack
  // Replacing a text releases the old one; popping releases the rest.
  CmdStackArgTextSet(t, Owned("abcd"));
  // With 0 as the first argument the named level goes too, leaving just the root. With 1, as in
  // the tests above, the named level stays.
  EXPECT_EQ(CmdStackPopTo(0, Node("t1")), 1);
  EXPECT_EQ(CmdStackCount(), 1);
  EXPECT_STREQ(SharedEditBuffer(), "edit");
}

TEST_F(StackTest, ArgumentNamesStoreListsAndRelease) {
  EXPECT_EQ(CmdArgBuffer(Node("noname")), nullptr);
  EXPECT_EQ(CmdArgBuffer(Node("t1")), nullptr);
  const char* name = CmdArgBuffer(Node("r1"));
  ASSERT_NE(name, nullptr);
  // The G ends the hex escape because it is no hex digit. A letter from A to F at that place would
  // be read as part of the number.
  EXPECT_STREQ(name, "\x19GC0");
  EXPECT_STREQ(CmdArgBuffer(kCmdRequestNode), "\x19GC0");  // the request node's fixed name
  // Column, sheet and row count from zero, so this range is A1..C5.
  CmdArgValue range{kArgTagRange, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 4), 0};
  CmdArgValue number{0, 0, 0, 0, 42};
  // Three ways to have nothing to store: no value, node 0, and a node without an argument name.
  // They share one answer.
  EXPECT_EQ(CmdArgStore(nullptr, Node("r1")), kArgMissing);
  EXPECT_EQ(CmdArgStore(&range, 0), kArgMissing);
  EXPECT_EQ(CmdArgStore(&range, Node("noname")), kArgMissing);
  ASSERT_EQ(CmdArgStore(&range, Node("r1")), 0);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("\x19GC0", 0, &item), 1);
  EXPECT_EQ(+item->record->end, MakeCellAddr(2, 0, 4));
  // Storing under the same name changes the kind of the existing definition from range to value.
  ASSERT_EQ(CmdArgStore(&number, Node("r1")), 0);  // redefined as a value
  ASSERT_EQ(RangeNameFind("\x19GC0", 0, &item), 1);
  EXPECT_EQ(item->kind, kRefValueName);

  // The lists end with a null pointer. One that begins with it has no members and is refused, as
  // is a list for a node without a name.
  void* empty[] = {nullptr};
  EXPECT_EQ(CmdArgStoreList(Node("rl"), empty), -1);
  void* one[] = {&range, nullptr};
  EXPECT_EQ(CmdArgStoreList(Node("noname"), one), -1);
  void* three[] = {&range, &number, &range, nullptr};
  // Members are numbered from 1, so three values give m1 to m3 and leave m4 undefined.
  ASSERT_EQ(CmdArgStoreList(Node("rl"), three), 0);
  const char m1[] = {25, 1, 'T', '0', 0}, m3[] = {25, 3, 'T', '0', 0}, m4[] = {25, 4, 'T', '0', 0};
  EXPECT_EQ(RangeNameFind(m1, 0, &item), 1);
  EXPECT_EQ(RangeNameFind(m3, 0, &item), 1);
  EXPECT_EQ(RangeNameFind(m4, 0, &item), 0);
  // A shorter list replaces the longer one whole.
  ASSERT_EQ(CmdArgStoreList(Node("rl"), one), 0);
  EXPECT_EQ(RangeNameFind(m1, 0, &item), 1);
  EXPECT_EQ(RangeNameFind(m3, 0, &item), 0);
  EXPECT_EQ(CmdArgRelease(Node("rl")), 0);
  EXPECT_EQ(RangeNameFind(m1, 0, &item), 0);
}

TEST_F(StackTest, ClearingTheFirstSlotShowsTheSecondWithItsOwnHelp) {
  g_topics[9300] = 41;
  HelpContextSet(12);
  // Slot 1 is filled first and shown while slot 0 is free. Its help topic will be 41, from the
  // table above.
  MessageSlotSetId(9300, 1);
  // The context waits for the next message that is set and belongs to that one alone: "first"
  // takes 55, and message 9301 after it gets none.
  MessageContextSetId(55);
  EXPECT_EQ(RedisplayRequestGet(), 9300);
  MessageSlotSet(Owned("first"), 0, 0, 1);  // takes the context as its help
  // Slot 0 goes before slot 1 although its message came later.
  EXPECT_EQ(MessageSlotShown(), 0);
  EXPECT_EQ(RedisplayRequestGet(), 1);  // a text
  EXPECT_EQ(HelpContextCurrent(), 55);
  MessageSlotSet(nullptr, 2, 9301, 0);  // the context went with the message before
  EXPECT_EQ(MessageSlotGet(2)->hasHelp, 0);
  MessageSlotClear(0);  // frees "first" once (checked by the sanitizers)
  EXPECT_EQ(MessageSlotShown(), 1);
  EXPECT_EQ(RedisplayRequestGet(), 9300);
  // Slot 1 gets its own topic 41 back, neither the 55 of the cleared message nor the node's 12.
  EXPECT_EQ(HelpContextCurrent(), 41);
  MessageSlotClear(0);  // not in use: nothing happens
  MessageSlotClear(1);
  MessageSlotClear(2);
  EXPECT_EQ(MessageSlotShown(), -1);
  EXPECT_EQ(HelpContextCurrent(), 12);  // the node's help again
  EXPECT_EQ(RedisplayRequestGet(), 0);
}

// The last argument says whether the text is handed over. A text released twice or not at all
// shows under a memory checker, not in the single expectation at the end.
TEST_F(StackTest, OwnedTextsAreFreedOnceWhateverReplacesThem) {
  MessageSlotSet(Owned("a"), 0, 0, 1);
  MessageSlotSet(Owned("b"), 0, 0, 1);   // frees "a"
  MessageSlotSet(nullptr, 0, 9300, 0);   // frees "b"
  static char borrowed[] = "kept";
  MessageSlotSet(borrowed, 1, 0, 0);     // not owned: never freed
  MessageSlotSet(Owned("c"), 7, 0, 1);   // no such slot: freed, nothing shown
  // The list ends with a null pointer, and with the mark 1 both the array and its strings are
  // handed over.
  char** help = new char*[2]{Owned("topic"), nullptr};
  MessageContextSetList(help, 1);
  MessageContextSetList(nullptr, 0);     // frees the list set before
  MessageSlotsReset();
  EXPECT_STREQ(borrowed, "kept");
}

TEST_F(StackTest, AMessageTakenByARunningMacroLeavesTheLine) {
  g_macroRunning = 1;
  g_macroTakes = 1;
  MessageShow(9300);
  EXPECT_EQ(g_routed, std::vector<uint16_t>{9300});
  EXPECT_EQ(MessageSlotShown(), -1);
  // A message taken by the macro stops at the break state instead of the message line. With the
  // second message, which the macro declines, it is the other way round.
  EXPECT_NE(EngineBreakState(), 0);
  g_macroTakes = 0;
  MessageShow(9301);
  EXPECT_EQ(MessageSlotShown(), 0);
  EXPECT_EQ(EngineBreakState(), 0);
  // Slots other than 0 go to the macro only when the message box asks.
  MessageSlotSetId(9302, 1);
  // The two routed messages are the ones given to MessageShow; setting slot 1 directly has added
  // none.
  EXPECT_EQ(g_routed.size(), 2u);
}

TEST_F(StackTest, ExtraTextAnswersMinusTwo) {
  EXPECT_EQ(MessageExtraTextSet("more"), -2);
  char buffer[8];
  // The answer is the length without the closing zero, 4 for "more".
  EXPECT_EQ(ErrorExtraTextTake(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "more");
}

int g_events = 0;
int CountError(EventRecord* r) {
  // An event can reach the dispatcher in several phases. Counting phase 0 alone makes one error
  // count once.
  if (r->block->phase == 0) ++g_events;
  return 0;
}

TEST_F(StackTest, AnErrorWaitsForTheNextKeyAndReturns) {
  HookDispatcherSet(CountError);
  ASSERT_EQ(HookBitsOr(256, 3), 1);
  // Running fails returns 9300, which sends the engine to the error node and ends the loop with
  // the message in slot 0.
  g_answer = 9300;
  EngineNodeSet(Node("fails"));
  EngineExitSet(0);
  EngineRunningSet(true);
  EngineStepLoop();
  EXPECT_EQ(g_events, 1);
  EXPECT_EQ(EngineCurrentNode(), Node("error"));
  EXPECT_TRUE(EngineErrorWaiting());
  EXPECT_FALSE(EngineRunning());
  EXPECT_EQ(MessageSlotGet(0)->id, 9300u);
  // The next key acknowledges: the message ends and the return node gets it.
  KeyQueuePut('x', 1, 0);
  EngineExitSet(0);
  EngineRunningSet(true);
  EngineStepLoop();
  EXPECT_FALSE(EngineErrorWaiting());
  // keys is the node named by fail= in the tree, not the link taken after success, although both
  // lead to the same place here.
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
  EXPECT_EQ(MessageSlotShown(), -1);
  EXPECT_EQ(EngineExitWord(), 1);
  // The key is peeked at and found still in the queue, so acknowledging the error did not use it
  // up.
  EXPECT_EQ(NextKeyPeek(), static_cast<uint32_t>('x'));  // the return node receives the key
  // The dispatcher and the hook bits are global. Left set, they would have later tests call
  // CountError.
  HookDispatcherSet(nullptr);
  HookBitsClear(256, 3);
}

// Of these codes just 9300 makes the engine wait. 0, 2 and -1 pass through, and the code comes
// back unchanged in each case.
TEST_F(StackTest, ReportedResults) {
  struct Case {
    int code;
    bool waits;
  } cases[] = {{0, false}, {2, false}, {-1, false}, {9300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MessageSlotsReset();
    // Set again in each round, because the node that is current at the error is the one to return
    // to, as the last check shows.
    EngineNodeSet(Node("keys"));
    EXPECT_EQ(EngineReportResult(c.code), c.code);
    EXPECT_EQ(EngineErrorWaiting(), c.waits);
  }
  EXPECT_EQ(EngineErrorReturnNode(), Node("keys"));
}

}  // namespace

namespace {
// Holds copies, since the values behind a CollectResult are looked at after the levels that
// carried them are gone.
struct Delivered {
  int calls = 0;
  uint8_t kind = 0;
  std::vector<RangeDesc> ranges;
  std::string text;
  uint8_t number = 0;
};
Delivered g_delivered;
int Deliver(const CollectResult& r) {
  ++g_delivered.calls;
  g_delivered.kind = r.kind;
  // The command has three arguments, so another count leaves the fields empty and the checks in
  // the test fail without reading values that are not there.
  if (r.count != 3) return 0;
  // The first value is a list of record pointers ending with null; a null list is passed over.
  // Each record is copied, because the hidden members are released with their level.
  for (void* const* p = reinterpret_cast<void* const*>(r.values[0]); p && *p; ++p) {
    RangeDesc d{};
    RangeRecordCopy(&d, *p);
    g_delivered.ranges.push_back(d);
  }
  g_delivered.text = reinterpret_cast<const char*>(r.values[1]);
  g_delivered.number = *reinterpret_cast<const uint8_t*>(r.values[2]);
  return 0;
}
}  // namespace

TEST_F(StackTest, CollectModeHandsOnTheLevelsValuesAndTheRangeListsRecords) {
  g_delivered = Delivered{};
  ASSERT_EQ(CollectModeStart(2, Deliver), 0);
  // The user's answers on the levels above the patched one.
  ASSERT_EQ(Push("rl"), 0);
  // The typed text and the hidden members are separate, so both are set up by hand. The delivered
  // ranges come from the members stored below: A1..C1 as number 1 and B4 as number 2.
  CmdStackArgTextSet(CmdStackTop(), Owned("A1..C1,B4"));
  const CmdArgValue first{kArgTagRange, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 0), 0};
  const CmdArgValue second{kArgTagRange, 0, MakeCellAddr(1, 0, 3), MakeCellAddr(1, 0, 3), 0};
  ASSERT_EQ(CmdArgStoreMember(Node("rl"), 1, &first), 0);
  ASSERT_EQ(CmdArgStoreMember(Node("rl"), 2, &second), 0);
  ASSERT_EQ(Push("t1"), 0);
  CmdStackArgTextSet(CmdStackTop(), Owned("abc"));
  ASSERT_EQ(Push("num"), 0);
  CmdStackTop()->value.real[0] = 7;

  // The answers are already on the stack, so running stop is enough. Its values must go to Deliver
  // once, in the order of its args, not in some order of the levels.
  EngineNodeSet(Node("stop"));
  EngineExitSet(0);
  EngineRunningSet(true);
  EngineStepLoop();
  ASSERT_EQ(g_delivered.calls, 1);
  EXPECT_EQ(g_delivered.kind, kCmdCommand);
  ASSERT_EQ(g_delivered.ranges.size(), 2u);
  EXPECT_EQ(+g_delivered.ranges[0].start, first.start);
  EXPECT_EQ(+g_delivered.ranges[0].end, first.end);
  EXPECT_EQ(+g_delivered.ranges[1].start, second.start);
  EXPECT_EQ(g_delivered.text, "abc");
  EXPECT_EQ(g_delivered.number, 7);
  // The levels are gone with their hidden members; the command's own flags
  // are back in the tree.
  EXPECT_EQ(CmdStackFind(Node("rl")), nullptr);
  NameItemData* item = nullptr;
  const char m1[] = {25, 1, 'T', '0', 0};
  EXPECT_EQ(RangeNameFind(m1, 0, &item), 0);
  CmdNode stop;
  ASSERT_TRUE(CmdNodeDecode(Node("stop"), 0, &stop));
  EXPECT_EQ(CmdKind(stop), kCmdCommand);
}
