// Lines and shapes: what pixels a call covers, in device coordinates, and
// the hand-off to printer drivers and metafile recording.
#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Turns logical-coordinate drawing calls into one of three outcomes: a metafile record, a call
// into a printer driver's table, or pixels on a canvas. The metafile test comes first, then
// coordinates are mapped to device units, then printers branch off with a DrvCall filled by
// drv_prepare. On a canvas, one-pixel and wide lines go through LineDrawer, while filled shapes
// become regions that paint_shape or box_op shift by the Target's origin and fill within its clip.
// Pen, brush, ROP2, colours and current position are read from the Dc's state at the time of the
// call.
int16_t c16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The cosmetic pen styles of a display driver: on and off runs in pixels.
const std::vector<int>& style_runs(int style) {
  // Even positions are drawn runs and odd ones gaps, which plot() relies on. An empty list means
  // an unbroken line. The lists are static because LineDrawer keeps a pointer to the one returned.
  static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    default: return solid;
  }
}

// The defaults are what pen_info returns when the DC has no usable pen: a solid line one pixel
// wide in colour 0.
struct PenInfo {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool null() const { return style == PS_NULL; }
};

PenInfo pen_info(Dc& d) {
  PenInfo p;
  Pen* pen = pen_of(d.s.pen);
  if (!pen) return p;
  p.style = pen->lp.lopnStyle;
  // A logical width of 0, or one that scales down to nothing, still gives a one-pixel line.
  p.width = std::max(1, lw_to_dw(d.s, pen->lp.lopnWidth.x));
  p.color = resolve_color(d, pen->lp.lopnColor);
  // PS_NULL and PS_INSIDEFRAME must survive this step: null() tests the first and frame_boxes the
  // second.
  if (p.width > 1 && p.style != PS_NULL && p.style != PS_INSIDEFRAME) p.style = PS_SOLID;  // wide pens are solid
  return p;
}

// Draws a polyline of cosmetic or wide pen pixels in device coordinates.
// The last point of the path is left out, as Windows does; the style
// pattern runs on across joints.
class LineDrawer {
 public:
  // Keeps references to the DC and the target, so both must outlive the drawer. Pen, paints and
  // clip bounds are read once here; later changes to the DC's pen or ROP do not reach a line
  // already begun.
  LineDrawer(Dc& d, Target& t) : d_(d), t_(t) {
    pen_ = pen_info(d);
    uint8_t rop = rop3_of_rop2(d.s.rop2);
    fg_ = paint_solid(t.c, to_px(pen_.color), rop);
    bg_ = paint_solid(t.c, to_px(resolve_color(d, d.s.bk)), rop);
    runs_ = &style_runs(pen_.style);
    bounds_ = t.clip->bounds();
  }
  // Steps one pixel at a time with an integer error term and stops before the end point, so a
  // joint is plotted once, by the segment that starts there. From (0,0) to (3,1) it plots (0,0),
  // (1,0) and (2,1). A segment of zero length plots nothing.
  void segment(int x0, int y0, int x1, int y1) {
    if (pen_.null()) return;
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
      plot(x, y);
      // Both tests use the value taken before err changes, so a diagonal step can move x and y in
      // the same pass.
      int e2 = 2 * err;
      if (e2 > -dy) err -= dy, x += sx;
      if (e2 < dx) err += dx, y += sy;
    }
  }
  // Paints what wide pens have gathered, so it must follow the last segment or a wide line never
  // appears. For one-pixel pens there is nothing left to do, since plot() has already set their
  // pixels.
  void finish() {
    std::vector<rgn::Box> boxes;
    for (size_t k = 0; k < rows_.size(); ++k)
      for (auto& [a, b] : rows_[k]) boxes.push_back(rgn::Box{a, bounds_.top + static_cast<int>(k), b, bounds_.top + static_cast<int>(k) + 1});
    rows_.clear();
    if (boxes.empty()) return;
    // A region, so that each pixel is painted once whatever the raster operation.
    rgn::Region r = rgn::Region::FromBoxes(boxes);
    fill_region(t_.c, *t_.clip, r, fg_);
  }
  int width() const { return pen_.width; }

 private:
  // Takes DC coordinates and adds the target's origin, because the clip and the spans are in
  // canvas pixels.
  void plot(int x, int y) {
    int cx = x + t_.ox, cy = y + t_.oy;
    if (pen_.width > 1) {
      // An even width has its extra pixel to the right and below: with w = 4, r0 is 1 and the mark
      // covers cx - 1 to cx + 2.
      int w = pen_.width, r0 = (w - 1) / 2;
      // A pen mark wholly outside the clip adds nothing to the line.
      if (cx - r0 + w <= bounds_.left || cx - r0 >= bounds_.right || cy - r0 + w <= bounds_.top ||
          cy - r0 >= bounds_.bottom)
        return;
      // Only the rows of the mark inside the clip count; each row's spans
      // are kept merged, so a wide line costs its visible rows, not its
      // marks times its width.
      double rad = w / 2.0, c = (w - 1) / 2.0;
      int top = cy - r0;
      int j0 = std::max(0, bounds_.top - top), j1 = std::min(w, bounds_.bottom - top);
      for (int j = j0; j < j1; ++j) {
        double yy = j - c;
        // Half the chord of a round mark at this row. With w = 4, the top row has yy = -1.5 and
        // half about 1.32, giving columns 1 to 2; the next has yy = -0.5 and half about 1.94,
        // giving columns 0 to 3.
        double half = std::sqrt(std::max(0.0, rad * rad - yy * yy));
        int i0 = static_cast<int>(std::ceil(c - half)), i1 = static_cast<int>(std::floor(c + half));
        if (i0 > i1) continue;
        // i1 is the last covered column, so one is added to make a half-open span.
        int a = std::max(cx - r0 + i0, bounds_.left), b = std::min(cx - r0 + i1 + 1, bounds_.right);
        if (a < b) addSpan(top + j, a, b);
      }
      return;
    }
    if (runs_->empty()) {
      set_pixel(t_.c, *t_.clip, cx, cy, fg_);
      return;
    }
    // Gaps are painted in the background colour only in OPAQUE mode; otherwise the canvas shows
    // through them.
    bool on = (run_ % 2) == 0;
    if (on) set_pixel(t_.c, *t_.clip, cx, cy, fg_);
    else if (d_.s.bkmode == OPAQUE) set_pixel(t_.c, *t_.clip, cx, cy, bg_);
    // The pattern advances for clipped pixels too, so clipping does not shift the dashes. With
    // PS_DASHDOT the ninth pixel ends the first run, six gap pixels follow, and after the fourth
    // run the index wraps to 0.
    if (++pos_ >= (*runs_)[run_]) {
      pos_ = 0;
      run_ = (run_ + 1) % runs_->size();
    }
  }
  Dc& d_;
  Target& t_;
  PenInfo pen_;
  Paint fg_, bg_;
  // Points into the static lists of style_runs, so it is not owned here.
  const std::vector<int>* runs_;
  // Current run and the pixels already used in it. They are members so that the pattern carries
  // over from one segment to the next.
  size_t run_ = 0;
  int pos_ = 0;
  // Joins [a, b) to the spans of row y (inside the clip's bounds).
  void addSpan(int y, int a, int b) {
    // Rows are allocated at the first span, so one-pixel lines never pay for them, and again if
    // spans arrive after finish() has cleared them.
    if (rows_.empty()) rows_.resize(static_cast<size_t>(std::max(0, bounds_.bottom - bounds_.top)));
    auto& row = rows_[static_cast<size_t>(y - bounds_.top)];
    // Spans that touch are joined as well as those that overlap. Only the first match grows, so
    // overlaps can remain: adding [2,6) to [0,3) and [5,8) leaves [0,6) and [5,8). The region
    // built in finish() merges such leftovers.
    for (auto& sp : row)
      if (a <= sp.second && sp.first <= b) {
        sp.first = std::min(sp.first, a);
        sp.second = std::max(sp.second, b);
        return;
      }
    row.emplace_back(a, b);
  }
  std::vector<std::vector<std::pair<int, int>>> rows_;  // wide pen spans by row of the clip's bounds
  // Clip bounds in canvas pixels. Their top is also the origin of the row index, so addSpan and
  // finish must use the same value.
  rgn::Box bounds_{0, 0, 0, 0};
};

// Maps n points one by one; n must not be negative, which the callers check beforehand.
void to_device(Dc& d, const POINT* pts, int n, std::vector<POINT>& out) {
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = lp_to_dp(d.s, pts[i].x, pts[i].y);
}

// Expects device coordinates. A driver without a Polyline entry draws nothing, and no error is
// reported.
void drv_polyline(Dc& d, const std::vector<POINT>& pts) {
  if (!d.drv->Polyline) return;
  DrvCall call;
  drv_prepare(d, call);
  d.drv->Polyline(d.drv_data, &call.st, pts.data(), static_cast<int>(pts.size()), &call.pen);
}

void draw_polyline(Dc& d, const std::vector<POINT>& pts, bool closed) {
  if (is_printer(d)) {
    std::vector<POINT> p = pts;
    // The driver receives a plain list of points, so a closed figure has to repeat its first
    // point.
    if (closed && !p.empty()) p.push_back(p.front());
    drv_polyline(d, p);
    return;
  }
  Target t;
  if (!target_of(d, t) || pts.size() < 2) return;
  LineDrawer ld(d, t);
  for (size_t i = 0; i + 1 < pts.size(); ++i) ld.segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  // As segments leave out their end point, the closing one supplies the last vertex and stops
  // before the first, which is already drawn.
  if (closed) ld.segment(pts.back().x, pts.back().y, pts.front().x, pts.front().y);
  ld.finish();
}

// Fills a device region with the selected brush under the ROP2, then the
// outline region with the pen colour.
void paint_shape(Dc& d, const rgn::Region* interior, const rgn::Region* outline) {
  Target t;
  if (!target_of(d, t)) return;
  uint8_t rop = rop3_of_rop2(d.s.rop2);
  if (interior && !interior->empty()) {
    Paint p;
    // When no paint can be made for the brush, only the fill is dropped; the outline below is
    // still drawn.
    if (paint_for_brush(d, t.c, d.s.brush, rop, p)) {
      // Offsetting changes a region in place, so a copy is moved and the caller's stays in DC
      // coordinates.
      rgn::Region r = *interior;
      r.offset(t.ox, t.oy);
      fill_region(t.c, *t.clip, r, p);
    }
  }
  if (outline && !outline->empty()) {
    PenInfo pen = pen_info(d);
    if (pen.null()) return;
    rgn::Region r = *outline;
    r.offset(t.ox, t.oy);
    fill_region(t.c, *t.clip, r, paint_solid(t.c, to_px(pen.color), rop));
  }
}

rgn::Box dev_box(Dc& d, int l, int t, int r, int b) { return lrect_to_dbox(d.s, l, t, r, b); }

// A logical rectangle that is empty on the device: its right edge not right
// of its left one, or its bottom not below its top, once mapped.
bool dev_empty(Dc& d, const RECT* r) {
  return lx_to_dx(d.s, r->right) <= lx_to_dx(d.s, r->left) || ly_to_dy(d.s, r->bottom) <= ly_to_dy(d.s, r->top);
}

// Outer and inner boxes of a framed shape: the pen is centred on the path
// of the outermost pixels, or kept inside the box for PS_INSIDEFRAME.
void frame_boxes(const PenInfo& pen, const rgn::Box& b, rgn::Box& outer, rgn::Box& inner) {
  int w = pen.width;
  // A pen of 3 on the span 10..20 gives an outer span of 9..21 and an inner one of 12..18.
  if (pen.style == PS_INSIDEFRAME || w <= 1) outer = b;
  else outer = rgn::Box{b.left - (w - 1) / 2, b.top - (w - 1) / 2, b.right + w / 2, b.bottom + w / 2};
  inner = rgn::Box{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
}

// Drivers get rectangles clamped to the 16-bit range, so an edge at 40000 becomes 32767 rather
// than wrapping to a negative value.
RECT to_rect(const rgn::Box& b) { return RECT{c16(b.left), c16(b.top), c16(b.right), c16(b.bottom)}; }

// Keeps the pixels of a region that pass a test, gathered into one-row boxes. The test runs for
// each pixel, so the cost grows with the area.
template <class Pred>
rgn::Region filter(const rgn::Region& r, Pred pred) {
  std::vector<rgn::Box> out;
  for (const rgn::Box& b : r.boxes())
    for (int y = b.top; y < b.bottom; ++y) {
      int run = -1;
      // Goes one past the last column so that a run reaching the right edge is closed; pred is not
      // called there. In columns 0..5, with 2, 3 and 4 passing, the run opens at 2 and is stored
      // as [2,5) when x is 5.
      for (int x = b.left; x <= b.right; ++x) {
        bool in = x < b.right && pred(x, y);
        if (in && run < 0) run = x;
        if (!in && run >= 0) {
          out.push_back(rgn::Box{run, y, x, y + 1});
          run = -1;
        }
      }
    }
  return rgn::Region::FromBoxes(out);
}

// These values are handed to the driver's Ellipse entry as its kind; a full ellipse passes 0.
enum ArcKind { kArc = 1, kChord = 2, kPie = 3 };

// Shared body of Arc, Chord and Pie. The caller must have checked the DC and dealt with metafiles,
// since dc_of's result is used here untested.
void arc_shape(HDC dc, int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  Dc* d = dc_of(dc);
  rgn::Box box = dev_box(*d, l, t, r, b);
  POINT s = lp_to_dp(d->s, x1, y1), e = lp_to_dp(d->s, x2, y2);
  if (is_printer(*d)) {
    if (!d->drv->Ellipse) return;
    DrvCall call;
    drv_prepare(*d, call);
    RECT rb = to_rect(box);
    // An arc has no interior, so the driver is given no brush for it.
    d->drv->Ellipse(d->drv_data, &call.st, kind, &rb, s, e, &call.pen, kind == kArc ? nullptr : &call.brush);
    return;
  }
  PenInfo pen = pen_info(*d);
  rgn::Box outer, inner;
  frame_boxes(pen, box, outer, inner);
  // With no pen the two boxes are made equal, so their difference, the outline, is empty. The fill
  // stops a pixel short on the right and bottom, as in Rectangle.
  if (pen.null()) outer = inner = rgn::Box{box.left, box.top, box.right - 1, box.bottom - 1};
  rgn::Region E = ellipse_region(outer.left, outer.top, outer.right, outer.bottom);
  rgn::Region I = ellipse_region(inner.left, inner.top, inner.right, inner.bottom);
  double cx = (outer.left + outer.right) / 2.0, cy = (outer.top + outer.bottom) / 2.0;
  // Angles counter-clockwise on the screen, from the start radial to the end one.
  double a0 = std::atan2(-(s.y - cy), s.x - cx), a1 = std::atan2(-(e.y - cy), e.x - cx);
  // The added two turns keep the value positive before fmod. From 90 degrees to 0 the difference
  // is -90, plus 720 is 630, which leaves a sweep of 270.
  double sweep = std::fmod(a1 - a0 + 4 * M_PI, 2 * M_PI);
  // Start and end in the same direction mean the whole ellipse, not an empty arc.
  if (sweep == 0) sweep = 2 * M_PI;
  auto in_sweep = [&](int x, int y) {
    // Tests the pixel's centre, with y negated because device y grows downwards while the angles
    // run counter-clockwise.
    double a = std::atan2(-(y + 0.5 - cy), x + 0.5 - cx);
    return std::fmod(a - a0 + 4 * M_PI, 2 * M_PI) <= sweep;
  };
  // Where the radials meet the ellipse.
  auto on_ellipse = [&](double ang) {
    // The half pixel taken off below turns edge coordinates into pixel positions, the reverse of
    // the 0.5 added in in_sweep.
    double ax = (outer.right - outer.left) / 2.0, ay = (outer.bottom - outer.top) / 2.0;
    return std::pair{cx + ax * std::cos(ang) - 0.5, cy - ay * std::sin(ang) - 0.5};
  };
  // Plain variables rather than structured bindings: the lambdas below
  // capture them, which not every compiler accepts for bindings.
  const auto start = on_ellipse(a0), end = on_ellipse(a1);
  const double sx = start.first, sy = start.second, ex = end.first, ey = end.second;
  rgn::Region outline = filter(rgn::Region::Combine(E, I, rgn::Op::Diff), in_sweep);
  rgn::Region interior;
  // Each line has its own LineDrawer, so the dash pattern starts afresh and the line is painted
  // separately from the outline.
  auto add_line = [&](double ax, double ay, double bx, double by) {
    Target tt;
    if (!target_of(*d, tt)) return;
    LineDrawer ld(*d, tt);
    ld.segment(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)),
               static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)));
    ld.finish();
  };
  if (kind == kPie) {
    interior = filter(I, in_sweep);
  } else if (kind == kChord) {
    // The sign tells on which side of the line from start to end a point lies; it is 0 on the line
    // itself.
    auto side = [&](double px, double py) { return (ex - sx) * (py - sy) - (ey - sy) * (px - sx); };
    // A point in the direction of the middle of the sweep supplies the reference sign. Pixels with
    // the same sign are kept, as are those exactly on the line.
    double ref = side(cx + std::cos(a0 + sweep / 2) * 1e3, cy - std::sin(a0 + sweep / 2) * 1e3);
    auto keep = [&](int x, int y) { return side(x, y) * ref >= 0; };
    interior = filter(I, keep);
    // The ring is cut again with the same test as the fill, so both end at the chord instead of at
    // the radials.
    outline = filter(rgn::Region::Combine(E, I, rgn::Op::Diff), keep);
  }
  // The straight edges come after this call, since the brush fill would otherwise paint over them.
  paint_shape(*d, kind == kArc ? nullptr : &interior, &outline);
  if (pen.null()) return;
  if (kind == kPie) {
    // The first radial leaves out its end point, the centre, and the second one starts there, so
    // the centre is drawn by the second.
    add_line(sx, sy, cx - 0.5, cy - 0.5);
    add_line(cx - 0.5, cy - 0.5, ex, ey);
  } else if (kind == kChord) {
    add_line(ex, ey, sx, sy);
  }
}

}  // namespace

// Fills a DrvCall from the DC's current state. The structure should start empty, because clip
// boxes are appended, and must stay in place during the driver call, because st and brush hold
// pointers into it. A null br means the DC's selected brush.
void drv_prepare(Dc& d, DrvCall& call, HBRUSH br) {
  const rgn::Region& clip = effective_clip(d);
  for (const rgn::Box& b : clip.boxes()) call.clip.push_back(to_rect(b));
  // The clip list must be complete before its address is taken, as growing the vector could move
  // it. Without a clip selected in the DC the driver gets a null list and a count of 0.
  call.st = GDIDRVSTATE{d.s.rop2, d.s.bkmode, resolve_color(d, d.s.bk), resolve_color(d, d.s.text), d.s.polyfill,
                        d.s.clip ? call.clip.data() : nullptr, d.s.clip ? static_cast<int>(call.clip.size()) : 0};
  PenInfo p = pen_info(d);
  call.pen = GDIDRVPEN{p.style, p.width, p.color};
  Brush* b = brush_of(br ? br : d.s.brush);
  if (!b) {
    // With no brush the driver is still given a valid description, one that asks for no fill.
    call.brush = GDIDRVBRUSH{BS_NULL, 0, 0, nullptr};
    return;
  }
  // DIB patterns are passed as ordinary patterns, so the driver has one pattern style to handle.
  call.brush.style = b->lb.lbStyle == BS_DIBPATTERN ? int(BS_PATTERN) : int(b->lb.lbStyle);
  call.brush.color = resolve_color(d, b->lb.lbColor);
  call.brush.hatch = b->lb.lbHatch;
  call.brush.pattern = nullptr;
  if (call.brush.style == BS_PATTERN) {
    // In a monochrome pattern, nonzero entries take the DC's background colour and zero ones its
    // text colour, both resolved at the time of the call.
    for (int i = 0; i < 64; ++i)
      call.pat[static_cast<size_t>(i)] =
          b->mono ? to_px(b->pat[static_cast<size_t>(i)] ? resolve_color(d, d.s.bk) : resolve_color(d, d.s.text))
                  : to_px(b->pat[static_cast<size_t>(i)]);
    call.brush.pattern = call.pat.data();
  }
}

}  // namespace gdi

using namespace gdi;

WINLAYER_API BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{c16(d->s.cpx), c16(d->s.cpy)};
  // Fixed-size records hold their parameters last argument first, hence y before x here and the
  // reversed lists in the calls below.
  if (is_meta(*d)) meta_record(*d, META_MOVETO, {y, x});
  // The position is kept up to date while recording too, so the old position returned to the
  // caller is right there as well.
  d->s.cpx = c16(x);
  d->s.cpy = c16(y);
  return TRUE;
}

WINLAYER_API DWORD MoveTo(HDC dc, int x, int y) {
  POINT p{};
  if (!MoveToEx(dc, x, y, &p)) return 0;
  // x goes in the low word and y in the high one: (5,7) gives 458757. A result of 0 can mean
  // failure or an old position of (0,0).
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

WINLAYER_API BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_LINETO, {y, x});
  } else {
    // The current position is stored in logical units and mapped here, so a mapping change since
    // MoveTo affects where the line starts.
    draw_polyline(*d, {lp_to_dp(d->s, d->s.cpx, d->s.cpy), lp_to_dp(d->s, x, y)}, false);
  }
  // Updated after drawing, because the line starts from the old position.
  d->s.cpx = c16(x);
  d->s.cpy = c16(y);
  return TRUE;
}

namespace {
// Point lists are recorded with the count first and then x before y, unlike the reversed
// fixed-size records.
std::vector<int> pts_params(const POINT* pts, int n) {
  std::vector<int> v{n};
  for (int i = 0; i < n; ++i) v.push_back(pts[i].x), v.push_back(pts[i].y);
  return v;
}
void record_points(Dc& d, WORD func, const POINT* pts, int n) {
  std::vector<uint16_t> w;
  // Coordinates keep their low 16 bits, so -1 is stored as 0xFFFF. The count fits because Polyline
  // allows at most 16384 points.
  for (int v : pts_params(pts, n)) w.push_back(static_cast<uint16_t>(v));
  meta_record_words(d, func, w);
}
}  // namespace

WINLAYER_API BOOL Polyline(HDC dc, const POINT* pts, int n) {
  Dc* d = dc_of(dc);
  // The upper limit on n also keeps the count within one record word.
  if (!d || !pts || n < 2 || n > 16384) return FALSE;
  if (is_meta(*d)) {
    record_points(*d, META_POLYLINE, pts, n);
    return TRUE;
  }
  std::vector<POINT> dev;
  to_device(*d, pts, n, dev);
  draw_polyline(*d, dev, false);
  return TRUE;
}

WINLAYER_API BOOL PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polys) {
  Dc* d = dc_of(dc);
  if (!d || !pts || !counts || polys <= 0 || polys > 4096) return FALSE;
  size_t total = 0;
  for (int i = 0; i < polys; ++i) {
    // All counts are checked before any point is read or recorded, so a bad one leaves no partial
    // output. An empty polygon is accepted.
    if (counts[i] < 0 || counts[i] > 16384) return FALSE;
    total += static_cast<size_t>(counts[i]);
  }
  if (is_meta(*d)) {
    std::vector<uint16_t> w{static_cast<uint16_t>(polys)};
    for (int i = 0; i < polys; ++i) w.push_back(static_cast<uint16_t>(counts[i]));
    for (size_t i = 0; i < total; ++i) w.push_back(static_cast<uint16_t>(pts[i].x)), w.push_back(static_cast<uint16_t>(pts[i].y));
    // A single polygon uses its own record type, which has no polygon count, so the first word is
    // dropped: a triangle's 8 words become 7, starting with its point count 3.
    meta_record_words(*d, polys == 1 ? META_POLYGON : META_POLYPOLYGON,
                      polys == 1 ? std::vector<uint16_t>(w.begin() + 1, w.end()) : w);
    return TRUE;
  }
  std::vector<std::vector<POINT>> dev;
  // Index of the current polygon's first point in the caller's flat array.
  size_t at = 0;
  for (int i = 0; i < polys; ++i) {
    std::vector<POINT> p;
    to_device(*d, pts + at, counts[i], p);
    at += static_cast<size_t>(counts[i]);
    dev.push_back(std::move(p));
  }
  if (is_printer(*d)) {
    // A missing driver entry counts as success; the other shape calls treat printers the same way.
    if (!d->drv->Polygons) return TRUE;
    std::vector<POINT> flat;
    std::vector<int> cnt;
    for (auto& p : dev) flat.insert(flat.end(), p.begin(), p.end()), cnt.push_back(static_cast<int>(p.size()));
    DrvCall call;
    drv_prepare(*d, call);
    d->drv->Polygons(d->drv_data, &call.st, flat.data(), cnt.data(), polys, &call.pen, &call.brush);
    return TRUE;
  }
  // The composite clip is in the canvas's pixels, the polygon in the DC's.
  Target t;
  rgn::Box clip{0, 0, 0, 0};
  if (target_of(*d, t)) {
    clip = t.clip->bounds();
    // Undoes the origin shift that paint_shape will apply to the finished region, so clip and
    // polygon are compared in the same units.
    clip = rgn::Box{clip.left - t.ox, clip.top - t.oy, clip.right - t.ox, clip.bottom - t.oy};
  }
  rgn::Region inside = polygon_region(dev, d->s.polyfill, &clip);
  paint_shape(*d, &inside, nullptr);
  // Edges follow the fill so that they stay visible on top. Each polygon starts its own dash
  // pattern.
  for (auto& p : dev) draw_polyline(*d, p, true);
  return TRUE;
}

WINLAYER_API BOOL Polygon(HDC dc, const POINT* pts, int n) {
  if (!pts || n < 2) return FALSE;
  // The address of n serves as a count array of one element; the DC and the upper limit are
  // checked in the call.
  return PolyPolygon(dc, pts, &n, 1);
}

WINLAYER_API BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_RECTANGLE, {b, r, t, l});
    return TRUE;
  }
  rgn::Box box = dev_box(*d, l, t, r, b);
  if (is_printer(*d)) {
    if (!d->drv->Rectangle) return TRUE;
    DrvCall call;
    drv_prepare(*d, call);
    RECT rr = to_rect(box);
    d->drv->Rectangle(d->drv_data, &call.st, &rr, &call.pen, &call.brush);
    return TRUE;
  }
  PenInfo pen = pen_info(*d);
  if (pen.null()) {
    // Without a pen the filled area stops a pixel short on the right and bottom.
    rgn::Region in(rgn::Box{box.left, box.top, box.right - 1, box.bottom - 1});
    paint_shape(*d, &in, nullptr);
    return TRUE;
  }
  rgn::Box outer, inner;
  frame_boxes(pen, box, outer, inner);
  rgn::Region in(inner);
  // A dash pattern has to be walked along the border pixel by pixel, which a region fill cannot
  // do. The corners use right - 1 and bottom - 1 because the box excludes its right and bottom
  // edges.
  if (pen.width <= 1 && !style_runs(pen.style).empty()) {
    paint_shape(*d, &in, nullptr);
    std::vector<POINT> p{{c16(box.left), c16(box.top)}, {c16(box.right - 1), c16(box.top)},
                         {c16(box.right - 1), c16(box.bottom - 1)}, {c16(box.left), c16(box.bottom - 1)}};
    draw_polyline(*d, p, true);
    return TRUE;
  }
  // The ring excludes the interior, so no pixel gets both brush and pen, which would show under a
  // ROP2 that combines with the canvas.
  rgn::Region frame = rgn::Region::Combine(rgn::Region(outer), in, rgn::Op::Diff);
  paint_shape(*d, &in, &frame);
  return TRUE;
}

WINLAYER_API BOOL RoundRect(HDC dc, int l, int t, int r, int b, int ew, int eh) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_ROUNDRECT, {eh, ew, b, r, t, l});
    return TRUE;
  }
  rgn::Box box = dev_box(*d, l, t, r, b);
  // The height is made positive because a mapping mode may flip the y axis.
  int dew = lw_to_dw(d->s, ew), deh = std::abs(lh_to_dh(d->s, eh));
  if (is_printer(*d)) {
    if (!d->drv->RoundRect) return TRUE;
    DrvCall call;
    drv_prepare(*d, call);
    RECT rr = to_rect(box);
    d->drv->RoundRect(d->drv_data, &call.st, &rr, dew, deh, &call.pen, &call.brush);
    return TRUE;
  }
  PenInfo pen = pen_info(*d);
  rgn::Box outer, inner;
  frame_boxes(pen, box, outer, inner);
  if (pen.null()) {
    rgn::Region in = roundrect_region(box.left, box.top, box.right - 1, box.bottom - 1, dew, deh);
    paint_shape(*d, &in, nullptr);
    return TRUE;
  }
  rgn::Region O = roundrect_region(outer.left, outer.top, outer.right, outer.bottom, dew, deh);
  // The inner corner ellipse loses a pen width at both ends: a diameter of 10 with a pen of 3
  // leaves 4, and one of 4 is held at 0 for square corners.
  rgn::Region I = roundrect_region(inner.left, inner.top, inner.right, inner.bottom, std::max(0, dew - 2 * pen.width),
                                   std::max(0, deh - 2 * pen.width));
  rgn::Region frame = rgn::Region::Combine(O, I, rgn::Op::Diff);
  paint_shape(*d, &I, &frame);
  return TRUE;
}

WINLAYER_API BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_ELLIPSE, {b, r, t, l});
    return TRUE;
  }
  rgn::Box box = dev_box(*d, l, t, r, b);
  if (is_printer(*d)) {
    if (!d->drv->Ellipse) return TRUE;
    DrvCall call;
    drv_prepare(*d, call);
    RECT rr = to_rect(box);
    // Kind 0 marks a full ellipse, for which the two radial points are just zeros.
    d->drv->Ellipse(d->drv_data, &call.st, 0, &rr, POINT{0, 0}, POINT{0, 0}, &call.pen, &call.brush);
    return TRUE;
  }
  PenInfo pen = pen_info(*d);
  if (pen.null()) {
    rgn::Region in = ellipse_region(box.left, box.top, box.right - 1, box.bottom - 1);
    paint_shape(*d, &in, nullptr);
    return TRUE;
  }
  rgn::Box outer, inner;
  frame_boxes(pen, box, outer, inner);
  rgn::Region E = ellipse_region(outer.left, outer.top, outer.right, outer.bottom);
  rgn::Region I = ellipse_region(inner.left, inner.top, inner.right, inner.bottom);
  rgn::Region frame = rgn::Region::Combine(E, I, rgn::Op::Diff);
  paint_shape(*d, &I, &frame);
  return TRUE;
}

WINLAYER_API BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  Dc* d = dc_of(dc);
  // This check has to come before arc_shape, which uses the DC untested; Chord and Pie do the
  // same.
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_ARC, {y2, x2, y1, x1, b, r, t, l});
    return TRUE;
  }
  arc_shape(dc, kArc, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

WINLAYER_API BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_CHORD, {y2, x2, y1, x1, b, r, t, l});
    return TRUE;
  }
  arc_shape(dc, kChord, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

WINLAYER_API BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_PIE, {y2, x2, y1, x1, b, r, t, l});
    return TRUE;
  }
  arc_shape(dc, kPie, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

namespace {
// A device box painted with a brush (or inverted) under a ROP3 code.
void box_op(Dc& d, const rgn::Box& box, HBRUSH br, uint8_t rop) {
  if (box.empty()) return;
  if (is_printer(d)) {
    if (!d.drv->PatBlt) return;
    DrvCall call;
    drv_prepare(d, call, br);
    RECT r = to_rect(box);
    // The code goes back to the high word, the place PatBlt takes it from.
    d.drv->PatBlt(d.drv_data, &call.st, &r, &call.brush, static_cast<DWORD>(rop) << 16);
    return;
  }
  Target t;
  if (!target_of(d, t)) return;
  Paint p;
  // In a ROP3 code the high four bits are the results where the pattern bit is 1 and the low four
  // where it is 0. Equal halves mean the pattern has no effect: 0xF0 needs a brush, 0x55 does not.
  bool uses_p = ((rop >> 4) & 0x0F) != (rop & 0x0F);
  if (uses_p) {
    if (!paint_for_brush(d, t.c, br, rop, p)) return;
  } else {
    // The colour is arbitrary, as this code ignores the pattern.
    p = paint_solid(t.c, 0, rop);
  }
  rgn::Region r(rgn::Box{box.left + t.ox, box.top + t.oy, box.right + t.ox, box.bottom + t.oy});
  fill_region(t.c, *t.clip, r, p);
}
}  // namespace

WINLAYER_API int FillRect(HDC dc, const RECT* r, HBRUSH br) {
  Dc* d = dc_of(dc);
  if (!d || !r || !brush_of(br)) return 0;
  if (is_meta(*d)) {
    // Recorded as Windows does: the brush selected, a PATCOPY PatBlt, the old brush back.
    HBRUSH old = d->s.brush;
    SelectObject(dc, br);
    PatBlt(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, PATCOPY);
    SelectObject(dc, old);
    return 1;
  }
  // An empty rectangle counts as success and paints nothing.
  if (dev_empty(*d, r)) return 1;
  // 0xF0 is the PATCOPY code, so the DC's ROP2 plays no part in the fill.
  box_op(*d, dev_box(*d, r->left, r->top, r->right, r->bottom), br, 0xF0);
  return 1;
}

WINLAYER_API int FrameRect(HDC dc, const RECT* r, HBRUSH br) {
  Dc* d = dc_of(dc);
  if (!d || !r || !brush_of(br)) return 0;
  if (is_meta(*d)) {
    HBRUSH old = d->s.brush;
    SelectObject(dc, br);
    // The recorded border is one logical unit thick, while the one painted below is one device
    // pixel thick at any scale.
    PatBlt(dc, r->left, r->top, r->right - r->left, 1, PATCOPY);
    PatBlt(dc, r->left, r->bottom - 1, r->right - r->left, 1, PATCOPY);
    PatBlt(dc, r->left, r->top, 1, r->bottom - r->top, PATCOPY);
    PatBlt(dc, r->right - 1, r->top, 1, r->bottom - r->top, PATCOPY);
    SelectObject(dc, old);
    return 1;
  }
  if (dev_empty(*d, r)) return 1;
  rgn::Box b = dev_box(*d, r->left, r->top, r->right, r->bottom);
  box_op(*d, rgn::Box{b.left, b.top, b.right, b.top + 1}, br, 0xF0);
  box_op(*d, rgn::Box{b.left, b.bottom - 1, b.right, b.bottom}, br, 0xF0);
  // The sides leave out the corner rows already painted. In a box 5 high they cover rows 1 to 3;
  // in one 2 high they are empty, and box_op returns at once.
  box_op(*d, rgn::Box{b.left, b.top + 1, b.left + 1, b.bottom - 1}, br, 0xF0);
  box_op(*d, rgn::Box{b.right - 1, b.top + 1, b.right, b.bottom - 1}, br, 0xF0);
  return 1;
}

WINLAYER_API void InvertRect(HDC dc, const RECT* r) {
  Dc* d = dc_of(dc);
  if (!d || !r) return;
  if (is_meta(*d)) {
    PatBlt(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
    return;
  }
  if (dev_empty(*d, r)) return;
  // No brush is needed, since 0x55 inverts the destination whatever the pattern.
  box_op(*d, dev_box(*d, r->left, r->top, r->right, r->bottom), 0, 0x55);
}

WINLAYER_API void DrawFocusRect(HDC dc, const RECT* r) {
  Dc* d = dc_of(dc);
  if (!d || !r || is_meta(*d) || is_printer(*d)) return;
  Target t;
  if (!target_of(*d, t)) return;
  rgn::Box b = dev_box(*d, r->left, r->top, r->right, r->bottom);
  if (b.empty()) return;
  // Every other pixel of the border inverted, so that drawing it twice removes it.
  Paint inv = paint_solid(t.c, 0, 0x55);
  auto dot = [&](int x, int y) {
    // The parity comes from the DC's coordinates, so the same rectangle always picks the same
    // pixels.
    if (((x + y) & 1) == 0) set_pixel(t.c, *t.clip, x + t.ox, y + t.oy, inv);
  };
  for (int x = b.left; x < b.right; ++x) {
    dot(x, b.top);
    // In a box one row high, top and bottom are the same row, and a second inversion would cancel
    // the first. The column loop guards a one-pixel width in the same way.
    if (b.bottom - 1 > b.top) dot(x, b.bottom - 1);
  }
  // The corner rows are skipped because the loop above has already inverted them.
  for (int y = b.top + 1; y < b.bottom - 1; ++y) {
    dot(b.left, y);
    if (b.right - 1 > b.left) dot(b.right - 1, y);
  }
}

WINLAYER_API BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    // The ROP's low word goes before its high word. Recording happens ahead of the source check
    // below, so that check does not apply to metafiles.
    meta_record(*d, META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    return TRUE;
  }
  // Bits 16 to 23 hold the ROP3 code. The test below compares results with the source bit set and
  // clear: PATCOPY's 0xF0 gives 0x30 both ways and passes, while SRCCOPY's 0xCC gives 0x33 against
  // 0 and is refused.
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  // A ROP that reads the source has no meaning here.
  if (((code >> 2) & 0x33) != (code & 0x33)) return FALSE;
  box_op(*d, dev_box(*d, x, y, x + w, y + h), d->s.brush, code);
  return TRUE;
}

// Reports the points that LineDrawer::segment would step through, in the caller's own units and
// without a DC. The end point is left out, so equal ends produce no call.
WINLAYER_API void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
  if (!proc) return;
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx - dy, x = x1, y = y1;
  while (x != x2 || y != y2) {
    proc(x, y, data);
    int e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
}
