// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "calc_deps.h"
#include "cellstore.h"
#include "recalc.h"
#include "standin.h"

namespace {
TaskRoutine g_routines[16];
}

// The cell writers' erase, for the range-change bracket (flag 4).
VLX_TEST_DOUBLE int CellErase(CellAddr a) {
  const CellSlot s = CellSlotRemove(a, 1);
  if (s && CellSlotType(s) == kCellFormula) FormulaChainUnlink(static_cast<FormulaCellHeader*>(CellSlotBody(s)));
  if (s && !CellSlotIsPacked(s)) CellBodyFree(CellSlotBody(s));
  if (s) CellNoteChanged(a);
  return 0;
}

// Without the shell's chart record services no chart is refreshed.
VLX_TEST_DOUBLE void GraphRefreshRequest() {}

VLX_TEST_DOUBLE void TaskSet(uint16_t n, TaskRoutine routine) {
  if (n < 16) g_routines[n] = routine;
}

VLX_TEST_DOUBLE int TasksPending() { return 0; }
