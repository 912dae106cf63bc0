// What the cell store's files share among themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cellstore.h"

namespace cs_detail {

extern ColumnDesc* s_currentColumn;

// The sheet's cell pool, created (and kept in the file's entry) on first use;
// 0 when it cannot be made.
uint16_t SheetPool(unsigned sheet);
// Refreshes the cache when it holds this sheet.
void CacheUpdate(unsigned sheet);
bool Relayout(unsigned sheet, unsigned newColumns, int growColumn, unsigned newBlocks);
bool GrowRun(unsigned sheet, uint16_t& first, uint16_t& count, uint8_t*& data, unsigned row, size_t width, uint8_t tag);
void RetireSlots(unsigned sheet, unsigned col, const RowBlock& old);
void ReleaseRun(unsigned sheet, unsigned col, RowBlock* b);
// The corners of a 10-byte range descriptor, ordered; false when it is not
// a valid range.
bool RangeCorners(const void* desc, unsigned& s0, unsigned& s1, unsigned& c0, unsigned& c1, unsigned& r0,
                  unsigned& r1);
// The first present row at or after `row` in the column (formulas only with
// the flag); false when none.
bool NextPresent(ColumnDesc* d, unsigned row, bool formulasOnly, unsigned& found, CellSlot& slot);
void TidyStateReset();
// True when the recalculation deadline has passed.
bool DeadlinePassed();

}  // namespace cs_detail
