// Filled chart figures on a PostScript printer go to it as device paths,
// with true curves, when the printer and the drawing attributes allow it.
#include <win/gdi.h>

#include "devops.h"
#include "postscript.h"
#include "printer.h"

namespace {

constexpr int kLanguagePostScript = 3;
constexpr int16_t kLineSolid = 1;

struct Route {
  bool in = false;
  DeviceOps saved{};
} g_route;

bool PathEscapesTaken(HDC dc) {
  const uint8_t escape[2] = {uint8_t(kEscBeginPath & 0xFF), uint8_t(kEscBeginPath >> 8)};
  return Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(escape), nullptr) > 0;
}

}  // namespace

int PathRouteWanted() {
  const HDC dc = Device().dc;
  if (dc == 0) return 0;
  // The attributes come first: they are cheap, the driver's questions not.
  const DrawAttrs& at = DeviceAttrs();
  if (at.lineStyle != kLineSolid || at.lineWidth < 0 || at.lineWidth > 1) return 0;
  if (at.pattern < 0 || at.pattern > 2 || at.linePatternMode != 0) return 0;
  if (PrinterSlowPostScript()) return 0;
  if (PrinterLanguageGet(dc) != kLanguagePostScript) return 0;
  return PathEscapesTaken(dc) ? 1 : 0;
}

void PathRouteEnter() {
  if (g_route.in) return;
  DeviceOps& o = Ops();
  g_route.saved = o;
  g_route.in = true;
  o.pathNew = PsPathBegin;
  o.pathPaint = PsPathEnd;
  o.pathClose = PsPathClose;
  o.moveTo = PsPathMoveTo;
  o.lineTo = PsPathLineTo;
  o.curveTo = PsPathCurveTo;
  o.rectangle = PsPathRectangle;
}

void PathRouteLeave() {
  if (!g_route.in) return;
  DeviceOps& o = Ops();
  o.pathNew = g_route.saved.pathNew;
  o.pathPaint = g_route.saved.pathPaint;
  o.pathClose = g_route.saved.pathClose;
  o.moveTo = g_route.saved.moveTo;
  o.lineTo = g_route.saved.lineTo;
  o.curveTo = g_route.saved.curveTo;
  o.rectangle = g_route.saved.rectangle;
  g_route.in = false;
}
