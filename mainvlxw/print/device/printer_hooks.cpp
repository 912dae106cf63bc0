// The printer's rectangle-fill and line hooks: plain gray fills and thin
// rules go to the printer's own pattern rectangles (DRAWPATTERNRECT) where
// it has them; everything else is the painter's.
#include <win/gdi.h>

#include <cstring>

#include "devops.h"
#include "drawxform.h"
#include "printer.h"
#include "printer_internal.h"

using namespace printer;

namespace {

#pragma pack(push, 1)
// POINT holds two 16-bit halves here, so two points and two words make the 12 bytes asserted
// below. The escape hands this memory to the driver as it stands, so field order and packing are
// part of the interface.
struct PatternRect {
  POINT position;
  POINT size;
  uint16_t style;
  uint16_t pattern;
};
#pragma pack(pop)
static_assert(sizeof(PatternRect) == 12);

constexpr uint16_t kStyleGray = 2;
constexpr int16_t kBlack = 255, kWhite = 15;
constexpr int kLineStylePlain = 1, kFewColours = 4;

// Both a job context and an open abort dialog are required. Once the dialog handle is zero, after
// a user abort or a close, the hooks fall back to the painter.
bool PrinterEscapeSupported() {
  HDC dc = g_state.jobDc;
  if (!dc || !g_state.abortDialog) return false;
  int16_t esc = DRAWPATTERNRECT;
  return Escape(dc, QUERYESCSUPPORT, int(sizeof esc), reinterpret_cast<LPCSTR>(&esc), nullptr) > 0;
}

// PatternRectClip: the rectangle with its corners in order, clipped to the
// page's clip rectangle, as position and size; false when nothing is left.
bool PatternRectClip(int* x, int* y, int* w, int* h) {
  int16_t c[4];
  ClipGet(c);
  // A negative size extends to the left or upward: x 10 with w -4 gives x0 6 and x1 10.
  int x0 = *w < 0 ? *x + *w : *x, x1 = *w < 0 ? *x : *x + *w;
  int y0 = *h < 0 ? *y + *h : *y, y1 = *h < 0 ? *y : *y + *h;
  if (x0 < c[0]) x0 = c[0];
  if (y0 < c[1]) y0 = c[1];
  // The clip's right and bottom are inclusive while x1 and y1 are exclusive, hence the one: a
  // right edge of 99 allows x1 up to 100.
  if (x1 > c[2] + 1) x1 = c[2] + 1;
  if (y1 > c[3] + 1) y1 = c[3] + 1;
  if (x1 <= x0 || y1 <= y0) return false;
  *x = x0;
  *y = y0;
  *w = x1 - x0;
  *h = y1 - y0;
  return true;
}

int sendPatternRect(int x, int y, int w, int h, uint16_t gray) {
  PatternRect pr{{int16_t(x), int16_t(y)}, {int16_t(w), int16_t(h)}, kStyleGray, gray};
  return Escape(g_state.jobDc, DRAWPATTERNRECT, int(sizeof pr), reinterpret_cast<LPCSTR>(&pr), nullptr);
}

}  // namespace

void PrintFillRectHook(int x, int y, int w, int h) {
  if (w == 0 || h == 0) return;
  const DrawAttrs& a = DeviceAttrs();
  int kind = a.pattern;
  int16_t fg = a.fill, bg = a.background == 0 ? kWhite : a.background;
  int16_t colour = fg;
  // Kinds 0 and 2 become a solid fill in the background colour. That colour is not zero here,
  // because a zero background was already replaced by kWhite, so the next return concerns a solid
  // fill whose own colour is 0.
  if (kind == 0 || kind == 2) {
    kind = 1;
    colour = bg;
  }
  if (kind == 1 && colour == 0) return;
  // A solid fill shows no background, so the real one must not make the test below fail.
  if (kind == 1) bg = kWhite;
  if ((kind == 1 || kind == 28 || kind == 30) && colour == kBlack && bg == kWhite && !PrintClipRegionSelected() &&
      PrinterEscapeSupported()) {
    if (!PatternRectClip(&x, &y, &w, &h)) return;
    sendPatternRect(x, y, w, h, kind == 1 ? 100 : kind == 28 ? 30 : 10);
    return;
  }
  PainterRectFill(x, y, w, h);
}

void PrintLineHook(int x1, int y1, int x2, int y2) {
  const DrawAttrs& a = DeviceAttrs();
  const DeviceState& d = Device();
  if ((a.line == kBlack || d.numColors < kFewColours) && a.lineStyle == kLineStylePlain && a.linePatternMode == 0 &&
      !PrintClipRegionSelected() && (x1 == x2 || y1 == y2) && PrinterEscapeSupported()) {
    int x0 = x1 < x2 ? x1 : x2, y0 = y1 < y2 ? y1 : y2;
    // Both end points belong to the line: x from 5 to 9 is 5 wide, and the equal coordinates give
    // a thickness of 1.
    int w = (x1 < x2 ? x2 - x1 : x1 - x2) + 1, h = (y1 < y2 ? y2 - y1 : y1 - y2) + 1;
    sendPatternRect(x0, y0, w, h, 100);
    return;
  }
  PainterLine(x1, y1, x2, y2);
}
