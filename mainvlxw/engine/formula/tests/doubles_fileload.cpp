// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstring>
#include "extfile.h"
#include "feval_neighbours.h"
#include "formula_fileload.h"
#include "standin.h"

VLX_TEST_DOUBLE int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  (void)direction;
  if (!source || !dest || room <= 0) return 0;
  size_t n = std::strlen(source);
  if (n + 1 > size_t(room)) return 0;
  std::memmove(dest, source, n + 1);
  return 1;
}

// A range of another file mapped through that file's sheet span when it is
// open; a file that is not open keeps its own sheet numbers.
VLX_TEST_DOUBLE int ExtRangeMap(RangeDesc* range, int16_t file) {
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
