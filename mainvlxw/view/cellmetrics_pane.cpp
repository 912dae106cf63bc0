// Where columns and rows of the working sheet lie in the current pane: its
// drawing record (title columns and rows, the left column and top row) and
// the device metrics of the last pane layout.
#include <win/user.h>

#include <algorithm>

#include "cellmetrics.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The pane number is held to the four drawing records, so a pane outside 0 to 3 reads the nearest
// one.
const PaneDrawRec& pane() {
  int n = std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3);
  return PaneDrawRecords()[n];
}

int titleColumnsWidth() {
  const PaneDrawRec& p = pane();
  int w = 0;
  for (int i = 0; i < p.titleColumns; ++i) w += ColumnWidthUnits(p.firstTitleColumn + i);
  return w;
}

int32_t titleRowsHeight() {
  const PaneDrawRec& p = pane();
  return RowSpanUnits(p.firstTitleRow, p.titleRows);
}

}  // namespace

// Indices count the title columns first and then go on from the left column. With two titles from
// column 0 and a left column of 10, index 1 is column 1 and index 3 is column 11.
int ColumnOfIndex(int index) {
  const PaneDrawRec& p = pane();
  if (index < p.titleColumns) return p.firstTitleColumn + index;
  return p.leftColumn + (index - p.titleColumns);
}

int RowOfIndex(int index) {
  const PaneDrawRec& p = pane();
  if (index < p.titleRows) return p.firstTitleRow + index;
  return p.topRow + (index - p.titleRows);
}

int NextVisibleColumn(int index) {
  const PaneDrawRec& p = pane();
  int c = ColumnOfIndex(index);
  // From a title index the search starts after the last title column, so the other titles are not
  // answered. Columns of width zero are passed over below.
  if (p.titleColumns > 0) c = std::max(c, p.firstTitleColumn + p.titleColumns - 1);
  for (++c; c <= kLastColumn; ++c)
    if (ColumnWidthChars(c) != 0) return c;
  return kNoVisibleColumn;
}

int PaneColumnWidth(int index, int column) {
  int w = ColumnWidthUnits(column);
  // The first column after the titles may be wider than the pane, so it is cut to the room the
  // titles leave, and to zero when they leave none.
  if (index == pane().titleColumns) {
    int cells = g_paneLayoutMetrics.x1 - g_paneLayoutMetrics.xc;
    w = std::min(w, std::max(0, cells - titleColumnsWidth()));
  }
  return w;
}

int ColumnLeftX(int column) {
  const PaneDrawRec& p = pane();
  int x;
  if (p.titleColumns > 0 && column >= p.firstTitleColumn && column < p.firstTitleColumn + p.titleColumns)
    x = g_paneLayoutMetrics.xc + ColumnSpanChars(p.firstTitleColumn, column) * g_paneLayoutMetrics.columnUnit;
  else
    x = g_paneLayoutMetrics.xc + titleColumnsWidth() + ColumnSpanChars(p.leftColumn, column) * g_paneLayoutMetrics.columnUnit;
  return std::min(x, int(g_paneLayoutMetrics.x1));
}

// Rows above the top row get a negative span and so a y before the scrolled part;
// CellRectInvalidate cuts such edges. Rows beyond the pane all answer y1.
int RowTopY(int row) {
  const PaneDrawRec& p = pane();
  int32_t y;
  if (p.titleRows > 0 && row >= p.firstTitleRow && row < p.firstTitleRow + p.titleRows)
    y = g_paneLayoutMetrics.yc + RowSpanUnits(p.firstTitleRow, row - p.firstTitleRow);
  else
    y = g_paneLayoutMetrics.yc + titleRowsHeight() + RowSpanUnits(p.topRow, row - p.topRow);
  return int(std::min<int32_t>(y, g_paneLayoutMetrics.y1));
}

int RowIndexTopY(int index) { return RowTopY(RowOfIndex(index)); }

bool PointInFrame(int x, int y) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  bool inPane = x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1;
  return inPane && (x < m.xc || y < m.yc);
}

bool PointInCells(int x, int y) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  return x >= m.xc && x < m.x1 && y >= m.yc && y < m.y1;
}

void CellRectInvalidate(CellAddr cell, int pane) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  if (pane != m.pane) return;
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children || !w->children->area) return;
  int column = int(CellAddrColumn(cell)), row = int(CellAddrRow(cell));
  // ColumnLeftX and RowTopY are capped at the far edge, the near edge of a
  // column or row before the pane's first one lies before the cell area.
  RECT r;
  r.left = ColumnLeftX(column);
  r.right = std::min<int>(r.left + ColumnWidthUnits(column), m.x1);
  r.top = RowTopY(row);
  r.bottom = std::min<int>(r.top + WorkRowHeightUnits(row), m.y1);
  // The near edges are cut only after the far ones were derived from them; cutting first would
  // push the far edge of a partly hidden cell outwards by the hidden part.
  r.left = std::max<int>(r.left, m.xc);
  r.top = std::max<int>(r.top, m.yc);
  // A cell wholly out of view, or in a column of width zero, leaves an empty rectangle and nothing
  // is invalidated.
  if (r.left >= r.right || r.top >= r.bottom) return;
  InvalidateRect(w->children->area, &r, TRUE);
}
