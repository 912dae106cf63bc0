// The layout of one range chosen for a new chart: where its numbers start
// (the data corner), whether its series run in rows or in columns, and
// which of the cells around the numbers are the X labels, the legends, the
// title and the second title. Only cells are read; the range assignment
// hands the pieces to the chart's graph ranges.
#include "chartranges.h"
#include "ranges_internal.h"

#include <algorithm>
#include <iterator>

#include "cellstore.h"
#include "cellwrite.h"

using namespace chartranges;

uint16_t ChartGroupOrientation = kOrientColumnwise;

namespace {

// The date formats that make a number read as text for the analysis.
constexpr uint8_t kAnalysisDateFormats[] = {0x72, 0x73, 0x74, 0x79, 0x7A, 0x7D};

struct Cell {
  int sheet, row, col;
  CellAddr addr() const { return At(sheet, row, col); }
  bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
};
Cell CellOf(CellAddr a) { return Cell{int(CellAddrSheet(a)), int(CellAddrRow(a)), int(CellAddrColumn(a))}; }
bool Inside(const Cell& c) { return RowInSheet(c.row) && ColumnInSheet(c.col); }
bool TextLike(const Cell& c) { return Inside(c) && TextLikeCell(c.addr()); }
bool NumberAt(const Cell& c) { return Inside(c) && NumberCell(c.addr()); }
bool FilledAt(const Cell& c) { return Inside(c) && CellFilled(c.addr()); }
bool RuleAt(const Cell& c) { return Inside(c) && RuleLabelTest(c.addr()); }
bool LabelAt(const Cell& c) { return Inside(c) && CellContentClass(c.addr()) == 1; }

Cell FirstRight(const Cell& c, int n) {
  for (int i = 0; i < n && ColumnInSheet(c.col + i); ++i)
    if (FilledAt(Cell{c.sheet, c.row, c.col + i})) return Cell{c.sheet, c.row, c.col + i};
  return c;
}
Cell FirstDown(const Cell& c, int n) {
  for (int i = 0; i < n && RowInSheet(c.row + i); ++i)
    if (FilledAt(Cell{c.sheet, c.row + i, c.col})) return Cell{c.sheet, c.row + i, c.col};
  return c;
}

// A line (row or column) from `from` to `to`, walked from its end: a
// text-like cell and, when strict, no number cell.
bool LineTextLike(const Cell& from, const Cell& to, bool strict) {
  bool text = false;
  for (int r = to.row; r >= from.row; --r)
    for (int c = to.col; c >= from.col; --c) {
      const Cell x{from.sheet, r, c};
      if (TextLike(x))
        text = true;
      else if (strict && FilledAt(x))
        return false;
    }
  return text;
}

// The first text-like cell that is no rule label in the L-shaped search of
// h rows and w columns from the corner; false when none.
bool TitleSearch(int h, int w, const Cell& corner, Cell* out) {
  auto test = [&](int i, int j) {
    const Cell x{corner.sheet, corner.row + i, corner.col + j};
    if (TextLike(x) && !RuleAt(x)) {
      *out = x;
      return true;
    }
    return false;
  };
  for (int i = 0; i < h || i < w; ++i)
    for (int j = 0; j <= i; ++j) {
      if (i < h && j < w && test(i, j)) return true;
      if (i < w && j < h && test(j, i)) return true;
    }
  return false;
}

bool RuleRowAt(int sheet, int row, int c0, int c1) { return BoxRule(Box{sheet, row, c0, row, c1}); }
bool RuleColumnAt(int sheet, int col, int r0, int r1) { return BoxRule(Box{sheet, r0, col, r1, col}); }

// HeadingRowFind: of the n rows above the data (nearest first), the first
// that holds a text-like cell from S's column to the end column and is no
// rule row; its cell in S's column.
bool HeadingRow(int n, const Cell& s, int endColumn, Cell* out) {
  for (int i = 1; i <= n; ++i) {
    const int row = s.row + n - i;
    const Cell from{s.sheet, row, s.col}, to{s.sheet, row, endColumn};
    if (LineTextLike(from, to, false) && !RuleRowAt(s.sheet, row, s.col, endColumn)) {
      *out = from;
      return true;
    }
  }
  return false;
}

bool LabelColumn(int n, const Cell& s, int endRow, Cell* out) {
  for (int i = 1; i <= n; ++i) {
    const int col = s.col + n - i;
    const Cell from{s.sheet, s.row, col}, to{s.sheet, endRow, col};
    if (LineTextLike(from, to, false) && !RuleColumnAt(s.sheet, col, s.row, endRow)) {
      *out = from;
      return true;
    }
  }
  return false;
}

bool CellInBox(const Cell& x, const Cell& a, const Cell& b) {
  return x.row >= a.row && x.row <= b.row && x.col >= a.col && x.col <= b.col;
}

int FilledInBox(const Cell& a, const Cell& b) {
  return BoxFilledCount(Box{a.sheet, a.row, a.col, b.row, b.col});
}

// CornerTextNarrow: a second title inside a part either takes the part's
// place (the part is that one cell) or stops being a second title.
void CornerNarrow(uint16_t flagA, uint16_t flagB, const Cell& cell, const Cell& start, const Cell& end,
                  uint16_t* flags) {
  if (!(*flags & flagA) || !CellInBox(cell, start, end)) return;
  if (FilledInBox(start, end) == 1)
    *flags = uint16_t(*flags & ~flagA);
  else
    *flags = uint16_t(*flags & ~flagB);
}

}  // namespace

int TextLikeCell(CellAddr a) {
  switch (CellContentClass(a)) {
    case 1: return 1;
    case 2: {
      const uint8_t code = CellFormatCodeOf(a);
      return std::find(std::begin(kAnalysisDateFormats), std::end(kAnalysisDateFormats), code) !=
                     std::end(kAnalysisDateFormats)
                 ? 1
                 : 0;
    }
    case 3: {
      const CellSlot s = CellFind(a);
      const char* text = nullptr;
      if (FormulaResultKind(static_cast<const FormulaCellHeader*>(CellSlotBody(s)), &text) == kResultKindString)
        return 1;
      const uint8_t code = CellFormatCodeOf(a);
      return std::find(std::begin(kAnalysisDateFormats), std::end(kAnalysisDateFormats), code) !=
                     std::end(kAnalysisDateFormats)
                 ? 1
                 : 0;
    }
    default: return 0;
  }
}

int NumberCell(CellAddr a) { return CellFilled(a) && !TextLikeCell(a) ? 1 : 0; }

CellAddr FirstFilledRight(CellAddr a, int n) { return FirstRight(CellOf(a), n).addr(); }
CellAddr FirstFilledDown(CellAddr a, int n) { return FirstDown(CellOf(a), n).addr(); }

CellAddr DataCornerFind(CellAddr start, CellAddr end) {
  const Cell s = CellOf(start), e = CellOf(end);
  const int R = e.row - s.row + 1, C = e.col - s.col + 1;
  if (R <= 0 || C <= 0) return start;
  int dr = -1, dc = -1;
  auto test = [&](int i, int j) {
    if (NumberAt(Cell{s.sheet, s.row + i, s.col + j})) {
      dr = i;
      dc = j;
      return true;
    }
    return false;
  };
  bool found = false;
  for (int i = 0; !found && (i < R || i < C); ++i)
    for (int j = 0; !found && j <= i; ++j) {
      if (i < R && j < C && test(i, j)) found = true;
      else if (i < C && j < R && test(j, i)) found = true;
    }
  if (!found) return start;
  // Move up and left while the row above (or the column to the left) opens
  // with a number; the look stays inside the range.
  int cr = dr, cc = dc;
  for (int k = 0;; ++k) {
    bool moved = false;
    if (k < dr && cr > 0) {
      const int n = std::min(C - dc + k, C - cc);
      const Cell above{s.sheet, s.row + cr - 1, s.col + cc};
      if (NumberAt(FirstRight(above, n))) {
        --cr;
        moved = true;
      }
    }
    if (k < dc && cc > 0) {
      const int n = std::min(R - dr + k, R - cr);
      const Cell left{s.sheet, s.row + cr, s.col + cc - 1};
      if (NumberAt(FirstDown(left, n))) {
        --cc;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return At(s.sheet, s.row + cr, s.col + cc);
}

CellAddr LabelCornerSkip(CellAddr start, CellAddr end) {
  const Cell s = CellOf(start), e = CellOf(end);
  if (e.row <= s.row || e.col <= s.col) return start;
  const Cell inner{s.sheet, s.row + 1, s.col + 1};
  const Cell corner = CellOf(DataCornerFind(inner.addr(), end));
  if (!(corner == inner)) return start;
  for (int r = corner.row; r <= e.row; ++r)
    if (FilledAt(Cell{s.sheet, r, corner.col})) return corner.addr();
  return start;
}

void ChartRangeOrientation(ChartRangeAnalysis* an, uint16_t* flagsOut, int chartType) {
  // Only the part of the range inside the sheet is looked at.
  Cell end = CellOf(an->end);
  end.row = std::min(end.row, kLastRow);
  an->end = end.addr();
  const Cell start = CellOf(an->start);
  Cell d = CellOf(DataCornerFind(an->start, an->end));
  an->start = d.addr();
  uint16_t flags = ChartGroupOrientation == kOrientRowwise ? kRangeRowwise : 0;
  if (d == end) {
    if (ChartGroupOrientation == kOrientAutomatic) flags |= kRangeRowwise;
    *flagsOut = flags;
    return;
  }
  int c = end.col - d.col + 1;
  const int r = end.row - d.row + 1;
  bool rowwise;
  if (ChartGroupOrientation == kOrientAutomatic) {
    rowwise = c >= r;
    ChartGroupOrientation = rowwise ? kOrientRowwise : kOrientColumnwise;
  } else {
    rowwise = ChartGroupOrientation == kOrientRowwise;
  }
  flags = rowwise ? kRangeRowwise : 0;

  Cell xStart{}, xEnd{}, legStart{}, legEnd{}, title{}, title2{};
  bool xFromData = false;
  if (chartType == kChartTypeXY) {
    Cell found{};
    bool have;
    if (rowwise) {
      have = HeadingRow(d.row - start.row, Cell{d.sheet, start.row, d.col}, end.col, &found);
      if (have) found = FirstRight(found, end.col - found.col + 1);
    } else {
      have = LabelColumn(d.col - start.col, Cell{d.sheet, d.row, start.col}, end.row, &found);
      if (have) found = FirstDown(found, end.row - found.row + 1);
    }
    if (!have || LabelAt(found) || NumberAt(found)) {
      xFromData = true;
      if (rowwise) {
        xStart = d;
        xEnd = Cell{d.sheet, d.row, end.col};
        d.row += 1;
      } else {
        xStart = d;
        xEnd = Cell{d.sheet, end.row, d.col};
        d.col += 1;
        c -= 1;
      }
      flags |= kRangeXLabels;
      an->start = d.addr();
    }
  }

  bool haveTitle = TitleSearch(d.row - start.row, d.col - start.col, start, &title);
  if (haveTitle) flags |= kRangeTitle;

  Cell heading{};
  if (HeadingRow(d.row - start.row, Cell{d.sheet, start.row, d.col}, end.col, &heading)) {
    const Cell from{d.sheet, heading.row, d.col}, to{d.sheet, heading.row, end.col};
    if (!rowwise) {
      legStart = from;
      legEnd = to;
      flags |= kRangeLegends;
    } else if (!xFromData) {
      xStart = from;
      xEnd = to;
      flags |= kRangeXLabels;
    }
    if (!haveTitle && TitleSearch(heading.row - start.row, c, Cell{d.sheet, start.row, d.col}, &title)) {
      haveTitle = true;
      flags |= kRangeTitle;
    }
  }
  Cell label{};
  if (LabelColumn(d.col - start.col, Cell{d.sheet, d.row, start.col}, end.row, &label)) {
    const Cell from{d.sheet, d.row, label.col}, to{d.sheet, end.row, label.col};
    if (rowwise) {
      legStart = from;
      legEnd = to;
      flags |= kRangeLegends;
    } else if (!xFromData) {
      xStart = from;
      xEnd = to;
      flags |= kRangeXLabels;
    }
    if (!haveTitle && TitleSearch(end.row - d.row + 1, label.col - start.col, Cell{d.sheet, d.row, start.col}, &title)) {
      haveTitle = true;
      flags |= kRangeTitle;
    }
  }

  if (haveTitle) {
    const Cell below{title.sheet, title.row + 1, title.col};
    if (below.row <= end.row && !CellInBox(below, d, end) && TextLike(below) && !RuleAt(below)) {
      title2 = below;
      flags |= kRangeTitle2;
      if (!xFromData) CornerNarrow(kRangeXLabels, kRangeTitle2, below, xStart, xEnd, &flags);
      CornerNarrow(kRangeLegends, kRangeTitle2, below, legStart, legEnd, &flags);
    }
  } else {
    // A part that is a single filled cell is the title rather than labels.
    struct Candidate {
      uint16_t flag;
      bool allowed;
      Cell* from;
      Cell* to;
    };
    const Candidate xs{kRangeXLabels, c != 1, &xStart, &xEnd};
    const Candidate legs{kRangeLegends, r != 1, &legStart, &legEnd};
    const Candidate order[2] = {rowwise ? xs : Candidate{kRangeLegends, c != 1, &legStart, &legEnd},
                                rowwise ? legs : Candidate{kRangeXLabels, r != 1, &xStart, &xEnd}};
    for (const Candidate& k : order) {
      if (!k.allowed || !(flags & k.flag)) continue;
      if (FilledInBox(*k.from, *k.to) != 1) continue;
      flags = uint16_t((flags & ~k.flag) | kRangeTitle);
      TitleSearch(k.to->row - k.from->row + 1, k.to->col - k.from->col + 1, *k.from, &title);
      break;
    }
  }

  an->xStart = xStart.addr();
  an->xEnd = xEnd.addr();
  an->legendStart = legStart.addr();
  an->legendEnd = legEnd.addr();
  an->title = title.addr();
  an->title2 = title2.addr();
  *flagsOut = flags;
}
