// Least working forms of the scheduler's registration and queries, the
// status indicators, the change maps and the file, chart and structural-edit
// notices that recalculation calls, and the cell writers' erase; weak, so
// the real services replace them.
#include "calc_deps.h"
#include "cellstore.h"
#include "recalc.h"
#include "standin.h"

namespace {
CalcTaskRoutine g_routines[16];
}

__attribute__((weak)) void TaskSet(uint16_t n, CalcTaskRoutine routine) {
  if (n < 16) g_routines[n] = routine;
}
__attribute__((weak)) int TasksPending() { return 0; }
__attribute__((weak)) int CurrentContextType() { return 0; }
__attribute__((weak)) uint16_t g_displayRecalcFlag = 0;
__attribute__((weak)) uint16_t g_shellIdleRecalcOnly = 0;
__attribute__((weak)) uint16_t g_shellRecalcFlag = 0;
__attribute__((weak)) uint16_t g_chartRefreshWanted = 0;
// Without the shell's chart record services no chart is refreshed.
VLX_STANDIN(shell) void GraphRefreshRequest() {}

// The cell writers' erase, for the range-change bracket (flag 4).
__attribute__((weak)) int CellErase(CellAddr a) {
  const CellSlot s = CellSlotRemove(a, 1);
  if (s && CellSlotType(s) == kCellFormula) FormulaChainUnlink(static_cast<FormulaCellHeader*>(CellSlotBody(s)));
  if (s && !CellSlotIsPacked(s)) CellBodyFree(CellSlotBody(s));
  if (s) CellNoteChanged(a);
  return 0;
}
