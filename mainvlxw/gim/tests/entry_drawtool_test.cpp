// Drawing on the sheet in the started program: Tools > Draw starts the
// rectangle tool, whose prompt shows in the caption; dragging on the cells
// draws the rectangle, selected and anchored to its cells, and Edit > Undo
// takes it away again. Ellipses, arrows, polylines, buttons and text blocks
// are drawn with their tools; two objects are grouped, brought to the front
// and sent back. The sheet is captured for a look (DRAW_CAPTURE_KEEP=1
// keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "chartui.h"
#include "ctlobject.h"
#include "drawobj.h"
#include "drawtool.h"
#include "objselect.h"
#include "menus.h"
#include "mouse_points.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"
#include "program_keys.h"
#include "run_bound.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

using namespace mouse_points;

constexpr WPARAM kToolsDraw = 1080, kEditUndo = 1040;

// Plays a whole drag as four mouse messages: press at the start, a move to the midpoint, a move to
// the end, release there. The midpoint is summed in int and cast back, because brace
// initialization rejects a narrowing conversion.
void Drag(POINT from, POINT to) {
  MouseAt(from, WM_LBUTTONDOWN);
  MouseAt(POINT{int16_t((from.x + to.x) / 2), int16_t((from.y + to.y) / 2)}, WM_MOUSEMOVE);
  MouseAt(to, WM_MOUSEMOVE);
  MouseAt(to, WM_LBUTTONUP);
}

// Takes the point by value, so the caller keeps its screen coordinates while the copy becomes
// relative to the Area() window, the frame in which object boxes are compared below.
POINT AreaOf(POINT screen) {
  ScreenToClient(Area(), &screen);
  return screen;
}

// UpdateWindow has the paint handled before it returns instead of leaving it queued, so results
// computed while painting can be read straight after this call.
void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

// The blocks build on each other and find objects by their index in Objects(), so their order
// matters. The object count runs 0, 1, 0 after Undo, then 4, 6, 5 while two are grouped, and 6
// again.
TEST(EntryDrawTool, ShapesAreDrawnWithTheMouseGroupedAndArranged) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const HWND sheet = ActiveSheet();
  ASSERT_TRUE(Objects().empty());
  {
    SCOPED_TRACE("Tools > Draw: the rectangle tool and its prompt");
    Menu(kToolsDraw);
    EXPECT_EQ(int(LayerToolCurrent()), int(kToolRectangle));
    EXPECT_EQ(DrawPromptShown(), 3907);
    ASSERT_NE(CaptionTextDrawn(), nullptr);
    EXPECT_STREQ(CaptionTextDrawn(), "Drag to draw a rectangle");
  }
  // Taken before the first drag, to show afterwards that drawing did not move the cell pointer.
  const RangeDesc before = [] {
    RangeDesc r{};
    r.start = r.end = CellPointerAddress();
    return r;
  }();
  // Near takes column and row first, as the placement checks below confirm, then a pixel offset.
  // The results are screen points, hence AreaOf before they are compared with a box.
  const POINT from = Near(1, 2, -10, -3), to = Near(3, 6, 5, 2);
  {
    SCOPED_TRACE("a drag on the cells draws the rectangle");
    Drag(from, to);
    const std::vector<DrawObject*> list = Objects();
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(list.size(), 1u);
    DrawObject* r = list[0];
    EXPECT_EQ(int(r->kind), int(kDrawLineShape));
    EXPECT_EQ(int(r->subKind), 6);
    EXPECT_EQ(r->flags & kDrawSelected, kDrawSelected);
    EXPECT_EQ(int(r->placement.startColumn), 1);
    EXPECT_EQ(int(r->placement.startRow), 2);
    EXPECT_EQ(int(r->placement.endColumn), 3);
    EXPECT_EQ(int(r->placement.endRow), 6);
    const CellAddr pointer = before.start;
    EXPECT_EQ(CellPointerAddress(), pointer) << "the cells' selection is left alone";
    EXPECT_EQ(int(LayerToolCurrent()), 0) << "the tool has done its work";
    EXPECT_EQ(CaptionTextDrawn(), nullptr);
    const POINT a = AreaOf(from), b = AreaOf(to);
    // The box is worked out from the placement for display record 0, so it has to be updated
    // before it is read. It holds left, top, right and bottom, and one pixel of rounding is
    // allowed on each.
    DrawObjectBoundsUpdate(SheetDisplayRecord(0), r);
    EXPECT_NEAR(r->box[0], a.x, 1);
    EXPECT_NEAR(r->box[1], a.y, 1);
    EXPECT_NEAR(r->box[2], b.x, 1);
    EXPECT_NEAR(r->box[3], b.y, 1);
  }
  {
    SCOPED_TRACE("Edit > Undo takes the rectangle away");
    // Besides checking Undo, this empties the list again, which the counts in the later blocks
    // depend on.
    Menu(kEditUndo);
    EXPECT_TRUE(Objects().empty());
  }
  {
    SCOPED_TRACE("a drag of a few pixels makes nothing");
    Menu(kToolsDraw);
    // The end lies 4 pixels across and 3 down from the start. The tool is used up even though no
    // object results, so the next drawing has to choose it again.
    Drag(Near(2, 2, 0, 0), Near(2, 2, 4, 3));
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(int(LayerToolCurrent()), 0);
  }
  {
    SCOPED_TRACE("Esc gives a drawing up; the arrows move its point");
    Menu(kToolsDraw);
    MouseAt(Near(2, 2, 0, 0), WM_LBUTTONDOWN);
    MouseAt(Near(4, 5, 0, 0), WM_MOUSEMOVE);
    // Esc arrives while the button is still down. The release that follows must not complete the
    // drawing that was given up.
    Press(VK_ESCAPE);
    Settle();
    MouseAt(Near(4, 5, 0, 0), WM_LBUTTONUP);
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(int(LayerToolCurrent()), 0);
  }
  // This rectangle stays on the sheet and is list[0] in the blocks below. The arrow key is pressed
  // between the button's press and release, while the drawing is still in progress.
  Menu(kToolsDraw);
  MouseAt(from, WM_LBUTTONDOWN);
  MouseAt(to, WM_MOUSEMOVE);
  Press(VK_RIGHT);
  Settle();
  MouseAt(to, WM_LBUTTONUP);
  {
    SCOPED_TRACE("an ellipse, an arrow and a polyline");
    // DrawToolCommand starts a tool without the menu and answers 0 on success. It is called before
    // each object, because a tool ends with the object it draws.
    ASSERT_EQ(DrawToolCommand(kToolEllipse, 0), 0);
    Drag(Near(4, 1, 0, 0), Near(6, 5, 0, 0));
    ASSERT_EQ(DrawToolCommand(kToolArrowBoth, 0), 0);
    Drag(Near(1, 9, 0, 0), Near(4, 12, 0, 0));
    ASSERT_EQ(DrawToolCommand(kToolPolyline, 0), 0);
    EXPECT_EQ(DrawPromptShown(), 3903);
    // The press sets the first point and changes the prompt; releasing at the same spot does not
    // end the polyline. The click adds the second point and the double click the third and last,
    // which gives the count of 3 below.
    MouseAt(Near(6, 8, 0, 0), WM_LBUTTONDOWN);
    EXPECT_EQ(DrawPromptShown(), 3904);
    MouseAt(Near(6, 8, 0, 0), WM_LBUTTONUP);
    MouseAt(Near(7, 11, 0, 0), WM_MOUSEMOVE);
    ClickAt(Near(7, 11, 0, 0));
    DoubleClickAt(Near(5, 12, 0, 0));
    const std::vector<DrawObject*> list = Objects();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(int(list[1]->subKind), 8);
    // The details word is copied out as 16 bits, starting at objectBox[1]. The low byte holds the
    // line flags and the high byte the smoothing, so a smoothed ellipse reads as 2 in the high
    // byte and kLineClosed in the low one.
    int16_t details;
    std::memcpy(&details, &list[1]->objectBox[1], sizeof details);
    EXPECT_EQ(details & 0xFF, kLineClosed);
    EXPECT_EQ(details >> 8, 2) << "an ellipse is smoothed";
    std::memcpy(&details, &list[2]->objectBox[1], sizeof details);
    EXPECT_EQ(details & 0xFF, kLineArrowFirst | kLineArrowLast);
    EXPECT_EQ(int(list[3]->subKind), 2);
    EXPECT_EQ(LineShapePointCount(list[3]), 3);
    EXPECT_EQ(list[3]->flags & kDrawSelected, kDrawSelected);
    // Drawing a new object takes the selection away from the earlier ones.
    EXPECT_EQ(list[0]->flags & kDrawSelected, 0);
  }
  {
    SCOPED_TRACE("a click with the text block tool: 150 x 150 from the point");
    ASSERT_EQ(DrawToolCommand(kToolTextBlock, 0), 0);
    // Unlike the rectangle tool, which makes nothing from a tiny drag, this tool answers a plain
    // click with a block of default size.
    ClickAt(Near(8, 2, 0, 0));
    ASSERT_EQ(DrawToolCommand(kToolButton, 0), 0);
    Drag(Near(8, 14, 0, 0), Near(9, 17, 0, 0));
    const std::vector<DrawObject*> list = Objects();
    ASSERT_EQ(list.size(), 6u);
    DrawObject* text = list[4];
    EXPECT_EQ(int(text->kind), int(kDrawControl));
    EXPECT_EQ(int(text->subKind), int(kSubTextBlock));
    int16_t box[4];
    std::memcpy(box, text->objectBox, sizeof box);
    EXPECT_EQ(box[2], 150);
    EXPECT_EQ(box[3], 150);
    EXPECT_EQ(int(list[5]->subKind), int(kSubButton));
  }
  {
    SCOPED_TRACE("the rectangle and the ellipse grouped, sent back and ungrouped");
    std::vector<DrawObject*> list = Objects();
    // The objects just drawn may still be selected, and grouping acts on the selection, so all
    // flags are cleared before the two are marked. The cast is there because ~ widens the value to
    // int.
    for (DrawObject* o : list) o->flags = uint8_t(o->flags & ~kDrawSelected);
    list[0]->flags |= kDrawSelected;
    list[1]->flags |= kDrawSelected;
    EXPECT_EQ(SelectionCommandState(0, 1) & kStateCanGroup, kStateCanGroup);
    ASSERT_EQ(DrawLayerCommand(kLayerGroup, 1), 0);
    // The list is fetched again because grouping changes it: two of the six objects give way to
    // one group, leaving five.
    list = Objects();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(int(list[0]->kind), int(kDrawGroup));
    EXPECT_EQ(SelectionCommandState(0, 1) & kStateOneGroup, kStateOneGroup);
    // An argument of 1 brings the group to the front, which is the end of the list, and 0 sends it
    // to the back, the beginning. The list therefore runs from back to front.
    ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 1), 0);
    EXPECT_EQ(int(Objects().back()->kind), int(kDrawGroup));
    ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 0), 0);
    EXPECT_EQ(int(Objects().front()->kind), int(kDrawGroup));
    // With 0 the same command ungroups: the five entries lose the group and regain its two
    // members, making six.
    ASSERT_EQ(DrawLayerCommand(kLayerGroup, 0), 0);
    EXPECT_EQ(Objects().size(), 6u);
  }
  {
    SCOPED_TRACE("the text block's lines break where the edit control breaks them; the button is painted");
    std::vector<DrawObject*> list = Objects();
    // Looked up by kind, so this block does not depend on where grouping and ungrouping left each
    // object in the list.
    DrawObject* text = nullptr;
    DrawObject* button = nullptr;
    for (DrawObject* o : list) {
      if (o->kind == kDrawControl && o->subKind == kSubTextBlock) text = o;
      if (o->kind == kDrawControl && o->subKind == kSubButton) button = o;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(ControlObjectTextSet(text, "The quarterly figures are in, and the north is well ahead of the south."), 0);
    // The sheet is painted before the tail is read; by then the text has been laid out and the
    // reformat flag is clear.
    Repaint(sheet);
    const std::string laid = ControlTailOf(text)->text;
    // Each control character is stored behind a \x01 byte. A soft break is CR CR LF, as an edit
    // control marks wrapped lines, and a hard break is CR LF.
    const std::string soft = std::string("\x01\x0d\x01\x0d\x01\x0a");
    EXPECT_NE(laid.find(soft), std::string::npos) << "soft breaks where the lines wrap";
    EXPECT_EQ(int(ControlTailOf(text)->reformat), 0);
    char read[256];
    ASSERT_EQ(ControlObjectTextGet(text->number, 116, read, sizeof read), 0);
    // Both checks are needed: the hard break's four bytes are also the tail of a soft break, so
    // finding them proves something only once soft breaks are ruled out.
    EXPECT_EQ(std::string(read).find(soft), std::string::npos) << "read back with hard breaks";
    EXPECT_NE(std::string(read).find("\x01\x0d\x01\x0a"), std::string::npos);
    // The button's face inside its box.
    DrawObjectBoundsUpdate(SheetDisplayRecord(0), button);
    HDC dc = GetDC(Area());
    // Sampled at mid-width, 4 pixels below the top edge, in the client coordinates that box uses.
    // The mask keeps the red, green and blue bytes.
    const COLORREF face = GetPixel(dc, (button->box[0] + button->box[2]) / 2, button->box[1] + 4) & 0xFFFFFF;
    ReleaseDC(Area(), dc);
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  }
  Repaint(sheet);
  const std::string picture = std::string(VLX_TEST_TMP) + "/drawtool_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(sheet, picture.c_str())) << picture;
  // The process id in the name keeps runs apart. Any value of the variable keeps the picture, even
  // an empty one, since only its presence is tested.
  if (std::getenv("DRAW_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

}  // namespace
