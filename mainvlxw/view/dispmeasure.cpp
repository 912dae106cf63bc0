// The pane measuring answers of the display layer: how far one screen moves
// the left column or the top row, and how many rows and columns a pane shows.
#include <algorithm>

#include "cellmetrics.h"
#include "devops.h"
#include "displayer.h"
#include "view.h"
#include "viewrec.h"

int SpanWalk(int start, int direction, int available, int (*extent)(int index), int low, int high) {
  int i = direction < 0 ? start - 1 : start;
  int sum = 0, steps = 0;
  while (i >= low && i <= high) {
    int e = std::max(0, extent(i));
    // The first item always counts, so that a screen always moves.
    if (steps > 0 && sum + e > available) break;
    sum += e;
    ++steps;
    i += direction < 0 ? -1 : 1;
  }
  int answer = start + (direction < 0 ? -steps : steps);
  return std::clamp(answer, low, high);
}

namespace {
int columnExtent(int column) { return ColumnWidthUnits(column); }
int rowExtent(int row) { return WorkRowHeightUnits(row); }
}  // namespace

int PageColumnsStep(int* out, int direction, int asking) {
  if (asking) return 0;
  int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  SheetViewPos* p = CurrentPositionSelect();
  if (!p || !out) return 1;
  *out = SpanWalk(p->leftColumn, direction, g_paneLayoutMetrics.cellWidth, columnExtent, 0, kLastColumn);
  return 1;
}

int PageRowsStep(int* outTop, int* outRow, int direction, int asking) {
  if (asking) return 0;
  int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  SheetViewPos* p = CurrentPositionSelect();
  if (!p) return 1;
  constexpr int kLastRowIndex = kRowsWithHeights - 1;
  int available = g_paneLayoutMetrics.cellHeight;
  // A walk that would pass the last row leaves the top row where it is.
  int top = SpanWalk(p->topRow, direction, available, rowExtent, 0, kLastRowIndex + 1);
  if (outTop) *outTop = top > kLastRowIndex ? p->topRow : top;
  int row = SpanWalk(p->pointerRow, direction, available, rowExtent, 0, kLastRowIndex + 1);
  if (outRow) *outRow = row > kLastRowIndex ? p->pointerRow : row;
  return 1;
}

namespace {
// The classic panel is 80 characters across; a column count offered for it
// leaves room for the address and the mode.
constexpr int kPanelWidthChars = 80;
constexpr int kPanelReserve = 9;
}  // namespace

int VisibleRowsCount(int* out, int asking) {
  if (asking) return 0;
  int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  SheetViewPos* p = CurrentPositionSelect();
  const int row = p ? p->pointerRow : 0;
  const int unit = std::max<int>(1, WorkRowHeightUnits(row));
  const int rows = g_paneLayoutMetrics.cellHeight / unit - 1;
  if (out) *out = std::max(1, rows);
  return 1;
}

int VisibleColumnsCount(int* out, int asking) {
  if (asking) return 0;
  int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  const int unit = std::max<int>(1, g_paneLayoutMetrics.columnUnit);
  const int columns = g_paneLayoutMetrics.cellWidth / unit - 4;
  if (out) *out = std::clamp(columns, 1, kPanelWidthChars - kPanelReserve);
  return 1;
}

// The display layer's origin of a pane is where its drawing record stands
// after the layout; the sheet's recorded origin is the top-left corner the
// pane was last painted from, so the offsets say how far the picture on the
// screen lags behind the view (a sheet never painted records nothing).
int PaneOriginOffsets(int pane, int* outColumns, int* outRows, int asking) {
  if (asking) return 0;
  if (outColumns) *outColumns = 0;
  if (outRows) *outRows = 0;
  if (pane < 0 || pane >= kPaneCount || !PaintWindow()) return 1;
  PaneLayoutCompute(pane + 1);
  const PaneDrawRec& d = PaneDrawRecords()[pane];
  const SheetViewPos* p = PanePositionSelect(pane);
  if (!p || p->lastPaintLeft < 0 || p->lastPaintTop < 0) return 1;
  if (outColumns) *outColumns = d.leftColumn - p->lastPaintLeft;
  if (outRows) *outRows = d.topRow - p->lastPaintTop;
  return 1;
}

int PaneOriginTest(int* out, int asking) {
  if (asking) return 0;
  const int pane = std::clamp(CurrentPaneIndex(), 0, kPaneCount - 1);
  PaneLayoutCompute(pane + 1);
  const PaneDrawRec& d = PaneDrawRecords()[pane];
  const SheetViewPos* p = CurrentPositionSelect();
  if (out) *out = (p && d.leftColumn == p->lastPaintLeft && d.topRow == p->lastPaintTop) ? 1 : 0;
  return 1;
}

int JustifyWidth(int sheet, int firstColumn, int lastColumn) {
  if (sheet < 0 || sheet >= kSheetCount || !g_positionTableMain || !g_positionTableMain[sheet]) return -1;
  const SheetViewPos* p = g_positionTableMain[sheet];
  int width = 0;
  for (int c = std::max(0, firstColumn); c <= std::min(lastColumn, kLastColumn); ++c) width += p->widths[c];
  return width - 1;
}
