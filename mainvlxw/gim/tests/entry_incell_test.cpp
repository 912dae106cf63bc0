// The in-cell edit window, in the started program and by keys alone: typing
// into a cell shows the text in a window laid over the cell, which keeps
// the cell's width for a short text, widens over the next cells as the text
// grows, wraps into more lines with a border once it reaches the right edge
// of the cell area (Up and Down then move between the lines), and goes with
// the entry, the cell painted again.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <string>

#include "cellentry.h"
#include "cellmetrics.h"
#include "editline.h"
#include "program_keys.h"
#include "view.h"
#include "viewrec.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

EditLineState* State() { return EditLineStateOf(EditLineControl()); }
const EditLineView& InCell() { return State()->views[1]; }

RECT FrameRectInArea() {
  RECT r{};
  const HWND frame = InCell().frame;
  GetWindowRect(frame, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(GetParent(frame), &a);
  ScreenToClient(GetParent(frame), &b);
  return RECT{a.x, a.y, b.x, b.y};
}

void Capture(const char* name) {
  const std::string out = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
}

TEST(EntryInCell, TheTextIsEditedInAWindowOverTheCell) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  WindowRec* sheet = CurrentWorksheetWindow();
  ASSERT_NE(sheet, nullptr);
  const HWND area = sheet->children->area;
  {
    SCOPED_TRACE("a short text keeps the window at the cell's width, over the cell");
    Chars("abc");
    ASSERT_NE(EditLineWord(), 0);
    ASSERT_NE(InCell().frame, HWND(0));
    ASSERT_NE(InCell().window, HWND(0));
    EXPECT_EQ(GetParent(InCell().frame), area) << "laid over the sheet's cell area";
    EXPECT_EQ(GetParent(InCell().window), InCell().frame);
    EXPECT_EQ(State()->currentView, &State()->views[1]);
    EXPECT_EQ(GetFocus(), InCell().window) << "the keys go to the in-cell window";
    char shown[32] = {};
    GetWindowText(InCell().window, shown, sizeof shown);
    EXPECT_STREQ(shown, "abc");
    GetWindowText(PanelContentsWindow(), shown, sizeof shown);
    EXPECT_STREQ(shown, "abc") << "the contents line shows the text too";
    const RECT r = FrameRectInArea();
    EXPECT_EQ(r.left, ColumnLeftX(0));
    EXPECT_EQ(r.top, RowTopY(0));
    EXPECT_EQ(r.right - r.left, ColumnWidthUnits(0));
    EXPECT_NE(InCell().flags & kViewPlaced, 0);
    EXPECT_EQ(InCell().flags & kViewGrown, 0);
    Capture("entry_incell_short");
  }
  {
    SCOPED_TRACE("typing past the cell widens the window over the next cells");
    Chars(" and some more words");
    const RECT r = FrameRectInArea();
    EXPECT_EQ(r.left, ColumnLeftX(0)) << "a left-aligned text widens to the right";
    EXPECT_GT(r.right - r.left, ColumnWidthUnits(0));
    EXPECT_NE(InCell().rangeFrame, 0) << "a range frame covers the cells the text takes";
    EXPECT_EQ(InCell().flags & kViewRightEdge, 0);
    Capture("entry_incell_wide");
    // Backspace does not shrink it while the entry is open.
    const int wide = r.right - r.left;
    Keys({VK_BACK, VK_BACK, VK_BACK});
    const RECT after = FrameRectInArea();
    EXPECT_EQ(after.right - after.left, wide);
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "'abc and some more wo");
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_EQ(InCell().frame, HWND(0)) << "the window goes with the entry";
    EXPECT_EQ(InCell().window, HWND(0));
    EXPECT_EQ(InCell().rangeFrame, 0);
    EXPECT_EQ(GetFocus(), ActiveSheet()) << "the keys go back to the sheet";
  }
  {
    SCOPED_TRACE("at the right edge of the cell area the text wraps into lines with a border");
    Keys({VK_DOWN});
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word ";
    Chars(text.c_str());
    ASSERT_NE(EditLineWord(), 0);
    EXPECT_NE(InCell().flags & kViewRightEdge, 0);
    const RECT r = FrameRectInArea();
    RECT client{};
    GetClientRect(area, &client);
    EXPECT_LE(r.right, client.right) << "it stops at the edge";
    EXPECT_GT(InCell().lineCount, 1);
    EXPECT_NE(InCell().flags & kViewGrown, 0);
    EXPECT_NE(GetWindowLong(InCell().window, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_GT(r.bottom - r.top, 2 * InCell().lineHeight) << "it grows downward by lines";
    Capture("entry_incell_wrapped");
    // Up goes a line up at the same column, Down back; Ctrl+Home and
    // Ctrl+End to the ends of the text. None of them ends the entry.
    EditData& d = State()->data;
    const uint16_t end = d.caret;
    ASSERT_EQ(end, d.shownLength);
    const int lines = static_cast<int>(SendMessage(InCell().window, EM_GETLINECOUNT, 0, 0));
    const int lastStart = static_cast<int>(SendMessage(InCell().window, EM_LINEINDEX, lines - 1, 0));
    const int aboveStart = static_cast<int>(SendMessage(InCell().window, EM_LINEINDEX, lines - 2, 0));
    Keys({VK_UP});
    const int aboveLength = lastStart - aboveStart;
    EXPECT_EQ(d.caret, aboveStart + std::min(end - lastStart, aboveLength - 1)) << lines << " lines";
    EXPECT_NE(EditLineWord(), 0);
    const int up = d.caret;
    Keys({VK_DOWN});
    EXPECT_EQ(d.caret, std::min<int>(lastStart + (up - aboveStart), end)) << "the same column a line down";
    UserInjectKey(VK_CONTROL, TRUE);
    Keys({VK_HOME});
    UserInjectKey(VK_CONTROL, FALSE);
    Settle();
    EXPECT_EQ(d.caret, 0);
    Chars(">");
    Keys({VK_RETURN});
    char stored[600] = {};
    CellContentsTextMax(stored, MakeCellAddr(0, 0, 1), sizeof stored);
    EXPECT_EQ(std::string(stored), "'>" + text);
  }
  {
    SCOPED_TRACE("in a one-line window Up enters the text and moves the pointer");
    Chars("7");
    Keys({VK_UP});
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 1)), "7");
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0));
  }
  {
    SCOPED_TRACE("F2 edits the cell in a window that covers its whole shown text");
    Keys({VK_F2});
    ASSERT_NE(EditLineWord(), 0);
    EXPECT_GT(InCell().minWidth, ColumnWidthUnits(0)) << "the long label already covers its neighbours";
    char shown[64] = {};
    GetWindowText(InCell().window, shown, sizeof shown);
    EXPECT_STREQ(shown, "'abc and some more wo");
    Keys({VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "'abc and some more wo");
  }
  ViewProgramEnd();
}

}  // namespace
