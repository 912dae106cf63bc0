// The macro commands that talk to the user, in the started program: the
// run-time dialogs are the command engine's, so the tests stand in for the
// user there (the answer typed into the target cell, or the button), and
// check what the commands make of it; waiting for keys runs on keys queued
// as the keyboard queues them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_typed.h"
#include "command.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "macro_cells.h"

namespace {

// What the user does in the next dialog: the text typed into the target
// (null: nothing typed), the number chosen, and how the dialog ends.
struct DialogUser {
  const char* typed = nullptr;
  int32_t chosen = 0;
  int answer = 0;
};
DialogUser g_user;

struct DialogCall {
  std::string kind, prompt, given, title;
  uint16_t keyword = 0;
  CellAddr cell = 0, result = 0;
  int a = 0, b = 0;
  int32_t value = 0;
};
std::vector<DialogCall> g_calls;

std::string Text(const char* t) { return t ? t : "(none)"; }

}  // namespace

// The engine's dialogs and macro menus, as the user answers them.
int RuntimeInputDialog(const char* prompt, CellAddr target, const char* given, const char* title) {
  g_calls.push_back({"input", Text(prompt), Text(given), Text(title), 0, target, 0, 0, 0, 0});
  if (g_user.answer == 0 && g_user.typed) MacroCellSetText(target, g_user.typed);
  return g_user.answer;
}
int RuntimeCellDialog(CellAddr range, uint16_t keyword, CellAddr result, const char* caption, const char* prompt) {
  g_calls.push_back({"cells", Text(prompt), "", Text(caption), keyword, range, result, 0, 0, 0});
  return g_user.answer;
}
int RuntimeRangeDialog(CellAddr first, CellAddr last) {
  g_calls.push_back({"range", "", "", "", 0, first, last, 0, 0, 0});
  return g_user.answer;
}
int RuntimeListDialog(const char* title, CellAddr range, const char* text) {
  g_calls.push_back({"list", Text(text), "", Text(title), 0, range, 0, 0, 0, 0});
  return g_user.answer;
}
int RuntimeNumberDialog(const char* text, uint16_t mode, uint16_t number, int32_t* value) {
  g_calls.push_back({"number", Text(text), "", "", 0, 0, 0, mode, number, *value});
  if (g_user.answer == 0) *value = g_user.chosen;
  return g_user.answer;
}
int MacroMenuBarSet(CellAddr range) {
  g_calls.push_back({"bar", "", "", "", 0, range, 0, 0, 0, 0});
  return 0;
}
int MacroMenuPopupAdd(CellAddr range, int position) {
  g_calls.push_back({"popup", "", "", "", 0, range, 0, position, 0, 0});
  return 0;
}
int MacroMenuItemAdd(CellAddr range, int menu, int item) {
  g_calls.push_back({"item", "", "", "", 0, range, 0, menu, item, 0});
  return 0;
}
int MacroMenuItemDelete(int menu, int item) {
  g_calls.push_back({"delete", "", "", "", 0, 0, 0, menu, item, 0});
  return 0;
}
int MacroMenuItemState(int menu, int item, int enable) {
  g_calls.push_back({"state", "", "", "", 0, 0, 0, menu, item, enable});
  return 0;
}
int MacroMenuRestore() {
  g_calls.push_back({"restore", "", "", "", 0, 0, 0, 0, 0, 0});
  return 0;
}

namespace {

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

class InteractionCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_user = DialogUser{};
    g_calls.clear();
  }
};

// ---- The input dialogs: what the user typed becomes the keyword's value.

struct InputCase {
  const char* macro;
  const char* before;   // the target's content before the dialog
  const char* typed;    // null: nothing typed
  const char* want;
};

TEST_F(InteractionCommands, TheTypedAnswerBecomesTheKeywordsKindOfValue) {
  const InputCase cases[] = {
      {"{GET-LABEL \"Name?\";A1}", "", "hello", "hello"},
      {"{GET-LABEL \"Name?\";A1}", "", nullptr, ""},
      {"{GET-TEXT \"Name?\";A1}", "", "12", "12"},
      {"{GET-NUMBER \"How many?\";A1}", "", "12", "12"},
      {"{GET-NUMBER \"How many?\";A1}", "", "2+3", "5"},
      {"{GET-NUMBER \"How many?\";A1}", "", "many", "ERR"},
      {"{GET-NUMBER \"How many?\";A1}", "NA", nullptr, "ERR"},
      {"{GET-VALUE \"When?\";A1}", "", "3/4/95", "34762"},
      {"{INPUT-NUMBER \"How many?\";A1}", "", "7", "7"},
      {"{GET-FORMULA \"Formula?\";A1}", "", "+1+2", "1+2"},
      {"{INPUT-FORMULA \"Formula?\";A1}", "", "+(", "ERR"},
      // The other keywords leave a blank answer as it is.
      {"{GET-VALUE \"When?\";A1}", "NA", nullptr, "NA"},
      {"{INPUT-LABEL \"Name?\";A1}", "", "plain", "plain"},
  };
  for (const InputCase& c : cases) {
    CellErase(Cell(0, 0));
    CellPutTyped(Cell(0, 0), c.before);
    g_user = DialogUser{c.typed, 0, 0};
    EXPECT_EQ(RunText(c.macro), 0) << c.macro;
    EXPECT_EQ(CellTyped(Cell(0, 0)), c.want) << c.macro << " typed " << Text(c.typed);
  }
}

TEST_F(InteractionCommands, TheInputDialogGetsItsTextsAndATarget) {
  EXPECT_EQ(RunText("{GET-NUMBER \"How many?\";B2;12.5;\"Count\"}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].prompt, "How many?");
  EXPECT_EQ(g_calls[0].given, "12.5");
  EXPECT_EQ(g_calls[0].title, "Count");
  EXPECT_EQ(g_calls[0].cell, Cell(1, 1));
  // Without a target nothing is asked.
  g_calls.clear();
  EXPECT_EQ(RunText("{INPUT-NUMBER \"How many?\"}"), 9297);
  EXPECT_TRUE(g_calls.empty());
  // A cancelled dialog leaves the cell and its answer ends the command.
  PutLabel(Cell(0, 0), "kept");
  g_user = DialogUser{"new", 0, 9218};
  EXPECT_EQ(RunText("{GET-LABEL \"Name?\";A1}"), 9218);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "kept");
}

// ---- Dialogs from cells, ranges, lists and the number dialog.

TEST_F(InteractionCommands, ACellDialogNeedsAFirstCellThatHoldsSomething) {
  EXPECT_EQ(RunText("{MENU-BRANCH C1}"), 9354);
  CellPutTyped(Cell(2, 0), "NA");
  EXPECT_EQ(RunText("{MENU-CALL C1}"), 9354);
  EXPECT_TRUE(g_calls.empty());
  PutLabel(Cell(2, 0), "First");
  EXPECT_EQ(RunText("{MENU-CALL C1}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].keyword, 3686);
  EXPECT_EQ(g_calls[0].cell, Cell(2, 0));

  g_calls.clear();
  EXPECT_EQ(RunText("{CHECK-DIALOG C1..E1;C5;\"Pick\";\"Which ones?\"}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].keyword, 3785);
  EXPECT_EQ(g_calls[0].result, Cell(2, 4));
  EXPECT_EQ(g_calls[0].title, "Pick");
  EXPECT_EQ(g_calls[0].prompt, "Which ones?");

  g_calls.clear();
  EXPECT_EQ(RunText("{RANGE-DIALOG B2..D9}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].cell, Cell(1, 1));
  EXPECT_EQ(g_calls[0].result, Cell(3, 8));
}

TEST_F(InteractionCommands, TheListDialogNeedsItsRangeAndDropsAnEmptyTitle) {
  EXPECT_EQ(RunText("{FILE-DIALOG \"Files\"}"), 9297);
  EXPECT_EQ(RunText("{FILE-CHOOSE \"\";A1..A4;\"*.WK4\"}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].title, "(none)");
  EXPECT_EQ(g_calls[0].prompt, "*.WK4");
  EXPECT_EQ(g_calls[0].cell, Cell(0, 0));
}

TEST_F(InteractionCommands, TheNumberDialogStartsFromTheTargetsNumber) {
  struct Case {
    const char* before;
    int32_t start;
  };
  const Case cases[] = {{"2", 2}, {"label", 1}, {"", 1}, {"7.9", 7}};
  for (const Case& c : cases) {
    CellErase(Cell(0, 0));
    CellPutTyped(Cell(0, 0), c.before);
    g_calls.clear();
    g_user = DialogUser{nullptr, 5, 0};
    EXPECT_EQ(RunText("{MESSAGE-BOX \"Go on?\";2;\"STOP\";A1}"), 0) << c.before;
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].value, c.start) << c.before;
    EXPECT_EQ(g_calls[0].a, 2);
    // The icon word's position, counted from 1.
    EXPECT_EQ(g_calls[0].b, 4);
    EXPECT_EQ(CellTyped(Cell(0, 0)), "5");
  }
  // Any mode but 2 is 1.
  g_calls.clear();
  EXPECT_EQ(RunText("{MESSAGE-BOX \"Go on?\";7}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].a, 1);
  EXPECT_EQ(g_calls[0].b, 1);
}

// ---- The menu bar.

TEST_F(InteractionCommands, MenuPositionsMustBePositive) {
  struct Case {
    const char* macro;
    int result;
    const char* kind;
    int a, b;
  };
  const Case cases[] = {
      {"{MENU-DISABLE 0;1}", 9324, "", 0, 0},
      {"{MENU-ENABLE 1;-2}", 9324, "", 0, 0},
      {"{MENU-DELETE 2;3}", 0, "delete", 2, 3},
      {"{MENU-DISABLE 2;3}", 0, "state", 2, 3},
      {"{MENU-INSERT A1;1;0}", 9324, "", 0, 0},
      {"{MENU-INSERT A1;1;4}", 0, "item", 1, 4},
      {"{MENU-POPUP-ADD A1;0}", 9324, "", 0, 0},
      {"{MENU-POPUP-ADD A1}", 0, "popup", -1, 0},
      {"{MENU-POPUP-ADD-ALT A1;3}", 0, "popup", 3, 0},
      {"{MENUBAR-SET A1}", 0, "bar", 0, 0},
      {"{MENU-RESET}", 0, "restore", 0, 0},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
    if (*c.kind == 0) {
      EXPECT_TRUE(g_calls.empty()) << c.macro;
      continue;
    }
    ASSERT_EQ(g_calls.size(), 1u) << c.macro;
    EXPECT_EQ(g_calls[0].kind, c.kind) << c.macro;
    EXPECT_EQ(g_calls[0].a, c.a) << c.macro;
    EXPECT_EQ(g_calls[0].b, c.b) << c.macro;
  }
  g_calls.clear();
  EXPECT_EQ(RunText("{MENU-ENABLE 2;3}"), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].value, 1);
}

// ---- Keys.

TEST_F(InteractionCommands, LookStoresTheWaitingKeyWithoutTakingIt) {
  EXPECT_EQ(RunText("{LOOK A1}"), 0);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 1);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "");
  KeyQueuePut('q', 1, 0);
  EXPECT_EQ(RunText("{LOOK A1}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "q");
  EXPECT_EQ(KeySourcePeek(), uint32_t('q'));
  KeyFlush();
}

TEST_F(InteractionCommands, GetWaitsForAKeyAndTheMacroGoesOnAfterIt) {
  KeyQueuePut(6162, 1, 0);
  EXPECT_EQ(RunText("{GET A1}{LOOK B1}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "~");
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  // A named key is written in braces.
  KeyQueuePut(6148, 1, 0);
  EXPECT_EQ(RunText("{GET A2}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 1)), "{UP}");
}

TEST_F(InteractionCommands, GetWithoutAKeyKeepsWaiting) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, "{GET A1}{LOOK B1}");
  ASSERT_EQ(MacroStartAt(at), 0);
  for (int n = 0; n < 50; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_NE(MacroKeyHandlerGet(), nullptr);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  KeyQueuePut('z', 1, 0);
  for (int n = 0; n < 50 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(CellTyped(Cell(0, 0)), "z");
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);
}

TEST_F(InteractionCommands, CtrlBreakStopsAWaitingMacro) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, "{GET A1}{LOOK B1}");
  SetError(0);
  ASSERT_EQ(MacroStartAt(at), 0);
  for (int n = 0; n < 20; ++n) MacroKeyFetch(0);
  ASSERT_NE(MacroKeyHandlerGet(), nullptr);
  KeyQueuePut(6160, 1, 0);
  for (int n = 0; n < 50 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  KeyFlush();
}

TEST_F(InteractionCommands, PauseWaitsForEnterAndOtherKeysDoNotEndIt) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, "{?}{LOOK B1}");
  ASSERT_EQ(MacroStartAt(at), 0);
  KeyQueuePut('x', 1, 0);
  for (int n = 0; n < 50; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  KeyQueuePut(6162, 1, 0);
  for (int n = 0; n < 50 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);
}

TEST_F(InteractionCommands, TheCellAccessOfTheDialogs) {
  CellPutTyped(Cell(0, 0), "\"quoted\"");
  char text[16] = "";
  int size = 0;
  EXPECT_EQ(MacroCellTextSize(Cell(0, 0), &size), 1);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(MacroCellGetText(Cell(0, 0), sizeof text, text), 1);
  EXPECT_STREQ(text, "quoted");
  EXPECT_EQ(MacroCellGetText(Cell(0, 0), 4, text), 1);
  EXPECT_STREQ(text, "quo");
  EXPECT_EQ(MacroCellSetLong(Cell(0, 1), 42), 0);
  int32_t v = 0;
  EXPECT_EQ(MacroCellGetLong(Cell(0, 1), &v), 1);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(MacroCellGetText(Cell(0, 1), sizeof text, text), 1);
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(MacroCellGetLong(Cell(0, 0), &v), 0);
  EXPECT_EQ(MacroCellIsBlankish(Cell(5, 5)), 1);
  CellPutTyped(Cell(0, 2), "NA");
  EXPECT_EQ(MacroCellIsNa(Cell(0, 2)), 1);
  EXPECT_EQ(MacroCellIsNa(Cell(0, 1)), 0);
  EXPECT_EQ(MacroCellTextSize(Cell(0, 2), &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(MacroCellSetBlank(Cell(0, 1)), 0);
  EXPECT_EQ(MacroCellIsBlankish(Cell(0, 1)), 1);
  // A cell naming a range gives its first cell.
  PutLabel(Cell(0, 3), "C4..D9");
  CellAddr first = 0;
  EXPECT_EQ(MacroCellGetRef(Cell(0, 3), &first), 1);
  EXPECT_EQ(first, Cell(2, 3));
  EXPECT_EQ(MacroCellGetRef(Cell(0, 1), &first), 0);
  // Windows text becomes the program's in a label.
  EXPECT_EQ(MacroCellSetText(Cell(0, 4), "plain"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 4)), "plain");
  char* slot = MacroTextSlotCopy("abc");
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot, "abc");
  uint16_t blockSize = 0;
  std::memcpy(&blockSize, slot - 2, 2);
  EXPECT_EQ(blockSize, 6);
  MacroTextSlotFree(slot);
}

}  // namespace
