// Typing into a text block in the started program: a double click on the
// block opens it over the sheet with the focus in its edit window, the
// typed keys go into it, Escape ends the editing and the block keeps the
// text (a tab as two blanks), and Edit > Undo gives the old text back; a
// click inside the edit window goes on editing, a click on the cells ends
// it. A button opens with its label, and a chart into its editing state
// and back. The open block is captured for a look (DRAW_CAPTURE_KEEP=1
// keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "cell_typed.h"
#include "chartset.h"
#include "chartcurrent.h"
#include "chartui.h"
#include "ctlobject.h"
#include "drawn_objects.h"
#include "drawobj.h"
#include "drawtool.h"
#include "inplace.h"
#include "mouse_points.h"
#include "objlist.h"
#include "objname.h"
#include "objplace.h"
#include "program_keys.h"
#include "run_bound.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

using namespace mouse_points;

constexpr WPARAM kEditUndo = 1040, kGraphNew = 1120;

std::string Stored(DrawObject* o) {
  char text[512] = {};
  ControlTextHard(ControlTailOf(o)->text, text, sizeof text);
  // Hard breaks read as a plain '|' so that the comparisons stay short.
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == 1 && p[1] == 13 && p[2] == 1 && p[3] == 10) {
      out += '|';
      p += 3;
      continue;
    }
    out += *p;
  }
  return out;
}

TEST(EntryInPlace, ATextBlockIsTypedIntoAndKeepsItsText) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const HWND sheet = ActiveSheet();
  ASSERT_EQ(DrawToolCommand(kToolTextBlock, 0), 0);
  ClickAt(Near(2, 2, 0, 0));
  std::vector<DrawObject*> list = Objects();
  ASSERT_EQ(list.size(), 1u);
  DrawObject* text = list[0];
  ASSERT_EQ(int(text->subKind), int(kSubTextBlock));
  {
    SCOPED_TRACE("a new text block opens for typing");
    EXPECT_EQ(OpenControlObject(), text);
    EXPECT_EQ(GetFocus(), InPlaceWindow());
    Chars("Old");
    Keys({VK_ESCAPE});
    EXPECT_EQ(OpenControlObject(), nullptr);
    EXPECT_EQ(Stored(text), "Old");
  }
  {
    SCOPED_TRACE("a double click opens the block with the focus in its edit window");
    DoubleClickAt(Middle(text));
    ASSERT_EQ(OpenControlObject(), text);
    const HWND edit = InPlaceWindow();
    ASSERT_NE(edit, HWND(0));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(IsWindowVisible(InPlaceFrameWindow()));
    char shown[64] = {};
    GetWindowText(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "Old");
    EXPECT_EQ(LayerModeGet(), 3);
  }
  {
    SCOPED_TRACE("typed keys go into it; Escape ends it and the block keeps the text");
    Keys({VK_END});
    Chars(" sales\tup");
    drawn_objects::Capture(sheet, "inplace");
    Keys({VK_ESCAPE});
    EXPECT_EQ(OpenControlObject(), nullptr);
    EXPECT_FALSE(IsWindowVisible(InPlaceFrameWindow() != 0 ? InPlaceFrameWindow() : GetParent(InPlaceWindow())));
    EXPECT_EQ(Stored(text), "Old sales  up") << "a tab is kept as two blanks";
    if (std::getenv("DRAW_CAPTURE_KEEP") != nullptr) {
      InvalidateRect(sheet, nullptr, TRUE);
      UpdateWindow(sheet);
      Settle();
      UserCaptureWindowPng(sheet, (std::string(VLX_TEST_TMP) + "/inplace_closed.png").c_str());
    }
    EXPECT_EQ(GetFocus(), sheet) << "the focus goes back to the sheet";
    EXPECT_EQ(LayerModeGet(), 0);
  }
  {
    SCOPED_TRACE("Edit > Undo gives the old text back");
    Menu(kEditUndo);
    EXPECT_EQ(Stored(text), "Old");
  }
  {
    SCOPED_TRACE("a click inside the edit window goes on; a click on the cells ends the editing");
    DoubleClickAt(Middle(text));
    ASSERT_EQ(OpenControlObject(), text);
    Keys({VK_END, VK_RETURN});
    Chars("North");
    ClickAt(Middle(text));
    EXPECT_EQ(OpenControlObject(), text);
    ClickAt(Near(9, 12, 0, 0));
    EXPECT_EQ(OpenControlObject(), nullptr);
    EXPECT_EQ(Stored(text), "Old|North");
    EXPECT_EQ(text->flags & kDrawSelected, 0);
  }
  {
    SCOPED_TRACE("a button opens showing its label; a click elsewhere closes it");
    ASSERT_EQ(DrawToolCommand(kToolButton, 0), 0);
    MouseAt(Near(6, 14, 0, 0), WM_LBUTTONDOWN);
    MouseAt(Near(7, 16, 0, 0), WM_MOUSEMOVE);
    MouseAt(Near(7, 16, 0, 0), WM_LBUTTONUP);
    list = Objects();
    ASSERT_EQ(list.size(), 2u);
    DrawObject* button = list[1];
    ASSERT_EQ(int(button->subKind), int(kSubButton));
    const std::string label = Stored(button);
    DoubleClickAt(Middle(button));
    ASSERT_EQ(OpenControlObject(), button);
    char shown[64] = {};
    GetWindowText(InPlaceWindow(), shown, sizeof shown);
    EXPECT_EQ(std::string(shown), label);
    ClickAt(Near(1, 20, 0, 0));
    EXPECT_EQ(OpenControlObject(), nullptr);
    EXPECT_EQ(Stored(button), label);
  }
  {
    SCOPED_TRACE("a chart opens into its editing state with its chart current, and back");
    const char* values[] = {"5", "9", "7", "12"};
    for (unsigned r = 0; r < 4; ++r) CellPutTyped(MakeCellAddr(0, 0, 14 + r), values[r]);
    SelectCells(0, 14, 0, 17);
    Menu(kGraphNew);
    DrawObject* chart = nullptr;
    for (DrawObject* o : Objects())
      if (o->kind == kDrawChart) chart = o;
    ASSERT_NE(chart, nullptr);
    ChartSettings* const before = CurrentChartRecord;
    DoubleClickAt(Middle(chart));
    EXPECT_EQ(OpenChartObject(), chart);
    EXPECT_EQ(ActiveChartObjectTest(), 1);
    ChartSettings* const shown = ObjectLinkTarget(DrawChartTailOf(chart)->shows);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(CurrentChartRecord, shown) << "the chart it shows is current while it is edited";
    ClickAt(Near(1, 2, 0, 0));
    EXPECT_EQ(OpenChartObject(), nullptr);
    EXPECT_EQ(ActiveChartObjectTest(), 0);
    EXPECT_EQ(CurrentChartRecord, before);
  }
  {
    SCOPED_TRACE("a block partly scrolled out of the pane shows its visible part at its whole width");
    // The cell pointer taken past the right edge scrolls the pane until
    // the block's left part is out of sight.
    ClickAt(Near(1, 20, 0, 0));
    for (int i = 0; i < 14 && ColumnLeftX(2) >= g_paneLayoutMetrics.xc - 10; ++i) Keys({VK_RIGHT});
    Layout();
    ASSERT_LT(ColumnLeftX(2), g_paneLayoutMetrics.xc - 10) << "the pane scrolled";
    DoubleClickAt(Middle(text));
    ASSERT_EQ(OpenControlObject(), text);
    RECT frame, edit;
    GetWindowRect(InPlaceFrameWindow(), &frame);
    GetWindowRect(InPlaceWindow(), &edit);
    POINT cells{g_paneLayoutMetrics.xc, 0};
    ClientToScreen(Area(), &cells);
    EXPECT_EQ(frame.left, cells.x) << "the frame starts where the cells do";
    EXPECT_LT(edit.left, frame.left) << "the edit window reaches left of it";
    EXPECT_EQ(edit.right - edit.left, (frame.right - frame.left) + (frame.left - edit.left) + 1)
        << "and keeps the block's whole width";
    Keys({VK_ESCAPE});
    EXPECT_EQ(Stored(text), "Old|North") << "nothing typed, nothing changed";
  }
  ViewProgramEnd();
}

}  // namespace
