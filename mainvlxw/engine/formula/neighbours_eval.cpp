// Least working forms of the services of other layers that the evaluator and
// the cell writers use: the cell pointer rests on A1 of sheet 0 (no
// worksheet window exists), the database's record row
// stays 0 and a table passes the database check by its worksheet-range
// mark, and a range of another file maps through the sheet span of the file
// when it is open. All weak, so the owners' definitions replace them.
#include "extfile.h"
#include "feval_neighbours.h"

#define VLX_WEAK __attribute__((weak))


VLX_WEAK uint16_t DbCurrentRecordRow = 0;

VLX_WEAK int DbTableCheck(const void* table) {
  if (!table) return 0;
  const auto* w = static_cast<const uint8_t*>(table);
  return uint16_t(w[0] | (w[1] << 8)) == kDbTableMark ? 1 : 0;
}

VLX_WEAK int ExtRangeMap(RangeDesc* range, int16_t file) {
  int last = 0;
  int first = ExtFileSheetSpan(file, &last);
  // A file that is not open keeps its own sheet numbers in its linked-file
  // record: nothing to move (what its file on disk holds is not known here).
  if (first < 0) return 1;
  uint8_t span = uint8_t(last - first);
  unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  if (span < s0 || span < s1) return 0;
  range->start = MakeCellAddr(CellAddrColumn(range->start), s0 + unsigned(first), CellAddrRow(range->start));
  range->end = MakeCellAddr(CellAddrColumn(range->end), s1 + unsigned(first), CellAddrRow(range->end));
  return 1;
}
