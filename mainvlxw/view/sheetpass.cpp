// The sheet painter pass: the panes of the current window that need it are
// repainted, the current pane first, each at most once, on the window's
// sheet area with the direct device table.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>

#include "devops.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "drawxform.h"
#include "objplace.h"
#include "panepaint.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {
uint8_t g_depth = 0;
}

int PainterPaneOrder(int current, int count, int out[3]) {
  count = std::clamp(count, 1, kPaneCount);
  const int order[kPaneCount + 1] = {current, 2, 1, 0};
  unsigned done = 0;
  int n = 0;
  for (int pane : order) {
    if (pane < 0 || pane >= count || (done & (1u << pane))) continue;
    done |= 1u << pane;
    out[n++] = pane;
  }
  return n;
}

uint32_t SheetPainterPass(uint32_t) {
  if (g_depth != 0) return 0;
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children || !w->children->area) return 0;
  if (DisplaySuspended() || PaletteCustomTest() == 1) return 1;
  ++g_depth;
  HWND area = w->children->area;
  HDC dc = w->children->areaDc ? w->children->areaDc : GetDC(area);
  RECT rc;
  GetClientRect(area, &rc);
  DeviceSelect(dc, kModePane);
  WindowSizeSet(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom));
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom), 0);
  const int current = CurrentPaneIndex();
  const int count = std::clamp<int>(g_currentView.paneCount, 1, kPaneCount);
  int order[kPaneCount];
  const int panes = PainterPaneOrder(current, count, order);
  uint32_t any = 0;
  for (int k = 0; k < panes; ++k) {
    const int pane = order[k];
    uint16_t flags = 0;
    if (!PanePaint(pane, &flags)) continue;
    any = 1;
    // The drawn objects go back over the cells just painted, while the
    // pane is still the one laid out.
    const PaneRec& p = g_currentView.panes[pane];
    if (p.flags & kPaneShowsSheet) {
      PaneObjectsRowRange(pane, 0, kRows - 1, 1);
      const RECT band = ObjectBandGet(pane);
      if (band.left >= 0) {
        // Objects are placed from the pane's first cell shown.
        const int working = WorkSheetNumber();
        if (const SheetViewPos* pos = PanePositionSelect(pane)) AnchorOriginSet(pos->topRow, pos->leftColumn, p.sheet);
        // They may cover any of the pane's cells, whatever the cells' paint
        // left clipped.
        const PaneMetrics& m = g_paneLayoutMetrics;
        Ops().clipSet(m.xc, m.yc, m.x1, m.y1);
        SheetDisplayRec* record = SheetDisplayRecord(p.sheet);
        DrawLayerBoxesRefresh(record);
        ObjectsRedrawPass(record, &band, kRedrawVisible | kRedrawDraw);
        // The selection's handles over the objects just painted (the
        // current pane's alone: the others show no selection).
        if (pane == current) DrawLayerHandlesShow(record);
        Ops().clipRestore();
        WorkSheetSelect(working);
      }
      ObjectBandReset(pane);
    }
  }
  // What was pending is painted now.
  w->updateLeft = -1;
  UpdateRectReset();
  DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
  RepaintFullDone();
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
  PaneLayoutCompute(current + 1);
  // The area's context is kept by the window: it leaves without a clip.
  SelectClipRgn(dc, 0);
  Device().clipCache[0] = -1;
  if (!w->children->areaDc) ReleaseDC(area, dc);
  --g_depth;
  return any;
}
