// The feedback of drags over the drawing layer: rubber bands, the template
// shape a tool draws, and the outlines of the selection being moved. All is
// drawn by inverting, so that drawing the same again erases it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "devops.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objpaint.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

constexpr int16_t kPenInvert = int16_t(kColorInvert | 0x0F);   // 32783
constexpr int16_t kPenDotted = 7;
constexpr int16_t kNoBrush = 255;
constexpr int kMarkerChartTool = 33, kMarkerPoint = 26, kMarkerLineEnd = 27, kMarkerMove = 32, kMarkerResize = 36;
constexpr int kTemplatePoints = 4;
constexpr int kLongLine = 50;

// The template line shape: the record and room for its points.
struct Template {
  DrawObject o;
  int16_t more[2 * kTemplatePoints];
};
Template g_template{};
int g_shapeType = kShapeRectangle;
DragPoint g_anchor{0, 0};
bool g_arcAxisX = false, g_arcAxisKnown = false;

void TemplateSet(int count, uint8_t ends, uint8_t smoothing) {
  DrawObject& o = g_template.o;
  o.kind = kDrawLineShape;
  o.recordSize = uint16_t(sizeof g_template);
  const int16_t n = int16_t(count), details = int16_t(ends | (smoothing << 8));
  std::memcpy(&o.objectBox[0], &n, 2);
  std::memcpy(&o.objectBox[1], &details, 2);
}

void TemplatePoint(int i, int16_t x, int16_t y) {
  uint8_t* p = reinterpret_cast<uint8_t*>(&g_template.o.objectBox[2]) + 4 * i;
  std::memcpy(p, &x, 2);
  std::memcpy(p + 2, &y, 2);
}

void PenSet() {
  DeviceOps& d = Ops();
  d.setLine(kPenInvert);
  d.setLineStyle(kPenDotted);
  d.setLineWidth(0);
  d.setPattern(0);
  d.setFill(kNoBrush);
}

// A line shape's outline in device points through the drawing state of its
// own placement, displaced by (dx, dy).
void OutlineDraw(DrawObject* o, int dx, int dy, bool closedHint) {
  ObjectTransformSetup(0, o);
  const int n = ObjectOutlinePoints(o, 0);
  if (n < 2) return;
  const ObjectPointBuffer& b = ObjectPoints();
  for (int i = 1; i < n; ++i)
    LineSegmentDraw({int16_t(b.x[i - 1] + dx), int16_t(b.y[i - 1] + dy)}, {int16_t(b.x[i] + dx), int16_t(b.y[i] + dy)});
  if (closedHint) LineSegmentDraw({int16_t(b.x[n - 1] + dx), int16_t(b.y[n - 1] + dy)}, {int16_t(b.x[0] + dx), int16_t(b.y[0] + dy)});
}

bool Closed(const DrawObject* o) {
  int16_t details;
  std::memcpy(&details, &o->objectBox[1], sizeof details);
  return (uint16_t(details) & kLineClosed) != 0;
}

}  // namespace

DrawObject* FeedbackTemplate() { return &g_template.o; }
int RubberBandShapeType() { return g_shapeType; }

void LineSegmentDraw(DragPoint a, DragPoint b) {
  DeviceOps& d = Ops();
  d.pathNew();
  d.moveTo(a.x, a.y);
  d.lineTo(b.x, b.y);
  d.pathPaint(0);
}

void FeedbackRectDraw(DragPoint a, DragPoint b) {
  const int16_t l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
  LineSegmentDraw({l, t}, {r, t});
  LineSegmentDraw({r, t}, {r, bt});
  LineSegmentDraw({r, bt}, {l, bt});
  LineSegmentDraw({l, bt}, {l, t});
}

void RubberBandDraw(int flags, DragPoint at, FeedbackShape shape) {
  PenSet();
  if (flags & kFeedbackMarker) {
    const int tool = LayerToolCurrent();
    const int marker = tool == kToolChart ? kMarkerChartTool : kMarkerPoint;
    MarkerDrawBegin();
    Ops().marker(int16_t(marker), at.x, at.y, kMarkerDraw);
    MarkerDrawEnd();
  }
  if (shape != nullptr) shape(at);
}

void RubberBandLineSet(int flags, int16_t x, int16_t y) {
  TemplateSet(2, uint8_t(flags & (kLineArrowFirst | kLineArrowLast)), 0);
  TemplatePoint(0, x, y);
  TemplatePoint(1, x, y);
  g_anchor = {x, y};
}

void RubberBandShapeSet(int type, DragPoint start) {
  g_shapeType = type;
  g_anchor = start;
  g_arcAxisKnown = false;
  if (type == kShapeArc) {
    TemplateSet(3, kLineArc, 2);
  } else {
    TemplateSet(4, kLineClosed, type == kShapeRectangle ? 0 : type == kShapeRoundBox ? 1 : 2);
  }
  for (int i = 0; i < kTemplatePoints; ++i) TemplatePoint(i, start.x, start.y);
}

void FeedbackLine(DragPoint at) {
  LineSegmentDraw(g_anchor, at);
  MarkerDrawBegin();
  Ops().marker(kMarkerLineEnd, at.x, at.y, kMarkerDraw);
  MarkerDrawEnd();
}

// The template shape with its corner at the mouse, drawn in device points.
void FeedbackShapeCorner(DragPoint at) {
  const DragPoint a = g_anchor;
  if (g_shapeType == kShapeArc) {
    // The first axis along which the mouse leaves the start decides which
    // coordinate the middle point keeps.
    if (!g_arcAxisKnown && (at.x != a.x || at.y != a.y)) {
      g_arcAxisX = std::abs(at.x - a.x) >= std::abs(at.y - a.y);
      g_arcAxisKnown = true;
    }
    const DragPoint mid = g_arcAxisX ? DragPoint{at.x, a.y} : DragPoint{a.x, at.y};
    TemplatePoint(0, a.x, a.y);
    TemplatePoint(1, mid.x, mid.y);
    TemplatePoint(2, at.x, at.y);
  } else {
    TemplatePoint(0, a.x, a.y);
    TemplatePoint(1, at.x, a.y);
    TemplatePoint(2, at.x, at.y);
    TemplatePoint(3, a.x, at.y);
  }
  // The template holds device points: drawn without a placement.
  OutlinePath path;
  if (!LineShapePath(&g_template.o, &path)) return;
  DeviceOps& d = Ops();
  d.pathNew();
  d.moveTo(int16_t(path.x0), int16_t(path.y0));
  for (const OutlineSegment& s : path.segments) {
    if (s.curve)
      d.curveTo(int16_t(s.c1x), int16_t(s.c1y), int16_t(s.c2x), int16_t(s.c2y), int16_t(s.x), int16_t(s.y));
    else
      d.lineTo(int16_t(s.x), int16_t(s.y));
  }
  if (path.closed) d.pathClose();
  d.pathPaint(0);
}

void FeedbackMove(DragPoint at) {
  const SelectionGeometry& g = SelectionGeometryGet();
  const int dx = at.x - g.refX, dy = at.y - g.refY;
  MarkerDrawBegin();
  Ops().marker(int16_t(TransformMode() == kTransformResize ? kMarkerResize : kMarkerMove), at.x, at.y, kMarkerDraw);
  MarkerDrawEnd();
  if (TransformMode() == kTransformRotate) {
    LineSegmentDraw({g.centreX, g.centreY}, at);
    return;
  }
  if (TransformMode() == kTransformResize) {
    // The selection's box stretched from its fixed sides to the mouse.
    FeedbackRectDraw({g.refX, g.refY}, at);
    return;
  }
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o))
    if (DrawObjectVisible(o)) ObjectFeedbackDraw(o, dx, dy, 0);
}

void ObjectFeedbackDraw(DrawObject* o, int dx, int dy, int flags) {
  (void)flags;
  if (o == nullptr) return;
  int16_t box[4];
  std::memcpy(box, o->box, sizeof box);
  const DragPoint a{int16_t(box[0] + dx), int16_t(box[1] + dy)}, b{int16_t(box[2] + dx), int16_t(box[3] + dy)};
  if (o->kind == kDrawMap) {
    // The cells it would cover at the new place, within the pane.
    const PaneMetrics& m = g_paneLayoutMetrics;
    auto clampX = [&](int v) { return int16_t(std::clamp<int>(v, m.xc, m.x1)); };
    auto clampY = [&](int v) { return int16_t(std::clamp<int>(v, m.yc, m.y1)); };
    FeedbackRectDraw({clampX(a.x), clampY(a.y)}, {clampX(b.x), clampY(b.y)});
    return;
  }
  if (o->kind == kDrawLineShape && LineShapePointCount(o) <= kLongLine) {
    OutlineDraw(o, dx, dy, Closed(o));
    return;
  }
  FeedbackRectDraw(a, b);
}

void DragAutoScroll(int direction) {
  if (direction < 1 || direction > 4) return;
  ViewScrollBy(direction == 3 ? -1 : direction == 4 ? 1 : 0, direction == 1 ? -1 : direction == 2 ? 1 : 0);
}
