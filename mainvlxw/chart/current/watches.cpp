// Range watches on the hidden ranges of every chart, and the walks over the
// charts of the open files.
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartsvc.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "printset.h"
#include "slots.h"
#include "recalc.h"
#include "refrecord.h"
#include "undo.h"

namespace {

bool Watchable(int slot) {
  if (slot < 0 || slot >= kGraphParamCount) return false;
  return slot != kChartSlotDataGroup && slot != kChartSlotLabelGroup && slot != kChartSlotLegendRange &&
         slot != kGraphSlotSource;
}

int Recorded(int r) { return r == msg::kUndoOff ? 0 : r; }

ChartRangeWatch* WatchEntry(const ChartSettings* c, int slot) {
  if (c == nullptr || c->watches == nullptr) return nullptr;
  for (uint16_t i = 0; i < c->watchCount; ++i)
    if (c->watches[i].slot == slot) return &c->watches[i];
  return nullptr;
}

void WatchFired(uintptr_t record, uintptr_t) { ChartRangeChanged(reinterpret_cast<ChartSettings*>(record)); }

// ChartRangeWatchStore: the watch of slot n, replacing the one an entry
// already has, else in a new entry at the end.
int WatchStore(ChartSettings* c, int slot, RangeCalcWatch* w) {
  if (ChartRangeWatch* e = WatchEntry(c, slot)) {
    e->watch = w;
    return 0;
  }
  const uint16_t n = c->watchCount;
  auto* grown = static_cast<ChartRangeWatch*>(MemAlloc(uint16_t((n + 1) * sizeof(ChartRangeWatch))));
  if (grown == nullptr) return msg::kOutOfMemory;
  if (n != 0) std::memcpy(grown, c->watches, n * sizeof(ChartRangeWatch));
  grown[n].watch = w;
  grown[n].slot = uint16_t(slot);
  if (c->watches != nullptr) MemFree(c->watches, uint16_t(n * sizeof(ChartRangeWatch)));
  c->watches = grown;
  c->watchCount = uint16_t(n + 1);
  return 0;
}

// ChartRangeWatchDrop: the entry of slot n out of the list; a list of one
// becomes none.
void WatchDrop(ChartSettings* c, int slot) {
  ChartRangeWatch* e = WatchEntry(c, slot);
  if (e == nullptr) return;
  const uint16_t n = c->watchCount;
  const auto at = uint16_t(e - c->watches);
  ChartRangeWatch* shrunk = nullptr;
  if (n > 1) {
    shrunk = static_cast<ChartRangeWatch*>(MemAlloc(uint16_t((n - 1) * sizeof(ChartRangeWatch))));
    if (shrunk == nullptr) {
      // No smaller block: the entry goes from the block it is in.
      std::memmove(e, e + 1, (n - at - 1) * sizeof(ChartRangeWatch));
      c->watchCount = uint16_t(n - 1);
      return;
    }
    std::memcpy(shrunk, c->watches, at * sizeof(ChartRangeWatch));
    std::memcpy(shrunk + at, c->watches + at + 1, (n - at - 1) * sizeof(ChartRangeWatch));
  }
  MemFree(c->watches, uint16_t(n * sizeof(ChartRangeWatch)));
  c->watches = shrunk;
  c->watchCount = uint16_t(n - 1);
}

// The entry of a watch change, then whose watch it was: the record's
// identity and the current file, so that Undo works on the same chart.
int JournalWatch(uint8_t kind, int slot, ChartSettings* c) {
  const ChartJrnWatchEntry e{kind, uint8_t(slot)};
  int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, &e, sizeof e));
  if (r == 0) r = ChartJournalSaveField(c, 0, 0);
  if (r == 0) r = UndoSaveCurrentFile();
  return r;
}

}  // namespace

int ChartRangeWatchHas(int slot, const ChartSettings* c) { return WatchEntry(c, slot) != nullptr ? 1 : 0; }

int ChartRangeWatchAdd(int slot, ChartSettings* c) {
  if (c == nullptr || !Watchable(slot) || ChartRangeWatchHas(slot, c)) return 0;
  NameItemData* item = GraphNameLookup(slot, c->ownerFile, c);
  if (item == nullptr) return 0;
  const uint8_t kind = item->kind & kRefKindMask;
  if (kind == kRefOtherFileName || kind == kRefOtherFileRange) return 0;
  RangeCalcWatch* w = RangeWatchAdd(item, WatchFired, reinterpret_cast<uintptr_t>(c), uintptr_t(slot + kChartWatchKeyBase));
  if (w == nullptr) return msg::kOutOfMemory;
  if (int r = WatchStore(c, slot, w)) {
    RangeWatchRemove(w);
    return r;
  }
  return JournalWatch(kChartJrnWatchAdded, slot, c);
}

int ChartRangeWatchRemove(int slot, ChartSettings* c) {
  ChartRangeWatch* e = WatchEntry(c, slot);
  if (e == nullptr) return 0;
  // The watch goes, and is journaled, as its own file's: Undo then puts it
  // back on the chart of that file, whichever file was current.
  int16_t* const current = CurrentSettingsFileAddress();
  const int16_t saved = *current;
  *current = c->ownerFile;
  RangeWatchRemove(e->watch);
  WatchDrop(c, slot);
  const int r = JournalWatch(kChartJrnWatchRemoved, slot, c);
  *current = saved;
  return r;
}

void ChartRangeChanged(ChartSettings* c) {
  if (c == nullptr) return;
  if (c->index == kChartIndexDefault) ChartChangedNotify();
  else ChartSourceRefresh(c);
}

int ChartSlotClear(int slot) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  if (int r = ChartRangeWatchRemove(slot, c)) return r;
  if (NameItemData* item = ChartRangeLookup(slot)) return NameItemUndefine(item);
  return 0;
}

int ChartWatchesAddAll(ChartSettings* c) {
  for (int n = 0; n < kGraphParamCount; ++n)
    if (int r = ChartRangeWatchAdd(n, c)) return r;
  return 0;
}

int ChartWatchesRemoveAll(ChartSettings* c) {
  for (int n = 0; n < kGraphParamCount; ++n)
    if (int r = ChartRangeWatchRemove(n, c)) return r;
  return 0;
}

int ChartWatchesRefresh(int mode, ChartSettings* c) {
  if (c == nullptr) return 0;
  const uint16_t before = c->watchCount;
  if (mode != 0) {
    for (int n = 0; n < kGraphParamCount; ++n) {
      const int r = GraphNameLookup(n, c->ownerFile, c) != nullptr ? ChartRangeWatchAdd(n, c) : ChartRangeWatchRemove(n, c);
      if (r != 0) return r;
    }
  }
  if (mode == 0 || c->watchCount != before) ChartRangeChanged(c);
  return 0;
}

namespace {
int g_refreshMode = 0;
int RefreshOne(ChartSettings* c) { return ChartWatchesRefresh(g_refreshMode, c); }
int RemoveOne(ChartSettings* c) { return ChartWatchesRemoveAll(c); }

ChartRecordRoutine g_walkRoutine = nullptr;
int g_walkResult = 0;
int NamedOne(const ChartSettings* c) {
  // The dictionary hands its records out read-only; the walk's routines
  // change them as the chart operations do.
  g_walkResult = g_walkRoutine(const_cast<ChartSettings*>(c));
  return g_walkResult;
}

struct AllFilesWalk {
  ChartRecordRoutine routine;
  int result;
};
int FileOne(int16_t file, void* arg) {
  auto* w = static_cast<AllFilesWalk*>(arg);
  w->result = ChartForEachInFile(file, w->routine);
  return w->result == 0 ? 1 : 0;
}
}  // namespace

int ChartWatchesRefreshAll(int mode) {
  g_refreshMode = mode;
  return ChartForEachInAllFiles(RefreshOne);
}

int ChartForEachInFile(int16_t file, ChartRecordRoutine routine) {
  const int16_t work = ChartWorkFile;
  ChartWorkFile = file;
  int r = 0;
  if (auto* c = static_cast<ChartSettings*>(FileGetChartList(file))) r = routine(c);
  if (r == 0) {
    const ChartRecordRoutine outer = g_walkRoutine;
    g_walkRoutine = routine;
    g_walkResult = 0;
    NamedChartsWalk(file, NamedOne);
    r = g_walkResult;
    g_walkRoutine = outer;
  }
  ChartWorkFile = work;
  return r;
}

int ChartForEachInAllFiles(ChartRecordRoutine routine) {
  AllFilesWalk w{routine, 0};
  FileForEachWithArg(FileOne, &w);
  return w.result;
}

int ChartWatchesRemoveEverywhere() { return ChartForEachInAllFiles(RemoveOne); }
