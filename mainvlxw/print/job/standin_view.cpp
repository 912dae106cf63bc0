// Least forms of the display layer's services that the print engine calls
// until the display builds them: no range is selected.
#include "dispprint.h"
#include "standin.h"

// No range is selected in the sheet until the display layer keeps one.
VLX_STANDIN(view) RangeBounds SelectionBoundsGet() {
  RangeBounds b;
  b.startColumn = b.startSheet = b.endColumn = b.endSheet = 0xFF;
  b.startRow = b.endRow = 0xFFFF;
  return b;
}
VLX_STANDIN(view) void SelectionPackedGet(CellAddr* start, CellAddr* end) {
  if (start) *start = 0;
  if (end) *end = 0;
}
