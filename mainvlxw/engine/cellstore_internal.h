// What the cell store's files share among themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cellstore.h"
#include "pool.h"

namespace cs_detail {

extern ColumnDesc* g_currentColumn;

// The sheet's cell pool, created (and kept in the file's entry) on first use;
// 0 when it cannot be made.
uint16_t SheetPool(unsigned sheet);
// Refreshes the cache when it holds this sheet.
void CacheUpdate(unsigned sheet);
bool Relayout(unsigned sheet, unsigned newColumns, int growColumn, unsigned newBlocks);
bool RelayoutBlocks(unsigned sheet, unsigned newColumns, int growColumn, unsigned newBlocks, const uint8_t* highest);
// The bytes allocated for a run of `count` rows of `width` bytes. A run
// grows by eight rows, but its array is allocated in classes (8, 16, 24,
// 32, then alternately half and a third again: 48, 64, 96, 128, ...), so
// that a column filled row by row is copied only when it leaves its class
// rather than every eight rows. The size follows from the count alone:
// every allocation and free of a run, the tidy and the journalled old runs
// go through this, so a run's header always tells its array's size.
inline constexpr unsigned RunClassRows(unsigned rows) {
  if (rows <= 32) return rows;
  unsigned c = 32;
  while (c < rows) c = (c & (c - 1)) ? c / 3 * 4 : c / 2 * 3;
  return c;
}
// The classes of every run a column holds (at most 8,192 rows), by eighths:
// a run's size is asked for on every growth.
struct RunClassTable {
  uint16_t rows[kRowCount / 8 + 1] = {};
  constexpr RunClassTable() {
    for (unsigned k = 0; k <= unsigned(kRowCount) / 8; ++k) rows[k] = uint16_t(RunClassRows(8 * k));
  }
};
inline constexpr RunClassTable kRunClasses{};
inline size_t RunBytes(unsigned count, size_t width) {
  const unsigned rows = (count + 7u) & ~7u;
  size_t bytes = (rows <= unsigned(kRowCount) ? kRunClasses.rows[rows / 8] : RunClassRows(rows)) * width;
  return bytes > kBlockSizeMax ? count * width : bytes;
}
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
// CellStoreTidyRequest made n times.
void TidyRequests(unsigned n);

}  // namespace cs_detail
