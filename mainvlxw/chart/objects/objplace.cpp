// Cell anchors of drawn objects and the tests of what an object covers and
// whether it shows.
#include "objplace.h"

#include <algorithm>
#include <cstdlib>

#include "cellmetrics.h"
#include "fmtutil.h"
#include "view.h"

namespace {

struct VisibleArea {
  int firstRow = 0, lastRow = kAnchorLastRow, firstColumn = 0, lastColumn = kAnchorLastColumn;
} g_visible;

int g_originRow = 0, g_originColumn = 0;

int CharUnit() { return std::max<int>(1, g_paneLayoutMetrics.columnUnit); }
int RowUnit() { return std::max<int>(1, WorkRowMetricsGet().rowUnit); }
int ColumnPixels(int column) { return ColumnWidthUnits(column); }
int RowPixels(int row) { return WorkRowHeightUnits(row); }

int16_t Saturate(long v) { return int16_t(std::clamp<long>(v, -32767, 32767)); }

}  // namespace

void DrawVisibleAreaSet(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  g_visible = {firstRow, lastRow, firstColumn, lastColumn};
}

int AnchorOutcode(const CellAnchor& a) {
  int code = 0;
  if (a.row < g_visible.firstRow) code |= kOutAbove;
  if (a.row > g_visible.lastRow) code |= kOutBelow;
  if (a.column < g_visible.firstColumn) code |= kOutLeft;
  if (a.column > g_visible.lastColumn) code |= kOutRight;
  return code;
}

void AnchorOriginSet(int row, int column, int sheet) {
  g_originRow = std::clamp(row, 0, int(kAnchorLastRow));
  g_originColumn = std::clamp(column, 0, int(kAnchorLastColumn));
  WorkSheetSelect(sheet);
}

int16_t AnchorXOfPixels(int pixels) { return ScaleRound(Saturate(pixels), 100, int16_t(CharUnit())); }
int16_t AnchorYOfPixels(int pixels) { return ScaleRound(Saturate(pixels), 100, int16_t(RowUnit())); }

void CellAnchorToPoint(const CellAnchor& a, int* x, int* y) {
  long px = 0, py = 0;
  for (int c = g_originColumn; c < a.column; ++c) px += ColumnPixels(c);
  for (int c = a.column; c < g_originColumn; ++c) px -= ColumnPixels(c);
  for (int r = g_originRow; r < a.row; ++r) py += RowPixels(r);
  for (int r = a.row; r < g_originRow; ++r) py -= RowPixels(r);
  // An offset beyond its cell stops at the cell's far edge.
  px += std::min<long>(ColumnPixels(a.column), ScaleRound(a.x, int16_t(CharUnit()), 100));
  py += std::min<long>(RowPixels(a.row), ScaleRound(a.y, int16_t(RowUnit()), 100));
  *x = int(px);
  *y = int(py);
}

void DrawObjectPlaceOnRange(const RangeBounds* range, DrawObject* o, int m) {
  if (range == nullptr || o == nullptr) return;
  const int firstRow = std::min<int>(range->startRow, kAnchorLastRow);
  const int lastRow = std::clamp<int>(range->endRow, firstRow, kAnchorLastRow);
  const int firstColumn = range->startColumn, lastColumn = std::max<int>(range->endColumn, firstColumn);
  long height = 0, width = 0;
  if (lastRow - firstRow + 1 > kPlaceSpanRows) height = kPlaceSpanRows;
  else
    for (int r = firstRow; r <= lastRow; ++r) height += RowPixels(r);
  if (lastColumn - firstColumn + 1 > kPlaceSpanColumns) width = kPlaceSpanRows;
  else
    for (int c = firstColumn; c <= lastColumn; ++c) width += ColumnPixels(c);
  height -= 2 * m;
  width -= 2 * m;
  DrawObjectPlacement& p = o->placement;
  p.startRow = uint16_t(firstRow);
  p.startColumn = uint8_t(firstColumn);
  p.startX = AnchorXOfPixels(m);
  p.startY = AnchorYOfPixels(m);
  if (lastRow == kAnchorLastRow) {
    p.endRow = kAnchorLastRow;
    p.endY = AnchorYOfPixels(RowPixels(kAnchorLastRow) - m);
  } else {
    p.endRow = uint16_t(lastRow + 1);
    p.endY = AnchorYOfPixels(-m);
  }
  if (lastColumn == kAnchorLastColumn) {
    p.endColumn = kAnchorLastColumn;
    p.endX = AnchorXOfPixels(ColumnPixels(kAnchorLastColumn) - m);
  } else {
    p.endColumn = uint8_t(lastColumn + 1);
    p.endX = AnchorXOfPixels(-m);
  }
  p.width = Saturate(width);
  p.height = Saturate(height);
  p.mode = kPlaceStretch;
  p.sheet = range->startSheet;
  if (o->kind == kDrawChart || o->kind == kDrawMap || o->kind == kDrawControl || o->kind == kDrawRangeFrame) {
    o->objectBox[0] = 0;
    o->objectBox[1] = 0;
    o->objectBox[2] = p.width;
    o->objectBox[3] = p.height;
  }
}

void ObjectCellRange(RangeBounds* out, const DrawObject* o) {
  const DrawObjectPlacement& p = o->placement;
  out->startColumn = p.startColumn;
  out->startRow = std::min<uint16_t>(p.startRow, kAnchorLastRow);
  out->startSheet = out->endSheet = p.sheet;
  if ((p.mode & kPlaceModeMask) == kPlaceHang) {
    // One anchor: the object's own size in columns and rows from there.
    int x0, y0;
    const int row = g_originRow, column = g_originColumn;
    g_originRow = p.startRow;
    g_originColumn = p.startColumn;
    CellAnchorToPoint({p.startRow, p.startColumn, p.startX, p.startY}, &x0, &y0);
    const long boxW = std::abs(o->objectBox[2] - o->objectBox[0]), boxH = std::abs(o->objectBox[3] - o->objectBox[1]);
    long w = p.width > 0 ? boxW * 10 * CharUnit() / p.width : 0;
    long h = p.height > 0 ? boxH * 10 * RowUnit() / p.height : 0;
    w += x0;
    h += y0;
    int c = p.startColumn, r = p.startRow;
    while (c < kAnchorLastColumn && w > ColumnPixels(c)) w -= ColumnPixels(c++);
    while (r < kAnchorLastRow && h > RowPixels(r)) h -= RowPixels(r++);
    out->endColumn = uint8_t(c);
    out->endRow = uint16_t(r);
    g_originRow = row;
    g_originColumn = column;
    return;
  }
  int endRow = std::min<int>(p.endRow, kAnchorLastRow), endColumn = p.endColumn;
  if (p.endY <= 0) endRow = std::max<int>(endRow - 1, out->startRow);
  if (p.endX <= 0) endColumn = std::max<int>(endColumn - 1, out->startColumn);
  out->endRow = uint16_t(endRow);
  out->endColumn = uint8_t(endColumn);
}

bool ObjectColumnsHidden(const DrawObject* o) {
  RangeBounds r;
  ObjectCellRange(&r, o);
  for (int c = r.startColumn; c <= r.endColumn; ++c) {
    if (ColumnWidthChars(c) != 0) return false;
  }
  return true;
}

int DrawObjectVisible(const DrawObject* o) {
  if (o == nullptr) return 0;
  const DrawObjectPlacement& p = o->placement;
  if (p.mode & kPlacePending) return !ObjectColumnsHidden(o);
  int a, b;
  if ((p.mode & kPlaceModeMask) == kPlaceStretch) {
    a = AnchorOutcode(PlacementStart(p));
    b = AnchorOutcode(PlacementEnd(p));
  } else {
    RangeBounds r;
    ObjectCellRange(&r, o);
    a = AnchorOutcode({r.startRow, r.startColumn, 0, 0});
    b = AnchorOutcode({r.endRow, r.endColumn, 0, 0});
  }
  if (a & b) return 0;
  return !ObjectColumnsHidden(o);
}

int DrawObjectPlacementModeSet(DrawObject* o, int value) {
  static constexpr uint8_t kModes[2] = {kPlaceStretch, kPlaceHang};
  if (o == nullptr || value < 0 || value > 1) return 0;
  o->placement.mode = uint8_t((o->placement.mode & ~kPlaceModeMask) | kModes[value]);
  return 1;
}
