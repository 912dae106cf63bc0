// Shared pieces of the recalculation files.
#pragma once

#include <cstddef>

#include "recalc.h"

namespace calc {
void DeadlineSet();
CellAddr CodeCellAddr(const uint8_t* element);
bool RangeOfRecord(const void* record, uint8_t desc[10]);
bool OperandsMarked(FormulaCellHeader* f);
void EvaluateOne(FormulaCellHeader* f, bool* changed);
int EvaluationPass(bool sliced);
int MarkPass(bool sliced);
// The natural-order rebuild's worker (1: unfinished), giving up a rebuild in
// progress with the chain made whole again, and its work lists freed.
int RebuildWork(bool sliced);
void RebuildStart();
void RebuildAbandon();
void RebuildFree();
// The same without writing to the records (the worksheet is being replaced).
void RebuildDrop();
void RangeWatchesClear();
void WatchListRefresh();
// The settings' own state back at its defaults (a new worksheet).
void RecalcSettingsStateReset();
// RecalcSettingsSave: the settings as they are now, as undo kind 46; 0 or
// the journal's message (9218).
int RecalcSettingsSave();
// The chain's formulas in its order as last seen, from which the walks
// prefetch the formulas ahead of them: a walk from link to link waits on
// each formula's memory in turn. Only a hint: the walks follow the links, a
// stale entry costs a wasted prefetch and turns the hint off for the walk.
struct ChainHint {
  static constexpr size_t kAhead = 16;  // far enough for the memory to arrive in time
  static constexpr size_t kCheckEvery = 16;
  FormulaCellHeader* const* list = nullptr;
  size_t limit = 0;  // no prefetch from here on (0 when the hint is off)
  size_t at = 0;
  // At the head of the chain.
  void Start(const FormulaCellHeader* head);
  // Each formula of the walk in turn; every few steps the hint is checked
  // against the chain.
  void Step(const FormulaCellHeader* f) {
    if (at >= limit) return;
    if (at % kCheckEvery == 0 && list[at] != f) {
      limit = 0;
      return;
    }
    __builtin_prefetch(list[at + kAhead]);
    ++at;
  }
  // Past n formulas of the walk at once, with no prefetch.
  void Skip(size_t n) {
    if (at < limit) at = n < limit - at ? at + n : limit;
  }
};
// The hint made again from the chain (a walk from the head calls Add for
// each formula after Reset).
void ChainHintReset();
void ChainHintAdd(FormulaCellHeader* f);
// The marks RecalcMarkAll left to the next pass set on the formulas now
// (before a walk that reads them, or one that reorders the chain).
void MarksSettle();
}  // namespace calc
