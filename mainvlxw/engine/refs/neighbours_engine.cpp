// Least working forms of the engine's later layers (recalculation, range
// names, linked files, change maps, attributes) and of the display layer.
// Weak, so the real services replace them.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"

__attribute__((weak)) void RefRecordTouched(void* record) {
  if (record) static_cast<uint8_t*>(record)[0] |= 0x80;
  ++g_standIn.touched;
}
__attribute__((weak)) void RefRecordChanged(void* record) { RefRecordTouched(record); }
__attribute__((weak)) void RecalcNoteChange() {}
__attribute__((weak)) int RangeChangeBegin(const void*, uint16_t) { return 0; }
__attribute__((weak)) void RangeChangeEnd() {}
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

__attribute__((weak)) int CellContentClass(CellAddr a) { return CellSlotType(CellFind(a)) == 0 ? 0 : 1; }
// Without the cell writers the value is only taken off the stack.
__attribute__((weak)) int CellPutStackValue(CellAddr) {
  VsDropOne();
  return 0;
}

__attribute__((weak)) void ViewMarkChanged() {}
__attribute__((weak)) void DrawObjectsRefreshAll() {}
__attribute__((weak)) int SheetWindowState(void*) { return 0; }
__attribute__((weak)) void SheetWindowInvalidate(void*, int) { ++g_standIn.windowsInvalidated; }
__attribute__((weak)) void ClockShowAgain() {}
__attribute__((weak)) void FormatDateTemplatesDrop() {}
__attribute__((weak)) void FormatTimeTemplatesDrop() {}
__attribute__((weak)) void FormatCurrencyListed(int) {}
__attribute__((weak)) void LinksRangeChanged(uint16_t, intptr_t) { ++g_standIn.linksChanged; }

// The scheduler keeps the pending bits; without it a request is only noted.
__attribute__((weak)) int ScheduleTask(uint16_t n) {
  static uint16_t pending;
  if (n < 16) pending = uint16_t(pending | (1u << n));
  return 0;
}

// Without the cell writers a cell is taken out of the store without undo.
__attribute__((weak)) int CellEraseAt(CellAddr a) {
  CellSlot s = CellSlotRemove(a, 0);
  if (s != 0 && !CellSlotIsPacked(s)) CellBodyFree(CellSlotBody(s));
  return 0;
}
