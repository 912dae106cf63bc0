// What the user sees of the selection in the started program: a drag
// selects a range that shows inverted, Ctrl and a drag add a second range
// beside it, the pointer shows as a frame with the cell visible inside, a
// click elsewhere takes the ranges' highlight away, and the scroll bar and
// the keys scroll the view with the highlight moving along with its cells.
// The window is captured to pictures and its pixels read where the
// highlight must be.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/user.h>

#include <string>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "view.h"
#include "viewrec.h"

namespace {

using namespace mouse_points;

CellAddr A(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

void Hold(BYTE vk, bool down) {
  UserInjectKey(vk, down ? TRUE : FALSE);
  Settle();
}

// The pixel of the sheet area in the middle of a cell, or on its left edge
// inside the pointer's frame.
COLORREF PixelAt(int x, int y) {
  HDC dc = GetDC(Area());
  const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  ReleaseDC(Area(), dc);
  return c;
}
COLORREF Middle(int column, int row) {
  Layout();
  return PixelAt(ColumnLeftX(column) + ColumnWidthUnits(column) / 2, RowTopY(row) + WorkRowHeightUnits(row) / 2);
}
COLORREF FrameOf(int column, int row) {
  Layout();
  return PixelAt(ColumnLeftX(column) + 2, RowTopY(row) + WorkRowHeightUnits(row) / 2);
}

void Picture(const char* name) {
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/highlight_" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str())) << out;
}

int TopRow() { return CurrentPositionSelect()->topRow; }
int LeftColumn() { return CurrentPositionSelect()->leftColumn; }

TEST(EntryHighlight, TheSelectionShowsInvertedAndFollowsTheView) {
  WinLayerTestSetTicks(100000, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(Area(), HWND(0));
  UserFlushPaint();
  const COLORREF paper = Middle(6, 6);
  {
    SCOPED_TRACE("a drag selects B2..C4: it shows inverted, the pointer framed on B2");
    SelectCells(1, 1, 2, 3);
    UserFlushPaint();
    EXPECT_NE(Middle(2, 3), paper) << "a selected cell shows inverted";
    EXPECT_NE(Middle(2, 1), paper);
    EXPECT_EQ(Middle(1, 1), paper) << "the pointer's cell shows its contents inside the frame";
    EXPECT_NE(FrameOf(1, 1), paper);
    EXPECT_EQ(Middle(4, 3), paper) << "outside the range";
    Picture("one");
  }
  {
    SCOPED_TRACE("Ctrl and a drag add E6..F8: both ranges show");
    Hold(VK_CONTROL, true);
    SelectCells(4, 5, 5, 7);
    Hold(VK_CONTROL, false);
    ASSERT_EQ(SelectionCount(), 2);
    UserFlushPaint();
    EXPECT_NE(Middle(2, 3), paper) << "the first range keeps its highlight";
    EXPECT_NE(Middle(5, 7), paper) << "the added range shows";
    EXPECT_EQ(Middle(4, 5), paper) << "the pointer moved to the added range's first cell";
    EXPECT_EQ(Middle(1, 1), Middle(2, 2)) << "the old pointer cell is inverted with its range";
    EXPECT_EQ(Middle(3, 4), paper) << "between the ranges";
    Picture("two");
  }
  {
    SCOPED_TRACE("Enter walks the pointer inside the selection; only its frame moves");
    Keys({VK_RETURN});
    EXPECT_EQ(CellPointerAddress(), A(4, 6));
    UserFlushPaint();
    EXPECT_NE(Middle(4, 5), paper);
    EXPECT_EQ(Middle(4, 6), paper);
    EXPECT_NE(Middle(2, 3), paper);
  }
  {
    SCOPED_TRACE("the scroll bar's arrow scrolls a row: the highlight moves with its cells");
    WindowRec* w = CurrentWorksheetWindow();
    ASSERT_NE(w->children->vbar[0], HWND(0));
    SendMessage(w->window, WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, w->children->vbar[0]));
    Settle();
    ASSERT_EQ(TopRow(), 1);
    UserFlushPaint();
    EXPECT_NE(Middle(2, 3), paper) << "C4 is still selected where it now shows";
    EXPECT_NE(Middle(5, 7), paper);
    EXPECT_EQ(Middle(4, 8), paper) << "below the second range";
    // Row 1 went above the pane; row 9 shows unselected.
    EXPECT_EQ(Middle(5, 8), paper);
    Picture("scrolled");
    SendMessage(w->window, WM_VSCROLL, SB_LINEUP, MAKELPARAM(0, w->children->vbar[0]));
    Settle();
    ASSERT_EQ(TopRow(), 0);
  }
  {
    SCOPED_TRACE("a click elsewhere takes the highlight of both ranges away");
    ClickAt(CellPoint(7, 10));
    EXPECT_EQ(SelectionCount(), 0);
    UserFlushPaint();
    EXPECT_EQ(Middle(2, 3), paper);
    EXPECT_EQ(Middle(5, 7), paper);
    EXPECT_EQ(Middle(7, 10), paper);
    EXPECT_NE(FrameOf(7, 10), paper) << "the pointer's frame is on the clicked cell";
    Picture("cleared");
  }
  {
    SCOPED_TRACE("the keys scroll the view: the pointer's frame goes with it");
    Keys({VK_NEXT});
    EXPECT_GT(TopRow(), 0);
    UserFlushPaint();
    const int row = static_cast<int>(CellAddrRow(CellPointerAddress()));
    EXPECT_NE(FrameOf(7, row), paper);
    EXPECT_EQ(Middle(7, row), paper);
    Keys({VK_HOME});
    EXPECT_EQ(TopRow(), 0);
    EXPECT_EQ(LeftColumn(), 0);
    UserFlushPaint();
    EXPECT_NE(FrameOf(0, 0), paper);
    EXPECT_EQ(FrameOf(7, 10), paper) << "no frame is left behind";
  }
  ViewProgramEnd();
}

}  // namespace
