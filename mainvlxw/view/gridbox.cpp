// The classic character window's boxes: the cell pointer drawn as an
// inverted box of text cells with its row number and column letter, moved
// by turning over only the cells that differ, through the control panel's
// output routines.
#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>

#include "panelout.h"
#include "pointermove.h"
#include "rowtext.h"
#include "shell.h"
#include "slots.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kServiceClassicScreen = 9;
constexpr int kRowNumberColumns = 4;
constexpr int kDefaultCellWidth = 8;

int CellWidthPixels() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(kServiceClassicScreen, 0, nullptr));
  return s != nullptr && s->cellWidth > 0 ? s->cellWidth : kDefaultCellWidth;
}

void Invert(int line, int column, int width) {
  const PanelOutputOps* ops = PanelOutputOpsGet();
  if (ops == nullptr || ops->invert == nullptr || width <= 0 || line < 0 || column < 0) return;
  const int cw = CellWidthPixels();
  ops->invert(column * cw, line, width * cw);
}

struct Box {
  int line, column, height, width;
};

Box BoxOf(const PaneRec& p) { return {p.boxLine, p.boxColumn, p.boxHeight, p.boxWidth}; }

// The cells in exactly one of the two boxes, line by line.
void InvertDifference(const Box& a, const Box& b) {
  const int top = std::min(a.line, b.line), bottom = std::max(a.line + a.height, b.line + b.height);
  for (int line = top; line < bottom; ++line) {
    const bool inA = line >= a.line && line < a.line + a.height && a.width > 0;
    const bool inB = line >= b.line && line < b.line + b.height && b.width > 0;
    if (inA != inB) {
      const Box& only = inA ? a : b;
      Invert(line, only.column, only.width);
      continue;
    }
    if (!inA) continue;
    const int a0 = a.column, a1 = a.column + a.width, b0 = b.column, b1 = b.column + b.width;
    if (a1 <= b0 || b1 <= a0) {
      Invert(line, a0, a.width);
      Invert(line, b0, b.width);
      continue;
    }
    if (a0 != b0) Invert(line, std::min(a0, b0), std::abs(a0 - b0));
    if (a1 != b1) Invert(line, std::min(a1, b1), std::abs(a1 - b1));
  }
}

// The row number and the column letter of the box, turned over once each.
void MarksInvert(const PaneRec& p, uint8_t which) {
  if (which & kView1RowHighlight) Invert(p.boxLine, p.cellLeft - kRowNumberColumns, kRowNumberColumns);
  if (which & kView1ColumnHighlight) Invert(p.cellTop - 1, p.boxColumn, p.boxWidth);
}

// The pane's box becomes `box`: drawn at once, or moved from the one drawn.
void BoxMoveTo(PaneRec& pane, const Box& box) {
  InvertDifference((pane.flags & kPaneBoxDrawn) ? BoxOf(pane) : Box{0, 0, 0, 0}, box);
  pane.boxLine = static_cast<int16_t>(box.line);
  pane.boxColumn = static_cast<int16_t>(box.column);
  pane.boxHeight = static_cast<int16_t>(box.height);
  pane.boxWidth = static_cast<int16_t>(box.width);
  pane.flags = static_cast<uint8_t>(pane.flags | kPaneBoxDrawn);
}

int ColumnCells(const SheetViewPos* p, int column) {
  return (g_currentView.flags[1] & kView2MapView) ? 2 : p->widths[column];
}

// The cells of the pane that show rows r0-r1 and columns c0-c1 of its
// sheet; an empty box when none of them is in view.
Box RangeBoxIn(int index, int r0, int r1, int c0, int c1) {
  const PaneRec& pane = g_currentView.panes[index];
  SheetViewPos* kept = CurrentPositionRecord();
  const SheetViewPos* p = PanePositionSelect(index);
  SlotSet3(kept);
  const int top = p->topRow, bottom = top + pane.rowsShown - 1;
  const int firstRow = std::max(r0, top), lastRow = std::min(r1, bottom);
  const int firstColumn = std::max<int>(c0, p->leftColumn);
  if (firstRow > lastRow || firstColumn > c1) return {0, 0, 0, 0};
  int column = pane.cellLeft;
  for (int c = p->leftColumn; c < firstColumn; ++c) column += ColumnCells(p, c);
  const int end = pane.cellLeft + pane.cellWidth;
  int width = 0;
  for (int c = firstColumn; c <= c1 && column + width < end; ++c) width += ColumnCells(p, c);
  width = std::min(width, end - column);
  if (width <= 0) return {0, 0, 0, 0};
  return {pane.cellTop + firstRow - top, column, lastRow - firstRow + 1, width};
}

}  // namespace

void GridFill(int column, int line, int width, uint8_t attribute) {
  const PanelOutputOps* ops = PanelOutputOpsGet();
  if (ops == nullptr || width <= 0) return;
  const int cw = CellWidthPixels();
  if (ops->colourSet) ops->colourSet(attribute & 7);
  if (ops->fill) ops->fill(column * cw, line, width * cw, (attribute >> 3) & 3);
}

void GridSpanInvert(uint16_t from, uint16_t to) {
  const int line0 = from >> 8, line1 = to >> 8, col0 = from & 0xFF, col1 = to & 0xFF;
  for (int line = std::min(line0, line1); line <= std::max(line0, line1); ++line)
    Invert(line, std::min(col0, col1), std::abs(col1 - col0));
}

void CaretPlace(int line, int position) {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(kServiceClassicScreen, 0, nullptr));
  if (s == nullptr || s->window == 0) return;
  const int cw = s->cellWidth > 0 ? s->cellWidth : kDefaultCellWidth;
  const int h = s->cellHeight > 0 ? s->cellHeight : 16;
  SetCaretPos(position * cw, line * h);
}

void PointerBoxDraw() {
  if (!ClassicWindowShown()) return;
  // A range pointed is boxed from its anchor to the pointer; under
  // confinement the band stands for the pointer.
  CellAddr anchor = 0;
  if (AnchorGet(&anchor)) {
    PointedRangeBoxDraw(anchor, CellPointerAddress());
    return;
  }
  if (FindConfined()) {
    BandBoxDraw();
    return;
  }
  WindowViewRec& v = g_currentView;
  const int index = CurrentPaneIndex();
  PaneRec& pane = v.panes[index];
  if (!(pane.flags & kPaneShowsSheet)) return;
  SheetViewPos* kept = CurrentPositionRecord();
  const SheetViewPos* p = PanePositionSelect(index);
  SlotSet3(kept);
  // The box of the pointer cell, cut at the cell area's right end; none
  // while the pointer is out of the pane's view.
  Box box{0, 0, 0, 0};
  const int rowOffset = static_cast<int>(p->pointerRow) - static_cast<int>(p->topRow);
  if (p->pointerColumn >= p->leftColumn && rowOffset >= 0 && rowOffset < pane.rowsShown) {
    const bool map = (v.flags[1] & kView2MapView) != 0;
    int column = pane.cellLeft;
    for (int c = p->leftColumn; c < p->pointerColumn; ++c) column += map ? 2 : p->widths[c];
    const int end = pane.cellLeft + pane.cellWidth;
    const int width = std::min<int>(map ? 2 : p->widths[p->pointerColumn], end - column);
    if (width > 0) box = {pane.cellTop + rowOffset, column, 1, width};
  }
  const uint8_t marks = static_cast<uint8_t>(v.flags[0] & (kView1RowHighlight | kView1ColumnHighlight));
  if (pane.flags & kPaneBoxDrawn) MarksInvert(pane, marks);
  BoxMoveTo(pane, box);
  v.flags[1] = static_cast<uint8_t>(v.flags[1] | kView2PointerBox);
  if (box.width > 0) {
    MarksInvert(pane, kView1RowHighlight | kView1ColumnHighlight);
    v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1RowHighlight | kView1ColumnHighlight);
    CaretPlace(box.line, box.column + box.width / 2);
  } else {
    v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~(kView1RowHighlight | kView1ColumnHighlight));
  }
}

void PointerBoxErase(int pane) {
  if (pane < 0 || pane >= kPaneCount) return;
  WindowViewRec& v = g_currentView;
  PaneRec& p = v.panes[pane];
  if (!(p.flags & kPaneBoxDrawn)) return;
  InvertDifference(BoxOf(p), Box{0, 0, 0, 0});
  if (pane == CurrentPaneIndex()) {
    MarksInvert(p, static_cast<uint8_t>(v.flags[0] & (kView1RowHighlight | kView1ColumnHighlight)));
    v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~(kView1RowHighlight | kView1ColumnHighlight));
    v.flags[1] = static_cast<uint8_t>(v.flags[1] & ~kView2PointerBox);
  }
  p.flags = static_cast<uint8_t>(p.flags & ~kPaneBoxDrawn);
}

void PointerBoxEraseAll() {
  for (int i = 0; i < kPaneCount; ++i) PointerBoxErase(i);
}

void PointedRangeBoxDraw(CellAddr anchor, CellAddr free) {
  if (!ClassicWindowShown()) return;
  WindowViewRec& v = g_currentView;
  const int r0 = static_cast<int>(std::min(CellAddrRow(anchor), CellAddrRow(free)));
  const int r1 = static_cast<int>(std::max(CellAddrRow(anchor), CellAddrRow(free)));
  const int c0 = static_cast<int>(std::min(CellAddrColumn(anchor), CellAddrColumn(free)));
  const int c1 = static_cast<int>(std::max(CellAddrColumn(anchor), CellAddrColumn(free)));
  const int s0 = static_cast<int>(std::min(CellAddrSheet(anchor), CellAddrSheet(free)));
  const int s1 = static_cast<int>(std::max(CellAddrSheet(anchor), CellAddrSheet(free)));
  const int current = CurrentPaneIndex();
  // The marks of the pointer's own box go while a range is pointed.
  PaneRec& own = v.panes[current];
  if (own.flags & kPaneBoxDrawn)
    MarksInvert(own, static_cast<uint8_t>(v.flags[0] & (kView1RowHighlight | kView1ColumnHighlight)));
  v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~(kView1RowHighlight | kView1ColumnHighlight));
  for (int i = 0; i < v.paneCount && i < kPaneCount; ++i) {
    PaneRec& pane = v.panes[i];
    // In perspective every pane on a sheet of the run shows its part of
    // the range; otherwise the current pane does.
    const bool boxed = (pane.flags & kPaneShowsSheet) &&
                       (v.paneCount == 3 ? pane.sheet >= s0 && pane.sheet <= s1 : i == current);
    if (boxed)
      BoxMoveTo(pane, RangeBoxIn(i, r0, r1, c0, c1));
    else
      PointerBoxErase(i);
  }
  v.flags[1] = static_cast<uint8_t>(v.flags[1] | kView2PointerBox);
}

void BandBoxDraw() {
  if (!ClassicWindowShown()) return;
  WindowViewRec& v = g_currentView;
  const int index = CurrentPaneIndex();
  PaneRec& pane = v.panes[index];
  if (!(pane.flags & kPaneShowsSheet)) return;
  int first = 0, count = 0;
  FindConfineBand(&first, &count);
  if (pane.flags & kPaneBoxDrawn)
    MarksInvert(pane, static_cast<uint8_t>(v.flags[0] & (kView1RowHighlight | kView1ColumnHighlight)));
  v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~(kView1RowHighlight | kView1ColumnHighlight));
  SheetViewPos* kept = CurrentPositionRecord();
  const int row = PanePositionSelect(index)->pointerRow;
  SlotSet3(kept);
  BoxMoveTo(pane, count > 0 ? RangeBoxIn(index, row, row, first, first + count - 1) : Box{0, 0, 0, 0});
  v.flags[1] = static_cast<uint8_t>(v.flags[1] | kView2PointerBox);
}
