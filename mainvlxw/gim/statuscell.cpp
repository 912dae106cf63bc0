// The row height the status bar's cell-size item shows: the display layer
// answers row heights of its working sheet, so the cell's sheet is made the
// working one first.
#include "cellmetrics.h"
#include "statusbar_internal.h"
#include "view.h"

int16_t sb::RowHeightOf(int sheet, int row) {
  if (WorkSheetSelect(sheet) != 0) return -1;
  return WorkRowHeightGet(row);
}
