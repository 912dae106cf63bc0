// Least working forms of change tracking and recalculation for the cell
// writers: the chain of formula cells, change notes that do nothing, and a
// formula evaluated at once when it is stored. All weak, so the
// recalculation layer's own definitions replace them.
#include "vlxassert.h"
#include "cellwrite.h"
#include "formula.h"
#include "recalc.h"
#include "valstack.h"

#define VLX_WEAK __attribute__((weak))

VLX_WEAK FormulaCellHeader* g_formulaHead = nullptr;
VLX_WEAK FormulaCellHeader* g_formulaTail = nullptr;
VLX_WEAK uint32_t g_formulaCount = 0;





