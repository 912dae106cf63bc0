// The mouse on the worksheet in the started program, as a user clicks: a
// click moves the cell pointer, a click while a formula is typed points at
// the cell (a drag at a range), a drag selects a range and scrolls the pane
// at its edge on the capture timer's ticks (the test clock), the column
// letters, row numbers and the corner select whole columns, rows and the
// sheet, Ctrl adds a range and Shift stretches one from the pointer. Then
// the pixel-to-column and pixel-to-row table of the laid-out pane.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <string>

#include "cellmetrics.h"
#include "panel.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "run_bound.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using namespace mouse_points;


void Hold(BYTE vk, bool down) {
  UserInjectKey(vk, down ? TRUE : FALSE);
  Settle();
}

CellAddr A(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

::testing::AssertionResult Selected(CellAddr start, CellAddr end) {
  RangeDesc d{};
  if (!SelectionFirstRange(&d)) return ::testing::AssertionFailure() << "nothing selected";
  if (d.start != start || d.end != end)
    return ::testing::AssertionFailure() << "selected " << CellAddrColumn(d.start) << "," << CellAddrRow(d.start) << " to "
                                         << CellAddrColumn(d.end) << "," << CellAddrRow(d.end);
  return ::testing::AssertionSuccess();
}

int LeftColumn() { return CurrentPositionSelect()->leftColumn; }

TEST(EntryMouse, ClicksAndDragsOnTheSheet) {
  WinLayerTestSetTicks(100000, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(Area(), HWND(0));
  {
    SCOPED_TRACE("a click moves the cell pointer to the cell");
    ClickAt(CellPoint(1, 2));
    EXPECT_EQ(CellPointerAddress(), A(1, 2));
    Settle();
    EXPECT_STREQ(PanelAddressText(), "A:B3");
    EXPECT_EQ(SelectionFirstRange(nullptr), 0) << "a click selects no range";
    ClickAt(CellPoint(4, 0));
    EXPECT_EQ(CellPointerAddress(), A(4, 0));
    ClickAt(CellPoint(1, 2));
  }
  {
    SCOPED_TRACE("while a formula is typed a click points at the cell");
    Chars("+");
    ClickAt(CellPoint(3, 4));
    EXPECT_EQ(CellPointerAddress(), A(3, 4)) << "the pointer shows the pointed cell";
    Chars("*2");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(A(1, 2)), "+D5*2");
    EXPECT_EQ(CellPointerAddress(), A(1, 2)) << "back on the entry's cell";
  }
  {
    SCOPED_TRACE("a drag while pointing points at the range");
    Keys({VK_RIGHT});
    Chars("@SUM(");
    MouseAt(CellPoint(0, 5), WM_LBUTTONDOWN);
    MouseAt(CellPoint(1, 6), WM_MOUSEMOVE);
    MouseAt(CellPoint(1, 7), WM_MOUSEMOVE);
    MouseAt(CellPoint(1, 7), WM_LBUTTONUP);
    Chars(")");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(A(2, 2)), "@SUM(A6..B8)");
    EXPECT_EQ(CellPointerAddress(), A(2, 2));
  }
  {
    SCOPED_TRACE("while pointing a press near a frame border points from the line's cell at the pane's edge");
    SelectCells(3, 3, 4, 4);
    ASSERT_EQ(SelectionCount(), 1);
    ASSERT_EQ(CellPointerAddress(), A(3, 3));
    Chars("+");
    Layout();
    const PaneMetrics m = g_paneLayoutMetrics;
    // Two pixels right of the border between B and C is no column: C's top cell.
    ClickAt(AreaPoint(ColumnLeftX(2) + 2, (m.y0 + m.yc) / 2));
    EXPECT_EQ(CellPointerAddress(), A(2, 0));
    EXPECT_EQ(SelectionCount(), 0) << "a press without Shift or Ctrl takes the selection away";
    Chars("+");
    // One pixel below the border above row 5 is no row: its cell in the left column.
    Layout();
    ClickAt(AreaPoint((m.x0 + m.xc) / 2, RowTopY(4) + 1));
    EXPECT_EQ(CellPointerAddress(), A(0, 4));
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(A(3, 3)), "+C1+A5");
    ClickAt(CellPoint(1, 2));
  }
  {
    SCOPED_TRACE("a drag selects the range from the pressed cell; the pointer stays there");
    MouseAt(CellPoint(1, 1), WM_LBUTTONDOWN);
    EXPECT_EQ(CellPointerAddress(), A(1, 1));
    MouseAt(CellPoint(2, 2), WM_MOUSEMOVE);
    EXPECT_TRUE(Selected(A(1, 1), A(2, 2)));
    MouseAt(CellPoint(3, 3), WM_MOUSEMOVE);
    MouseAt(CellPoint(3, 3), WM_LBUTTONUP);
    EXPECT_TRUE(Selected(A(1, 1), A(3, 3)));
    EXPECT_EQ(CellPointerAddress(), A(1, 1));
    EXPECT_EQ(MouseCapturing(), 0) << "the release ends the capture";
    UserFlushPaint();
    const std::string out = std::string(VLX_TEST_TMP) + "/mouse_drag_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
    // A click elsewhere takes the selection away.
    ClickAt(CellPoint(0, 0));
    EXPECT_EQ(SelectionFirstRange(nullptr), 0);
    EXPECT_EQ(CellPointerAddress(), A(0, 0));
  }
  {
    SCOPED_TRACE("a press held past the right edge scrolls one column per tick of the capture timer");
    ASSERT_EQ(LeftColumn(), 0);
    MouseAt(CellPoint(0, 1), WM_LBUTTONDOWN);
    Layout();
    const int right = g_paneLayoutMetrics.x1;
    const int y = RowTopY(1) + 2;
    MouseAt(AreaPoint(right + 20, y), WM_MOUSEMOVE);
    EXPECT_EQ(LeftColumn(), 1) << "the move past the edge scrolls once";
    for (int t = 1; t <= 3; ++t) {
      WinLayerTestSetTicks(100000 + 60 * t, 0);
      PostMessage(Area(), WM_TIMER, kMouseCaptureTimer, 0);
      Settle();
    }
    EXPECT_EQ(LeftColumn(), 4) << "and every tick once more";
    PostMessage(Area(), WM_TIMER, kMouseCaptureTimer, 0);
    Settle();
    EXPECT_EQ(LeftColumn(), 4) << "a timer message before the clock moved on scrolls nothing";
    Layout();
    RangeDesc d{};
    ASSERT_TRUE(SelectionFirstRange(&d));
    EXPECT_EQ(CellAddrColumn(d.end), static_cast<unsigned>(ColumnAtX(g_paneLayoutMetrics.x1 - 1)))
        << "the selection reaches the column shown at the edge";
    EXPECT_EQ(CellAddrRow(d.end), 1u);
    MouseAt(AreaPoint(right + 20, y), WM_LBUTTONUP);
    WinLayerTestSetTicks(100000 + 60 * 5, 0);
    PostMessage(Area(), WM_TIMER, kMouseCaptureTimer, 0);
    Settle();
    EXPECT_EQ(LeftColumn(), 4) << "after the release the ticks scroll no more";
    EXPECT_EQ(CellPointerAddress(), A(0, 1)) << "the pointer stayed on the pressed cell";
    Keys({VK_HOME});
    EXPECT_EQ(LeftColumn(), 0);
  }
  {
    SCOPED_TRACE("the column letters, the row numbers and the corner select whole columns, rows, the sheet");
    Layout();
    const PaneMetrics m = g_paneLayoutMetrics;
    const int letters = (m.y0 + m.yc) / 2;
    ClickAt(AreaPoint(ColumnLeftX(2) + ColumnWidthUnits(2) / 2, letters));
    EXPECT_TRUE(Selected(A(2, 0), A(2, 8191)));
    EXPECT_EQ(CellPointerAddress(), A(2, 0));
    const int numbers = (m.x0 + m.xc) / 2;
    ClickAt(AreaPoint(numbers, RowTopY(3) + WorkRowHeightUnits(3) / 2));
    EXPECT_TRUE(Selected(A(0, 3), A(255, 3)));
    EXPECT_EQ(CellPointerAddress(), A(0, 3));
    // Dragging along the letters stretches the columns.
    MouseAt(AreaPoint(ColumnLeftX(1) + ColumnWidthUnits(1) / 2, letters), WM_LBUTTONDOWN);
    MouseAt(AreaPoint(ColumnLeftX(3) + ColumnWidthUnits(3) / 2, letters), WM_MOUSEMOVE);
    MouseAt(AreaPoint(ColumnLeftX(3) + ColumnWidthUnits(3) / 2, letters), WM_LBUTTONUP);
    EXPECT_TRUE(Selected(A(1, 0), A(3, 8191)));
    // Two pixels from the border between C and D is the border, which sizes
    // columns elsewhere: nothing is selected anew; three pixels selects D.
    const int border = ColumnLeftX(3);
    ClickAt(AreaPoint(border + 2, letters));
    EXPECT_TRUE(Selected(A(1, 0), A(3, 8191)));
    ClickAt(AreaPoint(border + 3, letters));
    EXPECT_TRUE(Selected(A(3, 0), A(3, 8191)));
    ClickAt(AreaPoint(numbers, letters));
    EXPECT_TRUE(Selected(A(0, 0), A(255, 8191)));
    ClickAt(CellPoint(0, 0));
    EXPECT_EQ(SelectionFirstRange(nullptr), 0);
  }
  {
    SCOPED_TRACE("Ctrl adds a range, Shift stretches one from the pointer");
    ClickAt(CellPoint(1, 1));
    Hold(VK_SHIFT, true);
    ClickAt(CellPoint(3, 4));
    Hold(VK_SHIFT, false);
    EXPECT_TRUE(Selected(A(1, 1), A(3, 4)));
    EXPECT_EQ(CellPointerAddress(), A(1, 1)) << "Shift keeps the pointer";
    Hold(VK_CONTROL, true);
    SelectCells(5, 6, 6, 7);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(SelectionCount(), 2);
    EXPECT_TRUE(Selected(A(5, 6), A(6, 7))) << "the added range is the active one";
    EXPECT_EQ(CellPointerAddress(), A(5, 6));
    UserFlushPaint();
    const std::string out = std::string(VLX_TEST_TMP) + "/mouse_ctrl_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
    uint16_t cursor = 0;
    RangeDesc first{};
    ASSERT_TRUE(SelectionRangeNext(1, &cursor, &first));
    EXPECT_EQ(CellAddr(first.start), A(1, 1));
    EXPECT_EQ(CellAddr(first.end), A(3, 4));
    // Ctrl with nothing selected keeps the pointer's cell as a range.
    ClickAt(CellPoint(0, 0));
    Hold(VK_CONTROL, true);
    ClickAt(CellPoint(2, 2));
    Hold(VK_CONTROL, false);
    EXPECT_EQ(SelectionCount(), 2);
    ASSERT_TRUE(SelectionRangeNext(1, &cursor, &first));
    EXPECT_EQ(CellAddr(first.start), A(0, 0));
    EXPECT_EQ(CellAddr(first.end), A(0, 0));
    ClickAt(CellPoint(0, 0));
  }
  {
    SCOPED_TRACE("pixel to column and row: hidden and wide columns, the frame, past the last");
    SheetViewPos* p = CurrentPositionSelect();
    p->widths[1] = 0;    // B hidden
    p->widths[2] = 30;   // C wide
    Layout();
    const PaneMetrics m = g_paneLayoutMetrics;
    const int u = m.columnUnit;
    const int a = p->widths[0] * u;
    struct Case {
      int x;
      int column;
    } columns[] = {
        {m.xc, 0},                 // the first pixel of A
        {m.xc + a - 1, 0},         // its last
        {m.xc + a, 2},             // then C: B is hidden
        {m.xc + a + 30 * u - 1, 2},
        {m.xc + a + 30 * u, 3},
        {m.x0, 0},                 // the row numbers count as the left edge
    };
    for (const Case& c : columns) EXPECT_EQ(ColumnAtX(c.x), c.column) << "x " << c.x;
    EXPECT_EQ(MouseHitLast().toLeft, m.x0 - m.xc) << "the distance is kept from the point itself";
    const int h = WorkRowHeightUnits(0);
    struct RowCase {
      int y;
      int row;
    } rows[] = {{m.yc, 0}, {m.yc + h - 1, 0}, {m.yc + h, 1}, {m.y0, 0}};
    for (const RowCase& c : rows) EXPECT_EQ(RowAtY(c.y), c.row) << "y " << c.y;
    ColumnAtX(m.xc + a + 5);
    EXPECT_EQ(MouseHitLast().toLeft, 5);
    EXPECT_EQ(MouseHitLast().toRight, 30 * u - 5);
    // The pane scrolled to its last columns: a point past column 256 is
    // past the last.
    p->widths[1] = p->widths[0];
    p->widths[2] = p->widths[0];
    p->leftColumn = 254;
    Layout();
    const int w = p->widths[254] * g_paneLayoutMetrics.columnUnit;
    EXPECT_EQ(ColumnAtX(g_paneLayoutMetrics.xc + w), 255);
    EXPECT_EQ(ColumnAtX(g_paneLayoutMetrics.xc + w + p->widths[255] * g_paneLayoutMetrics.columnUnit), 256);
    EXPECT_EQ(ColumnAtX(g_paneLayoutMetrics.xc - 1), 253) << "left of the cells: the column before the first";
    p->leftColumn = 0;
  }
  ViewProgramEnd();
  WinLayerTestRealClock();
}

}  // namespace
