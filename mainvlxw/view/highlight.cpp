// The least form of the pane's highlight: the active range inverted and the
// cell pointer framed, drawn straight onto the screen (never recorded).
#include <win/gdi.h>

#include <algorithm>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "devops.h"
#include "rangedesc.h"
#include "view.h"
#include "viewrec.h"

namespace {

struct Box {
  int x0, y0, x1, y1;
};

Box CellsBox(int c0, int r0, int c1, int r1) {
  const PaneMetrics& m = PaneLayoutMetrics;
  Box b{ColumnLeftX(c0), RowTopY(r0), ColumnLeftX(c1) + ColumnWidthUnits(c1), RowTopY(r1) + WorkRowHeightUnits(r1)};
  b.x0 = std::max<int>(b.x0, m.xc);
  b.y0 = std::max<int>(b.y0, m.yc);
  b.x1 = std::min<int>(b.x1, m.x1);
  b.y1 = std::min<int>(b.y1, m.y1);
  return b;
}

}  // namespace

void HighlightUpdate(int pane) {
  const DeviceState& d = Device();
  if (!d.dc || !DeviceIsScreen()) return;
  if (pane < 0 || pane >= kPaneCount || !(CurrentView.panes[pane].flags & kPaneShowsSheet)) return;
  const PaneDrawRec& r = PaneDrawRecords()[pane];
  const PaneMetrics& m = PaneLayoutMetrics;
  HRGN clip = CreateRectRgn(m.xc, m.yc, m.x1, m.y1);
  SelectClipRgn(d.dc, clip);
  DeleteObject(clip);
  RangeBounds range{};
  if (SelectionActiveRange(&range) && range.startSheet == r.sheet) {
    const int c0 = std::min<int>(range.startColumn, range.endColumn), c1 = std::max<int>(range.startColumn, range.endColumn);
    const int r0 = std::min<int>(range.startRow, range.endRow), r1 = std::max<int>(range.startRow, range.endRow);
    const Box b = CellsBox(c0, r0, c1, r1);
    if (b.x1 > b.x0 && b.y1 > b.y0) PatBlt(d.dc, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, DSTINVERT);
  }
  if (pane == CurrentPaneIndex()) {
    const Box b = CellsBox(r.pointerColumn, r.pointerRow, r.pointerColumn, r.pointerRow);
    // Inverted, so that it shows inside the inverted range too.
    if (b.x1 - b.x0 > 4 && b.y1 - b.y0 > 4) {
      const int w = b.x1 - b.x0, h = b.y1 - b.y0;
      PatBlt(d.dc, b.x0, b.y0, w, 2, DSTINVERT);
      PatBlt(d.dc, b.x0, b.y1 - 2, w, 2, DSTINVERT);
      PatBlt(d.dc, b.x0, b.y0 + 2, 2, h - 4, DSTINVERT);
      PatBlt(d.dc, b.x1 - 2, b.y0 + 2, 2, h - 4, DSTINVERT);
    }
  }
  // The device's clip cache no longer says what is selected.
  SelectClipRgn(d.dc, 0);
  Device().clipCache[0] = -1;
}
