// Pointing a dialog's range field at the worksheet in the started program,
// as the user does: in Range > Transpose the point key (F4) or an arrow key
// in a range field puts the dialog aside and points on the sheet with the
// arrow keys ('.' anchors), the field shows the pointed range as it grows,
// Enter brings the dialog back with the range in the field, and OK runs the
// command with it; Escape while pointing gives the field its old text
// back, and Ctrl+Break cancels the dialog too; the range button at a
// field's right points for it. In Range > Name a click into the sheet
// points too, a drag stretches the range, and the release ends the
// pointing with the dialog back; pointing begun with F4 ends with a click.
// Pictures of the sheet while pointing and of the dialog after it are kept
// for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/dos.h>
#include <win/user.h>

#include <string>

#include "cell_typed.h"
#include "dialog_driving.h"
#include "dialogpoint.h"
#include "dlgmgr.h"
#include "mouse_points.h"
#include "openfile.h"
#include "program_keys.h"
#include "run_bound.h"
#include "view.h"
#include "view_fixture.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

constexpr WPARAM kRangeName = 1092, kRangeTranspose = 1093;
constexpr int kNameField = 631, kNameRange = 632, kTransposeFrom = 641, kTransposeTo = 642;
// A range field's range button has the field's id + 50.
constexpr int kButtonIdOffset = 50;

bool Pointing() { return PointingDialogGet() != nullptr; }
bool DialogShown(DlgHeader* h) { return h != nullptr && IsWindowVisible(h->window); }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

TEST(EntryRangePoint, RangeFieldsPointAtTheSheet) {
  WinLayerTestSetTicks(100000, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  CellPutTyped(At(0, 0), "1");
  CellPutTyped(At(0, 1), "2");
  CellPutTyped(At(0, 2), "3");
  {
    SCOPED_TRACE("F4 points, '.' anchors, the arrows stretch, Enter writes the range into the field");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    FocusField(h, kTransposeFrom);
    Keys({VK_F4});
    EXPECT_TRUE(Pointing());
    EXPECT_FALSE(DialogShown(h)) << "the dialog steps aside while the sheet is pointed at";
    Chars(".");
    Keys({VK_DOWN, VK_DOWN});
    EXPECT_EQ(CellPointerAddress(), At(0, 2));
    EXPECT_EQ(FieldText(h, kTransposeFrom), "A1..A3") << "the field follows the pointer";
    EXPECT_EQ(SelectionCount(), 1) << "the pointed range shows as the selection meanwhile";
    CaptureWindow(g_frameHandles.frame, "rangepoint_pointing");
    Keys({VK_RETURN});
    EXPECT_FALSE(Pointing());
    EXPECT_EQ(SelectionCount(), 0) << "and goes with the pointing";
    ASSERT_EQ(ModelessCount(), 1) << "Enter ends the pointing, not the dialog";
    EXPECT_TRUE(DialogShown(h));
    EXPECT_EQ(FieldText(h, kTransposeFrom), "A1..A3");
    Capture(h, "rangepoint_pointed");
    TypeInto(h, kTransposeTo, "C1");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(2, 0), "1");
    EXPECT_EQ(Cell(3, 0), "2");
    EXPECT_EQ(Cell(4, 0), "3");
  }
  {
    SCOPED_TRACE("Escape while pointing gives the field its old text back");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTransposeTo, "B5");
    FocusField(h, kTransposeTo);
    Keys({VK_DOWN});
    EXPECT_TRUE(Pointing()) << "an arrow key in a range field points";
    EXPECT_EQ(FieldText(h, kTransposeTo), "B6") << "the arrow key is pointing's first move";
    Keys({VK_ESCAPE});
    EXPECT_FALSE(Pointing());
    ASSERT_EQ(ModelessCount(), 1);
    EXPECT_TRUE(DialogShown(h));
    EXPECT_EQ(FieldText(h, kTransposeTo), "B5");
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(1, 4), "") << "Escape copies nothing";
  }
  {
    SCOPED_TRACE("Ctrl+Break while pointing gives the field its text back and cancels the dialog");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTransposeTo, "B5");
    FocusField(h, kTransposeTo);
    Keys({VK_DOWN});
    ASSERT_TRUE(Pointing());
    Keys({VK_CANCEL});
    EXPECT_FALSE(Pointing());
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(1, 4), "");
  }
  {
    SCOPED_TRACE("the range button at the field's right points for the field");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    Capture(h, "rangepoint_buttons");
    TypeInto(h, kTransposeTo, "D4");
    FocusField(h, kTransposeFrom);
    Click(h, kTransposeTo + kButtonIdOffset);
    ASSERT_TRUE(Pointing());
    EXPECT_EQ(CellPointerAddress(), At(3, 3)) << "pointing starts at the field's range";
    Keys({VK_RIGHT, VK_RETURN});
    EXPECT_FALSE(Pointing());
    ASSERT_EQ(ModelessCount(), 1);
    EXPECT_EQ(FieldText(h, kTransposeTo), "E4");
    EXPECT_EQ(FieldText(h, kTransposeFrom), "A:A1") << "the other field is left alone";
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("a text that is no range is refused and stays");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTransposeTo, "2+2");
    FocusField(h, kTransposeTo);
    // The refusal's message waits for a key: the key goes with F4.
    Press(VK_F4);
    Press(VK_RETURN);
    Settle();
    EXPECT_FALSE(Pointing());
    ASSERT_EQ(ModelessCount(), 1);
    EXPECT_EQ(FieldText(h, kTransposeTo), "2+2");
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("in Range > Name a click into the sheet points, a drag stretches the range");
    DlgHeader* h = MenuDialog(kRangeName);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kNameField, "SALES");
    FocusField(h, kNameRange);
    // Cells that the dialog does not cover.
    RECT covered{};
    GetWindowRect(h->window, &covered);
    int row = 1;
    while (row < 40 && (Inside(covered, mouse_points::CellPoint(1, row)) ||
                        Inside(covered, mouse_points::CellPoint(1, row + 2))))
      ++row;
    const POINT from = mouse_points::CellPoint(1, row), to = mouse_points::CellPoint(1, row + 2);
    const std::string pointed = "B" + std::to_string(row + 1) + "..B" + std::to_string(row + 3);
    MouseAt(from, WM_LBUTTONDOWN);
    EXPECT_TRUE(Pointing());
    MouseAt(to, WM_MOUSEMOVE);
    MouseAt(to, WM_LBUTTONUP);
    EXPECT_FALSE(Pointing()) << "the release ends the pointing";
    ASSERT_EQ(ModelessCount(), 1);
    EXPECT_TRUE(DialogShown(h)) << "and brings the dialog back";
    EXPECT_EQ(FieldText(h, kNameRange), pointed);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(NamedRange("SALES"), "1," + std::to_string(row) + "..1," + std::to_string(row + 2));
  }
  {
    SCOPED_TRACE("pointing begun with F4 ends with a click on a cell, and a release past the last move counts");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    RECT covered{};
    GetWindowRect(h->window, &covered);
    FocusField(h, kTransposeTo);
    Keys({VK_F4});
    ASSERT_TRUE(Pointing());
    int row = 1;
    while (row < 40 && (Inside(covered, mouse_points::CellPoint(3, row)) ||
                        Inside(covered, mouse_points::CellPoint(4, row + 1))))
      ++row;
    mouse_points::ClickAt(mouse_points::CellPoint(3, row));
    EXPECT_FALSE(Pointing());
    ASSERT_EQ(ModelessCount(), 1);
    EXPECT_TRUE(DialogShown(h));
    EXPECT_EQ(FieldText(h, kTransposeTo), "D" + std::to_string(row + 1));
    // A drag whose release comes on a cell the moves did not reach.
    FocusField(h, kTransposeTo);
    Keys({VK_F4});
    ASSERT_TRUE(Pointing());
    MouseAt(mouse_points::CellPoint(3, row), WM_LBUTTONDOWN);
    MouseAt(mouse_points::CellPoint(4, row + 1), WM_LBUTTONUP);
    EXPECT_FALSE(Pointing());
    EXPECT_EQ(FieldText(h, kTransposeTo), "D" + std::to_string(row + 1) + "..E" + std::to_string(row + 2));
    EXPECT_EQ(MouseCapturing(), 0);
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
  }
}

}  // namespace
