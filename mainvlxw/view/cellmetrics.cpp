// Column widths and row heights of the working sheet.
#include "cellmetrics.h"

#include <algorithm>
#include <cstring>

#include "fmtutil.h"
#include "rowheight.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The working width table: a guard of 9 before column 0 and after 255.
uint8_t g_widths[kColumnCount + 2];
bool g_loaded = false;
WorkRowMetrics g_rows{0, 12, false, 100};
int16_t g_lastHeight = -1, g_lastUnits = 0;

constexpr int kDefaultFontHeight = 12;

}  // namespace

// A null table leaves the stored widths in place and clears g_loaded, after which ColumnWidthChars
// answers kWidthNoSheet for any column. Column c sits at g_widths[c + 1], between the two guards.
void WorkWidthsLoad(const uint8_t* widths) {
  g_widths[0] = g_widths[kColumnCount + 1] = kWidthNoSheet;
  g_loaded = widths != nullptr;
  if (widths) std::memcpy(g_widths + 1, widths, kColumnCount);
}

void WorkRowMetricsSet(const WorkRowMetrics& m) {
  g_rows = m;
  if (g_rows.defaultHeight <= 0) g_rows.defaultHeight = kDefaultFontHeight;
  // The height is the sole key of the unit cache, so it is made invalid here; otherwise a change
  // of rowUnit alone would go on answering units of the old scale.
  g_lastHeight = -1;
}
const WorkRowMetrics& WorkRowMetricsGet() { return g_rows; }

int16_t WorkRowHeightGet(int row) {
  if (!g_rows.individual || row < 0 || row >= kRowsWithHeights) return g_rows.defaultHeight;
  // A stored height that is zero after masking means that the row has none of its own and takes
  // the default.
  uint16_t h = RowHeightGet(g_rows.sheet, row) & kRowHeightMask;
  return h ? int16_t(h) : g_rows.defaultHeight;
}

int16_t WorkRowHeightUnits(int row) {
  int16_t h = WorkRowHeightGet(row);
  if (h != g_lastHeight) {
    g_lastHeight = h;
    // At least one unit, so that a small rowUnit does not make a row vanish. A height of 12 with a
    // rowUnit of 150 gives 18 units.
    g_lastUnits = std::max<int16_t>(1, MulDivRound(h, g_rows.rowUnit, 100));
  }
  return g_lastUnits;
}

int ColumnWidthChars(int column) {
  if (!g_loaded || column > kLastColumn) return kWidthNoSheet;
  if (column < 0) return g_widths[0];
  return g_widths[column + 1];
}

int ColumnWidthUnits(int column) { return ColumnWidthChars(column) * g_paneLayoutMetrics.columnUnit; }

// The span excludes last. A reversed span comes out negative, which ColumnLeftX relies on for
// columns before the pane's first one.
int ColumnSpanChars(int first, int last) {
  if (last < first) return -ColumnSpanChars(last, first);
  int sum = 0;
  for (int c = first; c < last; ++c) sum += ColumnWidthChars(c);
  return sum;
}

int ColumnSpanUnits(int first, int count) { return ColumnSpanChars(first, first + count) * g_paneLayoutMetrics.columnUnit; }

int32_t RowSpanHeight(int first, int last) {
  if (last < first) return -RowSpanHeight(last, first);
  int32_t sum = 0;
  int looked = std::min(last, kRowsWithHeights);
  for (int r = first; r < looked; ++r) sum += WorkRowHeightGet(r);
  int beyond = last - std::max(first, kRowsWithHeights);
  if (beyond > 0) sum += int32_t(beyond) * g_rows.defaultHeight;
  return sum;
}

int RowSpanUnits(int first, int count) {
  if (count < 0) return -RowSpanUnits(first + count, -count);
  if (!g_rows.individual) return count * WorkRowHeightUnits(0);
  int sum = 0;
  for (int r = first; r < first + count; ++r) sum += WorkRowHeightUnits(r);
  return sum;
}

void TextSpanRange(CellAddr cell, int width, int alignment, RangeDesc* out) {
  int col = int(CellAddrColumn(cell));
  int own = ColumnWidthUnits(col);
  int excess = std::max(0, width - own);
  // The excess goes to the left for alignment 2, half to each side for 3, and to the right
  // otherwise. With a width of 30 and columns 10 wide, alignment 3 has a lead of 10 and a reach of
  // 20, so the range takes one column on each side; alignment 2 takes two on the left.
  int lead = alignment == 2 ? excess : alignment == 3 ? excess / 2 : 0;
  int first = col, used = 0;
  while (lead > used && first > 0) used += ColumnWidthUnits(--first);
  int last = col, reach = own + (excess - lead);
  int covered = own;
  while (covered < reach && last < kLastColumn) covered += ColumnWidthUnits(++last);
  out->type = kRangeDescType;
  out->flags = 1;
  out->start = MakeCellAddr(unsigned(first), CellAddrSheet(cell), CellAddrRow(cell));
  out->end = MakeCellAddr(unsigned(last), CellAddrSheet(cell), CellAddrRow(cell));
}
