// The row height the status bar's cell-size item shows.
#include "cellmetrics.h"
#include "statusbar_internal.h"

int16_t sb::RowHeightOf(int row) { return WorkRowHeightGet(row); }
