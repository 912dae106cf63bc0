// Drawn objects on a screen with their selection handles: a filled box, an
// ellipse drawn from four points and a line, each selected, compared with
// the golden picture; a second toggle takes the handles away again.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "devops.h"
#include "drawobj.h"
#include "drawxform.h"
#include "golden.h"
#include "layout_fixture.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"

namespace {

struct Shape {
  std::vector<uint8_t> bytes;
  DrawObject* o() { return reinterpret_cast<DrawObject*>(bytes.data()); }
};

// A line shape drawn in the units it is held in (its anchors not made yet),
// with the drawing layer's default attributes and its bounding box.
Shape LineShape(std::vector<std::pair<int16_t, int16_t>> points, uint8_t ends, uint8_t smoothing, uint8_t fill) {
  Shape s;
  s.bytes.assign(sizeof(DrawObject) + 4 * points.size(), 0);
  DrawObject* o = s.o();
  o->kind = kDrawLineShape;
  o->subKind = 1;
  o->placement.mode = kPlacePending;
  const uint8_t attrs[8] = {255, 1, 1, 255, fill, 2, 255, 0};
  std::memcpy(o->attrs, attrs, sizeof attrs);
  AttrBlockInit(o->transform);
  const uint16_t size = uint16_t(s.bytes.size());
  std::memcpy(&o->recordSize, &size, sizeof size);
  laytest::LinePointsPut(o, points, ends, smoothing);
  DrawObjectBoundsUpdate(nullptr, o);
  return s;
}

TEST(HandlesOnScreen, SelectedObjectsShowTheirHandles) {
  constexpr int W = 240, H = 120;
  TestSurface t(W, H);
  DeviceSelect(t.dc, kModePane);
  WindowSizeSet(W, H);
  Ops().graphicsInit(W, H, 0);
  MatrixScale(W, H, W, H);
  std::vector<Shape> shapes;
  shapes.push_back(LineShape({{20, 20}, {80, 20}, {80, 100}, {20, 100}}, kLineClosed, 0, 43));
  shapes.push_back(LineShape({{100, 20}, {160, 20}, {160, 100}, {100, 100}}, kLineClosed, 2, 123));
  shapes.push_back(LineShape({{180, 30}, {225, 95}}, 0, 0, 15));
  std::vector<uint32_t> before;
  for (Shape& s : shapes) DrawObjectPaint(0, s.o());
  before = t.px;
  for (Shape& s : shapes) ObjectHandlesToggle(s.o(), kDrawSelected);
  EXPECT_NE(t.px, before);
  EXPECT_TRUE(MatchesGolden(t, "objects_selected"));
  // Drawn again in place, the handles go.
  for (Shape& s : shapes) ObjectHandlesToggle(s.o(), kDrawSelected);
  EXPECT_EQ(t.px, before);
  DeviceSelect(0, 0);
}

}  // namespace
