// Least working forms of the display layer's, the command engine's and the
// macro recorder's services that cell entry calls; weak, so that the real
// ones replace them.
#include "cellentry_deps.h"

__attribute__((weak)) void ViewChangeFinish() {}
__attribute__((weak)) void CellPointerMovePending() {}
__attribute__((weak)) void RecordMacroKey(uint16_t) {}
// For this library's own tests, which link without the display layer; in the
// program the display layer's mode indicator answers.
__attribute__((weak)) uint16_t ModeIndicatorSet(uint16_t) { return 1; }
