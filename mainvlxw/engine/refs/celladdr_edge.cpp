// The END-key search: from an empty cell to the next filled one, from a
// filled cell to the last filled one before an empty cell, along a column,
// a row or the current file's sheets.
#include "celladdr.h"
#include "cellstore.h"
#include "changemap.h"
#include "refs_neighbours.h"

namespace {
constexpr int kLastRow = 8191;
constexpr int kLastColumn = 255;

bool Filled(unsigned col, unsigned sheet, unsigned row) { return CellContentClass(MakeCellAddr(col, sheet, row)) != 0; }

// Steps from `from` towards `limit` (inclusive) by `step` while the
// predicate of the next position holds the seek's sense: seeking the last
// filled cell stops before the first empty one, seeking a filled cell stops
// on it. Nothing found leaves the limit.
template <typename Test>
int Seek(int from, int limit, int step, bool lastFilled, Test filled) {
  int at = from;
  while (at != limit) {
    const int next = at + step;
    if (lastFilled) {
      if (!filled(next)) return at;
    } else if (filled(next)) {
      return next;
    }
    at = next;
  }
  return limit;
}
}  // namespace

CellAddr CellEdgeFind(int direction, CellAddr a) {
  const bool lastFilled = g_endFilledFlag != 0;
  const unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a);
  const int row = int(CellAddrRow(a));
  switch (direction) {
    case 1: {   // left
      int from = int(col);
      const uint16_t high = CellSheetHighestColumn(sheet);
      const int beyond = high == 0xFFFF ? 0 : int(high) + 1;
      if (!lastFilled && from > beyond) from = beyond;
      const int c = Seek(from, 0, -1, lastFilled, [&](int c) { return Filled(unsigned(c), sheet, unsigned(row)); });
      return MakeCellAddr(unsigned(c), sheet, unsigned(row));
    }
    case 2: {   // down
      if (row >= kLastRow) return MakeCellAddr(col, sheet, kLastRow);
      uint16_t r = uint16_t(row);
      if (lastFilled) {
        // The first empty row below ends the block; none: the block runs
        // to the sheet's end.
        if (CellNextInColumn(sheet, col, &r, kSeekEmpty)) return MakeCellAddr(col, sheet, unsigned(r) - 1);
        return MakeCellAddr(col, sheet, kLastRow);
      }
      if (CellNextInColumn(sheet, col, &r, 0)) return MakeCellAddr(col, sheet, r);
      return MakeCellAddr(col, sheet, kLastRow);
    }
    case 3: {   // right
      const int c = Seek(int(col), kLastColumn, 1, lastFilled, [&](int c) {
        return Filled(unsigned(c), sheet, unsigned(row));
      });
      return MakeCellAddr(unsigned(c), sheet, unsigned(row));
    }
    case 4: {   // up
      const int from = row > kLastRow ? kLastRow : row;
      const int r = Seek(from, 0, -1, lastFilled, [&](int r) { return Filled(col, sheet, unsigned(r)); });
      return MakeCellAddr(col, sheet, unsigned(r));
    }
    case 6:
    case 8: {   // previous and next sheet, within the current file
      const int16_t file = CurrentFile();
      const int first = FileFirstSheet(file), last = FileLastSheet(file);
      int from = int(sheet);
      if (from < first) from = first;
      if (from > last) from = last;
      const int s = direction == 6 ? Seek(from, first, -1, lastFilled, [&](int s) {
        return Filled(col, unsigned(s), unsigned(row));
      })
                                   : Seek(from, last, 1, lastFilled, [&](int s) {
                                       return Filled(col, unsigned(s), unsigned(row));
                                     });
      return MakeCellAddr(col, unsigned(s), unsigned(row));
    }
    default:
      return a;
  }
}
