// Text output, measuring, DrawText and font objects.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "gdi_internal.h"
#include "text_internal.h"

namespace gdi {
namespace {

// Saturates to the 16-bit range instead of wrapping, so 40000 becomes 32767 and a far-off
// coordinate stays on its own side of the origin. Values go through it on their way into POINT,
// RECT, SIZE and metric fields.
int16_t c16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Result of placing a string before anything is drawn. `pos` has n + 1 entries, so character i
// covers pos[i] to pos[i + 1]; a null `rf` means no font could be had, and callers test it before
// using the rest.
struct Layout {
  const RFont* rf = nullptr;
  std::vector<int> pos;  // device x of each character's start, relative; pos[n] = total
};

// Advances in device units: from the caller's logical advances (summed
// before scaling so that rounding does not drift), or from the font with
// the character extra and the justification extra of break characters.
Layout layout(Dc& d, const char* s, int n, const int16_t* dx) {
  Layout L;
  L.rf = dc_font(d);
  // Zeros are stored before the font test, so pos[0] and pos[n] exist for an empty string too.
  L.pos.assign(static_cast<size_t>(n) + 1, 0);
  if (!L.rf) return L;
  // Caller advances replace the font's widths entirely: character extra and justification are left
  // out on this path.
  if (dx) {
    long sum = 0;
    for (int i = 0; i < n; ++i) {
      sum += dx[i];
      L.pos[static_cast<size_t>(i) + 1] = lw_to_dw(d.s, static_cast<int>(sum)) * (sum < 0 ? -1 : 1);
    }
    return L;
  }
  // The scaled size is multiplied by the sign of charextra, so a negative extra pulls characters
  // together.
  int extra = lw_to_dw(d.s, d.s.charextra) * (d.s.charextra < 0 ? -1 : 1);
  int brk = L.rf->tm.tmBreakChar, rem = d.s.brk_rem, x = 0;
  for (int i = 0; i < n; ++i) {
    // A plain char may be signed; the cast keeps codes from 128 up as indexes 128 to 255 into
    // `adv`.
    uint8_t c = static_cast<uint8_t>(s[i]);
    x += L.rf->adv[c] + extra;
    if (d.s.brk_count > 0 && c == brk) {
      x += d.s.brk_extra;
      // The first `rem` break characters take one more pixel each. With brk_extra 3, brk_rem 2 and
      // four blanks, the blanks grow by 4, 4, 3 and 3, which is 14 in all. `rem` is a local copy,
      // so measuring and then drawing the same string give the same positions.
      if (rem > 0) ++x, --rem;
    }
    L.pos[static_cast<size_t>(i) + 1] = x;
  }
  return L;
}

// Turns a device width into logical units. Absolute extents keep a width positive when an axis is
// flipped; with wex 200 and vex 100, 7 pixels give 14 units. A zero viewport extent returns the
// width unscaled rather than dividing by zero.
int dev_to_log_w(const DcState& s, int w) {
  if (s.vex == 0) return w;
  return static_cast<int>(std::lround(double(w) * std::abs(s.wex) / std::abs(s.vex)));
}
int dev_to_log_h(const DcState& s, int h) {
  if (s.vey == 0) return h;
  return static_cast<int>(std::lround(double(h) * std::abs(s.wey) / std::abs(s.vey)));
}

// Stamps a glyph whose origin on the baseline is (bx, by), in surface coordinates: row 0 lands at
// by - g.top. Coverage is all or nothing, so pixels are replaced, not blended. Each one is tested
// against the surface bounds before it is written, as the glyph may hang over an edge.
void draw_glyph(const Target& t, const GlyphImage& g, int bx, int by, uint32_t color, const rgn::Region& clip) {
  for (int y = 0; y < g.h; ++y) {
    int cy = by - g.top + y;
    if (cy < 0 || cy >= t.c.h) continue;
    for (int x = 0; x < g.w; ++x) {
      if (!g.bits[static_cast<size_t>(y) * g.w + x]) continue;
      int cx = bx + g.left + x;
      if (cx < 0 || cx >= t.c.w || !clip.contains(cx, cy)) continue;
      t.c.px[static_cast<ptrdiff_t>(cy) * t.c.stride + cx] = color;
    }
  }
}

}  // namespace

// The core of TextOut and ExtTextOut; `dx` holds logical advances or is null.
BOOL text_out(Dc& d, int x, int y, UINT opts, const RECT* rect, const char* s, int n, const int16_t* dx) {
  // A count of zero passes, even with a null string, because an ETO_OPAQUE call without characters
  // still has its rectangle to fill.
  if (n < 0 || (n > 0 && !s)) return FALSE;
  Layout L = layout(d, s, n, dx);
  const RFont* rf = L.rf;
  if (!rf) return FALSE;
  int total = L.pos[static_cast<size_t>(n)];
  // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
  // position.
  bool cp = (d.s.align & TA_UPDATECP) != 0;
  POINT ref = cp ? lp_to_dp(d.s, d.s.cpx, d.s.cpy) : lp_to_dp(d.s, x, y);
  // Escapement counts tenths of a degree: 900 gives pi / 2, a quarter turn counterclockwise.
  double ang = rf->escapement * M_PI / 1800.0;
  double ca = std::cos(ang), sa = std::sin(ang);
  // Along the text: (ca, -sa) on the screen; down the cell: (sa, ca).
  int h_align = d.s.align & 6, v_align = d.s.align & 24;
  // The alignment fields are compared as whole values because TA_CENTER contains the TA_RIGHT bit,
  // and TA_BASELINE the TA_BOTTOM bit. For a total of 40, centring moves the start back by 20.
  double along = h_align == TA_RIGHT ? -total : h_align == TA_CENTER ? -total / 2.0 : 0;
  // Distance from the reference point down to the baseline: the ascent when the point is the
  // cell's top, minus the descent when it is the bottom.
  double down = v_align == TA_BASELINE ? 0 : v_align == TA_BOTTOM ? -rf->descent : rf->ascent;
  // Both offsets are turned with the text. At 900 with left and top alignment, ca is 0 and sa is
  // 1, so the baseline starts at ref.x + ascent, ref.y.
  double bx = ref.x + along * ca + down * sa, by = ref.y - along * sa + down * ca;  // baseline start
  // The current position moves before any output, so printers and DCs without a drawing target get
  // the same update. Left-aligned text moves it forward, right-aligned text back, and centred text
  // leaves it alone.
  if (cp) {
    if (h_align == TA_LEFT) d.s.cpx = c16(dx_to_lx(d.s, ref.x + total));
    else if (h_align == TA_RIGHT) d.s.cpx = c16(dx_to_lx(d.s, ref.x - total));
  }
  rgn::Box opaque{0, 0, 0, 0};
  if (rect) opaque = lrect_to_dbox(d.s, rect->left, rect->top, rect->right, rect->bottom);

  if (is_printer(d)) {
    // A driver without a Text entry counts as success; the current position has already moved by
    // then.
    if (!d.drv->Text) return TRUE;
    DrvCall call;
    drv_prepare(d, call);
    std::vector<int> adv(static_cast<size_t>(n));
    // Turns running positions back into single advances: 0, 5, 11 becomes 5, 6. Their sum equals
    // the total used for alignment above.
    for (int i = 0; i < n; ++i) adv[static_cast<size_t>(i)] = L.pos[static_cast<size_t>(i) + 1] - L.pos[static_cast<size_t>(i)];
    Font* f = font_of(d.s.font);
    LOGFONT lf = f ? f->lf : LOGFONT{};
    // The driver gets the realised size in device pixels, not the logical height of the font
    // object; the minus sign marks it as character height rather than cell height.
    lf.lfHeight = static_cast<int16_t>(-(rf->ppem));
    GDIDRVFONT df{&lf, rf->choice.shown.c_str(), rf->choice.file.c_str(), rf->ascent, rf->descent, rf->escapement};
    RECT r{c16(opaque.left), c16(opaque.top), c16(opaque.right), c16(opaque.bottom)};
    // Goes back up from the baseline by the ascent, so the driver receives the top left corner of
    // the text cell whatever alignment was set.
    int tx = static_cast<int>(std::lround(bx - rf->ascent * sa)), ty = static_cast<int>(std::lround(by - rf->ascent * ca));
    // The advances, the LOGFONT and the GDIDRVFONT are locals here, so the driver may use their
    // pointers only during the call.
    d.drv->Text(d.drv_data, &call.st, tx, ty, s, n, adv.data(), &df, opts, rect ? &r : nullptr);
    return TRUE;
  }

  Target t;
  if (!target_of(d, t)) return TRUE;
  // A copy, so narrowing it for ETO_CLIPPED below stays within this call.
  rgn::Region clip = *t.clip;
  // From here on coordinates are those of the target surface: ox and oy shift the DC's device
  // coordinates onto it.
  rgn::Box cbox{opaque.left + t.ox, opaque.top + t.oy, opaque.right + t.ox, opaque.bottom + t.oy};
  uint32_t bk = to_px(resolve_color(d, d.s.bk)), fg = to_px(resolve_color(d, d.s.text));
  // On a monochrome target both colours must be reduced to its two values before any paint is
  // built from them.
  if (t.c.mono) bk = mono_of(bk), fg = mono_of(fg);
  // The rectangle is filled before the glyphs, which would otherwise be covered, and is
  // independent of the background mode.
  if (rect && (opts & ETO_OPAQUE)) fill_region(t.c, clip, rgn::Region(cbox), paint_solid(t.c, bk, 0xF0));
  if (rect && (opts & ETO_CLIPPED)) clip = rgn::Region::Combine(clip, rgn::Region(cbox), rgn::Op::And);
  int ox = t.ox, oy = t.oy;
  if (rf->escapement == 0) {
    // The start is rounded once and whole-pixel offsets are added to it, so the spacing on screen
    // matches `pos` exactly.
    int x0 = static_cast<int>(std::lround(bx)) + ox, base = static_cast<int>(std::lround(by)) + oy;
    // The background of the whole run goes down before the first glyph. Filling it cell by cell
    // would wipe out the part of a glyph that reaches into its neighbour's cell.
    if (d.s.bkmode == OPAQUE && n > 0)
      fill_region(t.c, clip, rgn::Region(rgn::Box{x0, base - rf->ascent, x0 + total, base + rf->descent}),
                  paint_solid(t.c, bk, 0xF0));
    for (int i = 0; i < n; ++i) {
      const GlyphImage& g = glyph_cached(*rf, static_cast<uint8_t>(s[i]));
      draw_glyph(t, g, x0 + L.pos[static_cast<size_t>(i)], base, fg, clip);
    }
    Paint line = paint_solid(t.c, fg, 0xF0);
    // Underline and strikeout are single bars over the full run, blanks included: ul_pos counts
    // down from the baseline, so_pos up from it.
    if (rf->underline && n > 0)
      fill_region(t.c, clip, rgn::Region(rgn::Box{x0, base + rf->ul_pos, x0 + total, base + rf->ul_pos + rf->ul_thick}), line);
    if (rf->strikeout && n > 0)
      fill_region(t.c, clip, rgn::Region(rgn::Box{x0, base - rf->so_pos, x0 + total, base - rf->so_pos + rf->so_thick}), line);
    return TRUE;
  }
  // Rotated text: each glyph turned and placed along the direction.
  if (d.s.bkmode == OPAQUE && n > 0) {
    // Maps a distance along the text and a distance below the baseline to a surface point. The
    // turned cell is no upright box, so its background is filled as a four-cornered polygon.
    auto P = [&](double a, double dn) {
      return POINT{c16(static_cast<int>(std::lround(bx + a * ca + dn * sa)) + ox),
                   c16(static_cast<int>(std::lround(by - a * sa + dn * ca)) + oy)};
    };
    std::vector<POINT> q{P(0, -rf->ascent), P(total, -rf->ascent), P(total, rf->descent), P(0, rf->descent)};
    fill_region(t.c, clip, polygon_region({q}, ALTERNATE), paint_solid(t.c, bk, 0xF0));
  }
  // Turned glyphs are rendered for each character, since glyph_cached takes no angle.
  for (int i = 0; i < n; ++i) {
    GlyphImage g;
    glyph_bitmap(*rf, static_cast<uint8_t>(s[i]), t.c.mono, g, ang);
    double a = L.pos[static_cast<size_t>(i)];
    // Each glyph is placed from the unrounded start, so rounding errors do not add up along a
    // slanted line.
    int gx = static_cast<int>(std::lround(bx + a * ca)) + ox, gy = static_cast<int>(std::lround(by - a * sa)) + oy;
    draw_glyph(t, g, gx, gy, fg, clip);
  }
  return TRUE;
}

}  // namespace gdi

using namespace gdi;

// On a metafile DC the call is handed to meta_text and nothing is drawn here. The limit of 8192
// also catches a negative count, which arrives as a huge UINT, before it is converted to int.
WINLAYER_API BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, LPCSTR s, UINT n, const int16_t* dx) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (n > 8192) return FALSE;
  if (is_meta(*d)) {
    meta_text(*d, x, y, options, r, s, n, dx, true);
    return TRUE;
  }
  return text_out(*d, x, y, options, r, s, n, dx);
}

WINLAYER_API BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int n) {
  Dc* d = dc_of(dc);
  if (!d || n < 0 || n > 8192) return FALSE;
  if (is_meta(*d)) {
    meta_text(*d, x, y, 0, nullptr, s, n, nullptr, false);
    return TRUE;
  }
  return text_out(*d, x, y, 0, nullptr, s, n, nullptr);
}

// Measures with the same layout that drawing uses, so character extra and justification are
// included. The size is that of the unturned text in logical units, and an empty string has width
// 0 but the full cell height.
WINLAYER_API BOOL GetTextExtentPoint(HDC dc, LPCSTR s, int n, SIZE* out) {
  Dc* d = dc_of(dc);
  if (!d || !out || n < 0 || (n > 0 && !s)) return FALSE;
  Layout L = layout(*d, s, n, nullptr);
  if (!L.rf) return FALSE;
  out->cx = c16(dev_to_log_w(d->s, L.pos[static_cast<size_t>(n)]));
  out->cy = c16(dev_to_log_h(d->s, L.rf->tm.tmHeight));
  return TRUE;
}

// Packs the width into the low word and the height into the high one: 100 by 16 gives 0x00100064.
// Failure returns 0.
WINLAYER_API DWORD GetTextExtent(HDC dc, LPCSTR s, int n) {
  SIZE sz{};
  if (!GetTextExtentPoint(dc, s, n, &sz)) return 0;
  return MAKELONG(static_cast<WORD>(sz.cx), static_cast<WORD>(sz.cy));
}

WINLAYER_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  Dc* d = dc_of(dc);
  if (!d || !tm) return FALSE;
  const RFont* rf = dc_font(*d);
  if (!rf) return FALSE;
  *tm = rf->tm;
  // The stored metrics are in device pixels; equal window and viewport extents need no conversion.
  if (d->s.wex != d->s.vex || d->s.wey != d->s.vey) {
    // Metrics are in logical units.
    auto H = [&](int16_t v) { return c16(dev_to_log_h(d->s, v)); };
    auto W = [&](int16_t v) { return c16(dev_to_log_w(d->s, v)); };
    // Each field is rounded by itself. At a wey to vey ratio of 1 to 2, height 16 gives 8 while
    // ascent 13 and descent 3 give 7 and 2, so read tmHeight rather than adding the parts.
    tm->tmHeight = H(tm->tmHeight);
    tm->tmAscent = H(tm->tmAscent);
    tm->tmDescent = H(tm->tmDescent);
    tm->tmInternalLeading = H(tm->tmInternalLeading);
    tm->tmExternalLeading = H(tm->tmExternalLeading);
    tm->tmAveCharWidth = W(tm->tmAveCharWidth);
    tm->tmMaxCharWidth = W(tm->tmMaxCharWidth);
  }
  return TRUE;
}

WINLAYER_API int GetTextFace(HDC dc, int size, LPSTR out) {
  Dc* d = dc_of(dc);
  if (!d || size <= 0 || !out) return 0;
  const RFont* rf = dc_font(*d);
  if (!rf) return 0;
  const std::string& f = rf->choice.shown;
  // One byte is kept for the terminator and the returned count leaves it out: "Arial" into 4 bytes
  // gives "Ari" and 3.
  int n = std::min<int>(size - 1, static_cast<int>(f.size()));
  std::memcpy(out, f.data(), static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

// Reports the font's plain advances without character or justification extra. `widths` needs last
// - first + 1 entries; the bound of 255 matches the size of the advance table.
WINLAYER_API BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
  Dc* d = dc_of(dc);
  if (!d || !widths || first > last || last > 255) return FALSE;
  const RFont* rf = dc_font(*d);
  if (!rf) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = dev_to_log_w(d->s, rf->adv[c]);
  return TRUE;
}

// The range is tested before the inner call, since `tmp` has room for 256 widths and no more.
WINLAYER_API BOOL GetCharWidth16(HDC dc, UINT first, UINT last, int16_t* widths) {
  int tmp[256];
  if (!widths || first > last || last > 255 || !GetCharWidth(dc, first, last, tmp)) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = c16(tmp[c - first]);
  return TRUE;
}

// ---------------------------------------------------------------- tabs

namespace {
// The x of the next tab stop after `x` (logical, relative to the origin).
int next_tab(int x, int ntabs, const int* tabs, int def) {
  // Without a list, stops repeat every `def` units. A position already on a stop goes to the
  // following one: with 40, both 40 and 50 lead to 80.
  if (ntabs <= 0 || !tabs) return def > 0 ? (x / def + 1) * def : x;
  // A single entry is a repeating interval, not one lone stop. DrawText relies on this by passing
  // just its tab width.
  if (ntabs == 1) return tabs[0] > 0 ? (x / tabs[0] + 1) * tabs[0] : x;
  // Takes the first entry in list order that lies beyond x, so the list has to be ascending.
  for (int i = 0; i < ntabs; ++i)
    if (tabs[i] > x) return tabs[i];
  return x;  // past the last stop: no advance, as Windows does
}

// Shared walk for drawing and measuring: split at tabs, measure each run, then jump to the next
// stop. Returns the distance covered in the low word and the text height in the high word, or 0
// for bad arguments.
LONG tabbed(HDC dc, int x, int y, LPCSTR s, int n, int ntabs, const int* tabs, int origin, bool draw) {
  Dc* d = dc_of(dc);
  if (!d || n < 0 || (n > 0 && !s)) return 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int def = tm.tmAveCharWidth * 8;
  int pos = x;
  int i = 0;
  while (i <= n) {
    int j = i;
    while (j < n && s[j] != '\t') ++j;
    SIZE sz{};
    GetTextExtentPoint(dc, s + i, j - i, &sz);
    if (draw && j > i) {
      UINT a = d->s.align;
      // With TA_UPDATECP set, ExtTextOut would ignore `pos` and draw at the current position, so
      // the flag is taken off for the run and put back at once.
      d->s.align = a & ~TA_UPDATECP;
      ExtTextOut(dc, pos, y, 0, nullptr, s + i, static_cast<UINT>(j - i), nullptr);
      d->s.align = a;
    }
    pos += sz.cx;
    if (j >= n) break;
    // Stops count from `origin`, not from where the text starts. With origin 10, an interval of 40
    // and a run ending at 35, the next run begins at 10 + 40 = 50.
    pos = origin + next_tab(pos - origin, ntabs, tabs, def);
    i = j + 1;
  }
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(pos - x), static_cast<WORD>(tm.tmHeight)));
}
}  // namespace

WINLAYER_API LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR s, int n, int ntabs, const int* tabs, int origin) {
  return tabbed(dc, x, y, s, n, ntabs, tabs, origin, true);
}

WINLAYER_API DWORD GetTabbedTextExtent(HDC dc, LPCSTR s, int n, int ntabs, const int* tabs) {
  return static_cast<DWORD>(tabbed(dc, 0, 0, s, n, ntabs, tabs, 0, false));
}

// ---------------------------------------------------------------- DrawText

namespace {
struct DLine {
  std::string text;  // prefixes removed
  int ul = -1;       // index of the underlined character
};

// Removes the & marks and sets `ul` to an index into the returned text, or -1. "&File" gives
// "File" with 0, "A && B" gives "A & B" with no underline, and an & at the very end is kept. With
// several marks the last one wins.
std::string strip_prefix(const std::string& in, bool prefix, int& ul) {
  ul = -1;
  if (!prefix) return in;
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != '&') ul = static_cast<int>(out.size());
    }
    out += in[i];
  }
  return out;
}
}  // namespace

WINLAYER_API int DrawText(HDC dc, LPCSTR s, int n, RECT* r, UINT fmt) {
  Dc* d = dc_of(dc);
  if (!d || !r || !s) return 0;
  if (n < 0) n = static_cast<int>(strnlen(s, 32767));
  int tabchars = 8;
  // The tab count sits in bits 8 to 15, which otherwise hold flags. They must be cleared before
  // any flag there is read: a count of 4 is 0x400, the same bit as DT_CALCRECT.
  if (fmt & DT_TABSTOP) {
    tabchars = (fmt >> 8) & 0xFF;
    fmt &= 0xFF;
  }
  bool prefix = !(fmt & DT_NOPREFIX);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int lh = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int tabw = tm.tmAveCharWidth * tabchars;
  // Measures what will be drawn: prefixes are removed first, and tabs are expanded with the same
  // stops that the drawing loop uses.
  auto width_of = [&](const std::string& t) {
    int ul;
    std::string v = strip_prefix(t, prefix, ul);
    if (fmt & DT_EXPANDTABS) return static_cast<int>(LOWORD(GetTabbedTextExtent(dc, v.data(), static_cast<int>(v.size()), 1, &tabw)));
    SIZE sz{};
    GetTextExtentPoint(dc, v.data(), static_cast<int>(v.size()), &sz);
    return static_cast<int>(sz.cx);
  };
  int maxw = r->right - r->left;
  std::vector<std::string> lines;
  std::string text(s, static_cast<size_t>(n));
  // Each CR and each LF becomes its own blank, so a CR LF pair widens the line by two.
  if (fmt & DT_SINGLELINE) {
    for (auto& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    lines.push_back(text);
  } else {
    size_t i = 0;
    // The end position is included on purpose: empty text yields one empty line, and "a\n" yields
    // "a" and an empty line, both counted in the height.
    while (i <= text.size()) {
      size_t j = i;
      while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
      std::string para = text.substr(i, j - i);
      if ((fmt & DT_WORDBREAK) && width_of(para) > maxw) {
        // Break at blanks; a word wider than the rectangle stays whole.
        size_t a = 0;
        while (a < para.size()) {
          // Greedy fill: `best` is the furthest blank whose line still fits. If "one" is 24 wide,
          // "one two" 48 and "one two three" 80, a width of 50 breaks after "two". The first
          // candidate is taken unmeasured against the limit, so the loop ends even for an overlong
          // word.
          size_t best = std::string::npos, k = a;
          while (k <= para.size()) {
            size_t e = para.find(' ', k);
            if (e == std::string::npos) e = para.size();
            if (width_of(para.substr(a, e - a)) <= maxw || best == std::string::npos) best = e;
            else break;
            if (e >= para.size()) break;
            k = e + 1;
          }
          lines.push_back(para.substr(a, best - a));
          // Blanks at the break belong to neither line. Skipping them also moves `a` on when the
          // break was found at a leading blank.
          a = best;
          while (a < para.size() && para[a] == ' ') ++a;
        }
        // An empty paragraph has width 0 and so comes here only when the rectangle's width is
        // negative; it still counts as a line.
        if (para.empty()) lines.push_back("");
      } else {
        lines.push_back(para);
      }
      if (j >= text.size()) break;
      if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
      i = j + 1;
    }
  }
  int total_h = lh * static_cast<int>(lines.size());
  if (fmt & DT_CALCRECT) {
    int w = 0;
    for (auto& l : lines) w = std::max(w, width_of(l));
    // Text that fits on one line, or is not word-broken, sets the width itself. Broken text keeps
    // the caller's width unless one word sticks out beyond it.
    if (lines.size() <= 1 || !(fmt & DT_WORDBREAK)) r->right = c16(r->left + w);
    else if (w > maxw) r->right = c16(r->left + w);
    r->bottom = c16(r->top + total_h);
    return total_h;
  }
  int y = r->top;
  // Vertical placement applies to single-line text only. In a rectangle 40 high with a line height
  // of 16, centring starts 12 below the top.
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = r->top + ((r->bottom - r->top) - lh) / 2;
    else if (fmt & DT_BOTTOM) y = r->bottom - lh;
  }
  // The positions below are top left corners, so the caller's alignment, TA_UPDATECP included, is
  // set aside until the end.
  UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
  for (auto& l : lines) {
    int ul;
    std::string v = strip_prefix(l, prefix, ul);
    int w = width_of(l);
    int x = (fmt & DT_CENTER) ? r->left + (maxw - w) / 2 : (fmt & DT_RIGHT) ? r->right - w : r->left;
    UINT opts = (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    if (fmt & DT_EXPANDTABS) {
      // TabbedTextOut takes no rectangle, so the clipping is done through the DC's clip region and
      // undone by RestoreDC.
      int saved = SaveDC(dc);
      if (!(fmt & DT_NOCLIP)) IntersectClipRect(dc, r->left, r->top, r->right, r->bottom);
      TabbedTextOut(dc, x, y, v.data(), static_cast<int>(v.size()), 1, &tabw, x);
      RestoreDC(dc, saved);
    } else {
      ExtTextOut(dc, x, y, opts, r, v.data(), static_cast<UINT>(v.size()), nullptr);
    }
    // The marked character is underlined with a bar one unit high: its start is the width of the
    // text before it, its length the character's own width. FillRect knows nothing of the text
    // rectangle, so the bar's ends are trimmed by hand.
    if (ul >= 0) {
      SIZE pre{}, ch{};
      GetTextExtentPoint(dc, v.data(), ul, &pre);
      GetTextExtentPoint(dc, v.data() + ul, 1, &ch);
      HBRUSH br = CreateSolidBrush(GetTextColor(dc));
      RECT u{c16(x + pre.cx), c16(y + tm.tmAscent + 1), c16(x + pre.cx + ch.cx), c16(y + tm.tmAscent + 2)};
      if (!(fmt & DT_NOCLIP)) {
        u.left = std::max(u.left, r->left);
        u.right = std::min(u.right, r->right);
      }
      FillRect(dc, &u, br);
      DeleteObject(br);
    }
    y += lh;
  }
  SetTextAlign(dc, old_align);
  return total_h;
}

WINLAYER_API BOOL GrayString(HDC dc, HBRUSH br, GRAYSTRINGPROC proc, LPARAM data, int n, int x, int y, int w, int h) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  // Without a callback `data` is itself the text pointer; with one it is passed through untouched.
  const char* text = proc ? nullptr : reinterpret_cast<const char*>(data);
  if (!proc && !text) return FALSE;
  if (!proc && n <= 0) n = static_cast<int>(strnlen(text, 32767));
  // A missing size can be measured only from text, so callers with a callback must give both w and
  // h.
  if (w == 0 || h == 0) {
    if (!text) return FALSE;
    SIZE sz{};
    GetTextExtentPoint(dc, text, n, &sz);
    if (w == 0) w = sz.cx;
    if (h == 0) h = sz.cy;
  }
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return FALSE;
  // Draw black on white into a monochrome scratch bitmap, then paint the
  // brush through every other text pixel.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ obm = SelectObject(mem, bm);
  PatBlt(mem, 0, 0, w, h, WHITENESS);
  // The scratch DC gets the caller's font, so the text drawn there has the face that was measured
  // above.
  HGDIOBJ of = SelectObject(mem, d->s.font);
  SetTextColor(mem, 0);
  SetBkMode(mem, TRANSPARENT);
  BOOL ok = proc ? proc(mem, data, n) : TextOut(mem, 0, 0, text, n);
  SelectObject(mem, of);
  if (ok) {
    Bitmap* b = bitmap_of(bm);
    Brush* brush = brush_of(br ? br : d->s.brush);
    COLORREF col = brush ? brush->lb.lbColor : 0;
    // Paints black scratch pixels where xx + yy is even, a checkerboard that leaves out every
    // second one. The background of `dc` shows through the rest. If the callback or TextOut
    // failed, this is skipped and `dc` stays unchanged.
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx)
        if (b->px[static_cast<size_t>(yy) * w + xx] == 0 && ((xx + yy) & 1) == 0) SetPixel(dc, x + xx, y + yy, col);
  }
  // The bitmap is deselected before it is deleted, and the DC goes last.
  SelectObject(mem, obm);
  DeleteObject(bm);
  DeleteDC(mem);
  return ok ? TRUE : FALSE;
}

// ---------------------------------------------------------------- font objects

WINLAYER_API HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return 0;
  auto f = std::make_unique<Font>();
  f->lf = *lf;
  // The name in the caller's structure may fill the whole array; a terminator is forced so it can
  // be read as a C string.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return add(std::move(f));
}

WINLAYER_API HFONT CreateFont(int height, int width, int esc, int orient, int weight, BYTE italic, BYTE underline,
                              BYTE strikeout, BYTE charset, BYTE outp, BYTE clipp, BYTE quality, BYTE pitch,
                              LPCSTR face) {
  // Zeroing first matters: strncpy writes at most LF_FACESIZE - 1 bytes, so the last byte stays 0,
  // and a null face leaves the name empty.
  LOGFONT lf{};
  lf.lfHeight = c16(height);
  lf.lfWidth = c16(width);
  lf.lfEscapement = c16(esc);
  lf.lfOrientation = c16(orient);
  lf.lfWeight = c16(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeout;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = outp;
  lf.lfClipPrecision = clipp;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

namespace {
struct EnumFace {
  const char* name;
  BYTE pitch_family;
  int type;
  BYTE charset;
};
// Built-in faces, in the order they are reported. The type decides what a query by name yields:
// four styles for TrueType, a set of heights for raster, one entry for System.
const EnumFace kEnum[] = {
    {"Arial", VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE, ANSI_CHARSET},
    {"Courier New", FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, ANSI_CHARSET},
    {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE, ANSI_CHARSET},
    {"Symbol", VARIABLE_PITCH | FF_DECORATIVE, TRUETYPE_FONTTYPE, SYMBOL_CHARSET},
    {"System", VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, ANSI_CHARSET},
    {"Helv", VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, ANSI_CHARSET},
    {"Tms Rmn", VARIABLE_PITCH | FF_ROMAN, RASTER_FONTTYPE, ANSI_CHARSET},
    {"Courier", FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, ANSI_CHARSET},
};
// The cell heights of the raster faces, as a VGA display's font files offer them.
std::vector<int> raster_heights(const char* face) {
  if (strcasecmp(face, "Helv") == 0) return {13, 16, 20, 24, 29, 37};
  if (strcasecmp(face, "Tms Rmn") == 0) return {13, 16, 19, 21, 27, 35};
  return {13, 16, 20};  // Courier
}

// Reports one font to the callback. The font is created and selected into `dc` just long enough to
// read its metrics, and the old one is back before the callback runs. Both structures are locals,
// valid only during that call.
int enum_one(HDC dc, const char* face, BYTE pf, int type, BYTE cs, int height, int weight, bool italic,
             FONTENUMPROC proc, LPARAM data) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = cs;
  lf.lfPitchAndFamily = pf;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(f);
  // A scalable face is reported with its real cell height and average width, not the height that
  // was asked for.
  if (type == TRUETYPE_FONTTYPE) {
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
  }
  return proc(&lf, &tm, type, data);
}

// The printer driver's fonts come first, then ours. A callback result of 0 ends the walk at once
// and is returned. Without a name each face is shown once as a sample; with one, that face's
// styles or sizes are shown.
int enum_faces(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data, bool families) {
  Dc* d = dc_of(dc);
  if (!d || !proc) return 0;
  int r = 1;
  if (d->dk == DcKind::Printer && d->drv && d->drv->EnumFonts) {  // information contexts too
    r = d->drv->EnumFonts(d->drv_data, face, proc, data);
    if (!r) return r;
  }
  std::vector<std::string> extra = added_faces();
  if (!face || !*face) {
    for (const EnumFace& e : kEnum) {
      r = enum_one(dc, e.name, e.pitch_family, e.type, e.charset, e.type == TRUETYPE_FONTTYPE ? 16 : 16,
                   FW_NORMAL + (strcasecmp(e.name, "System") == 0 ? 300 : 0), false, proc, data);
      if (!r) return r;
    }
    for (auto& f : extra)
      if (!(r = enum_one(dc, f.c_str(), VARIABLE_PITCH | FF_DONTCARE, TRUETYPE_FONTTYPE, ANSI_CHARSET, 16,
                         FW_NORMAL, false, proc, data)))
        return r;
    // A raster face can be present in several sizes; only the first one stands for the name in
    // this list.
    std::vector<std::string> seen;
    for (const RasterFace* rf : raster_faces()) {
      if (std::find(seen.begin(), seen.end(), rf->face) != seen.end()) continue;
      seen.push_back(rf->face);
      if (!(r = enum_one(dc, rf->face.c_str(), rf->tm.tmPitchAndFamily & 0xF0, RASTER_FONTTYPE, rf->tm.tmCharSet,
                         rf->tm.tmHeight, rf->tm.tmWeight, false, proc, data)))
        return r;
    }
    return r;
  }
  // Added raster faces go before the built-in table: if one matches the name, its sizes are
  // reported and a built-in face of the same name is not.
  bool any = false;
  for (const RasterFace* rf : raster_faces()) {
    if (strcasecmp(rf->face.c_str(), face) != 0) continue;
    any = true;
    if (!(r = enum_one(dc, rf->face.c_str(), rf->tm.tmPitchAndFamily & 0xF0, RASTER_FONTTYPE, rf->tm.tmCharSet,
                       rf->tm.tmHeight, rf->tm.tmWeight, false, proc, data)))
      return r;
  }
  if (any) return r;
  for (const EnumFace& e : kEnum) {
    if (strcasecmp(e.name, face) != 0) continue;
    if (e.type == TRUETYPE_FONTTYPE) {
      // Regular, bold, italic and bold italic.
      for (int k = 0; k < 4; ++k)
        if (!(r = enum_one(dc, e.name, e.pitch_family, e.type, e.charset, 16, (k & 1) ? FW_BOLD : FW_NORMAL, k >= 2,
                           proc, data)))
          return r;
    } else if (strcasecmp(e.name, "System") == 0) {
      r = enum_one(dc, e.name, e.pitch_family, e.type, e.charset, 16, FW_BOLD, false, proc, data);
    } else {
      for (int hgt : raster_heights(e.name)) {
        if (!(r = enum_one(dc, e.name, e.pitch_family, e.type, e.charset, hgt, FW_NORMAL, false, proc, data)))
          return r;
        // Family enumeration needs one sample of a built-in raster face, so it stops after the
        // first height, while EnumFonts goes through them all.
        if (families) break;
      }
    }
    return r;
  }
  for (auto& f : extra)
    if (strcasecmp(f.c_str(), face) == 0)
      return enum_one(dc, f.c_str(), VARIABLE_PITCH, TRUETYPE_FONTTYPE, ANSI_CHARSET, 16, FW_NORMAL, false, proc, data);
  // No match leaves `r` at 1, or at the driver's last result, so an unknown name does not look
  // like a stopped walk.
  return r;
}
}  // namespace

WINLAYER_API int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
  return enum_faces(dc, face, proc, data, false);
}

WINLAYER_API int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
  return enum_faces(dc, family, proc, data, true);
}

WINLAYER_API void GdiSetFontChangeHook(GDIFONTCHANGEHOOK hook) { set_font_hook(hook); }
