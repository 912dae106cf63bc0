// Least form of the engine's line table: there is no table to grow.
#include "standin.h"
#include "structedit.h"

VLX_STANDIN(engine) int LineTableEnsure(int) { return 0; }

// Without the engine's repaint marks no cell counts as changed for the other
// windows.
#include "changemap.h"
VLX_STANDIN(engine) int SheetsChangedSinceRepaint() { return 0; }
