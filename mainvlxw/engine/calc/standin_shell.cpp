// Least working forms of the scheduler's registration and queries, the
// status indicators, the change maps and the file, chart and structural-edit
// notices that recalculation calls, and the cell writers' erase; weak, so
// the real services replace them.
#include "calc_deps.h"
#include "cellstore.h"
#include "recalc.h"
#include "standin.h"

__attribute__((weak)) int CurrentContextType() { return 0; }
__attribute__((weak)) uint16_t g_displayRecalcFlag = 0;
__attribute__((weak)) uint16_t g_shellIdleRecalcOnly = 0;
__attribute__((weak)) uint16_t g_shellRecalcFlag = 0;
__attribute__((weak)) uint16_t g_chartRefreshWanted = 0;

