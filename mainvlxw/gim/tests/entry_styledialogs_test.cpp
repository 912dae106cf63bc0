// The Style menu's dialogs in the started program, opened from the menu as
// the frame hears it: Style > Number Format lists the plain formats, the
// cell pointer's chosen, and its OK gives the cell pointer's cell the chosen format, places and
// parentheses flag; Style > Column Width sets the width typed for the cell
// pointer's column; Reset goes back to the sheet's defaults; Escape and
// Cancel change nothing; a refused value is shown and the dialog stays.
// The status bar follows the format the OK gives the cell under the
// pointer, which has not moved.
// A picture of each dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "attrstore.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "pointermove.h"
#include "program_keys.h"
#include "statusbar.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kStyleNumber = 1070, kStyleWidth = 1074;
constexpr int kList = 501, kPlaces = 502, kParentheses = 503, kFormatReset = 504;
constexpr int kWidth = 511, kWidthReset = 512;

uint32_t A1Word() { return CellAttrWordResolved(At(0, 0)); }
uint32_t A1Format() { return A1Word() & kAttrFormatMask; }
int ColumnAWidth() { return ColumnWidthCommon(At(0, 0), At(0, 0)); }

// The bar draws a change within its hold time at its timer's next tick, a
// message of the window system's clock: the program is let run until that
// tick has drawn every item that waited, as the started program's loop
// does between the user's actions.
void BarTimerCaughtUp() {
  while (StatusItemsPending() != 0) {
    Settle();
    if (StatusItemsPending() != 0) WaitMessage();
  }
  Settle();
}
std::string BarShows(uint16_t kind) { return StatusItemShownText(StatusItemFind(kind, true)); }

std::vector<std::string> ListTexts(DlgHeader* h) {
  std::vector<std::string> out;
  const HWND list = GetDlgItem(h->window, kList);
  const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = "";
    SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// The user clicks into the list and moves to the entry with the keys.
void ChooseFormat(DlgHeader* h, int entry) {
  SetFocus(GetDlgItem(h->window, kList));
  Settle();
  Keys({VK_HOME});
  for (int i = 0; i < entry; ++i) Keys({VK_DOWN});
}

}  // namespace

TEST(EntryStyleDialogs, TheStyleMenuOpensTheFormatDialogsAndTheirOkFormatsTheCell) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const uint32_t start = A1Format();
  {
    SCOPED_TRACE("Style > Number Format lists the plain formats, the cell's General chosen, no places");
    Menu(kStyleNumber);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window));
    EXPECT_EQ(ListTexts(h), (std::vector<std::string>{"Automatic", "Currency", "Date", "Time", "Fixed",
                                                       "Scientific", "Comma", "General", "+/-", "Percent",
                                                       "Text", "Hidden", "Label"}));
    EXPECT_EQ(SendMessage(GetDlgItem(h->window, kList), LB_GETCURSEL, 0, 0), 7);
    EXPECT_EQ(FieldText(h, kPlaces), "");
    EXPECT_FALSE(Checked(h, kParentheses));
    Capture(h, "numberformat_dialog");
    SCOPED_TRACE("Escape leaves the dialog and formats nothing");
    ChooseFormat(h, 9);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Format(), start);
    EXPECT_TRUE(ContextDialogActive());
  }
  {
    SCOPED_TRACE("Percent with one place and parentheses");
    // What the bar had still to draw is drawn before the command, as in a
    // program that waits for the user.
    BarTimerCaughtUp();
    EXPECT_EQ(BarShows(kSbListFormat), "General");
    Menu(kStyleNumber);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    ChooseFormat(h, 9);
    TypeInto(h, kPlaces, "1");
    Click(h, kParentheses);
    EXPECT_TRUE(Checked(h, kParentheses));
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Format(), 0x31u);
    EXPECT_TRUE(A1Word() & 0x200u) << "negative numbers in parentheses";
    BarTimerCaughtUp();
    EXPECT_EQ(BarShows(kSbListFormat), "Percent") << "the pointer stayed on the cell";
    EXPECT_EQ(BarShows(kSbListDecimals), "1");
  }
  {
    SCOPED_TRACE("Cancel changes nothing");
    Menu(kStyleNumber);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    ChooseFormat(h, 5);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Format(), 0x31u);
  }
  {
    SCOPED_TRACE("too many places are refused, shown, and the dialog stays");
    Menu(kStyleNumber);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    ChooseFormat(h, 4);
    TypeInto(h, kPlaces, "16");
    // The refusal's message waits for a key; the key is typed ahead.
    Press(VK_RETURN);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1) << "the refusal keeps the dialog open";
    EXPECT_EQ(A1Format(), 0x31u);
    TypeInto(h, kPlaces, "3");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Format(), 0x03u) << "fixed, three places";
    BarTimerCaughtUp();
    EXPECT_EQ(BarShows(kSbListFormat), "Fixed");
    EXPECT_EQ(BarShows(kSbListDecimals), "3");
  }
  {
    SCOPED_TRACE("Reset gives the sheet's default format back");
    Menu(kStyleNumber);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kFormatReset);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Format(), 0x7Fu);
  }
  const int defaultWidth = ColumnAWidth();
  {
    SCOPED_TRACE("Style > Column Width proposes the default width; Escape changes nothing");
    Menu(kStyleWidth);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kWidth), std::to_string(defaultWidth));
    Capture(h, "columnwidth_dialog");
    TypeInto(h, kWidth, "20");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(ColumnAWidth(), defaultWidth);
  }
  {
    SCOPED_TRACE("a width above 240 or no number is refused; then a width is set");
    Menu(kStyleWidth);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    for (const char* bad : {"241", "wide"}) {
      SCOPED_TRACE(bad);
      TypeInto(h, kWidth, bad);
      Press(VK_RETURN);
      Click(h, IDOK);
      EXPECT_EQ(ModelessCount(), 1);
      EXPECT_EQ(ColumnAWidth(), defaultWidth);
    }
    TypeInto(h, kWidth, "20");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(ColumnAWidth(), 20);
  }
  {
    SCOPED_TRACE("Cancel keeps the width; Reset gives the default back");
    Menu(kStyleWidth);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kWidth, "30");
    Click(h, IDCANCEL);
    EXPECT_EQ(ColumnAWidth(), 20);
    Menu(kStyleWidth);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kWidthReset);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(ColumnAWidth(), defaultWidth);
  }
  ViewProgramEnd();
}
