// Least working forms of the display layer's, the command engine's and the
// macro recorder's services that cell entry calls; weak, so that the real
// ones replace them.
#include "cellentry_deps.h"

__attribute__((weak)) void ViewChangeFinish() {}
__attribute__((weak)) void CellPointerMovePending() {}
