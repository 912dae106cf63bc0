// Data > Parse's format line and preview in the started program: the first
// rows of the input column under the format line, the scroll bar and the
// typing in the format line moving both, and a format line guessed from the
// input column. A picture of the dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "cell_typed.h"
#include "cellwrite.h"
#include "dataparse.h"
#include "defblock.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "parsecontrols.h"
#include "program_keys.h"
#include "view.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

// The object is built before the test's body runs, so the 120 seconds cover the program's start as
// well; SIGALRM's default action ends the process.
struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kDataParse = 1111;
constexpr int kInput = 104, kOutput = 702, kLine = 703, kPreview = 111, kBar = 112, kCreate = 704;

// Looks the control up anew on each call and gives null when the dialog lacks it. The pointer
// leads into the dialog's own data, so don't use it once OK has closed the dialog.
FormatLineData* Line(DlgHeader* h) {
  DlgControl* c = DlgControlById(h, kLine);
  return c != nullptr ? static_cast<FormatLineData*>(FarRefNear(c->privateData)) : nullptr;
}
ParsePreviewData* Preview(DlgHeader* h) {
  DlgControl* c = DlgControlById(h, kPreview);
  return c != nullptr ? static_cast<ParsePreviewData*>(FarRefNear(c->privateData)) : nullptr;
}

// The rows as the preview's window shows them.
std::vector<std::string> Rows(DlgHeader* h) {
  // LB_GETTEXT takes no buffer length, so a row and its terminator must fit in the 600 bytes
  // below. Blank rows are kept, as the checks count on them.
  const HWND list = GetDlgItem(h->window, kPreview);
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[600] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.emplace_back(text);
  }
  return rows;
}

// The input typed and left, as the user does: leaving it refreshes.
void InputSet(DlgHeader* h, const char* text) {
  // The one Delete has to empty the field, so this counts on the focus selecting the old text. An
  // empty text then leaves the input blank.
  FocusField(h, kInput);
  Press(VK_DELETE);
  Chars(text);
  FocusField(h, kOutput);
}

void Scroll(DlgHeader* h, WPARAM code) {
  const HWND bar = GetDlgItem(h->window, kBar);
  // Sent to the bar's parent, as the bar itself would do it: the code in wParam, the position in
  // the low word and the bar's handle in the high one. The codes used here carry no position,
  // hence 0.
  SendMessage(h->window, WM_HSCROLL, code, MAKELPARAM(0, bar));
  Settle();
}

int BarPosition(DlgHeader* h) { return GetScrollPos(GetDlgItem(h->window, kBar), SB_CTL); }

TEST(EntryParseDialog, TheFormatLineAndThePreviewShowTheInputAndScrollTogether) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const char* plain[] = {"Smith 42", "Jones 7", "Brown 100"};
  for (unsigned r = 0; r < 3; ++r) CellPutTyped(At(0, r), plain[r]);            // A1..A3
  // The prefix '|' is what sets this label apart as a format line; the data rows start one below
  // it, in C2.
  ASSERT_EQ(CellPutLabel(At(2, 0), "L>>>>*V>", '|'), 0);                        // C1..C6
  const char* lined[] = {"Ann 7", "Jones 7", "Brown 100", "Green 5", "White 6"};
  for (unsigned r = 0; r < 5; ++r) CellPutTyped(At(2, r + 1), lined[r]);
  ASSERT_EQ(CellPutLabel(At(4, 0), "Mid 1", '^'), 0);                           // E1, E2
  CellPutTyped(At(4, 1), "42");
  const std::string longRow = "abcdefghij0123456789abcdefghij0123456789abcdefghij0123456789";
  CellPutTyped(At(6, 0), longRow.c_str());                                      // G1, G2
  CellPutTyped(At(6, 1), "short");
  Menu(kDataParse);
  DlgHeader* h = OpenDialog();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(Line(h), nullptr);
  ASSERT_NE(Preview(h), nullptr);
  EXPECT_GT(Line(h)->visible, 10) << "the window holds some characters of the fixed font";
  // The list has four rows whenever there is input, and unused ones are empty strings.
  EXPECT_EQ(Rows(h), (std::vector<std::string>{"Smith 42", "", "", ""})) << "the cell pointer's rows to start with";
  EXPECT_EQ(Line(h)->range, 0) << "measured against the window once it is there";
  for (int id : {kLine, kPreview})
    EXPECT_EQ(SendMessage(GetDlgItem(h->window, id), WM_GETFONT, 0, 0), LRESULT(GetStockObject(ANSI_FIXED_FONT)))
        << "the line and the rows in one fixed-pitch font: " << id;

  {
    SCOPED_TRACE("the preview shows the input's first rows; a format line in its first cell goes to the field");
    struct Case {
      const char* input;
      const char* line;
      std::vector<std::string> rows;
      // The longest text of the format line and the rows, in characters: for C1..C6 it is 9 from
      // "Brown 100", as the line itself has 8.
      int widest;
    } cases[] = {
        {"A1..A3", "", {"Smith 42", "Jones 7", "Brown 100", ""}, 9},
        {"C1..C6", "L>>>>*V>", {"Ann 7", "Jones 7", "Brown 100", "Green 5"}, 9},
        {"E1..E2", "", {"Mid 1", "42", "", ""}, 5},
        {"A1", "", {"Smith 42", "", "", ""}, 8},
        {"", "", {}, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.input);
      InputSet(h, c.input);
      EXPECT_EQ(FieldText(h, kLine), c.line);
      EXPECT_EQ(Rows(h), c.rows);
      EXPECT_EQ(Line(h)->widest, c.widest);
      EXPECT_EQ(Line(h)->offset, 0);
      // More than 10 characters are visible and the widest text here has 9, so at best 9 - 11 + 1
      // = -1, which is cut to 0: none of these inputs can scroll.
      EXPECT_EQ(Line(h)->range, std::max(0, c.widest - Line(h)->visible + 1));
    }
  }
  {
    SCOPED_TRACE("the scroll bar moves the format line and the rows, cut to the window");
    InputSet(h, "G1..G2");
    // The long row has 60 characters; with 40 visible the range would be 60 - 40 + 1 = 21. The
    // steps below go to offset 3, so the window must show fewer than 58.
    const int range = int(longRow.size()) - Line(h)->visible + 1;
    ASSERT_GT(range, 3);
    EXPECT_EQ(Line(h)->range, range);
    // Starting at -1 keeps an unfilled result from passing for a range that begins at 0.
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(h->window, kBar), SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, range);
    // Two presses on the bar's right arrow, as the mouse makes them, then
    // one more step.
    const HWND bar = GetDlgItem(h->window, kBar);
    RECT r{};
    GetClientRect(bar, &r);
    const LPARAM arrow = MAKELPARAM(r.right - 3, (r.bottom - r.top) / 2);
    // Each press and release must move the bar by one, so two give 2. Settling after each pair
    // lets its messages finish before the next.
    for (int i = 0; i < 2; ++i) {
      SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, arrow);
      SendMessage(bar, WM_LBUTTONUP, 0, arrow);
      Settle();
    }
    EXPECT_EQ(Line(h)->offset, 2) << "the end of a press leaves the bar where the press took it";
    Scroll(h, SB_LINEDOWN);
    EXPECT_EQ(Line(h)->offset, 3);
    EXPECT_EQ(Preview(h)->offset, 3);
    EXPECT_EQ(BarPosition(h), 3);
    const int fit = Preview(h)->fit;
    ASSERT_GT(fit, 0);
    // Each row loses its first 3 characters and is then cut to the preview's fit: "short" leaves
    // "rt", and rows shorter than the offset are empty.
    EXPECT_EQ(Rows(h), (std::vector<std::string>{longRow.substr(3, size_t(fit)), "rt", "", ""}));
    Scroll(h, SB_BOTTOM);
    EXPECT_EQ(Line(h)->offset, range);
    // At the far end 60 - range characters remain, one fewer than are visible; substr stops at the
    // end of the row if the fit is larger.
    EXPECT_EQ(Rows(h)[0], longRow.substr(size_t(range), size_t(fit)));
    Scroll(h, SB_TOP);
    EXPECT_EQ(Line(h)->offset, 0);
    EXPECT_EQ(Rows(h)[1], "short");
  }
  {
    SCOPED_TRACE("typing past the window's edge scrolls all three; Home scrolls back to the caret");
    const std::string typed = "L>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>V>>";
    TypeInto(h, kLine, typed.c_str());
    Settle();
    const int visible = Line(h)->visible;
    // The caret after the last character sets this offset, two below the range: 70 characters with
    // 40 visible would give offset 29 and range 31.
    const int offset = int(typed.size()) - visible - 1;
    EXPECT_EQ(Line(h)->offset, offset);
    EXPECT_EQ(Line(h)->range, int(typed.size()) - visible + 1) << "the typed line is longer than every row";
    EXPECT_EQ(Preview(h)->offset, offset);
    EXPECT_EQ(BarPosition(h), offset);
    // While the line is scrolled the field's text is just the part from the offset on, so the
    // whole line can be compared only at offset 0, as after Home below.
    EXPECT_EQ(FieldText(h, kLine), typed.substr(size_t(offset))) << "the window shows the line from the offset";
    Capture(h, "parse_dialog_scrolled");
    Press(VK_HOME);
    Settle();
    EXPECT_EQ(Line(h)->offset, 0);
    EXPECT_EQ(Preview(h)->offset, 0);
    EXPECT_EQ(BarPosition(h), 0);
    EXPECT_EQ(FieldText(h, kLine), typed);
  }
  {
    SCOPED_TRACE("Create guesses the format line from the input's first label, below a format line there");
    InputSet(h, "A1..A3");
    Click(h, kCreate);
    // "Smith" gives L and four '>', the blank gives '*', and "42" gives V and one '>'.
    EXPECT_EQ(FieldText(h, kLine), "L>>>>*V>");
    EXPECT_EQ(Cell(0, 0), "Smith 42") << "nothing is inserted before OK";
    InputSet(h, "C1..C6");
    Click(h, kCreate);
    // C1 is a format line, so the guess comes from "Ann 7" in C2: three letters make "L>>", one
    // digit makes "V".
    EXPECT_EQ(FieldText(h, kLine), "L>>*V");
    FocusField(h, kInput);
    Press(VK_DELETE);
    // The key has to be supplied along with the click, since the message holds up the click until
    // it is answered. The dialog must still be open afterwards.
    ClickThenKey(h, kCreate, VK_RETURN);   // the input is no reference: the message waits for a key
    EXPECT_EQ(ModelessCount(), 1);
  }
  {
    SCOPED_TRACE("OK parses by the format line made, written above the input");
    InputSet(h, "A1..A3");
    Click(h, kCreate);
    Capture(h, "parse_dialog_preview");
    TypeInto(h, kOutput, "K1");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    // The line now stands in A1, where "Smith 42" was before OK.
    EXPECT_EQ(Cell(0, 0), "L>>>>*V>");
    // Columns 10 and 11 are K and L, rows 0 and 2 the first and third input rows: each is split
    // into a label and a number.
    EXPECT_EQ(Cell(10, 0) + " " + Cell(11, 0) + " " + Cell(10, 2) + " " + Cell(11, 2), "Smith 42 Brown 100");
  }
  // A failed ASSERT returns from the test before this call, so the program is ended here only when
  // the run gets this far.
  ViewProgramEnd();
}

}  // namespace
