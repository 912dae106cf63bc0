// Least form of the engine's line table: there is no table to grow.
#include "standin.h"
#include "structedit.h"

VLX_STANDIN(engine) int LineTableEnsure(int) { return 0; }

