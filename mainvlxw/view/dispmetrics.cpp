// The current worksheet window's device metrics as the display layer reads
// them after a resize, a macro start or a file event: the character cell and
// the row height the painter is told, and the client extent and zoom kept.
#include <win/gdi.h>
#include <win/user.h>

#include "devops.h"
#include "fmtutil.h"
#include "view.h"
#include "viewrec.h"

namespace {
constexpr int16_t kRowHeightPerInch = 8;   // 8 x logical pixels per inch / 96
constexpr int16_t kReferenceDpi = 96;
DisplayMetrics g_metrics{};
}  // namespace

void DisplayMetricsRead() {
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children || !w->children->area) return;
  RECT rc{};
  GetClientRect(w->children->area, &rc);
  HDC dc = w->children->areaDc;
  const bool own = dc == 0;
  if (own) dc = GetDC(w->children->area);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : kReferenceDpi;
  if (own && dc) ReleaseDC(w->children->area, dc);
  g_metrics.clientWidth = rc.right;
  g_metrics.clientHeight = rc.bottom;
  const WorksheetViewRecord* wv = WindowSheetView(w);
  g_metrics.zoom = wv ? wv->options.zoom : 100;
  g_metrics.charWidth = w->children->charWidth;
  g_metrics.rowHeight = MulDivRound(kRowHeightPerInch, static_cast<int16_t>(dpi), kReferenceDpi);
  DeviceWindowMetricsSet(g_metrics.charWidth, g_metrics.rowHeight);
}

const DisplayMetrics& DisplayMetricsGet() { return g_metrics; }
