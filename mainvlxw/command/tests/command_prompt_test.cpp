// Prompts, menus, requests and the edit field driven through injected keys
// over a small tree written in the tree language.
#include <gtest/gtest.h>
#include <win/dialogs.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cellstore.h"
#include "cmdstack.h"
#include "cmdtree.h"
#include "command.h"
#include "editfield.h"
#include "keyboard.h"
#include "kwtable.h"
#include "reftext.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "prompt.h"
#include "refrecord.h"
#include "undo.h"
#include "tree_fixture.h"
#include "valstack.h"

namespace {
// Counts the calls of the MessageBeep defined below. SetUp zeroes it, so a test compares the total
// since its own start, not the tones of the last key.
int g_tones = 0;
// Filled by the Use and Item routines and by Completed, in the order they run. Tests compare the
// whole vector, so a routine that runs twice or runs when it must not fails them too.
std::vector<std::string> g_log;
std::vector<uint16_t> g_recorded;
}  // namespace

// The error tone, counted.
extern "C" void MessageBeep(UINT) { ++g_tones; }
void RecordMacroKey(uint16_t k) { g_recorded.push_back(k); }
// Takes from two sources: RecordMacro adds its bare format string, without the arguments filled
// in, and RecordEditText adds the text as it stands.
std::vector<std::string> g_macroText;
void RecordMacro(const char* format, int, ...) { g_macroText.push_back(format); }
void RecordEditText(const char* text) { g_macroText.push_back(text); }

namespace {

// A zero value becomes "(none)", because building a std::string from a null pointer is undefined.
std::string Text(uintptr_t v) { return v ? reinterpret_cast<const char*>(v) : "(none)"; }

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Noop(const CmdCall&) { return 0; }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }
// The value handed over is the address of a 16-bit integer, not the integer itself, so it has to
// be read through the pointer.
int UseInt(const CmdCall& c) {
  g_log.push_back("int " + std::to_string(*reinterpret_cast<const int16_t*>(c.values[0])));
  return 0;
}
// Copies ten bytes, the size of an x87 extended real, into a zeroed long double, so the padding
// bytes stay zero. std::to_string prints six decimals, which is why 6 is logged as "num 6.000000".
int UseNum(const CmdCall& c) {
  long double v = 0;
  std::memcpy(&v, reinterpret_cast<const void*>(c.values[0]), 10);
  const auto* e = CmdStackFind(c.node == 0 ? 0 : CmdStackTop()->node);
  (void)e;
  g_log.push_back("num " + std::to_string(static_cast<double>(v)));
  return 0;
}
// For a text prompt the value is the pointer to the characters, so it is used directly and not
// read through like the integer.
int UseText(const CmdCall& c) {
  g_log.push_back("text " + Text(c.values[0]));
  return 0;
}
int Item0(const CmdCall&) { g_log.push_back("item 0"); return 0; }
int Item1(const CmdCall&) { g_log.push_back("item 1"); return 0; }

// Maps the names after routine= in the tree below to functions. The prompt and menu routines are
// the engine's own; the other entries are this file's recorders and thin forwards. A new routine
// name in the tree needs an entry here.
const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready},   {"Noop", Noop},     {"Ack", Ack},       {"UseInt", UseInt},
    {"UseNum", UseNum}, {"UseText", UseText}, {"Item0", Item0}, {"Item1", Item1},
    {"PromptKeyRoutine", PromptKeyRoutine}, {"PromptCancelRoutine", PromptCancelRoutine},
    {"MenuKeyRoutine", MenuKeyRoutine}, {"MenuCancelRoutine", MenuCancelRoutine}};

// Each of ip, np and tp has a callback node that lists the prompt in its args. Enter therefore
// leads from the prompt to the use_ node, whose routine logs the value taken from the prompt's
// level, and then by link to keys. While a prompt is open, edit_keys sends the keys to
// PromptKeyRoutine; menu_keys does the same for menus.
const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
node edit_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node menu_keys keymap routine=MenuCancelRoutine
  key default routine=MenuKeyRoutine
node ip integer link=keys
  bytes 0 0 10 0 1 0 0 0 0 0 0 0 0 0 0 0
  callback node=use_int
node use_int sequence routine=UseInt link=keys
  args ip
node np number link=keys
  callback node=use_num
node use_num sequence routine=UseNum link=keys
  args np
node tp text link=keys
  bytes 4 0 0 0 0 0 0 0 4 5 0 0 0 0
  callback node=use_text
node use_text sequence routine=UseText link=keys
  args tp
node cell text link=keys
  bytes 0 2 0 0 0 0 0 0 0 9 0 0 0 0
  callback node=keys
node rl rangelist link=keys
  bytes 25 68 84 48 0 0
  callback node=keys
node menu menu text=700 link=keys
  item routine=Item0 node=keys
  item routine=Item1 node=keys
named 0 root
named 1 keys
named 3 error
named 5 edit_keys
named 6 edit_keys
named 7 edit_keys
named 8 start
named 16 cell
named 17 menu_keys
named 18 edit_keys
)";

// The copies keep their text pointer after Completed has released the text, so tests read only
// status and kind from them and look for the text in g_log.
std::vector<PromptResult> g_results;
// The requester owns the answer's text. It is logged before it is released, and a cancelled
// request may come without one.
void Completed(const PromptResult& r) {
  g_results.push_back(r);
  if (r.text) {
    g_log.push_back(std::string("answer ") + r.text);
    delete[] r.text;  // the text passed to the requester
  }
}

class PromptTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_tones = 0;
    g_log.clear();
    g_recorded.clear();
    g_macroText.clear();
    g_results.clear();
    StartEngine(kTree, "prompt.tree", kRoutines);
    // A fatal assertion inside a helper leaves just that helper, so SetUp has to ask for the
    // failure itself and must not go on with an engine that did not start.
    if (HasFatalFailure()) return;
    EditLinePromptEnd();
  }
  void EndBeforeStores() override { EditLinePromptEnd(); }
};

TEST_F(PromptTest, IntegerPromptStopsAtItsBoundsWithTheTone) {
  RunFrom("ip");
  EXPECT_EQ(EngineCurrentNode(), Node("edit_keys"));
  EXPECT_EQ(PromptInteger(), 1);  // no target: the minimum
  Keys({key::kLeft});             // below the minimum
  EXPECT_EQ(g_tones, 1);
  EXPECT_EQ(PromptInteger(), 1);
  // Nine steps of one lead from 1 exactly to 10. The tone count checked next stays at 1, which
  // shows that reaching the maximum is no error; the step beyond it is.
  for (int i = 0; i < 9; ++i) Keys({key::kRight});
  EXPECT_EQ(PromptInteger(), 10);
  EXPECT_EQ(g_tones, 1);
  Keys({key::kRight});  // at the maximum
  EXPECT_EQ(g_tones, 2);
  EXPECT_EQ(PromptInteger(), 10);
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"int 10"});
}

// With bounds of 1 and 10, 0 is too small (9250) and 11 too large (9251). Both 2.5 and x fail
// earlier, as texts that are no integer, and share 9231.
TEST_F(PromptTest, TypedIntegersAreCheckedAgainstTheirBounds) {
  struct Case {
    const char* typed;
    uint16_t message;  // 0 accepted
  } cases[] = {{"7", 0}, {"0", 9250}, {"11", 9251}, {"2.5", 9231}, {"x", 9231}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g_log.clear();
    // Slot 0 is read below for this case's message, so nothing from the case before may be left in
    // it.
    MessageSlotsReset();
    RunFrom("ip");
    Type(c.typed);
    Keys({key::kEnter});
    if (c.message == 0) {
      EXPECT_EQ(g_log, std::vector<std::string>{std::string("int ") + c.typed});
    } else {
      // A refused text does not reach use_int: the log stays empty and the engine waits with the
      // message in slot 0.
      EXPECT_TRUE(g_log.empty());
      EXPECT_TRUE(EngineErrorWaiting());
      EXPECT_EQ(MessageSlotGet(0)->id, c.message);
      Keys({key::kEsc});  // acknowledged: back at the prompt, which receives the Esc
      EXPECT_FALSE(EngineErrorWaiting());
      Loop();
      EXPECT_EQ(EngineCurrentNode(), Node("keys"));
      EXPECT_EQ(CmdStackFind(Node("ip")), nullptr);
    }
    // An accepted value leaves ip's level on the stack. Going back to the root gives the next case
    // a new level instead of the old answer.
    CmdStackPopTo(1, Node("root"));
  }
}

// Text that starts with an operator is calculated: +2*3 gives 6. The level then holds the result
// together with the formula's text, and the format code tells such a value from a number typed
// plainly.
TEST_F(PromptTest, AFormulaInANumberPromptStoresItsValueWithCode126) {
  RunFrom("np");
  Type("+2*3");
  EXPECT_STREQ(PanelEditField()->text, "+2*3");
  // Enter accepts: the value stays in the level with the formula's code.
  KeyQueuePut(key::kEnter, 1, 0);
  // The exit word is cleared and the running flag set before the loop is entered. The key queued
  // above is then the loop's input.
  EngineExitSet(0);
  EngineRunningSet(true);
  EngineStepLoop();
  ASSERT_EQ(g_log, std::vector<std::string>{"num 6.000000"});
  const CmdStackEntry* e = CmdStackFind(Node("np"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->formatCode, kFormatCodeFormula);
  EXPECT_STREQ(e->argText, "+2*3");
}

// The counterpart of the formula test: 12.5 reaches the command as a value too, but its level must
// not carry the formula's code.
TEST_F(PromptTest, ANumberTypedPlainKeepsItsOwnFormat) {
  RunFrom("np");
  Type("12.5");
  Keys({key::kEnter});
  ASSERT_EQ(g_log, std::vector<std::string>{"num 12.500000"});
  EXPECT_NE(CmdStackFind(Node("np"))->formatCode, kFormatCodeFormula);
}

// Running use_text directly skips tp, so its argument has no level on the stack. The engine must
// notice this before the routine is called, since UseText would otherwise log a line.
TEST_F(PromptTest, ACommandWithoutACollectedValueFailsWith9219) {
  RunFrom("use_text");
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(EngineCurrentNode(), Node("error"));
  EXPECT_EQ(MessageSlotGet(0)->id, 9219u);
}

TEST_F(PromptTest, APasswordPromptHidesItsTextAndKeepsItFromTheRecorder) {
  RunFrom("tp");
  EXPECT_TRUE(PromptIsPassword());
  Type("abcde");  // the fifth character is past the capacity of four
  EXPECT_EQ(g_tones, 1);
  EXPECT_STREQ(PanelEditField()->text, "abcd");
  EXPECT_TRUE(g_recorded.empty());
  // Both ways to the recorder answer 0 here, where an ordinary prompt answers 1. The two vectors
  // are checked afterwards, because the answer alone would not show that nothing was written.
  EXPECT_EQ(PromptRecordEditText(), 0);
  EXPECT_EQ(PromptRecordKey('a'), 0);
  EXPECT_TRUE(g_recorded.empty());
  EXPECT_TRUE(g_macroText.empty());
  Keys({key::kEnter});
  // The command receives the real text, while the level's extra block holds one asterisk for each
  // accepted character: four for "abcd", the refused fifth one not counted.
  EXPECT_EQ(g_log, std::vector<std::string>{"text abcd"});
  const CmdStackEntry* e = CmdStackFind(Node("tp"));
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->extraBlock, "****");
  EXPECT_FALSE(PromptIsPassword());
  // The shared buffer no longer holds the answer once the prompt has ended.
  EngineResetToReady();
  EXPECT_EQ(PanelEditField()->text[0], 0);
}

// Answer 1 means that the item was handed on. The text arrives in g_macroText and the key in
// g_recorded, so neither may turn up in the other's vector.
TEST_F(PromptTest, AnOrdinaryPromptOffersItsTextToTheRecorder) {
  RunFrom("cell");
  Type("ab");
  EXPECT_EQ(PromptRecordEditText(), 1);
  EXPECT_EQ(PromptRecordKey(key::kEnter), 1);
  EXPECT_EQ(g_macroText, std::vector<std::string>{"ab"});
  EXPECT_EQ(g_recorded, std::vector<uint16_t>{key::kEnter});
}

TEST_F(PromptTest, EditingKeysAtTheEndsGiveTheToneAndChangeNothing) {
  RunFrom("cell");
  Type("ab");
  // The rows form one session and cannot be reordered: each starts from the cursor the row before
  // left, and tones is the running total. The cursor begins at 2, two Lefts bring it to 0, the
  // third is refused, and the last Del removes the "a" under it without a tone.
  struct Case {
    uint32_t key;
    const char* text;
    int tones;
  } cases[] = {
      {key::kDel, "ab", 1},        // nothing under the cursor at the end
      {key::kF2, "ab", 1},         // edit mode
      {key::kLeft, "ab", 1},
      {key::kLeft, "ab", 1},
      {key::kLeft, "ab", 2},       // before the first character
      {key::kBackspace, "ab", 3},  // nothing before the cursor
      {key::kDel, "b", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Keys({c.key});
    EXPECT_STREQ(PanelEditField()->text, c.text);
    EXPECT_EQ(g_tones, c.tones);
  }
}

TEST_F(PromptTest, PointingInACellEntryWritesTheAddressAtTheCursor) {
  // The cell pointer is at A1.
  RunFrom("cell");
  // After an operator an arrow key points at a cell instead of moving in the text. Right from A1
  // writes B1, and a second Right replaces it with C1 rather than adding another reference.
  Type("+");
  Keys({key::kRight});
  EXPECT_STREQ(PanelEditField()->text, "+B1");
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  Keys({key::kRight});
  EXPECT_STREQ(PanelEditField()->text, "+C1");
  // An operator ends the pointing and keeps C1 as text. The next Down gives A2, not C2, so
  // pointing starts again from the cell pointer at A1.
  Type("*");
  EXPECT_STREQ(PanelEditField()->text, "+C1*");
  EXPECT_FALSE(PanelEditField()->flags & kEfPointing);
  // Anchoring: '.' anchors, Down extends, Backspace removes the anchor.
  Keys({key::kDown});
  EXPECT_STREQ(PanelEditField()->text, "+C1*A2");
  Type(".");
  EXPECT_STREQ(PanelEditField()->text, "+C1*A2..A2");
  // With the anchor set, the second corner alone moves. Backspace then drops the anchor and leaves
  // that moved corner, B2, as the reference.
  Keys({key::kRight});
  EXPECT_STREQ(PanelEditField()->text, "+C1*A2..B2");
  Keys({key::kBackspace});
  EXPECT_STREQ(PanelEditField()->text, "+C1*B2");
  // A repeat count moves n cells once, then it is 1 again.
  PointRepeatSet(3);
  // Three rows down from B2 is B5. The next Down moves a single row to B6, which shows that the
  // count was used up.
  Keys({key::kDown});
  EXPECT_STREQ(PanelEditField()->text, "+C1*B5");
  EXPECT_EQ(PointRepeat(), 1);
  Keys({key::kDown});
  EXPECT_STREQ(PanelEditField()->text, "+C1*B6");
  // Five of the six Ups lead from B6 to B1; the sixth has no row to go to and accounts for the one
  // tone.
  Keys({key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, key::kUp});  // past row 1: the tone
  EXPECT_STREQ(PanelEditField()->text, "+C1*B1");
  EXPECT_EQ(g_tones, 1);
}

TEST_F(PromptTest, F4CyclesTheAbsoluteFormsOfTheReference) {
  RunFrom("cell");
  Type("+C1");
  // The order is part of the behaviour: both parts absolute, then the row, then the column, then
  // neither. Each press works on the text the press before left, so four presses come back to the
  // start.
  const char* forms[] = {"+$C$1", "+C$1", "+$C1", "+C1"};
  for (const char* f : forms) {
    Keys({key::kF4});
    EXPECT_STREQ(PanelEditField()->text, f);
  }
  EXPECT_EQ(g_tones, 0);
  // Just after an operator F4 still finds the reference before it.
  Type("+");
  Keys({key::kF4});
  EXPECT_STREQ(PanelEditField()->text, "+$C$1+");
  // The item before the cursor is now the number 2, not the reference further left, so F4 must
  // give the tone and leave $C$1 alone.
  Type("2");
  Keys({key::kF4});  // a number is no reference
  EXPECT_EQ(g_tones, 1);
  EXPECT_STREQ(PanelEditField()->text, "+$C$1+2");
}

TEST_F(PromptTest, RangeListsBeyond255PiecesFailAndStoreNothingPastThe255th) {
  std::string list;
  // Builds "A1,A2,...,A256", one piece more than a list can hold.
  for (int i = 1; i <= 256; ++i) list += (i > 1 ? "," : "") + std::string("A") + std::to_string(i);
  EXPECT_EQ(RangeListParse(kRangeListRangesOnly, list.c_str(), Node("rl")), 9331);
  // The second byte of a member's name is its number, and 255 is the largest a byte can hold. The
  // member is there although the call failed, so the pieces before the limit stay stored.
  const char m255[] = {25, char(255), 'T', '0', 0};
  NameItemData* item = nullptr;
  EXPECT_EQ(RangeNameFind(m255, 0, &item), 1);
  // Within the limit every piece is a member; the texts that fail.
  EXPECT_EQ(RangeListParse(kRangeListRangesOnly, "A1..B2;C3", Node("rl")), 0);
  const char m1[] = {25, 1, 'T', '0', 0}, m2[] = {25, 2, 'T', '0', 0}, m3[] = {25, 3, 'T', '0', 0};
  ASSERT_EQ(RangeNameFind(m1, 0, &item), 1);
  // MakeCellAddr takes column, sheet and row counted from zero, so (1, 0, 1) is B2, the end of the
  // first piece. The unary plus passes a plain value instead of a reference to the record's field.
  EXPECT_EQ(+item->record->end, MakeCellAddr(1, 0, 1));
  EXPECT_EQ(RangeNameFind(m2, 0, &item), 1);
  EXPECT_EQ(RangeNameFind(m3, 0, &item), 0);
  // An empty text and a trailing comma both lack a piece and give 9305. A name that is not defined
  // gives 9248.
  struct Case {
    const char* text;
    int answer;
  } cases[] = {{"", 9305}, {"A1,", 9305}, {"NOSUCH", 9248}, {"A1..B2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RangeListParse(kRangeListRangesOnly, c.text, Node("rl")), c.answer);
  }
  // A single range answers with the same codes as a list, and its start is delivered in the
  // structure: B2 for "B2..C3".
  RangeAnswer a{};
  EXPECT_EQ(RangeAnswerParse("", 0, &a), 9305);
  EXPECT_EQ(RangeAnswerParse("NOSUCH", 0, &a), 9248);
  EXPECT_EQ(RangeAnswerParse("B2..C3", 0, &a), 0);
  EXPECT_EQ(a.start, MakeCellAddr(1, 0, 1));
}

TEST_F(PromptTest, CancelledRequestsTellTheRequester) {
  PromptRequestOwner owner{Completed, "Name:"};
  struct Case {
    uint32_t key;
    int16_t status;
    const char* after;  // the break state ends at the ready key map, which goes to the root
  } cases[] = {{key::kBreak, kRequestBreak, "root"}, {key::kEsc, kRequestEsc, "keys"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    g_results.clear();
    PromptRequest req{};
    req.flags = kCmdTextPrompt;
    req.owner = &owner;
    req.data.text.maxLength = 20;
    req.data.text.editFlags = 5;
    // The node that is current when the request is made is the one the engine goes back to, so it
    // has to be set before the request runs.
    EngineNodeSet(Node("keys"));
    // Starts from 1, a value that can be told from 0, so that the check after the cancel can show
    // the exit word being put back.
    EngineExitSet(1);
    ASSERT_EQ(CommandRunFromRequest(&req), 0);
    // The refusal must not reach the owner: further down exactly one result is expected, the one
    // for the first request.
    EXPECT_EQ(CommandRunFromRequest(&req), -1);  // one at a time
    Loop();
    EXPECT_EQ(EngineCurrentNode(), Node("edit_keys"));
    Type("ab");
    // Esc empties the typed text first; Ctrl+Break cancels at once.
    if (c.key == key::kEsc) {
      Keys({key::kEsc});
      EXPECT_TRUE(g_results.empty());
      EXPECT_STREQ(PanelEditField()->text, "");
    }
    Keys({c.key});
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].status, c.status);
    EXPECT_EQ(g_results[0].kind, kResultCancelled);
    EXPECT_FALSE(RequestActive());
    EXPECT_EQ(EngineExitWord(), 1);  // back to what it was
    EXPECT_EQ(CmdStackFind(kCmdRequestNode), nullptr);
    // The engine goes back through the return point to the ready key map,
    // where the break state ends.
    Loop();
    Loop();
    EXPECT_EQ(EngineBreakState(), 0);
    EXPECT_EQ(EngineCurrentNode(), Node(c.after));
  }
}

TEST_F(PromptTest, AnsweredRequestsHandTheirTextAndRefuseUnknownKinds) {
  PromptRequestOwner owner{Completed, nullptr};
  PromptRequest req{};
  req.flags = kCmdTextPrompt;
  req.owner = &owner;
  req.data.text.maxLength = 20;
  req.data.text.editFlags = 5;
  // The typed characters are added after the initial text, so "x" and "yz" make the answer "xyz".
  req.data.text.initText = "x";
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  Type("yz");
  Keys({key::kEnter});
  ASSERT_EQ(g_results.size(), 1u);
  EXPECT_EQ(g_results[0].status, 0);
  EXPECT_EQ(g_results[0].kind, kCmdTextPrompt);
  EXPECT_EQ(g_log, std::vector<std::string>{"answer xyz"});
  // These kinds are refused at the start with -1. The owner is valid in each of them, so the kind
  // is the sole reason for the refusal.
  for (uint16_t kind : {0, 1, 2, 3, 17, 40}) {
    PromptRequest bad{};
    bad.flags = kind;
    bad.owner = &owner;
    EXPECT_EQ(CommandRunFromRequest(&bad), -1) << kind;
  }
  EXPECT_EQ(CommandRunFromRequest(nullptr), -1);
}

// Pointing again after the next operator asks for a range while the engine
// still stands at the return point of the first request: the second one
// returns where the first did.
PromptRequest g_again{};
// Reads the link directly from the tree's bytes, low byte first: 0x34 followed by 0x12 gives
// 0x1234.
uint16_t ReturnLink() {
  const uint8_t* tree = CmdTreeBytes();
  return static_cast<uint16_t>(tree[kCmdReturnLink] | tree[kCmdReturnLink + 1] << 8);
}
void CompletedAndAskAgain(const PromptResult& r) {
  g_results.push_back(r);
  delete[] r.text;  // the text passed to the requester
  // The stored copy would otherwise keep a pointer to released memory.
  g_results.back().text = nullptr;
  // Just the first answer asks again; without this test every answer would start a further
  // request.
  if (g_results.size() == 1) {
    EXPECT_EQ(EngineCurrentNode(), kCmdReturnNode);
    EXPECT_EQ(CommandRunFromRequest(&g_again), 0);
  }
}

TEST_F(PromptTest, ARequestMadeAtTheReturnPointReturnsWhereTheOneBeforeDid) {
  PromptRequestOwner owner{CompletedAndAskAgain, nullptr};
  PromptRequest req{};
  req.flags = kCmdTextPrompt;
  req.owner = &owner;
  req.data.text.maxLength = 20;
  req.data.text.editFlags = 5;
  g_again = req;
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  // Taken while the first request is active, when the return point already links to the node to go
  // back to. The check below it makes sure that this is not the return point itself, or the later
  // comparison would prove nothing.
  const uint16_t first = ReturnLink();
  ASSERT_NE(first, kCmdReturnNode);
  Loop();
  Type("a");
  Keys({key::kEnter});
  ASSERT_EQ(g_results.size(), 1u);
  // The second request starts while the engine stands at the return point. If it noted that node
  // as its origin, the return point would link to itself and the engine would not get away from
  // it.
  ASSERT_EQ(ReturnLink(), first) << "the second request would return to its own return point";
  Type("b");
  Keys({key::kEnter});
  ASSERT_EQ(g_results.size(), 2u);
  Loop();
  EXPECT_NE(EngineCurrentNode(), kCmdReturnNode);
}

TEST_F(PromptTest, MenusChooseByKeysAndComeBackWithTheirSelection) {
  RunFrom("menu");
  EXPECT_EQ(EngineCurrentNode(), Node("menu_keys"));
  // The menu has two items, so the selection goes 0, 1, 0.
  Keys({key::kRight, key::kRight});  // wraps round to the first item
  EXPECT_EQ(CmdStackFind(Node("menu"))->value.menu.item, 0);
  Keys({key::kEnd, key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"item 1"});
  RunFrom("menu");  // still on the stack: its selection comes back
  EXPECT_EQ(CmdStackFind(Node("menu"))->value.menu.item, 1);
  // Chooses the first item although the selection has just come back as the second, and runs it
  // without Enter.
  Keys({6913});  // the first item directly
  EXPECT_EQ(g_log, (std::vector<std::string>{"item 1", "item 0"}));
}

TEST_F(PromptTest, F1GoesToTheHelpOfTheWindowLayer) {
  RunFrom("tp");
  // An arbitrary topic number, set once the prompt is up, which must come out unchanged as the
  // data of the help request.
  HelpContextSet(4321);
  Keys({key::kHelp});
  char file[260];
  UINT command = 0;
  DWORD data = 0;
  ASSERT_TRUE(CtlLastHelpRequest(file, sizeof file, &command, &data));
  EXPECT_NE(std::strstr(file, "VLXW.HLP"), nullptr);
  EXPECT_EQ(command, 1u);
  EXPECT_EQ(data, 4321u) << "the topic the prompt announced";
}

TEST_F(PromptTest, F1WhileACellEntryIsTypedAsksTheTopicOfWhatIsTyped) {
  RunFrom("cell");
  HelpContextSet(4321);
  Type("+@SUM(");
  Keys({key::kHelp});
  char file[260];
  UINT command = 0;
  DWORD data = 0;
  ASSERT_TRUE(CtlLastHelpRequest(file, sizeof file, &command, &data));
  // The function being typed takes precedence over the topic 4321 set before. The expected number
  // is worked out from the function table, so it follows a change in the table's order.
  EXPECT_EQ(data, HelpFunctionTopic(FunctionNameIndex("SUM") + 1)) << "the @function before the cursor";
}

}  // namespace

// The absolute forms F4 cycles a reference through, and the edit line's
// reference keys built on them and on the help-context scanner's item.
namespace {


// IV8192 is the last cell, so IW1 and A8193 lie one column and one row beyond it. In a range both
// corners change together, a sheet letter follows its column, as $B:$C$4 to B:C$4 shows, and a
// file name is copied as it is.
TEST(RefText, F4CyclesTheAbsoluteFormsAndKeepsSheetsAndFiles) {
  struct Case {
    const char* from;
    const char* to;  // null: no reference
  } cases[] = {
      {"A1", "$A$1"},       {"$A$1", "A$1"},         {"A$1", "$A1"},           {"$A1", "A1"},
      {"b2", "$B$2"},       {"A1..C3", "$A$1..$C$3"}, {"$A$1..$C$3", "A$1..C$3"}, {"B:C4", "$B:$C$4"},
      {"$B:$C$4", "B:C$4"}, {"<<F.VW3>>A1", "<<F.VW3>>$A$1"},
      {"IV8192", "$IV$8192"},
      {"IW1", nullptr},     {"A8193", nullptr},      {"A0", nullptr},          {"SALES", nullptr},
      {"12", nullptr},      {"A1..", nullptr},       {"<<F.VW3", nullptr},     {"ABC1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    char out[64] = {};
    const int n = ReferenceTextCycle(c.from, static_cast<int>(std::strlen(c.from)), out, sizeof out);
    if (c.to == nullptr) {
      EXPECT_EQ(n, -1);
    } else {
      EXPECT_STREQ(out, c.to);
      EXPECT_EQ(n, static_cast<int>(std::strlen(c.to)));
    }
  }
  char small[4] = {};
  // "$A$1" needs four characters and the closing zero, five bytes, so a buffer of four is one
  // short.
  EXPECT_EQ(ReferenceTextCycle("A1", 2, small, sizeof small), -1) << "a result that does not fit";
}

TEST(RefText, TheEditLinesReferenceKeys) {
  // The expected answer is kind, start and length. In "+A1*2" with the cursor at 3 the reference
  // starts at 1 and is 2 long; in "+@SUM(" the name alone is meant, without the @, so it starts at
  // 2 and is 3 long. Length 0 marks a place to insert at.
  struct Case {
    uint16_t key;
    const char* text;
    uint16_t at;
    ReferenceKeyAnswer want;
    const char* replacement;
  } cases[] = {
      {key::kF4, "+A1*2", 3, {4, 1, 2}, "$A$1"},
      {key::kF4, "+A1*", 4, {4, 1, 2}, "$A$1"},
      {key::kF4, "+SALES", 6, {5, 1, 5}, ""},     // a name: nothing to put in its place
      {key::kF4, "+2", 2, {5, 1, 1}, ""},
      {key::kF4, "+", 1, {0, 0, 0}, ""},
      {key::kF3, "+@SUM(", 4, {1, 2, 3}, ""},     // the @function list, over the name
      {key::kF3, "+SALES", 3, {2, 1, 5}, ""},     // the range names, over the name
      {key::kF3, "+", 1, {2, 1, 0}, ""},          // a place where a name may go
      {key::kF3, "abc", 1, {0, 0, 0}, ""},        // a label has no list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.key == key::kF4 ? " F4" : " F3"));
    // Starts with "x", and the answer below with nines, so that rows expecting an empty text or
    // zeros fail if the function leaves them untouched.
    char replacement[210] = "x";
    ReferenceKeyAnswer found{9, 9, 9};
    EXPECT_EQ(ReferenceKeyFind(c.key, c.text, c.at, &found, replacement, sizeof replacement), c.want.kind);
    EXPECT_EQ(found.kind, c.want.kind);
    EXPECT_EQ(found.start, c.want.start);
    EXPECT_EQ(found.length, c.want.length);
    EXPECT_STREQ(replacement, c.replacement);
  }
}

}  // namespace
