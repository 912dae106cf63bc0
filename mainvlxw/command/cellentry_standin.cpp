// Least forms of the display layer's services that cell entry calls, until
// the display layer gives them.
#include "cellentry_deps.h"
#include "standin.h"

VLX_STANDIN(view) void CellPointerMovePending() {}
