// Screen points on the current worksheet pane for tests that drive the
// mouse: the pane's cell area laid out as the mouse handler sees it.
#pragma once

#include <win/user.h>

#include "cellmetrics.h"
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

}  // namespace mouse_points
