// Paths of the drawing machine: move-to, line-to and curve-to in user
// coordinates, paths filled as one rectangle or a polygon and stroked as a
// polyline, points, arrowheads, mirrored rectangle mapping and the
// rectangle entry of the device table.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "devops.h"
#include "drawxform.h"
#include "fmtutil.h"

namespace {

// The collected path in device pixels. It outlives path mode: PathClose ends the mode, and
// PathPaint still reads the points and then empties the list.
POINT g_points[kPathPoints];
int g_count = 0;
bool g_pathMode = false;
// The clip to put back when path mode ends; meaningful while g_pathMode is set.
int16_t g_savedClip[4];
POINT g_current{0, 0};
POINT g_start{0, 0};
// In sevenths: 7 leaves the arrowhead at the size asked for, 14 doubles it.
int16_t g_arrowFactor = 7;

// Skips a point equal to the one before it, which also keeps a rectangle at the five points
// isRectangle expects. Points beyond kPathPoints are dropped.
void record(POINT p) {
  if (g_count > 0 && g_points[g_count - 1].x == p.x && g_points[g_count - 1].y == p.y) return;
  if (g_count >= kPathPoints) return;
  g_points[g_count++] = p;
}

// Grows the extent of the drawing kept in the graphics state, in device pixels.
void widen(int x, int y) {
  GraphicsState& s = Graphics();
  s.maxX = std::max<int16_t>(s.maxX, int16_t(x));
  s.maxY = std::max<int16_t>(s.maxY, int16_t(y));
  s.minX = std::min<int16_t>(s.minX, int16_t(x));
  s.minY = std::min<int16_t>(s.minY, int16_t(y));
}

// Line from the current point to p, outside path mode.
void drawTo(POINT p) {
  DeviceFillHooksGet().line(g_current.x, g_current.y, p.x, p.y);
  widen(p.x, p.y);
}

POINT mapped(int16_t x, int16_t y) {
  int16_t dx, dy;
  PointTransform(x, y, &dx, &dy);
  return POINT{dx, dy};
}

// Outcode of a point against the clip: bit 0 left of it, 1 at or right of
// its right edge, 2 above, 3 at or below its bottom.
int outcode(int x, int y, const int16_t c[4]) {
  int code = 0;
  if (x < c[0]) code |= 1;
  if (x >= c[2]) code |= 2;
  if (y < c[1]) code |= 4;
  if (y >= c[3]) code |= 8;
  return code;
}

int16_t pixel(Fixed v) { return int16_t((int64_t(v) + 0x8000) >> 16); }

// The common end of lines and curves: collected in path mode, drawn at once otherwise. The current
// point moves in both cases, after drawTo has used the old one as its start.
void lineToPoint(POINT p) {
  if (g_pathMode)
    record(p);
  else
    drawTo(p);
  g_current = p;
}

// Halves the curve until its four control points share a pixel or depth runs out, then draws a
// line to its end. Depth 5 gives at most 32 lines. All four points are compared, so a loop that
// ends where it began is not taken for a dot.
void bezier(const Fixed* x, const Fixed* y, int depth) {
  bool samePixel = true;
  for (int i = 1; i < 4; ++i)
    if (pixel(x[i]) != pixel(x[0]) || pixel(y[i]) != pixel(y[0])) samePixel = false;
  if (depth == 0 || samePixel) {
    lineToPoint(POINT{pixel(x[3]), pixel(y[3])});
    return;
  }
  // de Casteljau midpoints.
  Fixed x01 = (x[0] + x[1]) / 2, y01 = (y[0] + y[1]) / 2;
  Fixed x12 = (x[1] + x[2]) / 2, y12 = (y[1] + y[2]) / 2;
  Fixed x23 = (x[2] + x[3]) / 2, y23 = (y[2] + y[3]) / 2;
  Fixed xa = (x01 + x12) / 2, ya = (y01 + y12) / 2;
  Fixed xb = (x12 + x23) / 2, yb = (y12 + y23) / 2;
  Fixed xm = (xa + xb) / 2, ym = (ya + yb) / 2;
  Fixed lx[4] = {x[0], x01, xa, xm}, ly[4] = {y[0], y01, ya, ym};
  Fixed rx[4] = {xm, xb, x23, x[3]}, ry[4] = {ym, yb, y23, y[3]};
  // The first half must go first, because each line starts at the current point the previous one
  // left.
  bezier(lx, ly, depth - 1);
  bezier(rx, ry, depth - 1);
}

// Accepts a closed path of five points such as (0,0), (10,0), (10,5), (0,5), (0,0), starting with
// either a horizontal or a vertical side.
bool isRectangle(const POINT* p, int n) {
  if (n != 5 || p[0].x != p[4].x || p[0].y != p[4].y) return false;
  for (int i = 0; i < 4; ++i) {
    POINT a = p[i], b = p[i + 1];
    if (a.x != b.x && a.y != b.y) return false;
  }
  // Alternating sides: horizontal then vertical, or the other way.
  bool h0 = p[0].y == p[1].y;
  for (int i = 0; i < 4; ++i) {
    bool h = p[i].y == p[i + 1].y;
    // Without the alternation a path running to and fro along one line would pass too.
    if (h != (i % 2 == 0 ? h0 : !h0)) return false;
  }
  return true;
}

// Does nothing outside path mode, so PathClose followed by PathPaint restores the clip once.
void endPathMode() {
  if (!g_pathMode) return;
  g_pathMode = false;
  ClipReplace(g_savedClip);
}

}  // namespace

void PathNew() {
  // A second PathNew during a path must not save again, or the wide clip would replace the
  // caller's.
  if (!g_pathMode) ClipGet(g_savedClip);
  const int16_t wide[4] = {-16384, -16384, 16384, 16384};
  ClipReplace(wide);
  g_pathMode = true;
  g_count = 0;
}

void PathMoveTo(int16_t x, int16_t y) {
  POINT p = mapped(x, y);
  // Also remembered as the point that PathClose returns to.
  g_current = g_start = p;
  if (g_pathMode) record(p);
}

void PathLineTo(int16_t x, int16_t y) { lineToPoint(mapped(x, y)); }

void PathCurveTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  Fixed fx[4], fy[4];
  // Starts from the current point, which is whole pixels, while the control points keep their
  // fractions for the halving.
  fx[0] = Fixed(g_current.x) << 16;
  fy[0] = Fixed(g_current.y) << 16;
  PointTransformFixed(x1, y1, &fx[1], &fy[1]);
  PointTransformFixed(x2, y2, &fx[2], &fy[2]);
  PointTransformFixed(x3, y3, &fx[3], &fy[3]);
  int16_t clip[4];
  ClipGet(clip);
  int common = 0xF;
  // A bit survives when all four points lie beyond the same edge. The curve stays within the hull
  // of its control points, so none of it can show, and just the current point moves on.
  for (int i = 0; i < 4; ++i) common &= outcode(pixel(fx[i]), pixel(fy[i]), clip);
  if (common) {
    g_current = POINT{pixel(fx[3]), pixel(fy[3])};
    return;
  }
  bezier(fx, fy, 5);
}

void PathClose() {
  if (g_current.x != g_start.x || g_current.y != g_start.y) lineToPoint(g_start);
  endPathMode();
}

void PathPaint(int16_t flags) {
  // Comes before the painting, so that fill and outline use the caller's clip and not the wide
  // one.
  endPathMode();
  if (g_count == 0) return;
  if (g_points[g_count - 1].x != g_points[0].x || g_points[g_count - 1].y != g_points[0].y) record(g_points[0]);
  for (int i = 0; i < g_count; ++i) widen(g_points[i].x, g_points[i].y);
  if (!(flags & kPathNoFill)) {
    if (isRectangle(g_points, g_count)) {
      int l = g_points[0].x, r = l, t = g_points[0].y, b = t;
      for (int i = 1; i < 4; ++i) {
        l = std::min(l, int(g_points[i].x)), r = std::max(r, int(g_points[i].x));
        t = std::min(t, int(g_points[i].y)), b = std::max(b, int(g_points[i].y));
      }
      // The right and bottom points belong to the area: corners at 0 and 10 fill 11 pixels.
      DeviceFillHooksGet().fill(l, t, r + 1 - l, b + 1 - t);
    } else {
      PolygonFill(g_points, g_count);
    }
  }
  if (flags & kPathStroke) PolylineDraw(g_points, g_count, false);
  g_count = 0;
}

void PathCurrentPoint(int16_t* x, int16_t* y) {
  *x = g_current.x;
  *y = g_current.y;
}
int PathPointCount() { return g_count; }
bool PathOpen() { return g_pathMode; }

void PointPlot(int16_t x, int16_t y) {
  POINT p = mapped(x, y);
  int16_t c[4];
  ClipGet(c);
  // A point outside the clip is neither drawn nor counted in the extent.
  if (p.x < c[0] || p.x > c[2] || p.y < c[1] || p.y > c[3]) return;
  LineDraw(p.x, p.y, p.x + 1, p.y);
  widen(p.x, p.y);
}

void ArrowFactorSet(int16_t f) { g_arrowFactor = f; }

// The head is a 3-4-5 triangle: 4 units back from the tip and 3 to each side, so its slanted edges
// are 5 units, the full size. For size 10, factor 7 and a level line of 100 pixels, a unit is 2,
// the back lies 8 behind the tip and the corners 6 to either side.
void ArrowheadDraw(int16_t size, int16_t tx, int16_t ty, int16_t bx, int16_t by) {
  POINT tip = mapped(tx, ty), base = mapped(bx, by);
  int dx = tip.x - base.x, dy = tip.y - base.y;
  double h = std::hypot(double(dx), double(dy));
  // Tip and base on one pixel give no direction, and the division below needs a length.
  if (h == 0) return;
  int L = MulDivRound(size, g_arrowFactor, 7);
  double k = L / (5.0 * h);
  double ux = dx * k, uy = dy * k;  // one unit along the line
  POINT back{int16_t(std::lround(tip.x - 4 * ux)), int16_t(std::lround(tip.y - 4 * uy))};
  POINT tri[3] = {tip, POINT{int16_t(std::lround(back.x - 3 * uy)), int16_t(std::lround(back.y + 3 * ux))},
                  POINT{int16_t(std::lround(back.x + 3 * uy)), int16_t(std::lround(back.y - 3 * ux))}};
  // The head is filled in the line's colour by changing the shared attributes for a moment. The
  // brush is marked invalid before the fill and again after the attributes are put back.
  DrawAttrs keep = DeviceAttrs();
  DeviceAttrs().fill = int16_t(keep.line & 0xFF);
  DeviceAttrs().background = DeviceAttrs().fill;
  DeviceAttrs().pattern = 2;
  Device().brushValid = false;
  PolygonFill(tri, 3);
  DeviceAttrs() = keep;
  Device().brushValid = false;
  for (const POINT& p : tri) widen(p.x, p.y);
}

void RectMapMirrored(const int16_t rect[4], int16_t w, int16_t h, int16_t flags) {
  GraphicsState& s = Graphics();
  bool aligned = s.kind != kKindGeneral;
  POINT c[4] = {mapped(rect[0], rect[1]), mapped(rect[2], rect[3]), mapped(rect[0], rect[3]),
                mapped(rect[2], rect[1])};
  // Opposite corners are enough for the box unless the matrix is general; then all four can be
  // extremes.
  int n = aligned ? 2 : 4;
  int l = c[0].x, r = l, t = c[0].y, b = t;
  for (int i = 1; i < n; ++i) {
    l = std::min(l, int(c[i].x)), r = std::max(r, int(c[i].x));
    t = std::min(t, int(c[i].y)), b = std::max(b, int(c[i].y));
  }
  s.lastRect[0] = int16_t(l), s.lastRect[1] = int16_t(t), s.lastRect[2] = int16_t(r), s.lastRect[3] = int16_t(b);
  widen(l, t);
  widen(r, b);
  // The box and the extent are already recorded here; a negative flags value asks for no more, and
  // a zero size could not be divided by.
  if (flags < 0 || w == 0 || h == 0) return;
  // What is drawn next in (0, 0)-(w, h) fills the box.
  bool exchange = flags & 4;
  // A box 200 wide for w = 100 gives a factor of 2.0. With the axes exchanged, h runs across the
  // box and w down it.
  Fixed sx = Fixed((int64_t(r - l) << 16) / (exchange ? h : w));
  Fixed sy = Fixed((int64_t(b - t) << 16) / (exchange ? w : h));
  Fixed a = sx, bb = 0, cc = 0, d = sy, ox = Fixed(l) << 16, oy = Fixed(t) << 16;
  if (exchange) a = 0, d = 0, bb = sx, cc = sy;
  if (flags & 1) {
    a = -a, cc = -cc;
    ox = Fixed(r) << 16;
  }
  if (flags & 2) {
    bb = -bb, d = -d;
    oy = Fixed(b) << 16;
  }
  // Replaces the matrix instead of combining with it, so callers that need the old one save it
  // first.
  s.a = a, s.b = bb, s.c = cc, s.d = d, s.tx = ox, s.ty = oy;
  MatrixClassify();
  ClipRectApply();
}

void RectDraw(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  const GraphicsState& s = Graphics();
  bool path = s.deviceKind == kXformAffine || s.deviceKind == kXformRotate ||
              (DeviceAttrs().lineWidth != 0 && (flags & kRectOutline));
  // A turned rectangle, or one with an outline of set width, goes through the path code. The
  // rectangle flags are handed on as path flags, so their bits must agree.
  if (path) {
    PathNew();
    RectPath(POINT{x0, y0}, POINT{x1, y1});
    PathPaint(int16_t(flags & (kRectNoFill | kRectOutline)));
    return;
  }
  POINT a = mapped(x0, y0), b = mapped(x1, y1);
  int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
  int extra = (flags & kRectInclusive) ? 1 : 0;
  if (!(flags & kRectNoFill)) DeviceFillHooksGet().fill(l, t, r + extra - l, bt + extra - t);
  if (flags & kRectOutline) {
    // The outline runs on the last filled pixels. For corners 0 and 10, the fill covers 0..10 with
    // kRectInclusive and 0..9 without, and the outline's right side is at 10 or 9.
    int rr = r + extra - 1, bb = bt + extra - 1;
    POINT q[5] = {POINT{int16_t(l), int16_t(t)}, POINT{int16_t(rr), int16_t(t)}, POINT{int16_t(rr), int16_t(bb)},
                  POINT{int16_t(l), int16_t(bb)}, POINT{int16_t(l), int16_t(t)}};
    PolylineDraw(q, 5, false);
  }
  widen(l, t);
  widen(r, bt);
}
