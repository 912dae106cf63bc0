// The ranges selected in each worksheet window besides its cell pointer.
// The list lives in the window's record: a head of eight entries with
// 72-byte overflow blocks chained after it, the last-used and active entry
// pointers and the state word the commands and menus test. The active
// range is the one commands take as their argument.
#include "selection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "attrstore.h"
#include "cellpaint.h"
#include "chartui.h"
#include "dispwork.h"
#include "fmtstate.h"
#include "panellines.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "tasks.h"
#include "view.h"
#include "viewrec.h"

namespace {

// What the list answers while no worksheet window is current.
MultiRangeSel g_spare{};

// The overflow blocks' size in the display layer's pool.
constexpr uint32_t kBlockBytes = sizeof(SelBlock);
// The tab strips hear that the selection changed.
constexpr uint16_t kTabsSelectionChanged = 1024;
// The mode codes in which the pointer moves inside the selection.
constexpr int16_t kModeReady = 1, kModeLabel = 2, kModeValue = 4, kModeEdit = 6;

// The start address alone marks an entry as free, and a null pointer counts as unused. Callers can
// thus test the active pointer without checking it first.
bool Used(const SelEntry* e) { return e != nullptr && e->start != kSelEntryFree; }

unsigned Lo(unsigned a, unsigned b) { return std::min(a, b); }
unsigned Hi(unsigned a, unsigned b) { return std::max(a, b); }

struct Box {
  unsigned c0, s0, r0, c1, s1, r1;
};

// Each axis is ordered by itself, so two opposite corners will do in either order: column 3, row 2
// and column 1, row 5 give columns 1 to 3 and rows 2 to 5.
Box BoxOf(CellAddr a, CellAddr b) {
  return Box{Lo(CellAddrColumn(a), CellAddrColumn(b)), Lo(CellAddrSheet(a), CellAddrSheet(b)),
             Lo(CellAddrRow(a), CellAddrRow(b)),       Hi(CellAddrColumn(a), CellAddrColumn(b)),
             Hi(CellAddrSheet(a), CellAddrSheet(b)),   Hi(CellAddrRow(a), CellAddrRow(b))};
}

bool BoxHolds(const Box& b, CellAddr cell) {
  const unsigned c = CellAddrColumn(cell), s = CellAddrSheet(cell), r = CellAddrRow(cell);
  return c >= b.c0 && c <= b.c1 && s >= b.s0 && s <= b.s1 && r >= b.r0 && r <= b.r1;
}

void Normalised(const SelEntry& e, RangeDesc* out) {
  const Box b = BoxOf(e.start, e.end);
  MakeRangeDesc(out, MakeCellAddr(b.c0, b.s0, b.r0), MakeCellAddr(b.c1, b.s1, b.r1));
}

// Keeps the corners as they were stored, so the caller can still tell which one the range was
// started from; Normalised loses that.
void Raw(const SelEntry& e, RangeDesc* out) { MakeRangeDesc(out, e.start, e.end); }

// Finds the block by comparing addresses, as entries hold no link to their block. Null when the
// entry is in none of the list's blocks.
SelBlock* BlockOf(MultiRangeSel* s, const SelEntry* e) {
  for (SelBlock* b = &s->head; b; b = b->next)
    if (e >= b->entries && e < b->entries + kSelBlockEntries) return b;
  return nullptr;
}

// Every used entry, in list order; the walk stops after the last used one.
template <typename Fn>
void ForEachUsed(MultiRangeSel* s, Fn fn) {
  // A null last-used pointer means an empty list. Entries freed in the middle are skipped, and a
  // routine that answers true ends the walk early.
  if (!s->lastUsed) return;
  for (SelBlock* b = &s->head; b; b = b->next)
    for (SelEntry& e : b->entries) {
      if (Used(&e) && fn(e)) return;
      if (&e == s->lastUsed) return;
    }
}

// The used entries in order (the lists are short).
std::vector<SelEntry*> UsedEntries(MultiRangeSel* s) {
  // The pointers lead into the list's own blocks and hold only until those blocks are freed.
  std::vector<SelEntry*> list;
  ForEachUsed(s, [&](SelEntry& e) {
    list.push_back(&e);
    return false;
  });
  return list;
}

void FreeOverflow(SelBlock* first) {
  while (first) {
    // The link is read before the block goes back, since it lies inside that block.
    SelBlock* next = first->next;
    DispBlockFree(first);
    first = next;
  }
}

// Does not free overflow blocks, only drops the link to them; a caller whose list has some must
// free them or take them over first.
void EmptyHead(MultiRangeSel* s) {
  s->head.next = s->head.previous = nullptr;
  for (SelEntry& e : s->head.entries) e.start = e.end = kSelEntryFree;
  s->lastUsed = s->active = nullptr;
  s->state = 0;
}

int ListClear(MultiRangeSel* s) {
  if (!s->lastUsed) return 0;
  // The highlight is erased while the ranges are still in the list. The spare list belongs to no
  // window, so nothing is erased for it.
  if (s != &g_spare) HighlightErase(CurrentPaneIndex());
  FreeOverflow(s->head.next);
  EmptyHead(s);
  WorksheetTabsNotify(kTabsSelectionChanged, 0, 0);
  return 1;
}

// The entry holding the cell: from the active entry's block on, wrapping to
// the head; it becomes active.
SelEntry* FindHolding(MultiRangeSel* s, CellAddr cell) {
  const std::vector<SelEntry*> list = UsedEntries(s);
  const SelBlock* from = Used(s->active) ? BlockOf(s, s->active) : nullptr;
  size_t first = 0;
  while (from && first < list.size() && BlockOf(s, list[first]) != from) ++first;
  // Also covers an active entry that is unused: the search then begins with the first range. With
  // an empty list the loop below does not run, so the remainder by its size is not taken.
  if (first == list.size()) first = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    SelEntry* e = list[(first + k) % list.size()];
    if (BoxHolds(BoxOf(e->start, e->end), cell)) return s->active = e;
  }
  return nullptr;
}

// A cell the pointer may rest on: its column and sheet shown.
bool Restable(CellAddr cell) {
  const int sheet = static_cast<int>(CellAddrSheet(cell));
  if (SheetHiddenTest(sheet)) return false;
  // Looking up the sheet's widths selects its record, so CurrentPositionSelect is called before
  // returning.
  const SheetViewPos* p = SheetViewSelect(sheet);
  const bool shown = p == nullptr || p->widths[CellAddrColumn(cell)] != 0;
  CurrentPositionSelect();
  return shown;
}

// One step of Enter (forward) or Shift+Enter inside the active range, then
// over to the next or previous range; Tab steps straight between ranges.
CellAddr Step(MultiRangeSel* s, CellAddr at, bool forward, bool byRange) {
  const std::vector<SelEntry*> list = UsedEntries(s);
  const int n = static_cast<int>(list.size());
  int i = 0;
  while (i < n && list[i] != s->active) ++i;
  // An active entry that is not in use leaves the cell where it is, which MoveTarget takes as
  // having come round.
  if (i == n) return at;
  const Box b = BoxOf(s->active->start, s->active->end);
  unsigned c = CellAddrColumn(at), sh = CellAddrSheet(at), r = CellAddrRow(at);
  if (!byRange) {
    if (forward) {
      // Rows run fastest, then columns, then sheets. In columns 1 to 2 and rows 3 to 4, Enter goes
      // from column 1 row 3 to row 4, then to column 2 row 3 and row 4, and from there to the next
      // range.
      if (r < b.r1) return MakeCellAddr(c, sh, r + 1);
      if (c < b.c1) return MakeCellAddr(c + 1, sh, b.r0);
      if (sh < b.s1) return MakeCellAddr(b.c0, sh + 1, b.r0);
    } else {
      if (r > b.r0) return MakeCellAddr(c, sh, r - 1);
      if (c > b.c0) return MakeCellAddr(c - 1, sh, b.r1);
      if (sh > b.s0) return MakeCellAddr(b.c1, sh - 1, b.r1);
    }
  }
  // Adding n keeps the index from going negative: from range 0 of 3, a step back gives (0 + 3 - 1)
  // % 3, which is 2. A single range follows itself, so the walk wraps within it.
  SelEntry* next = list[forward ? (i + 1) % n : (i + n - 1) % n];
  s->active = next;
  const Box nb = BoxOf(next->start, next->end);
  // Shift+Enter enters the previous range at its last cell; Tab and Shift+Tab both land on the
  // first cell of a range.
  if (!forward && !byRange) return MakeCellAddr(nb.c1, nb.s1, nb.r1);
  return MakeCellAddr(nb.c0, nb.s0, nb.r0);
}

// The target of a move inside the selection, hidden cells passed over; the
// starting cell again (the walk came round) answers false.
bool MoveTarget(MultiRangeSel* s, CellAddr from, bool forward, bool byRange, CellAddr* target) {
  SelEntry* const startActive = s->active;
  CellAddr at = from;
  for (int guard = 0; guard < kColumnCount * kRowCount; ++guard) {
    at = Step(s, at, forward, byRange);
    // The active range is compared as well as the cell, because ranges may overlap and the same
    // cell can be met again in another one.
    if (at == from && s->active == startActive) return false;
    if (Restable(at)) {
      *target = at;
      return true;
    }
  }
  return false;
}

int MoveInside(MultiRangeSel* s, uint16_t key, bool checkMode) {
  if (checkMode) {
    const int16_t mode = ModeCodeGet();
    if (mode != kModeReady && mode != kModeLabel && mode != kModeValue && mode != kModeEdit) return 0;
  }
  if (!Used(s->active)) return 0;
  const CellAddr pointer = CellPointerAddress();
  // When the pointer has left the active range but stands in another, FindHolding makes that one
  // active and the move starts from there. Outside every range the key is not taken.
  if (!BoxHolds(BoxOf(s->active->start, s->active->end), pointer) && !FindHolding(s, pointer)) return 0;
  bool forward, byRange;
  switch (key) {
    case kKeySelEnter: forward = true, byRange = false; break;
    case kKeySelShiftEnter: forward = false, byRange = false; break;
    case kKeySelTab: forward = true, byRange = true; break;
    case kKeySelShiftTab: forward = false, byRange = true; break;
    default: return 0;
  }
  CellAddr target = pointer;
  if (!MoveTarget(s, pointer, forward, byRange, &target)) return 0;
  CellPointerGoTo(target);
  return 1;
}

}  // namespace

// Never null: with no worksheet window the shared spare list answers, so callers use the result
// without a test.
MultiRangeSel* SelectionCurrent() {
  if (WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow())) return &wv->selection.multiRangeSel;
  return &g_spare;
}

uint16_t SelectionRangeState(CellAddr start, CellAddr end) {
  const Box b = BoxOf(start, end);
  const unsigned n = b.c1 - b.c0 + 1, r = b.r1 - b.r0 + 1, sheets = b.s1 - b.s0 + 1;
  uint16_t state = 0;
  // At most one of the three whole bits is set, and whole sheets win over rows and columns. A
  // single full column gives kSelWholeColumns together with kSelManyRows.
  if (n == kColumnCount && r == kRowCount)
    state |= kSelWholeSheets;
  else if (n == kColumnCount)
    state |= kSelWholeRows;
  else if (r == kRowCount)
    state |= kSelWholeColumns;
  if (n > 1) state |= kSelManyColumns;
  if (r > 1) state |= kSelManyRows;
  if (sheets > 1) state |= kSelManySheets;
  if (n > 1 && r > 1) state |= kSelRowsAndColumns;
  if (start == end) state |= kSelSingleCell;
  return state;
}

int SelectionListClear() { return ListClear(SelectionCurrent()); }

void SelectionClearEntry() { SelectionListClear(); }

// Puts the range after the last-used entry and makes it active. Entries freed earlier in the list
// are not filled again, which keeps the order in which the ranges were added.
int SelectionRangeAdd(const RangeDesc* range) {
  if (!range) return 0;
  MultiRangeSel* s = SelectionCurrent();
  SelEntry* slot;
  if (!s->lastUsed) {
    EmptyHead(s);
    slot = &s->head.entries[0];
  } else {
    SelBlock* last = BlockOf(s, s->lastUsed);
    if (s->lastUsed == &last->entries[kSelBlockEntries - 1]) {
      auto* block = static_cast<SelBlock*>(DispBlockAlloc(kBlockBytes));
      // Nothing has been linked yet, so a failed allocation leaves the list as it was and answers
      // 0.
      if (!block) return 0;
      block->next = nullptr;
      block->previous = last;
      for (SelEntry& e : block->entries) e.start = e.end = kSelEntryFree;
      last->next = block;
      slot = &block->entries[0];
    } else {
      slot = s->lastUsed + 1;
    }
  }
  // Must be read before the last-used pointer moves to the new slot, or the first range would
  // already count as one of several.
  const bool several = s->lastUsed != nullptr;
  slot->start = range->start;
  slot->end = range->end;
  s->lastUsed = s->active = slot;
  if (several) s->state = static_cast<uint16_t>((s->state | kSelSeveralRanges) & ~kSelSingleCell);
  uint16_t bits = SelectionRangeState(range->start, range->end);
  // With several ranges the single-cell bit must not come back from the new range: two single
  // cells together are not a single cell.
  if (several) bits &= static_cast<uint16_t>(~kSelSingleCell);
  s->state |= bits;
  // The tab strips mark the sheets the range spans, and may ask to be shown
  // again.
  if ((bits & kSelManySheets) && WorksheetTabsNotify(kTabsSelectionChanged, 0, 0) != 0) RequestTask(0);
  return 1;
}

void SelectionActiveReplace(const RangeDesc* range) {
  MultiRangeSel* s = SelectionCurrent();
  if (!Used(s->active)) {
    SelectionRangeAdd(range);
    return;
  }
  s->active->start = range->start;
  s->active->end = range->end;
  SelectionStateRecompute(0);
}

void SelectionActiveClear() {
  MultiRangeSel* s = SelectionCurrent();
  if (!Used(s->active)) return;
  // The active pointer goes on naming the freed entry, which is why the rest of the code tests it
  // with Used. Freeing the last range left empties the whole list through the recompute.
  s->active->start = s->active->end = kSelEntryFree;
  SelectionStateRecompute(1);
}

// With exact set, both corners must match in their stored order; otherwise the first range that
// holds both corners of old is taken. A replacement whose start is kSelEntryFree removes the
// range, and old then receives the range the pointer moved to, if it moved.
int SelectionRangeReplace(RangeDesc* old, const RangeDesc* replacement, int exact) {
  MultiRangeSel* s = SelectionCurrent();
  if (!old || !replacement) return 0;
  SelEntry* found = nullptr;
  ForEachUsed(s, [&](SelEntry& e) {
    const bool match = exact ? (e.start == old->start && e.end == old->end)
                             : BoxHolds(BoxOf(e.start, e.end), old->start) && BoxHolds(BoxOf(e.start, e.end), old->end);
    if (match) found = &e;
    return match;
  });
  if (!found) return 0;
  if (replacement->start != kSelEntryFree) {
    found->start = replacement->start;
    found->end = replacement->end;
    SelectionStateRecompute(0);
    return 1;
  }
  // The pointer leaves for the previous range first, as Shift+Tab would.
  s->active = found;
  // Step counts from the active range and looks for it among the used ones, so the range found has
  // to be active and not yet freed at this point.
  CellAddr target = 0;
  if (MoveTarget(s, CellPointerAddress(), false, true, &target) && s->active != found) {
    CellPointerGoTo(target);
    Raw(*s->active, old);
  }
  // No other range took over, so nothing may stay active once this entry is freed.
  if (s->active == found) s->active = nullptr;
  found->start = found->end = kSelEntryFree;
  SelectionStateRecompute(1);
  return 1;
}

int SelectionCount() {
  int n = 0;
  ForEachUsed(SelectionCurrent(), [&](SelEntry&) {
    ++n;
    return false;
  });
  return n;
}

// Without an output record this only tells whether there is an active range.
int SelectionActiveGet(RangeDesc* out, int normalise) {
  const MultiRangeSel* s = SelectionCurrent();
  if (!Used(s->active)) return 0;
  if (out) normalise ? Normalised(*s->active, out) : Raw(*s->active, out);
  return 1;
}

int SelectionFirstRange(RangeDesc* out) { return SelectionActiveGet(out, 1); }

int SelectionActiveRaw(CellAddr* start, CellAddr* end) {
  const MultiRangeSel* s = SelectionCurrent();
  const bool used = Used(s->active);
  if (start) *start = used ? s->active->start : kSelEntryFree;
  if (end) *end = used ? s->active->end : kSelEntryFree;
  return used ? 1 : 0;
}

const RangeBounds* SelectionActiveBounds() {
  // One static record serves every call, so a caller that keeps the bounds must copy them before
  // the next call. Without an active range all its bytes are 255.
  static RangeBounds bounds;
  if (!SelectionActiveRange(&bounds)) std::memset(&bounds, 255, sizeof bounds);
  return &bounds;
}

int SelectionRangeNext(int start, uint16_t* cursor, RangeDesc* out) {
  // The cursor counts used entries only: a cursor of 2 gives the third range and becomes 3. A null
  // cursor or a start other than 0 gives the first range, and at the end the cursor stays
  // unchanged.
  const uint16_t at = start || !cursor ? 0 : *cursor;
  uint16_t i = 0;
  const SelEntry* hit = nullptr;
  ForEachUsed(SelectionCurrent(), [&](SelEntry& e) {
    if (i++ == at) hit = &e;
    return hit != nullptr;
  });
  if (!hit) return 0;
  if (out) Normalised(*hit, out);
  if (cursor) *cursor = static_cast<uint16_t>(at + 1);
  return 1;
}

int SelectionActiveRange(RangeBounds* out) {
  RangeDesc d{};
  if (!SelectionFirstRange(&d)) return 0;
  if (out) {
    out->startColumn = static_cast<uint8_t>(CellAddrColumn(d.start));
    out->startSheet = static_cast<uint8_t>(CellAddrSheet(d.start));
    out->startRow = static_cast<uint16_t>(CellAddrRow(d.start));
    out->endColumn = static_cast<uint8_t>(CellAddrColumn(d.end));
    out->endSheet = static_cast<uint8_t>(CellAddrSheet(d.end));
    out->endRow = static_cast<uint16_t>(CellAddrRow(d.end));
  }
  return 1;
}

int SelectionContains(CellAddr cell) {
  bool hit = false;
  // The assignment is also the routine's answer, so the walk ends at the first range holding the
  // cell.
  ForEachUsed(SelectionCurrent(), [&](SelEntry& e) { return hit = BoxHolds(BoxOf(e.start, e.end), cell); });
  return hit ? 1 : 0;
}

// Builds the state word anew from the ranges, as bits only added would outlive a changed range.
// With nothing used and clearWhenEmpty at 0, the list and its old state stay.
void SelectionStateRecompute(int clearWhenEmpty) {
  MultiRangeSel* s = SelectionCurrent();
  int n = 0;
  uint16_t state = 0;
  ForEachUsed(s, [&](SelEntry& e) {
    state |= SelectionRangeState(e.start, e.end);
    ++n;
    return false;
  });
  if (n > 0) {
    if (n > 1) state = static_cast<uint16_t>((state | kSelSeveralRanges) & ~kSelSingleCell);
    s->state = state;
  } else if (clearWhenEmpty) {
    // Nothing used is left: the list goes, overflow blocks and all.
    FreeOverflow(s->head.next);
    EmptyHead(s);
  }
  WorksheetTabsNotify(kTabsSelectionChanged, 0, 0);
}

uint16_t SelectionStateWord() {
  MultiRangeSel* s = SelectionCurrent();
  uint16_t state = s->state;
  // Without an active range the cell under the pointer decides on protection. The bit goes into
  // the answer only, not into the stored state, so it is worked out on each call.
  if (!Used(s->active)) {
    if (CellCheckProtected(CellPointerAddress())) state |= kSelProtected;
    return state;
  }
  bool guarded = false;
  ForEachUsed(s, [&](SelEntry& e) {
    const Box b = BoxOf(e.start, e.end);
    guarded = AttrBlockCheckProtected(MakeCellAddr(b.c0, b.s0, b.r0), MakeCellAddr(b.c1, b.s1, b.r1)) != 0;
    return guarded;
  });
  if (guarded) state |= kSelProtected;
  return state;
}

uint32_t SelectionStateGet() { return SelectionStateWord(); }

void RangeListFree(RangeListCopy* copy) {
  if (!copy) return;
  FreeOverflow(copy->first);
  copy->first = nullptr;
  // With its pointers cleared, the copy can be passed here again without freeing anything twice.
  copy->lastUsed = copy->active = nullptr;
}

int SelectionCopy(RangeListCopy* out) {
  if (!out) return 0;
  MultiRangeSel* s = SelectionCurrent();
  *out = RangeListCopy{nullptr, nullptr, nullptr};
  SelBlock* previous = nullptr;
  for (SelBlock* b = &s->head; b; b = b->next) {
    // The head is copied into a pool block too, so a copy consists of blocks that can all be freed
    // alike. Even an empty list gives one block.
    auto* copy = static_cast<SelBlock*>(DispBlockAlloc(kBlockBytes));
    if (!copy) {
      // Each finished block is already linked into out, so this returns what was allocated so far.
      RangeListFree(out);
      return 0;
    }
    // Only the entries are copied; the links are set by hand, as the originals point into the live
    // list.
    std::memcpy(copy->entries, b->entries, sizeof b->entries);
    copy->next = nullptr;
    copy->previous = previous;
    if (previous)
      previous->next = copy;
    else
      out->first = copy;
    // The positions of the last-used and active entries carry over.
    if (s->lastUsed >= b->entries && s->lastUsed < b->entries + kSelBlockEntries)
      out->lastUsed = copy->entries + (s->lastUsed - b->entries);
    if (s->active >= b->entries && s->active < b->entries + kSelBlockEntries)
      out->active = copy->entries + (s->active - b->entries);
    previous = copy;
  }
  return 1;
}

void SelectionRestore(RangeListCopy* copy) {
  if (!copy || !copy->first) return;
  // The pointer moves before the current list is asked for, so the ranges go to the window that is
  // current after the move.
  if (Used(copy->active)) GoToKeepView(copy->active->start);
  MultiRangeSel* s = SelectionCurrent();
  ListClear(s);
  // ListClear returns early when there is no last-used entry, so the head is emptied here in
  // either case.
  EmptyHead(s);
  // Entry pointers into later copied blocks stay valid: those blocks become
  // the list's own; those into the first copy move into the head.
  SelBlock* first = copy->first;
  auto Rebase = [&](SelEntry* e) -> SelEntry* {
    // An entry at index 3 of the first copied block becomes index 3 of the head.
    if (e >= first->entries && e < first->entries + kSelBlockEntries) return s->head.entries + (e - first->entries);
    return e;
  };
  std::memcpy(s->head.entries, first->entries, sizeof first->entries);
  s->head.next = first->next;
  s->head.previous = nullptr;
  // The second block still points back at the copied first block, which is about to be freed.
  if (s->head.next) s->head.next->previous = &s->head;
  s->lastUsed = copy->lastUsed ? Rebase(copy->lastUsed) : nullptr;
  s->active = copy->active ? Rebase(copy->active) : nullptr;
  // Freed only now, after its entries were copied and both pointers were compared with its
  // address. Clearing the copy afterwards leaves a later RangeListFree nothing to free.
  DispBlockFree(first);
  *copy = RangeListCopy{nullptr, nullptr, nullptr};
  SelectionStateRecompute(0);
}

int SelectionMoveInside(uint16_t key) { return MoveInside(SelectionCurrent(), key, true); }

int ColumnWhollySelected(int column) {
  bool hit = false;
  ForEachUsed(SelectionCurrent(), [&](SelEntry& e) {
    const Box b = BoxOf(e.start, e.end);
    // One range must cover the column from the first row to the last; two ranges with half each do
    // not count. A negative column turns into a huge unsigned number and matches nothing.
    hit = b.r0 == 0 && b.r1 == kRowCount - 1 && static_cast<unsigned>(column) >= b.c0 &&
          static_cast<unsigned>(column) <= b.c1;
    return hit;
  });
  return hit ? 1 : 0;
}

int RowWhollySelected(int row) {
  bool hit = false;
  ForEachUsed(SelectionCurrent(), [&](SelEntry& e) {
    const Box b = BoxOf(e.start, e.end);
    // The same test turned round: a single range has to span every column of the row.
    hit = b.c0 == 0 && b.c1 == kColumnCount - 1 && static_cast<unsigned>(row) >= b.r0 &&
          static_cast<unsigned>(row) <= b.r1;
    return hit;
  });
  return hit ? 1 : 0;
}

// Sheets inserted or deleted before a window's file (the caller has seen
// that the file begins at or after the first sheet changed): its
// selection's ranges follow their sheets; a selection without an active
// range is left as it is.
void SelectionSheetsShift(MultiRangeSel* selection, int /*firstSheet*/, int delta) {
  if (!selection || delta == 0 || !Used(selection->active)) return;
  auto shifted = [&](CellAddr a) {
    // Kept within the valid sheets: sheet 2 moved by -5 becomes 0. Each corner is limited by
    // itself, so a range over several sheets can shrink at either end.
    const int sheet = std::clamp(static_cast<int>(CellAddrSheet(a)) + delta, 0, kSheetCount - 1);
    return MakeCellAddr(CellAddrColumn(a), static_cast<unsigned>(sheet), CellAddrRow(a));
  };
  ForEachUsed(selection, [&](SelEntry& e) {
    e.start = shifted(e.start);
    e.end = shifted(e.end);
    return false;
  });
}

// A closing window's overflow blocks go back to the pool.
void SelectionWindowForget(const WindowRec* window) {
  if (WorksheetViewRecord* wv = WindowSheetView(const_cast<WindowRec*>(window))) {
    MultiRangeSel* s = &wv->selection.multiRangeSel;
    // The list is emptied without erasing a highlight or notifying the tab strips, which ListClear
    // would do.
    if (s->lastUsed) {
      FreeOverflow(s->head.next);
      EmptyHead(s);
    }
  }
}
