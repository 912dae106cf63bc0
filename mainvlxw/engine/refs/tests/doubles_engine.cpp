// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "cellwrite.h"
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

VLX_TEST_DOUBLE int CellContentClass(CellAddr a) { return CellSlotType(CellFind(a)) == 0 ? 0 : 1; }

// Without the cell writers the value is only taken off the stack.
VLX_TEST_DOUBLE int CellPutStackValue(CellAddr) {
  VsDropOne();
  return 0;
}

VLX_TEST_DOUBLE int RangeChangeBegin(const void*, uint16_t) { return 0; }

VLX_TEST_DOUBLE void RangeChangeEnd() {}

VLX_TEST_DOUBLE void RecalcNoteChange() {}

VLX_TEST_DOUBLE void RefRecordChanged(void* record) { RefRecordTouched(record); }

VLX_TEST_DOUBLE void RefRecordTouched(void* record) {
  if (record) static_cast<uint8_t*>(record)[0] |= 0x80;
  ++g_standIn.touched;
}

// The scheduler keeps the pending bits; without it a request is only noted.
VLX_TEST_DOUBLE int ScheduleTask(uint16_t n) {
  static uint16_t pending;
  if (n < 16) pending = uint16_t(pending | (1u << n));
  return 0;
}

// Without the cell writers a cell is taken out of the store without undo.
VLX_TEST_DOUBLE int CellErase(CellAddr a) {
  CellSlot s = CellSlotRemove(a, 0);
  if (s != 0 && !CellSlotIsPacked(s)) CellBodyFree(CellSlotBody(s));
  return 0;
}

// The link tables' broadcast: counted, so that a test sees it was made.
VLX_TEST_DOUBLE void LinksRangeChanged(uint16_t, intptr_t) { ++g_standIn.linksChanged; }

// The outside-database layer: no value name stands for a table.
VLX_TEST_DOUBLE void ValueNameRelease(uint32_t) {}
