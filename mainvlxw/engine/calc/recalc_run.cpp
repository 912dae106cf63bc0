// The recalculation driver: runs in the foreground or in 150 ms slices
// through the scheduler's tasks, the orders by column and by row, the end
// notifications with the range watches, and the range-change bracket.
#include <cstring>
#include <new>
#include <vector>
#include "msgnum.h"

#include <win/kernel.h>

#include "calc_deps.h"
#include "cellwrite.h"
#include "cellstore.h"
#include "events.h"
#include "recalc.h"
#include "recalc_internal.h"
#include "slots.h"
#include "undo.h"

using namespace calc;

namespace {

// Evaluates what is pending, at once through RecalcNow or, when recalculation is automatic, in
// slices through RecalcSlice; both use RecalcRun. Progress is kept in g_recalc, so a slice that
// runs out of time returns 1, the task is requested again and the next slice goes on from there. A
// finished run leaves its marks for RecalcEndNotify, which lets the watches in g_watches read them
// before it clears them. Changes to a whole range are made between RangeChangeBegin and
// RangeChangeEnd, which pass the range and the undo state to each other through g_recalc as well.
RangeCalcWatch* g_watches = nullptr;

// Runs fn with the undo journal's background flag set, so that entries of a
// background task join the command's journal and never start one.
template <typename Fn>
uint16_t InBackground(Fn fn) {
  uint16_t* flag = UndoBackgroundFlag();
  const uint16_t saved = flag ? *flag : 0;
  if (flag) *flag = 1;
  const uint16_t r = fn();
  // The former value goes back, not 0, so a nested call leaves the flag set for the outer one.
  if (flag) *flag = saved;
  return r;
}

// Drops the request for a recalculation. walkFlags stays as it is, because the watches still have
// to read it in RecalcEndNotify.
void RecalcEnd() {
  RecalcState& r = g_recalc;
  r.pending = 0;
  r.firstChange = 0;
  r.suppressedChange = 0;
  g_shellRecalcFlag = 0;
  IndicatorFlagsChange(0, 1 | 2);
}

// A box holds first row, first column, last row and last column; 0xFFFF in the first word means
// empty. For example {4, 1, 9, 3} sets the bitmap for columns 1 to 3, rows 4 to 9. The box is then
// emptied, so that it is not applied twice.
void ChangeBoxesToMaps() {
  for (int s = 0; s < kSheetCount; ++s) {
    uint16_t* box = g_sheetCellTable ? g_sheetCellTable[s].changeBox : nullptr;
    if (!box || box[0] == 0xFFFF) continue;
    CellBitmapSetRange(MakeCellAddr(box[1], unsigned(s), box[0]), MakeCellAddr(box[3], unsigned(s), box[2]));
    box[0] = box[1] = box[2] = box[3] = 0xFFFF;
  }
}

// Calls EvaluateOne without testing kFormulaNeedsEval here, since the ordered modes go by place. A
// changed result marks the cell and sets kWalkMarksUsed, without which WatchHit would not look at
// the marks. The 0 lets the walk go on.
int OrderedEvaluate(CellAddr a, CellSlot s, void*) {
  if (CellSlotType(s) != kCellFormula) return 0;
  auto* f = static_cast<FormulaCellHeader*>(CellSlotBody(s));
  bool changed;
  EvaluateOne(f, &changed);
  if (changed) {
    CellMarkChanged(a);
    CellMarkSet(a);
    g_recalc.walkFlags |= kWalkMarksUsed;
  }
  return 0;
}

// Walks the sheets from 0 to the highest with a record, once per iteration: 2 iterations with last
// = 1 give the sheets 0, 1, 0, 1. Returns 1 when a walk was interrupted, with iteration and sheet
// kept in g_recalc, and 0 when all of them are done.
int RecalcOrdered(bool sliced) {
  RecalcState& r = g_recalc;
  const int last = CellHighestSheetWithRecord();
  if (!r.orderedResuming) {
    r.orderedSheet = 0;
    r.orderedIteration = 0;
  }
  if (last < 0) {
    r.orderedResuming = 0;
    return 0;
  }
  if (sliced) DeadlineSet();
  const uint16_t iterations = g_recalcSettings.iterations ? g_recalcSettings.iterations : 1;
  for (; r.orderedIteration < iterations; ++r.orderedIteration) {
    for (; r.orderedSheet <= unsigned(last); ++r.orderedSheet) {
      uint16_t flags = kWalkFormulasOnly;
      // The first walk after an interruption goes on inside its sheet. The flag is cleared right
      // after this, so that the following sheets are walked from their start.
      if (r.orderedResuming) flags |= kWalkResume;
      if (sliced) flags |= kWalkTimeSliced;
      r.orderedResuming = 0;
      const int w = SheetCellWalk(r.orderedSheet, g_recalcSettings.order == 2, flags, OrderedEvaluate, nullptr);
      if (w == 1) {
        r.orderedResuming = 1;
        return 1;
      }
    }
    // Reset here and not in the loop header, so that a resumed slice enters at the sheet it had
    // reached.
    r.orderedSheet = 0;
  }
  r.orderedIteration = 0;
  r.orderedSheet = 0;
  r.orderedResuming = 0;
  r.iterationCounter = 0;
  return 0;
}

// A range is hit when its record carries the touched bit 0x80 while walkFlags says such bits are
// in use, or when the mark test finds its box. RecalcEndNotify clears both kinds of trace, so this
// must run before that.
bool WatchHit(const RangeCalcWatch* w) {
  const auto* rec = static_cast<const uint8_t*>(w->record);
  if (!rec) return false;
  if ((rec[0] & 0x80) && (g_recalc.walkFlags & (kWalkClearGlobalTouched | kWalkClearFileTouched | kWalkClearCachedTouched)))
    return true;
  uint8_t desc[10];
  return (g_recalc.walkFlags & kWalkMarksUsed) && RangeOfRecord(rec, desc) && CellMarkTestBox(desc);
}

}  // namespace

namespace calc {

void RangeWatchesClear() {
  while (g_watches) {
    RangeCalcWatch* n = g_watches->next;
    delete g_watches;
    g_watches = n;
  }
}

// Flags the formulas inside watched ranges with kFormulaMarksOwnCell. In manual mode a watch also
// becomes due as soon as its range holds a formula that still needs evaluation, without waiting
// for a changed result.
void WatchListRefresh() {
  MarksSettle();
  for (RangeCalcWatch* w = g_watches; w; w = w->next) {
    uint8_t desc[10];
    if (!RangeOfRecord(w->record, desc)) continue;
    struct Ctx {
      bool needs;
    } ctx{false};
    RangeCellWalk(
        desc, kWalkFormulasOnly,
        [](CellAddr, CellSlot s, void* c) -> int {
          if (CellSlotType(s) != kCellFormula) return 0;
          auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
          h->flags |= kFormulaMarksOwnCell;
          if (h->flags & kFormulaNeedsEval) static_cast<Ctx*>(c)->needs = true;
          return 0;
        },
        &ctx);
    if (ctx.needs && !g_recalcSettings.automatic) w->due = 1;
  }
}

}  // namespace calc

// Task 1 reaches RecalcSlice through RecalcTaskEntry, which tests g_recalcBackground again when it
// runs; task 9 calls RecalcSlice directly.
void RecalcTaskRequest() {
  if (g_recalcBackground && g_recalcSettings.automatic && !g_shellIdleRecalcOnly)
    RequestTask(1);
  else
    RequestTask(9);
}

void RecalcReschedule() {
  g_shellIdleRecalcOnly = 0;
  RecalcTaskRequest();
}

// The value 2 in flags asks for a sliced run. Returns 1 when such a run has to be continued by
// another call, and 0 when the run has ended.
int RecalcRun(uint16_t flags) {
  RecalcState& r = g_recalc;
  const bool sliced = flags & 2;
  const uint16_t savedBusy = g_engineBusy;
  bool skip = false;
  // inRun stays set from slice to slice, so the event before the recalculation is raised once per
  // run. A nonzero answer skips the evaluation, but the ending below still runs and clears
  // pending.
  if (!r.inRun) {
    if (EventPreHooked(kEventRecalc) && RaiseEvent(kEventRecalc) != 0) skip = true;
    r.inRun = 1;
  }
  g_engineBusy = 1;
  if (!skip) {
    if (r.firstChange) {
      // Cleared before the walk, so that a run interrupted right after it does not walk the name
      // lists again.
      r.firstChange = 0;
      FileNameListsWalk(RefRecordTouched);
      if (sliced && RecalcDeadlinePassed(GetTickCount())) {
        g_engineBusy = savedBusy;
        return 1;
      }
    }
    if (g_recalcSettings.order == 1 || g_recalcSettings.order == 2) {
      RecalcFlushRecent();
      if (RecalcOrdered(sliced)) {
        g_engineBusy = savedBusy;
        return 1;
      }
    } else {
      // Passes run in a round only when order maintenance reports nothing to do. A foreground run
      // repeats until neither reports work, for 8 rounds at most; a sliced run returns after a
      // round with work and is called again.
      for (int guard = 0; guard < 8; ++guard) {
        const int m = RecalcOrderMaintain(sliced ? 2 : 0);
        const int p = m ? 1 : RecalcPasses(sliced ? 2 : 0);
        if (!m && !p) break;
        if (sliced) {
          g_engineBusy = savedBusy;
          return 1;
        }
      }
    }
  }
  RecalcEnd();
  RequestTask(0);
  if (!sliced && g_recalcSettings.order == 0) ChangeBoxesToMaps();
  // If the caller does not notify by itself, the next RecalcSlice sees this and does it.
  r.endNotifyDue = 1;
  g_displayRecalcFlag = 0;
  if (r.inRun && EventPostHooked(kEventRecalc)) RaiseEventAfter(kEventRecalc, 0);
  r.inRun = 0;
  g_engineBusy = savedBusy;
  return 0;
}

// Without force, pending work in manual mode is left alone. The 3 asks RecalcEndNotify both to
// call the watches and to clear the marks.
int RecalcNow(int force) {
  if (force || (g_recalc.pending && g_recalcSettings.automatic)) {
    RecalcRun(0);
    RecalcEndNotify(3);
  }
  return 0;
}

int RecalcNoneNeeded() { return g_recalc.pending ? 0 : 1; }

// The value 2 calls the due watches and 1 clears the marks, in that order, because the watches are
// tested against the marks. With 1 alone a hit is kept in the watch's due field and callbacksDue,
// so it outlives the clearing and is delivered by a later task.
void RecalcEndNotify(uint16_t flags) {
  RecalcState& r = g_recalc;
  const uint16_t savedBusy = g_engineBusy;
  g_engineBusy = 1;
  RangeCalcWatchRun(flags & 2);
  if (flags & 1) {
    // Touched bits (and the cached-precedent bits) of every file's
    // reference records.
    if (r.walkFlags & (kWalkClearGlobalTouched | kWalkClearFileTouched | kWalkClearCachedTouched))
      RefRecordsClearBits(0x80);
    if (r.walkFlags & kWalkMarksUsed) CellMarksClearAll();
    r.walkFlags = uint16_t(r.walkFlags & kWalkChain);
    r.endNotifyDue = 0;
  }
  g_engineBusy = savedBusy;
  if (r.callbacksDue)
    RecalcTaskRequest();
  else
    RecalcEndedNotice();
}

void RangeCalcWatchRun(int callNow) {
  RecalcState& r = g_recalc;
  if (!callNow && !(r.walkFlags & (kWalkClearGlobalTouched | kWalkMarksUsed))) return;
  for (RangeCalcWatch* w = g_watches; w;) {
    RangeCalcWatch* next = w->next;  // a callback may remove its own watch
    if (!w->due && WatchHit(w)) w->due = 1;
    if (w->due) {
      if (callNow) {
        // Cleared before the call, so that a callback which makes its own watch due again is not
        // undone.
        w->due = 0;
        if (w->callback) w->callback(w->a, w->b);
      } else {
        r.callbacksDue = 1;
      }
    }
    w = next;
  }
  if (callNow) {
    r.callbacksDue = 0;
    if (g_chartRefreshWanted) GraphRefreshRequest();
  }
}

// Returns null when memory is short. The record's address is kept, not a copy, so the record must
// live as long as the watch. New watches go to the head of the list and are called first; adding
// the same record twice gives two watches.
RangeCalcWatch* RangeWatchAdd(const void* record, RangeWatchFn fn, uintptr_t a, uintptr_t b) {
  // Native memory: the watch holds pointers, which pool blocks (2-byte
  // aligned) cannot carry.
  auto* w = new (std::nothrow) RangeCalcWatch{};
  if (!w) return nullptr;
  w->record = record;
  w->callback = fn;
  w->a = a;
  w->b = b;
  w->next = g_watches;
  g_watches = w;
  RecalcOrderRebuildRequest(2);
  return w;
}

// p points at the link that leads to the current watch, so the head and later watches are unlinked
// alike. A pointer that is not in the list changes nothing.
void RangeWatchRemove(RangeCalcWatch* w) {
  for (RangeCalcWatch** p = &g_watches; *p; p = &(*p)->next)
    if (*p == w) {
      *p = w->next;
      delete w;
      return;
    }
}

uint16_t RecalcSlice() {
  return InBackground([]() -> uint16_t {
    RecalcState& r = g_recalc;
    DeadlineSet();
    // Notifications left from an earlier run go out before new work starts. endNotifyDue gives 3;
    // callbacksDue alone gives 2, which leaves the marks in place.
    if (r.endNotifyDue || r.callbacksDue) RecalcEndNotify(uint16_t((r.endNotifyDue ? 1 : 0) | 2));
    if (r.pending) {
      int unfinished;
      // In manual mode the slice brings order and marks up to date but does not call RecalcRun, so
      // the evaluation waits until it is asked for.
      if (g_recalcSettings.automatic) {
        unfinished = RecalcRun(2);
      } else {
        RecalcFlushRecent();
        unfinished = RecalcOrderMaintain(2);
        if (!unfinished) MarkPass(false);
      }
      if (unfinished)
        RecalcTaskRequest();
      else
        RecalcEndNotify(3);
    } else if (r.walkFlags & kWalkClearGlobalTouched) {
      RecalcEndNotify(3);
    }
    return 0;
  });
}

// If background recalculation was switched off after the request, pending work is requested anew,
// and RecalcTaskRequest then picks task 9.
uint16_t RecalcTaskEntry() {
  if (g_recalcBackground) return RecalcSlice();
  if (g_recalc.pending) RecalcTaskRequest();
  return 0;
}

// Gives way to other pending tasks by requesting itself again. maintenanceTaskRequested is cleared
// on entry and set with each new request, so it tells whether task 8 is still to come.
uint16_t RecalcSliceTask() {
  return InBackground([]() -> uint16_t {
    RecalcState& r = g_recalc;
    r.maintenanceTaskRequested = 0;
    if (TasksPending()) {
      r.maintenanceTaskRequested = 1;
      RequestTask(8);
      return 0;
    }
    DeadlineSet();
    if (RecalcOrderMaintain(2)) {
      r.maintenanceTaskRequested = 1;
      RequestTask(8);
    }
    return 0;
  });
}

void RecalcTasksInstall() {
  TaskSet(1, RecalcTaskEntry);
  TaskSet(8, RecalcSliceTask);
  TaskSet(9, RecalcSlice);
  // From now on new formulas wait for recalculation, but for evaluate-on-store
  // in manual mode.
  g_formulaEvaluatesOnStore = [](bool evaluateOnStore) { return evaluateOnStore && !g_recalcSettings.automatic; };
}

// ---------------------------------------------------------------- ranges

namespace {

// The most cell addresses a bracket saves one by one. A larger range is left
// to the cell writers, which then keep saving each cell they change, so that
// undo stays whole without a journal entry for every empty cell of a sheet.
constexpr uint64_t kRangeUndoCellsMax = 16384;

// Multiplies three inclusive spans: 1 sheet, columns 0 to 2 and rows 0 to 9 give 1 * 3 * 10 = 30.
// An axis whose end lies before its start counts 0 and makes the product 0. The addresses are
// copied out of bytes 2 and 6, as a byte array promises no alignment.
uint64_t RangeAddressCount(const uint8_t desc[10]) {
  CellAddr s, e;
  std::memcpy(&s, desc + 2, 4);
  std::memcpy(&e, desc + 6, 4);
  auto span = [](unsigned lo, unsigned hi) { return hi >= lo ? uint64_t(hi - lo) + 1 : 0; };
  return span(CellAddrSheet(s), CellAddrSheet(e)) * span(CellAddrColumn(s), CellAddrColumn(e)) *
         span(CellAddrRow(s), CellAddrRow(e));
}

// Saves every cell of the range in the undo journal as it is now: an empty
// cell as kind 17, any other through the writers' own saving (they keep a
// copy of the body; the cell is put straight back). The cells themselves
// do not change, so nothing is reported. 0 or the journal's message.
int RangeSaveCells(const uint8_t desc[10]) {
  CellAddr s, e;
  std::memcpy(&s, desc + 2, 4);
  std::memcpy(&e, desc + 6, 4);
  RecalcState& r = g_recalc;
  // The bracket flag is up while cells are taken out and put back, and then returns to its former
  // value.
  const uint16_t open = r.rangeChangeOpen;
  r.rangeChangeOpen = 1;
  int result = 0;
  for (unsigned sh = CellAddrSheet(s); sh <= CellAddrSheet(e) && !result; ++sh)
    for (unsigned c = CellAddrColumn(s); c <= CellAddrColumn(e) && !result; ++c)
      for (unsigned w = CellAddrRow(s); w <= CellAddrRow(e) && !result; ++w) {
        const CellAddr a = MakeCellAddr(c, sh, w);
        int err;
        if (CellFind(a) == 0) {
          err = UndoSaveBlock(kUndoCellWasEmpty, &a, sizeof a);
        } else {
          CellSlot slot = 0;
          err = CellDetach(a, &slot, 1);
          if (slot && CellAttach(a, slot) != 0) err = msg::kOutOfMemory;
        }
        // 9491 passes like 0; any other message ends all three loops through their tests of
        // result.
        if (err != 0 && err != 9491) result = err;
      }
  r.rangeChangeOpen = open;
  return result;
}

}  // namespace

// In flags, 1 asks for undo, 4 erases the cells first, and 2 or 8 make the end quiet. A record
// that gives no range answers 9305. Later failures roll the journal back to mark and return before
// the bracket opens, so RangeChangeEnd belongs only after a return of 0.
int RangeChangeBegin(const void* rangeArg, uint16_t flags) {
  RecalcState& r = g_recalc;
  uint8_t desc[10];
  if (!RangeOfRecord(rangeArg, desc)) return 9305;
  if (((flags & 1) && UndoRecording()) || (flags & 4)) {
    void* mark = UndoJournalHead();
    if (flags & 4) {
      // Each erasure saves its cell through the cell writers.
      std::vector<CellAddr> cells;
      RangeCellWalk(
          desc, 0,
          [](CellAddr a, CellSlot s, void* c) -> int {
            if (s) static_cast<std::vector<CellAddr>*>(c)->push_back(a);
            return 0;
          },
          &cells);
      // The addresses were collected first, because erasing during the walk would change the store
      // being walked.
      for (CellAddr a : cells) {
        const int e = CellErase(a);
        if (e != 0 && e != 9491) {
          UndoRollbackTo(mark);
          return e;
        }
      }
    }
    // With the range's cells saved as they are, the writers save nothing
    // more inside the bracket.
    const bool saveCells = (flags & 1) && UndoRecording() && RangeAddressCount(desc) <= kRangeUndoCellsMax;
    // Two columns of 8192 rows on one sheet are 16384 addresses and are still saved here; a third
    // column leaves the saving to the writers.
    if (saveCells) {
      const int e = RangeSaveCells(desc);
      if (e != 0) {
        UndoRollbackTo(mark);
        return e;
      }
    }
    void* data = nullptr;
    const int e = UndoRecord(10, 64, &data);
    if (e != 0 && e != 9491) {
      UndoRollbackTo(mark);
      return e;
    }
    if (data) std::memcpy(data, desc, 10);
    // Raised only when the cells were saved and the entry was recorded; otherwise the writers have
    // to go on saving.
    if (e == 0 && saveCells) {
      r.rangeUndoOpen = 1;
      g_rangeUndoOpen = 1;
    }
  }
  r.quietFlags = uint16_t(flags & (2 | 8));
  std::memcpy(&r.rangeStart, desc + 2, 4);
  std::memcpy(&r.rangeEnd, desc + 6, 4);
  StructEditSetTarget(desc);
  RecalcFlushRecent();
  r.rangeChangeOpen = 1;
  return 0;
}

// The bitmap and the sheet are marked in either case; a quiet bracket leaves out the event, the
// cell marks and the request for recalculation.
void RangeChangeEnd() {
  RecalcState& r = g_recalc;
  CellBitmapSetRange(r.rangeStart, r.rangeEnd);
  SheetMarkChanged(CellAddrSheet(r.rangeStart));
  if (!r.quietFlags) {
    if (EventPostHooked(kEventRangeChanged)) {
      const uint32_t args[3] = {r.rangeStart, r.rangeEnd, 2};
      RaiseEventAfter(kEventRangeChanged, 0, args);
    }
    uint8_t desc[10] = {15, 255};
    std::memcpy(desc + 2, &r.rangeStart, 4);
    std::memcpy(desc + 6, &r.rangeEnd, 4);
    CellMarkSetBox(desc);
    r.walkFlags |= kWalkChain | kWalkMarksHoldBits | kWalkMarksUsed;
    // Closed before RecalcNoteChange, so that the change is noted outside the bracket.
    r.rangeChangeOpen = 0;
    RecalcNoteChange();
    if (!g_recalcSettings.automatic) RecalcTaskRequest();
  } else {
    r.quietFlags = 0;
  }
  if (r.rangeUndoOpen) g_rangeUndoOpen = 0;
  r.rangeUndoOpen = 0;
  r.rangeChangeOpen = 0;
}

// Raises the flag alone, with no range, undo or marks. It is not a count, so one close ends any
// number of opens.
void RangeChangeOpen() { g_recalc.rangeChangeOpen = 1; }
void RangeChangeClose() { g_recalc.rangeChangeOpen = 0; }
