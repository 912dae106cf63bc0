// Editing inside a chart frame in the started program: a chart made by
// Graph > New with a text added to its frame is opened by a double click;
// a press on the text selects it, and a drag moves it inside the frame by
// the frame units the mouse went, the chart object itself staying where it
// is. The frame is captured for a look (DRAW_CAPTURE_KEEP=1 keeps it).
//
// The drag loop reads the queue itself while the press is handled, so the
// rest of the drag is injected from a timer once the press has selected
// the text: the order, not the time, is what the test relies on.
//
// One test only: the test processes of one executable share a desktop.
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "cell_typed.h"
#include "cellmetrics.h"
#include "drawn_objects.h"
#include "drawobj.h"
#include "frameedit.h"
#include "inplace.h"
#include "mouse_points.h"
#include "namedobj.h"
#include "program_keys.h"
#include "run_bound.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

using namespace mouse_points;

constexpr WPARAM kGraphNew = 1120;

// The rest of the drag, one step each time the timer comes while the drag
// waits for input: the moves and the release, at screen points.
struct Script {
  GraphElement* text = nullptr;
  std::vector<std::pair<POINT, UINT>> steps;
  size_t next = 0;
  UINT timer = 0;
} g_script;

void CALLBACK ScriptStep(HWND, UINT, UINT, DWORD) {
  // Nothing goes before the press has picked the text.
  if (g_script.text == nullptr || !(g_script.text->flags & kElementSelected)) return;
  if (g_script.next < g_script.steps.size()) {
    const auto& [p, message] = g_script.steps[g_script.next++];
    UserInjectMouse(p.x, p.y, message);
  }
  if (g_script.next >= g_script.steps.size() && g_script.timer != 0) {
    KillTimer(0, g_script.timer);
    g_script.timer = 0;
  }
}

TEST(EntryChartFrame, AnAddedTextIsDraggedInsideTheOpenFrame) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const HWND sheet = ActiveSheet();
  const char* values[] = {"5", "9", "7", "12"};
  for (unsigned r = 0; r < 4; ++r) CellPutTyped(MakeCellAddr(0, 0, 2 + r), values[r]);
  SelectCells(0, 2, 0, 5);
  Menu(kGraphNew);
  DrawObject* chart = nullptr;
  for (DrawObject* o : Objects())
    if (o->kind == kDrawChart) chart = o;
  ASSERT_NE(chart, nullptr);
  NamedDisplayObject* record = DrawChartTailOf(chart)->shows;
  ASSERT_NE(record, nullptr);
  // A text added to the frame, a third of the way in.
  const int16_t textBox[4] = {1200, 1200, 2600, 1700};
  GraphElement* text = GraphTextElementMake(textBox, "Best quarter", 0);
  ASSERT_NE(text, nullptr);
  // The records are packed: the list is walked by value.
  if (record->elements == nullptr) {
    record->elements = text;
  } else {
    GraphElement* last = record->elements;
    while (last->next != nullptr) last = last->next;
    last->next = text;
  }

  DoubleClickAt(Middle(chart));
  ASSERT_EQ(OpenChartObject(), chart);
  ASSERT_EQ(ChartFrameOpened(), 1) << "the chart opens for editing in its frame";
  const RECT was = drawn_objects::BoxOf(chart);
  // The frame's paint measures the text's box to its text.
  InvalidateRect(sheet, nullptr, TRUE);
  UpdateWindow(sheet);
  Settle();
  const std::vector<int> before{text->box[0], text->box[1], text->box[2], text->box[3]};
  EXPECT_EQ(before[0], 1200);
  EXPECT_EQ(before[1], 1200);
  EXPECT_LT(before[2], 2600) << "narrower than the box it was given";

  FrameRecordEnter();
  const POINT press = AreaPoint(FramePixelX(1900), FramePixelY(1450));
  const POINT to = {int16_t(press.x + 60), int16_t(press.y + 40)};
  g_script = Script{};
  g_script.text = text;
  g_script.steps = {{{int16_t(press.x + 20), int16_t(press.y + 10)}, WM_MOUSEMOVE},
                    {to, WM_MOUSEMOVE},
                    {to, WM_LBUTTONUP}};
  g_script.timer = SetTimer(0, 0, 1, ScriptStep);
  ASSERT_NE(g_script.timer, 0u);
  MouseAt(press, WM_LBUTTONDOWN);
  Settle();
  EXPECT_EQ(g_script.next, g_script.steps.size()) << "the whole drag was read";
  if (g_script.timer != 0) KillTimer(0, g_script.timer);

  POINT p0 = press, p1 = to;
  ScreenToClient(Area(), &p0);
  ScreenToClient(Area(), &p1);
  const int dx = FrameUnitX(p1.x) - FrameUnitX(p0.x), dy = FrameUnitY(p1.y) - FrameUnitY(p0.y);
  EXPECT_GT(dx, 0);
  EXPECT_GT(dy, 0);
  EXPECT_EQ((std::vector<int>{text->box[0], text->box[1], text->box[2], text->box[3]}),
            (std::vector<int>{before[0] + dx, before[1] + dy, before[2] + dx, before[3] + dy}));
  EXPECT_TRUE(text->flags & kElementSelected) << "the moved text stays selected";
  const RECT now = drawn_objects::BoxOf(chart);
  EXPECT_EQ(now.left, was.left) << "the chart object itself did not move";
  EXPECT_EQ(now.top, was.top);
  EXPECT_EQ(OpenChartObject(), chart) << "and is still open";

  InvalidateRect(sheet, nullptr, TRUE);
  UpdateWindow(sheet);
  Settle();
  {
    // The text is painted at its new place: there is ink where it went.
    const RECT at{int16_t(FramePixelX(text->box[0])), int16_t(FramePixelY(text->box[1])),
                  int16_t(FramePixelX(text->box[2])), int16_t(FramePixelY(text->box[3]))};
    EXPECT_GT(drawn_objects::Black(Area(), at), 0) << "the text is drawn where it was moved to";
  }
  drawn_objects::Capture(Area(), "chartframe_moved");
  ViewProgramEnd();
}

}  // namespace
