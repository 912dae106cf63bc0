// The cell store's tidy: trims slot runs to the rows in use and gives empty
// runs back, in 150 ms slices (task 11) or all at once (task 2 and
// CellStoreTidyNow). Space is never given back during the change itself.
#include <cstring>

#include <win/kernel.h>

#include "cellstore.h"
#include "cellstore_internal.h"
#include "engine_deps.h"
#include "msgnum.h"
#include "pool.h"

uint16_t g_cellTidyRequests = 0;
uint16_t g_cellTidyErasures = 0;

namespace {

constexpr uint32_t kTidySliceMs = 150;

unsigned s_tidySheet = 0;
unsigned s_tidyColumn = 0;
uint16_t s_tidyError = 0;
uint32_t s_tidyDeadline = 0;

// Trims every run of one column: leading empty rows in whole groups of
// eight and trailing empty rows beyond the multiple of eight that follows
// the last cell are cut; a run without cells is released. 0 or 9218.
uint16_t TrimColumn(unsigned sheet, unsigned col) {
  ColumnDesc* d = CellColumnDesc(sheet, col);
  if (!d) return 0;
  for (unsigned blk = 0; blk <= d->highestBlock; ++blk) {
    RowBlock* b = CellColumnBlock(d, blk);
    if (!b->count) continue;
    int i0 = -1, i1 = -1;
    for (unsigned i = 0; i < b->count; ++i) {
      if (CellSlotLoad(b->slots, i)) {
        if (i0 < 0) i0 = int(i);
        i1 = int(i);
      }
    }
    if (i0 < 0) {
      cs_detail::ReleaseRun(sheet, col, b);
      continue;
    }
    unsigned newFirst = b->first + (unsigned(i0) & ~7u);
    unsigned newEnd = b->first + (unsigned(i1) & ~7u) + kRunStep;
    if (newFirst == b->first && newEnd == unsigned(b->first) + b->count) continue;
    uint16_t pool = cs_detail::SheetPool(sheet);
    // The trimmed run gets an array of its own size class; the old one,
    // sized by the old count, goes to the journal.
    const size_t kept = (newEnd - newFirst) * sizeof(CellSlot);
    const size_t bytes = cs_detail::RunBytes(newEnd - newFirst, sizeof(CellSlot));
    auto* fresh = pool ? static_cast<uint8_t*>(PoolAlloc(pool, uint16_t(bytes), kTagSlotArray)) : nullptr;
    if (!fresh) return msg::kOutOfMemory;
    std::memcpy(fresh, b->slots + (newFirst - b->first) * sizeof(CellSlot), kept);
    std::memset(fresh + kept, 0, bytes - kept);
    RowBlock old = *b;
    b->first = uint16_t(newFirst);
    b->count = uint16_t(newEnd - newFirst);
    b->slots = fresh;
    cs_detail::RetireSlots(sheet, col, old);
  }
  d->flags &= uint8_t(~kColNeedsTidy);
  if (d->highestRow == kNoRow) d->flags &= uint8_t(~kColHasSlots);
  return 0;
}

// 0 when the tidy is complete, 1 when its slice ended, 9218 when memory ran
// out (the position is kept).
uint16_t TidyRun(bool sliced, bool atOnce) {
  for (unsigned s = s_tidySheet; s < unsigned(kSheetCount); ++s) {
    if (int(s) > g_cellHighestSheetWithRecord) break;
    SheetCellRecord* r = g_sheetCellTable[s].record;
    unsigned c = s == s_tidySheet ? s_tidyColumn : 0;
    for (; r && c <= r->highestColumn; ++c) {
      ColumnDesc* d = CellRecordColumn(r, c);
      if (!(d->flags & kColHasSlots) || (!atOnce && !(d->flags & kColNeedsTidy))) continue;
      uint16_t rc = TrimColumn(s, c);
      if (rc) {
        s_tidySheet = s;
        s_tidyColumn = c;
        s_tidyError = rc;
        return rc;
      }
      r = g_sheetCellTable[s].record;
      if (sliced && int32_t(GetTickCount() - s_tidyDeadline) >= 0) {
        s_tidySheet = s;
        s_tidyColumn = c + 1;
        return 1;
      }
    }
  }
  s_tidySheet = 0;
  s_tidyColumn = 0;
  g_cellTidyRequests = 0;
  g_cellTidyErasures = 0;
  return 0;
}

}  // namespace

namespace cs_detail {
void TidyStateReset() {
  s_tidySheet = 0;
  s_tidyColumn = 0;
  s_tidyError = 0;
  g_cellTidyRequests = 0;
  g_cellTidyErasures = 0;
}

void TidyRequests(unsigned n) {
  if (n == 0) return;
  if (g_recalcBackground) {
    g_cellTidyRequests = uint16_t(g_cellTidyRequests + n);
    RequestTask(kTaskTidyNow);
    return;
  }
  // One of the n requests finds the count at 0 when it starts there or
  // wraps through it on the way.
  const unsigned before = g_cellTidyRequests;
  g_cellTidyRequests = uint16_t(before + n);
  if (before == 0 || before + n > 0x10000u) RequestTask(kTaskTidySliced);
}
}  // namespace cs_detail

void CellStoreTidyRequest() {
  if (g_recalcBackground) {
    ++g_cellTidyRequests;
    RequestTask(kTaskTidyNow);
    return;
  }
  if (g_cellTidyRequests++ == 0) RequestTask(kTaskTidySliced);
}

void CellStoreTidyTask(uint16_t task) {
  if (task == kTaskTidyNow) {
    TidyRun(false, true);
    RequestTask(kTaskTidySliced);
    return;
  }
  s_tidyDeadline = GetTickCount() + kTidySliceMs;
  if (TidyRun(true, false) != 0) RequestTask(kTaskTidySliced);
}

uint16_t CellStoreTidyNow() {
  s_tidyError = 0;
  uint16_t rc = TidyRun(false, true);
  if (rc == 0) return 0;
  RequestTask(kTaskTidySliced);
  return s_tidyError;
}
