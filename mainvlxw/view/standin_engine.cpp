// Least forms of the engine's structural-edit adjustment and line table:
// with no edit in force every address survives; there is no table to grow.
#include "standin.h"
#include "structedit.h"

VLX_STANDIN(engine) int AddrAdjustStructEdit(CellAddr*) { return 0; }
VLX_STANDIN(engine) int LineTableEnsure(int) { return 0; }

// Without the engine's repaint marks no cell counts as changed for the other
// windows.
#include "changemap.h"
VLX_STANDIN(engine) int SheetsChangedSinceRepaint() { return 0; }
