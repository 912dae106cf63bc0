// Stand-in for the engine's changed-cell bitmaps of a range: nothing is
// marked until the engine has them.
#include "celladdr.h"
#include "standin.h"

VLX_STANDIN(engine) void CellBitmapSetRange(CellAddr, CellAddr) {}
