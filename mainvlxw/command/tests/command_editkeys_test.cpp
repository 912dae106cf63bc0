// The edit field's further keys (F9, F5, F2, Up/Down, Ctrl+letter, the
// sheet keys and anchors while pointing, the key events), the go-to, and
// the pointer movement of the ready key map, over a small tree.
#include <gtest/gtest.h>
#include <win/dialogs.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmdstack.h"
#include "command.h"
#include "editfield.h"
#include "events.h"
#include "keyboard.h"
#include "pointermove.h"
#include "prompt.h"
#include "rangedesc.h"
#include "tree_fixture.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"

namespace {
int g_tones = 0;
std::vector<std::string> g_log;
int g_dialog = 0, g_keysAllowed = 1, g_lineMove = -1;
std::vector<uint16_t> g_recorded;
}  // namespace

extern "C" void MessageBeep(UINT) { ++g_tones; }
// The neighbours the field asks, as the tests set them.
int ContextDialogActive() { return g_dialog; }
int ContextKeysAllowed() { return g_keysAllowed; }
int MacroRunByKeyName(char letter) {
  g_log.push_back(std::string("macro \\") + letter);
  return 0;
}
void RecordMacroKey(uint16_t k) { g_recorded.push_back(k); }
int EditLineMove(int) { return g_lineMove; }
int ReadyPointerMove(const CmdCall&);

namespace {

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Noop(const CmdCall&) { return 0; }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }

const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready},
    {"Noop", Noop},
    {"Ack", Ack},
    {"PromptKeyRoutine", PromptKeyRoutine},
    {"PromptCancelRoutine", PromptCancelRoutine},
    {"GoToPromptAccept", GoToPromptAccept},
    {"ReadyPointerMove", ReadyPointerMove}};

const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key 6162 6145-6159 6178 6289 6265 6266 ',' '.' routine=ReadyPointerMove node=root
  key default node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
node edit_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node cell text link=keys
  bytes 0 2 0 0 0 0 0 0 0 9 0 0 0 0
  callback node=keys
node plain text link=keys
  bytes 0 2 0 0 0 0 0 0 0 5 0 0 0 0
  callback node=keys
node goto_prompt text link=root
  bytes 0 2 0 0 0 0 0 0 0 17 0 0 0 0
  callback routine=GoToPromptAccept
named 0 root
named 1 keys
named 3 error
named 5 edit_keys
named 6 edit_keys
named 7 edit_keys
named 8 start
named 16 cell
named 18 edit_keys
named 37 goto_prompt
)";

class EditKeysTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_tones = 0;
    g_log.clear();
    g_dialog = 0;
    g_keysAllowed = 1;
    g_lineMove = -1;
    CellPointerGoTo(MakeCellAddr(0, 0, 0));
    g_recorded.clear();
    StartEngine(kTree, "editkeys.tree", kRoutines);
    if (HasFatalFailure()) return;
    EditLinePromptEnd();
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    TreeEngineTest::TearDown();
  }
  void EndBeforeStores() override { EditLinePromptEnd(); }
  const char* Text() { return PanelEditField()->text; }
};

TEST_F(EditKeysTest, F9ReplacesTheTextByItsValueOrEditsAtTheFault) {
  struct Case {
    const char* typed;
    const char* after;
    int tones;
    bool editMode;
    uint16_t cursor;
  } cases[] = {
      {"+2*3", "6", 0, false, 1},
      {"12.50", "12.5", 0, false, 4},
      {"+(2", "+(2", 1, true, 3},      // does not compile: edit mode at the fault
      {"abc", "abc", 1, true, 0},      // a label is no value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g_tones = 0;
    RunFrom("cell");
    Type(c.typed);
    const int depth = VsDepth();
    Keys({key::kF9});
    EXPECT_EQ(VsDepth(), depth);  // the stack is left as it was
    EXPECT_STREQ(Text(), c.after);
    EXPECT_EQ(g_tones, c.tones);
    EXPECT_EQ((PanelEditField()->flags & kEfEditMode) != 0, c.editMode);
    EXPECT_EQ(PanelEditField()->cursor, c.cursor);
    CmdStackPopTo(1, Node("root"));
    EditLinePromptEnd();
  }
  // While pointing F9 only sounds the tone.
  g_tones = 0;
  RunFrom("cell");
  Type("+");
  Keys({key::kRight, key::kF9});
  EXPECT_STREQ(Text(), "+B1");
  EXPECT_EQ(g_tones, 1);
}

TEST_F(EditKeysTest, FormulaTextEvalToTextAnswers) {
  char text[32] = "";
  int length = 0;
  EXPECT_EQ(FormulaTextEvalToText(text, sizeof text, &length), 0);
  std::strcpy(text, "+1+1");
  EXPECT_EQ(FormulaTextEvalToText(text, sizeof text, &length), 1);
  EXPECT_STREQ(text, "2");
  EXPECT_EQ(length, 1);
  // A result that does not fit the buffer leaves the text.
  std::strcpy(text, "+1/3");
  EXPECT_EQ(FormulaTextEvalToText(text, 4, &length), -1);
  EXPECT_STREQ(text, "+1/3");
}

TEST_F(EditKeysTest, F5InAnEmptyCellEntryGoesToTheTypedRange) {
  RunFrom("cell");
  Keys({key::kF5});
  EXPECT_EQ(CmdStackTop()->node, Node("goto_prompt"));
  Type("C5");
  Keys({key::kEnter});
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(2, 0, 4));
  // Back at ready, the entry gone with the prompt.
  EXPECT_EQ(CmdStackFind(Node("cell")), nullptr);
  // With text typed, F5 is the entry's key, not the go-to.
  RunFrom("cell");
  Type("1");
  Keys({key::kF5});
  EXPECT_EQ(CmdStackFind(Node("goto_prompt")), nullptr);
}

TEST_F(EditKeysTest, GoToTextRefusesWhatIsNoRange) {
  struct Case {
    const char* text;
    int answer;
    CellAddr pointer;  // where the cell pointer is after it
  } cases[] = {{"", 9305, MakeCellAddr(0, 0, 0)},
               {"B2..C3", 0, MakeCellAddr(1, 0, 1)},
               {"B2 x", 9390, MakeCellAddr(1, 0, 1)},  // a name of no file here
               {"D4", 0, MakeCellAddr(3, 0, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GoToText(c.text), c.answer);
    EXPECT_EQ(CellPointerAddress(), c.pointer);
  }
  // A value name, or a name of another file, cannot be gone to.
  RangeDesc d{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)};
  EXPECT_EQ(GoToRange(&d, 11), 9484);
  EXPECT_EQ(GoToRange(&d, 7), 9390);
  EXPECT_EQ(GoToRange(nullptr, 0), 9305);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 3));
}

TEST_F(EditKeysTest, F2TogglesEditModeOutsideACellEntry) {
  RunFrom("plain");  // its flags start in edit mode
  Type("12");
  Keys({key::kF2});
  EXPECT_FALSE(PanelEditField()->flags & kEfEditMode);
  Keys({key::kF2});
  EXPECT_TRUE(PanelEditField()->flags & kEfEditMode);
  EXPECT_STREQ(Text(), "12");
}

TEST_F(EditKeysTest, UpAndDownAskTheWindowLayerForTheLine) {
  RunFrom("plain");
  Type("abc");
  g_lineMove = 1;
  Keys({key::kUp});
  EXPECT_EQ(PanelEditField()->cursor, 1);
  g_lineMove = -1;  // no line there
  Keys({key::kDown});
  EXPECT_EQ(g_tones, 1);
  EXPECT_EQ(PanelEditField()->cursor, 1);
  g_lineMove = kLineMoveEnd;  // past the last line: the entry ends
  Keys({key::kDown});
  EXPECT_EQ(CmdStackFind(Node("plain")), CmdStackTop());
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
}

TEST_F(EditKeysTest, CtrlLettersRunAMacroOnlyWhereADialogIsActive) {
  struct Case {
    int dialog, allowed;
    std::vector<std::string> log;
    int tones;
  } cases[] = {
      {0, 1, {}, 0},            // taken, nothing runs
      {1, 1, {"macro \\B"}, 0},
      {1, 0, {}, 1},            // the context refuses
  };
  for (const Case& c : cases) {
    g_dialog = c.dialog;
    g_keysAllowed = c.allowed;
    g_log.clear();
    g_tones = 0;
    RunFrom("plain");
    Type("x");
    Keys({key::kCtrlLetterBase + 2u});
    EXPECT_EQ(g_log, c.log) << c.dialog << c.allowed;
    EXPECT_EQ(g_tones, c.tones);
    EXPECT_STREQ(Text(), "x");
    CmdStackPopTo(1, Node("root"));
    EditLinePromptEnd();
  }
}

TEST_F(EditKeysTest, AtReadyTheEngineTakesCtrlLettersThatTheFieldPassesOn) {
  // The ready field takes no typing; the key map's default would hand the
  // key to the interface, which hands such a key straight back.
  g_dialog = 1;
  RunFrom("root");
  ASSERT_EQ(EngineCurrentNode(), Node("keys"));
  g_recorded.clear();
  Keys({key::kCtrlLetterBase + 1u});
  EXPECT_EQ(g_log, std::vector<std::string>{"macro \\A"});
  EXPECT_EQ(g_recorded, std::vector<uint16_t>{static_cast<uint16_t>(key::kCtrlLetterBase + 1u)});
  EXPECT_EQ(PendingKey(), 0u);
  EXPECT_EQ(g_tones, 0);
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
  // Without an active dialog the key is taken and nothing runs.
  g_dialog = 0;
  g_log.clear();
  Keys({key::kCtrlLetterBase + 3u});
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(PendingKey(), 0u);
}

TEST_F(EditKeysTest, TheSheetKeysAndAnchorsPointAcrossSheets) {
  RunFrom("cell");
  Type("+");
  Keys({key::kRight});
  EXPECT_STREQ(Text(), "+B1");
  Keys({key::kCtrlPgUp});
  EXPECT_STREQ(Text(), "+B:B1");
  Keys({6266});  // Ctrl+Shift+PgDn: back
  EXPECT_STREQ(Text(), "+B1");
  Keys({key::kCtrlPgDn});  // before the first sheet
  EXPECT_EQ(g_tones, 1);
  EXPECT_STREQ(Text(), "+B1");
  Keys({key::kDown, key::kCtrlHome});
  EXPECT_STREQ(Text(), "+A1");
  // ':' anchors; a second ':' keeps the anchor where '.' would swap.
  Keys({key::kRight});
  Type(":");
  Keys({key::kDown});
  EXPECT_STREQ(Text(), "+B1..B2");
  Type(":");
  EXPECT_STREQ(Text(), "+B1..B2");
  Type(".");
  EXPECT_STREQ(Text(), "+B2..B1");
  Keys({key::kBackspace, key::kAnchor});  // unanchored, then 6221 anchors
  EXPECT_STREQ(Text(), "+B1..B1");
  // Outside pointing the sheet keys end the entry like other movement keys.
  Type("*2");
  Keys({key::kCtrlPgUp});
  EXPECT_EQ(EngineCurrentNode(), Node("keys"));
}

TEST_F(EditKeysTest, AHookOfEvent282HandsTheFieldAKey) {
  static uint32_t handed = 0;
  static int after = 0;
  handed = 'q';
  after = 0;
  HookDispatcherSet([](EventRecord* r) {
    if (r->block->event == 282 && r->block->phase == 0 && handed) {
      *static_cast<uint32_t* const*>(r->args)[0] = handed;
      handed = 0;
      return 1;
    }
    if (r->block->event == 284) ++after;
    return 0;
  });
  HookBitsOr(282, 3);
  HookBitsOr(284, 3);
  RunFrom("plain");
  Type("a");
  // The hook's key came first, then the typed one; 284 followed each.
  EXPECT_STREQ(Text(), "qa");
  EXPECT_EQ(after, 2);
}

TEST_F(EditKeysTest, ThePointerMovesByTheRepeatCountThenByOne) {
  struct Case {
    uint32_t key;
    int repeat;
    CellAddr pointer;
    int tones;
  } cases[] = {
      {key::kRight, 3, MakeCellAddr(3, 0, 0), 0},
      {key::kDown, 1, MakeCellAddr(3, 0, 1), 0},
      {key::kLeft, 2, MakeCellAddr(1, 0, 1), 0},
      {',', 1, MakeCellAddr(1, 0, 1), 0},           // nothing
      {key::kUp, 4, MakeCellAddr(1, 0, 0), 0},      // stops at row 1
      {key::kUp, 1, MakeCellAddr(1, 0, 0), 1},      // past it: the tone, no move
      {key::kHome, 1, MakeCellAddr(0, 0, 0), 1},
      {'.', 1, MakeCellAddr(0, 0, 0), 2},           // no pointed range to anchor
  };
  RunFrom("root");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PointRepeatSet(c.repeat);
    Keys({c.key});
    EXPECT_EQ(CellPointerAddress(), c.pointer);
    EXPECT_EQ(g_tones, c.tones);
    EXPECT_EQ(PointRepeat(), 1);
  }
}

}  // namespace
