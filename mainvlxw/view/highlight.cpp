// The least form of the pane's highlight: the active range inverted and the
// cell pointer framed, drawn straight onto the screen (never recorded).
#include <win/gdi.h>

#include <algorithm>
#include <array>
#include <map>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "devops.h"
#include "drawxform.h"
#include "rangedesc.h"
#include "view.h"
#include "viewrec.h"

namespace {

struct Box {
  int x0, y0, x1, y1;
};

Box CellsBox(int c0, int r0, int c1, int r1) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  Box b{ColumnLeftX(c0), RowTopY(r0), ColumnLeftX(c1) + ColumnWidthUnits(c1), RowTopY(r1) + WorkRowHeightUnits(r1)};
  b.x0 = std::max<int>(b.x0, m.xc);
  b.y0 = std::max<int>(b.y0, m.yc);
  b.x1 = std::min<int>(b.x1, m.x1);
  b.y1 = std::min<int>(b.y1, m.y1);
  return b;
}

}  // namespace

namespace {

// The cell whose frame was drawn last, per pane: what a later paint that
// leaves part of the picture as it was must take away again.
struct Framed {
  bool valid = false;
  int sheet = 0, column = 0, row = 0;
};
std::map<const WindowRec*, std::array<Framed, kPaneCount>> g_framed;

void FrameInvert(HDC dc, const Box& b) {
  if (b.x1 - b.x0 <= 4 || b.y1 - b.y0 <= 4) return;
  const int w = b.x1 - b.x0, h = b.y1 - b.y0;
  PatBlt(dc, b.x0, b.y0, w, 2, DSTINVERT);
  PatBlt(dc, b.x0, b.y1 - 2, w, 2, DSTINVERT);
  PatBlt(dc, b.x0, b.y0 + 2, 2, h - 4, DSTINVERT);
  PatBlt(dc, b.x1 - 2, b.y0 + 2, 2, h - 4, DSTINVERT);
}

}  // namespace

HRGN HighlightRegion(int pane) {
  WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow());
  if (!wv || pane < 0 || pane >= kPaneCount) return 0;
  return wv->selection.highlight[pane];
}

void HighlightRegionScroll(int pane, int dx, int dy, const RECT& area) {
  HRGN h = HighlightRegion(pane);
  if (!h) return;
  OffsetRgn(h, dx, dy);
  // What left the scrolled area is no longer on the screen.
  HRGN a = CreateRectRgn(area.left, area.top, area.right, area.bottom);
  CombineRgn(h, h, a, RGN_AND);
  DeleteObject(a);
}

void HighlightUpdate(int pane) {
  const DeviceState& d = Device();
  if (!d.dc || !DeviceIsScreen()) return;
  if (pane < 0 || pane >= kPaneCount || !(g_currentView.panes[pane].flags & kPaneShowsSheet)) return;
  const PaneDrawRec& r = PaneDrawRecords()[pane];
  const PaneMetrics& m = g_paneLayoutMetrics;
  // What was painted afresh is the drawing's clip; the rest of the cell area
  // kept its pixels, highlight included.
  int16_t c[4];
  ClipGet(c);
  HRGN cells = CreateRectRgn(m.xc, m.yc, m.x1, m.y1);
  HRGN fresh = CreateRectRgn(std::max<int>(c[0], m.xc), std::max<int>(c[1], m.yc), std::min<int>(c[2] + 1, m.x1),
                             std::min<int>(c[3] + 1, m.y1));
  if (c[0] > c[2] || c[1] > c[3]) SetRectRgn(fresh, 0, 0, 0, 0);
  HRGN kept = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(kept, cells, fresh, RGN_DIFF);
  SelectClipRgn(d.dc, fresh);
  // Every selected range on the pane's sheet, as one region: ranges that
  // overlap show inverted once.
  HRGN selected = CreateRectRgn(0, 0, 0, 0);
  bool any = false;
  RangeDesc range{};
  uint16_t cursor = 0;
  for (int start = 1; SelectionRangeNext(start, &cursor, &range); start = 0) {
    const int s0 = int(CellAddrSheet(range.start)), s1 = int(CellAddrSheet(range.end));
    if (r.sheet < s0 || r.sheet > s1) continue;
    const Box b = CellsBox(int(CellAddrColumn(range.start)), int(CellAddrRow(range.start)), int(CellAddrColumn(range.end)),
                           int(CellAddrRow(range.end)));
    if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
    HRGN box = CreateRectRgn(b.x0, b.y0, b.x1, b.y1);
    CombineRgn(selected, selected, box, RGN_OR);
    DeleteObject(box);
    any = true;
  }
  if (any) InvertRgn(d.dc, selected);
  if (HRGN h = HighlightRegion(pane)) {
    // The pane's highlight region is what shows inverted now: the part of
    // the ranges painted afresh and what a scroll kept of the old one.
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(now, selected, fresh, RGN_AND);
    CombineRgn(h, h, kept, RGN_AND);
    CombineRgn(h, h, now, RGN_OR);
    DeleteObject(now);
  }
  DeleteObject(selected);
  // Find mode shows its record as one inverted row across its table.
  const FindDisplayState& find = FindDisplayCurrent();
  if (find.active && find.columns && int(CellAddrSheet(find.start)) == r.sheet) {
    const int fc = int(CellAddrColumn(find.start)), fr = int(CellAddrRow(find.start));
    const Box b = CellsBox(fc, fr, fc + find.columns - 1, fr);
    if (b.x1 > b.x0 && b.y1 > b.y0) PatBlt(d.dc, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, DSTINVERT);
  }
  Framed& last = g_framed[CurrentWorksheetWindow()][static_cast<size_t>(pane)];
  const bool current = pane == CurrentPaneIndex();
  const bool moved = !last.valid || last.sheet != r.sheet || last.column != r.pointerColumn || last.row != r.pointerRow;
  if (last.valid && (moved || !current)) {
    // The old frame, where it was not painted over, goes away.
    SelectClipRgn(d.dc, kept);
    if (last.sheet == r.sheet) FrameInvert(d.dc, CellsBox(last.column, last.row, last.column, last.row));
    last.valid = false;
  }
  if (current) {
    // Inverted, so that it shows inside the inverted range too; where the
    // old frame was kept it is already there.
    SelectClipRgn(d.dc, moved ? cells : fresh);
    FrameInvert(d.dc, CellsBox(r.pointerColumn, r.pointerRow, r.pointerColumn, r.pointerRow));
    last = Framed{true, r.sheet, r.pointerColumn, r.pointerRow};
  }
  DeleteObject(cells);
  DeleteObject(fresh);
  DeleteObject(kept);
  // The device's clip cache no longer says what is selected.
  SelectClipRgn(d.dc, 0);
  Device().clipCache[0] = -1;
}
