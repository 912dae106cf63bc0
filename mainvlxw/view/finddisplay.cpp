// The find display: the record that find mode stands on is shown as one
// highlighted row across its table and the cell pointer is kept inside it.
// The worksheet painter reads the record from here; the find indicator
// says which mode the keys go to.
#include "celladdr.h"
#include "pointermove.h"
#include "redisplay.h"
#include "view.h"
#include "viewkeys.h"

namespace {
FindDisplayState g_find{};

// The shown record's cells are painted again, so that its row shows (or
// no longer shows) inverted.
void Repaint(const FindDisplayState& f) {
  if (!f.columns) return;
  const CellAddr end = MakeCellAddr(CellAddrColumn(f.start) + f.columns - 1u, CellAddrSheet(f.start),
                                    CellAddrRow(f.start));
  CellBitmapSetRange(f.start, end);
}
}  // namespace

void FindDisplayEnter() {
  g_find = FindDisplayState{};
  g_find.active = 1;
  ModeIndicatorSet(kModeFind);
}

void FindDisplayLeave() {
  if (!g_find.active) return;
  Repaint(g_find);
  g_find = FindDisplayState{};
  ModeIndicatorSet(kModeReady);
}

void FindDisplayShow(CellAddr rowStart, uint16_t columns) {
  if (columns == 0) columns = 1;
  Repaint(g_find);
  g_find.start = rowStart;
  g_find.columns = columns;
  Repaint(g_find);
  // The pointer keeps its column when that lies in the record, else it
  // goes to the nearer end of the record.
  const unsigned first = CellAddrColumn(rowStart);
  const unsigned last = first + columns - 1u;
  unsigned column = CellAddrColumn(CellPointerAddress());
  if (column < first) column = first;
  if (column > last) column = last;
  CellPointerGoTo(MakeCellAddr(column, CellAddrSheet(rowStart), CellAddrRow(rowStart)));
}

const FindDisplayState& FindDisplayCurrent() { return g_find; }
