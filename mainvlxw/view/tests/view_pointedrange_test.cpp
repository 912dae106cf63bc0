// The pointed range of POINT mode: anchoring and moving the free corner,
// the sheet corner's anchor, collapsing to the pointer and the corner
// counters, in the started program.
#include <cstring>

#include "openfile.h"
#include "pointermove.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

class PointedRange : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    if (FileLastSheet(0) < 1) {
      ASSERT_EQ(SheetRunInsert(FileLastSheet(0) + 1, 1), 0);
    }
    for (int s = 0; s <= 1; ++s) {
      SheetViewPos** slot = SheetPositionSlot(0, s);
      ASSERT_NE(slot, nullptr);
      if (!*slot) {
        ASSERT_EQ(SheetPositionCreate(slot), 0);
      }
    }
    g_currentView.paneCount = 1;
    ViewCurrentPaneSet(&g_currentView, 0);
    PaneRec& pane = g_currentView.panes[0];
    pane.sheet = 0;
    pane.flags = static_cast<uint8_t>(pane.flags | kPaneShowsSheet);
    pane.rowsShown = 20;
    pane.cellWidth = 72;
    SheetViewPos* p = CurrentPositionSelect();
    std::memset(p->widths, 9, sizeof p->widths);
    p->titleColumnCount = p->titleRowCount = 0;
    PaneColumnsFit(0);
    TitleBoundsCompute();
    ASSERT_EQ(CellPointerGoTo(MakeCellAddr(1, 0, 1)), 0);
    g_currentView.flags[1] = static_cast<uint8_t>((g_currentView.flags[1] | kView2Point) &
                                                 ~(kView2PointAnchored | kView2PointFree | kView2PointerBox));
  }
  void TearDown() override {
    g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~(kView2Point | kView2PointAnchored | kView2PointFree));
    ViewProgram::TearDown();
  }
};

TEST_F(PointedRange, TheAnchorKeyAnchorsThenSwapsTheCorners) {
  CellAddr anchor = 0;
  EXPECT_EQ(AnchorGet(&anchor), 0);  // nothing pointed yet
  EXPECT_EQ(PointedRangeAnchor(), 0);
  ASSERT_EQ(AnchorGet(&anchor), 1);
  EXPECT_EQ(anchor, MakeCellAddr(1, 0, 1));
  EXPECT_TRUE(g_currentView.flags[1] & kView2PointFree);  // no pointer box: pointed free
  ASSERT_EQ(CellPointerMoveBy(2, 3), 0);
  // Again: the pointer goes to the anchor's end, the anchor to where the
  // pointer was.
  EXPECT_EQ(PointedRangeAnchor(), 0);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1));
  ASSERT_EQ(AnchorGet(&anchor), 1);
  EXPECT_EQ(anchor, MakeCellAddr(3, 0, 4));
  // Backspace: collapsed to the pointer.
  EXPECT_EQ(PointedRangeCollapse(), 0);
  EXPECT_EQ(AnchorGet(&anchor), 0);
}

TEST_F(PointedRange, TheSheetCornerTakesTheCurrentSheetAndGoesToTheAnchorsSheet) {
  EXPECT_EQ(PointedRangeSecondAnchor(), 0);  // anchors where none is
  ASSERT_EQ(SheetGoTo(1), 0);
  EXPECT_EQ(PointedRangeSecondAnchor(), 0);
  CellAddr anchor = 0;
  ASSERT_EQ(AnchorGet(&anchor), 1);
  EXPECT_EQ(CellAddrSheet(anchor), 1u);
  EXPECT_EQ(CurrentSheet(), 0);
}

TEST_F(PointedRange, OutsidePointModeTheAnchorKeysRefuseAndTheCountersStillStep) {
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  EXPECT_EQ(PointedRangeAnchor(), -1);
  EXPECT_EQ(PointedRangeSecondAnchor(), -1);
  EXPECT_EQ(PointedRangeCollapse(), -1);
  g_currentView.pointedCorner = 0x07;
  EXPECT_EQ(PointerExtend(), 0);
  EXPECT_EQ(g_currentView.pointedCorner, 0x08);  // low counter wraps to 0, the high one steps
  EXPECT_EQ(CornerCycle(), 0x10);
  EXPECT_EQ(g_currentView.pointedCorner, 0x11);
}

}  // namespace
