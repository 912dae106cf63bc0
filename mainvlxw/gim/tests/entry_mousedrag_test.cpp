// The mouse on the worksheet's borders, split boxes and the selection's
// border in the started program, as a user drags them: a column border
// dragged sets the width (undone by Undo), dragged far to the left hides the
// column, double-clicked fits it; a row border likewise; the selection's
// border dragged moves the cells (with Ctrl copies them), whole columns or
// rows with their lines, refused onto themselves; a split box
// dragged splits the window, dropped near the edge clears the split; and the
// pointer's shape over each of them. The double-click time runs on the test
// clock.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "attrstore.h"
#include "cellmetrics.h"
#include "error.h"
#include "fmtutil.h"
#include "menus.h"
#include "panel.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "undo.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using namespace mouse_points;

// The global instance is built before the test body runs, so the alarm covers the whole process:
// if a drag's modal loop waits for a message that never comes, SIGALRM ends the run after 120
// seconds.
struct Guard {
  Guard() { alarm(120); }
} g_guard;

// The middle of a child box of the window (a split box), on the screen.
POINT BoxPoint(int box) {
  RECT r{};
  GetWindowRect(CurrentWorksheetWindow()->children->box[box], &r);
  return POINT{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
}

// Shared by every step and only ever moved forward. It starts well above zero, and the test sets
// it before the program starts, so no handler meets a time that runs backwards.
DWORD g_clock = 200000;
// Every message a step of its own on the test clock, 10 ms apart; a press
// comes a second after what went before, so that only a double click asked
// for is one.
void Mouse(POINT p, UINT message) {
  // A click from 200000 presses at 201000 and releases at 201010. WM_LBUTTONDBLCLK takes the short
  // branch, so a double click asked for lands 20 ms after the first press.
  g_clock += message == WM_LBUTTONDOWN ? 1000 : 10;
  // The clock has to move before the message goes in, because the handler may read the time while
  // it deals with the message.
  WinLayerTestSetTicks(g_clock, 0);
  UserInjectMouse(p.x, p.y, message);
  Settle();
}
void Click(POINT p) {
  Mouse(p, WM_LBUTTONDOWN);
  Mouse(p, WM_LBUTTONUP);
}
// Press, one move to the midpoint, one move to the target, then the release there. From x 100 to x
// 140 the middle move is at 120, so the drag code sees the pointer travel before it arrives.
void Drag(POINT from, POINT to) {
  Mouse(from, WM_LBUTTONDOWN);
  Mouse(POINT{static_cast<int16_t>((from.x + to.x) / 2), static_cast<int16_t>((from.y + to.y) / 2)}, WM_MOUSEMOVE);
  Mouse(to, WM_MOUSEMOVE);
  Mouse(to, WM_LBUTTONUP);
}
// The window system makes a press a double click when it follows one near it
// on the same window within the double-click time (its own clock): a click
// on the window's corner box (which does nothing) comes between presses that
// must stay single.
void Apart() { Click(BoxPoint(kBoxCorner)); }
// The key stays down until the matching call with false. Every use in the test is paired, since a
// modifier left down would turn later plain clicks into adding or stretching ones.
void Hold(BYTE vk, bool down) {
  UserInjectKey(vk, down ? TRUE : FALSE);
  Settle();
}

// Zero-based column and row on the first sheet: A(2, 3) is the cell C4.
CellAddr A(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

// In width units, not pixels; 0 means the column is hidden. It is read afresh at each call, so it
// shows the state after a drag or an Undo.
int Width(int column) { return CurrentPositionSelect()->widths[column]; }
// The low 12 bits hold the height and the top bit says that it was set by hand: 0x800E reads as
// height 14, fixed.
int Height(int row) { return RowHeightGet(0, row) & 0x0FFF; }
bool HeightFixed(int row) { return (RowHeightGet(0, row) & 0x8000) != 0; }

// LoadCursor gives back the same handle for a cursor resource already loaded, which is why the
// test can compare handles with GetCursor.
HCURSOR Shape(int id) { return LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(id)); }

// The recorded commands since the last clear(). Blocks clear the log just before the gesture they
// check, so that its size counts that gesture alone.
std::vector<std::string>& Macros() { return ViewLog().macros; }

// The process id in the name keeps runs that share the temporary directory from overwriting each
// other's pictures.
std::string Png(const char* name) {
  return std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
}

// The blocks run in order on one program and one sheet, so each starts from what the one before
// left. That is why most of them undo their change and later ones first click A1 to drop a
// selection.
TEST(EntryMouseDrag, BordersSplitBoxesAndTheSelectionsBorder) {
  WinLayerTestSetTicks(g_clock, 0);
  // A double click asked for is one whatever the machine's speed.
  const UINT doubleClick = GetDoubleClickTime();
  // With a minute allowed, two presses at one place nearly always pair up on the window system's
  // own clock. That makes Apart() necessary between presses meant to be single.
  SetDoubleClickTime(60000);
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(Area(), HWND(0));
  Layout();
  const PaneMetrics m = g_paneLayoutMetrics;
  // Halfway down the strip of column letters, and below it halfway across the row numbers. Points
  // built from these two land on the frame and not on a cell.
  const int letters = (m.y0 + m.yc) / 2;
  const int numbers = (m.x0 + m.xc) / 2;
  // Pixels for one unit of column width: moving a border by 5 * unit changes the width by 5.
  const int unit = m.columnUnit;
  {
    SCOPED_TRACE("the pointer's shape follows what lies under it");
    struct Case {
      const char* what;
      POINT at;
      int shape;   // 0: none of the sheet's own
    } cases[] = {
        {"right border of C in the letters", AreaPoint(ColumnLeftX(3) - 1, letters), 30},
        {"two pixels right of it", AreaPoint(ColumnLeftX(3) + 2, letters), 30},
        {"three pixels right of it", AreaPoint(ColumnLeftX(3) + 3, letters), 0},
        {"left border of A", AreaPoint(ColumnLeftX(0) + 1, letters), 0},
        {"bottom border of row 3", AreaPoint(numbers, RowTopY(3) - 1), 31},
        {"middle of row 3's number", AreaPoint(numbers, RowTopY(2) + WorkRowHeightUnits(2) / 2), 0},
        {"the pointer cell's top edge", AreaPoint(ColumnLeftX(0) + 20, RowTopY(0) + 1), 28},
        {"the pointer cell's lower right", AreaPoint(ColumnLeftX(1) - 2, RowTopY(1) - 1), 49},
        {"the middle of a cell", CellPoint(2, 2), 0},
        {"the split box of panes one above the other", BoxPoint(kBoxVSplit), 31},
        {"the split box of panes side by side", BoxPoint(kBoxHSplit), 30},
    };
    for (const Case& c : cases) {
      // The arrow is put back before each move, so a shape left over from the previous case cannot
      // make this one pass.
      SetCursor(LoadCursor(0, IDC_ARROW));
      Mouse(c.at, WM_MOUSEMOVE);
      if (c.shape)
        EXPECT_EQ(GetCursor(), Shape(c.shape)) << c.what;
      else
        for (int id : {28, 30, 31, 49, 51}) EXPECT_NE(GetCursor(), Shape(id)) << c.what << " shows " << id;
    }
    Hold(VK_CONTROL, true);
    Mouse(AreaPoint(ColumnLeftX(0) + 20, RowTopY(0) + 1), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), Shape(51)) << "Ctrl over the selection's border";
    Hold(VK_SHIFT, true);
    // One pixel beside the last point, so this is a real move, yet still on the same top edge.
    Mouse(AreaPoint(ColumnLeftX(0) + 21, RowTopY(0) + 1), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), Shape(54)) << "Ctrl and Shift";
    Hold(VK_SHIFT, false);
    Hold(VK_CONTROL, false);
  }
  {
    SCOPED_TRACE("dragging a column border sets the width; Undo puts it back");
    Apart();
    // Taken from C but also compared with D below, which relies on both columns having the same
    // width at the start.
    const int before = Width(2);
    Macros().clear();
    const int border = ColumnLeftX(3);
    // Two pixels right of the border between C and D still sizes C.
    Mouse(AreaPoint(border + 2, letters), WM_LBUTTONDOWN);
    // A stop on the way. The final width comes from the whole travel: pressed at border + 2 and
    // released at border + 5 * unit + 2, the pointer has gone exactly 5 units.
    Mouse(AreaPoint(border + 20, letters), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), Shape(30)) << "the border's shape while dragging";
    UserFlushPaint();
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, Png("mousedrag_width").c_str()));
    Mouse(AreaPoint(border + 5 * unit + 2, letters), WM_MOUSEMOVE);
    Mouse(AreaPoint(border + 5 * unit + 2, letters), WM_LBUTTONUP);
    EXPECT_EQ(Width(2), before + 5);
    EXPECT_EQ(Width(3), before) << "D keeps its width";
    ASSERT_EQ(Macros().size(), 1u);
    // Ranges are recorded as column,row..column,row, counted from zero, so [2,0..2,8191] is all
    // 8192 rows of column C.
    EXPECT_EQ(Macros()[0], "{<3925> " + std::to_string(before + 5) + ";[2,0..2,8191]}");
    EXPECT_EQ(MouseCapturing(), 0);
    EXPECT_EQ(CellPointerAddress(), A(0, 0)) << "the pointer stays";
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Width(2), before);
  }
  {
    SCOPED_TRACE("a click on a border, released at once, changes nothing and selects nothing");
    Apart();
    Macros().clear();
    Layout();
    // The click below must select nothing; that check would mean little if a selection were
    // already there.
    ASSERT_EQ(SelectionFirstRange(nullptr), 0) << "nothing selected before";
    Click(AreaPoint(ColumnLeftX(3) - 1, letters));
    EXPECT_EQ(Macros().size(), 0u);
    EXPECT_EQ(SelectionFirstRange(nullptr), 0);
    EXPECT_EQ(MouseCapturing(), 0);
  }
  {
    SCOPED_TRACE("the wholly selected columns take the width together");
    Apart();
    const int before = Width(1);
    Layout();
    Click(AreaPoint(ColumnLeftX(1) + ColumnWidthUnits(1) / 2, letters));
    Hold(VK_SHIFT, true);
    Click(AreaPoint(ColumnLeftX(2) + ColumnWidthUnits(2) / 2, letters));
    Hold(VK_SHIFT, false);
    Macros().clear();
    Layout();
    const int border = ColumnLeftX(3);
    // Pressed one pixel left of the border, the pointer travels 2 * unit + 1 pixels. The odd pixel
    // is less than a whole unit, so the widths grow by 2.
    Drag(AreaPoint(border - 1, letters), AreaPoint(border + 2 * unit, letters));
    EXPECT_EQ(Width(1), before + 2);
    EXPECT_EQ(Width(2), before + 2);
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3925> " + std::to_string(before + 2) + ";[1,0..2,8191]}");
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Width(1), before);
    // Drops the selection of B and C; otherwise the next drag of C's border would act on both
    // columns.
    Click(CellPoint(0, 0));
  }
  {
    SCOPED_TRACE("dragging C's border past its left edge by more than its width hides C");
    Apart();
    Macros().clear();
    Layout();
    const int left = ColumnLeftX(2), w = ColumnWidthUnits(2);
    // With C's left edge at 100 and a width of 70, the press is at 169 and the release at 28,
    // which is 72 pixels left of the edge and so more than the column's own width.
    Drag(AreaPoint(ColumnLeftX(3) - 1, letters), AreaPoint(left - w - 2, letters));
    EXPECT_EQ(Width(2), 0);
    EXPECT_NE(Width(1), 0) << "B was not passed";
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3974> [2,0..2,8191]}");
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_NE(Width(2), 0);
  }
  {
    SCOPED_TRACE("a double click on a column border fits the column to its entries");
    Apart();
    Keys({VK_HOME});
    // The label goes into C1, the column whose border is double-clicked.
    for (int i = 0; i < 2; ++i) Keys({VK_RIGHT});
    Chars("A label far wider than a column");
    Keys({VK_RETURN});
    Keys({VK_HOME});
    // Read after the entry is made, so the growth checked below is due to the double click and not
    // to the typing.
    const int before = Width(2);
    Macros().clear();
    Layout();
    const POINT border = AreaPoint(ColumnLeftX(3) - 1, letters);
    Mouse(border, WM_LBUTTONDOWN);
    Mouse(border, WM_LBUTTONUP);
    // Takes the place of the second press, in the order Windows sends a double click: down, up,
    // double click, up.
    Mouse(border, WM_LBUTTONDBLCLK);
    Mouse(border, WM_LBUTTONUP);
    EXPECT_GT(Width(2), before + 10);
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3927>}");
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Width(2), before);
  }
  {
    SCOPED_TRACE("dragging a row border sets the height in points; a double click makes it fit again");
    Apart();
    Layout();
    const int before = Height(2);
    const int16_t rowUnit = ZoomUnitsGet().rowUnit;
    Macros().clear();
    const int bottom = RowTopY(3) - 1;
    // A rowUnit of 150 would make the 12 points 18 pixels.
    const int grow = MulDivRound(12, rowUnit, 100);   // 12 points more, in pixels
    Drag(AreaPoint(numbers, bottom), AreaPoint(numbers, bottom + grow));
    const int after = Height(2);
    // Turning points into pixels and back rounds, so the result may be one point off. The recorded
    // command is compared with the height really reached, not with before + 12.
    EXPECT_NEAR(after, before + 12, 1);
    EXPECT_TRUE(HeightFixed(2));
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3973> " + std::to_string(after) + ";[0,2..255,2]}");
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Height(2), before);
    Apart();
    // Undo has given the row its old height, so the same pixel is its lower border again. This
    // second drag fixes the height once more, to give the double click something to take away.
    Drag(AreaPoint(numbers, bottom), AreaPoint(numbers, bottom + grow));
    Macros().clear();
    Apart();
    // The row is taller now, so its lower border has to be found again.
    Layout();
    const POINT border = AreaPoint(numbers, RowTopY(3) - 1);
    Mouse(border, WM_LBUTTONDOWN);
    Mouse(border, WM_LBUTTONUP);
    Mouse(border, WM_LBUTTONDBLCLK);
    Mouse(border, WM_LBUTTONUP);
    EXPECT_EQ(Height(2), before);
    EXPECT_FALSE(HeightFixed(2)) << "the row follows its fonts again";
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3990>}");
  }
  {
    SCOPED_TRACE("a press on a border held past the double-click time without moving is a drag");
    Apart();
    const int before = Width(4);
    Layout();
    const POINT border = AreaPoint(ColumnLeftX(5) - 1, letters);
    Mouse(border, WM_LBUTTONDOWN);
    // Adds the 60000 ms set at the start without sending a message, so the one-pixel move that
    // follows comes too late for the press to be half of a double click.
    g_clock += GetDoubleClickTime();
    POINT near = border, later = border;
    near.x = static_cast<int16_t>(near.x + 1);
    later.x = static_cast<int16_t>(AreaPoint(ColumnLeftX(4) + ColumnWidthUnits(4) + 3 * unit, letters).x);
    Mouse(near, WM_MOUSEMOVE);
    Mouse(later, WM_MOUSEMOVE);
    Mouse(later, WM_LBUTTONUP);
    EXPECT_EQ(Width(4), before + 3);
    EXPECT_EQ(UndoPerform(), 0);
  }
  {
    SCOPED_TRACE("the selection's border dragged moves the cells; Undo moves them back");
    Apart();
    Keys({VK_HOME});
    Chars("42");
    Keys({VK_RETURN});
    Keys({VK_HOME});
    // With nothing selected, the pointer cell's own border is the one that can be dragged.
    Click(CellPoint(0, 0));
    Layout();
    Macros().clear();
    // On the top edge, well away from the lower right corner, which shows another shape.
    const POINT edge = AreaPoint(ColumnLeftX(0) + 20, RowTopY(0) + 1);
    Mouse(edge, WM_LBUTTONDOWN);
    EXPECT_EQ(GetCursor(), Shape(36)) << "the moving shape";
    Mouse(CellPoint(2, 4), WM_MOUSEMOVE);
    Mouse(CellPoint(3, 5), WM_MOUSEMOVE);
    UserFlushPaint();
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, Png("mousedrag_move").c_str()));
    Mouse(CellPoint(3, 5), WM_LBUTTONUP);
    EXPECT_EQ(Contents(A(3, 5)), "42");
    EXPECT_EQ(Contents(A(0, 0)), "");
    EXPECT_EQ(CellPointerAddress(), A(3, 5)) << "the pointer goes with the cells";
    ASSERT_EQ(Macros().size(), 1u);
    // The destination is recorded first and the source second.
    EXPECT_EQ(Macros()[0], "{<3731> [3,5..3,5];[0,0..0,0]}");
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Contents(A(0, 0)), "42");
    EXPECT_EQ(Contents(A(3, 5)), "");
  }
  {
    SCOPED_TRACE("with Ctrl at the drop the selected range is copied, the drop range recorded first");
    Apart();
    Keys({VK_HOME});
    Chars("7");
    Keys({VK_DOWN});
    Keys({VK_HOME});
    // A2..B3 selected, the pointer on A2.
    Mouse(CellPoint(0, 1), WM_LBUTTONDOWN);
    Mouse(CellPoint(1, 2), WM_MOUSEMOVE);
    Mouse(CellPoint(1, 2), WM_LBUTTONUP);
    Keys({VK_HOME});
    Click(CellPoint(0, 0));
    Mouse(CellPoint(0, 1), WM_LBUTTONDOWN);
    Mouse(CellPoint(1, 2), WM_MOUSEMOVE);
    Mouse(CellPoint(1, 2), WM_LBUTTONUP);
    RangeDesc d{};
    ASSERT_TRUE(SelectionFirstRange(&d));
    Layout();
    Macros().clear();
    // Ctrl is held from before the press until after the release, because the drop decides between
    // copying and moving.
    Hold(VK_CONTROL, true);
    const POINT edge = AreaPoint(ColumnLeftX(0) + 2, RowTopY(1) + WorkRowHeightUnits(1) / 2);
    Mouse(edge, WM_LBUTTONDOWN);
    EXPECT_EQ(GetCursor(), Shape(35)) << "the copying shape";
    // The point has the same offset within E7 as the press had in A2, four columns right and five
    // rows down, so A2..B3 lands on E7..F8, recorded as [4,6..5,7].
    Mouse(AreaPoint(ColumnLeftX(4) + 2, RowTopY(6) + WorkRowHeightUnits(6) / 2), WM_MOUSEMOVE);
    Mouse(AreaPoint(ColumnLeftX(4) + 2, RowTopY(6) + WorkRowHeightUnits(6) / 2), WM_LBUTTONUP);
    Hold(VK_CONTROL, false);
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3730> [4,6..5,7];[0,1..1,2]}");
    EXPECT_EQ(Contents(A(4, 6)), Contents(A(0, 1)));
    ASSERT_TRUE(SelectionFirstRange(&d));
    EXPECT_EQ(CellAddr(d.start), A(4, 6)) << "the copy is selected";
    EXPECT_EQ(CellAddr(d.end), A(5, 7));
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Contents(A(4, 6)), "");
    Click(CellPoint(0, 0));
  }
  {
    SCOPED_TRACE("whole columns or rows dragged by the selection's border move with their lines; Undo puts them back");
    // Markers: b..g in row 10 of columns B..G, r2..r8 in column H of rows 2..8.
    const int markerRow = 9, markerColumn = 7;
    for (int c = 1; c <= 6; ++c) {
      // The markers are clicked in neighbouring cells of one window, so each needs a click
      // elsewhere before it to stay a single click.
      Apart();
      Click(CellPoint(c, markerRow));
      Chars(std::string(1, static_cast<char>('a' + c)).c_str());
      Keys({VK_RETURN});
    }
    for (int r = 1; r <= 7; ++r) {
      Apart();
      Click(CellPoint(markerColumn, r));
      Chars(("r" + std::to_string(r + 1)).c_str());
      Keys({VK_RETURN});
    }
    const std::string columnsBefore = "bcdefg", rowsBefore = "2345678";
    // One character for each of columns B to G, the last of the entry, as labels carry a prefix.
    // An empty cell gives "?", so the string keeps its length and every letter keeps its place.
    const auto columnsNow = [&] {
      std::string t;
      for (int c = 1; c <= 6; ++c) {
        const std::string m = Contents(A(c, markerRow));   // with its label prefix
        t += m.empty() ? "?" : m.substr(m.size() - 1);
      }
      return t;
    };
    const auto rowsNow = [&] {
      std::string t;
      for (int r = 1; r <= 7; ++r) {
        const std::string m = Contents(A(markerColumn, r));
        t += m.empty() ? "?" : m.substr(m.size() - 1);
      }
      return t;
    };
    const int rowMiddle = 4;   // the row of presses on columns
    const int columnMiddle = 3;
    // Each accepted move is recorded in three steps: room is made at the drop, the cells move
    // there, and the old lines go. C..D dropped on F move to 5..6, then slide to 3..4 once the old
    // columns are gone. E..F dropped on B are first pushed from 4..5 to 6..7, which is why the
    // source reads [6,0..7,8191].
    struct Case {
      const char* what;
      bool columns;
      int first, last;   // the lines selected
      int drop;          // the line the first of them is dropped on
      const char* after;
      std::vector<std::string> macros;
      // The first of the moved lines once everything has closed up; -1 marks a drop that is
      // refused.
      int selectedFirst;   // the lines selected afterwards
    } cases[] = {
        {"columns C..D dropped on F go after E", true, 2, 3, 5, "becdfg",
         {"{<3877> [5,0..6,8191]}", "{<3731> [5,0..6,8191];[2,0..3,8191]}", "{<3982> [2,0..3,8191]}"}, 3},
        {"columns E..F dropped on B go before B", true, 4, 5, 1, "efbcdg",
         {"{<3877> [1,0..2,8191]}", "{<3731> [1,0..2,8191];[6,0..7,8191]}", "{<3982> [6,0..7,8191]}"}, 1},
        {"rows 3..4 dropped on row 6 go after row 5", false, 2, 3, 5, "2534678",
         {"{<3878> [0,5..255,6]}", "{<3731> [0,5..255,6];[0,2..255,3]}", "{<3983> [0,2..255,3]}"}, 3},
        {"rows 6..7 dropped on row 2 go before row 2", false, 5, 6, 1, "6723458",
         {"{<3878> [0,1..255,2]}", "{<3731> [0,1..255,2];[0,7..255,8]}", "{<3983> [0,7..255,8]}"}, 1},
        {"columns C..D dropped on D are refused", true, 2, 3, 3, "bcdefg", {}, -1},
        {"rows 3..4 dropped on row 4 are refused", false, 2, 3, 3, "2345678", {}, -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Apart();
      Layout();
      // The lines selected by their letters or numbers, the last with Shift.
      const auto frame = [&](int line) {
        return c.columns ? AreaPoint(ColumnLeftX(line) + ColumnWidthUnits(line) / 2, letters)
                         : AreaPoint(numbers, RowTopY(line) + WorkRowHeightUnits(line) / 2);
      };
      Click(frame(c.first));
      Hold(VK_SHIFT, true);
      Click(frame(c.last));
      Hold(VK_SHIFT, false);
      RangeDesc d{};
      ASSERT_TRUE(SelectionFirstRange(&d));
      ASSERT_EQ(CellAddr(d.start), c.columns ? A(c.first, 0) : A(0, c.first));
      ASSERT_EQ(CellAddr(d.end), c.columns ? A(c.last, kRowsWithHeights - 1) : A(255, c.last));
      Layout();
      Macros().clear();
      // A refused case looks at the error record, so an earlier error must not be left in it.
      ClearError();
      // Pressed on the first line's leading edge inside the cells, dropped on the line asked for.
      const POINT edge = c.columns ? AreaPoint(ColumnLeftX(c.first) + 1, RowTopY(rowMiddle) + 3)
                                   : AreaPoint(ColumnLeftX(columnMiddle) + 3, RowTopY(c.first) + 1);
      // The press is on the first selected line, so the drop line says where that first line goes.
      const POINT drop = c.columns ? CellPoint(c.drop, rowMiddle) : CellPoint(columnMiddle, c.drop);
      Mouse(edge, WM_LBUTTONDOWN);
      EXPECT_EQ(GetCursor(), Shape(36)) << "the moving shape";
      Mouse(drop, WM_MOUSEMOVE);
      Mouse(drop, WM_LBUTTONUP);
      EXPECT_EQ(c.columns ? columnsNow() : rowsNow(), c.after);
      EXPECT_EQ(Macros(), c.macros);
      // A refused drop must leave its error message and no recorded command. Undo is skipped, as
      // this case changed nothing that could be taken back.
      if (c.selectedFirst < 0) {
        EXPECT_EQ(int(ErrorRecord()->message), 9450);
        ClearError();
        continue;
      }
      ASSERT_TRUE(SelectionFirstRange(&d));
      const int n = c.last - c.first;
      EXPECT_EQ(CellAddr(d.start), c.columns ? A(c.selectedFirst, 0) : A(0, c.selectedFirst))
          << "the moved lines are selected";
      EXPECT_EQ(CellAddr(d.end),
                c.columns ? A(c.selectedFirst + n, kRowsWithHeights - 1) : A(255, c.selectedFirst + n));
      // A single Undo must reverse all three recorded steps together.
      EXPECT_EQ(UndoPerform(), 0);
      EXPECT_EQ(c.columns ? columnsNow() : rowsNow(), c.columns ? columnsBefore : rowsBefore) << "after Undo";
    }
    Apart();
    Click(CellPoint(0, 0));
  }
  {
    SCOPED_TRACE("the split boxes dragged into the sheet split the window; dropped near the edge, clear it");
    Apart();
    WindowRec* w = CurrentWorksheetWindow();
    const SheetWindowChildren* c = w->children;
    RECT area{};
    GetClientRect(Area(), &area);
    Macros().clear();
    const int y = 10 * c->lineHeight + c->lineHeight / 2;
    Mouse(BoxPoint(kBoxVSplit), WM_LBUTTONDOWN);
    Mouse(AreaPoint(area.right / 2, y - 30), WM_MOUSEMOVE);
    Mouse(AreaPoint(area.right / 2, y), WM_MOUSEMOVE);
    UserFlushPaint();
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, Png("mousedrag_split").c_str()));
    Mouse(AreaPoint(area.right / 2, y), WM_LBUTTONUP);
    EXPECT_EQ(g_currentView.paneCount, 2);
    EXPECT_EQ(PaneLayoutKind(), 1);
    EXPECT_EQ(g_currentView.panes[1].frameTop, 10 + 4);
    ASSERT_EQ(Macros().size(), 2u);
    EXPECT_EQ(Macros()[0], "{<3900> \"<7041>\";\"<7312>\"}");
    // Tests only how the command begins; the position after it is left open.
    EXPECT_EQ(Macros()[1].rfind("{<3900> \"<7042>\";", 0), 0u) << Macros()[1];
    UserFlushPaint();
    EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, Png("mousedrag_split_done").c_str()));
    // The side box: the panes side by side instead, from text column 20.
    Macros().clear();
    // The middle of text column 20 in the same way. The recorded command carries this pixel value,
    // while the pane's frameLeft is counted in text columns.
    const int x = 20 * c->charWidth + c->charWidth / 2;
    Drag(BoxPoint(kBoxHSplit), AreaPoint(x, area.bottom / 2));
    EXPECT_EQ(PaneLayoutKind(), 2);
    EXPECT_EQ(g_currentView.panes[1].frameLeft, 20 + 4);
    ASSERT_EQ(Macros().size(), 2u);
    EXPECT_EQ(Macros()[0], "{<3900> \"<7041>\";\"<7313>\"}");
    EXPECT_EQ(Macros()[1], "{<3900> \"<7044>\";" + std::to_string(x) + "}");
    // Dropped at text column 5 it clears the split.
    Macros().clear();
    // The drag before also pressed this split box, so a click elsewhere has to come between.
    Apart();
    Drag(BoxPoint(kBoxHSplit), AreaPoint(5 * c->charWidth + 1, area.bottom / 2));
    EXPECT_EQ(g_currentView.paneCount, 1);
    ASSERT_EQ(Macros().size(), 1u);
    EXPECT_EQ(Macros()[0], "{<3900> \"<7041>\";\"<7315>\"}");
  }
  {
    SCOPED_TRACE("a right click leaves the pointer, and opens no menu while a formula is typed");
    Apart();
    const POINT at = CellPoint(2, 3);
    // Injected directly, not through Mouse(), so the test clock stands still for right clicks.
    UserInjectMouse(at.x, at.y, WM_RBUTTONDOWN);
    UserInjectMouse(at.x, at.y, WM_RBUTTONUP);
    Settle();
    EXPECT_EQ(CellPointerAddress(), A(0, 0));
    // Zeroed after the first right click, so anything found there later can come only from the one
    // made during the formula.
    QuickMenu().x = QuickMenu().y = 0;
    // The formula goes into B1, leaving A1 alone.
    Keys({VK_RIGHT});
    Chars("@SUM(");
    UserInjectMouse(at.x, at.y, WM_RBUTTONDOWN);
    UserInjectMouse(at.x, at.y, WM_RBUTTONUP);
    Settle();
    EXPECT_EQ(QuickMenu().x, 0) << "no menu while a formula is typed";
    SCOPED_TRACE("while pointing, the frame's corner points at the whole sheet");
    Layout();
    Click(AreaPoint((g_paneLayoutMetrics.x0 + g_paneLayoutMetrics.xc) / 2,
                    (g_paneLayoutMetrics.y0 + g_paneLayoutMetrics.yc) / 2));
    Chars(")");
    Keys({VK_RETURN});
    // IV is column 256, so the reference covers all 256 columns and 8192 rows.
    EXPECT_EQ(Contents(A(1, 0)), "@SUM(A1..IV8192)");
  }
  ViewProgramEnd();
  // Put back after the program has ended, so that it runs to its end with the test's double-click
  // time and clock.
  SetDoubleClickTime(doubleClick);
  WinLayerTestRealClock();
}

}  // namespace
