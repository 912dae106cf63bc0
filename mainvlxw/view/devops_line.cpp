// Lines of the output device: thin solid lines with the pen, pattern lines,
// and dashed or wide lines stamped point by point.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "devops.h"
#include "devops_internal.h"
#include "drawxform.h"
#include "fmtutil.h"

namespace {

// Draws lines on the current device by one of three routes that LineDraw chooses from the
// attributes: a thin solid line goes to the pen, a pattern line becomes a rectangle filled with a
// pattern brush, and the rest is walked by LineDDA. For that walk a Stamp carries the brush size
// and the position in the dash mask from point to point, and stampPoint paints a short bar across
// the line wherever the mask bit is set. PolylineDraw calls LineDraw for each segment and fills
// the joints that thick segments leave open.
struct Stamp {
  HDC dc;
  uint16_t mask;
  uint16_t bit;
  int dot;      // d
  int every;    // points per mask step
  int counter;
  bool steep;
  DWORD rop;
};

void stampPoint(int x, int y, LPARAM data) {
  Stamp& s = *reinterpret_cast<Stamp*>(data);
  if (s.mask & s.bit) {
    int half = s.dot / 2;
    // The bar lies across the line's main direction and is dot + 1 long: a dot of 4 covers x - 2
    // to x + 2 on a steep line.
    if (s.steep)
      PatBlt(s.dc, x - half, y, s.dot + 1, 1, s.rop);
    else
      PatBlt(s.dc, x, y - half, 1, s.dot + 1, s.rop);
  }
  // Each mask bit lasts for `every` points, then the next lower one is taken, and after bit 1 the
  // mask starts over. With every at 6 the dash pattern repeats after 96 points.
  if (++s.counter >= s.every) {
    s.counter = 0;
    s.bit = uint16_t(s.bit == 1 ? 0x8000 : s.bit >> 1);
  }
}

// A brush of a line pattern: its 1 bits in the line colour over the
// background colour (the printer forms are the complements).
HBRUSH linePatternBrush(int n) {
  return LinePatternBrush(n, DeviceLineRgb(), ColorIndexRgb(ColorIndex(DeviceAttrs().background)), DeviceIsPrinter());
}

// Both end points count, so a line from x 10 to x 20 at one height fills 11 by 1 pixels. The
// corners may come in any order.
void patternRect(int n, int x0, int y0, int x1, int y1, bool invert) {
  const DeviceState& d = Device();
  HBRUSH br = linePatternBrush(n);
  if (!br) return;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  HGDIOBJ old = SelectObject(d.dc, br);
  PatBlt(d.dc, x0, y0, x1 - x0 + 1, y1 - y0 + 1, invert ? PATINVERT : PATCOPY);
  SelectObject(d.dc, old);
  DeleteObject(br);
}

// Scales the line width by the drawing's line unit over 7: width 2 at a unit of 14 gives 4.
int dotSize() {
  return MulDivRound(DeviceAttrs().lineWidth, Graphics().lineUnit, 7);
}

}  // namespace

// The caller owns the brush and deletes it after use. Null comes back if GDI cannot make it.
HBRUSH LinePatternBrush(int n, COLORREF colour, COLORREF background, bool complement) {
  const uint8_t* rows = LinePatternBits(n);
  uint8_t m[kPatternMemorySize];
  PatternMemoryTemplate(m);
  RGBQUAD* c = reinterpret_cast<RGBQUAD*>(m + sizeof(BITMAPINFOHEADER));
  c[0] = RGBQUAD{GetBValue(background), GetGValue(background), GetRValue(background), 0};
  c[1] = RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
  uint8_t* bits = m + sizeof(BITMAPINFOHEADER) + 8;
  for (int i = 0; i < 8; ++i) bits[4 * (7 - i)] = complement ? uint8_t(~rows[i]) : rows[i];
  return GdiCreateDIBPatternBrushPt(m, DIB_RGB_COLORS);
}

void LineDraw(int x0, int y0, int x1, int y1) {
  const DeviceState& d = Device();
  const DrawAttrs& at = DeviceAttrs();
  if (!d.dc) return;
  // The unset value is ruled out separately, so that its bits are not read as an invert flag.
  bool invert = (at.line & kColorInvert) != 0 && at.line != int16_t(kColorUnset);
  ClipRectApply();
  if (at.linePatternMode) {
    // The mode is one higher than the pattern number, because 0 means no pattern line.
    patternRect(at.linePatternMode - 1, x0, y0, x1, y1, invert);
    return;
  }
  if (at.line == int16_t(kColorUnset) || at.lineStyle == 0) return;
  if (at.lineStyle == 1 && at.lineWidth == 0) {
    PenApply();
    // R2_NOT inverts what is on the device and ignores the pen's colour; the former mode is put
    // back for later drawing.
    int rop = SetROP2(d.dc, invert ? R2_NOT : R2_COPYPEN);
    MoveTo(d.dc, x0, y0);
    LineTo(d.dc, x1, y1);
    SetROP2(d.dc, rop);
    return;
  }
  // A line at exactly 45 degrees counts as flat, and so does a single point.
  bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
  if (DevicePatternLines() && (at.lineStyle == 3 || at.lineStyle == 6 || at.lineStyle == 7)) {
    int h = at.lineStyle == 3 ? 5 : at.lineStyle == 6 ? 0 : 6;
    int v = at.lineStyle == 3 ? 12 : at.lineStyle == 6 ? 7 : 13;
    patternRect(flat ? h : v, x0, y0, x1, y1, invert);
    return;
  }
  int dot = dotSize();
  HBRUSH br = CreateSolidBrush(DeviceLineRgb());
  if (!br) return;
  HGDIOBJ old = SelectObject(d.dc, br);
  // The mask starts at its highest bit for each line, so dashes do not run on from one segment to
  // the next. A wide line holds each bit for dot + 2 points, which stretches the dashes along with
  // the width.
  Stamp s{d.dc, LineStyleMask(at.lineStyle), 0x8000, dot, at.lineWidth == 0 ? 1 : dot + 2, 0, !flat,
          invert ? PATINVERT : PATCOPY};
  LineDDA(x0, y0, x1, y1, stampPoint, reinterpret_cast<LPARAM>(&s));
  // LineDDA leaves out the end point, so it is stamped here, with the mask carried on.
  stampPoint(x1, y1, reinterpret_cast<LPARAM>(&s));
  SelectObject(d.dc, old);
  DeleteObject(br);
}

void PolylineDraw(const POINT* pts, int count, bool closed) {
  const DeviceState& d = Device();
  const DrawAttrs& at = DeviceAttrs();
  if (!d.dc || count < 2) return;
  bool thin = at.lineStyle == 1 && at.lineWidth == 0 && !at.linePatternMode;
  int dot = thin ? 0 : dotSize();
  auto steep = [](POINT a, POINT b) { return std::abs(b.y - a.y) > std::abs(b.x - a.x); };
  auto diagonal = [](POINT a, POINT b) { return a.x != b.x && a.y != b.y; };
  for (int i = 0; i + 1 < count; ++i) {
    LineDraw(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    bool last = i + 2 >= count;
    if (thin || at.line == int16_t(kColorUnset) || (last && !closed)) continue;
    // In a closed outline that repeats its first point at the end, the segment after the last
    // joint runs to pts[1].
    POINT a = pts[i], j = pts[i + 1], c = last ? pts[1] : pts[i + 2];
    if (last) j = pts[count - 1];
    // Two steep or two flat segments stamp their bars the same way and already meet; only a change
    // of direction leaves a notch.
    if (steep(a, j) == steep(j, c)) continue;
    // A joint between a steep and a flat segment: a square of d + 1.
    int half = dot / 2;
    HBRUSH br = CreateSolidBrush(DeviceLineRgb());
    if (!br) continue;
    HGDIOBJ old = SelectObject(d.dc, br);
    // Between two slanting segments a diamond around the joint is used, as the corners of a square
    // would stick out.
    if (diagonal(a, j) && diagonal(j, c)) {
      POINT q[4] = {POINT{int16_t(j.x - half), j.y}, POINT{j.x, int16_t(j.y - half)},
                    POINT{int16_t(j.x + half), j.y}, POINT{j.x, int16_t(j.y + half)}};
      HGDIOBJ pen = SelectObject(d.dc, GetStockObject(NULL_PEN));
      Polygon(d.dc, q, 4);
      SelectObject(d.dc, pen);
    } else {
      PatBlt(d.dc, j.x - half, j.y - half, dot + 1, dot + 1, PATCOPY);
    }
    SelectObject(d.dc, old);
    DeleteObject(br);
  }
  if (closed && (pts[0].x != pts[count - 1].x || pts[0].y != pts[count - 1].y))
    LineDraw(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y);
}
