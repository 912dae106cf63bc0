// The pointed range of POINT mode: anchoring and moving the free corner,
// the sheet corner's anchor, collapsing to the pointer and the corner
// counters, in the started program.
#include <cstring>

#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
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

CellAddr At(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

TEST_F(PointedRange, TheCornerKeyWalksTheAnchorRoundTheRange) {
  // B2..D5 anchored at B2, the pointer on D5.
  ASSERT_EQ(CellPointerGoTo(At(1, 1)), 0);
  AnchorHereKeep();
  ASSERT_EQ(CellPointerGoTo(At(3, 4)), 0);
  struct Step {
    CellAddr anchor, pointer;
  } steps[] = {{At(3, 1), At(1, 4)}, {At(3, 4), At(1, 1)}, {At(1, 4), At(3, 1)}, {At(1, 1), At(3, 4)}};
  for (const Step& s : steps) {
    ASSERT_EQ(CornerKey(), 0);
    CellAddr anchor = 0;
    ASSERT_EQ(AnchorGet(&anchor), 1);
    EXPECT_EQ(anchor, s.anchor);
    EXPECT_EQ(CellPointerAddress(), s.pointer);
  }
  // On the anchor itself there is no corner to go to.
  ASSERT_EQ(CellPointerGoTo(At(1, 1)), 0);
  EXPECT_EQ(CornerKey(), -1);
}

TEST_F(PointedRange, PointingShowsHiddenColumnsAndFrozenTitlesAndTheEndPutsThemBack) {
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  SheetViewPos* p = CurrentPositionSelect();
  p->widths[3] = 0;          // D hidden, 12 wide before
  p->savedWidths[3] = 12;
  p->titleColumnCount = 1;   // A frozen as a title column
  p->firstTitleColumn = 0;
  p->leftColumn = 1;
  TitleBoundsCompute();
  const int16_t bound = g_currentView.titleColumnBound;
  ASSERT_NE(bound, 0);
  ViewPositionSnapshot();
  PointModeBegin();
  EXPECT_NE(g_currentView.flags[1] & kView2Point, 0);
  EXPECT_EQ(p->widths[3], 12) << "D is shown at its old width";
  EXPECT_EQ(p->savedWidths[3], 255);
  EXPECT_EQ(HiddenColumnsChanged(), 1);
  EXPECT_EQ(g_currentView.titleColumnBound, 0) << "the pointer may enter the titles";
  ASSERT_EQ(CellPointerGoTo(At(3, 6)), 0);
  EXPECT_EQ(CellPointerAddress(), At(3, 6));
  ViewChangeFinish();
  EXPECT_EQ(g_currentView.flags[1] & kView2Point, 0);
  EXPECT_EQ(p->widths[3], 0) << "D is hidden again";
  EXPECT_EQ(p->savedWidths[3], 12);
  EXPECT_EQ(g_currentView.titleColumnBound, bound);
  EXPECT_EQ(CellPointerAddress(), At(1, 1)) << "back at the snapshot";
  // Without a snapshot or POINT mode the finish changes nothing.
  ASSERT_EQ(CellPointerGoTo(At(2, 2)), 0);
  ViewChangeFinish();
  EXPECT_EQ(CellPointerAddress(), At(2, 2));
  p->titleColumnCount = 0;
  p->leftColumn = 0;
  p->widths[3] = 9;
  TitleBoundsCompute();
}

TEST_F(PointedRange, PointingBeginsFromARecord) {
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  ViewPositionSnapshot();
  // One cell whose corner counters agree: nothing is pointed.
  PointModeRecord one{0, 0x09, At(2, 3), At(2, 3)};
  EXPECT_EQ(PointModeBeginAt(&one), 0);
  EXPECT_EQ(CellPointerAddress(), At(2, 3));
  CellAddr anchor = 0;
  EXPECT_EQ(AnchorGet(&anchor), 0);
  // A range is pointed free from its start, the pointer at its end.
  PointModeRecord range{0, 0x09, At(1, 1), At(4, 6)};
  EXPECT_EQ(PointModeBeginAt(&range), 1);
  EXPECT_EQ(CellPointerAddress(), At(4, 6));
  ASSERT_EQ(AnchorGet(&anchor), 1);
  EXPECT_EQ(anchor, At(1, 1));
  EXPECT_EQ(g_currentView.pointedCorner, 0x09);
  RangeBounds b{};
  EXPECT_EQ(PointedRangeBounds(&b), 1);
  EXPECT_EQ(int(b.startColumn), 1);
  EXPECT_EQ(int(b.endRow), 6);
  char text[40];
  EXPECT_GT(PointedRangeText(text, sizeof text), 0);
  EXPECT_STREQ(text, "A:B2..A:E7") << "two sheets: the sheet letters show";
  EXPECT_EQ(AnchorAddressGet(), At(1, 1));
  // Esc while anchored: back to the snapshot, nothing pointed.
  AnchorCancel();
  EXPECT_EQ(AnchorGet(&anchor), 0);
  EXPECT_EQ(CellPointerAddress(), At(1, 1));
  ViewChangeFinish();
  EXPECT_EQ(g_currentView.flags[1] & kView2Point, 0);
}

}  // namespace
