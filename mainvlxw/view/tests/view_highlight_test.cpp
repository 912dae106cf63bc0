// The pane's highlight in the started program: the selected ranges and the
// cell pointer's frame as the pane's kept region and as pixels of the sheet
// area, only what changed inverted on a pointer step, the erase when the
// selection goes, a painted-over part cut out, the highlight switched off and
// on, and the range geometry the highlight and the mouse share.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "devops.h"
#include "panepaint.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "selection.h"
#include "view.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewrec.h"

// (pointermove.h and cellmetrics.h each name the last column.)
int CellPointerGoTo(CellAddr address);

namespace {

// Column and row count from 0 on sheet 0, so At(1, 1) is B2.
CellAddr At(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }

// A failed ASSERT here leaves only this helper; the calling test goes on with its failure
// recorded.
void Add(CellAddr a, CellAddr b) {
  RangeDesc d{};
  ASSERT_EQ(SelectionRangeAdd(MakeRangeDesc(&d, a, b)), 1);
}

// Pixels in the client area of the sheet window, the coordinates that both the kept region and
// GetPixel are asked with.
struct Point {
  int x, y;
};

// Tests compare two things: Kept tells what the pane believes is inverted, Pixel what the window
// really shows. The two must stay in step, because an update inverts only the difference from the
// kept region.
class Highlight : public ViewProgram {
 protected:
  WindowRec* w = nullptr;
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    w = CurrentWorksheetWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->children, nullptr);
    SelectionListClear();
    CellPointerGoTo(At(0, 0));
    // The first paint brings region and screen into step, with just the pointer's frame on A1.
    Paint();
  }
  void TearDown() override {
    SelectionListClear();
    // The flag lives in the shared view record, so a test that ends while the highlight is off
    // would otherwise leave it off for the next one.
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3HighlightOff);
    DeviceOpsInstall(false, false);
    ViewProgram::TearDown();
  }
  // A whole repaint of pane 0, as the painter pass does it.
  void Paint() {
    ViewAreaSelect(w);
    PaintWindowSet(w->children->area);
    ViewRedrawMark();
    w->updateLeft = -1;
    uint16_t flags = 0;
    PanePaint(0, &flags);
    // PanePaint is called directly here, so the redraw and changed bits are cleared by hand once
    // it has run.
    DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
    Layout();
  }
  // Loads the shared working metrics that ColumnLeftX, RowTopY and the point helpers read. It must
  // run before points are computed whenever another pane may have been laid out since. Panes count
  // from 1 in PaneLayoutCompute, from 0 elsewhere here.
  void Layout() {
    PaneLayoutCompute(1);
    WorkWidthsLoad(SheetPositionSelect(0, 0)->widths);
  }
  // The pane's own region, not a copy: tests must not delete it, and its contents change with the
  // next update.
  HRGN Kept() { return HighlightRegion(0); }
  bool Kept(Point p) { return PtInRegion(Kept(), p.x, p.y) != 0; }
  // GetPixel returns CLR_INVALID outside the clipping area, so the point has to be in the visible
  // part of the window.
  COLORREF Pixel(Point p) {
    HDC dc = GetDC(w->children->area);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(w->children->area, dc);
    return c;
  }
  // Points of a cell: its middle and a point on its frame (inside the
  // pointer's 3-pixel border).
  Point Middle(int column, int row) {
    return {ColumnLeftX(column) + ColumnWidthUnits(column) / 2, RowTopY(row) + WorkRowHeightUnits(row) / 2};
  }
  // Two pixels in from the left falls within the 3-pixel frame, halfway down the row so that it is
  // clear of the corners.
  Point Edge(int column, int row) { return {ColumnLeftX(column) + 2, RowTopY(row) + WorkRowHeightUnits(row) / 2}; }
  Point Letter(int column) {
    const PaneMetrics& m = g_paneLayoutMetrics;
    return {ColumnLeftX(column) + ColumnWidthUnits(column) / 2, (m.y0 + m.yc) / 2};
  }
};

TEST_F(Highlight, SelectedRangesShowInvertedAndThePointerAsAFrame) {
  Add(At(1, 1), At(3, 3));   // B2..D4
  Add(At(5, 5), At(5, 8));   // F6..F9
  // Two ranges are selected, and B2..D4 alone already spans several rows and several columns.
  EXPECT_EQ(SelectionStateWord(), kSelSeveralRanges | kSelManyRows | kSelManyColumns | kSelRowsAndColumns);
  // E5 lies between the ranges, so its colour serves as the uninverted background.
  const COLORREF paper = Pixel(Middle(4, 4));
  Paint();
  const struct {
    const char* what;
    Point at;
    bool kept;
  } cases[] = {
      {"inside the first range", Middle(2, 2), true},
      {"inside the second range", Middle(5, 7), true},
      {"between the ranges", Middle(4, 4), false},
      {"the pointer cell's middle shows its contents", Middle(0, 0), false},
      {"the pointer cell's frame", Edge(0, 0), true},
      {"the pointer's column letter is framed, not filled", Letter(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Kept(c.at), c.kept);
    // Screen colours are compared only where highlight is expected; elsewhere a point may lie on
    // contents or a column letter, whose colour need not be the paper's.
    if (c.kept) {
      EXPECT_NE(Pixel(c.at), paper);
    }
  }
  EXPECT_EQ(Pixel(Middle(4, 4)), paper);
  EXPECT_NE(Pixel(Middle(2, 2)), paper) << "inverted on the screen";
}

TEST_F(Highlight, AWholeColumnCoversItsLetterAsWell) {
  Add(At(2, 0), At(2, kRowCount - 1));
  EXPECT_EQ(SelectionStateWord(), kSelWholeColumns | kSelManyRows);
  Paint();
  EXPECT_TRUE(Kept(Letter(2)));
  EXPECT_TRUE(Kept(Middle(2, 5)));
  EXPECT_FALSE(Kept(Letter(3)));
  RECT r{};
  // After the first 0 come column, bottom row, column, top row: here column C from the last row up
  // to row 0.
  RangePixelRect(&r, 0, 2, kRowCount - 1, 2, 0, 1);
  EXPECT_EQ(r.top, g_paneLayoutMetrics.y0) << "whole columns start at the column letters";
  EXPECT_EQ(r.left, ColumnLeftX(2));
  RangePixelRect(&r, 0, 0, 3, kColumnCount - 1, 3, 0);
  // Only the side that covers the full extent moves out to the headings; the top stays at the row
  // itself.
  EXPECT_EQ(r.left, g_paneLayoutMetrics.x0) << "whole rows start at the row numbers";
  EXPECT_EQ(r.top, RowTopY(3));
}

TEST_F(Highlight, APointerStepInsideASelectionFlipsOnlyTheTwoFrames) {
  Add(At(1, 1), At(3, 3));
  CellPointerGoTo(At(1, 1));
  Paint();
  HRGN before = CreateRectRgn(0, 0, 0, 0);
  // Copied because HighlightUpdate changes the pane's region. CombineRgn needs an existing
  // destination, hence the empty region made first.
  CombineRgn(before, Kept(), 0, RGN_COPY);
  const COLORREF far = Pixel(Middle(3, 3));
  const COLORREF oldInside = Pixel(Middle(1, 1)), newInside = Pixel(Middle(2, 1));
  EXPECT_NE(oldInside, newInside) << "the pointer cell shows its contents, its neighbour inverted";
  PointerKeyMove(6151, 1);
  ASSERT_EQ(CellPointerAddress(), At(2, 1));
  // An update without a paint, so each pixel that changes was changed by the highlight alone.
  HighlightUpdate(0);
  HRGN flipped = CreateRectRgn(0, 0, 0, 0);
  // XOR leaves just the points whose state differs before and after the step.
  CombineRgn(flipped, before, Kept(), RGN_XOR);
  RECT box{};
  ASSERT_NE(GetRgnBox(flipped, &box), NULLREGION);
  // The two cells and their column letters, nothing else.
  EXPECT_GE(box.left, ColumnLeftX(1));
  EXPECT_LE(box.right, ColumnLeftX(3));
  EXPECT_GE(box.top, g_paneLayoutMetrics.y0);
  EXPECT_LE(box.bottom, RowTopY(2));
  EXPECT_EQ(Pixel(Middle(3, 3)), far) << "the rest of the range is left alone";
  // The two cells have traded colours: B2 now looks as C2 did, and C2 as B2 did.
  EXPECT_EQ(Pixel(Middle(1, 1)), newInside) << "the old pointer cell is inverted with its range";
  EXPECT_EQ(Pixel(Middle(2, 1)), oldInside) << "the new one shows its contents";
  // The test made these two regions and frees them; the one from Kept stays with the pane.
  DeleteObject(before);
  DeleteObject(flipped);
}

TEST_F(Highlight, ClearingTheSelectionErasesItsHighlightAtOnce) {
  const COLORREF paper = Pixel(Middle(2, 2));
  Add(At(1, 1), At(3, 3));
  Paint();
  ASSERT_NE(Pixel(Middle(2, 2)), paper);
  SelectionListClear();
  EXPECT_EQ(Pixel(Middle(2, 2)), paper) << "erased without a paint";
  RECT box{};
  // The whole kept region is emptied, the pointer's frame included, not just the part for the
  // cleared range.
  EXPECT_EQ(GetRgnBox(Kept(), &box), NULLREGION);
  // The next update shows the pointer's frame again.
  HighlightUpdate(0);
  EXPECT_TRUE(Kept(Edge(0, 0)));
}

TEST_F(Highlight, ACutPartIsNotInvertedBackByTheNextUpdate) {
  Add(At(1, 1), At(3, 3));
  Paint();
  const Point p = Middle(2, 2);
  const COLORREF inverted = Pixel(p);
  const RECT cell{static_cast<int16_t>(ColumnLeftX(2)), static_cast<int16_t>(RowTopY(2)),
                  static_cast<int16_t>(ColumnLeftX(3)), static_cast<int16_t>(RowTopY(3))};
  // Takes C3 out of the record only. Record and screen now differ until the cell is painted again.
  HighlightCut(&cell, 0);
  EXPECT_FALSE(Kept(p));
  EXPECT_EQ(Pixel(p), inverted) << "a cut draws nothing";
  // Were the cell painted afresh, the update inverts it once more.
  HighlightUpdate(0);
  EXPECT_TRUE(Kept(p));
  // The update finds C3 missing from the region and inverts it. As the cell was not painted in
  // between, this second inversion turns the pixels back.
  EXPECT_NE(Pixel(p), inverted);
}

TEST_F(Highlight, SwitchedOffNothingIsShownUntilSwitchedOn) {
  const COLORREF paper = Pixel(Middle(2, 2));
  Add(At(1, 1), At(3, 3));
  Paint();
  HighlightOff();
  EXPECT_EQ(Pixel(Middle(2, 2)), paper);
  Paint();
  EXPECT_EQ(Pixel(Middle(2, 2)), paper) << "a paint while off shows none";
  RECT box{};
  EXPECT_EQ(GetRgnBox(Kept(), &box), NULLREGION);
  HighlightOn();
  Layout();
  // Switching on inverts the range again without a paint.
  EXPECT_NE(Pixel(Middle(2, 2)), paper);
  EXPECT_TRUE(Kept(Middle(2, 2)));
}

TEST_F(Highlight, ARangeIsInThePaneWhenItOverlapsWhatThePaneShows) {
  Layout();
  RangeDesc d{};
  EXPECT_EQ(RangeInPane(MakeRangeDesc(&d, At(1, 1), At(2, 2))), 1);
  EXPECT_EQ(RangeInPane(MakeRangeDesc(&d, At(200, 1), At(210, 2))), 0) << "columns far right";
  EXPECT_EQ(RangeInPane(MakeRangeDesc(&d, At(1, 5000), At(2, 5001))), 0) << "rows far down";
  EXPECT_EQ(RangeInPane(MakeRangeDesc(&d, MakeCellAddr(1, 1, 1), MakeCellAddr(2, 2, 2))), 0) << "another sheet";
  // Overlap is enough: the whole sheet is far larger than the pane and still counts as in it.
  EXPECT_EQ(RangeInPane(MakeRangeDesc(&d, At(0, 0), At(kColumnCount - 1, kRowCount - 1))), 1);
}

TEST_F(Highlight, InASplitWindowTheOtherPaneShowsThePointerCellWhole) {
  CellPointerGoTo(At(1, 1));
  ASSERT_EQ(WindowSplitVertical(), 0);
  ASSERT_EQ(g_currentView.paneCount, 2);
  const int current = CurrentPaneIndex(), other = current == 0 ? 1 : 0;
  ViewAreaSelect(w);
  PaintWindowSet(w->children->area);
  ViewRedrawMark();
  uint16_t flags = 0;
  // Both panes are painted, since each keeps a highlight region of its own.
  PanePaint(other, &flags);
  PanePaint(current, &flags);
  // Each pane's own pointer: the current one framed, the other whole.
  for (int pane : {current, other}) {
    // The working metrics are shared by the panes, so layout and widths are loaded anew for each
    // pane before its cell's middle is computed.
    PaneLayoutCompute(pane + 1);
    const PaneDrawRec& d = PaneDrawRecords()[pane];
    WorkWidthsLoad(PanePositionSelect(pane)->widths);
    const Point middle = Middle(d.pointerColumn, d.pointerRow);
    // The middle is in the region only for the other pane, where the whole cell is inverted; a
    // frame leaves the middle out.
    EXPECT_EQ(PtInRegion(HighlightRegion(pane), middle.x, middle.y) != 0, pane == other) << "pane " << pane;
  }
  // The loop left the other pane's position selected; the current one is selected again before the
  // split is cleared.
  CurrentPositionSelect();
  WindowSplitClear();
}

TEST_F(Highlight, TheRangeBeingPointedShowsFromTheAnchorToThePointer) {
  PointModeBegin();
  // The pointer is still on A1 from SetUp, so the anchor is A1 and the moves to C3 make the range
  // A1..C3.
  AnchorHere();
  PointerKeyMove(6151, 2);
  PointerKeyMove(6149, 2);
  ASSERT_EQ(CellPointerAddress(), At(2, 2));
  HighlightUpdate(0);
  EXPECT_TRUE(Kept(Middle(1, 1))) << "inside A1..C3";
  EXPECT_TRUE(Kept(Middle(0, 2)));
  EXPECT_FALSE(Kept(Middle(3, 3)));
  // As an outline: the rectangle less its inside.
  g_currentView.flags[3] = static_cast<uint8_t>(g_currentView.flags[3] | kView4PointOutline);
  // The same range goes from filled to outlined by an update alone, so the inside has to leave the
  // kept region.
  HighlightUpdate(0);
  EXPECT_FALSE(Kept(Middle(1, 1))) << "the outline's inside";
  // One pixel below the top of row 1, at the left of column B: on the range's top edge but clear
  // of its corners.
  EXPECT_TRUE(Kept(Point{ColumnLeftX(1), RowTopY(0) + 1})) << "its top edge";
  EXPECT_TRUE(Kept(Point{ColumnLeftX(0) + 1, RowTopY(1)})) << "its left edge";
  g_currentView.flags[3] = static_cast<uint8_t>(g_currentView.flags[3] & ~kView4PointOutline);
  AnchorCancel();
  // Both the anchor and the POINT flag are dropped before the update, which then no longer finds a
  // pointed range to show.
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  HighlightUpdate(0);
  EXPECT_FALSE(Kept(Middle(1, 1))) << "pointing over, the range goes";
}

}  // namespace
