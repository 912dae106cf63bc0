// Anchoring drawn objects on ranges, the range they cover and whether they
// show.
#include <gtest/gtest.h>

#include <cstring>

#include "cellmetrics.h"
#include "objplace.h"
#include "view.h"

namespace {

// Places one chart on cell ranges and checks its anchors, its pixel size, the range read back from
// it and whether it shows. The numbers rest on fixed metrics: columns of 9 characters at 8 pixels,
// so 72 pixels, and rows of 12 pixels at zoom 100. Those metrics and the visible area are shared
// by the whole program, so SetUp installs them before a test calls Place, and TearDown puts back
// the character width, drops the widths and reopens the full sheet. The chart is a plain member,
// zeroed for each test and linked to no sheet.
class ObjectPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(widths_, 9, sizeof widths_);
    WorkWidthsLoad(widths_);
    saved_ = g_paneLayoutMetrics.columnUnit;
    g_paneLayoutMetrics.columnUnit = 8;
    WorkRowMetricsSet({0, 12, false, 100});
    DrawVisibleAreaSet(0, 40, 0, 20);
    std::memset(&chart_, 0, sizeof chart_);
    chart_.kind = kDrawChart;
  }
  void TearDown() override {
    g_paneLayoutMetrics.columnUnit = saved_;
    WorkWidthsLoad(nullptr);
    DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
  }
  void Place(uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1, int margin = 1) {
    const RangeBounds r{c0, 0, r0, c1, 0, r1};
    DrawObjectPlaceOnRange(&r, &chart_, margin);
  }
  uint8_t widths_[kColumnCount];
  int16_t saved_ = 0;
  DrawObject chart_;
};

TEST_F(ObjectPlace, ChartOnA1B2EndsAtC3AndCoversA1B2) {
  Place(0, 0, 1, 1);
  const DrawObjectPlacement& p = chart_.placement;
  EXPECT_EQ(+p.startRow, 0);
  EXPECT_EQ(+p.startColumn, 0);
  // 100 / 8 is 12.5, cut to 12.
  EXPECT_EQ(+p.startX, 12);    // one pixel in hundredths of an 8-pixel character
  EXPECT_EQ(+p.startY, 1);
  // The end is anchored to the cell after the range and pulled back by the margin, hence the
  // negative offsets below. ObjectCellRange has to undo this to give B2 again.
  EXPECT_EQ(+p.endRow, 2);
  EXPECT_EQ(+p.endColumn, 2);
  EXPECT_EQ(+p.endX, -12);
  EXPECT_EQ(+p.endY, -1);
  EXPECT_EQ(+p.width, 2 * 72 - 2);
  EXPECT_EQ(+p.height, 2 * 12 - 2);
  EXPECT_EQ(p.mode & kPlaceModeMask, kPlaceStretch);
  EXPECT_EQ(+chart_.objectBox[2], +p.width);
  EXPECT_EQ(+chart_.objectBox[3], +p.height);
  RangeBounds r;
  ObjectCellRange(&r, &chart_);
  EXPECT_EQ(+r.startColumn, 0);
  EXPECT_EQ(+r.startRow, 0);
  EXPECT_EQ(+r.endColumn, 1);
  EXPECT_EQ(+r.endRow, 1);
}

TEST_F(ObjectPlace, LastRowAndColumnKeepTheEndThere) {
  // No cell follows the last row and column, so the end stays inside them with positive offsets:
  // 12 - 1 = 11 pixels, and 71 * 100 / 8 = 887.5, cut to 887.
  Place(250, 8190, 255, 8191);
  const DrawObjectPlacement& p = chart_.placement;
  EXPECT_EQ(+p.endRow, 8191);
  EXPECT_EQ(+p.endY, 11);        // its 12-pixel height less the margin
  EXPECT_EQ(+p.endColumn, 255);
  EXPECT_EQ(+p.endX, 887);       // 71 pixels of 8, the half toward zero
  RangeBounds r;
  ObjectCellRange(&r, &chart_);
  EXPECT_EQ(+r.endRow, 8191);
  EXPECT_EQ(+r.endColumn, 255);
}

TEST_F(ObjectPlace, LongSpansCountAsAThousand) {
  // Rows 0 to 1000 are 1001 and columns 0 to 100 are 101: both sizes become a flat 1000. One fewer
  // of each, 1000 rows and 100 columns, is still measured in full.
  Place(0, 0, 100, 1000, 0);
  EXPECT_EQ(+chart_.placement.height, 1000);
  EXPECT_EQ(+chart_.placement.width, 1000);
  Place(0, 0, 99, 999, 0);
  EXPECT_EQ(+chart_.placement.height, 1000 * 12);
  EXPECT_EQ(+chart_.placement.width, 100 * 72);
}

TEST_F(ObjectPlace, DoublingTheZoomKeepsOffsetsAndDoublesPixels) {
  Place(0, 0, 1, 1);
  const DrawObjectPlacement before = chart_.placement;
  AnchorOriginSet(0, 0, 0);
  int x1, y1, x2, y2;
  CellAnchorToPoint(PlacementEnd(chart_.placement), &x1, &y1);
  g_paneLayoutMetrics.columnUnit = 16;
  WorkRowMetricsSet({0, 12, false, 200});
  CellAnchorToPoint(PlacementEnd(chart_.placement), &x2, &y2);
  EXPECT_EQ(std::memcmp(&before, &chart_.placement, sizeof before), 0);
  // Two columns of 72 less one pixel. At the doubled width, 12 hundredths of 16 pixels round to 2,
  // so the end is 288 - 2 = 286.
  EXPECT_EQ(x1, 143);
  EXPECT_EQ(y1, 23);
  EXPECT_EQ(x2, 2 * x1);
  EXPECT_EQ(y2, 2 * y1);
}

TEST_F(ObjectPlace, VisibilityByOutcodesAndHiddenColumns) {
  DrawVisibleAreaSet(10, 20, 2, 5);
  const struct {
    uint8_t c0;
    uint16_t r0;
    uint8_t c1;
    uint16_t r1;
    bool visible;
  } cases[] = {
      {3, 12, 4, 14, true},    // inside
      {3, 2, 4, 30, true},     // straddles: above to below
      {3, 2, 4, 5, false},     // wholly above
      {7, 12, 9, 14, false},   // wholly right of the last visible column
      {0, 12, 0, 14, false},   // wholly left
  };
  for (const auto& c : cases) {
    Place(c.c0, c.r0, c.c1, c.r1);
    EXPECT_EQ(DrawObjectVisible(&chart_) != 0, c.visible) << int(c.c0) << "," << c.r0;
  }
  EXPECT_EQ(AnchorOutcode({0, 0, 0, 0}), kOutAbove | kOutLeft);
  EXPECT_EQ(AnchorOutcode({30, 9, 0, 0}), kOutBelow | kOutRight);
}

TEST_F(ObjectPlace, HiddenColumnsHideTheObject) {
  Place(3, 3, 4, 4);
  EXPECT_EQ(DrawObjectVisible(&chart_), 1);
  // The end anchor sits in column 5, which keeps its width; hiding the two covered columns is
  // enough.
  widths_[3] = widths_[4] = 0;
  WorkWidthsLoad(widths_);
  EXPECT_TRUE(ObjectColumnsHidden(&chart_));
  EXPECT_EQ(DrawObjectVisible(&chart_), 0);
  // The pending flag does not bring an object on hidden columns back into view.
  chart_.placement.mode |= kPlacePending;
  EXPECT_EQ(DrawObjectVisible(&chart_), 0);
}

TEST_F(ObjectPlace, PlacementModeByValue) {
  EXPECT_EQ(DrawObjectPlacementModeSet(&chart_, 1), 1);
  EXPECT_EQ(chart_.placement.mode & kPlaceModeMask, kPlaceHang);
  EXPECT_EQ(DrawObjectPlacementModeSet(&chart_, 0), 1);
  EXPECT_EQ(chart_.placement.mode & kPlaceModeMask, kPlaceStretch);
  // 5 names no placement mode and is refused with 0.
  EXPECT_EQ(DrawObjectPlacementModeSet(&chart_, 5), 0);
}

}  // namespace
