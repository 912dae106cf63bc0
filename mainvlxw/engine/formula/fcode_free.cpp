// Release of the range operands of code that is discarded.
#include "fcode.h"
#include "formula_neighbours.h"

void FormulaOperandRelease(void* record) {
  auto* rec = static_cast<uint8_t*>(record);
  if (!rec) return;
  if ((rec[0] & 0x0F) == kRefIndirect) RefUseDrop(rec, 4);
  RefRecordRelease(-1, rec);
}

void FormulaFreeOperands(int fileId, uint8_t* code) {
  (void)fileId;
  if (!code) return;
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p != kFcRange) continue;
    FormulaOperandRelease(CodeRecord(p));
    // The operand no longer holds the record: a second release finds none.
    CodePutLong(p + 1, 0);
  }
}
