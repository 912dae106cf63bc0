// Block transfers (BitBlt, StretchBlt), ScrollDC, single pixels and flood fills.
#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Copies, scrolls, fills and reads pixels for device contexts. The entry points turn logical
// coordinates into device ones and hand metafile contexts to the recorder; StretchBlt, BitBlt and
// blit_pixels then meet in blit, which sends printers to their driver and combines source, pattern
// and destination pixel by pixel elsewhere. Source pixels are first copied into a SrcBuf, already
// converted to the destination's format. Canvas coordinates are device coordinates plus the
// context's origin, and writes stay inside the clip region.
int16_t c16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The eight bits of a ternary raster code are indexed by pattern, source and destination bits. The
// source matters if flipping its index bit changes a result: for 0xCC the compared halves are 0x33
// and 0, so yes; for 0xF0 both are 0x30, so no.
bool uses_src(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// The same test on the pattern bit compares the two nibbles: 0xF0 gives 0x0F against 0, 0xCC gives
// 0x0C twice.
bool uses_pat(uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

// Source pixels of a box in the source canvas, turned into the destination's
// format: monochrome to colour gives 0 bits the destination's text colour and
// 1 bits its background colour; colour to monochrome gives 1 (white) to the
// pixels of the source's background colour and 0 to all others.
struct SrcBuf {
  // Device coordinates of the first stored pixel, then the size of the box.
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint32_t> px;
  // Is 1 where the source canvas really had a pixel; the px entry means nothing elsewhere.
  std::vector<uint8_t> ok;
  // Takes source device coordinates and leaves v untouched when it returns false.
  bool get(int x, int y, uint32_t& v) const {
    x -= x0, y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h || !ok[static_cast<size_t>(y) * w + x]) return false;
    v = px[static_cast<size_t>(y) * w + x];
    return true;
  }
};

void read_src(Dc& src, Dc& dst, const Canvas& dc, const rgn::Box& sb, SrcBuf& out) {
  Canvas sc;
  int sox, soy;
  out.x0 = sb.left, out.y0 = sb.top, out.w = sb.right - sb.left, out.h = sb.bottom - sb.top;
  size_t n = static_cast<size_t>(std::max(0, out.w)) * std::max(0, out.h);
  out.px.assign(n, 0);
  out.ok.assign(n, 0);
  // With no canvas to read, every ok entry stays 0, so on a canvas destination a raster code that
  // needs the source changes nothing.
  if (!canvas_of(src, sc, sox, soy)) return;
  uint32_t fg = to_px(resolve_color(dst, dst.s.text)), bg = to_px(resolve_color(dst, dst.s.bk));
  uint32_t sbk = to_px(resolve_color(src, src.s.bk));
  // A monochrome destination can hold just black or white, so the two colours are reduced before
  // use.
  if (dc.mono) fg = mono_of(fg), bg = mono_of(bg);
  for (int y = 0; y < out.h; ++y) {
    int cy = sb.top + y + soy;
    if (cy < 0 || cy >= sc.h) continue;
    for (int x = 0; x < out.w; ++x) {
      int cx = sb.left + x + sox;
      if (cx < 0 || cx >= sc.w) continue;
      uint32_t v = sc.px[static_cast<ptrdiff_t>(cy) * sc.stride + cx] & 0xFFFFFF;
      if (sc.mono && !dc.mono) v = v ? bg : fg;
      else if (!sc.mono && dc.mono) v = v == sbk ? 0xFFFFFFu : 0u;
      size_t i = static_cast<size_t>(y) * out.w + x;
      out.px[i] = v;
      out.ok[i] = 1;
    }
  }
}

// The blit in device coordinates; each corner pair may run backwards (mirroring).
BOOL blit(Dc& d, int dx0, int dy0, int dx1, int dy1, Dc* s, int sx0, int sy0, int sx1, int sy1, uint8_t rop) {
  bool need_src = uses_src(rop);
  rgn::Box db{std::min(dx0, dx1), std::min(dy0, dy1), std::max(dx0, dx1), std::max(dy0, dy1)};
  // An empty destination counts as success, and returning here also keeps dw and dh from being
  // zero in the divisions below.
  if (db.empty()) return TRUE;
  int dw = dx1 - dx0, dh = dy1 - dy0, sw = sx1 - sx0, sh = sy1 - sy0;
  if (need_src && (sw == 0 || sh == 0)) return TRUE;
  rgn::Box sb{std::min(sx0, sx1), std::min(sy0, sy1), std::max(sx0, sx1), std::max(sy0, sy1)};

  if (is_printer(d)) {
    if (!d.drv->Picture && !d.drv->PatBlt) return TRUE;
    DrvCall call;
    drv_prepare(d, call);
    RECT r{c16(db.left), c16(db.top), c16(db.right), c16(db.bottom)};
    if (!need_src) {
      if (d.drv->PatBlt) d.drv->PatBlt(d.drv_data, &call.st, &r, &call.brush, static_cast<DWORD>(rop) << 16);
      return TRUE;
    }
    if (!d.drv->Picture) return TRUE;
    // Passing a colour canvas without pixels makes read_src expand a monochrome source to the text
    // and background colours.
    Canvas colour{nullptr, 0, 0, 0, false};
    SrcBuf buf;
    read_src(*s, d, colour, sb, buf);
    // Mirroring is applied here so the driver always gets an upright picture.
    std::vector<uint32_t> pic(buf.px.size());
    for (int y = 0; y < buf.h; ++y)
      for (int x = 0; x < buf.w; ++x) {
        // Mirrored just when source and destination run in opposite directions; two reversals
        // cancel out. In a picture 3 wide, column 0 then takes column 2.
        int fx = (sw < 0) != (dw < 0) ? buf.w - 1 - x : x, fy = (sh < 0) != (dh < 0) ? buf.h - 1 - y : y;
        pic[static_cast<size_t>(y) * buf.w + x] = buf.px[static_cast<size_t>(fy) * buf.w + fx];
      }
    d.drv->Picture(d.drv_data, &call.st, &r, pic.data(), buf.w, buf.h, static_cast<DWORD>(rop) << 16);
    return TRUE;
  }

  Target t;
  if (!target_of(d, t)) return TRUE;
  Paint pat;
  bool have_pat = false;
  if (uses_pat(rop)) {
    have_pat = paint_for_brush(d, t.c, d.s.brush, 0xF0, pat);
    if (!have_pat) pat = paint_solid(t.c, 0, 0xF0);  // a null brush acts as a black pattern
  }
  SrcBuf buf;
  // The whole source box is copied before the first write, so a blit within one canvas reads old
  // pixels even where the boxes overlap.
  if (need_src) read_src(*s, d, t.c, sb, buf);
  // The box is moved to canvas coordinates and cut to the clip. The loops below write without a
  // bounds check of their own and rely on this region.
  rgn::Region area = rgn::Region::Combine(
      rgn::Region(rgn::Box{db.left + t.ox, db.top + t.oy, db.right + t.ox, db.bottom + t.oy}), *t.clip,
      rgn::Op::And);
  // Mirrored blits go to the general loop, as do those without a source, whose source extent
  // arrives as zero from StretchBlt.
  if (dw == sw && dh == sh && dw > 0 && dh > 0) {
    // One to one: straight offsets, and whole rows copied for SRCCOPY.
    for (const rgn::Box& b : area.boxes())
      for (int cy = b.top; cy < b.bottom; ++cy) {
        uint32_t* row = t.c.px + static_cast<ptrdiff_t>(cy) * t.c.stride;
        // Row inside buf: with dy0 = 10, sy0 = buf.y0 = 5 and no canvas offset, canvas row 12
        // reads buffer row 2.
        int syy = sy0 + (cy - t.oy - dy0) - buf.y0;
        for (int cx = b.left; cx < b.right; ++cx) {
          uint32_t S = 0;
          if (need_src) {
            int sxx = sx0 + (cx - t.ox - dx0) - buf.x0;
            if (syy < 0 || syy >= buf.h || sxx < 0 || sxx >= buf.w) continue;
            size_t i = static_cast<size_t>(syy) * buf.w + sxx;
            if (!buf.ok[i]) continue;
            S = buf.px[i];
            if (rop == 0xCC) {
              row[cx] = S;
              continue;
            }
          }
          uint32_t P = 0;
          if (uses_pat(rop)) {
            // Index into an 8 by 8 tile anchored at the brush origin. The mask also wraps negative
            // distances: -1 & 7 is 7.
            int k = (((cy - pat.orgy) & 7) << 3) | ((cx - pat.orgx) & 7);
            P = pat.pattern ? pat.pat[static_cast<size_t>(k)] : pat.solid;
          }
          row[cx] = rop3_eval(rop, P, S, row[cx] & 0xFFFFFF);
        }
      }
    return TRUE;
  }
  int mode = d.s.stretch;
  // Each axis is judged by itself, so a blit may merge columns while it repeats rows.
  bool shrink_x = std::abs(sw) > std::abs(dw), shrink_y = std::abs(sh) > std::abs(dh);
  for (const rgn::Box& b : area.boxes()) {
    for (int cy = b.top; cy < b.bottom; ++cy) {
      uint32_t* row = t.c.px + static_cast<ptrdiff_t>(cy) * t.c.stride;
      int y = cy - t.oy;
      // Source rows covered by this destination row.
      int syA = 0, syB = 0;
      if (need_src) {
        // The products are formed in 64 bits because a coordinate times an extent can exceed an
        // int.
        long long n0 = static_cast<long long>(y - dy0) * sh, n1 = static_cast<long long>(y + 1 - dy0) * sh;
        double f0 = double(n0) / dh, f1 = double(n1) / dh;
        // Takes the row under the centre of the destination pixel. Stretching 2 rows to 4, row 1
        // spans 0.5 to 1.0 and its centre 0.75 picks source row 0.
        if (!shrink_y || mode == COLORONCOLOR) {
          syA = syB = sy0 + static_cast<int>(std::floor((f0 + f1) / 2));
        } else {
          // Covers each source row touched. Shrinking 10 rows to 4, row 1 spans 2.5 to 5.0 and
          // merges rows 2 to 4; min and max put the ends in order when the blit is mirrored.
          syA = sy0 + static_cast<int>(std::floor(std::min(f0, f1)));
          syB = sy0 + static_cast<int>(std::ceil(std::max(f0, f1))) - 1;
        }
      }
      for (int cx = b.left; cx < b.right; ++cx) {
        int x = cx - t.ox;
        uint32_t S = 0;
        if (need_src) {
          double f0 = double(static_cast<long long>(x - dx0) * sw) / dw;
          double f1 = double(static_cast<long long>(x + 1 - dx0) * sw) / dw;
          int sxA, sxB;
          if (!shrink_x || mode == COLORONCOLOR) {
            sxA = sxB = sx0 + static_cast<int>(std::floor((f0 + f1) / 2));
          } else {
            sxA = sx0 + static_cast<int>(std::floor(std::min(f0, f1)));
            sxB = sx0 + static_cast<int>(std::ceil(std::max(f0, f1))) - 1;
          }
          bool any = false;
          // WHITEONBLACK merges with OR so that white survives; the other modes use AND so that
          // black does. COLORONCOLOR has just one pixel to merge.
          uint32_t acc = mode == WHITEONBLACK ? 0u : 0xFFFFFFu;
          for (int yy = syA; yy <= syB; ++yy)
            for (int xx = sxA; xx <= sxB; ++xx) {
              uint32_t v;
              if (!buf.get(xx, yy, v)) continue;
              if (!any) acc = v, any = true;
              else acc = mode == WHITEONBLACK ? (acc | v) : (acc & v);
            }
          if (!any) continue;  // outside the source: left alone
          S = acc;
        }
        uint32_t P = 0;
        if (uses_pat(rop)) {
          int i = (((cy - pat.orgy) & 7) << 3) | ((cx - pat.orgx) & 7);
          P = pat.pattern ? pat.pat[static_cast<size_t>(i)] : pat.solid;
        }
        row[cx] = rop3_eval(rop, P, S, row[cx] & 0xFFFFFF);
      }
    }
  }
  return TRUE;
}

}  // namespace

// A scratch memory DC holding a picture, so pictures blit through the same path.
BOOL blit_pixels(Dc& d, int dx0, int dy0, int dx1, int dy1, const Dib& pic, int sx0, int sy0, int sx1, int sy1,
                 uint8_t rop) {
  // A 24-bit bitmap makes the source colour, so no text or background colours are put in its
  // place.
  HBITMAP bm = CreateBitmap(pic.w, pic.h, 1, 24, nullptr);
  Bitmap* b = bitmap_of(bm);
  if (!b) return FALSE;
  // pic.px must hold w * h entries, because the canvas made from this bitmap uses its width as the
  // stride.
  b->px = pic.px;
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bm);
  BOOL ok = blit(d, dx0, dy0, dx1, dy1, dc_of(mem), sx0, sy0, sx1, sy1, rop);
  // The bitmap is taken out of the context before either is deleted, as GDI requires of a selected
  // object.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  return ok;
}
}  // namespace gdi

using namespace gdi;

WINLAYER_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                             DWORD rop) {
  Dc* d = dc_of(dst);
  if (!d) return FALSE;
  // The ternary raster code sits in bits 16 to 23 of the DWORD.
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  Dc* s = nullptr;
  // The source handle is examined just when the code reads it, so a pattern or constant operation
  // may pass 0.
  if (uses_src(code)) {
    s = dc_of(src);
    if (!s || s->dk == DcKind::Meta || s->dk == DcKind::Info || s->dk == DcKind::Printer) return FALSE;
  }
  if (is_meta(*d)) {
    meta_blt(*d, x, y, w, h, s, sx, sy, sw, sh, rop, true);
    return TRUE;
  }
  // Both corners are converted rather than the size, so adjoining blits share an edge after
  // rounding. A negative width or a flipped axis leaves the pair running backwards, which blit
  // takes as mirroring.
  int dx0 = lx_to_dx(d->s, x), dy0 = ly_to_dy(d->s, y), dx1 = lx_to_dx(d->s, x + w), dy1 = ly_to_dy(d->s, y + h);
  int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
  if (s) {
    sx0 = lx_to_dx(s->s, sx), sy0 = ly_to_dy(s->s, sy), sx1 = lx_to_dx(s->s, sx + sw), sy1 = ly_to_dy(s->s, sy + sh);
  }
  return blit(*d, dx0, dy0, dx1, dy1, s, sx0, sy0, sx1, sy1, code);
}

WINLAYER_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  Dc* d = dc_of(dst);
  if (!d) return FALSE;
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  // Codes without a source become a pattern fill, and src is never looked up.
  if (!uses_src(code)) return PatBlt(dst, x, y, w, h, rop);
  Dc* s = dc_of(src);
  if (!s || s->dk == DcKind::Meta || s->dk == DcKind::Info || s->dk == DcKind::Printer) return FALSE;
  if (is_meta(*d)) {
    meta_blt(*d, x, y, w, h, s, sx, sy, w, h, rop, false);
    return TRUE;
  }
  int dx0 = lx_to_dx(d->s, x), dy0 = ly_to_dy(d->s, y), dx1 = lx_to_dx(d->s, x + w), dy1 = ly_to_dy(d->s, y + h);
  // The source extent is the destination's in device units (BitBlt never stretches).
  int sx0 = lx_to_dx(s->s, sx), sy0 = ly_to_dy(s->s, sy);
  int sx1 = sx0 + (dx1 - dx0), sy1 = sy0 + (dy1 - dy0);
  // A flipped axis must not mirror a BitBlt, so both pairs are turned upright. With dy 100 to 60
  // and sy0 = 50, sy1 is 10; afterwards dy runs 60 to 100 and sy 10 to 50, which keeps the
  // one-to-one path.
  if (dx1 < dx0) std::swap(dx0, dx1), sx0 = sx1, sx1 = sx0 + (dx1 - dx0);
  if (dy1 < dy0) std::swap(dy0, dy1), sy0 = sy1, sy1 = sy0 + (dy1 - dy0);
  return blit(*d, dx0, dy0, dx1, dy1, s, sx0, sy0, sx1, sy1, code);
}

WINLAYER_API BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                           RECT* update_rect) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  Canvas c;
  int ox = 0, oy = 0;
  if (!canvas_of(*d, c, ox, oy)) return FALSE;
  rgn::Region vis = effective_clip(*d);
  // vis is a copy, so shifting it leaves the context's cached clip as it was.
  vis.offset(-ox, -oy);  // device coordinates from here on
  rgn::Box whole = vis.bounds();
  // Without a scroll rectangle the visible bounds move; without a clip rectangle the scroll
  // rectangle limits the result.
  rgn::Box sr = scroll ? lrect_to_dbox(d->s, scroll->left, scroll->top, scroll->right, scroll->bottom) : whole;
  rgn::Box cr = clip ? lrect_to_dbox(d->s, clip->left, clip->top, clip->right, clip->bottom) : sr;
  // lw_to_dw returns a magnitude, so the sign of dx is put back here; lh_to_dh keeps its own.
  int ddx = lw_to_dw(d->s, dx) * (dx < 0 ? -1 : 1), ddy = lh_to_dh(d->s, dy);
  rgn::Region area = rgn::Region::Combine(rgn::Region(cr), vis, rgn::Op::And);
  rgn::Region valid = rgn::Region::Combine(rgn::Region(sr), vis, rgn::Op::And);
  valid.offset(ddx, ddy);
  // Destination pixels whose source was visible. Scrolling 0..100 by 10 gives valid 10..110, moved
  // 10..100, and leaves 0..10 as the update area.
  rgn::Region moved = rgn::Region::Combine(valid, area, rgn::Op::And);
  // Copy through a snapshot so overlapping moves read the old pixels.
  std::vector<uint32_t> snap(c.px, c.px + static_cast<ptrdiff_t>(c.h) * c.stride);
  for (const rgn::Box& b : moved.boxes())
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        int X = x + ox, Y = y + oy, SX = X - ddx, SY = Y - ddy;
        if (X < 0 || Y < 0 || X >= c.w || Y >= c.h || SX < 0 || SY < 0 || SX >= c.w || SY >= c.h) continue;
        c.px[static_cast<ptrdiff_t>(Y) * c.stride + X] = snap[static_cast<size_t>(SY) * c.stride + SX];
      }
  // The uncovered part is reported and not painted; the caller has to redraw it.
  rgn::Region upd = rgn::Region::Combine(area, moved, rgn::Op::Diff);
  if (Region* r = region_of(update)) r->r = upd;
  if (update_rect) {
    rgn::Box b = upd.bounds();
    *update_rect = RECT{c16(b.left), c16(b.top), c16(b.right), c16(b.bottom)};
  }
  return TRUE;
}

WINLAYER_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF col) {
  Dc* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  if (is_meta(*d)) {
    // The colour is split into low and high words, and the parameters are stored last to first, as
    // metafile records expect.
    meta_record(*d, META_SETPIXEL, {int(col & 0xFFFF), int(col >> 16), y, x});
    return col;
  }
  POINT p = lp_to_dp(d->s, x, y);
  COLORREF rc = resolve_color(*d, col);
  if (is_printer(*d)) {
    DrvCall call;
    drv_prepare(*d, call);
    if (d->drv->SetPixel) d->drv->SetPixel(d->drv_data, &call.st, p.x, p.y, rc);
    return rc;
  }
  Target t;
  // A clipped point is a failure, so callers can tell it from a painted one.
  if (!target_of(*d, t) || !t.clip->contains(p.x + t.ox, p.y + t.oy)) return CLR_INVALID;
  Paint pt = paint_solid(t.c, to_px(rc), 0xF0);
  set_pixel(t.c, *t.clip, p.x + t.ox, p.y + t.oy, pt);
  // The answer comes from the paint built for this canvas, which need not equal the colour asked
  // for.
  return from_px(pt.solid);
}

WINLAYER_API COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  POINT p = lp_to_dp(d->s, x, y);
  Target t;
  if (!target_of(*d, t) || !t.clip->contains(p.x + t.ox, p.y + t.oy)) return CLR_INVALID;
  return from_px(t.c.px[static_cast<ptrdiff_t>(p.y + t.oy) * t.c.stride + p.x + t.ox]);
}

WINLAYER_API BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF col, UINT type) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_EXTFLOODFILL, {int(type), int(col & 0xFFFF), int(col >> 16), y, x});
    return TRUE;
  }
  Target t;
  if (!target_of(*d, t)) return FALSE;
  POINT p = lp_to_dp(d->s, x, y);
  int sx = p.x + t.ox, sy = p.y + t.oy;
  if (!t.clip->contains(sx, sy)) return FALSE;
  uint32_t ref = to_px(resolve_color(*d, col));
  if (t.c.mono) ref = mono_of(ref);
  auto at = [&](int xx, int yy) { return t.c.px[static_cast<ptrdiff_t>(yy) * t.c.stride + xx] & 0xFFFFFF; };
  auto fillable = [&](int xx, int yy) {
    uint32_t v = at(xx, yy);
    // A surface fill spreads over pixels equal to col; a border fill spreads until it meets col.
    return type == FLOODFILLSURFACE ? v == ref : v != ref;
  };
  if (!fillable(sx, sy)) return FALSE;
  rgn::Box cb = t.clip->bounds();
  int W = cb.right - cb.left, H = cb.bottom - cb.top;
  std::vector<uint8_t> seen(static_cast<size_t>(W) * H, 0);
  auto ok = [&](int xx, int yy) {
    // The bounds test must come first: it guards the index into seen and the pixel read in
    // fillable.
    return xx >= cb.left && yy >= cb.top && xx < cb.right && yy < cb.bottom &&
           !seen[static_cast<size_t>(yy - cb.top) * W + (xx - cb.left)] && t.clip->contains(xx, yy) &&
           fillable(xx, yy);
  };
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  std::vector<rgn::Box> runs;
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    // One pixel can be pushed from several neighbours, so it is tested again when popped.
    if (!ok(px, py)) continue;
    int l = px, r = px;
    while (ok(l - 1, py)) --l;
    while (ok(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) seen[static_cast<size_t>(py - cb.top) * W + (i - cb.left)] = 1;
    runs.push_back(rgn::Box{l, py, r + 1, py + 1});
    // Neighbours directly above and below the run are queued; diagonal ones are not, so a fill
    // doesn't leak through a corner.
    for (int i = l; i <= r; ++i) {
      if (ok(i, py - 1)) stack.emplace_back(i, py - 1);
      if (ok(i, py + 1)) stack.emplace_back(i, py + 1);
    }
  }
  Paint pt;
  if (!paint_for_brush(*d, t.c, d->s.brush, 0xF0, pt)) return TRUE;
  // Painting waits until the search is over, because fillable reads the same pixels that the brush
  // would change.
  fill_region(t.c, *t.clip, rgn::Region::FromBoxes(runs), pt);
  return TRUE;
}

WINLAYER_API BOOL FloodFill(HDC dc, int x, int y, COLORREF border) {
  Dc* d = dc_of(dc);
  if (d && is_meta(*d)) {
    meta_record(*d, META_FLOODFILL, {int(border & 0xFFFF), int(border >> 16), y, x});
    return TRUE;
  }
  // A null context also arrives here and is refused by ExtFloodFill.
  return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER);
}
