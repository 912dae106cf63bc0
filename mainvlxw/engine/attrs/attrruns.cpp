// Walks over the runs of the store: runs of rows that share one row, and
// the runs of equal words inside a row, for the callers that look at what
// is formatted without expanding every cell.
#include <algorithm>
#include <cstring>

#include "attrs_internal.h"
#include "attrstore.h"
#include "rangedesc.h"

using namespace attrs;

namespace {
// Reports formatted areas through callbacks instead of expanding cells. AttrRangeRunsEnum orders
// and clips a range, then groups adjacent rows that point to the same row object;
// SheetAttrRunsEnum takes row runs from SheetRowRunsEnum and splits the shared row into word runs
// inside a column window. Both select the run's first row before the callback, and a nonzero
// answer ends the walk.
struct RangeWalk {
  AttrRangeRunFn fn;
  void* ctx;
  unsigned firstColumn, columns, firstRow, lastRow;
  int result;
};

int RowRun(int sheet, RangeWalk* w, unsigned first, unsigned last) {
  // Looking for the end of the run may have left a later row selected, so the first is selected
  // again.
  CellAttrRowSelect(sheet, first);
  return w->fn(sheet, w->firstColumn, w->columns, first, last, w->ctx);
}
}  // namespace

int AttrRangeRunsEnum(const RangeDesc* range, AttrRangeRunFn fn, int includeDefault, void* ctx) {
  if (range == nullptr || fn == nullptr) return 0;
  EnsureReady();
  unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  if (s0 > s1) std::swap(s0, s1);
  if (r0 > r1) std::swap(r0, r1);
  if (c0 > c1) std::swap(c0, c1);
  s1 = std::min(s1, unsigned(kAttrSheets - 1));
  r1 = std::min(r1, unsigned(kAttrRows - 1));
  c1 = std::min(c1, unsigned(kAttrColumns - 1));
  // Only upper ends were clipped, so a range starting beyond the sheet's edge is empty here.
  if (s0 > s1 || r0 > r1 || c0 > c1) return 0;
  RangeWalk w{fn, ctx, c0, c1 - c0 + 1, r0, r1, 0};
  for (unsigned s = s0; s <= s1; ++s) {
    unsigned row = r0;
    while (row <= r1) {
      const AttrRow* r = CellAttrRowSelect(int(s), row);
      unsigned last = row;
      while (last < r1 && CellAttrRowSelect(int(s), last + 1) == r) ++last;
      if (r != g_attrs.defaultRow || includeDefault) {
        if (int e = RowRun(int(s), &w, row, last)) return e;
      }
      row = last + 1;
    }
  }
  return 0;
}

namespace {
struct SheetWalk {
  AttrWordRunFn fn;
  unsigned first, count;
};

int WalkRowRuns(int sheet, void* arg, uint16_t firstRow, uint16_t) {
  const auto* w = static_cast<const SheetWalk*>(arg);
  const AttrRow* row = CellAttrRowSelect(sheet, firstRow);
  const unsigned end = w->first + w->count;
  unsigned column = 0, i = 0, len;
  uint32_t word;
  while (column < end && AttrRunNext(row, &i, &len, &word)) {
    const unsigned runEnd = column + len;
    // With runs of 3 and 5 and a window of columns 2 to 5, fn gets the first word at column 2 and
    // the second at column 3.
    if (runEnd > w->first && len != 0) {
      if (int e = w->fn(&word, std::max(column, w->first), nullptr)) return e;
    }
    column = runEnd;
  }
  // What no run covers reads unformatted.
  if (column < end && column < kAttrColumns - 1) {
    uint32_t none = kAttrUnformatted;
    if (int e = w->fn(&none, std::max(column, w->first), nullptr)) return e;
  }
  return 0;
}
}  // namespace

int SheetAttrRunsEnum(int sheet, AttrWordRunFn fn, uint32_t window) {
  if (fn == nullptr || sheet < 0 || sheet >= kAttrSheets) return 0;
  EnsureReady();
  // The window packs the first column above the count: 0x00020004 means 4 columns from column 2.
  SheetWalk w{fn, window >> 16, window & 0xFFFF};
  if (w.first >= unsigned(kAttrColumns) || w.count == 0) return 0;
  w.count = std::min(w.count, unsigned(kAttrColumns) - w.first);
  return SheetRowRunsEnum(sheet, WalkRowRuns, &w);
}
