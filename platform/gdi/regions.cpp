// Region objects (HRGN) over the shared region arithmetic, the pixel sets of
// polygons, ellipses and rounded rectangles, and region painting.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Limits before narrowing, so 40000 becomes 32767 rather than wrapping to a negative coordinate.
int16_t c16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int type_of(const rgn::Region& r) {
  return r.empty() ? NULLREGION : r.boxes().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN make(rgn::Region r) {
  ensure_stock();
  auto o = std::make_unique<Region>();
  o->r = std::move(r);
  return add(std::move(o));
}

// Puts the corners in order, so callers may pass any two opposite ones: (10, 10, 2, 2) becomes (2,
// 2, 10, 10).
rgn::Box norm(int l, int t, int r, int b) {
  return rgn::Box{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

// Scan-converts polygons row by row: the crossings of a row's centre line with all edges are
// sorted, and the gaps between neighbours are kept or dropped by the fill mode. All polygons share
// one crossing list, so one can cut a hole in another.
rgn::Region polygon_region(const std::vector<std::vector<POINT>>& polys, int mode, const rgn::Box* within) {
  struct Edge { double x0, y0, x1, y1; int dir; };
  std::vector<Edge> edges;
  // The range starts out reversed, so without a usable edge the row loop never runs and the region
  // is empty.
  int ymin = 32767, ymax = -32768;
  for (const auto& p : polys) {
    size_t n = p.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const POINT& a = p[i];
      const POINT& b = p[(i + 1) % n];
      // A level edge crosses no row centre, and its zero height would be a divisor in the
      // interpolation below.
      if (a.y == b.y) continue;
      // Edges are stored top to bottom; dir remembers which way the outline ran, for the winding
      // sum.
      edges.push_back(a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1}
                                : Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
      ymin = std::min<int>(ymin, std::min(a.y, b.y));
      ymax = std::max<int>(ymax, std::max(a.y, b.y));
    }
  }
  // Drawn, only the rows and columns of the surface count: a polygon far
  // taller or wider than it costs no more than one that fits.
  if (within) {
    ymin = std::max(ymin, within->top);
    ymax = std::min(ymax, within->bottom);
  }
  // Without a limiting box the clamp still keeps crossings within int range, which the casts below
  // need.
  const int xlo = within ? within->left : INT32_MIN, xhi = within ? within->right : INT32_MAX;
  std::vector<rgn::Box> boxes;
  std::vector<std::pair<double, int>> xs;
  for (int y = ymin; y < ymax; ++y) {
    double sy = y + 0.5;  // pixel centres decide, so right and bottom edges stay out
    xs.clear();
    // Points have whole coordinates and sy ends in .5, so a row centre never meets a vertex and
    // each closed outline gives an even number of crossings.
    for (const Edge& e : edges)
      if (sy >= e.y0 && sy < e.y1) xs.emplace_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      bool inside;
      // Take a square inside another, both drawn the same way round. The sums run 1, 2, 1, so
      // winding mode fills everything; the other mode skips the odd gap and leaves the inner
      // square open.
      if (mode == WINDING) {
        wind += xs[i].second;
        inside = wind != 0;
      } else {
        inside = (i % 2) == 0;
      }
      if (!inside) continue;
      // Finds the first pixel whose centre is at or right of the crossing. Crossings at 2.0 and
      // 5.0 give 2 and 5, so pixels 2, 3 and 4 are filled. Both ends use the same rounding, so
      // shapes that share an edge neither overlap nor leave a gap.
      double fa = std::ceil(xs[i].first - 0.5), fb = std::ceil(xs[i + 1].first - 0.5);
      int a = static_cast<int>(std::clamp<double>(fa, xlo, xhi));
      int b = static_cast<int>(std::clamp<double>(fb, xlo, xhi));
      if (a < b) boxes.push_back(rgn::Box{a, y, b, y + 1});
    }
  }
  return rgn::Region::FromBoxes(boxes);
}

// Solves the ellipse equation at each row's centre. For a 4 by 4 box the top row has ry -0.75 and
// dx about 1.32, which covers columns 1 and 2; the next row covers all four.
rgn::Region ellipse_region(int l, int t, int r, int b) {
  rgn::Box n = norm(l, t, r, b);
  std::vector<rgn::Box> boxes;
  double cx = (n.left + n.right) / 2.0, cy = (n.top + n.bottom) / 2.0;
  double a = (n.right - n.left) / 2.0, bb = (n.bottom - n.top) / 2.0;
  // A box without width or height gives an empty region, and the row loop never divides by zero.
  if (a <= 0 || bb <= 0) return {};
  for (int y = n.top; y < n.bottom; ++y) {
    double ry = (y + 0.5 - cy) / bb;
    double q = 1.0 - ry * ry;
    if (q < 0) continue;
    double dx = a * std::sqrt(q);
    int x0 = static_cast<int>(std::ceil(cx - dx - 0.5)), x1 = static_cast<int>(std::floor(cx + dx - 0.5)) + 1;
    x0 = std::max(x0, n.left);
    x1 = std::min(x1, n.right);
    if (x0 >= x1) {  // the thinnest rows keep their middle pixel
      x0 = static_cast<int>(std::floor(cx - 0.5 + 0.5));
      x1 = x0 + 1;
    }
    boxes.push_back(rgn::Box{x0, y, x1, y + 1});
  }
  return rgn::Region::FromBoxes(boxes);
}

// ew and eh are the full width and height of the corner ellipse; their sign is ignored and they
// are capped at the size of the box.
rgn::Region roundrect_region(int l, int t, int r, int b, int ew, int eh) {
  rgn::Box n = norm(l, t, r, b);
  ew = std::min(std::abs(ew), n.right - n.left);
  eh = std::min(std::abs(eh), n.bottom - n.top);
  // With a corner axis under two pixels the result is the plain box.
  if (ew < 2 || eh < 2) return rgn::Region(n);
  double rx = ew / 2.0, ry = eh / 2.0;
  std::vector<rgn::Box> boxes;
  for (int y = n.top; y < n.bottom; ++y) {
    // dy is how far the row centre lies beyond the centre line of the nearer corners, and stays 0
    // in the straight middle part.
    double sy = y + 0.5, dy = 0;
    if (sy < n.top + ry) dy = n.top + ry - sy;
    else if (sy > n.bottom - ry) dy = sy - (n.bottom - ry);
    double inset = 0;
    if (dy > 0) {
      double q = 1.0 - (dy / ry) * (dy / ry);
      // With rx and ry 5, the top row has dy 4.5 and an inset of about 2.82, so three pixels are
      // left out at each end.
      inset = rx * (1.0 - std::sqrt(std::max(0.0, q)));
    }
    int x0 = static_cast<int>(std::ceil(n.left + inset - 0.5));
    int x1 = static_cast<int>(std::floor(n.right - inset - 0.5)) + 1;
    if (x0 < x1) boxes.push_back(rgn::Box{x0, y, x1, y + 1});
  }
  return rgn::Region::FromBoxes(boxes);
}

}  // namespace gdi

using namespace gdi;

WINLAYER_API HRGN CreateRectRgn(int l, int t, int r, int b) { return make(rgn::Region(norm(l, t, r, b))); }
WINLAYER_API HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : 0;
}
WINLAYER_API HRGN CreateEllipticRgn(int l, int t, int r, int b) { return make(ellipse_region(l, t, r, b)); }
WINLAYER_API HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : 0;
}
WINLAYER_API HRGN CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh) {
  return make(roundrect_region(l, t, r, b, ew, eh));
}
WINLAYER_API HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
  // Two points are accepted: their edges there and back coincide, so the handle refers to an empty
  // region.
  if (!pts || count < 2 || count > 16384) return 0;
  return make(polygon_region({std::vector<POINT>(pts, pts + count)}, mode));
}
// The points of all polygons lie end to end in pts, and counts says how many belong to each. A
// count of 0 or 1 is allowed but adds no pixels.
WINLAYER_API HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int mode) {
  if (!pts || !counts || polys <= 0 || polys > 4096) return 0;
  std::vector<std::vector<POINT>> v;
  size_t at = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 0 || counts[i] > 16384) return 0;
    v.emplace_back(pts + at, pts + at + counts[i]);
    at += static_cast<size_t>(counts[i]);
  }
  return make(polygon_region(v, mode));
}

// dst must already be a region; its contents are replaced. It may also be one of the sources,
// since the result is assigned only after Combine returns.
WINLAYER_API int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = region_of(dst);
  Region* ra = region_of(a);
  if (!d || !ra) return ERROR;
  // A copy returns before b is looked up, so b may be 0 here.
  if (mode == RGN_COPY) {
    d->r = ra->r;
    return type_of(d->r);
  }
  Region* rb = region_of(b);
  if (!rb) return ERROR;
  rgn::Op op;
  switch (mode) {
    case RGN_AND: op = rgn::Op::And; break;
    case RGN_OR: op = rgn::Op::Or; break;
    case RGN_XOR: op = rgn::Op::Xor; break;
    case RGN_DIFF: op = rgn::Op::Diff; break;
    default: return ERROR;
  }
  d->r = rgn::Region::Combine(ra->r, rb->r, op);
  return type_of(d->r);
}

WINLAYER_API void SetRectRgn(HRGN h, int l, int t, int r, int b) {
  if (Region* g = region_of(h)) g->r = rgn::Region(norm(l, t, r, b));
}

WINLAYER_API int OffsetRgn(HRGN h, int dx, int dy) {
  Region* g = region_of(h);
  if (!g) return ERROR;
  g->r.offset(dx, dy);
  return type_of(g->r);
}

WINLAYER_API BOOL PtInRegion(HRGN h, int x, int y) {
  Region* g = region_of(h);
  return g && g->r.contains(x, y);
}

WINLAYER_API BOOL RectInRegion(HRGN h, const RECT* r) {
  Region* g = region_of(h);
  return g && r && g->r.intersects(norm(r->left, r->top, r->right, r->bottom));
}

WINLAYER_API BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = region_of(a);
  Region* rb = region_of(b);
  return ra && rb && ra->r == rb->r;
}

// Corners are limited to the 16-bit range, so the reported box of a very large region may be
// smaller than the region.
WINLAYER_API int GetRgnBox(HRGN h, RECT* out) {
  Region* g = region_of(h);
  if (!g || !out) return ERROR;
  rgn::Box b = g->r.bounds();
  *out = RECT{c16(b.left), c16(b.top), c16(b.right), c16(b.bottom)};
  return type_of(g->r);
}

// Returns the number of boxes in the region even when out is null or max is smaller, so a caller
// can ask for the count first and then fetch.
WINLAYER_API int GdiGetRgnRects(HRGN h, RECT* out, int max) {
  Region* g = region_of(h);
  if (!g) return 0;
  int n = 0;
  for (const rgn::Box& b : g->r.boxes()) {
    if (out && n < max) out[n] = RECT{c16(b.left), c16(b.top), c16(b.right), c16(b.bottom)};
    ++n;
  }
  return n;
}

namespace {
// Paints a logical region with a brush under a ROP3 code.
BOOL paint_rgn(HDC dc, const rgn::Region& logical, HBRUSH br, uint8_t rop) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  // The printer takes device coordinates as they are; the canvas path adds the canvas offset
  // further down.
  rgn::Region dev = region_to_device(d->s, logical);
  if (is_printer(*d)) {
    DrvCall call;
    drv_prepare(*d, call, br);
    if (d->drv->PatBlt)
      for (const rgn::Box& b : dev.boxes()) {
        RECT r{c16(b.left), c16(b.top), c16(b.right), c16(b.bottom)};
        // The driver takes the ROP3 code in the high word: 0xF0 is passed as 0x00F00000.
        d->drv->PatBlt(d->drv_data, &call.st, &r, &call.brush, static_cast<DWORD>(rop) << 16);
      }
    return TRUE;
  }
  Target t;
  // Having nowhere to paint counts as success, as does a null brush below.
  if (!target_of(*d, t)) return TRUE;
  Paint p;
  // 0x55 inverts the destination and reads no pattern, and InvertRgn passes no brush, which
  // paint_for_brush would refuse.
  if (rop == 0x55) {
    p = paint_solid(t.c, 0, rop);
  } else if (!paint_for_brush(*d, t.c, br, rop, p)) {
    return TRUE;
  }
  // The clip is in canvas coordinates, so the region must be moved there before the two are
  // intersected.
  dev.offset(t.ox, t.oy);
  fill_region(t.c, *t.clip, dev, p);
  return TRUE;
}
}  // namespace

WINLAYER_API BOOL FillRgn(HDC dc, HRGN h, HBRUSH br) {
  Dc* d = dc_of(dc);
  Region* g = region_of(h);
  if (!d || !g || !brush_of(br)) return FALSE;
  if (is_meta(*d)) {
    // A metafile DC records object numbers instead of painting. The region is looked up before the
    // brush, so it is the first to be entered.
    int ri = meta_object(*d, h), bi = meta_object(*d, br);
    meta_record(*d, META_FILLREGION, {ri, bi});
    return TRUE;
  }
  return paint_rgn(dc, g->r, br, 0xF0);
}

WINLAYER_API BOOL PaintRgn(HDC dc, HRGN h) {
  Dc* d = dc_of(dc);
  Region* g = region_of(h);
  if (!d || !g) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_PAINTREGION, {meta_object(*d, h)});
    return TRUE;
  }
  // The DC's own brush is used under its drawing mode; mode 13 becomes 0xF0, a plain fill.
  return paint_rgn(dc, g->r, d->s.brush, rop3_of_rop2(d->s.rop2));
}

WINLAYER_API BOOL InvertRgn(HDC dc, HRGN h) {
  Dc* d = dc_of(dc);
  Region* g = region_of(h);
  if (!d || !g) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_INVERTREGION, {meta_object(*d, h)});
    return TRUE;
  }
  return paint_rgn(dc, g->r, 0, 0x55);
}

WINLAYER_API BOOL FrameRgn(HDC dc, HRGN h, HBRUSH br, int w, int hh) {
  Dc* d = dc_of(dc);
  Region* g = region_of(h);
  if (!d || !g || !brush_of(br)) return FALSE;
  if (is_meta(*d)) {
    int ri = meta_object(*d, h), bi = meta_object(*d, br);
    // The record holds the height before the width, the reverse of the argument order.
    meta_record(*d, META_FRAMEREGION, {ri, bi, hh, w});
    return TRUE;
  }
  // The frame is what erosion by the frame's width and height takes away.
  rgn::Region in = g->r;
  // A pixel stays inside only if it is also in all four shifted copies. For a 10 by 10 box with w
  // 2 and hh 1, columns 2 to 7 and rows 1 to 8 remain, so the frame is two pixels wide at the
  // sides and one at top and bottom.
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, hh}, std::pair{0, -hh}}) {
    rgn::Region s = g->r;
    s.offset(dx, dy);
    in = rgn::Region::Combine(in, s, rgn::Op::And);
  }
  return paint_rgn(dc, rgn::Region::Combine(g->r, in, rgn::Op::Diff), br, 0xF0);
}
