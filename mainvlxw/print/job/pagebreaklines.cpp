// The page breaks drawn over the pane as dashed lines: row breaks at the top
// of their row across the columns they span, column breaks at the left of
// their column down the rows they span, each kind in its own pen, never over
// the frozen titles.
#include <algorithm>

#include "cellmetrics.h"
#include "devops.h"
#include "drawobj.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {
// The pen's line style of breaks of kinds 0 (automatic), 1 (manual) and 2
// (print-range boundary).
constexpr int16_t kBreakLineStyle[3] = {2, 2, 1};
constexpr int16_t kBreakLineColour = 255;

void penFor(uint16_t kind) {
  Ops().setLine(kBreakLineColour);
  Ops().setLineStyle(kBreakLineStyle[kind < 3 ? kind : 0]);
}
}  // namespace

void PageBreakLinesDraw(int firstRow, int lastRow) {
  const PaneDrawRec& p = PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3)];
  const int sheet = p.sheet;
  const SheetDisplayRec* r = SheetDisplayRecord(sheet);
  if (!r || !(r->flags & kDisplayPageBreaksShown)) return;
  // The cells of the pane beyond its titles.
  const int c0 = std::max<int>(p.leftColumn, 0), c1 = std::min<int>(p.columnEnd, kColumnCount - 1);
  const int r0 = std::max<int>(firstRow, p.topRow), r1 = std::min<int>(lastRow, kRowCount - 1);
  if (c1 < c0 || r1 < r0) return;
  for (const PageBreak* b = RowBreakList(); b; b = b->next) {
    if (b->sheet != sheet || b->position < r0 || b->position > r1) continue;
    const int from = std::max<int>(b->spanStart, c0), to = std::min<int>(b->spanEnd, c1);
    if (to < from) continue;
    penFor(b->kind);
    const int16_t y = int16_t(RowTopY(b->position));
    Ops().moveTo(int16_t(ColumnLeftX(from)), y);
    Ops().lineTo(int16_t(ColumnLeftX(to + 1)), y);
  }
  for (const PageBreak* b = ColumnBreakList(); b; b = b->next) {
    if (b->sheet != sheet || b->position < c0 || b->position > c1 + 1) continue;
    const int from = std::max<int>(b->spanStart, r0), to = std::min<int>(b->spanEnd, r1);
    if (to < from) continue;
    penFor(b->kind);
    const int16_t x = int16_t(ColumnLeftX(b->position));
    Ops().moveTo(x, int16_t(RowTopY(from)));
    Ops().lineTo(x, int16_t(RowTopY(to + 1)));
  }
  Ops().setLineStyle(0);
}
