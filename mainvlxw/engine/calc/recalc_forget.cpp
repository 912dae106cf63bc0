// The store frees every formula body at once when it is cleared: the chain
// and the recalculation state that points into it go with them.
#include "recalc.h"

#include "celltypes.h"

extern FormulaCellHeader* g_formulaHead;
extern FormulaCellHeader* g_formulaTail;

void FormulaChainForget() {
  g_formulaHead = g_formulaTail = nullptr;
  RecalcStateReset();
}
