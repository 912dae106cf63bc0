// The control panel's pick lists in the started program: the @ button's
// list of the settings' @functions (after "List All..." and a separator),
// its keys, its choice going into the edit line with the first argument
// selected, and the navigator's list of range names, which goes to a name
// at ready and inserts it into an entry; F3 offers the same lists over what
// it finds at the caret.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "dlgmgr.h"
#include "editline.h"
#include "menus.h"
#include "nameitem.h"
#include "panel.h"
#include "picklist.h"
#include "program_keys.h"
#include "settings.h"
#include "wincontext.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

// Fetched on each call, so the checks see the entry as the last keys left it.
EditLineState* State() { return EditLineStateOf(EditLineControl()); }
// The text may be null, which a std::string can't be built from, so that case is given as empty.
std::string Shown() { return State()->data.shown != nullptr ? State()->data.shown : ""; }

// A press of one of the panel's list buttons, as the button reports it.
void PressButton(uint16_t id) {
  // This goes straight to the edit line and bypasses the mouse; the test of a real click injects
  // mouse messages instead.
  DlgSend(EditLineControl(), 0, kEditLineButton, 0, id, 0);
  Settle();
}

// Gives -1 (LB_ERR) when the list has no selection. Check that the list is open before relying on
// this or on the count.
int Selected() { return static_cast<int>(SendMessage(PickListWindow(), LB_GETCURSEL, 0, 0)); }
int Count() { return static_cast<int>(SendMessage(PickListWindow(), LB_GETCOUNT, 0, 0)); }

void Capture(const char* name) {
  const std::string out = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
}

// The screen centre of a panel button.
POINT ButtonCentre(uint16_t id) {
  // Screen coordinates, as the mouse injection takes them. The sums are made as int and cast back
  // to the 16 bits of a POINT.
  RECT r{};
  GetWindowRect(GetDlgItem(PanelStripWindow(), id), &r);
  return POINT{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
}

// The blocks run in order on one program and lean on each other: the list, the cell pointer and
// the range names carry over from block to block.
TEST(EntryPickList, TheListsOfTheEditLine) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  // The settings' list: a gap after Atfunc3 ends it (Atfunc5 is not read).
  IniPutString("ATFUNCS", nullptr, nullptr);
  // An entry is a name and two numbers; the name "-" makes a separator.
  IniPutString("ATFUNCS", "Atfunc0", "SUM, 7700, 7701");
  IniPutString("ATFUNCS", "Atfunc1", "ROUND,7704 , 7705");
  IniPutString("ATFUNCS", "Atfunc2", "-, 0, 0");
  IniPutString("ATFUNCS", "Atfunc3", "NOW, 7710, 7711");
  IniPutString("ATFUNCS", "Atfunc5", "AVG, 7702, 7703");
  {
    SCOPED_TRACE("the @ button opens the list below it, on its first entry");
    PressButton(kPanelButtonFunctions);
    ASSERT_NE(PickListWindow(), HWND(0));
    EXPECT_EQ(GetFocus(), PickListWindow());
    // By index: 0 List All, 1 separator, 2 SUM, 3 ROUND, 4 separator, 5 NOW. The settings' own
    // entries are numbered from 0, so entry 1, ROUND, is at 3 in the list.
    EXPECT_EQ(Count(), 6) << "List All, a separator and four entries";
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(AtFuncCustomCount(), 4);
    char text[32] = {};
    AtFuncCustomText(text, 1);
    EXPECT_STREQ(text, "ROUND");
    int size = 0;
    const uint16_t* data = AtFuncCustomData(1, &size);
    ASSERT_NE(data, nullptr);
    // The size is in bytes: two 16-bit numbers.
    EXPECT_EQ(size, 4);
    EXPECT_EQ(data[0], 7704) << "blanks around the numbers are skipped";
    EXPECT_EQ(data[1], 7705);
    RECT list{}, button{};
    GetWindowRect(PickListWindow(), &list);
    GetWindowRect(GetDlgItem(PanelStripWindow(), kPanelButtonFunctions), &button);
    // A rectangle's bottom lies just outside it, so a list starting exactly there touches the
    // button without covering it.
    EXPECT_GT(list.top, button.bottom - 1) << "below the button";
    EXPECT_EQ(list.left, button.left);
    Capture("entry_picklist_functions");
  }
  {
    SCOPED_TRACE("the arrows pass over the separators and wrap at both ends");
    Keys({VK_DOWN});
    EXPECT_EQ(Selected(), 2) << "over the separator after List All";
    // The first Down goes from SUM to ROUND, the second skips index 4 and lands on NOW.
    Keys({VK_DOWN, VK_DOWN});
    EXPECT_EQ(Selected(), 5) << "over the separator before NOW";
    Keys({VK_DOWN});
    EXPECT_EQ(Selected(), 0) << "Down on the last goes to the first";
    Keys({VK_UP});
    EXPECT_EQ(Selected(), 5) << "Up on the first goes to the last";
    Keys({VK_UP});
    EXPECT_EQ(Selected(), 3);
    EXPECT_STREQ(CaptionTextDrawn(), "Rounds a value to a number of decimal places")
        << "the caption shows the description";
    // The selection is on ROUND at 3, so the search has to reach SUM above it.
    Chars("s");
    EXPECT_EQ(Selected(), 2) << "a typed letter finds the next entry it begins";
  }
  {
    SCOPED_TRACE("Enter at ready begins an entry with the @function, its first argument selected");
    Keys({VK_RETURN});
    EXPECT_EQ(PickListWindow(), HWND(0));
    ASSERT_NE(EditLineWord(), 0);
    EXPECT_EQ(Shown(), "@SUM(list)");
    // "@SUM(" is 5 characters and "list" the next 4, so the selection runs from 5 to 9 and leaves
    // the closing parenthesis out.
    EXPECT_EQ(State()->data.anchor, 5);
    EXPECT_EQ(State()->data.caret, 9);
    EXPECT_EQ(GetFocus(), State()->views[1].window) << "the focus is back in the entry";
    // Typing replaces "list" and the template's parenthesis closes the formula. The semicolons
    // come back as commas in the cell's contents.
    Chars("1;2;3");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "@SUM(1,2,3)");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(0, 0, 0), 6));
  }
  {
    SCOPED_TRACE("during an entry the @function goes in at the caret; an empty template selects nothing");
    Keys({VK_RIGHT});
    Chars("1+");
    PressButton(kPanelButtonFunctions);
    ASSERT_NE(PickListWindow(), HWND(0));
    Chars("r");
    Keys({VK_RETURN});
    EXPECT_EQ(Shown(), "1+@ROUND(x;n)");
    // "1+@ROUND(" is 9 characters, so the positions count from the start of the entry, not from
    // the inserted text.
    EXPECT_EQ(State()->data.anchor, 9);
    EXPECT_EQ(State()->data.caret, 10) << "x is selected";
    Chars("2.6");
    EXPECT_EQ(Shown(), "1+@ROUND(2.6;n)") << "typing replaces the selected argument";
    Keys({VK_ESCAPE, VK_ESCAPE});
    // The entry must be gone, or the next characters would be added to it instead of beginning a
    // new one.
    ASSERT_EQ(EditLineWord(), 0);
    Chars("1+");
    PressButton(kPanelButtonFunctions);
    Chars("n");
    Keys({VK_RETURN});
    EXPECT_EQ(Shown(), "1+@NOW()");
    EXPECT_EQ(State()->data.anchor, State()->data.caret) << "nothing to select";
    Keys({VK_ESCAPE});
    ASSERT_EQ(EditLineWord(), 0);
  }
  {
    SCOPED_TRACE("Escape closes the list without a choice; a click on its own button does not reopen it");
    Chars("+");
    PressButton(kPanelButtonFunctions);
    ASSERT_NE(PickListWindow(), HWND(0));
    Keys({VK_ESCAPE});
    EXPECT_EQ(PickListWindow(), HWND(0));
    // Escape reached the list alone: the entry begun before it is still there and has the focus
    // again.
    EXPECT_EQ(Shown(), "+");
    EXPECT_EQ(GetFocus(), State()->views[1].window);
    PressButton(kPanelButtonFunctions);
    ASSERT_NE(PickListWindow(), HWND(0));
    const POINT at = ButtonCentre(kPanelButtonFunctions);
    UserInjectMouse(at.x, at.y, WM_LBUTTONDOWN);
    Settle();
    // The release matters as much as the press: it completes the click on the button and could
    // open the list again, so the check waits for both.
    UserInjectMouse(at.x, at.y, WM_LBUTTONUP);
    Settle();
    EXPECT_EQ(PickListWindow(), HWND(0)) << "closed, and not opened again";
    EXPECT_EQ(Shown(), "+");
    Keys({VK_ESCAPE, VK_ESCAPE});
    ASSERT_EQ(EditLineWord(), 0);
  }
  {
    SCOPED_TRACE("without names the navigator only sounds the tone");
    // This has to run before the names are defined below, as the test depends on there being none.
    PressButton(kPanelButtonNames);
    EXPECT_EQ(PickListWindow(), HWND(0));
  }
  // Addresses are column, sheet, row, counted from 0: PRICES is B5..B10 and ALPHA is D3. They are
  // defined against the alphabet so that the list's order is really tested.
  ASSERT_EQ(RangeNameDefine(0, "PRICES", MakeCellAddr(1, 0, 4), MakeCellAddr(1, 0, 9), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(0, "ALPHA", MakeCellAddr(3, 0, 2), MakeCellAddr(3, 0, 2), 0, nullptr), 0);
  {
    SCOPED_TRACE("the navigator lists the names in order; choosing one at ready goes to it");
    PressButton(kPanelButtonNames);
    ASSERT_NE(PickListWindow(), HWND(0));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Selected(), -1) << "the pointer's cell has no name";
    // With nothing selected the first Down takes ALPHA, the second PRICES.
    Keys({VK_DOWN, VK_DOWN});
    EXPECT_STREQ(CaptionTextDrawn(), "PRICES [A:B5..A:B10]");
    Capture("entry_picklist_names");
    Keys({VK_RETURN});
    Settle();
    EXPECT_EQ(PickListWindow(), HWND(0));
    EXPECT_EQ(EditLineWord(), 0);
    // The pointer goes to the range's first cell, B5.
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 4));
  }
  {
    SCOPED_TRACE("during an entry the chosen name goes in at the caret");
    Chars("@SUM(");
    PressButton(kPanelButtonNames);
    ASSERT_NE(PickListWindow(), HWND(0));
    Chars("p");
    Keys({VK_RETURN});
    // The name goes in alone; unlike an @function it brings no parenthesis, so that is typed next.
    EXPECT_EQ(Shown(), "@SUM(PRICES");
    Chars(")");
    Keys({VK_ESCAPE, VK_ESCAPE});
  }
  {
    SCOPED_TRACE("F3 offers the names over a name, and the choice replaces it");
    Chars("+alp*2");
    // From the end of "+alp*2", position 6, three Lefts put the caret at 3, between 'l' and 'p'.
    // The name is thus found from within, and all of it is replaced.
    Keys({VK_F2, VK_LEFT, VK_LEFT, VK_LEFT, VK_F3});
    ASSERT_NE(PickListWindow(), HWND(0)) << "the range names";
    Keys({VK_HOME, VK_RETURN});
    EXPECT_EQ(Shown(), "+ALPHA*2");
    Keys({VK_ESCAPE, VK_ESCAPE});
  }
  {
    SCOPED_TRACE("F3 offers the @functions over an @function's name, without a second @");
    Chars("@ro");
    Keys({VK_F3});
    ASSERT_NE(PickListWindow(), HWND(0)) << "the @functions";
    Chars("r");
    Keys({VK_RETURN});
    // The typed "@ro" is replaced with its @; inserting at the caret would have left "@ro" in
    // front.
    EXPECT_EQ(Shown(), "@ROUND(x;n)");
    Keys({VK_ESCAPE, VK_ESCAPE});
  }
  {
    SCOPED_TRACE("a system command closes the list first");
    PressButton(kPanelButtonFunctions);
    ASSERT_NE(PickListWindow(), HWND(0));
    // (The frame's own handling of WM_SYSCOMMAND runs this filter first.)
    SystemCommandFilter(nullptr, SC_MOVE);
    EXPECT_EQ(PickListWindow(), HWND(0));
  }
  {
    SCOPED_TRACE("the dialog's list is saved as the settings, a doubled separator once");
    // Without LBS_SORT the strings stay in the order added, so index i in the loop below addresses
    // the string just added.
    const HWND list = CreateWindow("listbox", "", WS_CHILD, 0, 0, 50, 50, g_frameHandles.frame, 0, 0, nullptr);
    const char* texts[] = {"SUM", "-", "-", "AVG"};
    // The first number is the low word and the second the high word, the order in which they are
    // written to the settings.
    const DWORD data[] = {MAKELONG(7700, 7701), 0, 0, MAKELONG(7702, 7703)};
    for (int i = 0; i < 4; ++i) {
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data[i]));
    }
    EXPECT_EQ(AtFuncListSave(list), 0);
    DestroyWindow(list);
    char value[64] = {};
    IniGetString("ATFUNCS", "Atfunc0", "", value, sizeof value);
    EXPECT_STREQ(value, "SUM, 7700, 7701");
    IniGetString("ATFUNCS", "Atfunc1", "", value, sizeof value);
    EXPECT_STREQ(value, "-, 0, 0");
    IniGetString("ATFUNCS", "Atfunc2", "", value, sizeof value);
    EXPECT_STREQ(value, "AVG, 7702, 7703");
    // The setup stored NOW under this key. An empty value shows that saving the shorter list also
    // removed that old entry, which would otherwise be read as a fourth one.
    IniGetString("ATFUNCS", "Atfunc3", "", value, sizeof value);
    EXPECT_STREQ(value, "");
  }
  ViewProgramEnd();
}

}  // namespace
