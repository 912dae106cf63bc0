// Least working forms of the services of the display, file and property
// layers that the calculation layer calls; weak, so that the real services
// replace them.
#include "calc_deps.h"

__attribute__((weak)) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
__attribute__((weak)) void FileNameListsWalk(RefRecordVisitFn) {}
__attribute__((weak)) void RecalcEndedNotice() {}
