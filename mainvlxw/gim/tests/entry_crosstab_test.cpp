// Data > Crosstab in the started program, driven as the user does: the
// range typed into the first dialog, the heading fields picked from the
// drop-down lists the range's first row fills, the value field and the summary kind
// in the last; a bad range is shown and its dialog stays; Escape gives up.
// A picture of each dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "cell_typed.h"
#include "commands.h"
#include "crosstab.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "error.h"
#include "gimcombo.h"
#include "macro.h"
#include "program_keys.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kDataCrosstab = 1115;

std::string ListText(DlgHeader* h, int id, int row) {
  char text[256] = "";
  SendMessage(GetDlgItem(h->window, id), LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
  return text;
}

int ListCount(DlgHeader* h, int id) { return int(SendMessage(GetDlgItem(h->window, id), LB_GETCOUNT, 0, 0)); }

// The heading fields are drop-down lists.
std::string ComboText(DlgHeader* h, int id, int row) {
  char text[256] = "";
  SendMessage(GetDlgItem(h->window, id), CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
  return text;
}
int ComboCount(DlgHeader* h, int id) { return int(SendMessage(GetDlgItem(h->window, id), CB_GETCOUNT, 0, 0)); }
int ComboSelected(DlgHeader* h, int id) { return int(SendMessage(GetDlgItem(h->window, id), CB_GETCURSEL, 0, 0)); }

std::string g_shown;
int ShowKept(const ErrorShowRequest* request) {
  g_shown = request != nullptr && request->text != nullptr ? request->text : "";
  return 0;
}
const ErrorUi kShownKept = {ShowKept, nullptr, nullptr, nullptr, nullptr};

// The row picked in a drop-down list as the user picks it: a press on the
// field opens its list, a click on the row chooses it and closes the list.
void Pick(DlgHeader* h, int id, int row) {
  const HWND combo = GetDlgItem(h->window, id);
  DlgMouseLatch(1);
  SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  Settle();
  ASSERT_NE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << "the press opened the list";
  const HWND list = static_cast<HWND>(GetWindowWord(combo, ComboElementIndex() + 4));
  RECT item{};
  ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&item)), LB_ERR);
  const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  DlgMouseLatch(1);
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(list, WM_LBUTTONUP, 0, at);
  Settle();
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << "the click closed it";
}

TEST(EntryCrosstab, TheThreeDialogsTakeTheRangeTheHeadingsAndTheValues) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const char* table[][3] = {{"Region", "Product", "Sales"}, {"East", "Nuts", "10"}, {"West", "Nuts", "20"},
                            {"East", "Bolts", "5"}};
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 3; ++c) CellPutTyped(At(c, r), table[r][c]);
  {
    SCOPED_TRACE("a range of two columns is refused and the first dialog stays");
    Menu(kDataCrosstab);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(int(h->dialogNumber), 622);
    TypeInto(h, 50, "A1..B4");
    Press(VK_RETURN);   // read by the refusal's message
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(int(OpenDialog()->dialogNumber), 622);
    SCOPED_TRACE("Escape gives the dialog up");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Crosstab().dialogRange, nullptr) << "its texts are given up";
  }
  SCOPED_TRACE("the range, then the headings");
  Menu(kDataCrosstab);
  DlgHeader* h = OpenDialog();
  ASSERT_NE(h, nullptr);
  TypeInto(h, 50, "A1..C4");
  Capture(h, "crosstab_range");
  Click(h, IDOK);
  h = OpenDialog();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(int(h->dialogNumber), 738);
  ASSERT_EQ(ComboCount(h, 52), 3);
  EXPECT_EQ(ComboText(h, 52, 0), "Region");
  EXPECT_EQ(ComboText(h, 52, 2), "Sales");
  EXPECT_EQ(ComboSelected(h, 52), 0) << "the rows take the first field to start with";
  EXPECT_EQ(ComboSelected(h, 51), 1) << "the columns the second";
  Pick(h, 51, 2);
  EXPECT_EQ(ComboSelected(h, 51), 2);
  EXPECT_EQ(DlgSend(DlgControlById(h, 51), 0, CB_GETCURSEL, 0, 0, 0), 2) << "the choice reached the control";
  Pick(h, 51, 1);
  EXPECT_EQ(DlgSend(DlgControlById(h, 51), 0, CB_GETCURSEL, 0, 0, 0), 1);
  Capture(h, "crosstab_headings");
  Click(h, IDOK);
  h = OpenDialog();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(int(h->dialogNumber), 739);
  ASSERT_EQ(ListCount(h, 53), 1) << "only the fields not used for headings";
  EXPECT_EQ(ListText(h, 53, 0), "Sales");
  EXPECT_TRUE(Checked(h, 55)) << "the sum to start with";
  Click(h, 57);
  EXPECT_EQ(Crosstab().dialogKind, kCrosstabMinimum);
  Capture(h, "crosstab_values");
  {
    // The built crosstab starts playing as a macro at once; what it reports
    // is kept here instead of a message box, its message is answered with
    // the key it waits for, and what is left of it is given up.
    const ErrorUi* before = ErrorUiSet(&kShownKept);
    Press(VK_RETURN);   // read by the message of the macro's failing command
    Click(h, IDOK);
    if (Crosstab().block[0] != nullptr) MacroSourceDone(0);
    Settle();
    EXPECT_FALSE(MacroRunning()) << "the key answered the message and the macro ended";
    EXPECT_NE(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
    ErrorUiSet(before);
  }
  EXPECT_EQ(ModelessCount(), 0);
  EXPECT_STREQ(Crosstab().lastRange, "A:A1..A:C4") << "the build took the range";
  EXPECT_EQ(Crosstab().kind, kCrosstabMinimum);
  EXPECT_EQ(Crosstab().dialogRange, nullptr) << "the finished build keeps nothing of the dialog";
  SCOPED_TRACE("the next crosstab's range is proposed from the last");
  Menu(kDataCrosstab);
  h = OpenDialog();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(FieldText(h, 50), "A:A1..A:C4");
  Press(VK_ESCAPE);
  Settle();
  EXPECT_EQ(ModelessCount(), 0);
}

}  // namespace
