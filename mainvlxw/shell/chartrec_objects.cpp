// The drawn objects of the open files told to refresh, file by file from
// each file's first sheet. Apart from the chart record services, which the
// file layer's readers do not need.
#include "chartset.h"
#include "namedobj.h"
#include "objplace.h"
#include "chartsvc.h"
#include "dispsvc.h"
#include "openfile.h"
#include "view.h"

int FileChartObjectsRefresh(int16_t file) {
  const int remembered = WorkSheetNumber();
  if (WorkSheetSelect(FileFirstSheet(file)) == 0 && SheetIsFirstOfFile())
    for (void* o = DrawObjectFirst(file); o != nullptr; o = DrawObjectNext(o)) ChartObjectRefresh(static_cast<NamedDisplayObject*>(o), kRefreshRedraw | kRefreshElements);
  WorkSheetSelect(remembered);
  return 0;
}

namespace {
int RefreshOne(int16_t file) { return FileChartObjectsRefresh(file) == 0 ? 1 : 0; }
}  // namespace

void FilesGraphObjectsNotify() { FileForEach(RefreshOne); }
