// Data > Crosstab in the started program, driven as the user does: the
// range typed into the first dialog, the heading fields picked from the
// lists the range's first row fills, the value field and the summary kind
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
int ListSelected(DlgHeader* h, int id) { return int(SendMessage(GetDlgItem(h->window, id), LB_GETCURSEL, 0, 0)); }

std::string g_shown;
int ShowKept(const ErrorShowRequest* request) {
  g_shown = request != nullptr && request->text != nullptr ? request->text : "";
  return 0;
}
const ErrorUi kShownKept = {ShowKept, nullptr, nullptr, nullptr, nullptr};

// The row clicked in a list, as the user picks it.
void Pick(DlgHeader* h, int id, int row) {
  SendMessage(GetDlgItem(h->window, id), LB_SETCURSEL, WPARAM(row), 0);
  Settle();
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
  ASSERT_EQ(ListCount(h, 52), 3);
  EXPECT_EQ(ListText(h, 52, 0), "Region");
  EXPECT_EQ(ListText(h, 52, 2), "Sales");
  EXPECT_EQ(ListSelected(h, 52), 0) << "the rows take the first field to start with";
  EXPECT_EQ(ListSelected(h, 51), 1) << "the columns the second";
  Pick(h, 51, 1);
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
