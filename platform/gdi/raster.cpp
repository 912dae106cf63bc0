// The pixel layer: raster operations over pattern, source and destination,
// spans and regions painted through the composite clip.
#include <algorithm>

#include "gdi_internal.h"

namespace gdi {

// For code 13, t is 12 (binary 1100), which is true whenever P is 1, so bits 4 to 7 are set and
// the result is 0xF0. For code 7, t is 6 and the result is 0x5A, pattern xor destination.
uint8_t rop3_of_rop2(int rop2) {
  // A ROP2 code minus one is a truth table over (pen, dest), index P*2+D;
  // spread it over the ROP3 index P*4+S*2+D with S ignored.
  int t = (rop2 - 1) & 15;
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, dd = i & 1;
    if ((t >> (p * 2 + dd)) & 1) r = static_cast<uint8_t>(r | (1 << i));
  }
  return r;
}

// Bit i of rop is the result for pattern bit i>>2, source bit i>>1 and destination bit i. The
// direct cases give what the loop would for common codes, but those without an inversion pass the
// inputs' top byte through, so callers hand in pixels with that byte clear.
uint32_t rop3_eval(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xF0: return p;
    case 0xCC: return s;
    case 0xAA: return d;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s & 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    // Each set bit adds one product term: for i = 5 it is p & ~s & d, worked on all 24 colour bits
    // at once.
    uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= t;
  }
  return r & 0xFFFFFF;
}

Paint paint_solid(const Canvas& c, uint32_t px, uint8_t rop) {
  Paint p;
  p.rop = rop;
  p.solid = c.mono ? mono_of(px) : px;
  return p;
}

// Returns false for an unknown or null-style brush and leaves out untouched; a caller must then
// paint nothing.
bool paint_for_brush(Dc& d, const Canvas& c, HBRUSH h, uint8_t rop, Paint& out) {
  Brush* b = brush_of(h);
  if (!b || b->lb.lbStyle == BS_NULL) return false;
  out = Paint{};
  out.rop = rop;
  int ox = 0, oy = 0;
  Canvas dummy;
  // Only the offsets are wanted here. They move the brush origin into canvas coordinates, in which
  // put looks up the pattern: with ox 10 and brx 3, canvas column 13 shows pattern column 0.
  canvas_of(d, dummy, ox, oy);
  out.orgx = ox + d.s.brx;
  out.orgy = oy + d.s.bry;
  auto conv = [&](COLORREF col) {
    uint32_t px = to_px(resolve_color(d, col));
    return c.mono ? mono_of(px) : px;
  };
  switch (b->lb.lbStyle) {
    case BS_SOLID:
      out.solid = conv(b->lb.lbColor);
      return true;
    case BS_HATCHED: {
      out.pattern = true;
      uint32_t fg = conv(b->lb.lbColor), bg = conv(d.s.bk);
      out.mask = 0;
      for (int i = 0; i < 64; ++i) {
        out.pat[i] = b->pat[i] ? fg : bg;
        // A clear mask bit makes put leave the pixel alone, so in a transparent background mode
        // only the hatch lines are drawn.
        if (b->pat[i] || d.s.bkmode == OPAQUE) out.mask |= 1ull << i;
      }
      return true;
    }
    default: {
      out.pattern = true;
      if (b->mono) {
        // Monochrome patterns draw 0 bits in the text colour, 1 bits in the background colour.
        uint32_t fg = conv(d.s.text), bg = conv(d.s.bk);
        for (int i = 0; i < 64; ++i) out.pat[i] = b->pat[i] ? bg : fg;
      } else {
        for (int i = 0; i < 64; ++i) out.pat[i] = conv(b->pat[i]);
      }
      return true;
    }
  }
}

namespace {
inline void put(uint32_t* q, int x, int y, const Paint& p) {
  uint32_t pv;
  if (p.pattern) {
    // The & 7 also tiles to the left of and above the origin: x 12 with orgx 13 gives -1 & 7,
    // which is column 7.
    int i = (((y - p.orgy) & 7) << 3) | ((x - p.orgx) & 7);
    if (!((p.mask >> i) & 1)) return;
    pv = p.pat[static_cast<size_t>(i)];
  } else {
    pv = p.solid;
  }
  *q = rop3_eval(p.rop, pv, 0, *q & 0xFFFFFF);
}
}  // namespace

void fill_span(const Canvas& c, const rgn::Region& clip, int y, int x0, int x1, const Paint& p) {
  if (y < 0 || y >= c.h || x0 >= x1) return;
  // Bands run down the surface: the first box whose band reaches below y.
  const std::vector<rgn::Box>& boxes = clip.boxes();
  // The binary search needs box bottoms that never decrease along the list, which the banded order
  // of a region provides.
  auto from = std::partition_point(boxes.begin(), boxes.end(), [&](const rgn::Box& b) { return b.bottom <= y; });
  for (auto it = from; it != boxes.end(); ++it) {
    const rgn::Box& b = *it;
    // Later boxes start no higher than this one, so none of them can hold y.
    if (b.top > y) break;
    if (b.bottom <= y) continue;
    int a = std::max(x0, b.left), e = std::min(x1, b.right);
    a = std::max(a, 0);
    e = std::min(e, c.w);
    uint32_t* row = c.px + static_cast<ptrdiff_t>(y) * c.stride;
    if (!p.pattern && p.rop == 0xF0) {
      // When span and box do not meet, e is less than a; the max turns that into an empty range
      // instead of one running backwards.
      std::fill(row + a, row + std::max(a, e), p.solid);
      continue;
    }
    for (int x = a; x < e; ++x) put(row + x, x, y, p);
  }
}

// Area and clip must both be in canvas coordinates. They are intersected once, so the rows below
// need only be cut to the canvas.
void fill_region(const Canvas& c, const rgn::Region& clip, const rgn::Region& area, const Paint& p) {
  rgn::Region r = rgn::Region::Combine(area, clip, rgn::Op::And);
  for (const rgn::Box& b : r.boxes()) {
    int x0 = std::max(b.left, 0), x1 = std::min(b.right, c.w);
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, c.h); ++y) {
      uint32_t* row = c.px + static_cast<ptrdiff_t>(y) * c.stride;
      if (!p.pattern && p.rop == 0xF0) {
        std::fill(row + x0, row + std::max(x0, x1), p.solid);
        continue;
      }
      for (int x = x0; x < x1; ++x) put(row + x, x, y, p);
    }
  }
}

void set_pixel(const Canvas& c, const rgn::Region& clip, int x, int y, const Paint& p) {
  if (x < 0 || y < 0 || x >= c.w || y >= c.h || !clip.contains(x, y)) return;
  put(c.px + static_cast<ptrdiff_t>(y) * c.stride + x, x, y, p);
}

}  // namespace gdi

namespace gdi {

// False means there is nothing to draw on, either for lack of a canvas or because the clip is
// empty. The clip is held by pointer, not copied into t.
bool target_of(Dc& d, Target& t) {
  if (!canvas_of(d, t.c, t.ox, t.oy)) return false;
  t.clip = &effective_clip(d);
  return !t.clip->empty();
}

rgn::Region region_to_device(const DcState& s, const rgn::Region& r) {
  // Equal window and viewport extents mean a scale of one, so a shift is enough: window origin 10
  // and viewport origin 30 move the region by 20.
  if (s.wex == s.vex && s.wey == s.vey) {
    rgn::Region o = r;
    o.offset(s.vox - s.wox, s.voy - s.woy);
    return o;
  }
  std::vector<rgn::Box> boxes;
  // Scaling can mirror boxes or change how they meet, so the region is built anew from the mapped
  // ones.
  for (const rgn::Box& b : r.boxes()) boxes.push_back(lrect_to_dbox(s, b.left, b.top, b.right, b.bottom));
  return rgn::Region::FromBoxes(boxes);
}

}  // namespace gdi
