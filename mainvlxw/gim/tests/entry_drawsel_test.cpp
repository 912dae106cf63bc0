// Drawn objects on the sheet of the started program: every kind of line
// shape and a group painted in the worksheet window; a click selects an
// object and shows its handles, Shift adds, dragging moves and dragging a
// handle sizes, and Edit > Undo puts a move back. The sheet is captured
// with one object selected (DRAW_CAPTURE_KEEP=1 keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "cell_typed.h"
#include "cellmetrics.h"
#include "ctlobject.h"
#include "drawn_objects.h"
#include "drawtool.h"
#include "mouse_points.h"
#include "objselect.h"
#include "program_keys.h"
#include "run_bound.h"
#include "undo.h"
#include "view.h"

namespace {

using namespace drawn_objects;
using namespace mouse_points;

constexpr WPARAM kEditUndo = 1040, kGraphNew = 1120;

// Erases and paints the whole window before returning. The TRUE has the background erased too, so
// ink left by handles or by an object's former place is not counted afterwards. UpdateWindow has
// the paint done at once instead of waiting in the queue.
void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

// The blocks share one sheet and build on one another, so their order matters: a selection, a size
// or a place left by one block is what the next one starts from. Where Edit > Undo is used, no
// other change may come between it and the change it is to take back.
TEST(EntryDrawSel, ObjectsArePaintedPickedAndDragged) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  // The moves and turns below are taken back through Edit > Undo, so undo has to be on before the
  // first change is made.
  if (UndoState() == kUndoOff) {
    ASSERT_EQ(UndoEnable(), 0);
  }
  // Two windows are in play: sheet is the one Repaint invalidates, area the one whose pixels are
  // counted and in which the rectangles of BoxOf are measured.
  const HWND sheet = ActiveSheet();
  const HWND area = Area();
  ASSERT_NE(area, HWND(0));
  // The points run from 0 to 100 across the block and from 0 to 100 down it, whatever its size:
  // {50, 0} is the middle of the top edge. The arrow from {0, 100} to {100, 0} with its head last
  // thus points to the top right, which the flip below relies on.
  struct Kind {
    const char* name;
    RangeBounds block;
    Points points;
    uint8_t ends, smoothing, pattern;
  };
  // The order is fixed, as later blocks take the line, arrow, rectangle and ellipse by index 0, 1,
  // 2 and 4. Rectangle, rounded box and ellipse have the same four corners and differ in
  // smoothing: 0, 1 and 2.
  const Kind kinds[] = {
      {"line", Block(0, 1, 0, 3), {{0, 0}, {100, 100}}, 0, 0, 0},
      {"arrow", Block(1, 1, 1, 3), {{0, 100}, {100, 0}}, kLineArrowLast, 0, 0},
      {"rectangle", Block(2, 1, 2, 3), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 0, 43},
      {"rounded box", Block(3, 1, 3, 3), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 1, 0},
      {"ellipse", Block(4, 1, 4, 3), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 2, 123},
      {"arc", Block(0, 5, 0, 7), {{0, 0}, {70, 30}, {100, 100}}, kLineArc, 2, 0},
      {"polygon", Block(1, 5, 1, 7), {{50, 0}, {100, 40}, {80, 100}, {20, 100}, {0, 40}}, kLineClosed, 0, 200},
      {"polyline", Block(2, 5, 2, 7), {{0, 100}, {30, 0}, {60, 100}, {100, 0}}, kLineArrowFirst | kLineArrowLast, 0, 0},
  };
  std::vector<DrawObject*> objects;
  for (const Kind& k : kinds) objects.push_back(LineShapeOn(k.block, k.points, k.ends, k.smoothing, k.pattern, 43));
  // A button and a text block as the drawing tools make them.
  Layout();
  // The controls are made and changed between this call and LayerWorkEnd, which is given the same
  // 31. If it fails, the test stops before anything is made.
  ASSERT_EQ(LayerWorkBegin(31), 0);
  DrawObject* button = ControlObjectMake(kSubButton, ColumnLeftX(6) + 4, RowTopY(1) + 4, ColumnLeftX(7) + 60, RowTopY(3));
  DrawObject* text = ControlObjectMake(kSubTextBlock, ColumnLeftX(6) + 4, RowTopY(4) + 4, ColumnLeftX(8) + 20, RowTopY(7));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(text, nullptr);
  ControlObjectTextSet(text, "Drawn objects over the cells");
  // With the selected flag cleared on both, the ink counted next is that of the objects themselves
  // and not of handles around them.
  text->flags = uint8_t(text->flags & ~kDrawSelected);
  button->flags = uint8_t(button->flags & ~kDrawSelected);
  LayerWorkEnd(0, 31);
  Repaint(sheet);
  // More than ten black pixels is a low floor: it shows that something was drawn in the box, not
  // that the shape is right. The pictures are there for that.
  EXPECT_GT(Black(area, BoxOf(button)), 10) << "the button is painted";
  EXPECT_GT(Black(area, BoxOf(text)), 10) << "the text block is painted";
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    // The pointers were stored unchecked. They are checked here, where the trace names the kind
    // that failed, and before the lines below use some of them by index.
    ASSERT_NE(objects[i], nullptr);
    const RECT box = BoxOf(objects[i]);
    EXPECT_LT(box.left, box.right);
    EXPECT_GT(Black(area, box), 10) << "its outline is painted";
  }
  Capture(area, "drawsel_kinds");

  // These pointers are used to the end, also after an undo, so the checks count on undo putting
  // the old placement back into the same object.
  DrawObject* box = objects[2];
  DrawObject* ellipse = objects[4];
  DrawObject* line = objects[0];
  // Measured anew at each call, so it follows an object that was moved or sized. A point stored
  // before a drag is the old centre once the drag is over.
  auto centre = [&](DrawObject* o) {
    const RECT b = BoxOf(o);
    return AreaPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  };
  auto selected = [](DrawObject* o) { return (o->flags & kDrawSelected) != 0; };
  {
    SCOPED_TRACE("a click selects the object under it and shows its handles");
    const RECT b = BoxOf(box);
    // A square of nine pixels around the bottom-right corner: with right at 100 it covers 96 to
    // 104. The box's own outline already leaves ink there, so the count is compared with the one
    // taken before the click and not with zero.
    const RECT corner{int16_t(b.right - 4), int16_t(b.bottom - 4), int16_t(b.right + 5), int16_t(b.bottom + 5)};
    Repaint(sheet);
    const int before = Black(area, corner);
    ClickAt(centre(box));
    EXPECT_TRUE(selected(box));
    EXPECT_FALSE(selected(ellipse));
    // Read before any Repaint, so this sees the handles the click itself brought up. The second
    // reading, after Repaint, sees those the painting of the sheet draws.
    EXPECT_NE(Black(area, corner), before) << "a handle at its corner";
    Repaint(sheet);
    EXPECT_NE(Black(area, corner), before) << "the handles stay when the sheet is painted again";
  }
  {
    SCOPED_TRACE("Shift adds; a click on another object selects it alone");
    UserInjectKey(VK_SHIFT, TRUE);
    ClickAt(centre(ellipse));
    // Shift has to be up, and its release handled, before the line is clicked; otherwise that
    // click would add the line to the selection instead of replacing it.
    UserInjectKey(VK_SHIFT, FALSE);
    Settle();
    EXPECT_TRUE(selected(box));
    EXPECT_TRUE(selected(ellipse));
    EXPECT_EQ(SelectedObjectCount(0, 1), 2);
    // The line has no fill, but its box's centre lies on the segment from {0, 0} to {100, 100}, so
    // this click hits it.
    ClickAt(centre(line));
    EXPECT_TRUE(selected(line));
    EXPECT_FALSE(selected(box));
    EXPECT_FALSE(selected(ellipse));
  }
  {
    SCOPED_TRACE("an unfilled line is hit near its segment only");
    const RECT b = BoxOf(line);
    // The line runs from top left to bottom right, so the top-right corner of its box is the
    // emptiest place in it. The line is still selected from the block before; the miss also has to
    // clear that.
    ClickAt(AreaPoint(b.right - 6, b.top + 6));
    EXPECT_FALSE(selected(line)) << "the empty corner of its box";
    EXPECT_EQ(SelectedObjectCount(0, 1), 0);
  }
  {
    SCOPED_TRACE("a press that shakes by a few pixels selects without moving");
    const DrawObjectPlacement was = box->placement;
    const POINT p = centre(box);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 2), int16_t(p.y + 1)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x + 2), int16_t(p.y + 1)}, WM_LBUTTONUP);
    EXPECT_TRUE(selected(box));
    EXPECT_EQ(std::memcmp(&was, &box->placement, sizeof was), 0);
  }
  const RECT home = BoxOf(box);
  const DrawObjectPlacement homePlace = box->placement;
  {
    SCOPED_TRACE("dragging moves the object; Edit > Undo puts it back");
    const POINT p = centre(box);
    MouseAt(p, WM_LBUTTONDOWN);
    // Two moves in one drag show that the distance is taken from the press and not added up: the
    // end is expected at 160 and 60, not at 200 and 80.
    MouseAt(POINT{int16_t(p.x + 40), int16_t(p.y + 20)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x + 160), int16_t(p.y + 60)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x + 160), int16_t(p.y + 60)}, WM_LBUTTONUP);
    Repaint(sheet);
    const RECT moved = BoxOf(box);
    EXPECT_NEAR(moved.left, home.left + 160, 2);
    EXPECT_NEAR(moved.top, home.top + 60, 2);
    EXPECT_NEAR(moved.right - moved.left, home.right - home.left, 2) << "the same size";
    // The placement is kept by cells, so a move of 160 pixels has to show in the start column too,
    // not just in the pixels.
    EXPECT_GT(int(box->placement.startColumn), int(homePlace.startColumn)) << "anchored to the cells it lies on";
    EXPECT_GT(Black(area, moved), 10) << "painted at its new place";
    EXPECT_TRUE(selected(box));
    Menu(kEditUndo);
    Repaint(sheet);
    const RECT back = BoxOf(box);
    // Exact, where the drag was allowed two pixels: undo brings back the stored placement and does
    // not drag the box back.
    EXPECT_EQ(back.left, home.left);
    EXPECT_EQ(back.top, home.top);
    EXPECT_EQ(int(box->placement.startColumn), int(homePlace.startColumn));
  }
  {
    SCOPED_TRACE("dragging the bottom-right handle sizes the object from its top-left corner");
    ClickAt(centre(box));
    ASSERT_TRUE(selected(box));
    const RECT b = BoxOf(box);
    // The right and bottom of a RECT lie just outside it, so one less is the last pixel of the
    // box.
    const POINT h = AreaPoint(b.right - 1, b.bottom - 1);
    MouseAt(h, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(h.x + 30), int16_t(h.y + 24)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(h.x + 30), int16_t(h.y + 24)}, WM_LBUTTONUP);
    Repaint(sheet);
    const RECT sized = BoxOf(box);
    EXPECT_NEAR(sized.left, b.left, 1);
    EXPECT_NEAR(sized.top, b.top, 1);
    EXPECT_NEAR(sized.right, b.right + 30, 2);
    EXPECT_NEAR(sized.bottom, b.bottom + 24, 2);
  }
  {
    SCOPED_TRACE("Shift on a corner handle keeps the proportions");
    const RECT b = BoxOf(box);
    const int w = b.right - b.left, hgt = b.bottom - b.top;
    const POINT h = AreaPoint(b.right - 1, b.bottom - 1);
    UserInjectKey(VK_SHIFT, TRUE);
    MouseAt(h, WM_LBUTTONDOWN);
    // The mouse asks for half the width more but only four pixels of height. A box of 100 by 50
    // would become 150 by 54 if stretched freely, a ratio of 2.78 against 2, well beyond the 0.1
    // allowed. This sizing is not undone; later blocks measure the box as it is now.
    MouseAt(POINT{int16_t(h.x + w / 2), int16_t(h.y + 4)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(h.x + w / 2), int16_t(h.y + 4)}, WM_LBUTTONUP);
    UserInjectKey(VK_SHIFT, FALSE);
    Repaint(sheet);
    const RECT sized = BoxOf(box);
    const int nw = sized.right - sized.left, nh = sized.bottom - sized.top;
    EXPECT_NEAR(double(nw) / nh, double(w) / hgt, 0.1);
    EXPECT_GT(nh, hgt) << "the smaller stretch decides";
  }
  {
    SCOPED_TRACE("the right button gives a drag up");
    const DrawObjectPlacement was = box->placement;
    const POINT p = centre(box);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 50), int16_t(p.y + 50)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x + 50), int16_t(p.y + 50)}, WM_RBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 50), int16_t(p.y + 50)}, WM_RBUTTONUP);
    // The left button is still down when the drag is given up. Its release must not drop the box
    // at the mouse's last place, so the placement is compared only after it.
    MouseAt(POINT{int16_t(p.x + 50), int16_t(p.y + 50)}, WM_LBUTTONUP);
    EXPECT_EQ(std::memcmp(&was, &box->placement, sizeof was), 0);
  }
  {
    SCOPED_TRACE("a quarter turn stands the box on its side about its centre; undo lays it down");
    ClickAt(centre(box));
    ASSERT_TRUE(selected(box));
    Repaint(sheet);
    const RECT was = BoxOf(box);
    ASSERT_EQ(TransformModeCommand(kTransformQuarter), 0);
    Repaint(sheet);
    const RECT turned = BoxOf(box);
    EXPECT_NEAR(turned.right - turned.left, was.bottom - was.top, 3);
    EXPECT_NEAR(turned.bottom - turned.top, was.right - was.left, 3);
    // The swapped sides alone would also fit a turn about a corner, so the centre is checked as
    // well. A box of 80 by 60 about (100, 100) goes from 60..140 across and 70..130 down to
    // 70..130 across and 60..140 down.
    EXPECT_NEAR((turned.left + turned.right) / 2, (was.left + was.right) / 2, 2);
    EXPECT_NEAR((turned.top + turned.bottom) / 2, (was.top + was.bottom) / 2, 2);
    EXPECT_GT(Black(area, turned), 10);
    Capture(area, "drawsel_turned");
    Menu(kEditUndo);
    Repaint(sheet);
    const RECT back = BoxOf(box);
    EXPECT_EQ(back.left, was.left);
    EXPECT_EQ(back.right, was.right);
  }
  {
    SCOPED_TRACE("a flip turns the arrow over within its box");
    DrawObject* arrow = objects[1];
    ClickAt(centre(arrow));
    ASSERT_TRUE(selected(arrow));
    Repaint(sheet);
    const RECT was = BoxOf(arrow);
    const RECT topRight{int16_t(was.right - 8), was.top, was.right, int16_t(was.top + 8)};
    const RECT topLeft{was.left, was.top, int16_t(was.left + 8), int16_t(was.top + 8)};
    // Counted with the arrow selected and freshly painted, as it is again after the flip, so
    // handles in these corners weigh on both readings alike.
    const int headBefore = Black(area, topRight), leftBefore = Black(area, topLeft);
    ASSERT_EQ(TransformModeCommand(kTransformFlipX), 0);
    Repaint(sheet);
    const RECT flipped = BoxOf(arrow);
    EXPECT_NEAR(flipped.left, was.left, 1);
    EXPECT_NEAR(flipped.right, was.right, 1);
    EXPECT_GT(Black(area, topLeft), leftBefore + 5) << "the head is at the top left now";
    EXPECT_LT(Black(area, topRight), headBefore) << "and no longer at the top right";
  }
  {
    SCOPED_TRACE("a free turn follows the mouse until a press gives the point");
    ClickAt(centre(box));
    ASSERT_TRUE(selected(box));
    Repaint(sheet);
    const RECT was = BoxOf(box);
    const DrawObjectPlacement placed = box->placement;
    ASSERT_EQ(TransformModeCommand(kTransformRotate), 0);
    const POINT c = centre(box);
    MouseAt(POINT{int16_t(c.x + 30), int16_t(c.y + 30)}, WM_MOUSEMOVE);
    EXPECT_EQ(std::memcmp(&placed, &box->placement, sizeof placed), 0) << "nothing turns before the press";
    // The angle is taken at the centre, not from where the mouse was before: from the diagonal
    // point (30, 30) to straight below would be 45 degrees, and the sides would not swap.
    ClickAt(POINT{int16_t(c.x), int16_t(c.y + 40)});
    Repaint(sheet);
    const RECT turned = BoxOf(box);
    EXPECT_NEAR(turned.right - turned.left, was.bottom - was.top, 3) << "a point straight below turns it a quarter";
    Menu(kEditUndo);
    Repaint(sheet);
  }
  {
    SCOPED_TRACE("the selection tool's rubber band selects what lies inside it");
    ASSERT_EQ(LayerSelectCommand(kLayerSelectTool, 0), 0);
    const RECT e = BoxOf(ellipse);
    // The band starts six pixels outside the ellipse, so the press meets no object, and it ends
    // six pixels past the opposite corner, so the ellipse lies wholly inside.
    MouseAt(AreaPoint(e.left - 6, e.top - 6), WM_LBUTTONDOWN);
    MouseAt(AreaPoint(e.right + 6, e.bottom + 6), WM_MOUSEMOVE);
    MouseAt(AreaPoint(e.right + 6, e.bottom + 6), WM_LBUTTONUP);
    EXPECT_TRUE(selected(ellipse));
    EXPECT_EQ(SelectedObjectCount(0, 1), 1);
    // Leaves the selection tool, so that presses in the next blocks pick and drag objects again.
    DrawModeEnd(1);
  }
  {
    SCOPED_TRACE("a group paints its members and moves with them");
    DrawObject* a = LineShapeOn(Block(4, 5, 4, 7), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 2, 0, 15,
                                255, false);
    DrawObject* b = LineShapeOn(Block(5, 5, 5, 7), {{0, 100}, {50, 0}, {100, 100}}, kLineClosed, 0, 60, 43, 255, false);
    DrawObject* group = GroupOf({a, b}, 7);
    ASSERT_NE(group, nullptr);
    Repaint(sheet);
    EXPECT_GT(Black(area, BoxOf(a)), 10) << "its first member";
    EXPECT_GT(Black(area, BoxOf(b)), 10) << "its second member";
    // The first member is measured while the second is clicked and dragged, so its new place can
    // only come from the group moving as one.
    const RECT was = BoxOf(a);
    ClickAt(centre(b));
    EXPECT_TRUE(selected(group)) << "a click on a member selects the group";
    const POINT p = centre(b);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x), int16_t(p.y + 60)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x), int16_t(p.y + 60)}, WM_LBUTTONUP);
    Repaint(sheet);
    EXPECT_NEAR(BoxOf(a).top, was.top + 60, 2) << "its members moved with it";
    EXPECT_GT(Black(area, BoxOf(a)), 10);
  }
  {
    SCOPED_TRACE("a chart made by Graph > New is selected, moved and sized with the mouse");
    const char* values[] = {"5", "9", "7", "12"};
    // The values go into A15 to A18, rows being counted from 0, and are selected before the
    // command runs.
    for (unsigned r = 0; r < 4; ++r) CellPutTyped(MakeCellAddr(0, 0, 14 + r), values[r]);
    SelectCells(0, 14, 0, 17);
    Menu(kGraphNew);
    Repaint(sheet);
    DrawObject* chart = nullptr;
    // The menu command hands back no object, so the chart is looked up by its kind in the sheet's
    // list. The walk goes to the end and would keep the last of several; one has been made here.
    for (DrawObject* o = SheetDisplayRecord(0)->objects; o != nullptr; o = o->next)
      if (o->kind == kDrawChart) chart = o;
    ASSERT_NE(chart, nullptr);
    const RECT was = BoxOf(chart);
    ClickAt(centre(chart));
    EXPECT_TRUE(selected(chart));
    const POINT p = centre(chart);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 100), int16_t(p.y - 20)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(p.x + 100), int16_t(p.y - 20)}, WM_LBUTTONUP);
    Repaint(sheet);
    const RECT moved = BoxOf(chart);
    EXPECT_NEAR(moved.left, was.left + 100, 2);
    EXPECT_NEAR(moved.top, was.top - 20, 2);
    // Its top-left handle: its bottom-right corner lies past the window.
    const POINT h = AreaPoint(moved.left, moved.top);
    MouseAt(h, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(h.x + 40), int16_t(h.y + 30)}, WM_MOUSEMOVE);
    MouseAt(POINT{int16_t(h.x + 40), int16_t(h.y + 30)}, WM_LBUTTONUP);
    Repaint(sheet);
    const RECT sized = BoxOf(chart);
    // The reverse of sizing by the bottom-right handle: left and top follow the mouse, so the
    // chart gets 40 narrower and 30 lower in height while right and bottom hold.
    EXPECT_NEAR(sized.left, moved.left + 40, 2);
    EXPECT_NEAR(sized.top, moved.top + 30, 2);
    EXPECT_NEAR(sized.right, moved.right, 2) << "the far corner stays";
    EXPECT_NEAR(sized.bottom, moved.bottom, 2);
    Capture(area, "drawsel_chart");
  }
  ClickAt(centre(box));
  {
    SCOPED_TRACE("Esc gives a drag up; an arrow moves it a pixel");
    ClickAt(centre(box));
    Repaint(sheet);
    const RECT was = BoxOf(box);
    const POINT p = centre(box);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 30), int16_t(p.y + 30)}, WM_MOUSEMOVE);
    Keys({VK_ESCAPE});
    // The release after Esc must not finish the drag that was given up. As the box has not moved,
    // p is still its centre for the next press.
    MouseAt(POINT{int16_t(p.x + 30), int16_t(p.y + 30)}, WM_LBUTTONUP);
    Repaint(sheet);
    EXPECT_EQ(BoxOf(box).left, was.left) << "Esc left it where it was";
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(POINT{int16_t(p.x + 30), int16_t(p.y)}, WM_MOUSEMOVE);
    Keys({VK_RIGHT});
    // The release is given at 31, the 30 dragged and the key's one pixel, so that it agrees with
    // where the key took the box.
    MouseAt(POINT{int16_t(p.x + 31), int16_t(p.y)}, WM_LBUTTONUP);
    Repaint(sheet);
    EXPECT_NEAR(BoxOf(box).left, was.left + 31, 1);
  }
  Repaint(sheet);
  // The box is still selected from the last drag, so the picture shows its handles; the click on
  // the cells that follows would clear them.
  Capture(area, "drawsel_selected");
  {
    SCOPED_TRACE("a click on the cells leaves the objects");
    ClickAt(CellPoint(1, 21));
    EXPECT_EQ(SelectedObjectCount(0, 1), 0);
  }
  ViewProgramEnd();
}

}  // namespace
