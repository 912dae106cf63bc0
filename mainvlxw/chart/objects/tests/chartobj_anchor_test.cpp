// Device points and cell anchors both ways, on screen and on the printer,
// the anchors taken from a drawn box, the object's mapping onto the device,
// its bounding box and the painter's clip test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cellmetrics.h"
#include "chartplay.h"
#include "drawxform.h"
#include "objpaint.h"
#include "objplace.h"
#include "printjob.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr int kPaneLeft = 30, kPaneTop = 20;

class ObjectAnchors : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(widths_, 9, sizeof widths_);
    WorkWidthsLoad(widths_);
    saved_ = g_paneLayoutMetrics;
    g_paneLayoutMetrics.columnUnit = 8;   // 72-pixel columns
    // The pane's cells start after its row numbers and column letters.
    g_paneLayoutMetrics.x0 = 0;
    g_paneLayoutMetrics.y0 = 0;
    g_paneLayoutMetrics.xc = kPaneLeft;
    g_paneLayoutMetrics.yc = kPaneTop;
    WorkRowMetricsSet({0, 12, false, 100});   // 12-pixel rows
    DrawVisibleAreaSet(0, 40, 0, 20);
    AnchorOriginSet(0, 0, 0);
    AnchorPrinterFormSet(0);
    DrawVisibleFilterSet(nullptr);
    DrawShowAllSet(0);
    std::memset(&chart_, 0, sizeof chart_);
    chart_.kind = kDrawChart;
    AttrBlockInit(chart_.transform);
  }
  void TearDown() override {
    g_paneLayoutMetrics = saved_;
    WorkWidthsLoad(nullptr);
    DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
    AnchorOriginSet(0, 0, 0);
    AnchorPrinterFormSet(0);
    DrawVisibleFilterSet(nullptr);
    DrawShowAllSet(0);
  }
  void Place(uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1, int margin = 0) {
    const RangeBounds r{c0, 0, r0, c1, 0, r1};
    DrawObjectPlaceOnRange(&r, &chart_, margin);
  }
  uint8_t widths_[kColumnCount];
  PaneMetrics saved_{};
  DrawObject chart_;
};

TEST_F(ObjectAnchors, ScreenPointsGiveAnchors) {
  const struct {
    int x, y;
    int row, column, ax, ay;
  } cases[] = {
      {kPaneLeft, kPaneTop, 0, 0, 0, 0},
      {kPaneLeft + 72 + 4, kPaneTop + 24 + 3, 2, 1, 50, 3},   // half a character into B3
      {kPaneLeft - 8, kPaneTop - 1, 0, 0, -100, -1},           // left of and above the pane
      {kPaneLeft + 256 * 72 + 16, kPaneTop, 0, 255, 900 + 200, 0},   // past the last column
      {kPaneLeft, kPaneTop + 9000 * 12, 8191, 0, 0, (9000 - 8191) * 12},
  };
  for (const auto& c : cases) {
    CellAnchor a;
    PointToCellAnchor(c.x, c.y, &a);
    EXPECT_EQ(+a.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(+a.column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(+a.x, c.ax) << c.x << "," << c.y;
    EXPECT_EQ(+a.y, c.ay) << c.x << "," << c.y;
  }
}

TEST_F(ObjectAnchors, LeftOfTheFirstVisibleColumnWalksBack) {
  AnchorOriginSet(10, 4, 0);   // the pane shows E11 first
  CellAnchor a;
  PointToCellAnchor(kPaneLeft - 72 - 8, kPaneTop - 12 - 6, &a);
  EXPECT_EQ(+a.column, 2);
  EXPECT_EQ(+a.x, 800);        // 64 of the column's 72 pixels
  EXPECT_EQ(+a.row, 8);
  EXPECT_EQ(+a.y, 6);
}

TEST_F(ObjectAnchors, ScreenRoundTrip) {
  const CellAnchor anchors[] = {{3, 2, 250, 5}, {0, 0, 0, 0}, {40, 7, 875, 11}};
  for (const CellAnchor& a : anchors) {
    int x, y;
    CellAnchorToPoint(a, &x, &y);
    CellAnchor back;
    PointToCellAnchor(x + kPaneLeft, y + kPaneTop, &back);
    EXPECT_EQ(+back.row, +a.row);
    EXPECT_EQ(+back.column, +a.column);
    EXPECT_EQ(+back.x, +a.x);
    EXPECT_EQ(+back.y, +a.y);
  }
}

TEST_F(ObjectAnchors, PrinterReadsOffsetsThroughThePrintScale) {
  AnchorPrinterFormSet(1);
  const int column = PrintScaleUnits(9), row = WorkRowHeightGet(0);
  ASSERT_GT(column, 0);
  ASSERT_GT(row, 0);
  const CellAnchor a{2, 1, 50, 3};
  int x, y;
  CellAnchorToPoint(a, &x, &y);
  EXPECT_EQ(x, column + 50 * PrintScaleUnits(100) / 10000);
  EXPECT_EQ(y, 2 * row + 3);
  CellAnchor back;
  PointToCellAnchor(x, y, &back);
  EXPECT_EQ(+back.row, 2);
  EXPECT_EQ(+back.column, 1);
  EXPECT_EQ(+back.y, 3);   // points, unscaled
  EXPECT_NEAR(back.x, 50, 100.0 / PrintScaleUnits(1) + 1);
  // An offset past its cell stops at the cell's far edge, however far the
  // scaled offset would reach.
  CellAnchorToPoint({0, 0, 30000, 30000}, &x, &y);
  EXPECT_EQ(x, column);
  EXPECT_EQ(y, row);
}

// The anchors of the box of pane (36, 6) to (180, 36) on the fixture's sheet.
void ExpectBoxAnchors(const DrawObjectPlacement& p) {
  EXPECT_EQ(+p.startColumn, 0);
  EXPECT_EQ(+p.startX, 450);
  EXPECT_EQ(+p.startY, 6);
  EXPECT_EQ(+p.endRow, 3);
  EXPECT_EQ(+p.endColumn, 2);
  EXPECT_EQ(+p.endX, 450);
  EXPECT_EQ(+p.endY, 0);
  EXPECT_EQ(+p.width, 144);
  EXPECT_EQ(+p.height, 30);
}

TEST_F(ObjectAnchors, AnchorsFromTheDrawnBox) {
  chart_.placement.mode = kPlaceStretch | kPlacePending;
  const int16_t box[4] = {kPaneLeft + 36, kPaneTop + 6, kPaneLeft + 144 + 36, kPaneTop + 36};
  std::memcpy(chart_.box, box, sizeof box);
  DrawObjectAnchorsFromBox(&chart_);
  const DrawObjectPlacement& p = chart_.placement;
  EXPECT_EQ(+p.startRow, 0);
  ExpectBoxAnchors(p);
  EXPECT_EQ(+p.mode, kPlaceStretch);

  chart_.placement.mode = kPlaceHang | kPlacePending;
  chart_.placement.endRow = 77;
  DrawObjectAnchorsFromBox(&chart_);
  EXPECT_EQ(+p.width, 80);     // ten characters of 8 pixels
  EXPECT_EQ(+p.height, 1000);  // ten vertical units
  EXPECT_EQ(+p.endRow, 77);    // one anchor only
  EXPECT_EQ(+p.mode, kPlaceHang);
  AnchorPrinterFormSet(1);
  chart_.placement.mode = kPlaceHang;
  DrawObjectAnchorsFromBox(&chart_);
  EXPECT_EQ(+p.width, PrintScaleUnits(10));
  EXPECT_EQ(+p.height, 1000);
}

TEST_F(ObjectAnchors, TheDrawnBoxIsInLayerUnits) {
  // A drawing state that doubles: the layer box is half the device box of
  // the test above, and gives the same anchors.
  GraphicsInit(2000, 2000, 0);
  MatrixScale(2, 2, 1, 1);
  chart_.placement.mode = kPlaceStretch | kPlacePending;
  const int16_t box[4] = {(kPaneLeft + 36) / 2, (kPaneTop + 6) / 2, (kPaneLeft + 144 + 36) / 2, (kPaneTop + 36) / 2};
  std::memcpy(chart_.box, box, sizeof box);
  DrawObjectAnchorsFromBox(&chart_);
  TransformReset();
  const DrawObjectPlacement& p = chart_.placement;
  ExpectBoxAnchors(p);
  // The box itself stays in layer units.
  EXPECT_EQ(std::memcmp(chart_.box, box, sizeof box), 0);
}

TEST_F(ObjectAnchors, TheOutlineTurnsWithTheObjectsTransform) {
  Place(1, 1, 2, 2);   // B2..C3: 144 x 24 pixels, object box 144 x 24 units
  const int left = kPaneLeft + 72, top = kPaneTop + 12;
  const struct {
    int32_t m[4], tx, ty;
    int16_t box[4];
  } cases[] = {
      // A quarter turn about the corner, moved back into place: 24 wide, 144 high.
      {{0, -0x10000, 0x10000, 0}, 24 << 16, 0, {int16_t(left), int16_t(top), int16_t(left + 24), int16_t(top + 144)}},
      // Flipped across: the same box.
      {{-0x10000, 0, 0, 0x10000}, 144 << 16, 0, {int16_t(left), int16_t(top), int16_t(left + 144), int16_t(top + 24)}},
      // Moved by half a unit: rounded to the nearest point.
      {{0x10000, 0, 0, 0x10000}, 0x8000, 3 << 16, {int16_t(left + 1), int16_t(top + 3), int16_t(left + 145), int16_t(top + 27)}},
  };
  for (const auto& c : cases) {
    DrawObjectTransform t;
    std::memcpy(&t, chart_.transform, sizeof t);
    std::memcpy(t.matrix, c.m, sizeof c.m);
    t.translate[0] = c.tx;
    t.translate[1] = c.ty;
    std::memcpy(chart_.transform, &t, sizeof t);
    ASSERT_EQ(DrawObjectBoundsUpdate(nullptr, &chart_), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(+chart_.box[i], c.box[i]) << "corner " << i << " of case " << (&c - cases);
  }
}

TEST_F(ObjectAnchors, AOneAnchorObjectCoversTheCellsOfItsDrawnOutline) {
  Place(1, 1, 2, 2);   // object box 144 x 24 units
  chart_.placement.mode = kPlaceHang;
  chart_.placement.width = 180;    // 144 units are 64 pixels
  chart_.placement.height = 240;   // 24 units are 100 pixels: 8 rows and 4 pixels
  RangeBounds r;
  ObjectCellRange(&r, &chart_);
  EXPECT_EQ(+r.startColumn, 1);
  EXPECT_EQ(+r.startRow, 1);
  EXPECT_EQ(+r.endColumn, 1);
  EXPECT_EQ(+r.endRow, 9);
  // Turned a quarter: 10 pixels across and 600 down, 50 rows.
  DrawObjectTransform t;
  std::memcpy(&t, chart_.transform, sizeof t);
  t.matrix[0] = 0, t.matrix[1] = -0x10000, t.matrix[2] = 0x10000, t.matrix[3] = 0;
  t.translate[0] = 24 << 16;
  std::memcpy(chart_.transform, &t, sizeof t);
  ObjectCellRange(&r, &chart_);
  EXPECT_EQ(+r.endColumn, 1);
  EXPECT_EQ(+r.endRow, 50);
}

TEST_F(ObjectAnchors, BoundsFollowTheMapping) {
  Place(1, 1, 2, 2);   // B2..C3: 144 x 24 pixels
  ASSERT_EQ(DrawObjectBoundsUpdate(nullptr, &chart_), 1);
  EXPECT_EQ(+chart_.box[0], kPaneLeft + 72);
  EXPECT_EQ(+chart_.box[1], kPaneTop + 12);
  EXPECT_EQ(+chart_.box[2], kPaneLeft + 72 + 144);
  EXPECT_EQ(+chart_.box[3], kPaneTop + 12 + 24);
  EXPECT_EQ(ObjectPoints().count, 4);

  // Wider columns stretch a two-anchor object...
  widths_[1] = widths_[2] = 18;
  WorkWidthsLoad(widths_);
  DrawObjectBoundsUpdate(nullptr, &chart_);
  EXPECT_EQ(chart_.box[2] - chart_.box[0], 288);
  // ... and a one-anchor object keeps its size.
  chart_.placement.mode = kPlaceHang;
  chart_.placement.width = 180;    // object units in ten characters: 144 of them are 64 pixels
  chart_.placement.height = 240;   // and in ten vertical units: 24 of them are 100 pixels
  DrawObjectBoundsUpdate(nullptr, &chart_);
  const int w1 = chart_.box[2] - chart_.box[0], h1 = chart_.box[3] - chart_.box[1];
  EXPECT_EQ(w1, 144 * 80 / 180);
  EXPECT_EQ(h1, 24 * 1000 / 240);
  widths_[1] = widths_[2] = 36;
  WorkWidthsLoad(widths_);
  DrawObjectBoundsUpdate(nullptr, &chart_);
  EXPECT_EQ(chart_.box[2] - chart_.box[0], w1);
  EXPECT_EQ(chart_.box[3] - chart_.box[1], h1);
}

TEST_F(ObjectAnchors, SmoothedOutlinesFollowTheirCurves) {
  constexpr uint8_t kOpen = 0;
  const struct {
    const char* what;
    uint8_t ends, smoothing;
    std::vector<std::pair<int16_t, int16_t>> points;
    int count;
    int16_t box[4];
  } cases[] = {
      {"straight", kOpen, 0, {{0, 0}, {100, 100}, {200, 0}}, 3, {0, 0, 200, 100}},
      // The corner is rounded through the middles of its sides: the curve's
      // lowest point is 7/8 of the way down.
      {"rounded corner", kOpen, 1, {{0, 0}, {100, 100}, {200, 0}}, 1 + 3 * 8, {0, 0, 200, 88}},
      {"ellipse", kLineClosed, 2, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1 + 4 * 8, {0, 0, 100, 100}},
      {"arc", kLineArc, 2, {{0, 0}, {80, 20}, {100, 100}}, 1 + 8, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(sizeof(DrawObject) + 4 * c.points.size(), 0);
    DrawObject* o = reinterpret_cast<DrawObject*>(bytes.data());
    o->kind = kDrawLineShape;
    o->placement.mode = kPlacePending;   // drawn in the units it is held in
    const uint16_t size = uint16_t(bytes.size());
    std::memcpy(&o->recordSize, &size, sizeof size);
    const int16_t n = int16_t(c.points.size()), details = int16_t(c.ends | (c.smoothing << 8));
    std::memcpy(&o->objectBox[0], &n, 2);
    std::memcpy(&o->objectBox[1], &details, 2);
    uint8_t* at = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
    for (const auto& p : c.points) {
      std::memcpy(at, &p.first, 2);
      std::memcpy(at + 2, &p.second, 2);
      at += 4;
    }
    ASSERT_EQ(DrawObjectBoundsUpdate(nullptr, o), 1) << c.what;
    EXPECT_EQ(ObjectPoints().count, c.count) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(+o->box[i], c.box[i]) << c.what << " side " << i;
    if (std::string(c.what) == "ellipse") {
      // Half way round the first corner: on the circle, not at the corner.
      EXPECT_EQ(ObjectPoints().x[4], 15);
      EXPECT_EQ(ObjectPoints().y[4], 15);
    }
  }
}

TEST_F(ObjectAnchors, AnObjectThatIsNotDrawnKeepsItsBox) {
  Place(30, 1, 31, 2);   // right of the visible columns
  const int16_t kept[4] = {1, 2, 3, 4};
  std::memcpy(chart_.box, kept, sizeof kept);
  EXPECT_EQ(DrawObjectBoundsUpdate(nullptr, &chart_), 0);
  EXPECT_EQ(std::memcmp(chart_.box, kept, sizeof kept), 0);
  // The show-all switch draws it.
  DrawShowAllSet(1);
  EXPECT_EQ(DrawObjectBoundsUpdate(nullptr, &chart_), 1);
}

TEST_F(ObjectAnchors, WindowObjectsShrinkByAPixel) {
  chart_.kind = kDrawControl;
  chart_.subKind = kSubWindow;
  Place(1, 1, 2, 2);
  chart_.objectBox[2] = chart_.placement.width;
  chart_.objectBox[3] = chart_.placement.height;
  DrawObjectBoundsUpdate(nullptr, &chart_);
  EXPECT_EQ(+chart_.box[0], kPaneLeft + 73);
  EXPECT_EQ(+chart_.box[2], kPaneLeft + 72 + 143);
}

TEST_F(ObjectAnchors, ObjectBoxCornersByKind) {
  chart_.objectBox[0] = 1, chart_.objectBox[1] = 2, chart_.objectBox[2] = 30, chart_.objectBox[3] = 40;
  const struct {
    uint8_t kind;
    bool corners;
  } cases[] = {{kDrawGroup, true}, {kDrawChart, true}, {kDrawMap, true}, {kDrawControl, true},
               {kDrawRangeFrame, true}, {kDrawEmbedded, true}, {kDrawLineShape, false}, {3, false}};
  for (const auto& c : cases) {
    chart_.kind = c.kind;
    int16_t b[4];
    ObjectBoxCorners(&chart_, b);
    EXPECT_EQ(b[2], c.corners ? 30 : 0) << int(c.kind);
    EXPECT_EQ(b[1], c.corners ? 2 : 0) << int(c.kind);
  }
}

TEST_F(ObjectAnchors, OutsideTheClipRectangle) {
  const int16_t box[4] = {100, 100, 200, 150};
  std::memcpy(chart_.box, box, sizeof box);
  chart_.attrs[2] = 0;   // no line width
  const struct {
    int16_t clip[4];
    int outside;
  } cases[] = {
      {{0, 0, 99, 300}, 1},      // wholly left of the clip
      {{201, 0, 400, 300}, 1},   // wholly right
      {{0, 0, 400, 99}, 1},      // above it
      {{0, 151, 400, 300}, 1},   // below it
      {{150, 120, 400, 300}, 0}, // overlapping
      {{0, 0, 100, 100}, 0},     // touching a corner
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectOutsideClip(&chart_, c.clip), c.outside) << c.clip[0] << "," << c.clip[1];
  // A designer frame reaches past the box by its margins.
  const int8_t design = 3;
  int16_t m[4] = {};
  ASSERT_EQ(DesignerFrameMargins(design, m), 1);
  ASSERT_GT(m[2], 0);
  chart_.attrs[7] = uint8_t(design);
  const int16_t justRight[4] = {int16_t(201 + m[2] - 1), 0, 400, 300};
  const int16_t pastIt[4] = {int16_t(201 + m[2]), 0, 400, 300};
  EXPECT_EQ(ObjectOutsideClip(&chart_, justRight), 0);
  EXPECT_EQ(ObjectOutsideClip(&chart_, pastIt), 1);
  chart_.attrs[7] = 0;
  chart_.kind = kDrawControl;
  chart_.subKind = kSubWindow;
  const int16_t far[4] = {500, 500, 600, 600};
  EXPECT_EQ(ObjectOutsideClip(&chart_, far), 0);   // window objects are never outside
}

TEST_F(ObjectAnchors, FewObjectsViewShowsOnlySomeKinds) {
  SheetDisplayRec view{};
  view.flags = kSheetFewObjects;
  const struct {
    uint8_t kind, subKind;
    int skipped;
  } cases[] = {{kDrawMap, 0, 0}, {kDrawRangeFrame, 0, 0}, {kDrawControl, kSubButton, 0},
               {kDrawControl, kSubTextBlock, 0}, {kDrawControl, kSubWindow, 1}, {kDrawChart, 0, 1},
               {kDrawLineShape, 0, 1}};
  for (const auto& c : cases) {
    chart_.kind = c.kind;
    chart_.subKind = c.subKind;
    EXPECT_EQ(ObjectSkippedInView(&view, &chart_), c.skipped) << int(c.kind) << "/" << int(c.subKind);
  }
  chart_.kind = kDrawChart;
  AnchorPrinterFormSet(1);
  EXPECT_EQ(ObjectSkippedInView(&view, &chart_), 0);   // a printout shows everything
  AnchorPrinterFormSet(0);
  view.flags = 0;
  EXPECT_EQ(ObjectSkippedInView(&view, &chart_), 0);
}

TEST_F(ObjectAnchors, DisplayFilterAndShowAll) {
  Place(1, 1, 2, 2);
  SheetDisplayRec view{};
  view.sheet = 0;
  view.flags = kSheetFewObjects;
  DrawVisibleFilterSet(&view);
  EXPECT_EQ(DrawObjectVisible(&chart_), 0);   // the view shows no charts
  view.flags = 0;
  EXPECT_EQ(DrawObjectVisible(&chart_), 1);
  view.sheet = 3;
  EXPECT_EQ(DrawObjectVisible(&chart_), 0);   // another sheet's object
  view.sheet = 0;
  Place(30, 50, 31, 60);                       // out of the visible area
  EXPECT_EQ(DrawObjectVisible(&chart_), 0);
  DrawShowAllSet(1);
  EXPECT_EQ(DrawObjectVisible(&chart_), 1);
}

TEST_F(ObjectAnchors, NudgeMovesTwelvePixels) {
  Place(0, 0, 1, 1, 1);   // start (0, 0, 12, 1), end C3 with offsets -1 pixel
  DrawObjectAnchorNudge(&chart_, 0);
  const DrawObjectPlacement& p = chart_.placement;
  EXPECT_EQ(+p.startRow, 1);   // 13 pixels down: one 12-pixel row and 1
  EXPECT_EQ(+p.startY, 1);
  EXPECT_EQ(+p.startColumn, 0);
  EXPECT_EQ(+p.startX, 162);   // 13 pixels of 8, the half toward zero
  EXPECT_EQ(+p.endRow, 2);     // untouched
  EXPECT_EQ(+p.endX, -12);
  DrawObjectAnchorNudge(&chart_, 1);
  EXPECT_EQ(+p.endRow, 2);
  EXPECT_EQ(+p.endY, 11);      // 11 pixels into row 3
  EXPECT_EQ(+p.endColumn, 2);
  EXPECT_EQ(+p.endX, 137);     // 11 pixels of 8
}

TEST_F(ObjectAnchors, MoveToRangeReanchorsAndMarks) {
  Place(5, 5, 6, 6);
  chart_.transform[0] = 0x55;
  chart_.flags = 0;
  const RangeBounds r{0, 0, 0, 1, 0, 1};
  const int depth = GraphicsDepth();
  DrawObjectMoveToRange(&chart_, &r);
  EXPECT_EQ(GraphicsDepth(), depth);   // the layer's bracket closed again
  RangeBounds covered;
  ObjectCellRange(&covered, &chart_);
  EXPECT_EQ(+covered.startColumn, 0);
  EXPECT_EQ(+covered.endRow, 1);
  EXPECT_EQ(+chart_.placement.endX, -12);   // margin 1
  EXPECT_EQ(chart_.flags & kDrawRedraw, kDrawRedraw);
  DrawObjectTransform t;
  std::memcpy(&t, chart_.transform, sizeof t);
  EXPECT_EQ(t.matrix[0], 0x10000);
  EXPECT_EQ(t.matrix[1], 0);
  EXPECT_EQ(t.matrix[3], 0x10000);
}

}  // namespace
