// Least working forms of the engine's later layers (recalculation, range
// names, linked files, change maps, attributes) and of the display layer.
// Weak, so the real services replace them.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"

__attribute__((weak)) void FormulaRetouch(CellAddr) { ++g_standIn.retouched; }
__attribute__((weak)) int NameDelete(void*, int) { return 0; }
__attribute__((weak)) void AnyFileItemRefresh(void*) {}
__attribute__((weak)) void ValueNameRelease(uint32_t) {}

// Linked files: only counted.
__attribute__((weak)) int LinkedFileRequire(int16_t) {
  ++g_standIn.linkedRequired;
  return 0;
}
__attribute__((weak)) void LinkedFileRelease(uint16_t) { ++g_standIn.linkedReleased; }
__attribute__((weak)) int LinkedFileRangeAdd(int16_t, const void*, uint16_t, uint16_t* number) {
  ++g_standIn.linkedRequired;
  if (number) *number = 0;
  return 0;
}
__attribute__((weak)) int LinkedFileNamesLoad(int16_t) { return 0; }
__attribute__((weak)) void* ArgLinkedFile(const void*) { return nullptr; }


__attribute__((weak)) void ViewMarkChanged() {}
__attribute__((weak)) void DrawObjectsRefreshAll() {}
__attribute__((weak)) int SheetWindowState(void*) { return 0; }
__attribute__((weak)) void SheetWindowInvalidate(void*, int) { ++g_standIn.windowsInvalidated; }
__attribute__((weak)) void ClockShowAgain() {}
__attribute__((weak)) void FormatDateTemplatesDrop() {}
__attribute__((weak)) void FormatTimeTemplatesDrop() {}
__attribute__((weak)) void FormatCurrencyListed(int) {}
__attribute__((weak)) void LinksRangeChanged(uint16_t, intptr_t) { ++g_standIn.linksChanged; }


// Without the cell writers a cell is taken out of the store without undo.
__attribute__((weak)) int CellEraseAt(CellAddr a) {
  CellSlot s = CellSlotRemove(a, 0);
  if (s != 0 && !CellSlotIsPacked(s)) CellBodyFree(CellSlotBody(s));
  return 0;
}
