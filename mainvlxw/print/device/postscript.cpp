// Gradient fills and device paths on PostScript printers. Each fill sends
// the whole procedure set inside its own save and restore, so that a page
// can be cut, reordered or spooled without losing the procedures.
#include "postscript.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devops.h"
#include "printdev.h"

namespace {

// Draws gradient fills and paths on a PostScript printer, partly as raw PostScript text and partly
// through driver escapes. Gradients go through gradientSend, which clips to the polygon and then
// paints 256 strips with the procedures below; every line of text leaves through PsSend. Paths are
// built by begin, move, line, curve and close calls that share g_path, which holds the current
// point in page and device units, the box drawn so far and the state bits. PsJobBegin resets that
// state and the cached answer about raw output, so it belongs before the first drawing of a job.
const char* const kProcSet[] = {
    "/VXPS 30 dict def VXPS begin",
    "/Lm/moveto load def/Ll/lineto load def",
    "/L_FV",
    "{translate scale L_dx setlinewidth 256 { L_r L_g L_b setrgbcolor",
    "0 0 Lm 0 1 Ll stroke L_dx 0 translate",
    "/L_r L_r L_dr add def /L_g L_g L_dg add def /L_b L_b L_db add def",
    "} repeat } def",
    "/L_FH",
    "{translate scale L_dx setlinewidth 256 { L_r L_g L_b setrgbcolor",
    "0 0 Lm 1 0 Ll stroke 0 L_dx translate",
    "/L_r L_r L_dr add def /L_g L_g L_dg add def /L_b L_b L_db add def",
    "} repeat } def",
};

// Remembers the answer for one device context; a different dc makes passThroughTaken ask again.
struct PassThrough {
  HDC dc = 0;
  bool asked = false;
  bool supported = false;
} g_pass;

// Bit 1 of state means that a line or curve has been drawn or the pen is not to be set up, and bit
// 2 that a path is open in the driver. PsPathBegin sets 3, and PsPathClose clears bit 1 and leaves
// 2, the value PsPathEnd tests for.
struct PathState {
  uint16_t state = 0;
  RECT box{};
  POINT startPage{}, currentPage{};
  POINT startDevice{}, currentDevice{};
  bool bezier = false;
  int16_t previousMode = 0;
  bool zeroPop = false;
} g_path;

HDC dcNow() { return Device().dc; }

// The driver is asked once per device context and the answer kept, since each gradient needs it.
bool passThroughTaken(HDC dc) {
  if (g_pass.dc != dc || !g_pass.asked) {
    g_pass.dc = dc;
    g_pass.asked = true;
    const uint8_t escape[2] = {uint8_t(PASSTHROUGH), 0};
    g_pass.supported = Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(escape), nullptr) > 0;
  }
  return g_pass.supported;
}

void sendf(const char* format, int a, int b = 0, int c = 0, int d = 0) {
  char line[kPsBufferSize];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  PsSend(line);
}

void rgbOf(COLORREF c, int out[3]) {
  out[0] = int(c & 0xFF);
  out[1] = int((c >> 8) & 0xFF);
  out[2] = int((c >> 16) & 0xFF);
}

// Returns 0 with nothing sent when the polygon misses the clip box or the driver takes no raw
// PostScript, and 1 once the fill has been sent.
int gradientSend(const POINT* points, int count, const RECT& bounds, int pattern, COLORREF start, COLORREF end) {
  const int inside = PolygonClipTest(points, count);
  if (inside == 0) return 0;
  if (!passThroughTaken(dcNow())) return 0;
  PsSend("/L_saveobj save def");
  PsProcSetSend();
  // This must follow the procedure set, because the clip text uses Lm and Ll. A polygon wholly
  // inside, result 2, needs no such clip.
  if (inside == 1) PsClipToDeviceRect();
  PsSend("newpath");
  sendf("%i %i Lm", points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) sendf("%i %i Ll", points[i].x, points[i].y);
  PsSend("closepath clip newpath");
  int s[3], e[3];
  rgbOf(start, s);
  rgbOf(end, e);
  sendf("/L_r %i 255 div def /L_g %i 255 div def /L_b %i 255 div def", s[0], s[1], s[2]);
  sendf("/L_r2 %i 255 div def /L_g2 %i 255 div def /L_b2 %i 255 div def", e[0], e[1], e[2]);
  // The division is by 255 although there are 256 strips, because the first strip has the start
  // colour itself. Red from 0 to 255 steps by 1/255, and the 256th strip, after 255 steps, reaches
  // exactly 1.
  PsSend("/L_dr L_r2 L_r sub 255 div def");
  PsSend("/L_dg L_g2 L_g sub 255 div def");
  PsSend("/L_db L_b2 L_b sub 255 div def");
  PsSend("/L_dx 1 256 div def");
  const bool vertical = pattern == 60 || pattern == 61;
  // The operands are taken from the top of the stack: in "200 50 10 20 L_FV" translate uses 10 20
  // and scale uses 200 50, so the unit square covers the box. L_FV steps its strips along x, L_FH
  // along y.
  sendf(vertical ? "%i %i %i %i L_FV" : "%i %i %i %i L_FH", bounds.right - bounds.left, bounds.bottom - bounds.top,
        bounds.left, bounds.top);
  // Closes the dictionary that the procedure set opened with begin; the restore then undoes the
  // clip and the definitions together.
  PsSend("end");
  PsSend("L_saveobj restore");
  return 1;
}

RECT boundsOf(const POINT* points, int count) {
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x), r.right = std::max(r.right, points[i].x);
    r.top = std::min(r.top, points[i].y), r.bottom = std::max(r.bottom, points[i].y);
  }
  return r;
}

// ------------------------------------------------------------ paths
void boxReset() { g_path.box = RECT{0x7FFF, 0x7FFF, int16_t(0x8000), int16_t(0x8000)}; }
// Works from the inverted box that boxReset leaves, so the first point sets all four sides.
void boxWiden(POINT p) {
  g_path.box.left = std::min(g_path.box.left, p.x), g_path.box.right = std::max(g_path.box.right, p.x);
  g_path.box.top = std::min(g_path.box.top, p.y), g_path.box.bottom = std::max(g_path.box.bottom, p.y);
}
POINT toDevice(int16_t x, int16_t y) { return PointMap(x, y); }

// Puts back the polygon mode that PsPathCurveTo saved. It does nothing outside curve mode, so
// callers need not check.
void bezierLeave() {
  if (!g_path.bezier) return;
  const int16_t mode[2] = {g_path.previousMode, 0};
  Escape(dcNow(), kEscSetPolyMode, 2, reinterpret_cast<const char*>(mode), nullptr);
  g_path.bezier = false;
}

void clipEscape(int mode) {
  const int16_t m = int16_t(mode);
  Escape(dcNow(), kEscClipToPath, 2, reinterpret_cast<const char*>(&m), nullptr);
}

void lineBackToStart() {
  LineTo(dcNow(), g_path.startDevice.x, g_path.startDevice.y);
  g_path.currentPage = g_path.startPage;
  g_path.currentDevice = g_path.startDevice;
}

// A box that no point has widened still has left at 0x7FFF and right at -0x8000, and so counts as
// outside.
bool boxOutsideClip() {
  RECT clip{};
  GetClipBox(dcNow(), &clip);
  return g_path.box.right < clip.left || g_path.box.left >= clip.right || g_path.box.bottom < clip.top ||
         g_path.box.top >= clip.bottom;
}

// Flag 4 asks for an outline and flag 2 suppresses the fill. With 6 the path is outlined only;
// with 0 and a nonzero pattern it is filled only; with 2 it is neither, and is ended as open. A
// path wholly outside the clip box is still ended, but with nothing rendered.
void pathFinish(int16_t flags) {
  const DrawAttrs& at = DeviceAttrs();
  const bool outlined = flags & 4;
  const bool filled = at.pattern != 0 && !(flags & 2);
  PsPathInfo info{};
  info.renderMode = boxOutsideClip() ? kRenderNone : (outlined || filled) ? kRenderClosed : kRenderOpen;
  info.fillMode = 1;
  info.backgroundMode = filled ? 2 : 1;
  info.pen.style = outlined ? 0 : 5;
  info.pen.width = POINT{1, 0};
  info.pen.colour = uint32_t(ColorIndexRgb(ColorIndex(at.line)));
  info.brush.style = uint16_t(Device().brushStyle);
  info.brush.colour = uint32_t(ColorIndexRgb(ColorIndex(at.fill)));
  info.brush.hatch = Device().brushHatch;
  info.backgroundColour = uint32_t(ColorIndexRgb(ColorIndex(at.fill)));
  Escape(dcNow(), kEscEndPath, int(sizeof info), reinterpret_cast<const char*>(&info), nullptr);
}

}  // namespace

// The block starts with a 16-bit count, low byte first, that includes the closing CR and LF but
// not itself: "end" gives 5, and 7 bytes are handed over. Text longer than the buffer less 4 is
// cut, and null sends an empty line.
int PsSend(const char* text) {
  char buffer[kPsBufferSize];
  const size_t room = sizeof buffer - 4;
  const size_t n = std::min(std::strlen(text ? text : ""), room);
  const uint16_t count = uint16_t(n + 2);
  buffer[0] = char(count & 0xFF);
  buffer[1] = char(count >> 8);
  std::memcpy(buffer + 2, text ? text : "", n);
  buffer[2 + n] = '\r';
  buffer[3 + n] = '\n';
  return Escape(dcNow(), PASSTHROUGH, int(n + 4), buffer, nullptr);
}

void PsProcSetSend() {
  for (const char* line : kProcSet) PsSend(line);
}

void PsClipToDeviceRect() {
  RECT c{};
  GetClipBox(dcNow(), &c);
  PsSend("newpath");
  sendf("%i %i Lm", c.left, c.top);
  sendf("%i %i Ll", c.right, c.top);
  sendf("%i %i Ll", c.right, c.bottom);
  sendf("%i %i Ll", c.left, c.bottom);
  PsSend("closepath clip newpath");
}

// Gives 0 for outside, 1 for partly inside and 2 for wholly inside, judged by the bounding box.
// The clip box excludes its right and bottom edges: with a clip of 0 to 100, a box starting at 100
// is outside and one ending at 100 is only partly inside.
int PolygonClipTest(const POINT* points, int count) {
  if (!points || count < 1) return 0;
  RECT clip{};
  GetClipBox(dcNow(), &clip);
  const RECT b = boundsOf(points, count);
  if (b.right < clip.left || b.left >= clip.right || b.bottom < clip.top || b.top >= clip.bottom) return 0;
  if (b.left >= clip.left && b.right < clip.right && b.top >= clip.top && b.bottom < clip.bottom) return 2;
  return 1;
}

// The bounds say where the gradient runs and the points where it shows, so a shape can show part
// of a wider gradient. Null bounds mean the polygon's own box. Patterns 61 and 63 run from
// background to fill colour.
int PsGradientFillPolygon(const POINT* points, int count, const RECT* bounds) {
  if (!points || count < 3) return 0;
  const DrawAttrs& at = DeviceAttrs();
  COLORREF start = PaletteColorGet(at.fill & 0xFF), end = PaletteColorGet(at.background & 0xFF);
  if (at.pattern == 61 || at.pattern == 63) std::swap(start, end);
  return gradientSend(points, count, bounds ? *bounds : boundsOf(points, count), at.pattern, start, end);
}

// The far edges are narrowed to 16 bits, so x + width and y + height must not exceed 32767.
int PsGradientFillRect(int16_t x, int16_t y, int16_t width, int16_t height) {
  const POINT p[5] = {{x, y}, {int16_t(x + width), y}, {int16_t(x + width), int16_t(y + height)},
                      {x, int16_t(y + height)}, {x, y}};
  const RECT b{x, y, int16_t(x + width), int16_t(y + height)};
  return PsGradientFillPolygon(p, 5, &b);
}

// The device's own fills hand their gradients here with the colours it
// resolved (already exchanged for 61 and 63): b is where the gradient starts.
int PsGradientFill(HDC dc, const POINT* points, int count, int pattern, COLORREF a, COLORREF b) {
  if (!points || count < 3 || dc != dcNow()) return 0;
  return gradientSend(points, count, boundsOf(points, count), pattern, b, a);
}

// A new job may get the same handle value for another device, so the cached answer is dropped even
// when dc looks unchanged.
void PsJobBegin(HDC dc) {
  g_pass = PassThrough{};
  g_pass.dc = dc;
  g_path = PathState{};
}

uint16_t& PsPathState() { return g_path.state; }
void PsZeroPopRequest() { g_path.zeroPop = true; }

int PsPathBegin() {
  bezierLeave();
  Escape(dcNow(), kEscBeginPath, 0, nullptr, nullptr);
  g_path.state = 3;
  boxReset();
  return 0;
}

int PsPathMoveTo(int16_t x, int16_t y) {
  g_path.startPage = g_path.currentPage = POINT{x, y};
  g_path.startDevice = g_path.currentDevice = toDevice(x, y);
  MoveToEx(dcNow(), g_path.currentDevice.x, g_path.currentDevice.y, nullptr);
  boxWiden(g_path.currentDevice);
  return 0;
}

// After PsPathBegin bit 1 is already set, so PenApply is skipped while a path is being recorded.
int PsPathLineTo(int16_t x, int16_t y) {
  if (!(g_path.state & 1)) PenApply();
  const POINT p = toDevice(x, y);
  // Polyline does not move the device's current position, so while curve mode is on the segment is
  // given both its ends from the recorded point.
  if (g_path.bezier) {
    const POINT two[2] = {g_path.currentDevice, p};
    Polyline(dcNow(), two, 2);
  } else {
    LineTo(dcNow(), p.x, p.y);
  }
  boxWiden(p);
  g_path.currentPage = POINT{x, y};
  g_path.currentDevice = p;
  g_path.state |= 1;
  return 0;
}

// Curve mode is entered at the first curve and kept for those after it, so the mode saved is the
// one from before the run. The box takes in the control points too, and since a Bezier curve lies
// within their hull, it encloses the curve.
int PsPathCurveTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  if (!g_path.bezier) {
    const int16_t mode[2] = {kPolyModeBezier, 0};
    int16_t previous = 0;
    Escape(dcNow(), kEscSetPolyMode, 2, reinterpret_cast<const char*>(mode), &previous);
    g_path.previousMode = previous;
    g_path.bezier = true;
  }
  const POINT pts[4] = {g_path.currentDevice, toDevice(x1, y1), toDevice(x2, y2), toDevice(x3, y3)};
  Polyline(dcNow(), pts, 4);
  for (const POINT& p : pts) boxWiden(p);
  g_path.currentPage = POINT{x3, y3};
  g_path.currentDevice = pts[3];
  g_path.state |= 1;
  return 0;
}

int PsPathEnd(int16_t flags) {
  if (g_path.state == 2) {
    clipEscape(kClipRestore);
    Escape(dcNow(), kEscBeginPath, 0, nullptr, nullptr);
  } else {
    lineBackToStart();
  }
  pathFinish(flags);
  bezierLeave();
  g_path.state = 0;
  return 0;
}

int PsPathClose() {
  lineBackToStart();
  if (g_path.state >= 2) {
    clipEscape(kClipSave);
    pathFinish(int16_t(4 | 2));
  }
  bezierLeave();
  g_path.state = uint16_t(g_path.state & ~1u);
  return 0;
}

// Sends no begin escape itself. With flag 2 alone the polygon is drawn but the path is not ended
// here.
int PsPathRectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  boxReset();
  POINT p[5] = {toDevice(x0, y0), toDevice(x1, y0), toDevice(x1, y1), toDevice(x0, y1), {0, 0}};
  p[4] = p[0];
  for (const POINT& q : p) boxWiden(q);
  Polygon(dcNow(), p, 5);
  g_path.state |= 1;
  if ((flags & 4) || !(flags & 2)) pathFinish(flags);
  return 0;
}

// The caller's points are overwritten with device coordinates, so the array must not be mapped
// again afterwards.
int PsPolyline(POINT* points, int count, int16_t flags) {
  if (!points || count < 1) return 0;
  PsPathMoveTo(points[0].x, points[0].y);
  Escape(dcNow(), kEscBeginPath, 0, nullptr, nullptr);
  boxReset();
  for (int i = 0; i < count; ++i) {
    points[i] = toDevice(points[i].x, points[i].y);
    boxWiden(points[i]);
  }
  Polyline(dcNow(), points, count);
  pathFinish(flags);
  return 0;
}

// Saves the clip, records the present clip box as a path that is not rendered, and makes that path
// the clip. PsClipPathEnd must follow to restore the saved one.
void PsClipPathBegin() {
  if (g_path.zeroPop) {
    PsSend("0 pop");
    g_path.zeroPop = false;
  }
  clipEscape(kClipSave);
  Escape(dcNow(), kEscBeginPath, 0, nullptr, nullptr);
  RECT c{};
  GetClipBox(dcNow(), &c);
  const POINT p[5] = {{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}, {c.left, c.top}};
  Polyline(dcNow(), p, 5);
  PsPathInfo info{};
  info.renderMode = kRenderNone;
  info.fillMode = 1;
  info.backgroundMode = 1;
  info.pen.style = 5;
  Escape(dcNow(), kEscEndPath, int(sizeof info), reinterpret_cast<const char*>(&info), nullptr);
  clipEscape(kClipInclusive);
}

void PsClipPathEnd() { clipEscape(kClipRestore); }
