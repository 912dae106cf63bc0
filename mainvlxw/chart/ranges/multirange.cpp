// A chart from a selection of several ranges: each range is classed by its
// label row and label column, the ranges together decide whether series
// run in rows or in columns, which range gives the X labels and where the
// legends come from; everything goes to the current chart through the slot
// assignment, and series left without a legend get a default one.
#include "chartranges.h"
#include "ranges_internal.h"

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "celladdr.h"
#include "cellwrite.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "msgnum.h"
#include "openfile.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

using namespace chartranges;

namespace {

enum RangeClass : int {
  kTextOnly = 0,
  kDataOnly = 1,
  kLabelRow = 2,
  kLabelColumn = 3,
  kBothEmptyCorner = 4,
  kBothFilledCorner = 5,
};
constexpr int kFirstSeriesNone = -1;
constexpr int kFirstSeriesX = 23;

struct Entry {
  int sheet;
  int r0, c0, r1, c1;     // the range
  int rows, cols;         // without the label row and column
  int dr, dc;             // the start of the data lines
  int cls;
  int firstSeries;
  bool used;
};

CellAddr A(const Entry& e, int r, int c) { return At(e.sheet, r, c); }
bool NumberAt(CellAddr a) { return NumberCell(a) != 0; }

Entry Classify(const RangeDesc& d) {
  RangeDesc n = d;
  RangeDescNormalize(&n);
  Entry e{};
  e.sheet = int(CellAddrSheet(n.start));
  e.r0 = int(CellAddrRow(n.start));
  e.c0 = int(CellAddrColumn(n.start));
  e.r1 = int(CellAddrRow(n.end));
  e.c1 = int(CellAddrColumn(n.end));
  e.rows = e.r1 - e.r0 + 1;
  e.cols = e.c1 - e.c0 + 1;
  e.dr = e.r0;
  e.dc = e.c0;
  e.firstSeries = kFirstSeriesNone;
  const CellAddr corner = A(e, e.r0, e.c0);
  auto cornerSkip = [&](int cls) -> int {
    const CellAddr moved = LabelCornerSkip(corner, A(e, e.r1, e.c1));
    if (moved == corner) return kTextOnly;
    e.dr = int(CellAddrRow(moved));
    e.dc = int(CellAddrColumn(moved));
    return cls;
  };
  if (e.rows == 1 && e.cols == 1) {
    e.cls = TextLikeCell(corner) ? kTextOnly : kDataOnly;
  } else if (CellFilled(corner) && !TextLikeCell(corner)) {
    e.cls = kDataOnly;
  } else if (TextLikeCell(corner)) {
    if (e.cols > 1 && NumberAt(FirstFilledRight(A(e, e.r0, e.c0 + 1), e.cols - 1))) {
      e.cls = kLabelColumn;
      e.dc = e.c0 + 1;
    } else {
      e.dr = e.r0 + 1;
      if (e.rows > 1 && NumberAt(FirstFilledDown(A(e, e.r0 + 1, e.c0), e.rows - 1))) {
        e.cls = kLabelRow;
      } else {
        e.cls = cornerSkip(kBothFilledCorner);
        if (e.cls == kTextOnly) e.dr = e.r0;
      }
    }
  } else {
    const bool labelColumn = TextLikeCell(FirstFilledDown(corner, e.rows)) != 0;
    const bool labelRow = TextLikeCell(FirstFilledRight(corner, e.cols)) != 0;
    if (labelColumn && labelRow) {
      e.cls = cornerSkip(kBothEmptyCorner);
    } else if (labelColumn) {
      e.cls = kLabelColumn;
      e.dc = e.c0 + 1;
    } else if (labelRow) {
      e.cls = kLabelRow;
      e.dr = e.r0 + 1;
    } else {
      e.cls = kDataOnly;
    }
  }
  const bool hasRow = e.cls == kLabelRow || e.cls == kBothEmptyCorner || e.cls == kBothFilledCorner;
  const bool hasColumn = e.cls == kLabelColumn || e.cls == kBothEmptyCorner || e.cls == kBothFilledCorner;
  if (e.cls > kTextOnly) {
    if (hasRow) e.rows -= 1;
    if (hasColumn) e.cols -= 1;
  }
  return e;
}

// The source of X labels: an entry with labels of its own and more than
// one cell along the series; the first whose length differs from the data's
// at once, else the longest (the first of equals). -1 when none.
int LabelSource(const Entry* es, int n, bool rowwise, int c, int r) {
  int best = -1;
  for (int i = 0; i < n; ++i) {
    const Entry& e = es[i];
    if (e.cls == kDataOnly || e.used) continue;
    if (rowwise ? (e.cls == kLabelColumn || e.cols <= 1) : (e.cls == kLabelRow || e.rows <= 1)) continue;
    const int length = rowwise ? e.cols : e.rows;
    if (length != (rowwise ? c : r)) return i;
    if (best < 0 || length > (rowwise ? es[best].cols : es[best].rows)) best = i;
  }
  return best;
}

int AssignCells(int slot, CellAddr first, CellAddr last) {
  ChartPendingRegisters().slot = uint16_t(slot);
  return ChartSlotRangeAssign(0, CurrentFile(), &first, &last);
}

int DefaultLegend(ChartSettings* c, int series) {
  char legend[kSeriesLegendBuffer];
  SeriesDefaultLegend(series, legend);
  if (series < kGraphSeriesFirstWide) {
    const uint16_t saved = ChartPendingRegisters().slot;
    ChartPendingRegisters().slot = uint16_t(series);
    const int r = ChartTextSet(legend);
    ChartPendingRegisters().slot = saved;
    return r;
  }
  ChartSeriesEntry* e = ChartFindEntry(c, series);
  if (!e || e->legend) return 0;
  const size_t n = std::strlen(legend) + 1;
  char* copy = static_cast<char*>(MemAlloc(uint16_t(n)));
  if (!copy) return msg::kOutOfMemory;
  std::memcpy(copy, legend, n);
  const int saved = UndoSaveFar(&e->legend, sizeof e->legend);
  if (saved != 0 && saved != msg::kUndoOff) {
    MemFree(copy, uint16_t(n));
    return saved;
  }
  e->legend = copy;
  return 0;
}

}  // namespace

int MultiRangeChartAssignList(const RangeDesc* ranges, int count) {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  {
    char title[kSeriesLegendBuffer];
    MessageText(kMsgChartTitleDefault, title, sizeof title);
    const uint16_t saved = ChartPendingRegisters().slot;
    ChartPendingRegisters().slot = uint16_t(kChartTextTitle);
    const int r = ChartTextSet(title);
    ChartPendingRegisters().slot = saved;
    if (r) return r;
  }
  Entry es[kMultiRangeMax];
  const int given = std::min(std::max(count, 0), kMultiRangeMax);
  // Ranges that are not ranges of the sheets take no part.
  int kept = 0;
  for (int i = 0; i < given; ++i) {
    const RangeDesc& d = ranges[i];
    if (!CellAddrValid(CellAddrColumn(d.start), CellAddrRow(d.start), CellAddrSheet(d.start)) ||
        !CellAddrValid(CellAddrColumn(d.end), CellAddrRow(d.end), CellAddrSheet(d.end)))
      continue;
    es[kept++] = Classify(d);
  }
  const int n = kept;

  // Orientation: by the first data entry that is more than one cell, and how
  // the later ones compare with it.
  int lead = -1;
  for (int i = 0; i < n; ++i) {
    if (es[i].cls == kTextOnly) continue;
    if (lead < 0) lead = i;
    if (es[i].rows > 1 || es[i].cols > 1) {
      lead = i;
      break;
    }
  }
  if (lead < 0) return 0;
  const int r = es[lead].rows, cc = es[lead].cols;
  bool rowwise = !(r > 1 && cc == 1);
  if ((r == 1 && cc == 1) || (r > 1 && cc > 1)) {
    bool on = true;
    for (int i = lead + 1; on && i < n; ++i) {
      const Entry& e = es[i];
      if (e.cls == kTextOnly) continue;
      if (e.cols == cc) {
        on = e.rows == r;
      } else if (e.rows == r) {
        rowwise = false;
        on = false;
      }
    }
    if (on && cc < r) rowwise = false;
  }
  ChartGroupOrientation = rowwise ? kOrientRowwise : kOrientColumnwise;

  // XY charts take their X values from a label source of numbers, or else
  // from the first data line.
  bool xFromFirstLine = false;
  bool xDone = false;
  if ((c->image[kChartImageType]) == kChartTypeXY) {
    const int src = LabelSource(es, n, rowwise, cc, r);
    if (src < 0) {
      xFromFirstLine = true;
    } else {
      const Entry& e = es[src];
      const bool skipCorner = e.cls == kBothEmptyCorner || e.cls == kBothFilledCorner;
      CellAddr first;
      if (rowwise)
        first = FirstFilledRight(A(e, e.r0, e.c0 + (skipCorner ? 1 : 0)), e.c1 - e.c0 + 1 - (skipCorner ? 1 : 0));
      else
        first = FirstFilledDown(A(e, e.r0 + (skipCorner ? 1 : 0), e.c0), e.r1 - e.r0 + 1 - (skipCorner ? 1 : 0));
      if (CellContentClass(first) == 1) xFromFirstLine = true;
    }
  }

  // Series: every data line of every data entry in order, at most 23.
  bool needsLegend[kChartSeriesMax] = {};
  int series = 0;
  bool firstLine = true;
  for (int i = 0; i < n && series < kChartSeriesMax; ++i) {
    Entry& e = es[i];
    if (e.cls == kTextOnly) continue;
    const int lines = rowwise ? e.r1 - e.dr + 1 : e.c1 - e.dc + 1;
    for (int k = 0; k < lines && series < kChartSeriesMax; ++k) {
      const CellAddr first = rowwise ? A(e, e.dr + k, e.dc) : A(e, e.dr, e.dc + k);
      const CellAddr last = rowwise ? A(e, e.dr + k, e.c1) : A(e, e.r1, e.dc + k);
      if (firstLine && xFromFirstLine) {
        firstLine = false;
        e.firstSeries = kFirstSeriesX;
        if (int res = AssignCells(kGraphSlotX, first, last)) return res;
        xDone = true;
        continue;
      }
      firstLine = false;
      if (e.firstSeries == kFirstSeriesNone) e.firstSeries = series;
      if (int res = ChartSeriesEntryAdd(c, series)) return res;
      if (int res = AssignCells(ChartItemSlot(series, kGraphSubData), first, last)) return res;
      needsLegend[series] = true;
      ++series;
    }
  }

  // X labels from a label source.
  if (!xDone) {
    const int src = LabelSource(es, n, rowwise, cc, r);
    if (src >= 0) {
      Entry& e = es[src];
      CellAddr first = A(e, e.r0, e.c0), last = A(e, e.r1, e.c1);
      switch (e.cls) {
        case kLabelRow: last = A(e, e.r0, e.c1); break;
        case kLabelColumn: last = A(e, e.r1, e.c0); break;
        case kBothEmptyCorner:
        case kBothFilledCorner:
          if (rowwise) {
            first = A(e, e.r0, e.c0 + 1);
            last = A(e, e.r0, e.c1);
          } else {
            first = A(e, e.r0 + 1, e.c0);
            last = A(e, e.r1, e.c0);
          }
          break;
        default: break;
      }
      if (int res = AssignCells(kGraphSlotX, first, last)) return res;
      e.used = true;
    }
  }

  // Legends beside (series in rows) or above (series in columns) the data
  // lines of entries with labels.
  for (int m = 0; m < series; ++m) {
    for (int i = 0; i < n; ++i) {
      const Entry& e = es[i];
      if (e.firstSeries != m) continue;
      const bool hasLabels = rowwise ? (e.cls == kLabelColumn || e.cls == kBothEmptyCorner || e.cls == kBothFilledCorner)
                                     : (e.cls == kLabelRow || e.cls == kBothEmptyCorner || e.cls == kBothFilledCorner);
      if (!hasLabels) continue;
      const int lines = rowwise ? e.r1 - e.dr + 1 : e.c1 - e.dc + 1;
      for (int k = 0; k < lines && m + k < series; ++k) {
        const CellAddr cell = rowwise ? A(e, e.dr + k, e.c0) : A(e, e.r0, e.dc + k);
        if (int res = AssignCells(ChartItemSlot(m + k, kGraphSubLegend), cell, cell)) return res;
        needsLegend[m + k] = false;
      }
    }
  }

  // Legends from the text-only ranges left, cell by cell.
  int next = 0;
  for (int i = 0; i < n; ++i) {
    const Entry& e = es[i];
    if (e.cls != kTextOnly || e.used) continue;
    for (int col = e.c0; col <= e.c1; ++col)
      for (int row = e.r0; row <= e.r1; ++row) {
        while (next < series && !needsLegend[next]) ++next;
        if (next >= series) break;
        const CellAddr cell = A(e, row, col);
        if (int res = AssignCells(ChartItemSlot(next, kGraphSubLegend), cell, cell)) return res;
        needsLegend[next] = false;
      }
  }

  for (int s = 0; s < series; ++s)
    if (needsLegend[s])
      if (int res = DefaultLegend(c, s)) return res;
  return 0;
}

int MultiRangeChartAssign() {
  RangeDesc ranges[kMultiRangeMax];
  uint16_t cursor = 0;
  int n = 0;
  for (int start = 1; n < kMultiRangeMax && SelectionRangeNext(start, &cursor, &ranges[n]); start = 0) ++n;
  return MultiRangeChartAssignList(ranges, n);
}
