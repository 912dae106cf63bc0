// Least forms of the engine's structural-edit adjustment, line table and row
// heights: with no edit in force every address survives; there is no table
// to grow; every row keeps the sheet's default height.
#include "rowheight.h"
#include "standin.h"
#include "structedit.h"

VLX_STANDIN(engine) int AddrAdjustStructEdit(CellAddr*) { return 0; }
VLX_STANDIN(engine) int LineTableEnsure(int) { return 0; }
VLX_STANDIN(engine) uint16_t RowHeightGet(int, int) { return 0; }
