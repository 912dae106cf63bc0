// The fill handle in the started program, as a user drags it: the lower-
// right corner of the selected block (or of the pointer's cell) dragged down
// or right stretches the block and fill by example continues it (a number
// counts on), its outline following the pointer with the fill
// handle's shape; dragged back into the block it shrinks it and clears the
// cells given up; past the pane's bottom edge it scrolls on the capture
// timer's ticks (the frame's timer, on the test clock); Undo takes a fill
// back; onto protected cells it is refused and changes nothing.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <string>

#include "attrstore.h"
#include "cellmetrics.h"
#include "error.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "undo.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using namespace mouse_points;

struct Guard {
  Guard() { alarm(120); }
} g_guard;

DWORD g_clock = 300000;
// Every message a step of its own on the test clock; a press comes a second
// after what went before, so that no press is taken for a double click.
void Mouse(POINT p, UINT message) {
  g_clock += message == WM_LBUTTONDOWN ? 1000 : 10;
  WinLayerTestSetTicks(g_clock, 0);
  UserInjectMouse(p.x, p.y, message);
  Settle();
}

CellAddr A(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

// The fill handle of the block ending at (column, row): inside the cell's
// lower-right corner.
POINT Handle(int column, int row) {
  Layout();
  return AreaPoint(ColumnLeftX(column) + ColumnWidthUnits(column) - 2, RowTopY(row) + WorkRowHeightUnits(row) - 1);
}

::testing::AssertionResult Selected(CellAddr start, CellAddr end) {
  RangeDesc d{};
  if (SelectionCount() != 1 || !SelectionFirstRange(&d))
    return ::testing::AssertionFailure() << SelectionCount() << " ranges selected";
  if (d.start != start || d.end != end)
    return ::testing::AssertionFailure() << "selected " << CellAddrColumn(d.start) << "," << CellAddrRow(d.start) << " to "
                                         << CellAddrColumn(d.end) << "," << CellAddrRow(d.end);
  return ::testing::AssertionSuccess();
}

HCURSOR Shape(int id) { return LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(id)); }

void Enter(int column, int row, const char* text) {
  Mouse(CellPoint(column, row), WM_LBUTTONDOWN);
  Mouse(CellPoint(column, row), WM_LBUTTONUP);
  Chars(text);
  Keys({VK_RETURN});
}

TEST(EntryMouseFill, TheFillHandleStretchesAndShrinksTheBlock) {
  WinLayerTestSetTicks(g_clock, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(Area(), HWND(0));
  Enter(0, 0, "1");
  Enter(0, 1, "2");
  {
    SCOPED_TRACE("the handle of A1..A2 dragged down to A5 continues the series");
    Mouse(CellPoint(0, 0), WM_LBUTTONDOWN);
    Mouse(CellPoint(0, 1), WM_MOUSEMOVE);
    Mouse(CellPoint(0, 1), WM_LBUTTONUP);
    ASSERT_TRUE(Selected(A(0, 0), A(0, 1)));
    Mouse(Handle(0, 1), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), Shape(49)) << "the fill handle's shape over the corner";
    Mouse(Handle(0, 1), WM_LBUTTONDOWN);
    EXPECT_EQ(CellPointerAddress(), A(0, 0)) << "the press does not move the pointer";
    Mouse(CellPoint(0, 3), WM_MOUSEMOVE);
    Mouse(CellPoint(1, 4), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), Shape(49)) << "and while it is dragged";
    EXPECT_EQ(Contents(A(0, 2)), "") << "nothing is filled before the release";
    UserFlushPaint();
    const std::string out = std::string(VLX_TEST_TMP) + "/mousefill_drag_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
    Mouse(CellPoint(1, 4), WM_LBUTTONUP);
    EXPECT_EQ(Contents(A(0, 2)), "3");
    EXPECT_EQ(Contents(A(0, 3)), "4");
    EXPECT_EQ(Contents(A(0, 4)), "5");
    EXPECT_EQ(Contents(A(1, 2)), "") << "the block grows along one axis only";
    EXPECT_TRUE(Selected(A(0, 0), A(0, 4))) << "the block reached is the selection";
    EXPECT_EQ(MouseCapturing(), 0);
  }
  {
    SCOPED_TRACE("dragged back into the block the handle shrinks it and clears the cells given up");
    Mouse(Handle(0, 4), WM_LBUTTONDOWN);
    Mouse(CellPoint(0, 2), WM_MOUSEMOVE);
    Mouse(CellPoint(0, 2), WM_LBUTTONUP);
    EXPECT_EQ(Contents(A(0, 2)), "3");
    EXPECT_EQ(Contents(A(0, 3)), "");
    EXPECT_EQ(Contents(A(0, 4)), "");
    EXPECT_TRUE(Selected(A(0, 0), A(0, 2)));
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Contents(A(0, 4)), "5") << "Undo gives the cleared cells back";
  }
  {
    SCOPED_TRACE("the pointer's cell alone dragged right counts on from it; Undo takes the fill back");
    Enter(2, 0, "7");
    ASSERT_EQ(SelectionCount(), 0);
    Mouse(Handle(2, 0), WM_LBUTTONDOWN);
    Mouse(CellPoint(4, 0), WM_MOUSEMOVE);
    Mouse(CellPoint(4, 0), WM_LBUTTONUP);
    EXPECT_EQ(Contents(A(3, 0)), "8");
    EXPECT_EQ(Contents(A(4, 0)), "9");
    EXPECT_TRUE(Selected(A(2, 0), A(4, 0)));
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Contents(A(3, 0)), "");
    EXPECT_EQ(Contents(A(4, 0)), "");
  }
  {
    SCOPED_TRACE("held past the bottom edge the drag scrolls on every tick of the capture timer");
    Mouse(CellPoint(2, 0), WM_LBUTTONDOWN);
    Mouse(CellPoint(2, 0), WM_LBUTTONUP);
    ASSERT_EQ(CurrentPositionSelect()->topRow, 0);
    Mouse(Handle(2, 0), WM_LBUTTONDOWN);
    Layout();
    const int below = g_paneLayoutMetrics.y1 + 20;
    Mouse(AreaPoint(ColumnLeftX(2) + 5, below), WM_MOUSEMOVE);
    const int first = CurrentPositionSelect()->topRow;
    EXPECT_GE(first, 1) << "the move past the edge scrolls";
    for (int t = 1; t <= 3; ++t) {
      g_clock += 60;
      WinLayerTestSetTicks(g_clock, 0);
      // The timer runs on the frame window.
      PostMessage(g_frameHandles.frame, WM_TIMER, kMouseCaptureTimer, 0);
      Settle();
    }
    EXPECT_EQ(CurrentPositionSelect()->topRow, first + 3) << "and so does every tick";
    PostMessage(g_frameHandles.frame, WM_TIMER, kMouseCaptureTimer, 0);
    Settle();
    EXPECT_EQ(CurrentPositionSelect()->topRow, first + 3) << "a tick before the clock moved on scrolls nothing";
    Layout();
    const int last = RowAtY(g_paneLayoutMetrics.y1 - 1);
    Mouse(AreaPoint(ColumnLeftX(2) + 5, below), WM_LBUTTONUP);
    EXPECT_EQ(Contents(A(2, last)), std::to_string(7 + last)) << "the fill reaches the row shown at the edge";
    EXPECT_EQ(Contents(A(2, last + 1)), "");
    EXPECT_TRUE(Selected(A(2, 0), A(2, last)));
    EXPECT_EQ(MouseCapturing(), 0);
  }
  {
    SCOPED_TRACE("a fill onto protected cells is refused: nothing changes and the selection stays");
    Keys({VK_HOME});
    ASSERT_EQ(CurrentPositionSelect()->topRow, 0);
    SheetAttrRecordGet(0)->defaultWord |= kAttrProtected;
    ClearError();
    Mouse(CellPoint(0, 0), WM_LBUTTONDOWN);
    Mouse(CellPoint(0, 1), WM_MOUSEMOVE);
    Mouse(CellPoint(0, 1), WM_LBUTTONUP);
    ASSERT_TRUE(Selected(A(0, 0), A(0, 1)));
    Mouse(Handle(0, 1), WM_LBUTTONDOWN);
    Mouse(CellPoint(0, 3), WM_MOUSEMOVE);
    Mouse(CellPoint(0, 3), WM_LBUTTONUP);
    EXPECT_EQ(ErrorRecord()->message, kMsgCellProtected);
    EXPECT_EQ(Contents(A(0, 2)), "3") << "what the first fill wrote stays";
    EXPECT_EQ(Contents(A(0, 3)), "4");
    EXPECT_TRUE(Selected(A(0, 0), A(0, 1)));
    ClearError();
    SheetAttrRecordGet(0)->defaultWord &= ~kAttrProtected;
  }
  ViewProgramEnd();
  WinLayerTestRealClock();
}

}  // namespace
