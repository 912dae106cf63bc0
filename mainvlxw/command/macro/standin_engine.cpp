// Without a structural edit in force every address survives.
#include "standin.h"
#include "structedit.h"

VLX_STANDIN(engine) int AddrAdjustStructEdit(CellAddr*) { return 0; }
