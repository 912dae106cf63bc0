// The macro commands that talk to the user, in the started program: the
// run-time dialogs run in their own message loop, where the tests act as
// the user (typing, choosing, clicking) and check what the commands make of
// the answer; waiting for keys runs on keys queued as the keyboard queues
// them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "addinprop.h"
#include "cell_typed.h"
#include "dialog_user.h"
#include "command.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "macro_cells.h"
#include "ritext.h"
#include "rtdialog.h"
#include "shell.h"

namespace {

// The dialog tests fill cells, put a callback in g_user, run a macro text through RunText and then
// read back the cells and the error number. The callback plays the user: it gets the dialog's
// window, reads or changes its controls and ends it by posting a command, so its results reach the
// test through captured locals. g_dialogs counts the dialogs shown; tests set it back to 0 before
// a new count matters. Tests of a waiting macro start it with MacroStartAt instead and move it on
// with MacroKeyFetch, so they can look at it halfway.
auto& g_user = dialogtest::user;
int& g_dialogs = dialogtest::dialogs;

// Control 4 is the input dialog's entry field; this replaces its whole text, a default included.
void Type(HWND dialog, const char* text) { SetDlgItemText(dialog, 4, text); }
// Posted, not sent: the command waits in the queue until the callback has returned to the dialog's
// loop, so the dialog is not closed under the callback's feet.
void Press(HWND dialog, int id) { PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
// The buffer starts empty, so a control that gives nothing reads as an empty string; a text over
// 599 characters is cut.
std::string ItemText(HWND dialog, int id) {
  char text[600] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
std::string Caption(HWND dialog) {
  char text[100] = "";
  GetWindowText(dialog, text, sizeof text);
  return text;
}

// Folds two results into one number: a nonzero code from RunMacro wins, otherwise the error the
// last command left in the run state is returned. 0 therefore means that neither reported
// anything.
int RunText(const std::string& text) {
  // The dialog's loop finds a message waiting when it starts.
  PostMessage(g_frameHandles.frame, WM_NULL, 0, 0);
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

class InteractionCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    // The watch goes on after the base class has set up and comes off before it tears down, so
    // dialogs are watched only while the base fixture is in place.
    dialogtest::Watch(RunTimeDialogWindow);
  }
  void TearDown() override {
    dialogtest::Unwatch();
    ExchangeProgram::TearDown();
  }
};

// ---- The input dialogs: what the user typed becomes the keyword's value.

struct InputCase {
  const char* macro;
  const char* before;   // the target's content before the dialog
  const char* typed;    // null: the user cancels
  // Compared with what CellTyped gives, where an error value reads as ERR and an empty cell as an
  // empty string.
  const char* want;
};

// The date case shows the conversion: 3/4/95 is read month first, as 4 March 1995, whose day
// number is 34700 for 1 January plus 31 + 28 + 3, or 34762. GET-NUMBER evaluates 2+3 to 5 and
// makes ERR of a word. A cancelled GET-NUMBER also leaves ERR, unlike the label and value
// keywords, which leave the cell empty.
TEST_F(InteractionCommands, TheTypedAnswerBecomesTheKeywordsKindOfValue) {
  const InputCase cases[] = {
      {"{GET-LABEL \"Name?\";A1}", "", "hello", "hello"},
      {"{GET-LABEL \"Name?\";A1}", "old", nullptr, ""},
      {"{GET-TEXT \"Name?\";A1}", "", "12", "12"},
      {"{GET-NUMBER \"How many?\";A1}", "", "12", "12"},
      {"{GET-NUMBER \"How many?\";A1}", "", "2+3", "5"},
      {"{GET-NUMBER \"How many?\";A1}", "", "many", "ERR"},
      {"{GET-NUMBER \"How many?\";A1}", "NA", nullptr, "ERR"},
      {"{GET-VALUE \"When?\";A1}", "", "3/4/95", "34762"},
      {"{INPUT-NUMBER \"How many?\";A1}", "", "7", "7"},
      {"{GET-FORMULA \"Formula?\";A1}", "", "+1+2", "1+2"},
      {"{INPUT-FORMULA \"Formula?\";A1}", "", "+(", "ERR"},
      // The target is cleared first: the other keywords leave a cancelled
      // answer empty.
      {"{GET-VALUE \"When?\";A1}", "NA", nullptr, ""},
      {"{INPUT-LABEL \"Name?\";A1}", "kept", nullptr, ""},
      {"{INPUT-LABEL \"Name?\";A1}", "", "plain", "plain"},
  };
  for (const InputCase& c : cases) {
    // Every case uses A1, so the result of the case before must go first; an empty "before" then
    // really starts from an empty cell.
    CellErase(Cell(0, 0));
    CellPutTyped(Cell(0, 0), c.before);
    const char* typed = c.typed;
    g_user = [typed](HWND d) {
      if (typed == nullptr) return Press(d, IDCANCEL);
      Type(d, typed);
      Press(d, IDOK);
    };
    EXPECT_EQ(RunText(c.macro), 0) << c.macro;
    // One dialog per macro, neither skipped nor shown twice; the count is cleared for the next
    // case.
    EXPECT_EQ(g_dialogs, 1) << c.macro;
    g_dialogs = 0;
    EXPECT_EQ(CellTyped(Cell(0, 0)), c.want) << c.macro << " typed " << (typed ? typed : "(cancelled)");
  }
}

TEST_F(InteractionCommands, TheInputDialogShowsItsTextsAndTheDefaultSelected) {
  std::string caption, prompt, given;
  uint32_t selection = 0;
  g_user = [&](HWND d) {
    caption = Caption(d);
    prompt = ItemText(d, 3);
    given = ItemText(d, 4);
    // EM_GETSEL packs the start of the selection in the low word and its end in the high word. For
    // the default 12.5 that is 0 and 4, the whole text, so typing would replace it.
    selection = static_cast<uint32_t>(SendDlgItemMessage(d, 4, EM_GETSEL, 0, 0));
    // The process number in the name keeps test processes running side by side from writing the
    // same picture.
    const std::string picture = std::string(VLX_TEST_TMP) + "/input_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(d, picture.c_str()));
    // The picture is deleted unless the variable is set; any value keeps it, even an empty one.
    if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{GET-NUMBER \"How many?\";B2;12.5;\"Count\"}"), 0);
  EXPECT_EQ(caption, "Count");
  EXPECT_EQ(prompt, "How many?");
  EXPECT_EQ(given, "12.5");
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), 4);
  // OK was pressed with nothing typed, so the default itself is taken as the answer and stored in
  // B2.
  EXPECT_EQ(CellTyped(Cell(1, 1)), "12.5");
  // Without a target nothing is asked.
  g_dialogs = 0;
  EXPECT_EQ(RunText("{INPUT-NUMBER \"How many?\"}"), 9297);
  EXPECT_EQ(g_dialogs, 0);
  // Closed with the system menu, the target stays empty.
  PutLabel(Cell(0, 0), "kept");
  // The text is typed before closing to show that the system menu discards it, as Cancel does, and
  // that the old label is gone too.
  g_user = [](HWND d) {
    Type(d, "typed");
    PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  EXPECT_EQ(RunText("{INPUT-LABEL \"Name?\";A1}"), 0);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
}

// ---- Dialogs from cells.

// A cell a macro has looked into holds a label; one it has not, nothing.
bool Reached(unsigned column, unsigned row) { return CellContentClass(Cell(column, row)) != 0; }

// A mark left by LOOK stays in its cell, so it has to be erased before a second run can be judged
// by the same cell.
void Forget(std::initializer_list<std::pair<unsigned, unsigned>> cells) {
  for (auto [c, r] : cells) CellErase(Cell(c, r));
}

// Labels, or entries typed in, along a row from a column.
void LabelsAlong(unsigned column, unsigned row, std::initializer_list<const char*> texts) {
  for (const char* t : texts) PutLabel(Cell(column++, row), t);
}
void TypedAlong(unsigned column, unsigned row, std::initializer_list<const char*> texts) {
  for (const char* t : texts) CellPutTyped(Cell(column++, row), t);
}

// The macros of the items in C1..D1, two rows below them: they look at A9
// and A10.
void ItemMacrosRow() { LabelsAlong(2, 2, {"{LOOK A9}", "{LOOK A10}"}); }

// One column per item: its name in row 1, its description in row 2, its macro in row 3.
void MenuRow() {
  LabelsAlong(2, 0, {"First", "Second"});
  LabelsAlong(2, 1, {"The first item", "The second item"});
  ItemMacrosRow();
}

// n counts from 0. LB_SETCURSEL does not notify the dialog, so a description shown beside the list
// is not refreshed here.
void Choose(HWND d, int n) {
  SendDlgItemMessage(d, 1000, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
  Press(d, IDOK);
}

TEST_F(InteractionCommands, AMenuDialogRunsTheChosenItemsMacro) {
  // A menu whose first cell is empty or holds NA is refused with 9354 before any dialog opens.
  EXPECT_EQ(RunText("{MENU-BRANCH C1}"), 9354);
  CellPutTyped(Cell(2, 0), "NA");
  EXPECT_EQ(RunText("{MENU-CALL C1}"), 9354);
  EXPECT_EQ(g_dialogs, 0);
  MenuRow();
  // Called, the item's macro returns to the menu's caller; the description
  // follows the selection.
  std::vector<std::string> shown;
  int items = 0;
  g_user = [&](HWND d) {
    items = static_cast<int>(SendDlgItemMessage(d, 1000, LB_GETCOUNT, 0, 0));
    shown.push_back(ItemText(d, 3));
    SendDlgItemMessage(d, 1000, LB_SETCURSEL, 1, 0);
    // A real click makes the list box send LBN_SELCHANGE, but LB_SETCURSEL does not, so the
    // callback sends it. It is sent rather than posted so that the description has changed by the
    // time the next line reads it.
    SendMessage(d, WM_COMMAND, 1000, MAKELPARAM(GetDlgItem(d, 1000), LBN_SELCHANGE));
    shown.push_back(ItemText(d, 3));
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{MENU-CALL C1}{LOOK B9}"), 0);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"The first item", "The second item"}));
  // The second item was chosen, so its {LOOK A10} ran and the first item's {LOOK A9} did not; B9
  // shows that the text after MENU-CALL ran as well.
  EXPECT_FALSE(Reached(0, 8));
  EXPECT_TRUE(Reached(0, 9));
  EXPECT_TRUE(Reached(1, 8));
  // Branched to, the macro goes on at the item's macro alone.
  Forget({{0, 9}, {1, 8}});
  g_user = [](HWND d) { Choose(d, 0); };
  EXPECT_EQ(RunText("{MENU-BRANCH C1}{LOOK B9}"), 0);
  EXPECT_TRUE(Reached(0, 8));
  EXPECT_FALSE(Reached(1, 8));
  // Cancelled, the macro goes on after the menu.
  Forget({{0, 8}});
  g_user = [](HWND d) { Press(d, IDCANCEL); };
  EXPECT_EQ(RunText("{MENU-CALL C1}{LOOK B9}"), 0);
  EXPECT_FALSE(Reached(0, 8));
  EXPECT_TRUE(Reached(1, 8));
}

// Ten labels in A1..J1 give a menu of 8. From IV1, column index 255 and the last one, there is no
// next column to read, so the menu has 1 item. Both are cancelled, as the items have no macros
// below them.
TEST_F(InteractionCommands, AMenuShowsAtMostEightItemsAndNoneBeyondTheLastColumn) {
  for (unsigned c = 0; c < 10; ++c) PutLabel(Cell(c, 0), ("Item" + std::to_string(c)).c_str());
  PutLabel(Cell(255, 0), "Last");
  for (const auto& [macro, want] : {std::pair<const char*, int>{"{MENU-CALL A1}", 8}, {"{MENU-CALL IV1}", 1}}) {
    int items = 0;
    g_user = [&items](HWND d) {
      items = static_cast<int>(SendDlgItemMessage(d, 1000, LB_GETCOUNT, 0, 0));
      Press(d, IDCANCEL);
    };
    EXPECT_EQ(RunText(macro), 0) << macro;
    EXPECT_EQ(items, want) << macro;
  }
}

// Labels stand in C1..E1, starting states in row 2 and answers in row 3; C5 gets 1 for OK and 0
// for Cancel. A starting state of NA greys the box, which then answers 0.
TEST_F(InteractionCommands, CheckBoxesStartFromTheRowBelowAndAnswerTwoRowsBelow) {
  LabelsAlong(2, 0, {"a", "b", "c"});
  TypedAlong(2, 1, {"1", "0", "NA"});
  std::string caption, prompt;
  // Each starts as the opposite of what is expected, so a callback that never ran would fail the
  // test.
  bool first = false, second = true, thirdEnabled = true;
  g_user = [&](HWND d) {
    caption = Caption(d);
    prompt = ItemText(d, 3);
    first = IsDlgButtonChecked(d, 1000) != 0;
    second = IsDlgButtonChecked(d, 1001) != 0;
    thirdEnabled = IsWindowEnabled(GetDlgItem(d, 1002)) != 0;
    CheckDlgButton(d, 1001, 1);
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{CHECK-DIALOG C1..E1;C5;\"Pick\";\"Which ones?\"}"), 0);
  EXPECT_EQ(caption, "Pick");
  EXPECT_EQ(prompt, "Which ones?");
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(thirdEnabled);
  EXPECT_EQ(CellTyped(Cell(2, 4)), "1");
  EXPECT_EQ(CellTyped(Cell(2, 2)), "1");
  EXPECT_EQ(CellTyped(Cell(3, 2)), "1");
  EXPECT_EQ(CellTyped(Cell(4, 2)), "0");
  // Cancelled: the answer is 0 and the boxes' cells stay.
  g_user = [](HWND d) {
    // Unchecking before Cancel makes the check meaningful: C3 must still hold the 1 from the run
    // before.
    CheckDlgButton(d, 1000, 0);
    Press(d, IDCANCEL);
  };
  EXPECT_EQ(RunText("{CHECK-BOX C1..E1;C5}"), 0);
  EXPECT_EQ(CellTyped(Cell(2, 4)), "0");
  EXPECT_EQ(CellTyped(Cell(2, 2)), "1");
}

// Boxes take the ids from 1000 up, so the sixteenth is 1015. The answers follow the same limit:
// P13 gets a 0 and Q13, below the seventeenth label, stays empty.
TEST_F(InteractionCommands, ARowOfTwentyShowsSixteenBoxes) {
  for (unsigned c = 0; c < 20; ++c) PutLabel(Cell(c, 10), ("Box" + std::to_string(c)).c_str());
  bool sixteenth = false, seventeenth = true;
  g_user = [&](HWND d) {
    sixteenth = GetDlgItem(d, 1015) != 0;
    seventeenth = GetDlgItem(d, 1016) != 0;
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{CHECK-DIALOG A11..T11;A20}"), 0);
  EXPECT_TRUE(sixteenth);
  EXPECT_FALSE(seventeenth);
  EXPECT_EQ(CellTyped(Cell(15, 12)), "0");
  EXPECT_EQ(CellContentClass(Cell(16, 12)), 0);
}

// The 1 in D2 turns on the second button, and OK accepts it unchanged. The macro in D3 then runs
// as a call, marking A10, and control comes back to {LOOK B9}.
TEST_F(InteractionCommands, RadioButtonsCallTheChosenItemsMacro) {
  LabelsAlong(2, 0, {"x", "y"});
  TypedAlong(2, 1, {"0", "1"});
  ItemMacrosRow();
  bool secondOn = false;
  g_user = [&](HWND d) {
    secondOn = IsDlgButtonChecked(d, 1001) != 0;
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{RADIO-DIALOG C1..D1;C5}{LOOK B9}"), 0);
  EXPECT_TRUE(secondOn);
  EXPECT_EQ(CellTyped(Cell(2, 4)), "1");
  EXPECT_FALSE(Reached(0, 8));
  EXPECT_TRUE(Reached(0, 9));
  EXPECT_TRUE(Reached(1, 8));
  // A first cell that holds nothing shows no dialog.
  g_dialogs = 0;
  // An empty first cell is no error here: the macro ends with 0, where a menu would give 9354.
  EXPECT_EQ(RunText("{RADIO-BOX K1..L1;C5}"), 0);
  EXPECT_EQ(g_dialogs, 0);
}

// The items run down a column and are counted from 0, so "three" answers 2. Cancel empties the
// answer cell, wiping that 2, where a check dialog would store 0.
TEST_F(InteractionCommands, AListDialogAnswersTheChosenIndex) {
  PutLabel(Cell(0, 0), "one");
  PutLabel(Cell(0, 1), "two");
  PutLabel(Cell(0, 2), "three");
  int items = 0;
  g_user = [&items](HWND d) {
    items = static_cast<int>(SendDlgItemMessage(d, 1000, LB_GETCOUNT, 0, 0));
    Choose(d, 2);
  };
  EXPECT_EQ(RunText("{LIST-DIALOG A1..A3;C5;\"List\";\"Which?\"}"), 0);
  EXPECT_EQ(items, 3);
  EXPECT_EQ(CellTyped(Cell(2, 4)), "2");
  g_user = [](HWND d) { Press(d, IDCANCEL); };
  EXPECT_EQ(RunText("{LIST-BOX A1..A3;C5}"), 0);
  EXPECT_EQ(CellContentClass(Cell(2, 4)), 0);
}

// ---- The message box and the file chooser.

TEST_F(InteractionCommands, TheMessageBoxDefaultsFromTheTargetAndStoresTheAnswer) {
  struct Case {
    const char* before;
    int defaultId;
    int press;
    const char* want;
  };
  const Case cases[] = {{"2", IDOK, IDCANCEL, "0"}, {"0", IDCANCEL, IDOK, "1"}, {"label", IDOK, IDOK, "1"},
                        {"", IDOK, IDCANCEL, "0"}};
  for (const Case& c : cases) {
    CellErase(Cell(0, 0));
    CellPutTyped(Cell(0, 0), c.before);
    int defaultId = 0;
    std::string text;
    const int press = c.press;
    g_user = [&defaultId, &text, press](HWND d) {
      text = ItemText(d, 3);
      // DM_GETDEFID returns the button's id in the low word and a flag in the high word, so only
      // the low word is compared.
      defaultId = LOWORD(SendMessage(d, DM_GETDEFID, 0, 0));
      Press(d, press);
    };
    EXPECT_EQ(RunText("{MESSAGE-BOX \"Go on?\";2;\"STOP\";A1}"), 0) << c.before;
    EXPECT_EQ(text, "Go on?");
    EXPECT_EQ(defaultId, c.defaultId) << c.before;
    EXPECT_EQ(CellTyped(Cell(0, 0)), c.want) << c.before;
  }
  // Any mode but 2 shows OK alone.
  bool cancel = true;
  g_user = [&cancel](HWND d) {
    cancel = GetDlgItem(d, IDCANCEL) != 0;
    Press(d, IDOK);
  };
  EXPECT_EQ(RunText("{MESSAGE-BOX \"Go on?\";7}"), 0);
  EXPECT_FALSE(cancel);
}

// Splits the filter's run of null-ended texts. Each step skips a text and its null: "Text (*.TXT)"
// has 12 characters, so the next text starts at 13. Stopping at n - 1 keeps the null that closes
// the list from becoming an empty last entry.
std::vector<std::string> FilterTexts(const char* extension) {
  char buffer[512];
  const int n = RunTimeFileFilter(extension, buffer, sizeof buffer);
  std::vector<std::string> texts;
  for (int at = 0; at < n - 1; at += static_cast<int>(texts.back().size()) + 1) texts.emplace_back(buffer + at);
  return texts;
}

// A known extension, in either case, moves its own pair to the front. An unknown one such as PRN
// gets a new pair ahead of the known kinds, and a leading "*." is accepted.
TEST_F(InteractionCommands, TheFileChoosersFilterPutsTheExtensionsKindFirst) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(FilterTexts("txt"), (Texts{"Text (*.TXT)", "*.TXT", "Worksheets (*.WK4)", "*.WK4", "Files (", "*.*"}));
  EXPECT_EQ(FilterTexts("WK4"), (Texts{"Worksheets (*.WK4)", "*.WK4", "Text (*.TXT)", "*.TXT", "Files (", "*.*"}));
  EXPECT_EQ(FilterTexts("*.PRN"), (Texts{"Files (*.PRN)", "*.PRN", "Worksheets (*.WK4)", "*.WK4", "Text (*.TXT)",
                                         "*.TXT", "Files (", "*.*"}));
  // Without a target cell for the answer the command is refused, with the same number as
  // INPUT-NUMBER without one.
  EXPECT_EQ(RunText("{FILE-DIALOG \"Files\"}"), 9297);
}

// ---- The menu bar.

TEST_F(InteractionCommands, MenuPositionsMustBePositive) {
  // Refused before any menu is looked at; a position that names nothing
  // is refused by the menus themselves.
  for (const char* macro : {"{MENU-DISABLE 0;1}", "{MENU-ENABLE 1;-2}", "{MENU-INSERT A1;1;0}", "{MENU-POPUP-ADD A1;0}",
                            "{MENU-DELETE 0;3}", "{MENU-DELETE 40;1}", "{MENU-DISABLE 40;1}"})
    EXPECT_EQ(RunText(macro), 9324) << macro;
}

// ---- Keys.

TEST_F(InteractionCommands, LookStoresTheWaitingKeyWithoutTakingIt) {
  EXPECT_EQ(RunText("{LOOK A1}"), 0);
  // With no key waiting the cell still gets a label, an empty one; the tests use this as a mark
  // that a macro came past.
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 1);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "");
  KeyQueuePut('q', 1, 0);
  EXPECT_EQ(RunText("{LOOK A1}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "q");
  EXPECT_EQ(KeySourcePeek(), uint32_t('q'));
  // LOOK left the q in the queue, so it is dropped here.
  KeyFlush();
}

// The key is queued before the macro starts, so GET finds it at once. Enter, 6162, is stored as a
// tilde. GET's key handler must be gone afterwards, or it would take later keys too.
TEST_F(InteractionCommands, GetWaitsForAKeyAndTheMacroGoesOnAfterIt) {
  KeyQueuePut(6162, 1, 0);
  EXPECT_EQ(RunText("{GET A1}{LOOK B1}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "~");
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  // A named key is written in braces, by its short name.
  KeyQueuePut(6148, 1, 0);
  EXPECT_EQ(RunText("{GET A2}"), 0);
  EXPECT_EQ(CellTyped(Cell(0, 1)), "{U}");
}

TEST_F(InteractionCommands, GetWithoutAKeyKeepsWaiting) {
  // U101 lies away from the cells the macro writes to.
  const CellAddr at = Cell(20, 100);
  PutLabel(at, "{GET A1}{LOOK B1}");
  ASSERT_EQ(MacroStartAt(at), 0);
  // Fifty rounds without a key must change nothing: the macro still runs, GET's handler is in
  // place and B1 is untouched.
  for (int n = 0; n < 50; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_NE(MacroKeyHandlerGet(), nullptr);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  KeyQueuePut('z', 1, 0);
  // The loop is bounded, so a macro that never ends fails the next check instead of hanging the
  // test.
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
  // The break has to arrive while GET is waiting; otherwise the rest would test something else, so
  // the test stops here.
  ASSERT_NE(MacroKeyHandlerGet(), nullptr);
  KeyQueuePut(6160, 1, 0);
  // The macro counts as running while its message is up, so this loop goes through all its rounds.
  for (int n = 0; n < 50 && MacroRunning(); ++n) MacroKeyFetch(0);
  // The break is shown and waits for its key; the key ends the macro.
  EXPECT_TRUE(MacroRunning());
  const MacroMessageSeen seen = MacroMessageAnswer();
  EXPECT_EQ(seen.number, 9317);
  char text[200] = "";
  // The expected wording is fetched by number, so the test holds whatever the message says.
  MessageText(9317, text, sizeof text);
  EXPECT_EQ(seen.text, text);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  // GET did not store the break as a key, and the LOOK after it never ran.
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  KeyFlush();
}

// The x is given fifty rounds of its own before Enter is queued, so it is clear that Enter, not
// the x, let the macro reach {LOOK B1}.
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

// Success is told in two ways: the getters and tests return 1 for yes and 0 for no, while the
// setters return 0 when they succeed.
TEST_F(InteractionCommands, TheCellAccessOfTheDialogs) {
  CellPutTyped(Cell(0, 0), "\"quoted\"");
  char text[16] = "";
  int size = 0;
  EXPECT_EQ(MacroCellTextSize(Cell(0, 0), &size), 1);
  // Six characters plus the closing null; the typed quotation marks are not part of the text.
  EXPECT_EQ(size, 7);
  EXPECT_EQ(MacroCellGetText(Cell(0, 0), sizeof text, text), 1);
  EXPECT_STREQ(text, "quoted");
  // The size counts the closing null, so 4 leaves room for "quo".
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
  // An NA cell has no text: the call says no and also sets the size, still 7 from before, to 0.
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
  // The two bytes before the text hold the size of the whole block: 2 for the size itself, 3
  // characters and a null make 6. The pointer is thus not the start of the block, and the slot is
  // given back through MacroTextSlotFree.
  uint16_t blockSize = 0;
  std::memcpy(&blockSize, slot - 2, 2);
  EXPECT_EQ(blockSize, 6);
  MacroTextSlotFree(slot);
}

}  // namespace

namespace {

// ---- The cell stores of macro text.

TEST_F(InteractionCommands, LetAndPutStoreTheirValueAsItsKind) {
  struct Case {
    const char* macro;
    int result;
    CellAddr cell;
    const char* typed;
    // Class 1 is a label and 2 a number. The typed text is compared for these two only, so the NA
    // case, class 5, is judged by its class alone.
    int cellClass;
  };
  // PUT takes the column offset, then the row offset, both from 0: in C1..E3, 2;2 is E3 and 0;1 is
  // C2.
  const Case cases[] = {
      {"{LET A1;5}", 0, Cell(0, 0), "5", 2},
      {"{LET A2;\"text\"}", 0, Cell(0, 1), "text", 1},
      {"{LET A3;1+2}", 0, Cell(0, 2), "3", 2},
      {"{LET A4..B9;@NA}", 0, Cell(0, 3), "NA", 5},      // the first cell of a range
      {"{LET A5;\"two words\"}", 0, Cell(0, 4), "two words", 1},
      {"{PUT C1..E3;2;2;7}", 0, Cell(4, 2), "7", 2},    // the range's last cell
      {"{PUT C1..E3;0;1;\"x\"}", 0, Cell(2, 1), "x", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
    EXPECT_EQ(CellContentClass(c.cell), c.cellClass) << c.macro;
    if (c.cellClass == 1 || c.cellClass == 2) {
      EXPECT_EQ(CellTyped(c.cell), c.typed) << c.macro;
    }
  }
  // Offsets past the range or below zero store nothing.
  for (const char* macro : {"{PUT C1..E3;3;0;1}", "{PUT C1..E3;0;3;1}", "{PUT C1..E3;-1;0;1}"}) {
    EXPECT_EQ(RunText(macro), 9323) << macro;
  }
  // F1 and C4 are where the offsets 3;0 and 0;3 would land, just outside the three columns and
  // rows.
  EXPECT_EQ(CellContentClass(Cell(5, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(2, 3)), 0);
}

}  // namespace

namespace {

// ---- SET: a property by its name.

int16_t StateOf(uint16_t property, uint16_t designator) {
  int16_t w = -1;
  uint16_t status = 0;
  PropertyDispatch(property, designator, &w, &status, kPropContextNone, sizeof w);
  return w;
}
// The buffer starts zeroed, so a property that writes nothing reads as an empty text.
std::string TextOf(uint16_t property, uint16_t designator) {
  char out[kPropertyTextMax] = {};
  uint16_t status = 0;
  PropertyDispatch(property, designator, out, &status, kPropContextNone, sizeof out);
  return out;
}

// Too low gives 9251 and too high 9250, and the 7 stored before survives both. Property names and
// state words match in either case, with Manual stored as 1 and Automatic as 0. An unknown word
// and an unknown option share the number 9324.
TEST_F(InteractionCommands, SetGivesANamedPropertyItsValueWithinItsLimits) {
  EXPECT_EQ(RunText("{SET \"Recalc.Iterations\";7}"), 0);
  EXPECT_EQ(TextOf(577, 0x5000), "7");
  // Iterations are counted 1 to 50: outside, nothing changes.
  EXPECT_EQ(RunText("{SET \"Recalc.Iterations\";0}"), 9251);
  EXPECT_EQ(RunText("{SET \"Recalc.Iterations\";51}"), 9250);
  EXPECT_EQ(TextOf(577, 0x5000), "7");
  // A state by a word of its group.
  EXPECT_EQ(RunText("{SET \"Recalc.Mode\";\"Manual\"}"), 0);
  EXPECT_EQ(StateOf(781, 0x6000), 1);
  EXPECT_EQ(RunText("{SET \"recalc.mode\";\"automatic\"}"), 0);
  EXPECT_EQ(StateOf(781, 0x6000), 0);
  EXPECT_EQ(RunText("{SET \"Recalc.Mode\";\"Sometimes\"}"), 9324);
  // A text.
  EXPECT_EQ(RunText("{SET \"Info.Title\";\"Third quarter\"}"), 0);
  EXPECT_EQ(TextOf(44, 0x2000), "Third quarter");
  // A measurement with its unit, and one that is none.
  EXPECT_EQ(RunText("{SET \"Print.Top-Margin\";\"1in\"}"), 0);
  EXPECT_EQ(RunText("{SET \"Print.Top-Margin\";\"wide\"}"), 9231);
  // No such option.
  EXPECT_EQ(RunText("{SET \"Recalc.Speed\";1}"), 9324);
}

}  // namespace
