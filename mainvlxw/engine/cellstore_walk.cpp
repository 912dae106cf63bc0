// Walks of the cell store: a sheet by columns or by rows (time-sliced and
// resumable), a range, a range's values pushed in batches, and the switch
// onto another file's table.
#include <win/kernel.h>

#include "cellstore.h"
#include "cellstore_internal.h"
#include "engine_deps.h"
#include "valstack.h"

namespace cs_detail {

// Starts in the row's own block of 512 rows, so row 600 begins in block 1; in later blocks the
// scan begins at the run's first row. When it returns false, found and slot stay unset.
bool NextPresent(ColumnDesc* d, unsigned row, bool formulasOnly, unsigned& found, CellSlot& slot) {
  if (d->highestRow == kNoRow || row > d->highestRow) return false;
  for (unsigned blk = row >> 9; blk <= d->highestBlock; ++blk) {
    const RowBlock* b = CellColumnBlock(d, blk);
    if (!b->count) continue;
    unsigned end = unsigned(b->first) + b->count;
    for (unsigned r = row > b->first ? row : b->first; r < end; ++r) {
      CellSlot s = CellSlotLoad(b->slots, r - b->first);
      if (!s || (formulasOnly && CellSlotType(s) != kCellFormula)) continue;
      found = r;
      slot = s;
      return true;
    }
  }
  return false;
}


}  // namespace cs_detail

using namespace cs_detail;

namespace {

// Where a stopped column walk resumes: the row after the last cell handed out, so no cell is
// visited twice. One position serves all sheets, so starting a walk of another sheet discards it.
struct ColumnWalkPos {
  bool valid;
  unsigned sheet, col, row;
} s_colPos;

// Only the row is kept here. How far each column has got stays in its walkCursor, which a new row
// walk of the same sheet overwrites.
struct RowWalkPos {
  bool valid;
  unsigned sheet, row;
} s_rowPos;

// Callback results 0 and 1 let the walk go on; other values stop it and are returned. A return of
// 1 therefore means that the time slice ended.
int ColumnOrderWalk(unsigned sheet, uint16_t flags, CellWalkFn fn, void* ctx) {
  unsigned c0 = 0, r0 = 0;
  if ((flags & kWalkResume) && s_colPos.valid && s_colPos.sheet == sheet) {
    c0 = s_colPos.col;
    r0 = s_colPos.row;
  }
  s_colPos.valid = false;
  bool fo = flags & kWalkFormulasOnly;
  for (unsigned c = c0; c < unsigned(kColumnCount); ++c) {
    unsigned row = c == c0 ? r0 : 0;
    for (;;) {
      ColumnDesc* d = CellColumnDesc(sheet, c);  // re-read: the callback may have moved the record
      if (!d) return 0;
      unsigned found;
      CellSlot s;
      if (!NextPresent(d, row, fo, found, s)) break;
      int r = fn(MakeCellAddr(c, sheet, found), s, ctx);
      row = found + 1;
      if (r != 0 && r != 1) {
        s_colPos = {true, sheet, c, row};
        return r;
      }
      if ((flags & kWalkTimeSliced) && RecalcDeadlinePassed(GetTickCount())) {
        s_colPos = {true, sheet, c, row};
        return 1;
      }
    }
  }
  return 0;
}

uint16_t SmallestCursor(unsigned sheet) {
  uint16_t best = kNoRow;
  SheetCellRecord* rec = g_sheetCellTable[sheet].record;
  for (unsigned c = 0; rec && c <= rec->highestColumn; ++c) {
    uint16_t k = CellRecordColumn(rec, c)->walkCursor;
    if (k < best) best = k;
  }
  return best;
}

// Merges the columns by their cursors, each holding the next row its column has to offer. With
// cursors 3, 7 and 3 the walk visits row 3 in the first and third columns, moves both on, and then
// takes the smallest cursor again.
int RowOrderWalk(unsigned sheet, uint16_t flags, CellWalkFn fn, void* ctx) {
  bool fo = flags & kWalkFormulasOnly;
  SheetCellRecord* rec = g_sheetCellTable[sheet].record;
  if (!rec) return 0;
  unsigned cur;
  if ((flags & kWalkResume) && s_rowPos.valid && s_rowPos.sheet == sheet) {
    cur = s_rowPos.row;
  } else {
    uint16_t lastCol;
    CellSheetHighestRow(sheet, &lastCol);
    for (unsigned c = 0; c <= rec->highestColumn; ++c) {
      ColumnDesc* d = CellRecordColumn(rec, c);
      unsigned found;
      CellSlot s;
      d->walkCursor = NextPresent(d, 0, fo, found, s) ? uint16_t(found) : kNoRow;
    }
    cur = SmallestCursor(sheet);
  }
  s_rowPos.valid = false;
  while (cur != kNoRow) {
    for (unsigned c = 0;; ++c) {
      rec = g_sheetCellTable[sheet].record;
      if (!rec || c > rec->highestColumn) break;
      ColumnDesc* d = CellRecordColumn(rec, c);
      if (d->walkCursor > cur) continue;
      CellSlot s = CellFind(MakeCellAddr(c, sheet, cur));
      unsigned found;
      CellSlot next;
      // Moved on before the callback runs: if that stops the walk, resuming at the same row passes
      // over this column and goes on with those whose cursor is still at cur.
      d->walkCursor = NextPresent(d, cur + 1, fo, found, next) ? uint16_t(found) : kNoRow;
      if (!s || (fo && CellSlotType(s) != kCellFormula)) continue;
      int r = fn(MakeCellAddr(c, sheet, cur), s, ctx);
      if (r != 0) {
        s_rowPos = {true, sheet, cur};
        return r;
      }
    }
    cur = SmallestCursor(sheet);
    // The deadline is looked at between rows, so a started row is finished first; a walk with
    // nothing left returns 0 even when time is up.
    if ((flags & kWalkTimeSliced) && cur != kNoRow && RecalcDeadlinePassed(GetTickCount())) {
      s_rowPos = {true, sheet, cur};
      return 1;
    }
  }
  return 0;
}

}  // namespace

int SheetCellWalk(unsigned sheet, int rowOrder, uint16_t flags, CellWalkFn fn, void* ctx) {
  if (sheet >= kSheetCount || !fn) return 0;
  return rowOrder ? RowOrderWalk(sheet, flags, fn, ctx) : ColumnOrderWalk(sheet, flags, fn, ctx);
}

// Keeps no position: any nonzero callback result ends the walk for good, and kWalkTimeSliced and
// kWalkResume have no effect.
int RangeCellWalk(const void* rangeDesc, uint16_t flags, CellWalkFn fn, void* ctx) {
  unsigned s0, s1, c0, c1, r0, r1;
  if (!fn || !RangeCorners(rangeDesc, s0, s1, c0, c1, r0, r1)) return 0;
  bool fo = flags & kWalkFormulasOnly;
  for (unsigned s = s0; s <= s1; ++s) {
    for (unsigned c = c0; c <= c1; ++c) {
      unsigned row = r0;
      for (;;) {
        ColumnDesc* d = CellColumnDesc(s, c);
        if (!d) break;
        unsigned found;
        CellSlot slot;
        if (!NextPresent(d, row, fo, found, slot) || found > r1) break;
        int r = fn(MakeCellAddr(c, s, found), slot, ctx);
        if (r != 0) return r;
        row = found + 1;
      }
      if (!CellColumnDesc(s, c)) break;
    }
  }
  return 0;
}

namespace {
struct PushBatch {
  CellSlot slots[kVsCapacity];
  int n;
  int limit;
};
int CollectForPush(CellAddr, CellSlot s, void* ctx) {
  auto* b = static_cast<PushBatch*>(ctx);
  b->slots[b->n++] = s;
  if (b->n == b->limit) {
    CellPushValuesCounted(b->n, b->slots);
    b->n = 0;
  }
  return 0;
}
}  // namespace

int CellRangeWalkPush(const void* rangeDesc, uint16_t flags, CellWalkFn fn, void* ctx, int batch) {
  // fn and ctx are used only here; without the flag the values are pushed and the caller's
  // callback does not run.
  if (flags & kWalkFormulasOnly) return RangeCellWalk(rangeDesc, kWalkFormulasOnly, fn, ctx);
  PushBatch b;
  b.n = 0;
  b.limit = batch < 1 ? 1 : (batch > kVsCapacity ? kVsCapacity : batch);
  int r = RangeCellWalk(rangeDesc, 0, CollectForPush, &b);
  // Pushes the remainder: 10 cells with a limit of 4 go as 4, 4 and 2.
  if (b.n) CellPushValuesCounted(b.n, b.slots);
  return r;
}

// The caller keeps the returned table for CellStoreSwitchBack. While the flag is set, the cell
// writers record no undo and CellPutStackValue skips the protection check.
SheetCellTableEntry* CellStoreSwitch(SheetCellTableEntry* other) {
  SheetCellTableEntry* saved = g_sheetCellTable;
  g_sheetCellTable = other;
  g_cellStoreSwitched = 1;
  CellCacheReset();
  return saved;
}

void CellStoreSwitchBack(SheetCellTableEntry* saved) {
  g_sheetCellTable = saved;
  g_cellStoreSwitched = 0;
  CellCacheReset();
}
