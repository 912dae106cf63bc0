// One drawn object as drawing calls on the current output device: its
// attributes, the outline of line shapes with their smoothing, arcs and
// arrowheads, the painting by kind and the frame around boxed objects.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

#include "devops.h"
#include "drawobj.h"
#include "namedobj.h"
#include "objpaint.h"
#include "objplace.h"
#include "toolsbind.h"

const uint16_t CurveTensionTable[kCurveTensions] = {0, 10000, 5523};

namespace {

constexpr int kAttrLine = 0, kAttrLineStyle = 1, kAttrLineWidth = 2, kAttrBackground = 3, kAttrFill = 4,
              kAttrPattern = 5, kAttrFrameColour = 6, kAttrFrameStyle = 7;
constexpr uint8_t kKindLine = 2, kKindGroup = 4;
constexpr int kTextBlockMode = 5;
constexpr int16_t kOutlineFill = 5;
constexpr int kGroupDepthMax = 64;
constexpr uint8_t kPlaceModeHang = 2;

struct Pt {
  int32_t x, y;
};

int16_t Sat(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
int32_t Mid(int32_t a, int32_t b) { return (a + b + 1) >> 1; }
Pt Toward(Pt from, Pt to, int32_t t) {
  return {from.x + int32_t(int64_t(to.x - from.x) * t / 10000), from.y + int32_t(int64_t(to.y - from.y) * t / 10000)};
}

uint8_t EndFlags(const DrawObject* o) { return uint8_t(uint16_t(o->objectBox[1]) & 0xFF); }
uint8_t Smoothing(const DrawObject* o) { return uint8_t(uint16_t(o->objectBox[1]) >> 8); }
uint16_t Tension(uint8_t smoothing) { return smoothing < kCurveTensions ? CurveTensionTable[smoothing] : 0; }

bool Printing(int flags) { return DeviceIsPrinter() || (flags & kPaintPrintState) != 0; }

// The object's box in its own units, ordered.
void ObjectBox(const DrawObject* o, int16_t b[4]) {
  int16_t v[4];
  std::memcpy(v, o->objectBox, sizeof v);
  b[0] = v[0] < v[2] ? v[0] : v[2];
  b[2] = v[0] < v[2] ? v[2] : v[0];
  b[1] = v[1] < v[3] ? v[1] : v[3];
  b[3] = v[1] < v[3] ? v[3] : v[1];
}

NamedDisplayObject* ChartShows(DrawObject* o) {
  NamedDisplayObject* shows;
  std::memcpy(&shows, &DrawChartTailOf(o)->shows, sizeof shows);
  return shows;
}

bool Stale(DrawObject* o) {
  const NamedDisplayObject* n = ChartShows(o);
  return n == nullptr || (n->state & kNamedStateStale) != 0;
}

// A chart whose anchors span many rows or columns is drawn as its box
// only: its picture would be played over thousands of cells.
bool ChartSpanPainted(const DrawObject* o) {
  const DrawObjectPlacement& p = o->placement;
  if ((p.mode & kPlaceModeMask) == kPlaceModeHang) return true;
  const int rows = (p.endRow > p.startRow ? p.endRow - p.startRow : p.startRow - p.endRow) + 1;
  const int columns = (p.endColumn > p.startColumn ? p.endColumn - p.startColumn : p.startColumn - p.endColumn) + 1;
  return rows <= kChartPaintRowsMax && columns <= kChartPaintColumnsMax;
}

void AttributesSet(const DrawObject* o) {
  DeviceOps& d = Ops();
  d.setLine(o->attrs[kAttrLine]);
  d.setLineStyle(o->attrs[kAttrLineStyle]);
  d.setLineWidth(o->attrs[kAttrLineWidth]);
  d.setFill(o->attrs[kAttrFill]);
  d.setPattern(o->attrs[kAttrPattern]);
  d.setBackground(o->attrs[kAttrBackground]);
}

void LineAttributesSet(const DrawObject* o) {
  DeviceOps& d = Ops();
  d.setLine(o->attrs[kAttrLine]);
  d.setLineStyle(o->attrs[kAttrLineStyle]);
  d.setLineWidth(o->attrs[kAttrLineWidth]);
}

void BoxDraw(const DrawObject* o, int flags) {
  int16_t b[4];
  ObjectBox(o, b);
  Ops().rectangle(b[0], b[1], b[2], b[3], int16_t(flags));
}

void Paint(int flags, DrawObject* o, std::set<const DrawObject*>* seen, int depth);

void GroupPaint(int flags, DrawObject* group, std::set<const DrawObject*>* seen, int depth) {
  if (depth > kGroupDepthMax) return;
  SheetDisplayRec* record = SheetDisplayRecord(group->placement.sheet);
  if (record == nullptr) return;
  uint16_t id;
  std::memcpy(&id, &DrawGroupTailOf(group)->groupId, sizeof id);
  DrawGroupRec* g = DrawObjectFindById(record, id);
  if (g == nullptr) return;
  int guard = 0;
  for (DrawObject* m = g->members; m != nullptr && guard < 0x10000; m = m->next, ++guard) Paint(flags, m, seen, depth + 1);
}

void LineShapePaint(int flags, DrawObject* o) {
  DeviceOps& d = Ops();
  d.pathNew();
  LineShapeOutline(o);
  const uint8_t ends = EndFlags(o);
  const bool open = !(ends & kLineClosed) && !((ends & kLineArc) && o->attrs[kAttrPattern] != 0);
  (void)flags;
  d.pathPaint(kOutlineFill);
  if (open) LineArrowheadsDraw(0, o);
}

void ChartPaint(int flags, DrawObject* o) {
  NamedDisplayObject* shows = ChartShows(o);
  const bool stale = Stale(o);
  if (Printing(flags) || !stale) {
    BoxDraw(o, flags & ~kPaintChartBox);
    if (ChartSpanPainted(o)) {
      int frameFlags = flags & 0x12;
      if (shows != nullptr && (shows->state & kNamedStateFrame)) frameFlags |= kChartFrameAskFrame;
      if (shows != nullptr && (shows->state & kNamedStateMeasure)) {
        frameFlags |= kChartFrameMeasure;
        shows->state = uint8_t(shows->state & ~kNamedStateMeasure);
      }
      ChartFramePaint(o, frameFlags);
    }
    LineAttributesSet(o);
    BoxDraw(o, flags | kPaintFrameOnly);
    return;
  }
  if (o->attrs[kAttrPattern] != 0) {
    DeviceOps& d = Ops();
    d.setFill(kPlaceholderFill);
    d.setPattern(kPlaceholderPattern);
    d.setBackground(kPlaceholderBackground);
    BoxDraw(o, flags);
  }
}

// The tools manager paints the object itself, straight into the device
// context: its box goes over in device units.
void EmbeddedPaint(int flags, DrawObject* o) {
  (void)flags;
  DeviceOps& d = Ops();
  int16_t b[4];
  ObjectBox(o, b);
  d.graphicsSave();
  const POINT p0 = PointMap(b[0], b[1]), p1 = PointMap(b[2], b[3]);
  const int16_t x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  const ToolsPaintRecord record{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), Device().dc,
                                EmbedObjectHandle(o)};
  d.rectMap(b[0], b[1], b[2], b[3], 0);
  d.scale(int16_t(b[2] - b[0] > 0 ? b[2] - b[0] : 1), int16_t(b[3] - b[1] > 0 ? b[3] - b[1] : 1), 4095, 4095);
  ToolsObjectPaint(&record);
  d.graphicsRestore();
  d.clipRestore();
  BoxDraw(o, kPaintFrameOnly);
}

// Whether an object of this kind gets the frame pass.
bool Framed(int flags, DrawObject* o) {
  switch (o->kind) {
    case kKindLine: return o->subKind == kLineSubKindBox;
    case kDrawChart: return Printing(flags) || !Stale(o);
    case kDrawControl: return o->subKind != kSubButton;
    case kDrawMap: case kDrawRangeFrame: case kDrawEmbedded: return true;
    default: return false;
  }
}

void FramePass(int flags, DrawObject* o) {
  const uint8_t style = o->attrs[kAttrFrameStyle];
  if (style == 0 || !Framed(flags, o)) return;
  int16_t b[4];
  if (o->kind == kKindLine) {
    int16_t x0, y0, x1, y1;
    if (LineShapePointCount(o) < 3) return;
    LineShapePoint(o, 0, &x0, &y0);
    LineShapePoint(o, 2, &x1, &y1);
    b[0] = x0 < x1 ? x0 : x1, b[2] = x0 < x1 ? x1 : x0;
    b[1] = y0 < y1 ? y0 : y1, b[3] = y0 < y1 ? y1 : y0;
  } else {
    ObjectBox(o, b);
  }
  Ops().drawOp(int16_t(int8_t(style)), o->attrs[kAttrFrameColour], b[0], b[1], b[2], b[3]);
}

void Paint(int flags, DrawObject* o, std::set<const DrawObject*>* seen, int depth) {
  if (o == nullptr || !seen->insert(o).second) return;
  DeviceOps& d = Ops();
  d.graphicsSave();
  // The object is drawn in its own units: its anchors' mapping and its
  // transform are loaded into the device.
  ObjectTransformSetup(1, o);
  AttributesSet(o);
  bool skipped = false;
  switch (o->kind) {
    case kKindLine: LineShapePaint(flags, o); break;
    case kKindGroup: GroupPaint(flags, o, seen, depth); break;
    case kDrawChart: ChartPaint(flags, o); break;
    case kDrawMap:
      // The owner paints a map object on the screen; a printout leaves it
      // out, frame and all.
      skipped = Printing(flags);
      break;
    case kDrawControl:
      if (o->subKind == kSubButton) ButtonObjectPaint(o);
      else if (o->subKind == kSubTextBlock) TextBlockPaint(o, kTextBlockMode);
      else if (o->subKind == kSubWindow) WindowObjectPosition(o);
      break;
    case kDrawEmbedded: EmbeddedPaint(flags, o); break;
    default: break;
  }
  if (!skipped) FramePass(flags, o);
  d.graphicsRestore();
  seen->erase(o);
}

}  // namespace

int LineShapePointCount(const DrawObject* o) {
  if (o == nullptr || o->kind != kKindLine) return 0;
  int16_t count;
  std::memcpy(&count, &o->objectBox[0], sizeof count);
  // The record's own size bounds the points it can hold.
  uint16_t size;
  std::memcpy(&size, &o->recordSize, sizeof size);
  const size_t first = offsetof(DrawObject, objectBox) + 2 * sizeof(int16_t);
  const int room = size > first ? int((size - first) / 4) : 0;
  if (count < 0) return 0;
  return count < room ? count : room;
}

void LineShapePoint(const DrawObject* o, int i, int16_t* x, int16_t* y) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&o->objectBox[2]) + 4 * i;
  std::memcpy(x, p, 2);
  std::memcpy(y, p + 2, 2);
}

namespace {

void ArcPath(const DrawObject* o, OutlinePath* out) {
  int16_t ax, ay, bx, by, cx, cy;
  LineShapePoint(o, 0, &ax, &ay);
  LineShapePoint(o, 1, &bx, &by);
  LineShapePoint(o, 2, &cx, &cy);
  // The corner the arc bends towards shares its x with one end and its y
  // with the other: the one on B's side of the chord.
  const Pt a{ax, ay}, c{cx, cy};
  const Pt k1{ax, cy}, k2{cx, ay};
  auto dist = [&](Pt k) { return int64_t(k.x - bx) * (k.x - bx) + int64_t(k.y - by) * (k.y - by); };
  const Pt k = dist(k1) <= dist(k2) ? k1 : k2;
  const Pt centre = dist(k1) <= dist(k2) ? k2 : k1;
  const int32_t t = Tension(Smoothing(o));
  const Pt c1 = Toward(a, k, t), c2 = Toward(c, k, t);
  out->x0 = ax, out->y0 = ay;
  out->segments.push_back({true, c1.x, c1.y, c2.x, c2.y, cx, cy});
  // With a fill the arc closes over the corner opposite its bend: a filled
  // quarter ellipse.
  if (o->attrs[kAttrPattern] != 0) {
    out->segments.push_back({false, 0, 0, 0, 0, centre.x, centre.y});
    out->closed = true;
    return;
  }
  // Without one the pen ends at C: walked back so that the device's closing
  // of the figure draws no chord.
  out->walkBack = true;
}

// Emits the path on the device; an open outline is walked back to its
// start so that the device's closing of the figure adds nothing to it.
void PathEmit(const OutlinePath& path) {
  DeviceOps& d = Ops();
  if (path.segments.empty() && !path.walkBack) return;
  d.moveTo(Sat(path.x0), Sat(path.y0));
  for (const OutlineSegment& s : path.segments) {
    if (s.curve) d.curveTo(Sat(s.c1x), Sat(s.c1y), Sat(s.c2x), Sat(s.c2y), Sat(s.x), Sat(s.y));
    else d.lineTo(Sat(s.x), Sat(s.y));
  }
  if (path.closed) {
    d.pathClose();
    return;
  }
  if (!path.walkBack) return;
  for (size_t i = path.segments.size(); i-- > 0;) {
    const OutlineSegment& s = path.segments[i];
    const int32_t x = i > 0 ? path.segments[i - 1].x : path.x0, y = i > 0 ? path.segments[i - 1].y : path.y0;
    if (s.curve) d.curveTo(Sat(s.c2x), Sat(s.c2y), Sat(s.c1x), Sat(s.c1y), Sat(x), Sat(y));
    else d.lineTo(Sat(x), Sat(y));
  }
}

}  // namespace

int LineShapePath(const DrawObject* o, OutlinePath* out) {
  *out = OutlinePath{};
  if (o == nullptr) return 0;
  const uint8_t ends = EndFlags(o);
  const int n = LineShapePointCount(o);
  if (ends & kLineArc) {
    if (n < 3) return 0;
    ArcPath(o, out);
    return 1;
  }
  if (n == 0) return 0;
  std::vector<Pt> p(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int16_t x, y;
    LineShapePoint(o, i, &x, &y);
    p[size_t(i)] = {x, y};
  }
  const bool closed = (ends & kLineClosed) != 0;
  out->closed = closed;
  out->walkBack = !closed;
  const int32_t t = Tension(Smoothing(o));
  if (Smoothing(o) == 0 || t == 0) {
    out->x0 = p[0].x, out->y0 = p[0].y;
    for (int i = 1; i < n; ++i) out->segments.push_back({false, 0, 0, 0, 0, p[size_t(i)].x, p[size_t(i)].y});
    return 1;
  }
  // Each corner is rounded by a curve from the middle of the side before it
  // to the middle of the side after it, its control points pulled towards
  // the corner by the tension.
  const Pt last = p[size_t(n - 1)];
  Pt start = closed ? Pt{Mid(last.x, p[0].x), Mid(last.y, p[0].y)} : p[0];
  const Pt origin = start;
  out->x0 = start.x, out->y0 = start.y;
  for (int i = 0; i < n; ++i) {
    const Pt q = p[size_t(i)];
    Pt e;
    if (i == n - 1) e = closed ? origin : q;
    else e = {Mid(q.x, p[size_t(i + 1)].x), Mid(q.y, p[size_t(i + 1)].y)};
    const Pt c1 = Toward(start, q, t), c2 = Toward(e, q, t);
    out->segments.push_back({true, c1.x, c1.y, c2.x, c2.y, e.x, e.y});
    start = e;
  }
  return 1;
}

void ArcOutline(const DrawObject* o) {
  if (o == nullptr || LineShapePointCount(o) < 3) return;
  OutlinePath path;
  ArcPath(o, &path);
  PathEmit(path);
}

void LineShapeOutline(const DrawObject* o) {
  OutlinePath path;
  if (LineShapePath(o, &path)) PathEmit(path);
}

void LineArrowheadsDraw(int value, const DrawObject* o) {
  (void)value;
  if (o == nullptr) return;
  const uint8_t ends = EndFlags(o);
  if (o->attrs[kAttrLineStyle] == 0 || (ends & kLineClosed)) return;
  const int n = LineShapePointCount(o);
  if (n < 2) return;
  DeviceOps& d = Ops();
  d.setFill(o->attrs[kAttrLine]);
  const int16_t size = int16_t(2 * o->attrs[kAttrLineWidth] + 8);
  int16_t x0, y0, x1, y1;
  if (ends & kLineArrowFirst) {
    LineShapePoint(o, 0, &x0, &y0);
    LineShapePoint(o, 1, &x1, &y1);
    d.arrowhead(size, x0, y0, x1, y1);
  }
  if (ends & kLineArrowLast) {
    LineShapePoint(o, n - 1, &x0, &y0);
    LineShapePoint(o, n - 2, &x1, &y1);
    d.arrowhead(size, x0, y0, x1, y1);
  }
}

void DrawObjectPaint(int flags, DrawObject* object) {
  std::set<const DrawObject*> seen;
  Paint(flags, object, &seen, 0);
}
