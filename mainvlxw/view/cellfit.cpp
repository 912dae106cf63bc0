// How many columns and rows of the working sheet fit in the pane laid out
// last, with the first widths, heights and baselines kept in the painter's
// region, and the left column or top row moved so that a given column or row
// is in view; and the indices a device rectangle covers.
#include <algorithm>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "fonttable.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kCacheValid = 1, kCacheOverflow = 255;

PaneDrawRec& Draw() { return PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3)]; }

SheetViewPos* Position() { return PanePositionSelect(std::clamp<int>(g_paneLayoutMetrics.pane, 0, kPaneCount - 1)); }

// The position record keeps the view where the pointer moves freely.
bool KeepsPointerInView(const SheetViewPos* p) { return p == nullptr || !(p->posFlags & kPosKeepView); }

// The default font's descent, below the baseline of every row.
int DefaultDescent() {
  CellFontMetrics fm{};
  CellFontSelect(0, &fm, 0);
  return std::max<int>(0, fm.height - fm.ascent);
}

struct Axis {
  int titleCount, firstTitle, first, last, space;
  int (*extent)(int);
};

int ColumnExtent(int column) { return column > kLastColumn ? 0 : ColumnWidthUnits(column); }
int RowExtent(int row) { return row >= kRowCount ? 0 : WorkRowHeightUnits(row); }

// Counts the items that fit from the first title item on; each of the first
// `cached` extents goes through `keep`. The count includes a last item shown
// in part, and at least one item after the titles; `whole` is the count of
// items shown whole.
template <typename Keep>
int Count(const Axis& a, int cached, Keep keep, bool* overflow, int* whole) {
  int sum = 0, n = 0;
  *overflow = false;
  while (sum < a.space) {
    const int item = n < a.titleCount ? a.firstTitle + n : a.first + (n - a.titleCount);
    if (item > a.last) break;
    const int e = a.extent(item);
    if (n < cached)
      keep(n, e);
    else
      *overflow = true;
    sum += e;
    ++n;
  }
  *whole = sum > a.space ? n - 1 : n;
  if (n == a.titleCount) ++n;
  return n;
}

// The first item after the titles that shows `target` whole at the end:
// items are taken leftwards (upwards) from it until the space after the
// titles is used up.
int FirstShowing(const Axis& a, int target) {
  int titles = 0;
  for (int k = 0; k < a.titleCount; ++k) titles += a.extent(a.firstTitle + k);
  const int room = a.space - titles;
  const int least = a.titleCount > 0 ? a.firstTitle + a.titleCount : 0;
  int sum = 0, first = target;
  for (int item = target; item >= least; --item) {
    sum += a.extent(item);
    if (sum > room && item != target) break;
    first = item;
  }
  return first;
}

}  // namespace

int ColumnsFit(PaintRegion* region, int column) {
  PaneDrawRec& d = Draw();
  SheetViewPos* p = Position();
  const PaneMetrics& m = g_paneLayoutMetrics;
  column = std::clamp(column, 0, kLastColumn);
  if (KeepsPointerInView(p) && column >= d.firstTitleColumn + d.titleColumns && column < d.leftColumn)
    d.leftColumn = static_cast<int16_t>(column);
  Axis a{std::max<int>(0, d.titleColumns), d.firstTitleColumn, d.leftColumn, kLastColumn,
         std::max(0, m.x1 - m.xc), ColumnExtent};
  bool overflow = false;
  int whole = 0;
  auto keep = [region](int i, int e) {
    if (region) region->columnWidths[i] = static_cast<int16_t>(e);
  };
  int n = Count(a, kPaintCachedColumns, keep, &overflow, &whole);
  const int lastShown = a.first + (whole - a.titleCount) - 1;
  if (column > lastShown && column >= d.firstTitleColumn + d.titleColumns) {
    d.leftColumn = static_cast<int16_t>(FirstShowing(a, column));
    a.first = d.leftColumn;
    n = Count(a, kPaintCachedColumns, keep, &overflow, &whole);
  }
  if (p) p->leftColumn = static_cast<uint8_t>(d.leftColumn);
  if (region) region->columnsCached = overflow ? kCacheOverflow : kCacheValid;
  return n;
}

int RowsFit(int row, PaintRegion* region) {
  PaneDrawRec& d = Draw();
  SheetViewPos* p = Position();
  const PaneMetrics& m = g_paneLayoutMetrics;
  row = std::clamp(row, 0, kRowCount - 1);
  if (KeepsPointerInView(p) && row >= d.firstTitleRow + d.titleRows && row < d.topRow) d.topRow = static_cast<int16_t>(row);
  Axis a{std::max<int>(0, d.titleRows), d.firstTitleRow, d.topRow, kRowCount - 1, std::max(0, m.y1 - m.yc), RowExtent};
  bool overflow = false;
  int whole = 0;
  const int descent = region ? DefaultDescent() : 0;
  auto keep = [region, descent](int i, int e) {
    if (!region) return;
    region->rowHeights[i] = static_cast<int16_t>(e);
    region->baselines[i] = static_cast<int16_t>(std::max(0, e - descent - 1));
  };
  int n = Count(a, kPaintCachedRows, keep, &overflow, &whole);
  const int lastShown = a.first + (whole - a.titleCount) - 1;
  if (row > lastShown && row >= d.firstTitleRow + d.titleRows) {
    d.topRow = static_cast<int16_t>(FirstShowing(a, row));
    a.first = d.topRow;
    n = Count(a, kPaintCachedRows, keep, &overflow, &whole);
  }
  if (p) p->topRow = static_cast<uint16_t>(d.topRow);
  if (region) region->rowsCached = overflow ? kCacheOverflow : kCacheValid;
  return n;
}

int RegionFromRect(const RECT* rect, PaintRegion* region) {
  if (rect == nullptr || region == nullptr) return 0;
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  // Index i covers [edge(i), edge(i + 1)); the titles come first, then the
  // scrolled part from its own start.
  auto cover = [](int from, int to, int cellsStart, int scrolledStart, int titles, int limit, int (*itemAt)(int),
                  int (*extent)(int), int16_t* first, int16_t* end) {
    int pos = cellsStart;
    *first = -1;
    *end = 0;
    for (int i = 0;; ++i) {
      if (i == titles) pos = std::max(pos, scrolledStart);
      const int item = itemAt(i);
      if (item > limit || pos >= 0x7FFF) break;
      const int next = pos + extent(item);
      if (next > from && pos < to) {
        if (*first < 0) *first = static_cast<int16_t>(i);
        *end = static_cast<int16_t>(i + 1);
      }
      if (pos >= to) break;
      pos = next;
    }
    if (*first < 0) *first = *end;
  };
  cover(rect->left, rect->right, m.xc, m.xs, d.titleColumns, kLastColumn, ColumnOfIndex, ColumnExtent, &region->firstColumn,
        &region->endColumn);
  cover(rect->top, rect->bottom, m.yc, m.ys, d.titleRows, kRowCount - 1, RowOfIndex, RowExtent, &region->firstRow,
        &region->endRow);
  // A rectangle that reaches into the frame makes the frame's picture stale.
  if (rect->left < m.xc || rect->top < m.yc) g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1FrameDrawn);
  return region->endColumn > region->firstColumn && region->endRow > region->firstRow ? 1 : 0;
}
