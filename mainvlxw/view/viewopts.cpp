// The display options and selection head of a new worksheet window, the
// tab metrics and the character cell the view starts from.
#include <win/gdi.h>
#include <win/user.h>

#include "tabstrip.h"
#include "view.h"

// The built-in defaults (scroll bars, tabs and grid lines shown, 100 %),
// over which the view-default settings apply.
void ViewOptionsInit(WorksheetViewRecord* r) {
  // The record is packed: its handles are set by index, never by reference.
  for (int i = 0; i < kPaneCount; ++i) r->selection.highlight[i] = CreateRectRgn(0, 0, 0, 0);
  WindowDisplayOptions& o = r->options;
  for (int i = 0; i < 3; ++i) o.scratch[i] = CreateRectRgn(0, 0, 0, 0);
  o.frameKind = 1;
  o.gridFlags = kGridLines;
  o.gridColour = 0;
  o.scrollBarsShown = 1;
  o.tabsShown = 1;
  o.objectsShown = 1;
  o.zoom = o.zoomCopy = 100;
  o.frameType = 0;
  ViewDefaultsApply(&o);
  for (TabStripRec& t : r->tabs) {
    t.flags = 0x0001 | 0x0010;
    const int side = TabButtonSide();
    t.buttonW = t.buttonH = static_cast<int16_t>(side);
  }
}

void ViewOptionsFree(WorksheetViewRecord* r) {
  for (int i = 0; i < kPaneCount; ++i) {
    if (r->selection.highlight[i]) DeleteObject(r->selection.highlight[i]);
    r->selection.highlight[i] = 0;
  }
  for (int i = 0; i < 3; ++i) {
    if (r->options.scratch[i]) DeleteObject(r->options.scratch[i]);
    r->options.scratch[i] = 0;
  }
}

// Before any window exists the view's text grid is the MDI client's area in
// cells of the system font; the control panel has its 3 lines.
void ViewMetricsDefault() {
  HDC dc = GetDC(0);
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  const int cw = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
  const int lh = tm.tmHeight > 0 ? tm.tmHeight : 16;
  g_currentView.panelLines = 3;
  g_currentView.totalColumns = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) / cw);
  g_currentView.totalRows = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) / lh);
  if (g_currentView.totalColumns < 10) g_currentView.totalColumns = 10;
  if (g_currentView.totalRows < g_currentView.panelLines + 6) g_currentView.totalRows = static_cast<int16_t>(g_currentView.panelLines + 6);
}
