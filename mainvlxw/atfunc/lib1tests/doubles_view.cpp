// Test doubles of the display layer and the file list for the @function
// library's own tests: one pane whose top-left cell is A1, columns of
// width 9, the READY mode, no open file records.
#include "openfile.h"
#include "pointermove.h"
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE CellAddr TopLeftCellAddress() { return MakeCellAddr(0, 0, 0); }
VLX_TEST_DOUBLE int SheetColumnWidthSum(int, int, int n) { return 9 * n; }
VLX_TEST_DOUBLE uint16_t ModeIndicatorGet() { return 0; }
VLX_TEST_DOUBLE int FileCount() { return 1; }
VLX_TEST_DOUBLE OpenFileRec* FileLookup(int16_t) { return nullptr; }
