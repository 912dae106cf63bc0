// Picking drawn objects, their handles, the constraints of a drag and the
// selection's commands, on objects whose boxes and points are given in the
// pane's units (their anchors not made yet, so that points map one to one).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "namedobj.h"
#include "objects_fixture.h"
#include "objpaint.h"
#include "objselect.h"

namespace {

// Builds objects with known boxes and points on sheet 0, then runs picking, handle tests, drag
// constraints, selection commands and transformations on them. Results come back partly as return
// values and partly through shared state read by HandleHit, Pick and TransformComputed, so each is
// read straight after the call that sets it. Selection work has a fixed order: mark objects with
// kDrawSelected, call SelectionBounds, then constrain a point or compute a transformation. Tests
// that change a walk flag, the pick state or the transform mode set it again before they end.
class Picking : public ObjectSheets {
 protected:
  // Gives box and objectBox the same rectangle. In a line shape the first two words of objectBox
  // are the point count and the end flags, so a box starting at 0,0 there reads as no points and
  // no flags.
  DrawObject* Boxed(uint8_t kind, int16_t l, int16_t t, int16_t r, int16_t b, uint8_t subKind = 1) {
    DrawObject* o = Make(kind, subKind, 40);
    const int16_t box[4] = {l, t, r, b};
    std::memcpy(o->box, box, sizeof box);
    std::memcpy(o->objectBox, box, sizeof box);
    return o;
  }
  DrawObject* Line(std::vector<std::pair<int16_t, int16_t>> points, uint8_t ends, uint8_t pattern) {
    // Two 16-bit words (count and end flags) come first, then 4 bytes per point: four points need
    // 4 + 16 = 20 bytes from objectBox on. The next line never allocates less than a whole
    // DrawObject, so its fixed fields exist even for short lines.
    const uint16_t size = uint16_t(offsetof(DrawObject, objectBox) + 4 + 4 * points.size());
    DrawObject* o = DrawObjectAlloc(size < sizeof(DrawObject) ? uint16_t(sizeof(DrawObject)) : size);
    o->kind = kDrawLineShape;
    o->placement.sheet = 0;
    const int16_t n = int16_t(points.size()), details = ends;
    std::memcpy(&o->objectBox[0], &n, 2);
    std::memcpy(&o->objectBox[1], &details, 2);
    // The extremes start inverted so that the first point replaces all four; this holds for
    // coordinates within -32000 to 32000.
    int16_t l = 32000, t = 32000, r = -32000, b = -32000;
    uint8_t* p = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
    for (size_t i = 0; i < points.size(); ++i) {
      std::memcpy(p + 4 * i, &points[i].first, 2);
      std::memcpy(p + 4 * i + 2, &points[i].second, 2);
      l = std::min(l, points[i].first), r = std::max(r, points[i].first);
      t = std::min(t, points[i].second), b = std::max(b, points[i].second);
    }
    const int16_t box[4] = {l, t, r, b};
    std::memcpy(o->box, box, sizeof box);
    o->attrs[5] = pattern;
    // Linking comes after the count, points, box and pattern are written, so the sheet's list
    // receives a complete object.
    DrawObjectLink(o, 0, 0);
    return o;
  }
};

TEST(PickGeometry, DistancesAreManhattan) {
  // 3 across plus 4 down is 7, where the straight-line distance would be 5.
  EXPECT_EQ(PointDistance(0, 0, 3, -4), 7);
  // Inside the interval or on an end the distance is 0, otherwise it is the gap to the nearer end.
  // The ends may come in either order: 14 against 10..0 is 4.
  const struct {
    int v, a, b, want;
  } intervals[] = {{5, 0, 10, 0}, {-3, 0, 10, 3}, {14, 10, 0, 4}, {10, 0, 10, 0}};
  for (const auto& c : intervals) EXPECT_EQ(IntervalDistance(c.v, c.a, c.b), c.want) << c.v;
  // Past an end, both axes add up: from (-5, 3) to (0, 0) is 5 + 3 = 8. The comparison allows 1
  // either way for rounding.
  const struct {
    int x, y, x0, y0, x1, y1, want;
  } segments[] = {
      {50, 10, 0, 0, 100, 0, 10},    // beside the middle
      {-5, 3, 0, 0, 100, 0, 8},      // beyond the first end: the distance to it
      {104, 0, 0, 0, 100, 0, 4},     // beyond the last end
      {50, 50, 0, 0, 100, 100, 0},   // on a diagonal
  };
  for (const auto& c : segments)
    EXPECT_NEAR(SegmentDistance(c.x, c.y, c.x0, c.y0, c.x1, c.y1), c.want, 1) << c.x << "," << c.y;
}

TEST_F(Picking, AnUnfilledPolylineIsPickedNearItsSegmentsAFilledOneInside) {
  // kLineClosed adds the side from the last point back to the first; without it (2, 50) would be
  // far from any segment.
  DrawObject* open = Line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 0);
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {50, 50}, open), 50) << "the middle of an empty outline: far from it";
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {50, 2}, open), 2) << "near its top side";
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {2, 50}, open), 2) << "near the closing side";
  // The same corners with a non-zero pattern in attrs[5]. It is made second and lies above the
  // outline. Its inside counts as kPickMargin rather than 0, which lets a closer outline beneath
  // win.
  DrawObject* filled = Line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, kLineClosed, 2);
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {50, 50}, filled), kPickMargin) << "anywhere inside";
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {150, 50}, filled), 50) << "outside, the distance to its box";
  DrawObject* frame = Boxed(kDrawRangeFrame, 0, 0, 100, 100);
  EXPECT_EQ(ObjectPickDistance(kPickMargin, {50, 50}, frame), kNotHit) << "range frames are never hit";
  // The topmost object under the point is picked.
  EXPECT_EQ(ObjectAtPoint({50, 50}), filled);
  EXPECT_EQ(ObjectAtPoint({50, 1}), open) << "the outline lies nearer than the filled shape's inside";
  EXPECT_EQ(ObjectAtPoint({300, 300}), nullptr);
  // With the pattern cleared on the linked object, the next pick already treats it as an outline:
  // both shapes are then 50 away from the middle.
  filled->attrs[5] = 0;
  EXPECT_EQ(ObjectAtPoint({50, 50}), nullptr) << "two empty outlines: nothing in their middle";
}

TEST_F(Picking, HandlesLieOnTheBoxCornersAndMiddlesAndALinesEnds) {
  DrawObject* box = Boxed(kDrawControl, 10, 20, 110, 80);
  // Handles are numbered clockwise from the top-left corner, with 0 for none. The points may be a
  // little off: (113, 82) is 3 right of and 2 below the corner (110, 80) and still gives 5.
  const struct {
    DragPoint at;
    int handle;
  } cases[] = {{{10, 20}, 1}, {{60, 22}, 2}, {{110, 20}, 3}, {{108, 50}, 4}, {{113, 82}, 5}, {{60, 80}, 6},
               {{10, 80}, 7}, {{10, 50}, 8}, {{60, 50}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(HandleHitTest(box, c.at), c.handle ? kHandleHit : 0) << c.at.x << "," << c.at.y;
    // A miss must also clear the number: the last case follows a hit on handle 8 and expects 0.
    EXPECT_EQ(HandleHit().handle, c.handle);
  }
  box->flags |= kDrawLocked;
  EXPECT_EQ(HandleHitTest(box, {10, 20}), 0) << "a locked object has no handles";
  // The box of these points is 20,10 to 100,90, so an end is reported by the number of the box
  // corner it lies on, not by its index. (60, 50) lies exactly on the line and still misses.
  DrawObject* line = Line({{100, 10}, {20, 90}}, 0, 0);
  EXPECT_EQ(HandleHitTest(line, {101, 11}), kHandleHit);
  EXPECT_EQ(HandleHit().handle, 3) << "its first end lies on the top-right corner";
  EXPECT_EQ(HandleHitTest(line, {60, 50}), 0) << "its middle is no handle";
}

TEST_F(Picking, ShiftKeepsProportionsOrSnapsTheAxes) {
  // The 200 by 100 box sets the 2:1 proportion for the cases, and SelectionBounds has to run after
  // the flag is set to measure it. Points are then taken from the reference 0,0.
  Boxed(kDrawControl, 0, 0, 200, 100)->flags |= kDrawSelected;
  ASSERT_EQ(SelectionBounds(), 0);
  SelectionReferenceSet(0, 0);
  // The proportional axis takes the smaller scale: 300/200 is 1.5 and 300/100 is 3, so y becomes
  // 150. Signs are kept, as -100 shows. Snapping drops the minor axis when one clearly dominates
  // (100, 20 gives 100, 0), but near the diagonal both take the smaller size: 80, -60 gives 60,
  // -60.
  const struct {
    int x, y;
    uint8_t keys;
    uint16_t axis;
    int wantX, wantY;
  } cases[] = {
      {300, 300, kMouseShift, kDragAxisProportional, 300, 150},
      {100, 300, kMouseShift, kDragAxisProportional, 100, 50},
      {-100, 300, kMouseShift, kDragAxisProportional, -100, 50},
      {300, 300, 0, kDragAxisProportional, 300, 300},
      {100, 20, kMouseShift, kDragAxisSnap, 100, 0},
      {10, 100, kMouseShift, kDragAxisSnap, 0, 100},
      {80, -60, kMouseShift, kDragAxisSnap, 60, -60},
      {80, -60, kMouseShift, kDragAxisEqual, 60, -60},
  };
  for (const auto& c : cases) {
    // DragPointConstrain rewrites its arguments, so it works on copies and the failure messages
    // can still name the input.
    int x = c.x, y = c.y;
    DragPointConstrain(&x, &y, c.keys, c.axis);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y << " axis " << c.axis;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y << " axis " << c.axis;
  }
}

TEST_F(Picking, TheSelectionCommandsAndTheWalk) {
  DrawObject* a = Boxed(kDrawControl, 0, 0, 10, 10);
  DrawObject* b = Boxed(kDrawControl, 20, 0, 30, 10);
  b->flags |= kDrawLocked;
  ASSERT_EQ(LayerSelectCommand(kLayerSelectAll, 0), 0);
  CurrentDisplayRecordSet(SheetDisplayRecord(0));
  // Selecting all takes the locked object too; only the walk below leaves it out.
  EXPECT_EQ(SelectedObjectCount(0, 1), 2);
  EXPECT_EQ(DrawObjectNext(nullptr), a);
  EXPECT_EQ(DrawObjectNext(a), nullptr) << "locked objects are left out of the walk";
  LayerWalkFlagsSet(kWalkLocked);
  EXPECT_EQ(DrawObjectNext(a), b) << "unless the walk includes them";
  // The walk flags persist between calls, so they go back to 0 before the rest of the test.
  LayerWalkFlagsSet(0);
  ASSERT_EQ(LayerSelectCommand(kLayerSelectNone, 0), 0);
  CurrentDisplayRecordSet(SheetDisplayRecord(0));
  EXPECT_EQ(SelectedObjectCount(0, 1), 0);
  EXPECT_EQ(LayerSelectCommand(kLayerSelectNone, 0), 0) << "an empty selection cleared again";
}

TEST_F(Picking, APickRectangleStartingAtMinusOneReadsAsMinusTwo) {
  DrawObject* o = Boxed(kDrawControl, 4, 10, 40, 50);
  PickStateReset();
  ObjectExtentRect(o, 1);
  // The left edge 4 less 5 is -1, the value that marks an empty rectangle, so it moves one further
  // to -2. The right edge needs no such step: 40 + 5 = 45.
  EXPECT_EQ(int(Pick().rects[1].left), -2) << "widened by 5 pixels: -1 would read as empty";
  EXPECT_EQ(int(Pick().rects[1].right), 45);
  EXPECT_EQ(int(Pick().rects[0].left), -1) << "the other rectangle stays empty";
  ObjectExtentRect(o, 0);
  EXPECT_EQ(int(Pick().rects[0].left), 4) << "rectangle 1 takes the frame's extent only";
  PickStateReset();
}

TEST_F(Picking, WhatEachKindLetsTheTransformationsDo) {
  DrawObject* chart = Make(kDrawChart, 9, 16);
  NamedDisplayObject shows{};
  NamedDisplayObject* p = &shows;
  // The chart's tail points at the local record, so changing shows.graphType in the loop changes
  // what the same chart displays.
  std::memcpy(&DrawChartTailOf(chart)->shows, &p, sizeof p);
  DrawObject* embedded = Make(kDrawEmbedded);
  DrawObject* text = Make(kDrawControl, kSubTextBlock);
  DrawObject* button = Make(kDrawControl, kSubButton);
  DrawObject* line = Make(kDrawLineShape);
  const struct {
    DrawObject* o;
    uint16_t graphType;
    uint8_t mode;
    int want;
  } cases[] = {
      {chart, 2, kTransformQuarter, 1},   {chart, 6, kTransformQuarter, 0}, {chart, 0, kTransformFlipX, 0},
      {chart, 7, kTransformResize, 1},    {embedded, 0, kTransformQuarter, 0}, {embedded, 0, kTransformMove, 1},
      {text, 0, kTransformRotate, 1},     {button, 0, kTransformRotate, 0},  {button, 0, kTransformResize, 1},
      {line, 0, kTransformFlipY, 1},
  };
  // The transform mode outlives the test, so it is saved here and put back after the loop.
  const uint8_t kept = TransformMode();
  for (const auto& c : cases) {
    shows.graphType = c.graphType;
    TransformModeSet(c.mode);
    EXPECT_EQ(TransformEligible(c.o), c.want) << "kind " << int(c.o->kind) << " mode " << int(c.mode);
  }
  TransformModeSet(kept);
}

TEST_F(Picking, AQuarterTurnIsTheMatrixOfAPointStraightUp) {
  Boxed(kDrawLineShape, 0, 0, 100, 100)->flags |= kDrawSelected;
  TransformModeSet(kTransformQuarter);
  ASSERT_EQ(SelectionBounds(), 0);
  // The matrix is in 16.16 fixed point, where 0x10000 is 1. It is computed from the bounds
  // measured just before, and the flip below reuses them.
  TransformCompute(0, 0);
  const SelectionTransform& t = TransformComputed();
  EXPECT_EQ(t.matrix[0], 0);
  EXPECT_EQ(t.matrix[1], 0x10000);
  EXPECT_EQ(t.matrix[2], -0x10000);
  EXPECT_EQ(t.matrix[3], 0);
  TransformModeSet(kTransformFlipX);
  TransformCompute(0, 0);
  EXPECT_EQ(TransformComputed().matrix[0], -0x10000);
  EXPECT_EQ(TransformComputed().matrix[3], 0x10000);
  TransformModeSet(kTransformMove);
}

}  // namespace
