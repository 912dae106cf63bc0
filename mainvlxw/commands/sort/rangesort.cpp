// The range sort. Keys compare by the value stack's kind order (blank,
// label, NA, number, ERR); the first key's value of the row being compared
// against stays pushed between comparisons, since the partition compares
// every row against one pivot. Rows move in cycles: each row's contents
// move once, and with undo each cycle is journalled in entries of at most
// ten moved rows.
#include "rangesort.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "changemap.h"
#include "commands.h"
#include "events.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "sortengine.h"
#include "refrecord.h"
#include "sortorders.h"
#include "undo.h"
#include "valstack.h"

namespace {

constexpr int kColumns = 256;
constexpr unsigned kEntryRows = kSortCycleRowsMax - 1;
constexpr int kHookDidIt = 1;

struct SortKey {
  uint16_t descending;
  uint8_t column;
};

// The state of one run.
struct Run {
  CellAddr start = 0, end = 0;  // the data range
  SortKey keys[kSortKeysMax] = {};
  int keyCount = 0;
  unsigned sheet = 0;           // the sheet being sorted
  std::unique_ptr<uint16_t[]> index;
  int count = 0;
  int pinned = -1;
};
Run g_run;

unsigned firstRow() { return CellAddrRow(g_run.start); }

CellAddr keyCell(int k, int position) {
  return MakeCellAddr(g_run.keys[k].column, g_run.sheet, firstRow() + g_run.index[position]);
}

NameItemData* hiddenName(const char* name, int16_t file) {
  NameItemData* item = nullptr;
  return RangeNameFind(name, file, &item) ? item : nullptr;
}

int rangeCheckProtected(const void* arg) {
  RangeDesc d{};
  if (ArgToRange(arg, &d, 0) != 0) return kMsgRangeExpected;
  return AttrBlockCheckProtected(d.start, d.end);
}

// Room in every used column of the range for all its rows, so that no row
// move runs out of memory half-way.
int rowsReady() {
  const unsigned c0 = CellAddrColumn(g_run.start), c1 = CellAddrColumn(g_run.end);
  for (unsigned s = CellAddrSheet(g_run.start); s <= CellAddrSheet(g_run.end); ++s)
    for (unsigned col = CellFirstUsedColumn(s, c0, c1); col <= c1; col = CellFirstUsedColumn(s, col + 1, c1)) {
      if (CellStoreRowsReady(MakeCellAddr(col, s, 0), firstRow(), CellAddrRow(g_run.end)) != 0)
        return msg::kOutOfMemory;
      if (col == c1) break;
    }
  return 0;
}

int sortSheets() {
  const int rows = int(CellAddrRow(g_run.end) - firstRow() + 1);
  for (unsigned s = CellAddrSheet(g_run.start); s <= CellAddrSheet(g_run.end); ++s) {
    g_run.sheet = s;
    if (const int e = IndexQuickSort(rows, kSortKindRows)) return e;
  }
  return 0;
}

}  // namespace

int SortKeysBuild() {
  const int16_t file = CurrentFile();
  const auto* list = static_cast<const ChainList*>(FileGetRec12List(file));
  const int count = SortKeyCount(list);
  if (count <= 0) return kMsgSortKeysInvalid;
  uint8_t orders[kSortKeysMax];
  SortOrderEntries(file, orders, kSortKeysMax);
  g_run.keyCount = 0;
  for (int n = 1; n <= count; ++n) {
    SortKey& key = g_run.keys[n - 1];
    key.descending = orders[n - 1] == kSortEntryAscending ? 0 : 1;
    char name[5];
    SortKeyName(n, name);
    NameItemData* item = hiddenName(name, file);
    RangeDesc d{};
    if (item == nullptr || ArgToRange(item, &d, 0) != 0) {
      if (n == 1) return kMsgSortKeysInvalid;
      // A later key without a range sorts by the column before it.
      const CellAddr cell = MakeCellAddr(g_run.keys[n - 2].column, CellAddrSheet(g_run.start), firstRow());
      MakeRangeDesc(&d, cell, cell);
      if (NameItemCreateRange(kRefRangeName, name, file, &d) == nullptr) return msg::kOutOfMemory;
    }
    const CellAddr top = MakeCellAddr(CellAddrColumn(d.start), CellAddrSheet(d.start), firstRow());
    if (!AddrInRange(top, g_run.start, g_run.end)) return kMsgSortKeyOutside;
    key.column = uint8_t(CellAddrColumn(d.start));
    g_run.keyCount = n;
  }
  return 0;
}

int SortRun() {
  const int16_t file = CurrentFile();
  NameItemData* data = file >= 0 ? hiddenName(kSortDataRangeName, file) : nullptr;
  if (EventPreHooked(kEventSortRun)) {
    const int answer = RaiseEvent(kEventSortRun);
    if (answer == kHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  if (data == nullptr || FileGetRec12List(file) == nullptr) return -1;
  if (const int e = rangeCheckProtected(data)) return e;
  if (ArgIsNotPlainRange(data)) return kMsgSortRangeNotPlain;
  RangeDesc range{};
  if (ArgToRange(data, &range, 0) != 0) return kMsgRangeExpected;
  g_run.start = range.start;
  g_run.end = range.end;
  int result = SortKeysBuild();
  if (result == 0) result = rowsReady();
  if (result == 0) {
    RecalcNow(0);
    result = RangeChangeBegin(data, 0);
    if (result == 0) {
      result = sortSheets();
      RangeChangeEnd();
    }
  }
  g_run.keyCount = 0;
  if (EventPostHooked(kEventSortRun)) result = RaiseEventAfter(kEventSortRun, result);
  return result;
}

int SortRowsPrepare(int count) {
  g_run.index.reset(new (std::nothrow) uint16_t[size_t(count)]);
  if (!g_run.index) return msg::kOutOfMemory;
  for (int p = 0; p < count; ++p) g_run.index[p] = uint16_t(p);
  g_run.count = count;
  g_run.pinned = -1;
  // The first compare drops a kept value: there must be one.
  VsPushZero();
  return 0;
}

int SortRowsCompare(int x, int y) {
  if (y != g_run.pinned) {
    VsDropOne();
    CellPushValueAt(keyCell(0, y));
    g_run.pinned = y;
  }
  CellPushValueAt(keyCell(0, x));
  int result = VsCompare(1);
  VsDropOne();
  int k = 0;
  while (result == 0 && k + 1 < g_run.keyCount) {
    ++k;
    CellPushValueAt(keyCell(k, y));
    CellPushValueAt(keyCell(k, x));
    result = VsCompare(1);
    VsDropTwo();
  }
  return g_run.keys[k].descending ? -result : result;
}

int SortRowsSwap(int x, int y) {
  std::swap(g_run.index[x], g_run.index[y]);
  if (g_run.pinned == x) g_run.pinned = y;
  else if (g_run.pinned == y) g_run.pinned = x;
  return 0;
}

void SortRowsRelease() {
  VsDropOne();
  g_run.index.reset();
}

int SortRowsApply() {
  VsDropOne();
  const unsigned sheet = g_run.sheet, r0 = firstRow();
  const unsigned c0 = CellAddrColumn(g_run.start), c1 = CellAddrColumn(g_run.end);
  const unsigned columns = c1 - c0 + 1;
  const unsigned n = unsigned(g_run.count);
  uint16_t* index = g_run.index.get();
  RangeDesc part{};
  MakeRangeDesc(&part, MakeCellAddr(c0, sheet, r0), MakeCellAddr(c1, sheet, CellAddrRow(g_run.end)));
  SheetMarkChangedFar(int(sheet));
  void* mark = UndoJournalHead();

  uint32_t work[2 * kColumns];
  const bool attrs = RowAttrsDiffer(part.start, columns, CellAddrRow(part.end), work);
  // A failure while attributes move is rolled back through the journal, so
  // it is kept for the duration even when undo is off; it never holds more
  // than one cycle then.
  const bool forced = attrs && UndoState() <= kUndoIdle;
  uint16_t former = 0;
  if (forced) former = UndoStateExchange(kUndoRecording);
  const bool recording = UndoState() > kUndoIdle;
  const unsigned limit = recording ? kEntryRows : n;

  // Only the used columns hold bodies to move; none becomes used meanwhile.
  uint8_t used[kColumns];
  unsigned usedCount = 0;
  for (unsigned col = CellFirstUsedColumn(sheet, c0, c1); col <= c1; col = CellFirstUsedColumn(sheet, col + 1, c1)) {
    used[usedCount++] = uint8_t(col);
    if (col == c1) break;
  }
  auto at = [&](unsigned col, unsigned position) { return MakeCellAddr(col, sheet, r0 + position); };

  int result = 0;
  for (unsigned i = 0; i < n && result == 0; ++i) {
    if (index[i] == i) continue;
    uint32_t savedAttrs[kColumns];
    if (attrs) AttrStripRead(at(c0, i), columns, savedAttrs, 0);
    uint8_t* entry = nullptr;
    if (recording) {
      void* p = nullptr;
      const int e = UndoRecord(sizeof(SortCycleEntry), kUndoSortCycle, &p);
      if (e != 0 && e != msg::kUndoOff) {
        result = e;
        break;
      }
      if (e == 0) {
        entry = static_cast<uint8_t*>(p);
        SortCycleEntry start{};
        std::memcpy(start.range, &part, sizeof start.range);
        start.count = 1;
        start.rows[0] = uint16_t(r0 + i);
        std::memcpy(entry, &start, sizeof start);
      }
    }
    CellSlot saved[kColumns];
    for (unsigned u = 0; u < usedCount; ++u) saved[u] = CellTakeBody(at(used[u], i));

    unsigned j = i, moved = 0;
    for (;;) {
      const unsigned s = index[j];
      if (attrs) {
        result = RowAttrsCopy(sheet, r0 + j, r0 + s, c0, columns);
        if (result != 0) break;
      }
      for (unsigned u = 0; u < usedCount; ++u) {
        const int e = CellMoveBody(at(used[u], s), at(used[u], j));
        if (e != 0 && result == 0) result = e;
      }
      ++moved;
      if (entry) {
        const uint16_t row = uint16_t(r0 + s), listed = uint16_t(moved + 1);
        std::memcpy(entry + offsetof(SortCycleEntry, rows) + moved * sizeof row, &row, sizeof row);
        std::memcpy(entry + offsetof(SortCycleEntry, count), &listed, sizeof listed);
      }
      index[j] = uint16_t(j);
      j = s;
      if (result != 0 || index[j] == i || moved >= limit) break;
    }
    // Row j gave its contents away (or is row i): the first row's go there.
    for (unsigned u = 0; u < usedCount; ++u) {
      const int e = CellPlaceBody(at(used[u], j), saved[u], int(j) - int(i));
      if (e != 0 && result == 0) result = e;
    }
    if (attrs && result == 0) result = AttrStripWrite(at(c0, j), columns, savedAttrs, 0);
    if (result != 0) break;
    if (index[j] == i) {
      index[j] = uint16_t(j);
    } else {
      // Cut at the entry limit: the position that wants row i's contents
      // finds them in row j, and the rest of the cycle waits its turn.
      unsigned m = j;
      while (index[m] != i) m = index[m];
      index[m] = uint16_t(j);
    }
    if (forced) {
      UndoDiscardKeepState();
      mark = UndoJournalHead();
    }
  }
  if (result != 0) UndoRollbackTo(mark);
  if (forced) {
    UndoDiscardKeepState();
    UndoStateExchange(former);
  }
  g_run.index.reset();
  return result;
}
