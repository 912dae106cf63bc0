// Area fills of the output device: rectangles, polygons and gradients, the
// line-colour rectangle of the frame and grid painters, scrolling and copy.
#include <win/user.h>

#include <algorithm>
#include <vector>

#include "devops.h"
#include "devops_internal.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "printdev.h"

namespace {

// Fills areas of the current device with the brush built from the drawing attributes. RectFill and
// PolygonFill check that there is something to paint, apply the clip, and then either fill once or
// hand a gradient to PsGradientFill or to gradientFill, which paints it in 32 bands with a brush
// for each. PrinterPatternColours wraps the pattern fills, since some printer brushes take their
// colours from the DC. LineRectFill borrows the same path for line-coloured boxes, and ScrollRect
// keeps the brush origin in step with moved contents.
bool isGradient(int pattern) {
  return Device().gradient && pattern >= kGradientFirst && pattern <= kGradientLast && !DeviceIsMetafile();
}

// Weighs green 6, red 3 and blue 1: pure green gives 1530, pure red 765 and white 2550. Only the
// comparison of two results matters.
int brightness(COLORREF c) { return (GetRValue(c) + 2 * GetGValue(c)) * 3 + GetBValue(c); }

// Printer pattern fills take their 1 and 0 colours from the background and
// text colours; the previous ones come back afterwards.
struct PrinterPatternColours {
  // Stays null when nothing was changed, which tells the destructor to leave the DC alone.
  HDC dc = 0;
  int mode = 0;
  COLORREF bk = 0, text = 0;
  PrinterPatternColours(int pattern, COLORREF a, COLORREF b) {
    const DeviceState& d = Device();
    if (!DeviceIsPrinter() || (pattern >= 0 && pattern <= 2)) return;
    dc = d.dc;
    mode = SetBkMode(dc, OPAQUE);
    COLORREF bg = b, fg = a;
    // With only black and white to print, the darker of the two colours becomes black and the
    // other white, so the pattern keeps its contrast. Equal brightness gives a white background
    // and black text colour.
    if (d.mono && d.printerLanguage != kPrinterPostScript) {
      bool darker = brightness(b) < brightness(a);
      bg = darker ? RGB(0, 0, 0) : RGB(255, 255, 255);
      fg = darker ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    bk = SetBkColor(dc, bg);
    text = SetTextColor(dc, fg);
  }
  // The object has to outlive the fill it serves. Restoring the text colour also keeps the cached
  // textColor of the device true.
  ~PrinterPatternColours() {
    if (!dc) return;
    SetBkMode(dc, mode);
    SetBkColor(dc, bk);
    SetTextColor(dc, text);
  }
};

// One rectangle with the current brush: a region on a metafile target,
// PatBlt everywhere else.
void fillBox(int x0, int y0, int x1, int y1) {
  const DeviceState& d = Device();
  if (x1 <= x0 || y1 <= y0) return;
  if (DeviceIsPrinter() && d.printerLanguage == kPrinterPostScript) {
    // On PostScript an edge on a multiple of 16 moves back by one: x0 = 32 becomes 31, while 33
    // stays.
    if (x0 % 16 == 0) --x0;
    if (y0 % 16 == 0) --y0;
    if (x1 % 16 == 0) --x1;
    if (y1 % 16 == 0) --y1;
  }
  if (DeviceIsMetafile()) {
    HRGN rgn = CreateRectRgn(x0, y0, x1, y1);
    if (!rgn) return;
    FillRgn(d.dc, rgn, d.brush);
    DeleteObject(rgn);
    return;
  }
  PatBlt(d.dc, x0, y0, x1 - x0, y1 - y0, PATCOPY);
}

bool coloursSet() {
  const DrawAttrs& a = DeviceAttrs();
  return a.background != int16_t(kColorUnset) && a.fill != int16_t(kColorUnset);
}

POINT boxCorner(int x, int y) { return POINT{int16_t(x), int16_t(y)}; }

}  // namespace

void GradientBandSpan(int i, int size, int* from, int* to) {
  *from = MulDivRound(int16_t(i), int16_t(size), kGradientBands);
  *to = MulDivRound(int16_t(i + 1), int16_t(size), kGradientBands);
}

// Bands of a gradient: 60 and 61 split the width, 62 and 63 the height; each
// band, cut to the clip (and to `box` for polygons), is filled with its own
// dither brush; `region` (polygons) limits the fill further.
static void gradientFill(int x0, int y0, int x1, int y1, HRGN region) {
  const DeviceState& d = Device();
  int pattern = DeviceAttrs().pattern;
  COLORREF a, b;
  BrushColors(&a, &b);
  int16_t clip[4];
  ClipGet(clip);
  bool across = pattern <= 61;
  int size = across ? x1 - x0 : y1 - y0;
  for (int i = 0; i < kGradientBands; ++i) {
    int from, to;
    // Neighbouring bands share a rounded edge, so no gap or overlap arises: over a size of 100,
    // band 0 is 0 to 3 and band 1 is 3 to 6.
    GradientBandSpan(i, size, &from, &to);
    int l = across ? x0 + from : x0, r = across ? x0 + to : x1;
    int t = across ? y0 : y0 + from, bt = across ? y1 : y0 + to;
    l = std::max(l, int(clip[0]));
    t = std::max(t, int(clip[1]));
    r = std::min(r, clip[2] + 1);
    bt = std::min(bt, clip[3] + 1);
    // Passes over bands outside the clip, and the empty ones of a size below 32, before a brush is
    // made for them.
    if (r <= l || bt <= t) continue;
    // Bands are numbered from -1 to -32, so the brush cache cannot confuse them with the ordinary
    // patterns.
    BrushApplyPattern(-(i + 1), a, b);
    PrinterPatternColours keep(-(i + 1), a, b);
    if (region) {
      HRGN band = CreateRectRgn(l, t, r, bt);
      if (!band) continue;
      CombineRgn(band, band, region, RGN_AND);
      FillRgn(d.dc, band, d.brush);
      DeleteObject(band);
    } else {
      fillBox(l, t, r, bt);
    }
  }
}

namespace {
DeviceFillHooks g_fillHooks{PainterRectFill, PainterLine};
}

void PainterRectFill(int x, int y, int w, int h) { RectFill(x, y, x + w, y + h); }
void PainterLine(int x1, int y1, int x2, int y2) { LineDraw(x1, y1, x2, y2); }

// A null member puts the default painter back, so the stored hooks can be called without a test.
void DeviceFillHooksSet(const DeviceFillHooks& hooks) {
  g_fillHooks.fill = hooks.fill ? hooks.fill : PainterRectFill;
  g_fillHooks.line = hooks.line ? hooks.line : PainterLine;
}
const DeviceFillHooks& DeviceFillHooksGet() { return g_fillHooks; }

// Right and bottom edges are exclusive, and corners may come in either order. Pattern 0, an unset
// colour or an empty box draws nothing.
void RectFill(int x0, int y0, int x1, int y1) {
  const DeviceState& d = Device();
  const DrawAttrs& at = DeviceAttrs();
  if (!d.dc || at.pattern == 0 || !coloursSet()) return;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  if (x1 == x0 || y1 == y0) return;
  ClipRectApply();
  if (isGradient(at.pattern)) {
    if (DeviceIsPrinter() && d.printerLanguage == kPrinterPostScript) {
      COLORREF a, b;
      BrushColors(&a, &b);
      POINT box[4] = {boxCorner(x0, y0), boxCorner(x1, y0), boxCorner(x1, y1), boxCorner(x0, y1)};
      // When the driver refuses, control falls through to the bands below.
      if (PsGradientFill(d.dc, box, 4, at.pattern, a, b)) return;
    }
    gradientFill(x0, y0, x1, y1, 0);
    return;
  }
  BrushApply();
  COLORREF a, b;
  BrushColors(&a, &b);
  PrinterPatternColours keep(at.pattern, a, b);
  fillBox(x0, y0, x1, y1);
}

void PolygonFill(const POINT* pts, int count) {
  const DeviceState& d = Device();
  const DrawAttrs& at = DeviceAttrs();
  if (!d.dc || count < 3 || at.pattern == 0 || !coloursSet()) return;
  ClipRectApply();
  // Without a null pen, Polygon would also draw an outline in the current line pen.
  HGDIOBJ oldPen = SelectObject(d.dc, GetStockObject(NULL_PEN));
  int oldMode = SetBkMode(d.dc, OPAQUE);
  if (isGradient(at.pattern)) {
    COLORREF a, b;
    BrushColors(&a, &b);
    // A driver that takes no PostScript of ours gets the bands.
    if (!(DeviceIsPrinter() && d.printerLanguage == kPrinterPostScript &&
          PsGradientFill(d.dc, pts, count, at.pattern, a, b))) {
      int l = pts[0].x, t = pts[0].y, r = l, bt = t;
      for (int i = 1; i < count; ++i) {
        l = std::min(l, int(pts[i].x)), r = std::max(r, int(pts[i].x));
        t = std::min(t, int(pts[i].y)), bt = std::max(bt, int(pts[i].y));
      }
      HRGN shape = CreatePolygonRgn(pts, count, WINDING);
      if (shape) {
        // The largest point coordinates are inclusive and gradientFill expects exclusive edges,
        // hence the 1 added to each.
        gradientFill(l, t, r + 1, bt + 1, shape);
        DeleteObject(shape);
      }
    }
  } else {
    BrushApply();
    COLORREF a, b;
    BrushColors(&a, &b);
    PrinterPatternColours keep(at.pattern, a, b);
    Polygon(d.dc, pts, count);
  }
  SetBkMode(d.dc, oldMode);
  SelectObject(d.dc, oldPen);
}

void LineRectFill(int top, int left, int bottom, int right) {
  DeviceState& d = Device();
  DrawAttrs& at = DeviceAttrs();
  if (!d.dc || at.line == int16_t(kColorUnset)) return;
  COLORREF line = DeviceLineRgb();
  // A valid solid brush already in the line colour is used as it stands, which spares building one
  // for each piece of a frame or grid. Pattern 1 is excluded because its solid colour is
  // brushRgbA.
  if (d.brushValid && d.patternInForce >= 0 && d.patternInForce <= 2 && line == d.brushRgbB &&
      d.patternInForce != 1) {
    ClipRectApply();
    PatBlt(d.dc, left, top, right - left + 1, bottom - top + 1, PATCOPY);
    return;
  }
  // RectFill reads the shared attributes, so they are changed for the call and put back whole. The
  // edges here are inclusive, unlike RectFill's.
  DrawAttrs keep = at;
  at.fill = int16_t(at.line & ~kColorInvert);
  at.background = at.fill;
  at.pattern = 2;
  RectFill(left, top, right + 1, bottom + 1);
  at = keep;
}

void ScrollRect(const RECT* rect, int dx, int dy, HRGN update) {
  DeviceState& d = Device();
  if (!d.dc) return;
  ClipRectApply();
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  ScrollDC(d.dc, dx, dy, rect, rect, uncovered, nullptr);
  if (uncovered) {
    // The uncovered area is added to the caller's region, which may already hold areas from
    // earlier scrolls.
    if (update) CombineRgn(update, update, uncovered, RGN_OR);
    // Taken off the window's own update region, so the system does not ask for this area to be
    // painted as well.
    if (PaintWindow()) ValidateRgn(PaintWindow(), uncovered);
    DeleteObject(uncovered);
  }
  // The offset is kept modulo the 8-pixel pattern: 6 moved by 5 gives 3, and 0 moved by -3 gives
  // 5.
  d.scrollX = int16_t((d.scrollX + dx) & 7);
  d.scrollY = int16_t((d.scrollY + dy) & 7);
  d.brushValid = false;  // the next pattern brush takes the new origin
}

void DeviceCopyRect(int x, int y, int w, int h, int sx, int sy) {
  const DeviceState& d = Device();
  if (!d.dc) return;
  ClipRectApply();
  BitBlt(d.dc, x, y, w, h, d.dc, sx, sy, SRCCOPY);
}
