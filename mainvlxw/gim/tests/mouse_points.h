// Screen points on the current worksheet pane for tests that drive the
// mouse: the pane's cell area laid out as the mouse handler sees it.
#pragma once

#include <win/user.h>

#include <vector>

#include "cellmetrics.h"
#include "drawobj.h"
#include "objplace.h"
#include "program_keys.h"
#include "view.h"
#include "viewrec.h"

namespace mouse_points {

inline HWND Area() {
  WindowRec* w = CurrentWorksheetWindow();
  return w && w->children ? w->children->area : HWND(0);
}

inline void Layout() { MousePaneLayout(); }

inline POINT AreaPoint(int x, int y) {
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  ClientToScreen(Area(), &p);
  return p;
}

// The screen point in the middle of a cell of the current pane.
inline POINT CellPoint(int column, int row) {
  Layout();
  return AreaPoint(ColumnLeftX(column) + ColumnWidthUnits(column) / 2, RowTopY(row) + WorkRowHeightUnits(row) / 2);
}

// A screen point at a pixel offset from a cell's middle.
inline POINT Near(int column, int row, int dx, int dy) {
  POINT p = CellPoint(column, row);
  p.x = int16_t(p.x + dx);
  p.y = int16_t(p.y + dy);
  return p;
}

inline void ClickAt(POINT p) {
  MouseAt(p, WM_LBUTTONDOWN);
  MouseAt(p, WM_LBUTTONUP);
}

// A double click as the window system reports one: a click, then the second
// press as the double click, and its release.
inline void DoubleClickAt(POINT p) {
  ClickAt(p);
  MouseAt(p, WM_LBUTTONDBLCLK);
  MouseAt(p, WM_LBUTTONUP);
}

// The cells from the first to the last selected by a drag across them.
inline void SelectCells(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  MouseAt(CellPoint(firstColumn, firstRow), WM_LBUTTONDOWN);
  MouseAt(CellPoint(lastColumn, lastRow), WM_MOUSEMOVE);
  MouseAt(CellPoint(lastColumn, lastRow), WM_LBUTTONUP);
}

// The drawn objects of the first sheet, in the layer's order.
inline std::vector<DrawObject*> Objects() {
  std::vector<DrawObject*> out;
  SheetDisplayRec* d = SheetDisplayRecord(0);
  for (DrawObject* o = d != nullptr ? d->objects : nullptr; o != nullptr; o = o->next) out.push_back(o);
  return out;
}

// The screen point in the middle of an object's box on the first sheet.
inline POINT Middle(DrawObject* o) {
  DrawObjectBoundsUpdate(SheetDisplayRecord(0), o);
  return AreaPoint((o->box[0] + o->box[2]) / 2, (o->box[1] + o->box[3]) / 2);
}

}  // namespace mouse_points
