// The formatting layer keeps no per-sheet formatting state yet: a sheet
// whose row heights changed has nothing there to redo.
#include "fmtsheet.h"
#include "standin.h"

VLX_STANDIN(print) void SheetMarkFormatChanged(int) {}
