// PostScript of the program's own on PostScript printers: smooth gradient
// fills sent through the driver's pass-through escape with the procedure
// set "VXPS", and drawn objects' outlines and fills as device paths.
#pragma once
#include <win/gdi.h>

#include <cstdint>

// The driver's path escapes.
constexpr int kEscBeginPath = 4096, kEscClipToPath = 4097, kEscEndPath = 4098, kEscSetPolyMode = 4104;
constexpr int kPolyModeBezier = 2;
constexpr int kPsBufferSize = 256;

// PsSend: one line as a counted string (16-bit byte count, the text, CR LF);
// the escape's answer. A line longer than the buffer allows is cut.
int PsSend(const char* text);
void PsProcSetSend();
void PsClipToDeviceRect();
// PolygonClipTest: 0 outside the device's clip rectangle, 1 partly inside,
// 2 wholly inside.
int PolygonClipTest(const POINT* points, int count);
// PsGradientFillPolygon: the gradient of the drawing state's fill pattern
// (60-63) from its fill colour to its fill background colour; 0 when nothing
// was sent (outside the clip, or a driver that takes no pass-through text:
// the device then draws the gradient itself).
int PsGradientFillPolygon(const POINT* points, int count, const RECT* bounds);
int PsGradientFillRect(int16_t x, int16_t y, int16_t width, int16_t height);
// PsJobBegin: a new job on this context; the driver is asked once per job
// whether it takes pass-through text.
void PsJobBegin(HDC dc);

// The path description the end-of-path escape takes.
#pragma pack(push, 1)
struct PsLogPen {
  uint16_t style;
  POINT width;
  uint32_t colour;
};
struct PsLogBrush {
  uint16_t style;
  uint32_t colour;
  int16_t hatch;
};
struct PsPathInfo {
  int16_t renderMode;
  uint8_t fillMode;
  uint8_t backgroundMode;
  PsLogPen pen;
  PsLogBrush brush;
  uint32_t backgroundColour;
};
#pragma pack(pop)
static_assert(sizeof(PsLogPen) == 10 && sizeof(PsLogBrush) == 8 && sizeof(PsPathInfo) == 26);
constexpr int16_t kRenderNone = 0, kRenderOpen = 1, kRenderClosed = 2;
constexpr int kClipSave = 0, kClipRestore = 1, kClipInclusive = 2;

// The path routines for the drawing slots of a PostScript printer (path
// begin 24, end 25, close 26, move 27, line 28, curve 16, rectangle 13).
int PsPathBegin();
int PsPathEnd(int16_t flags);
int PsPathClose();
int PsPathMoveTo(int16_t x, int16_t y);
int PsPathLineTo(int16_t x, int16_t y);
int PsPathCurveTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
int PsPathRectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags);
int PsPolyline(POINT* points, int count, int16_t flags);
void PsClipPathBegin();
void PsClipPathEnd();
// The state of the path being drawn.
uint16_t& PsPathState();
// The route of filled chart figures to a PostScript printer as device
// paths: PathRouteWanted answers 1 when the device and the drawing
// attributes allow it; between PathRouteEnter and PathRouteLeave the
// painter's figure, move, line, curve and box operations are the path
// routines above.
int PathRouteWanted();
void PathRouteEnter();
void PathRouteLeave();
void PsZeroPopRequest();
