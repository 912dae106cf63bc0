// The units of the current window's zoom: how many device units a point of
// row height, a character of column width and the small fixed distances of
// the painter come to at this zoom on this screen.
#include <win/gdi.h>
#include <win/user.h>

#include <cstdint>

#include "cellmetrics.h"
#include "devops.h"
#include "dispdefaults.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr int16_t kDefaultZoom = 100;
constexpr int16_t kDefaultCharWidth = 8;
constexpr int16_t kDefaultDpi = 96;

ZoomUnits g_units{133, 9, kZoomDefaultFontSize, kZoomReferenceSize, kDefaultCharWidth, 4, 7};
bool g_followFont = false;

// The screen's logical dots per inch: the device layer's reading of the
// screen once a device is set up, else asked of the screen itself.
void ScreenDpi(int16_t* y, int16_t* x) {
  const DeviceState& d = Device();
  *y = d.screenDpiY, *x = d.screenDpiX;
  if (*y > 0 && *x > 0) return;
  HDC screen = GetDC(0);
  *y = screen ? static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSY)) : 0;
  *x = screen ? static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSX)) : 0;
  if (screen) ReleaseDC(0, screen);
  if (*y <= 0) *y = kDefaultDpi;
  if (*x <= 0) *x = kDefaultDpi;
}

// The base width scaled by zoom x size / 1000 to the nearest (an exact half
// down, as the 16-bit rounding does), 0x7FFF when it does not fit; the
// product of zoom and a large font size may itself pass 16 bits.
int16_t ScaledWidth(int16_t width, int16_t zoom, int16_t size) {
  const int64_t num = int64_t(width) * zoom * size;
  const int64_t q = (2 * num + 1000 - 1) / 2000;
  return q > 0x7FFF ? int16_t(0x7FFF) : static_cast<int16_t>(q);
}

int16_t DefaultFontSize() {
  if (const int16_t pitch = DefaultPitchGet(); pitch > 0) return pitch;
  const FormatSet* set = CurrentFormatSet;
  if (set && set->fontCount > 0 && set->fontTable && set->fontTable[0].desc && set->fontTable[0].desc->size > 0)
    return static_cast<int16_t>(set->fontTable[0].desc->size);
  return kZoomDefaultFontSize;
}

}  // namespace

void ZoomColumnsFollowFontSet(bool on) { g_followFont = on; }
bool ZoomColumnsFollowFont() { return g_followFont; }
const ZoomUnits& ZoomUnitsGet() { return g_units; }

void ZoomUnitsCompute() {
  int16_t zoom = kDefaultZoom;
  int16_t charWidth = kDefaultCharWidth;
  if (WindowRec* w = CurrentWorksheetWindow()) {
    if (const WorksheetViewRecord* wv = WindowSheetView(w); wv && wv->options.zoom) zoom = static_cast<int16_t>(wv->options.zoom);
    if (w->children && w->children->charWidth > 0) charWidth = w->children->charWidth;
  }
  int16_t dpiY, dpiX;
  ScreenDpi(&dpiY, &dpiX);
  ZoomUnits u;
  u.rowUnit = MulDivRound(zoom, dpiY, 72);
  u.horizontalUnit = MulDivRound(zoom, dpiX, 1000);
  u.defaultFontSize = DefaultFontSize();
  u.referenceSize = kZoomReferenceSize;
  u.columnUnit = g_followFont ? ScaledWidth(charWidth, zoom, u.defaultFontSize) : charWidth;
  u.halfColumnUnit = static_cast<int16_t>((u.columnUnit + 1) / 2);
  u.fivePoints = MulDivRound(5, u.rowUnit, 100);
  g_units = u;
  // Heights converted at the old zoom are not reused.
  WorkRowMetrics m = WorkRowMetricsGet();
  m.rowUnit = u.rowUnit;
  WorkRowMetricsSet(m);
}
