// The pane measuring answers of the display layer: how far one screen moves
// the left column or the top row, and how many rows and columns a pane shows.
#include <algorithm>

#include "cellmetrics.h"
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
  *out = SpanWalk(p->leftColumn, direction, PaneLayoutMetrics.cellWidth, columnExtent, 0, kLastColumn);
  return 1;
}

int PageRowsStep(int* outTop, int* outRow, int direction, int asking) {
  if (asking) return 0;
  int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  SheetViewPos* p = CurrentPositionSelect();
  if (!p) return 1;
  constexpr int kLastRowIndex = kRowsWithHeights - 1;
  int available = PaneLayoutMetrics.cellHeight;
  // A walk that would pass the last row leaves the top row where it is.
  int top = SpanWalk(p->topRow, direction, available, rowExtent, 0, kLastRowIndex + 1);
  if (outTop) *outTop = top > kLastRowIndex ? p->topRow : top;
  int row = SpanWalk(p->pointerRow, direction, available, rowExtent, 0, kLastRowIndex + 1);
  if (outRow) *outRow = row > kLastRowIndex ? p->pointerRow : row;
  return 1;
}
