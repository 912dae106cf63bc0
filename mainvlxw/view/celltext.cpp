// Cell text output. A text is first cut into glyphs (each with the font,
// variant, colour and underline kind in force where it stands), then placed
// by the horizontal mode, justified, wrapped or repeated, and drawn as runs
// of equal attributes with ExtTextOut, each run followed by its underline.
// Plain one-byte texts in the current font and colour skip all of that.
#include "celltext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cellmetrics.h"
#include "devops.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "ritext.h"

namespace {

// A value no colour has: the first text after a forget sets its colour.
constexpr uint16_t kColourForgotten = 0x7FFE;
uint16_t g_lastColour = kColourForgotten;

constexpr int kFastFirst = 32, kFastLast = 127;
constexpr int kSlotCount = 8;
constexpr int kTextMaxGlyphs = 4096;

// The advances of the printable characters of the selected GDI font.
struct WidthCache {
  HDC dc = 0;
  HGDIOBJ font = 0;
  int16_t w[kFastLast - kFastFirst + 1] = {};
} g_widths;

int16_t clip16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }
RECT rectOf(int l, int t, int r, int b) { return RECT{clip16(l), clip16(t), clip16(r), clip16(b)}; }
POINT pointOf(int x, int y) { return POINT{clip16(x), clip16(y)}; }

bool widthsReady(HDC dc) {
  HGDIOBJ f = GetCurrentObject(dc, OBJ_FONT);
  if (f && f == g_widths.font && dc == g_widths.dc) return true;
  if (!GetCharWidth16(dc, kFastFirst, kFastLast, g_widths.w)) return false;
  g_widths.dc = dc;
  g_widths.font = f;
  return true;
}

void colourApply(uint16_t colour) { TextColorApply(PaletteColorGet(colour & 0xFF) | 0x02000000u); }

// The attribute state of a run: the font in force, its variant, colour and
// underline kind, and the values kept under each letter.
struct TextAttrState {
  int16_t font = 0;
  uint8_t over = 0;  // kFontBold, kFontItalic
  uint16_t colour = 0;
  uint8_t underline = 0;
  int16_t savedFont = -1;  // the slot a superscript or subscript replaced
  int16_t values[128] = {};
  int16_t count = 0;
};

struct Glyph {
  uint8_t ch;
  int16_t adv;
  int16_t font;
  uint8_t over;
  uint16_t colour;
  uint8_t underline;
  int16_t line;
  bool blank;
  bool lineStart;  // '|' or a line break: x goes back to the start
  bool backStep;   // starts where the previous glyph started
  int16_t ascent;
  int x, y;
};

struct FontMetricsNow {
  int16_t ascent, height;
};

FontMetricsNow selectRun(int16_t font, uint8_t over) {
  CellFontMetrics m{};
  CellFontSelect(font, &m, over);
  return {m.ascent, m.height};
}

int16_t advanceOf(uint8_t ch) {
  HDC dc = Device().dc;
  if (!dc) return 0;
  int w = 0;
  if (!GetCharWidth(dc, ch, ch, &w)) return 0;
  return int16_t(w);
}

const FontDescription* fontRecord(int16_t font) { return font < 0 ? nullptr : FontRecordById(font); }

// The size superscripts and subscripts take: the first of the first eight
// fonts (no symbol faces) of two thirds of the size, trying t, t + 1, t - 1,
// t + 2, ... until the trial size reaches 0; -1 when none matches.
int16_t smallerFontOf(int16_t font) {
  const FontDescription* r = fontRecord(font);
  if (!r) return -1;
  int t = MulDivRound(int16_t(r->size), 8, 12);
  for (int step = 0;; ++step) {
    int trial = t + ((step & 1) ? (step + 1) / 2 : -(step / 2));
    if (trial <= 0) return -1;
    for (int n = 0; n < kSlotCount; ++n) {
      const FontDescription* c = FontRecordById(n);
      if (c && c->faceClass != kFaceSymbol && c->size == trial) return int16_t(n);
    }
    if (step > 2 * t + 2) return -1;
  }
}

struct Collector {
  const TextOutRequest& rq;
  TextAttrState seed;
  TextAttrState s;
  std::vector<Glyph> glyphs;
  int16_t line = 0;
  bool pendingLineStart = false, pendingBackStep = false;
  FontMetricsNow metrics{};
  int16_t lastFont = -32768;
  uint8_t lastOver = 0xFF;

  explicit Collector(const TextOutRequest& r) : rq(r) {
    seed.font = r.font;
    seed.colour = r.colour;
    seed.underline = uint8_t(r.attrs & kTextUnderlineMask);
    if (r.font >= 0 && r.font < kFontFirstFree) {
      if (r.attrs & kTextBold) seed.over |= kFontBold;
      if (r.attrs & kTextItalic) seed.over |= kFontItalic;
    }
    if (const FontDescription* f = fontRecord(r.font)) {
      if (f->style & kFontBold) seed.values['b'] = 1, ++seed.count;
      if (f->style & kFontItalic) seed.values['i'] = 1, ++seed.count;
      if ((f->style & kFontUnderline) && !seed.underline) seed.underline = uint8_t(f->reserved[0] ? f->reserved[0] : 1);
    }
    if (seed.over & kFontBold) seed.values['b'] = 1;
    if (seed.over & kFontItalic) seed.values['i'] = 1;
    if (seed.underline) seed.values['_'] = seed.underline, ++seed.count;
    s = seed;
  }

  void ensureFont() {
    if (s.font == lastFont && s.over == lastOver) return;
    metrics = selectRun(s.font, s.over);
    lastFont = s.font;
    lastOver = s.over;
  }

  void add(uint8_t ch) {
    if (glyphs.size() >= size_t(kTextMaxGlyphs)) return;
    ensureFont();
    Glyph g{};
    g.ch = ch;
    g.adv = advanceOf(ch);
    g.font = s.font;
    g.over = s.over;
    g.colour = s.colour;
    g.underline = s.underline;
    g.line = line;
    g.blank = ch == ' ';
    g.lineStart = pendingLineStart;
    g.backStep = pendingBackStep;
    g.ascent = metrics.ascent;
    pendingLineStart = pendingBackStep = false;
    glyphs.push_back(g);
  }

  // One attribute sequence after 0x01 0x1E; answers where reading goes on.
  const uint8_t* sequence(const uint8_t* p) {
    bool negative = false, digits = false;
    int value = 0;
    if (*p == '-') negative = true, ++p;
    while (*p >= '0' && *p <= '9') {
      value = std::min(value * 10 + (*p - '0'), 32767);
      ++p;
      digits = true;
    }
    if (!digits) value = 1;
    if (negative) value = -value;
    uint8_t letter = *p;
    if (letter < 0x21 || letter > 0x7F) return p;  // no letter ends the sequence
    ++p;
    ++s.count;
    if (letter == '!') {
      ++line;
      pendingLineStart = true;
    } else if (letter == '|') {
      pendingLineStart = true;
    } else if (letter >= '@' && letter <= 'H') {
      int slot = std::clamp(digits ? value : letter - '@', 0, kSlotCount);
      s.font = slot == 0 ? rq.font : int16_t(slot - 1);
    } else if (letter == 'b') {
      s.over = uint8_t(value ? (s.over | kFontBold) : (s.over & ~kFontBold));
    } else if (letter == 'i') {
      s.over = uint8_t(value ? (s.over | kFontItalic) : (s.over & ~kFontItalic));
    } else if (letter == 'c') {
      int c = TextAttrColour(value);
      s.colour = c < 0 ? rq.colour : uint16_t(c);
    } else if (letter == '_') {
      s.underline = uint8_t(value & 7);
    } else if (letter == 'u' || letter == 'd') {
      if (value == 0) {
        s.values['u'] = s.values['d'] = 0;
        if (s.savedFont != -1) s.font = s.savedFont;
        s.savedFont = -1;
      } else {
        s.values[letter] = int16_t(s.values[letter] + value * Graphics().lineUnit);
        if (s.savedFont == -1) s.savedFont = s.font;
        int16_t smaller = smallerFontOf(s.font);
        if (smaller >= 0) s.font = smaller;
      }
      return p;
    }
    s.values[letter] = int16_t(value);
    return p;
  }

  void collect(const char* text) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
      uint8_t b = *p;
      if (b >= 32) {
        const uint8_t ch = b >= 0x80 ? TextCharByte(s.font, p, 1) : b;
        if (ch) add(ch);
        ++p;
        continue;
      }
      if (b == kTextGroupControls) {
        uint8_t c2 = p[1];
        if (!c2) break;  // a cut sequence draws nothing more
        p += 2;
        if (c2 == kTextCtlIgnored) continue;
        if (c2 == kTextCtlBackStep) {
          pendingBackStep = true;
          continue;
        }
        if (c2 == kTextCtlAttributes) {
          p = sequence(p);
          // Further sequences follow directly, each after a group-1 byte.
          continue;
        }
        if (c2 == kTextCtlRunEnd) {
          int16_t keepLine = line;
          s = seed;
          line = keepLine;
          continue;
        }
        if (const uint8_t ch = TextCharByte(s.font, p - 2, 2)) add(ch);
        continue;
      }
      const uint8_t* at = p;
      int len = (b >= 16 && b <= 23) ? 3 : 2;
      int k = 0;
      while (k < len && *p) ++p, ++k;
      if (k < len) break;
      if (const uint8_t ch = TextCharByte(s.font, at, len)) add(ch);
    }
  }
};

int underlineThicknessOf(int16_t font) {
  const FontDescription* r = fontRecord(font);
  return TextUnderlineThickness(r ? r->size : 10);
}

// The direction of the text of the font selected into the device, in
// tenths of degrees 0-3599 counter-clockwise (the font's own escapement and
// the one the drawing's transform gave it).
int16_t selectedAngle(HDC dc) {
  HGDIOBJ f = GetCurrentObject(dc, OBJ_FONT);
  LOGFONT lf{};
  if (!f || !GetObject(f, sizeof lf, &lf)) return 0;
  int a = lf.lfEscapement % 3600;
  return int16_t(a < 0 ? a + 3600 : a);
}

// Text space of a run: u along the baseline from the text's start point, v
// down across it. A turned font lays both out along its angle.
struct TextFrame {
  int ox = 0, oy = 0;  // the start point on the device
  double ca = 1, sa = 0;
  bool turned = false;
  POINT at(double u, double v) const {
    return pointOf(int(std::lround(ox + u * ca + v * sa)), int(std::lround(oy - u * sa + v * ca)));
  }
};

TextFrame frameOf(HDC dc, int ox, int oy) {
  TextFrame f;
  f.ox = ox;
  f.oy = oy;
  const int16_t angle = selectedAngle(dc);
  if (angle != 0) {
    const double r = angle * 3.14159265358979323846 / 1800.0;
    f.ca = std::cos(r);
    f.sa = std::sin(r);
    f.turned = true;
  }
  return f;
}

// A bar [u0, u1) x [v0, v1) of text space, filled in the colour.
void fillBar(HDC dc, const TextFrame& f, COLORREF rgb, int u0, int v0, int u1, int v1) {
  if (u1 <= u0 || v1 <= v0) return;
  HBRUSH br = CreateSolidBrush(rgb);
  if (!f.turned) {
    RECT r = rectOf(f.ox + u0, f.oy + v0, f.ox + u1, f.oy + v1);
    FillRect(dc, &r, br);
  } else {
    // Along a turned baseline the bar is a turned rectangle.
    POINT q[4] = {f.at(u0, v0), f.at(u1, v0), f.at(u1, v1), f.at(u0, v1)};
    HGDIOBJ oldBrush = SelectObject(dc, br);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, q, 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  DeleteObject(br);
}

// The underline or strike-out of a run from u0 to u1 on its baseline (text
// space).
void UnderlineDraw(int kind, int16_t font, const TextFrame& f, int u0, int u1, int baseline, int ascent, int descent,
                  COLORREF rgb) {
  HDC dc = Device().dc;
  if (!dc || u1 <= u0) return;
  kind &= 7;
  if (kind == 0) return;
  int t = underlineThicknessOf(font);
  if (t == 0 && (kind == 3 || kind == 7)) kind -= 2;
  t = std::max(t, 1);
  int y = kind >= 5 ? baseline - ascent / 2 : baseline + std::max(1, descent / 2);
  int k = kind >= 5 ? kind - 4 : kind;
  switch (k) {
    case 1:
      fillBar(dc, f, rgb, u0, y, u1, y + 1);
      break;
    case 2:
      fillBar(dc, f, rgb, u0, y, u1, y + 1);
      fillBar(dc, f, rgb, u0, y + 2 * t, u1, y + 2 * t + 1);
      break;
    case 3:
      fillBar(dc, f, rgb, u0, y, u1, y + t);
      break;
    case 4: {
      HPEN pen = CreatePen(PS_SOLID, 1, rgb);
      HGDIOBJ old = SelectObject(dc, pen);
      int top = baseline - ascent;
      POINT pts[5] = {f.at(u0, y), f.at(u1, y), f.at(u1, top), f.at(u0, top), f.at(u0, y)};
      Polyline(dc, pts, 5);
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    default:
      break;
  }
}

// Draws the placed glyphs, moved along their line by dx, as runs of equal
// attributes; (ox, oy) is the text's start point on the device.
void drawGlyphs(std::vector<Glyph>& gl, int dx, const int16_t* clip, int ox, int oy) {
  size_t i = 0;
  std::vector<int16_t> adv;
  std::vector<char> chars;
  while (i < gl.size()) {
    size_t j = i + 1;
    while (j < gl.size() && gl[j].font == gl[i].font && gl[j].over == gl[i].over && gl[j].colour == gl[i].colour &&
           gl[j].underline == gl[i].underline && gl[j].line == gl[i].line && gl[j].x >= gl[j - 1].x)
      ++j;
    chars.clear();
    adv.clear();
    for (size_t k = i; k < j; ++k) {
      chars.push_back(char(gl[k].ch));
      adv.push_back(clip16(k + 1 < j ? gl[k + 1].x - gl[k].x : gl[k].adv));
    }
    CellFontMetrics m{};
    CellFontSelect(gl[i].font, &m, gl[i].over);
    colourApply(gl[i].colour);
    const TextFrame f = frameOf(Device().dc, ox, oy);
    const int baseline = gl[i].y - oy;
    const int u = gl[i].x + dx - ox;
    const POINT start = f.at(u, baseline - m.ascent);
    TextRunOut(start.x, start.y, ETO_CLIPPED, clip, chars.data(), int(chars.size()), adv.data());
    if (gl[i].underline) {
      int end = gl[j - 1].x + dx - ox + gl[j - 1].adv;
      UnderlineDraw(gl[i].underline, gl[i].font, f, u, end, baseline, m.ascent, m.height - m.ascent,
                   PaletteColorGet(gl[i].colour & 0xFF) | 0x02000000u);
    }
    i = j;
  }
}

}  // namespace

int TextUnderlineThickness(int points) { return points <= 17 ? 1 : (points + 8) / 16; }

int TextAttrColour(int value) {
  switch (value) {
    case 2: return 129;  // red
    case 3: return 68;   // green
    case 4: return 168;  // blue
    case 5: return 70;   // cyan
    case 6: return 50;   // yellow
    case 7: return 124;  // magenta
    default: return -1;
  }
}

void CellTextColourForget() {
  g_lastColour = kColourForgotten;
  g_widths = WidthCache{};
}

void TextLayout(int16_t font, int16_t mode, int16_t width, const char* text, bool wrap, TextLayoutInfo* out) {
  TextLayoutInfo L{};
  L.mode = mode;
  L.text = text ? text : "";
  L.repeat = 1;
  MeasureInfo info{};
  LineMetrics lm{};
  int o = TextWrapMeasure(font, &info, &lm, L.text, wrap ? width : 0, wrap);
  int16_t overhang = 0;
  {
    TEXTMETRIC tm{};
    CellFontSelect(font, nullptr, 0);
    if (Device().dc && GetTextMetrics(Device().dc, &tm)) overhang = tm.tmOverhang;
  }
  bool number = mode == kTextNumberRight || mode == kTextNumberLeft || mode == kTextNumberCentre;
  if (number && (L.text[0] == '*' || o > width)) {
    // A number that does not fit shows as asterisks across the width, never cut.
    L.text = "*";
    L.mode = kTextRepeat;
    o = TextWrapMeasure(font, &info, &lm, L.text, 0, false);
    wrap = false;
  }
  L.width = int16_t(o);
  L.blanks = lm.blanks;
  L.words = lm.lines;
  L.lines = wrap ? lm.lines : 1;
  L.ascent = info.ascent;
  L.lineHeight = info.lineHeight;
  L.height = info.lineHeight;
  L.inkTop = lm.top;
  L.inkBottom = lm.bottom;
  int w = width;
  switch (L.mode) {
    case kTextCentreOn: L.offset = int16_t(-(o + 1) / 2); break;
    case kTextEndsAt: L.offset = int16_t(-o - overhang); break;
    case kTextLeftB: L.offset = int16_t(-lm.left); break;
    case kTextEndsAtB: L.offset = int16_t(-lm.right); break;
    case kTextCentreIn:
    case kTextNumberCentre: L.offset = int16_t((o < w && !wrap) ? (w - o) / 2 : 0); break;
    case kTextRightIn: L.offset = int16_t(o < w ? w - o - overhang : 0); break;
    case kTextNumberRight: L.offset = int16_t(w - o); break;
    case kTextRepeat: L.repeat = int16_t(o > 0 ? std::min(w / o + 1, 32767) : 1); break;
    case kTextJustify: {
      int extra = w - o;
      if (lm.lines > 2 && !(extra < 0 && lm.blanks == 0)) {
        if (lm.blanks > 0) {
          int blank = lm.blankWidth / lm.blanks;
          int per = std::clamp(extra / lm.blanks, -(blank / 2), 4 * blank);
          L.perBlank = int16_t(per);
          extra -= per * lm.blanks;
        }
        int gaps = lm.lines - 1;
        if (extra > 0 && gaps > 0) {
          L.perGap = int16_t(extra / gaps);
          L.gapRemainder = int16_t(extra % gaps);
        }
      }
      break;
    }
    default: break;
  }
  *out = L;
}

int TextRunOut(int x, int y, UINT options, const int16_t* clip, const char* text, int count, const int16_t* advances) {
  DeviceState& d = Device();
  if (!d.dc || count <= 0) return 0;
  if (DeviceIsPrinter() && d.clipPending) ClipRectApply();
  RECT r{};
  const RECT* rp = nullptr;
  if (clip) {
    int total = 0;
    for (int i = 0; i < count; ++i) total += advances ? advances[i] : 0;
    // A turned run reaches across its whole turned extent; only a level one
    // is known to lie wholly left or right of the clip.
    if (selectedAngle(d.dc) == 0 && (x > clip[2] || x + total < clip[0])) return 0;
    r = rectOf(clip[0], clip[1], clip[2] + 1, clip[3] + 1);
    rp = &r;
  } else {
    options &= ~UINT(ETO_CLIPPED);
  }
  ExtTextOut(d.dc, x, y, options, rp, text, UINT(count), advances);
  return 0;
}

int TextRender(const TextOutRequest* rq) {
  if (!rq || !rq->text || !Device().dc) return 0;
  int16_t savedClip[4];
  ClipGet(savedClip);
  bool wrap = (rq->attrs & kTextWrap) != 0;
  if (const FontDescription* f = fontRecord(rq->font))
    if (f->flags & kFontLayoutWrap) wrap = true;
  // The room is in the drawing's units; the glyphs are measured on the
  // device, so the room goes through the transform as the start point does.
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  PointTransform(rq->x, rq->y, &x0, &y0);
  PointTransform(int16_t(rq->x + rq->width), rq->y, &x1, &y1);
  const int16_t width = rq->width > 0 ? int16_t(std::abs(x1 - x0)) : rq->width;
  TextLayoutInfo L;
  TextLayout(rq->font, rq->mode, width, rq->text, wrap, &L);
  if (L.mode == kTextRepeat) wrap = false;

  Collector c(*rq);
  c.collect(L.text);
  std::vector<Glyph>& gl = c.glyphs;

  // The start point through the drawing's transform; y by the vertical mode.
  int16_t px, py;
  PointTransform(rq->x, rq->y, &px, &py);
  CellFontMetrics m{};
  CellFontSelect(rq->font, &m, c.seed.over);
  int ascent = m.ascent, height = m.height;
  int top = py;
  switch (rq->valign) {
    case kTextMiddle: top = py - height / 2; break;
    case kTextBaseline: top = py - ascent; break;
    case kTextBottom: top = py + 1 - height; break;
    case kTextInkTop: top = py - (ascent + L.inkTop); break;
    case kTextInkBottom: top = py - (ascent + L.inkBottom); break;
    case kTextInkMiddle: top = py - (ascent + (L.inkTop + L.inkBottom) / 2); break;
    default: break;
  }
  int lineHeight = L.lineHeight > 0 ? L.lineHeight : height;

  // Lines broken by the measure's break table (wrapping) or by '!'.
  MeasureInfo info{};
  if (wrap) {
    TextWrapMeasure(rq->font, &info, nullptr, L.text, width, true);
    int16_t shift = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
      gl[i].line = int16_t(gl[i].line + shift);
      if (i < sizeof info.breaks && info.breaks[i] && i + 1 < gl.size()) {
        ++shift;
        gl[i + 1].lineStart = true;
      }
    }
  }

  // Place along each line: justification at blanks and gaps, back-steps,
  // returns to the line's start.
  int gap = 0;
  int x = 0, prevX = 0;
  bool inBlank = false;
  int16_t curLine = gl.empty() ? 0 : gl[0].line;
  std::vector<int> lineWidth;
  for (size_t i = 0; i < gl.size(); ++i) {
    Glyph& g = gl[i];
    if (g.line != curLine || g.lineStart) {
      x = 0;
      inBlank = false;
      curLine = g.line;
    }
    if (wrap && g.blank && g.lineStart) g.adv = 0;  // blanks at a break are passed over
    if (g.backStep) x = prevX;
    g.x = x;
    prevX = x;
    x += g.adv;
    if (L.mode == kTextJustify && g.blank) {
      x += L.perBlank;
      if (!inBlank) {
        x += L.perGap + (gap < L.gapRemainder ? 1 : 0);
        ++gap;
      }
    }
    inBlank = g.blank;
    if (size_t(g.line) >= lineWidth.size()) lineWidth.resize(size_t(g.line) + 1, 0);
    lineWidth[size_t(g.line)] = std::max(lineWidth[size_t(g.line)], x);
  }
  for (Glyph& g : gl) {
    int lineOffset = L.offset;
    if (wrap && (L.mode == kTextCentreIn || L.mode == kTextRightIn)) {
      int lw = lineWidth[size_t(g.line)];
      lineOffset = lw < width ? (L.mode == kTextCentreIn ? (width - lw) / 2 : width - lw) : 0;
    }
    g.x += px + lineOffset;
    g.y = top + ascent + g.line * lineHeight;
  }

  int16_t clip[4];
  ClipGet(clip);
  for (int copy = 0; copy < L.repeat; ++copy) drawGlyphs(gl, copy * L.width, clip, px, py);
  ClipReplace(savedClip);
  g_lastColour = kColourForgotten;
  return 0;
}

int CellTextOut(int16_t font, int16_t x, int16_t y, uint16_t colour, int16_t mode, int16_t width, int16_t valign,
                uint16_t attrs, const char* text) {
  if (!text) return 0;
  DeviceState& d = Device();
  bool direct = Ops().text == GdiDevice.text;
  const FontDescription* rec = CurrentCellFontRecord();
  bool plainFont = !rec || (!(rec->style & kFontUnderline) && !(rec->flags & kFontLayoutWrap) && rec->escapement == 0);
  bool fastMode = mode != kTextJustify && mode != kTextRepeat && mode != kTextLeftB && mode != kTextEndsAtB &&
                  mode >= 0 && mode <= kTextNumberCentre && valign >= kTextTop && valign <= kTextBottom;
  if (direct && d.dc && d.fontNumber == uint16_t(font) && colour == g_lastColour && attrs == 0 && plainFont &&
      fastMode && widthsReady(d.dc)) {
    int16_t adv[256];
    int n = 0, total = 0;
    bool plain = true;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
      if (*p < kFastFirst || *p > kFastLast || n == 256) {
        plain = false;
        break;
      }
      adv[n] = g_widths.w[*p - kFastFirst];
      total += adv[n++];
    }
    bool number = mode >= kTextNumberRight;
    if (plain && n > 0 && !(number && (text[0] == '*' || total > width))) {
      TEXTMETRIC tm{};
      GetTextMetrics(d.dc, &tm);
      int off = 0;
      switch (mode) {
        case kTextCentreOn: off = -(total + 1) / 2; break;
        case kTextEndsAt: off = -total - tm.tmOverhang; break;
        case kTextCentreIn:
        case kTextNumberCentre: off = total < width ? (width - total) / 2 : 0; break;
        case kTextRightIn: off = total < width ? width - total - tm.tmOverhang : 0; break;
        case kTextNumberRight: off = width - total; break;
        default: break;
      }
      int16_t px, py;
      PointTransform(x, y, &px, &py);
      int top = py;
      if (valign == kTextMiddle) top = py - (tm.tmHeight + tm.tmExternalLeading) / 2;
      else if (valign == kTextBaseline) top = py - tm.tmAscent;
      else if (valign == kTextBottom) top = py + 1 - (tm.tmHeight + tm.tmExternalLeading);
      int16_t clip[4];
      ClipGet(clip);
      int sx = px + off;
      if (sx > clip[2]) return 0;  // beyond the pane's right edge
      RECT r = rectOf(clip[0], clip[1], clip[2] + 1, clip[3] + 1);
      ExtTextOut(d.dc, sx, top, ETO_CLIPPED, &r, text, UINT(n), adv);
      return 0;
    }
  }
  int result = Ops().text(font, x, y, int16_t(colour), mode, valign, width, 0, int16_t(attrs), const_cast<char*>(text));
  if (direct) {
    g_lastColour = colour;
    colourApply(colour);
    CellFontSelect(font, nullptr, 0);
  }
  return result;
}

int TextCharCount(const char* text) {
  if (!text) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  int n = 0;
  while (*p) {
    uint8_t b = *p;
    if (b >= 32) {
      ++n, ++p;
    } else if (b < 16 || b > 23) {
      if (!p[1]) break;
      ++n, p += 2;
    } else {
      if (!p[1] || !p[2]) break;
      n += p[1] == b ? 1 : 2;
      p += 3;
    }
  }
  return n;
}

int TextCharCountOf(uint16_t message) { return TextCharCount(TextById(message)); }
