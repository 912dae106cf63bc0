// List and file prompts, the payload routines of prompt nodes, menu
// letters and the macro key, collect requests and the prompts' host
// services, over a small tree.
#include <gtest/gtest.h>
#include <win/dialogs.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chain.h"
#include "cmdstack.h"
#include "command.h"
#include "editfield.h"
#include "events.h"
#include "keyboard.h"
#include "nameitem.h"
#include "prompt.h"
#include "refrecord.h"
#include "rangedesc.h"
#include "slots.h"
#include "tree_fixture.h"
#include "viewkeys.h"

namespace {
// Counts the tones the engine sounds. SetUp sets it to zero, but within a test it only grows, so
// later checks expect running totals.
int g_tones = 0;
int g_macro = 0;
// What ListAccept answers: with 0 the choice is taken, with 2 the list is filled again, and 9999
// comes up as the id of a message.
int g_acceptAnswer = 0;
int g_fills = 0;
std::vector<std::string> g_log;
std::vector<CellAddr> g_macroStarts;
}  // namespace

// This and the next few functions have external linkage, outside the unnamed namespace, so that
// the engine's own calls resolve to them and the tests can steer or record what it asks for.
extern "C" void MessageBeep(UINT) { ++g_tones; }
int MacroRunning() { return g_macro; }
int MacroStartAt(CellAddr a) {
  g_macroStarts.push_back(a);
  return 0;
}
// The file layer's header reader: what it was asked to read.
std::vector<std::string> g_headers;
// The answer is a number the tests can recognise, which shows that FilePromptOtherKind passes it
// on unchanged.
int FileHeaderRead(const char* name) {
  g_headers.push_back(name);
  return 9999;
}
// The panel's item texts of the test menu: "Alpha", "Beta".
int MenuItemByLetter(uint16_t, uint16_t, char letter) { return letter == 'A' ? 0 : letter == 'B' ? 1 : -1; }

namespace {

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Noop(const CmdCall&) { return 0; }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }
std::string Text(uintptr_t v) { return v ? reinterpret_cast<const char*>(v) : "(none)"; }
int UseText(const CmdCall& c) {
  g_log.push_back("text " + Text(c.values[0]));
  return 0;
}
// An integer prompt's answer arrives as a pointer to a 16-bit value, while its validate routine,
// RefuseOdd, gets the value itself.
int UseInt(const CmdCall& c) {
  g_log.push_back("int " + std::to_string(*reinterpret_cast<const int16_t*>(c.values[0])));
  return 0;
}
// Only the ten bytes that carry an x87 extended value are copied. A long double takes more room in
// memory, and starting from zero keeps the remaining bytes defined.
int UseNum(const CmdCall& c) {
  long double v = 0;
  std::memcpy(&v, reinterpret_cast<const void*>(c.values[0]), 10);
  g_log.push_back("num " + std::to_string(static_cast<double>(v)));
  return 0;
}
int UseKey(const CmdCall& c) {
  g_log.push_back("key " + std::to_string(*reinterpret_cast<const uint32_t*>(c.values[0])));
  return 0;
}
// A range prompt's answer is a name item whose record holds the two corners. Columns and rows are
// logged from zero and the sheet is left out, so B1..B2 gives "range 1,0 1,1".
int UseRange(const CmdCall& c) {
  const auto* item = reinterpret_cast<const NameItemData*>(c.values[0]);
  const auto* rec = reinterpret_cast<const RangeRecord*>(item->record);
  const CellAddr start = rec->start, end = rec->end;
  g_log.push_back("range " + std::to_string(CellAddrColumn(start)) + "," + std::to_string(CellAddrRow(start)) + " " +
                  std::to_string(CellAddrColumn(end)) + "," + std::to_string(CellAddrRow(end)));
  return 0;
}
int Item0(const CmdCall&) { g_log.push_back("item 0"); return 0; }
int Item1(const CmdCall&) { g_log.push_back("item 1"); return 0; }

// Payload routines.
int Fill(const CmdCall& c) {
  ++g_fills;
  auto* list = reinterpret_cast<ChainList*>(c.values[0]);
  ChainIter it{};
  ChainIterInit(kSlotScratch0, &it, list);
  // Appending starts from the end of the chain, so the names keep the order of the loop: ALPHA is
  // highlighted first and GAMMA is last.
  ChainToEnd(&it);
  for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
    char* item = static_cast<char*>(ChainAppend(&it));
    // Clears the whole 16-byte item before the copy, so a name may have at most 15 characters and
    // the bytes after it are zero.
    std::memset(item, 0, 16);
    std::strcpy(item, name);
  }
  return 0;
}
// Appends nothing and answers a message id, which the engine puts up instead of opening the list.
int FillNothing(const CmdCall&) { return 10252; }
// Writes the display text for the item in values[0] to the buffer in values[1]. The angle brackets
// let a test tell this text from the bare item: the prompt shows "<BETA>" while ListCurrentItem
// still gives "BETA".
int ItemText(const CmdCall& c) {
  std::string text = std::string("<") + reinterpret_cast<const char*>(c.values[0]) + ">";
  std::strcpy(reinterpret_cast<char*>(c.values[1]), text.c_str());
  return 0;
}
int ListAccept(const CmdCall& c) {
  g_log.push_back("accept " + Text(c.values[0]));
  return g_acceptAnswer;
}
// values[0] is the buffer to fill and values[1] its size, which bounds the write.
int InitHello(const CmdCall& c) {
  std::snprintf(reinterpret_cast<char*>(c.values[0]), c.values[1], "hello");
  return 0;
}
int RefuseShort(const CmdCall& c) { return std::strlen(reinterpret_cast<const char*>(c.values[0])) < 3 ? 9999 : 0; }
// Any text but "yes" is answered with -1, meaning no number. For "yes" the ten bytes of 1.0 go to
// the place values[1] points to, the same form UseNum reads back.
int EvaluateYes(const CmdCall& c) {
  if (std::strcmp(reinterpret_cast<const char*>(c.values[0]), "yes") != 0) return -1;
  const long double one = 1;
  std::memcpy(reinterpret_cast<void*>(c.values[1]), &one, 10);
  return 0;
}
int RefuseOdd(const CmdCall& c) { return (c.values[0] & 1) ? 9998 : 0; }
// Gets the key code itself; a nonzero answer refuses the key.
int RefuseDigits(const CmdCall& c) { return c.values[0] >= '0' && c.values[0] <= '9'; }
int Collected(const CollectResult&) { return 0; }

// Binds the routine names written in kTree to functions. A name used after "routine=" or
// "routine:" in the tree needs its entry here.
const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready}, {"Noop", Noop}, {"Ack", Ack}, {"UseText", UseText}, {"UseInt", UseInt},
    {"UseNum", UseNum}, {"UseKey", UseKey}, {"UseRange", UseRange}, {"Item0", Item0}, {"Item1", Item1}, {"Fill", Fill},
    {"FillNothing", FillNothing}, {"ItemText", ItemText}, {"ListAccept", ListAccept},
    {"InitHello", InitHello}, {"RefuseShort", RefuseShort}, {"EvaluateYes", EvaluateYes},
    {"RefuseOdd", RefuseOdd}, {"RefuseDigits", RefuseDigits},
    {"PromptKeyRoutine", PromptKeyRoutine}, {"PromptCancelRoutine", PromptCancelRoutine},
    {"MenuKeyRoutine", MenuKeyRoutine}, {"MenuCancelRoutine", MenuCancelRoutine}};

// Most prompt nodes lead through their callback to a sequence node that takes the prompt as its
// argument, so a Use routine finds the answer in values[0] and logs it. The "named" lines at the
// end give nodes the numbers under which the engine looks them up, such as the keymaps for lists,
// menus and macros.
const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
node edit_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node point_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node list_keys keymap routine=PromptCancelRoutine
  key 6171 routine=PromptKeyRoutine
  key default routine=PromptKeyRoutine
node menu_keys keymap routine=MenuCancelRoutine
  key default routine=MenuKeyRoutine
node macro_keys keymap link=root
  key default node=macro_keys
node lp list link=keys
  bytes routine:ItemText routine:Fill routine:ListAccept 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
  callback node=use_list
  key 6174 routine=Item1
node use_list sequence routine=UseText link=keys
  args lp
node empty_list list link=keys
  bytes 0 0 0 0 routine:FillNothing 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
  callback node=keys
node fp file link=keys
  callback node=use_file
node use_file sequence routine=UseText link=keys
  args fp
node tp text link=keys
  bytes 20 0 0 0 routine:InitHello 2 5 routine:RefuseShort
  callback node=use_text
node use_text sequence routine=UseText link=keys
  args tp
node np number link=keys
  bytes 0 0 routine:EvaluateYes 0 0 0 0
  callback node=use_num
node use_num sequence routine=UseNum link=keys
  args np
node ip integer link=keys
  bytes 0 0 10 0 1 0 0 0 0 0 routine:RefuseOdd 0 0
  callback node=use_int
node use_int sequence routine=UseInt link=keys
  args ip
node ip2 integer link=keys
  bytes 0 0 10 0 1 0 0 0 0 0 0 0 0 0 77 30
  callback node=keys
node kp keyprompt link=keys
  bytes 0 0 0 0 0 0 routine:RefuseDigits 0 0
  callback node=use_key
node use_key sequence routine=UseKey link=keys
  args kp
node rp range link=keys
  bytes 25 71 67 48 0 0
  callback node=use_range
node use_range sequence routine=UseRange link=keys
  args rp
node menu menu text=700 link=keys
  item routine=Item0 node=keys
  item routine=Item1 node=keys
named 0 root
named 1 keys
named 3 error
named 5 point_keys
named 6 list_keys
named 7 edit_keys
named 8 start
named 13 lp
named 17 menu_keys
named 18 edit_keys
named 28 start
named 38 macro_keys
)";

// Runs each test on a freshly started engine over kTree. Tests open a prompt with RunFrom, feed it
// keys, and then read the shown text, the log, the tone count or the message slots.
class ListPromptTest : public TreeEngineTest {
 protected:
  // g_headers and g_promptNames are not cleared here, so a test that reads them clears them
  // itself.
  void SetUp() override {
    g_tones = 0;
    g_macro = 0;
    g_acceptAnswer = 0;
    g_fills = 0;
    g_log.clear();
    g_macroStarts.clear();
    StartEngine(kTree, "listprompt.tree", kRoutines);
    // A fatal assertion inside StartEngine returns only from StartEngine, so SetUp has to stop by
    // itself before it touches an engine that did not start.
    if (HasFatalFailure()) return;
    EditLinePromptEnd();
  }
  // Two Esc keys are sent because, while a choice is being typed, the first only goes back to the
  // list and the second leaves it.
  void EndBeforeStores() override {
    // A list prompt still open gives its list back.
    if (CmdStackFind(Node("lp")) || CmdStackFind(Node("empty_list"))) Keys({key::kEsc, key::kEsc});
    EditLinePromptEnd();
  }
  const char* Shown() { return PanelEditField()->text; }
};

TEST_F(ListPromptTest, TheListIsFilledShownAndMovedThrough) {
  RunFrom("lp");
  EXPECT_EQ(g_fills, 1);
  EXPECT_EQ(EngineCurrentNode(), Node("list_keys"));
  // The rows run in order on one open list, each starting from the highlight the row before left.
  // Right on the last item stays on GAMMA without a tone. The tones column is the total so far, so
  // a row added after kDown would expect at least 1.
  struct Case {
    uint32_t key;
    const char* shown;
    int tones;
  } cases[] = {
      {key::kRight, "<BETA>", 0}, {' ', "<GAMMA>", 0},  {key::kRight, "<GAMMA>", 0},
      {key::kHome, "<ALPHA>", 0}, {key::kEnd, "<GAMMA>", 0}, {key::kLeft, "<BETA>", 0},
      {key::kDown, "<BETA>", 1},  // the display's rows: none without it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Keys({c.key});
    EXPECT_STREQ(Shown(), c.shown);
    EXPECT_EQ(g_tones, c.tones);
  }
  // The highlighted item is what host services 847 and 231 see.
  EXPECT_STREQ(static_cast<const char*>(ListCurrentItem()), "BETA");
  EXPECT_EQ(ListStateBits(), 0);
  // F3 changes the state bits but neither closes the list nor moves the highlight: the Enter that
  // follows still takes BETA.
  Keys({key::kF3});
  EXPECT_EQ(ListStateBits(), 3);
  Keys({key::kEnter});
  // The accept routine runs before the callback node, and both get the display text made by
  // ItemText, not the bare item.
  EXPECT_EQ(g_log, (std::vector<std::string>{"accept <BETA>", "text <BETA>"}));
  EXPECT_EQ(ListCurrentItem(), nullptr);
}

TEST_F(ListPromptTest, TypingTheChoiceAndGoingBackToTheList) {
  RunFrom("lp");
  // A letter does not search the list but starts a typed choice, even one that matches no item.
  Type("zq");
  EXPECT_STREQ(Shown(), "zq");
  Keys({key::kEsc});  // back to the list
  EXPECT_STREQ(Shown(), "<ALPHA>");
  Keys({key::kF2});
  Type("own");
  Keys({key::kEnter});
  // Typed text reaches the accept routine as it stands, without ItemText's brackets and with
  // nothing of the highlighted item before it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"accept own", "text own"}));
}

TEST_F(ListPromptTest, AcceptAnswersFillAgainOrAMessageAndOwnKeysRun) {
  RunFrom("lp");
  // The answer 2 keeps the prompt open and calls Fill a second time.
  g_acceptAnswer = 2;
  Keys({key::kEnter});
  EXPECT_EQ(g_fills, 2);
  EXPECT_EQ(EngineCurrentNode(), Node("list_keys"));
  g_acceptAnswer = 9999;
  Keys({key::kEnter});
  EXPECT_TRUE(EngineErrorWaiting());
  EXPECT_EQ(MessageSlotGet(0)->id, 9999u);
  Keys({key::kEsc});  // acknowledged: the list again, which takes the Esc
  Loop();
  EXPECT_EQ(CmdStackFind(Node("lp")), nullptr);
  // Drops the accept entries of the steps above, so the next check also shows that the node's own
  // key bypasses ListAccept.
  g_log.clear();
  RunFrom("lp");
  Keys({6174});  // the node's own key entry
  EXPECT_EQ(g_log, std::vector<std::string>{"item 1"});
  // Nothing to choose: the fill's message.
  RunFrom("empty_list");
  EXPECT_TRUE(EngineErrorWaiting());
  EXPECT_EQ(MessageSlotGet(0)->id, 10252u);
}

TEST_F(ListPromptTest, AFilePromptTakesTheTypedNameWithItsKind) {
  RunFrom("fp");
  Type("BUDGET.XYZ");
  Keys({key::kEnter});
  ASSERT_EQ(g_log.size(), 1u);
  // Searches for the name instead of comparing the whole entry, since the prompt may put a
  // directory before what was typed.
  EXPECT_NE(g_log[0].find("BUDGET.XYZ"), std::string::npos);
  // The kind can still be read after the prompt has been answered, whereas the other kind needs a
  // file prompt that is current.
  EXPECT_EQ(FilePromptKind(), 4098);
  EXPECT_EQ(FilePromptOtherKind(), -1);  // no file prompt current now
}

TEST_F(ListPromptTest, TheOtherKindReadsTheNamedFilesHeader) {
  g_headers.clear();
  RunFrom("fp");
  Type("BUDGET.XYZ");
  // The header reader's answer is the service's.
  EXPECT_EQ(FilePromptOtherKind(), 9999);
  EXPECT_EQ(g_headers, std::vector<std::string>{"BUDGET.XYZ"});
  // A pattern names no one file: nothing is read.
  Keys({key::kEsc});
  RunFrom("fp");
  Type("*.XYZ");
  // Removes the name recorded by the first half, so an empty list proves that the pattern caused
  // no read.
  g_headers.clear();
  EXPECT_EQ(FilePromptOtherKind(), 0);
  EXPECT_TRUE(g_headers.empty());
}

// While a file prompt waits for its name, the file layer's open step hands
// the name to the watchers of event 672 first; their answer is the step's.
std::vector<std::string> g_promptNames;
int g_promptAnswer = 0;
// Answers 0 to other events and phases without recording them. For the one it watches, args is the
// file name, and a null one is recorded as an empty string.
int SeePromptName(EventRecord* r) {
  if (r->block->event != 672 || r->block->phase != 0) return 0;
  g_promptNames.emplace_back(r->args ? static_cast<const char*>(r->args) : "");
  return g_promptAnswer;
}

TEST_F(ListPromptTest, TheWatchersOfAFilePromptSeeTheNameOpened) {
  HookDispatcherSet(SeePromptName);
  HookBitsOr(672, 2);
  g_promptNames.clear();
  EXPECT_EQ(FileNamePromptHook("A.WK4"), 0);
  EXPECT_TRUE(g_promptNames.empty()) << "no file prompt waits: nobody is told";
  RunFrom("fp");
  Type("BUDGET.XYZ");
  // Zero, one and a message id must each come back from FileNamePromptHook unchanged.
  for (int answer : {0, 1, 9999}) {
    g_promptAnswer = answer;
    EXPECT_EQ(FileNamePromptHook("BUDGET.XYZ"), answer);
  }
  EXPECT_EQ(g_promptNames, std::vector<std::string>(3, "BUDGET.XYZ"));
  // The dispatcher is global and SetUp does not reset it, so it is taken out here, before later
  // tests run.
  HookDispatcherSet(nullptr);
  g_promptAnswer = 0;
  Keys({key::kEsc});
}

TEST_F(ListPromptTest, PayloadRoutinesOfTheOtherPrompts) {
  // initText gives "hello"; validate refuses fewer than three characters.
  RunFrom("tp");
  EXPECT_STREQ(Shown(), "hello");
  // The four Backspaces leave at most one letter of "hello", below the three that RefuseShort asks
  // for.
  Keys({key::kBackspace, key::kBackspace, key::kBackspace, key::kBackspace, key::kEnter});
  EXPECT_EQ(MessageSlotGet(0)->id, 9999u);
  Keys({key::kEsc});
  Loop();
  RunFrom("tp");
  Type("abc");
  Keys({key::kEnter});
  // The first typed character replaced the offered "hello"; otherwise the answer would contain
  // both.
  EXPECT_EQ(g_log.back(), "text abc");
  // evaluate makes a number of a text the formula reader refuses.
  RunFrom("np");
  Type("yes");
  Keys({key::kEnter});
  EXPECT_EQ(g_log.back(), "num 1.000000");
  // The integer's validate refuses odd values; the second prompt's own
  // message replaces the range messages.
  RunFrom("ip");
  // Enter alone takes the value the prompt offers, which is odd, so RefuseOdd's id shows up.
  Keys({key::kEnter});
  EXPECT_EQ(MessageSlotGet(0)->id, 9998u);
  Keys({key::kEsc});
  Loop();
  // Empties the slots so that the id checked next can only come from ip2 and not from the refusal
  // above.
  MessageSlotsReset();
  RunFrom("ip2");
  Type("44");
  Keys({key::kEnter});
  // The id is in ip2's own payload: its last two bytes, low byte first, give 77 + 30 * 256 = 7757.
  EXPECT_EQ(MessageSlotGet(0)->id, 7757u);
  Keys({key::kEsc});
  Loop();
  // The key filter refuses digits with the tone.
  RunFrom("kp");
  Keys({'7'});
  EXPECT_EQ(g_tones, 1);
  // The refused digit leaves the prompt open, so it still takes 'x', whose code is 120.
  Keys({'x', key::kEnter});
  EXPECT_EQ(g_log.back(), "key 120");
}

TEST_F(ListPromptTest, MenuLettersAndTheMacroKey) {
  RunFrom("menu");
  // MenuItemByLetter knows capitals only, so the engine must raise the typed 'b' to 'B' before
  // asking; index 1 then runs Item1.
  Keys({'b'});
  EXPECT_EQ(g_log, std::vector<std::string>{"item 1"});
  RunFrom("menu");
  Keys({'z'});  // no item: the tone
  EXPECT_EQ(g_tones, 1);
  EXPECT_EQ(EngineCurrentNode(), Node("menu_keys"));
  Keys({'x'});  // without a macro: a letter of no item
  EXPECT_EQ(g_tones, 2);
  // The same letter that only sounded the tone now leaves the menu for the node named 38, because
  // a macro is running.
  g_macro = 1;
  Keys({'x'});
  EXPECT_EQ(EngineCurrentNode(), Node("macro_keys"));
}

TEST_F(ListPromptTest, CollectRequestsAndMacroRanges) {
  PromptRequest req{};
  req.flags = kCmdCollected;
  EXPECT_EQ(CommandRunFromRequest(&req), -1);  // no routine to deliver to
  req.data.collect.type = 0;
  req.data.collect.routine = Collected;
  EXPECT_EQ(CommandRunFromRequest(&req), 0);
  EXPECT_EQ(EngineCurrentNode(), Node("start"));
  EXPECT_EQ(EngineExitWord(), 0);
  // The arguments of MakeCellAddr are column, sheet and row, counted from zero, so this is the
  // single cell B3.
  RangeDesc d{kRangeDescType, 0, MakeCellAddr(1, 0, 2), MakeCellAddr(1, 0, 2)};
  EXPECT_EQ(MacroRunFromRange(&d), 0);
  ASSERT_EQ(g_macroStarts.size(), 1u);
  EXPECT_EQ(g_macroStarts[0], MakeCellAddr(1, 0, 2));
  RangeDesc notRange{0, 0, 0, 0};
  // A descriptor of another type and a null pointer get the same id, and neither starts a macro.
  EXPECT_EQ(MacroRunFromRange(&notRange), 9323);
  EXPECT_EQ(MacroRunFromRange(nullptr), 9323);
}

TEST_F(ListPromptTest, ARangePromptPointsAndOffersTheRangeItsArgumentHolds) {
  RunFrom("rp");
  // Nothing held yet: pointing starts at the cell pointer.
  EXPECT_STREQ(Shown(), "A1");
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  Keys({key::kRight});
  Type(".");
  Keys({key::kDown, key::kEnter});
  // Right moves to B1, the period anchors that corner and Down stretches the range to B1..B2.
  ASSERT_EQ(g_log, std::vector<std::string>{"range 1,0 1,1"});
  EngineResetToReady();
  // The argument holds B1..B2 now: offered as text, Enter takes it again.
  g_log.clear();
  RunFrom("rp");
  EXPECT_STREQ(Shown(), "B1..B2");
  EXPECT_FALSE(PanelEditField()->flags & kEfPointing);
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"range 1,0 1,1"});
  EngineResetToReady();
  // Esc points from the held range; Backspace from the cell pointer.
  RunFrom("rp");
  Keys({key::kEsc});
  EXPECT_STREQ(Shown(), "B1..B2");
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  EngineResetToReady();
  RunFrom("rp");
  Keys({key::kBackspace});
  // Pointing out B1..B2 earlier did not move the cell pointer itself, which is still on A1.
  EXPECT_STREQ(Shown(), "A1");
  EngineResetToReady();
  // A typed key edits the offered text.
  RunFrom("rp");
  Type(",");
  EXPECT_STREQ(Shown(), "B1..B2,");
}

TEST_F(ListPromptTest, ARangeRequestStretchesItsCornersToThePointer) {
  // Static, so that the owner's lambda can reach it without a capture. It outlives the test body,
  // hence the clear before use.
  static std::vector<PromptResult> results;
  results.clear();
  PromptRequestOwner owner{[](const PromptResult& r) { results.push_back(r); }, nullptr};
  PromptRequest req{};
  req.flags = kCmdRangePrompt;
  req.owner = &owner;
  req.data.range.start = req.data.range.end = MakeCellAddr(2, 0, 3);
  req.data.range.rangeFlags = 0x08;
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  // The request's corner C4 stays fixed and the free corner is the cell pointer at A1, so the text
  // runs backwards. The result is put in order: start A1, end C4.
  EXPECT_STREQ(Shown(), "C4..A1");
  Keys({key::kEnter});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].start, MakeCellAddr(0, 0, 0));
  EXPECT_EQ(results[0].end, MakeCellAddr(2, 0, 3));
}

TEST_F(ListPromptTest, Service335KnowsTheNamedListNodes) {
  // With no list prompt open the answer is false, so the true below comes from lp.
  EXPECT_FALSE(ListPromptOnNamedList());
  RunFrom("lp");  // named 13
  EXPECT_TRUE(ListPromptOnNamedList());
}

}  // namespace
