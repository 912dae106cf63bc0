// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "vlxassert.h"
#include "cellwrite.h"
#include "formula.h"
#include "recalc.h"
#include "valstack.h"
#include "standin.h"

// The chain of formula cells.
VLX_TEST_DOUBLE FormulaCellHeader* g_formulaHead = nullptr;
VLX_TEST_DOUBLE FormulaCellHeader* g_formulaTail = nullptr;
VLX_TEST_DOUBLE uint32_t g_formulaCount = 0;

VLX_TEST_DOUBLE void CellNoteChanged(CellAddr a) { (void)a; }
VLX_TEST_DOUBLE bool CellNotesWatched() { return false; }
VLX_TEST_DOUBLE void CellNotesChanged(const CellAddr* cells, unsigned n) {
  for (unsigned i = 0; i < n; ++i) CellNoteChanged(cells[i]);
}
VLX_TEST_DOUBLE void CellNotesChangedFresh(const CellAddr* cells, unsigned n) { CellNotesChanged(cells, n); }

// Until recalculation runs, a stored formula is evaluated at once.
VLX_TEST_DOUBLE void FormulaCellEval(CellAddr a, FormulaCellHeader* h) {
  // The caller's home cell is put back at the end, so an evaluation started inside another one
  // leaves the outer home unchanged.
  CellAddr saved = g_evalHome;
  g_evalHome = a;
  FormulaEval(FormulaCode(h));
  long double v = 0;
  bool number = VsTopType() == kVsNumber;
  if (number) {
    v = 0;
    // The number is popped from a copy, because FormulaResultStore below takes the value itself
    // off the stack.
    VsDup();
    VsPopFloat10(&v);
  }
  FormulaResultStore(h);
  // A result that is not a number must drop the cached entry, or a formula reading this cell could
  // still get an earlier number.
  if (number) EvalResultCacheSet(a, v); else EvalResultCacheInvalidate(a);
  h->flags &= uint8_t(~kFormulaFlagNeedsEval);
  g_evalHome = saved;
}

VLX_TEST_DOUBLE void FormulaChainAppend(FormulaCellHeader* h) {
  h->next = nullptr;
  h->prev = g_formulaTail;
  // In an empty chain the tail is null, so h becomes the head as well as the tail.
  if (g_formulaTail) g_formulaTail->next = h; else g_formulaHead = h;
  g_formulaTail = h;
  ++g_formulaCount;
}

VLX_TEST_DOUBLE void FormulaChainUnlink(FormulaCellHeader* h) {
  // Only the head may lack a previous cell. As the links are cleared below, unlinking the same
  // cell twice fails this check.
  VLX_ASSERT(g_formulaCount > 0 && (h->prev != nullptr || g_formulaHead == h),
             "unlinking a formula that is not in the chain");
  if (h->prev) h->prev->next = h->next; else if (g_formulaHead == h) g_formulaHead = h->next;
  // With A, B, C chained, removing C moves the tail back to B; removing a sole cell leaves both
  // ends null.
  if (h->next) h->next->prev = h->prev; else if (g_formulaTail == h) g_formulaTail = h->prev;
  h->prev = h->next = nullptr;
  --g_formulaCount;
}

VLX_TEST_DOUBLE int RecalcNow(int force) {
  (void)force;
  return 0;
}

VLX_TEST_DOUBLE void RecalcOrderRebuildRequest(uint16_t flags) { (void)flags; }
