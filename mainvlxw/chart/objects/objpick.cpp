// Picking drawn objects under the mouse, their resize handles, the
// selection's bounds, the constraints of a drag and the transformations a
// drag applies to the selected objects (moved, sized, turned or flipped).
// Distances are Manhattan distances in the pane's pixels, the units the
// objects' bounding boxes are kept in.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "fmtstate.h"
#include "fmtutil.h"
#include "namedobj.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objpaint.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

constexpr int kHandleNear = 5;
constexpr int kAttrPattern = 5;   // the fill pattern: 0 no fill
constexpr int kHalvings = 16;
constexpr int kSpanRowsMax = 1000, kSpanColumnsMax = 100;
constexpr int kGroupDepth = kDrawGroupDepthMax;
constexpr int32_t kOne = 0x10000;
// A map object's tail: its handle offset, then the creator's values, its
// name, serial number and the owner's word (bit 1 may move, bit 2 size).
constexpr size_t kMapOwnerWord = 1 + 2 + 20 + 2;
constexpr uint16_t kMapOwnerMoves = 0x02, kMapOwnerSizes = 0x04;
constexpr uint16_t kGraphPictureLast = 4;

uint8_t g_mode = kTransformMove;
SelectionGeometry g_geometry{32000, 32000, -32000, -32000, 0, 0, 1, 1, 0, 0};
HandleHitRec g_hit{0, nullptr};
SelectionTransform g_transform{{kOne, 0, 0, kOne}, {0, 0}};
// The drag's offset and the handle sizing the selection.
int g_dx = 0, g_dy = 0;
int32_t g_scaleX = kOne, g_scaleY = kOne;

int16_t Sat(long v) { return int16_t(std::clamp<long>(v, -32767, 32767)); }

void BoxGet(const DrawObject* o, int16_t b[4]) { std::memcpy(b, o->box, 4 * sizeof(int16_t)); }

DrawGroupRec* GroupOf(DrawObject* group) {
  SheetDisplayRec* d = SheetDisplayRecord(group->placement.sheet);
  if (d == nullptr) return nullptr;
  uint16_t id;
  std::memcpy(&id, &DrawGroupTailOf(group)->groupId, sizeof id);
  return DrawObjectFindById(d, id);
}

template <typename F>
bool EachMember(DrawObject* group, F&& f) {
  DrawGroupRec* g = GroupOf(group);
  int guard = 0;
  for (DrawObject* m = g != nullptr ? LinkLoad(&g->members) : nullptr; m != nullptr && guard < 0x10000;
       m = LinkLoad(&m->next), ++guard)
    if (!f(m)) return false;
  return true;
}

uint8_t EndFlags(const DrawObject* o) {
  int16_t details;
  std::memcpy(&details, &o->objectBox[1], sizeof details);
  return uint8_t(uint16_t(details) & 0xFF);
}

uint16_t MapOwnerWord(const DrawObject* o) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(o + 1) + kMapOwnerWord, sizeof w);
  return w;
}

int MapHandleOffset(const DrawObject* o) { return reinterpret_cast<const uint8_t*>(o + 1)[0]; }

bool SpansMany(const DrawObject* o) {
  const DrawObjectPlacement& p = o->placement;
  if ((p.mode & kPlaceModeMask) != kPlaceStretch) return false;
  return std::abs(int(p.endRow) - int(p.startRow)) > kSpanRowsMax ||
         std::abs(int(p.endColumn) - int(p.startColumn)) > kSpanColumnsMax;
}

bool InsidePolygon(int x, int y, const ObjectPointBuffer& b, int n) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const long xi = b.x[i], yi = b.y[i], xj = b.x[j], yj = b.y[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi != 0 ? yj - yi : 1) + xi) in = !in;
  }
  return in;
}

int Pick(int limit, DragPoint at, DrawObject* o, int depth) {
  if (o == nullptr || depth > kGroupDepth) return kNotHit;
  if (o->kind == kDrawRangeFrame) return kNotHit;
  int16_t b[4];
  BoxGet(o, b);
  if (o->kind == kDrawMap) {
    if (!(MapOwnerWord(o) & 0x01)) return kNotHit;
    const int h = MapHandleOffset(o);
    b[0] = Sat(b[0] - h), b[1] = Sat(b[1] - h), b[2] = Sat(b[2] + h), b[3] = Sat(b[3] + h);
  }
  const int distance = IntervalDistance(at.x, b[0], b[2]) + IntervalDistance(at.y, b[1], b[3]);
  if (distance > limit) return distance;
  if (o->kind == kDrawGroup) {
    int best = kNotHit;
    EachMember(o, [&](DrawObject* m) {
      best = std::min(best, Pick(limit, at, m, depth + 1));
      return true;
    });
    return best;
  }
  if (o->kind == kDrawLineShape && o->attrs[kAttrPattern] == 0) {
    // An unfilled line shape is hit only near its outline.
    ObjectTransformSetup(0, o);
    const int n = ObjectOutlinePoints(o, 0);
    const ObjectPointBuffer& p = ObjectPoints();
    if (n == 1) return PointDistance(at.x, at.y, p.x[0], p.y[0]);
    int best = kNotHit;
    for (int i = 1; i < n; ++i) best = std::min(best, SegmentDistance(at.x, at.y, p.x[i - 1], p.y[i - 1], p.x[i], p.y[i]));
    if ((EndFlags(o) & kLineClosed) && n > 2)
      best = std::min(best, SegmentDistance(at.x, at.y, p.x[n - 1], p.y[n - 1], p.x[0], p.y[0]));
    return best;
  }
  if (b[2] != b[0] && b[3] != b[1] && o->kind != kDrawMap) {
    ObjectTransformSetup(0, o);
    const int n = ObjectOutlinePoints(o, 0);
    if (n >= 3 && !InsidePolygon(at.x, at.y, ObjectPoints(), n)) return kNotHit;
    return limit;
  }
  return distance;
}

// The handle's row: which sides move (left, top, right, bottom) and the
// axis mode Shift applies.
struct HandleRow {
  bool left, top, right, bottom;
  uint16_t axis;
};
constexpr HandleRow kHandleRows[9] = {
    {false, false, false, false, 0},
    {true, true, false, false, kDragAxisProportional},    // 1 top left
    {false, true, false, false, 0},                       // 2 top middle
    {false, true, true, false, kDragAxisProportional},    // 3 top right
    {false, false, true, false, 0},                       // 4 right middle
    {false, false, true, true, kDragAxisProportional},    // 5 bottom right
    {false, false, false, true, 0},                       // 6 bottom middle
    {true, false, false, true, kDragAxisProportional},    // 7 bottom left
    {true, false, false, false, 0},                       // 8 left middle
};
bool g_lineEnd = false;

// The handle positions of a box, in handle order.
void BoxHandles(long l, long t, long r, long b, long out[9][2]) {
  const long mx = l + (r - l) / 2, my = t + (b - t) / 2;
  const long pts[9][2] = {{0, 0}, {l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
  std::memcpy(out, pts, sizeof pts);
}

}  // namespace

int PointDistance(int x0, int y0, int x1, int y1) { return std::abs(x1 - x0) + std::abs(y1 - y0); }

int IntervalDistance(int v, int a, int b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  return v < lo ? lo - v : v > hi ? v - hi : 0;
}

int SegmentDistance(int x, int y, int x0, int y0, int x1, int y1) {
  const long ax = x1 - x0, ay = y1 - y0;
  if (long(x - x0) * ax + long(y - y0) * ay <= 0) return PointDistance(x, y, x0, y0);
  if (long(x - x1) * -ax + long(y - y1) * -ay <= 0) return PointDistance(x, y, x1, y1);
  long px = x0, py = y0, qx = x1, qy = y1;
  for (int i = 0; i < kHalvings; ++i) {
    const long mx = (px + qx) / 2, my = (py + qy) / 2;
    if (PointDistance(x, y, int(px), int(py)) < PointDistance(x, y, int(qx), int(qy))) qx = mx, qy = my;
    else px = mx, py = my;
  }
  return std::min(PointDistance(x, y, int(px), int(py)), PointDistance(x, y, int(qx), int(qy)));
}

int ObjectPickDistance(int limit, DragPoint at, DrawObject* o) { return Pick(limit, at, o, 0); }

DrawObject* ObjectAtPoint(DragPoint at) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return nullptr;
  DrawObject* best = nullptr;
  int bestDistance = kNotHit;
  // Later objects lie on top: on a tie the later one wins.
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next)) {
    if (!DrawObjectVisible(o)) continue;
    const int distance = ObjectPickDistance(kPickMargin, at, o);
    if (distance <= kPickMargin && distance <= bestDistance) {
      best = o;
      bestDistance = distance;
    }
  }
  return best;
}

int HandleHitTest(DrawObject* o, DragPoint at) {
  g_hit = {0, nullptr};
  g_lineEnd = false;
  if (o == nullptr || (o->flags & kDrawLocked)) return 0;
  if ((o->kind == kDrawChart || o->kind == kDrawMap) && SpansMany(o)) return 0;
  int16_t b[4];
  BoxGet(o, b);
  long h[9][2];
  if (o->kind == kDrawLineShape && LineShapePointCount(o) <= 2 && !(EndFlags(o) & kLineClosed)) {
    // A plain line's handles are its ends: each is the corner of the box
    // it lies on.
    ObjectTransformSetup(0, o);
    const int n = ObjectOutlinePoints(o, 0);
    BoxHandles(b[0], b[1], b[2], b[3], h);
    const ObjectPointBuffer& p = ObjectPoints();
    for (int i = 0; i < n && i < 2; ++i) {
      if (PointDistance(at.x, at.y, p.x[i], p.y[i]) > kHandleNear) continue;
      int corner = 1;
      for (int c : {1, 3, 5, 7})
        if (PointDistance(p.x[i], p.y[i], int(h[c][0]), int(h[c][1])) <
            PointDistance(p.x[i], p.y[i], int(h[corner][0]), int(h[corner][1])))
          corner = c;
      g_hit = {corner, o};
      g_lineEnd = true;
      return kHandleHit;
    }
    return 0;
  }
  long l = b[0], t = b[1], r = b[2], bt = b[3];
  if (o->kind == kDrawMap) {
    const int off = MapHandleOffset(o);
    l -= off, t -= off, r += off, bt += off;
  }
  BoxHandles(l, t, r, bt, h);
  for (int i = 1; i <= 8; ++i) {
    if (o->kind == kDrawMap && (i < 4 || i > 6)) continue;
    if (PointDistance(at.x, at.y, int(h[i][0]), int(h[i][1])) <= kHandleNear) {
      g_hit = {i, o};
      return kHandleHit;
    }
  }
  return 0;
}

const HandleHitRec& HandleHit() { return g_hit; }

// ------------------------------------------------------------ geometry

uint8_t TransformMode() { return g_mode; }
void TransformModeSet(uint8_t mode) { g_mode = mode; }
const SelectionGeometry& SelectionGeometryGet() { return g_geometry; }
const SelectionTransform& TransformComputed() { return g_transform; }

int TransformEligible(DrawObject* o) {
  if (o == nullptr) return 0;
  const uint8_t mode = g_mode;
  switch (o->kind) {
    case kDrawGroup: return EachMember(o, [](DrawObject* m) { return TransformEligible(m) != 0; }) ? 1 : 0;
    case kDrawChart: {
      if (mode <= 3) return 1;
      if (mode == kTransformRotate || mode == kTransformQuarter) {
        NamedDisplayObject* n;
        std::memcpy(&n, &DrawChartTailOf(o)->shows, sizeof n);
        return n != nullptr && n->graphType <= kGraphPictureLast ? 1 : 0;
      }
      return 0;
    }
    case kDrawMap:
      if (mode == kTransformMove) return (MapOwnerWord(o) & kMapOwnerMoves) ? 1 : 0;
      if (mode == kTransformResize) return (MapOwnerWord(o) & kMapOwnerSizes) ? 1 : 0;
      return 0;
    case kDrawControl:
      if (mode <= 3) return 1;
      return (mode == kTransformRotate || mode == kTransformQuarter) && o->subKind == kSubTextBlock ? 1 : 0;
    case kDrawEmbedded: return mode <= 3 ? 1 : 0;
    default: return 1;
  }
}

int SelectionBounds() {
  long l = 32000, t = 32000, r = -32000, b = -32000;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) {
    if (!TransformEligible(o)) continue;
    int16_t box[4];
    BoxGet(o, box);
    l = std::min<long>(l, box[0]), t = std::min<long>(t, box[1]);
    r = std::max<long>(r, box[2]), b = std::max<long>(b, box[3]);
  }
  SelectionGeometry& g = g_geometry;
  g.left = Sat(l), g.top = Sat(t), g.right = Sat(r), g.bottom = Sat(b);
  if (l > r) return 1;
  g.centreX = Sat((l + r + 1) / 2);
  g.centreY = Sat((t + b + 1) / 2);
  g.width = Sat(std::max<long>(1, r - l));
  g.height = Sat(std::max<long>(1, b - t));
  return 0;
}

int SelectionCentre(int16_t* x, int16_t* y) {
  if (SelectionBounds()) return 1;
  if (x != nullptr) *x = g_geometry.centreX;
  if (y != nullptr) *y = g_geometry.centreY;
  return 0;
}

void DragPointConstrain(int* x, int* y, uint8_t keys, uint16_t flags) {
  const SelectionGeometry& g = g_geometry;
  long dx = *x - g.refX, dy = *y - g.refY;
  const long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const uint16_t axis = flags & kDragAxisMask;
  if ((keys & kMouseShift) && axis != 0) {
    long ax = std::labs(dx), ay = std::labs(dy);
    if (axis == kDragAxisProportional) {
      const long w = std::labs(long(g.width)), h = std::labs(long(g.height));
      if (w <= 1) ax = 1;
      else if (h <= 1) ay = 1;
      else if (ax * h < ay * w) ay = ax * h / w;
      else ax = ay * w / h;
    } else if (axis == kDragAxisSnap) {
      if (ax < ay / 2) ax = 0;
      else if (ay < ax / 2) ay = 0;
      else ax = ay = std::min(ax, ay);
    } else {
      ax = ay = std::min(ax, ay);
    }
    dx = sx * ax, dy = sy * ay;
  }
  if (flags & kDragInPane) {
    // The selection's bounds stay inside the pane's cells.
    const PaneMetrics& m = g_paneLayoutMetrics;
    dx = std::clamp<long>(dx, long(m.xc) - g.left, std::max<long>(long(m.xc) - g.left, long(m.x1) - g.right));
    dy = std::clamp<long>(dy, long(m.yc) - g.top, std::max<long>(long(m.yc) - g.top, long(m.y1) - g.bottom));
  }
  *x = int(g.refX + dx);
  *y = int(g.refY + dy);
}

// ------------------------------------------------------------ transforms

namespace {

int32_t Fixed(long num, long den) {
  if (den == 0) return kOne;
  return int32_t(std::clamp<long long>((long long)num * kOne / den, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

long Scaled(long v, int32_t s) { return long(((long long)v * s + (s >= 0 ? 0x8000 : -0x8000)) >> 16); }

// The anchors of an object in the pane's device points.
void AnchorPoints(const DrawObject* o, long* x0, long* y0, long* x1, long* y1) {
  const DrawObjectPlacement& p = o->placement;
  int ax, ay, bx, by;
  CellAnchorToPoint(PlacementStart(p), &ax, &ay);
  CellAnchorToPoint(PlacementEnd(p), &bx, &by);
  const PaneMetrics& m = g_paneLayoutMetrics;
  *x0 = ax + m.xc, *y0 = ay + m.yc, *x1 = bx + m.xc, *y1 = by + m.yc;
}

void StartSet(DrawObjectPlacement& p, long x, long y) {
  CellAnchor a;
  PointToCellAnchor(Sat(x), Sat(y), &a);
  p.startRow = a.row, p.startColumn = a.column, p.startX = a.x, p.startY = a.y;
}

void EndSet(DrawObjectPlacement& p, long x, long y) {
  CellAnchor a;
  PointToCellAnchor(Sat(x), Sat(y), &a);
  p.endRow = a.row, p.endColumn = a.column, p.endX = a.x, p.endY = a.y;
}

// A mirror of the object's own transform across its width (x) or height:
// the shape turns over within the same anchors.
void TransformMirror(DrawObject* o, bool xAxis) {
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  const int row = xAxis ? 0 : 2;
  const long extent = xAxis ? o->placement.width : o->placement.height;
  t.matrix[row] = -t.matrix[row];
  t.matrix[row + 1] = -t.matrix[row + 1];
  t.translate[xAxis ? 0 : 1] = int32_t(extent * kOne - t.translate[xAxis ? 0 : 1]);
  std::memcpy(o->transform, &t, sizeof t);
}

bool Flippable(const DrawObject* o) { return o->kind == kDrawLineShape; }

// Objects that lay out their contents in their own box (charts, map,
// control objects and range frames) take the new size as that box, so
// that a sized chart is drawn again for its size rather than stretched.
void ReboxAfterSizing(DrawObject* o, long width, long height) {
  if (o->kind != kDrawChart && o->kind != kDrawMap && o->kind != kDrawControl && o->kind != kDrawRangeFrame) return;
  DrawObjectPlacement& p = o->placement;
  p.width = Sat(std::max<long>(1, width));
  p.height = Sat(std::max<long>(1, height));
  const int16_t box[4] = {0, 0, p.width, p.height};
  std::memcpy(o->objectBox, box, sizeof box);
  if (o->kind == kDrawChart) {
    NamedDisplayObject* shows;
    std::memcpy(&shows, &DrawChartTailOf(o)->shows, sizeof shows);
    ChartObjectRefresh(shows, kRefreshElements);
  }
}

// The anchors carried through the map p -> ref + (p - ref) * s + d.
void PlacementMap(DrawObject* o, long refX, long refY, int32_t sx, int32_t sy, long dx, long dy) {
  DrawObjectPlacement& p = o->placement;
  if (p.mode & kPlacePending) return;
  long x0, y0, x1, y1;
  AnchorPoints(o, &x0, &y0, &x1, &y1);
  auto mapX = [&](long v) { return refX + Scaled(v - refX, sx) + dx; };
  auto mapY = [&](long v) { return refY + Scaled(v - refY, sy) + dy; };
  if ((p.mode & kPlaceModeMask) == kPlaceHang) {
    // One anchor and an own size: the drawing's extent is its box, and its
    // size shrinks as the width it is divided by grows.
    int16_t box[4];
    BoxGet(o, box);
    const long w = box[2] - box[0], h = box[3] - box[1];
    const long nx = std::min(mapX(x0), mapX(x0 + w)), ny = std::min(mapY(y0), mapY(y0 + h));
    if (sx != kOne && sx != 0) p.width = Sat(std::max<long long>(1, std::llabs((long long)p.width * kOne / sx)));
    if (sy != kOne && sy != 0) p.height = Sat(std::max<long long>(1, std::llabs((long long)p.height * kOne / sy)));
    StartSet(p, nx, ny);
    return;
  }
  long nx0 = mapX(x0), ny0 = mapY(y0), nx1 = mapX(x1), ny1 = mapY(y1);
  if (nx1 < nx0) {
    std::swap(nx0, nx1);
    if (Flippable(o)) TransformMirror(o, true);
  }
  if (ny1 < ny0) {
    std::swap(ny0, ny1);
    if (Flippable(o)) TransformMirror(o, false);
  }
  // A box sized to nothing keeps a pixel.
  if (nx1 == nx0 && sx != kOne) ++nx1;
  if (ny1 == ny0 && sy != kOne) ++ny1;
  StartSet(p, nx0, ny0);
  EndSet(p, nx1, ny1);
  if (sx != kOne || sy != kOne) ReboxAfterSizing(o, nx1 - nx0, ny1 - ny0);
}

void Journal(DrawObject* o) {
  // The common fields up to and including the transform go back together,
  // with the object box a sized chart or control object takes, into the
  // format journal whether or not the display layer has switched it on for
  // its own records.
  const int kept = FormatJournalActive();
  FormatJournalSwitch(1);
  FmtJournalSaveBytes(o, sizeof(DrawObject));
  FormatJournalSwitch(kept);
  DrawObjectUndoNote(o);
}

void ApplyDeep(DrawObject* o, long refX, long refY, int32_t sx, int32_t sy, long dx, long dy, int depth) {
  if (o == nullptr || depth > kGroupDepth) return;
  Journal(o);
  if (o->kind == kDrawGroup)
    EachMember(o, [&](DrawObject* m) {
      ApplyDeep(m, refX, refY, sx, sy, dx, dy, depth + 1);
      return true;
    });
  PlacementMap(o, refX, refY, sx, sy, dx, dy);
}

// A turn or flip in the pane's points (matrix a b; c d about the centre)
// carried into the object's own transform, whose units are scaled onto the
// pane by its anchors.
void TurnDeep(DrawObject* o, const int32_t a[4], long cx, long cy, int depth) {
  if (o == nullptr || depth > kGroupDepth) return;
  Journal(o);
  if (o->kind == kDrawGroup) {
    EachMember(o, [&](DrawObject* m) {
      TurnDeep(m, a, cx, cy, depth + 1);
      return true;
    });
    return;
  }
  DrawObjectPlacement& p = o->placement;
  if (p.mode & kPlacePending) return;
  long x0, y0, x1, y1;
  AnchorPoints(o, &x0, &y0, &x1, &y1);
  if ((p.mode & kPlaceModeMask) == kPlaceHang) return;
  const long w = p.width != 0 ? p.width : 1, h = p.height != 0 ? p.height : 1;
  const long kxn = x1 - x0 != 0 ? x1 - x0 : 1, kyn = y1 - y0 != 0 ? y1 - y0 : 1;
  // K^-1 A K, K = diag(kxn / w, kyn / h).
  const long long m0 = a[0], m1 = (long long)a[1] * kyn * w / (kxn * h), m2 = (long long)a[2] * kxn * h / (kyn * w),
                  m3 = a[3];
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  const long long t0 = t.matrix[0], t1 = t.matrix[1], t2 = t.matrix[2], t3 = t.matrix[3];
  DrawObjectTransform n = t;
  n.matrix[0] = int32_t((m0 * t0 + m1 * t2) >> 16);
  n.matrix[1] = int32_t((m0 * t1 + m1 * t3) >> 16);
  n.matrix[2] = int32_t((m2 * t0 + m3 * t2) >> 16);
  n.matrix[3] = int32_t((m2 * t1 + m3 * t3) >> 16);
  // The origin's offset: K^-1 (C - O + A (O - C)), in 16.16 object units.
  const long ox = x0 - cx, oy = y0 - cy;
  const long long ex = cx - x0 + ((long long)a[0] * ox + (long long)a[1] * oy) / kOne;
  const long long ey = cy - y0 + ((long long)a[2] * ox + (long long)a[3] * oy) / kOne;
  n.translate[0] = int32_t((m0 * t.translate[0] + m1 * t.translate[1]) / kOne + ex * kOne * w / kxn);
  n.translate[1] = int32_t((m2 * t.translate[0] + m3 * t.translate[1]) / kOne + ey * kOne * h / kyn);
  n.transformClass = uint16_t(a[1] != 0 ? 3 : t.transformClass);
  std::memcpy(o->transform, &n, sizeof n);
}

}  // namespace

void TransformCompute(int x, int y) {
  const SelectionGeometry& g = g_geometry;
  const long dx = x - g.refX, dy = y - g.refY;
  SelectionTransform& t = g_transform;
  t = {{kOne, 0, 0, kOne}, {int32_t(g.refX) << 16, int32_t(g.refY) << 16}};
  g_dx = g_dy = 0;
  g_scaleX = g_scaleY = kOne;
  switch (g_mode) {
    case kTransformMove:
      t.translate[0] = x * kOne, t.translate[1] = y * kOne;
      g_dx = int(dx), g_dy = int(dy);
      break;
    case kTransformResize: {
      const HandleRow& row = kHandleRows[std::clamp(g_hit.handle, 0, 8)];
      g_scaleX = (row.left || row.right) ? Fixed(dx, g.width) : kOne;
      g_scaleY = (row.top || row.bottom) ? Fixed(dy, g.height) : kOne;
      t.matrix[0] = g_scaleX, t.matrix[3] = g_scaleY;
      break;
    }
    case kTransformRotate:
    case kTransformQuarter: {
      long rx = g_mode == kTransformQuarter ? 0 : x - g.centreX, ry = g_mode == kTransformQuarter ? -1024 : y - g.centreY;
      while (std::labs(ry) > 1024 || std::labs(rx) > 1024) rx /= 2, ry /= 2;
      const long r = std::max<long>(1, HypotInt(int16_t(rx), int16_t(ry)));
      t.matrix[0] = Fixed(rx, r), t.matrix[1] = Fixed(-ry, r);
      t.matrix[2] = Fixed(ry, r), t.matrix[3] = Fixed(rx, r);
      break;
    }
    case kTransformFlipX: t.matrix[0] = -kOne; break;
    case kTransformFlipY: t.matrix[3] = -kOne; break;
    default: break;
  }
}

void TransformApplyOne(DrawObject* o) {
  if (o == nullptr) return;
  const SelectionGeometry& g = g_geometry;
  if (g_mode == kTransformMove) {
    ApplyDeep(o, 0, 0, kOne, kOne, g_dx, g_dy, 0);
  } else if (g_mode == kTransformResize) {
    ApplyDeep(o, g.refX, g.refY, g_scaleX, g_scaleY, 0, 0, 0);
  } else {
    TurnDeep(o, g_transform.matrix, g.centreX, g.centreY, 0);
  }
  o->flags |= kDrawRedraw;
  o->drawnState = 0;
  LayerChangedMark();
}

int TransformApplySelection() {
  if (SelectionBounds()) return 1;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o))
    if (TransformEligible(o)) TransformApplyOne(o);
  SheetDisplayRec* d = CurrentDisplayRecord();
  for (DrawObject* o = d != nullptr ? LinkLoad(&d->objects) : nullptr; o != nullptr; o = LinkLoad(&o->next))
    if ((o->flags & kDrawSelected) && DrawObjectVisible(o)) DrawObjectBoundsUpdate(d, o);
  if (d != nullptr) DisplayRecordInvalidate(d, 1);
  return 0;
}

// The reference of a resize: the fixed sides of the handle's row (the
// selection's left or top on an axis that does not move), and the extent
// from there to the handle, signed.
void ResizeReference() {
  SelectionGeometry& g = g_geometry;
  const HandleRow& row = kHandleRows[std::clamp(g_hit.handle, 0, 8)];
  const long l = g.left, t = g.top, r = g.right, b = g.bottom;
  g.refX = Sat(row.left ? r : l);
  g.refY = Sat(row.top ? b : t);
  g.width = Sat(row.left ? l - r : r - l);
  g.height = Sat(row.top ? t - b : b - t);
  if (g.width == 0) g.width = 1;
  if (g.height == 0) g.height = 1;
}

uint16_t HandleAxisMode() {
  if (g_lineEnd) return kDragAxisSnap;
  return kHandleRows[std::clamp(g_hit.handle, 0, 8)].axis;
}

void SelectionReferenceSet(int16_t x, int16_t y) {
  g_geometry.refX = x;
  g_geometry.refY = y;
}
