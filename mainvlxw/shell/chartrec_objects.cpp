// The drawn objects of the open files told to refresh, file by file from
// each file's first sheet, and printed over a block of cells. Apart from the
// chart record services, which the file layer's readers do not need.
#include <win/wintypes.h>

#include "cellmetrics.h"
#include "chartset.h"
#include "namedobj.h"
#include "objplace.h"
#include "chartsvc.h"
#include "dispsvc.h"
#include "openfile.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"

int FileChartObjectsRefresh(int16_t file) {
  const int remembered = WorkSheetNumber();
  if (WorkSheetSelect(FileFirstSheet(file)) == 0 && SheetIsFirstOfFile())
    NamedObjectsEach(CurrentFormatSet, [](NamedDisplayObject* o) { ChartObjectRefresh(o, kRefreshRedraw | kRefreshElements); });
  WorkSheetSelect(remembered);
  return 0;
}

namespace {
int RefreshOne(int16_t file) { return FileChartObjectsRefresh(file) == 0 ? 1 : 0; }
}  // namespace

void FilesGraphObjectsNotify() { FileForEach(RefreshOne); }

void SheetObjectsPrint(const RECT* area, int firstRow, int firstColumn, int lastRow, int lastColumn, uint16_t flags) {
  // The block's corners from the sheet's first cell: rows in points, columns
  // in characters scaled to the page.
  auto across = [](int columns) { return int32_t(PrintScaleUnits(int16_t(ColumnSpanChars(0, columns)))); };
  const int32_t x0 = across(firstColumn), y0 = RowSpanHeight(0, firstRow);
  const int32_t x1 = across(lastColumn + 1), y1 = RowSpanHeight(0, lastRow + 1);
  SheetDisplayRec* d = SheetDisplayRecord(WorkSheetNumber());
  if (d == nullptr || d->objects == nullptr) return;
  PrintOutputHooks& hooks = PrintOutputHooksGet();
  if (hooks.begin) hooks.begin();
  if (hooks.origin) hooks.origin(x0, y0, x1, y1);
  ObjectLayerBlockSet(firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1);
  ObjectsRedrawPass(d, area, flags);
  if (hooks.end) hooks.end();
}
