// Range cursors, the values of cells inside ranges, erasing, and the list
// walkers of the statistical @functions.
#include <cstring>

#include "cellwrite.h"
#include "argref.h"
#include "cellstore.h"
#include "events.h"
#include "msgnum.h"
#include "nameitem.h"
#include "refs_neighbours.h"
#include "valstack.h"

// Steps through the cells of ranges and feeds their values to callers over the value stack. A
// RangeCursor must be opened first; the stepping functions then share its `current`, `next` and
// `done`, where `next` is the cell the coming step hands over. RangeWalkStoredCells is a second
// way through a range: it calls a function for stored cells only, and erasing and two of the list
// walkers run on it. The list walkers take the top of the stack, a scalar or a range, and hand its
// values one by one to a function that finds each on the stack.
uint16_t g_rangeCursorError = 0;

namespace {
// The cell store of a file that is not open, switched in while it lives:
// its private sheet table when the linked-file record has one; nothing for
// the current file. `readable` is false for a file that cannot be read.
class LinkedStore {
 public:
  explicit LinkedStore(void* linked) {
    // The current file: nothing is switched, and beyond() stays false because neither flag is set.
    if (linked == nullptr) return;
    if (linked == kLinkedFileUnreadable) {
      readable_ = false;
      return;
    }
    auto* lf = static_cast<LinkedFileRecord*>(linked);
    // A record without a sheet table counts as a file without cells: with highest_ at -1, beyond()
    // holds from sheet 0 on.
    if (lf->sheets == nullptr || lf->highestSheet < 0) {
      empty_ = true;
      highest_ = -1;
      return;
    }
    highest_ = lf->highestSheet;
    saved_ = CellStoreSwitch(lf->sheets);
    switched_ = true;
  }
  // Runs on every way out of the scope, so users may return early. Otherwise later lookups would
  // still read the linked file's table.
  ~LinkedStore() {
    if (switched_) CellStoreSwitchBack(saved_);
  }
  // A copy would switch the saved table back a second time.
  LinkedStore(const LinkedStore&) = delete;
  LinkedStore& operator=(const LinkedStore&) = delete;
  bool readable() const { return readable_; }
  // The linked file has no cell on that sheet (beyond its last sheet).
  bool beyond(unsigned sheet) const { return (empty_ || switched_) && int(sheet) > highest_; }

 private:
  SheetCellTableEntry* saved_ = nullptr;
  bool switched_ = false, readable_ = true, empty_ = false;
  int highest_ = 255;
};

// The value of a cell, from the linked file's cells when one is given.
bool PushCellValue(void* linked, CellAddr a) {
  // The store stays switched in until the value is pushed, as the lookup goes through the current
  // table. An unreadable file gives false with nothing pushed.
  LinkedStore store(linked);
  if (!store.readable()) return false;
  if (store.beyond(CellAddrSheet(a))) CellPushValue(0);
  else CellPushValueAt(a);
  return true;
}

// Works out `next` from `current`: rows first, then columns, then sheets. In A1..B3, A3 is
// followed by B1, and after B3 `done` is set while `next` stays as it was. Starting from `current`
// lets RangeCursorNext move that field ahead over empty cells first.
void Advance(RangeCursor* c) {
  unsigned col = CellAddrColumn(c->current), row = CellAddrRow(c->current), sheet = CellAddrSheet(c->current);
  if (row < CellAddrRow(c->end)) {
    ++row;
  } else {
    row = CellAddrRow(c->start);
    if (col < CellAddrColumn(c->end)) {
      ++col;
    } else {
      col = CellAddrColumn(c->start);
      if (sheet < CellAddrSheet(c->end)) {
        ++sheet;
      } else {
        c->done = 1;
        return;
      }
    }
  }
  c->next = MakeCellAddr(col, sheet, row);
}
}  // namespace

// Returns 1 with the cursor on the first cell, or 0 with the reason in g_rangeCursorError. On 0 at
// most linkedFile has been written, so the cursor must not be stepped.
int RangeCursorOpen(const void* record, int skip, int push, RangeCursor* c) {
  RangeDesc d;
  c->linkedFile = RefIsExternal(record) ? ArgLinkedFile(record) : nullptr;
  if (c->linkedFile == kLinkedFileUnreadable) {
    g_rangeCursorError = kMsgLinkedFileUnreadable;
    return 0;
  }
  int r = ArgRangeDescFlags(record, &d, c->linkedFile != nullptr ? 0 : kArgNoOtherFiles);
  if (r != 0) {
    g_rangeCursorError = uint16_t(r);
    return 0;
  }
  c->done = 0;
  c->skipEmpty = uint16_t(skip ? 1 : 0);
  c->push = uint16_t(push ? 1 : 0);
  c->start = c->next = c->current = d.start;
  c->end = d.end;
  return 1;
}

int RangeCursorOpenAddrs(CellAddr start, CellAddr end, RangeCursor* c) {
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  return RangeCursorOpen(&d, 0, 0, c);
}

namespace {
// A cursor from the range's top-left cell down to the last row of its
// column `columnOffset` (1 the first); 0 when that column lies off the sheet.
int ColumnCursorFrom(const void* record, int columnOffset, RangeCursor* c) {
  RangeDesc d;
  if (ArgToRange(record, &d, kArgLoadNames) != 0) return 0;
  // Offset 3 in a range starting at B2 gives column 1 + 3 - 1 = 3, so the cursor covers B2 to
  // D8192 on the start's sheet, wherever the range itself ends. Offset 0 would give column 0,
  // which passes the limit of 256, so offsets below 1 are refused separately.
  unsigned col = CellAddrColumn(d.start) + unsigned(columnOffset) - 1;
  if (columnOffset < 1 || col >= 256) return 0;
  c->done = c->skipEmpty = c->push = 0;
  c->linkedFile = ArgLinkedFile(record);
  c->start = c->next = c->current = d.start;
  c->end = MakeCellAddr(col, CellAddrSheet(d.start), 8191);
  return 1;
}
}  // namespace

int ColumnCursorOpen(const void* record, int columnOffset, RangeCursor* c) {
  // Set before the test so that the field is defined even when the record is refused.
  c->linkedFile = nullptr;
  if (ArgIsNotPlainRange(record) != 0) return 0;
  return ColumnCursorFrom(record, columnOffset, c);
}

int ColumnCursorOpenName(const void* record, int columnOffset, RangeCursor* c) {
  c->linkedFile = nullptr;
  uint8_t k = ValueTag(record);
  if (k != kRefOtherFileName && k != kRefOtherFileRange) return 0;
  g_lastExaminedRef = record;
  return ColumnCursorFrom(record, columnOffset, c);
}

// Returns 1 with the cell in `current`, or 0 at the end. The step ahead is made before the return,
// so `done` may already be set when the last cell is handed over; callers must test the result,
// not `done`.
int RangeCursorNext(RangeCursor* c) {
  // A range of a file that is not open is read from its own cells.
  LinkedStore store(c->linkedFile);
  while (!c->done) {
    c->current = c->next;
    CellSlot slot = 0;
    bool found = true;
    if (c->skipEmpty || c->push) {
      // Sheets past a linked file's last one hold no cells.
      const bool outside = store.beyond(CellAddrSheet(c->current));
      slot = outside ? 0 : CellFind(c->current);
      // Jumps over a run of empty cells. With only B3 stored in A1..B10, nothing follows A1 in
      // column A, so `current` becomes A10, Advance moves on to B1, and the seek from there finds
      // B3.
      if (c->skipEmpty && slot == 0) {
        uint16_t row = uint16_t(CellAddrRow(c->current));
        unsigned sheet = CellAddrSheet(c->current), col = CellAddrColumn(c->current);
        // The seek is not told where the range ends, so a cell found below its last row counts as
        // none.
        if (!outside && CellNextInColumn(sheet, col, &row, 0) && row <= CellAddrRow(c->end)) {
          c->current = MakeCellAddr(col, sheet, row);
          slot = CellFind(c->current);
        } else {
          // The column ends here.
          found = false;
          c->current = MakeCellAddr(col, sheet, CellAddrRow(c->end));
        }
      }
    }
    Advance(c);
    if (found) {
      // Must happen before the return, while the store that the slot belongs to is still switched
      // in.
      if (c->push) CellPushValue(slot);
      return 1;
    }
  }
  return 0;
}

CellAddr RangeCursorNextAddr(RangeCursor* c) { return RangeCursorNext(c) ? c->current : 0xFFFFFFFFu; }

// Goes down a single column and hands over empty cells even when skipEmpty is set. After the last
// row `next` stays on the cell just handed over, which tells RangeCursorNextColumn the column to
// leave.
int RangeCursorNextInColumn(RangeCursor* c) {
  if (c->done) return 0;
  c->current = c->next;
  if (c->push) CellPushValue(CellFind(c->current));
  unsigned row = CellAddrRow(c->current) + 1;
  if (row > CellAddrRow(c->end)) c->done = 1;
  else c->next = MakeCellAddr(CellAddrColumn(c->current), CellAddrSheet(c->current), row);
  return 1;
}

// Goes right along a single row, to be alternated with RangeCursorNextRow. In B2..D4, `next` stays
// at D2 once D2 is handed over and `done` is set; RangeCursorNextRow then moves it to B3 and
// clears `done`.
int RangeCursorNextInRow(RangeCursor* c) {
  while (!c->done) {
    c->current = c->next;
    CellSlot s = CellFind(c->current);
    unsigned col = CellAddrColumn(c->current) + 1;
    if (col > CellAddrColumn(c->end)) c->done = 1;
    else c->next = MakeCellAddr(col, CellAddrSheet(c->current), CellAddrRow(c->current));
    if (c->skipEmpty && s == 0) continue;
    if (c->push) CellPushValue(s);
    return 1;
  }
  return 0;
}

// Counts from `next`, not `current`, and returns to the range's first column. When no row is left,
// `next` is not changed.
int RangeCursorNextRow(RangeCursor* c) {
  unsigned row = CellAddrRow(c->next) + 1;
  if (row > CellAddrRow(c->end)) {
    c->done = 1;
    return 0;
  }
  c->next = MakeCellAddr(CellAddrColumn(c->start), CellAddrSheet(c->next), row);
  c->done = 0;
  return 1;
}

int RangeCursorNextColumn(RangeCursor* c) {
  unsigned col = CellAddrColumn(c->next) + 1;
  if (col > CellAddrColumn(c->end)) {
    c->done = 1;
    return 0;
  }
  c->next = MakeCellAddr(col, CellAddrSheet(c->next), CellAddrRow(c->start));
  c->done = 0;
  return 1;
}

int RangeCursorNextSheet(RangeCursor* c) {
  unsigned sheet = CellAddrSheet(c->next) + 1;
  if (sheet > CellAddrSheet(c->end)) {
    c->done = 1;
    return 0;
  }
  c->next = MakeCellAddr(CellAddrColumn(c->start), sheet, CellAddrRow(c->start));
  c->done = 0;
  return 1;
}

// Clears `done` too, so a column that was read to its end can be read again.
void RangeCursorRewindRow(RangeCursor* c) {
  c->next = MakeCellAddr(CellAddrColumn(c->next), CellAddrSheet(c->next), CellAddrRow(c->start));
  c->done = 0;
}

void RangeCursorRewindColumn(RangeCursor* c) {
  c->next = MakeCellAddr(CellAddrColumn(c->start), CellAddrSheet(c->next), CellAddrRow(c->next));
  c->done = 0;
}

// Expects one value per column, pushed from left to right. The rightmost is then on top, which is
// why the loop stores from right to left.
int RangeCursorStoreRow(RangeCursor* c) {
  int width = int(CellAddrColumn(c->end)) - int(CellAddrColumn(c->start)) + 1;
  if (c->done) {
    VsDropMany(width);
    return kMsgRangeOpen;
  }
  unsigned row = CellAddrRow(c->next), sheet = CellAddrSheet(c->next);
  for (int col = int(CellAddrColumn(c->end)); col >= int(CellAddrColumn(c->start)); --col) {
    int r = CellPutStackValue(MakeCellAddr(unsigned(col), sheet, row));
    if (r != 0) {
      // Only the values for the columns left of the failing one are dropped: in a row of four that
      // fails at the third column, two.
      VsDropMany(col - int(CellAddrColumn(c->start)));
      return r;
    }
  }
  // After the last row this sets `done`, so a further call drops its values and returns
  // kMsgRangeOpen.
  RangeCursorNextRow(c);
  return 0;
}

int RangeCursorClearRow(RangeCursor* c) {
  int width = int(CellAddrColumn(c->end)) - int(CellAddrColumn(c->start)) + 1;
  for (int i = 0; i < width; ++i) VsPushBlank();
  return RangeCursorStoreRow(c);
}

// ---------------------------------------------------------------------------
// Values and cells
// ---------------------------------------------------------------------------

int RangeFirstCellPush(const void* record, int single) {
  RangeDesc d;
  if (ArgToRange(record, &d, kArgLoadNames) != 0) return -1;
  if (single && d.start != d.end) return -1;
  return PushCellValue(RefIsExternal(record) ? ArgLinkedFile(record) : nullptr, d.start) ? 0 : -1;
}

int RangeIndexPush(const void* record, const RangeDesc* d, int column, int row, int sheet, int external) {
  int w = int(CellAddrColumn(d->end)) - int(CellAddrColumn(d->start)) + 1;
  int h = int(CellAddrRow(d->end)) - int(CellAddrRow(d->start)) + 1;
  int n = int(CellAddrSheet(d->end)) - int(CellAddrSheet(d->start)) + 1;
  // Offsets count from 0 at the start corner: in B2..D5, column 2 and row 3 give D5, while column
  // 3 is refused.
  if (column < 0 || row < 0 || sheet < 0 || column >= w || row >= h || sheet >= n) return -1;
  const CellAddr a = MakeCellAddr(CellAddrColumn(d->start) + unsigned(column), CellAddrSheet(d->start) + unsigned(sheet),
                                  CellAddrRow(d->start) + unsigned(row));
  return PushCellValue(external && record != nullptr ? ArgLinkedFile(record) : nullptr, a) ? 0 : -1;
}

int ArgRangeIndexPush(const void* record, int column, int row, int sheet) {
  RangeDesc d;
  if (ArgToRange(record, &d, kArgLoadNames) != 0) return -1;
  return RangeIndexPush(record, &d, column, row, sheet, RefIsExternal(record));
}

namespace {
// Through the cell writers: a formula leaves the recalculation chain before
// its body goes, and the old content is kept for undo.
int EraseCell(CellAddr a, CellSlot, void*) { return CellErase(a); }
}  // namespace

int RangeErase(const void* record) {
  RangeDesc d;
  if (int r = ArgToRange(record, &d, kArgNoOtherFiles)) return r;
  // Raised before anything changes, so a handler can end the erase: 1 returns 0 to the caller, and
  // other nonzero results are returned as they are.
  int r = RaiseEvent(kEventRangeErase, record);
  if (r == 1) return 0;
  if (r != 0) return r;
  if (int b = RangeChangeBegin(record, 0)) return b;
  r = RangeWalkStoredCells(d.start, d.end, 0, EraseCell, nullptr);
  // Closes what RangeChangeBegin opened, also when the walk stopped early on an error, so no
  // return may come between the two.
  RangeChangeEnd();
  return RaiseEventAfter(kEventRangeErase, r, record);
}

int RangeEraseBox(CellAddr start, CellAddr end) {
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  return RangeErase(&d);
}

// Goes sheet by sheet, column by column, rows ascending; HandStored relies on that order. The
// first nonzero result of fn stops the walk and is returned.
int RangeWalkStoredCells(CellAddr start, CellAddr end, uint16_t walkFlags, RangeCellFn fn, void* ctx) {
  unsigned s1 = CellAddrSheet(end);
  uint16_t filter = (walkFlags & kWalkFormulasOnly) ? kSeekFormulasOnly : 0;
  for (unsigned s = CellAddrSheet(start); s <= s1; ++s) {
    // The next sheet with a record may lie past the range, so the limit is tested again.
    s = CellNextSheetWithRecord(s);
    if (s > s1 || s >= 256) break;
    uint16_t high = CellSheetHighestColumn(s);
    if (high == 0xFFFF) continue;
    // Cut down afresh for each sheet, so columns past its highest one are not searched.
    unsigned c1 = CellAddrColumn(end);
    if (c1 > high) c1 = high;
    unsigned r0 = CellAddrRow(start), r1 = CellAddrRow(end);
    for (unsigned c = CellAddrColumn(start); c <= c1; ++c) {
      // Each step asks the store again, so the callback may erase cells.
      CellSlot first = CellFind(MakeCellAddr(c, s, r0));
      // The seek below looks only under `row`, so the first row of the range is tested here,
      // formula filter included. Later rows come from the filtered seek and need no test.
      bool take = first != 0 && (!(walkFlags & kWalkFormulasOnly) || CellSlotType(first) == kCellFormula);
      uint16_t row = uint16_t(r0);
      for (;;) {
        if (take) {
          CellAddr a = MakeCellAddr(c, s, row);
          if (int r = fn(a, CellFind(a), ctx)) return r;
        }
        if (!CellNextInColumn(s, c, &row, filter) || row > r1) break;
        take = true;
      }
    }
  }
  return 0;
}

int RangeForEachCell(const void* record, uint32_t flags, RangeCellFn fn, void* ctx) {
  // The upper 16 bits choose the walk. When they are 0, or the record is not a plain range, a
  // cursor visits each address, and fn gets slot 0 for an empty cell.
  uint16_t walk = uint16_t(flags >> 16);
  if (walk == 0 || ArgIsNotPlainRange(record)) {
    RangeCursor c;
    if (!RangeCursorOpen(record, 0, 0, &c)) return kMsgRangeOpen;
    while (RangeCursorNext(&c))
      if (int r = fn(c.current, CellFind(c.current), ctx)) return r;
    return 0;
  }
  RangeDesc d;
  if (ArgToRange(record, &d, kArgLoadNames) != 0) return kMsgRangeOpen;
  return RangeCellWalk(&d, walk, fn, ctx);
}

int ArgCountNonEmpty(const void* record) {
  RangeCursor c;
  // A range that cannot be opened counts as 0, the same as an empty one.
  if (!RangeCursorOpen(record, 1, 0, &c)) return 0;
  int n = 0;
  while (RangeCursorNext(&c)) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// List walkers
// ---------------------------------------------------------------------------

namespace {
// Called once the range is off the stack. An ERR takes the place of the value then on top, or is
// simply pushed when the stack is empty.
int WalkFailed() {
  if (VsDepth() > 0) VsDropOne();
  VsPushErr();
  return 0;
}

// PushAndHand reads these instead of its ctx, so ListWalkFull has to set them around each walk.
ListValueFn g_listFn = nullptr;
int g_listCount = 0;

int PushAndHand(CellAddr, CellSlot s, void*) {
  CellPushValue(s);
  g_listFn();
  ++g_listCount;
  return 0;
}
}  // namespace

// Returns how many values fn was given; for a range these come from stored cells, so empty ones
// are not counted.
int ListWalkFull(ListValueFn fn) {
  if (VsTopIsRange() == 0) {
    fn();
    return 1;
  }
  void* record = VsPopRange();
  RangeDesc d;
  const void* r = record;
  if (r != nullptr && ValueTag(r) == kRefIndirect) r = static_cast<const IndirectRecord*>(r)->item;
  int e = r == nullptr ? int(kMsgNotRange) : ArgToRange(r, &d, kArgLoadNames);
  if (e != 0) return WalkFailed();
  // fn may itself lead to another ListWalkFull, so the outer walk's function and count are kept
  // and put back.
  ListValueFn savedFn = g_listFn;
  int savedCount = g_listCount;
  g_listFn = fn;
  g_listCount = 0;
  RangeWalkStoredCells(d.start, d.end, 0x110, PushAndHand, nullptr);
  int n = g_listCount;
  g_listFn = savedFn;
  g_listCount = savedCount;
  return n;
}

namespace {
// For A1..A4 holding 5, a text, nothing and 7, the numeric walk calls fn twice and returns 2; the
// other calls it for all four and returns 4.
int WalkCursor(ListValueFn fn, bool numeric) {
  if (VsTopIsRange() == 0) {
    if (numeric && (VsTopType() & kVsMaskTextOrBlank)) {
      VsDropOne();
      return 0;
    }
    fn();
    return 1;
  }
  void* record = VsPopRange();
  RangeCursor c;
  if (!RangeCursorOpen(record, numeric ? 1 : 0, 1, &c)) return WalkFailed();
  int n = 0;
  while (RangeCursorNext(&c)) {
    // A skipped value must come off the stack here, because fn is not called to use it up.
    if (numeric && (VsTopType() & kVsMaskTextOrBlank)) {
      VsDropOne();
      continue;
    }
    fn();
    ++n;
  }
  return n;
}
}  // namespace

int ListWalkNumeric(ListValueFn fn) { return WalkCursor(fn, true); }
int ListWalkAll(ListValueFn fn) { return WalkCursor(fn, false); }

namespace {
// State of one ListWalkAllGaps run; `rows` and `cols` are the range's size on one sheet.
struct GapWalk {
  ListValueFn fn;
  ListGapFn gap;
  CellAddr start;
  uint64_t rows, cols;
  uint64_t next = 0;   // the position of the first cell not handed yet
};

// Numbers the cells from 0 in walking order. In B2..C4, with 3 rows and 2 columns, C3 is (0 * 2 +
// 1) * 3 + 1 = 4. The address must lie inside the range, or the unsigned differences wrap.
uint64_t PositionOf(const GapWalk& w, CellAddr a) {
  uint64_t sheet = CellAddrSheet(a) - CellAddrSheet(w.start);
  uint64_t col = CellAddrColumn(a) - CellAddrColumn(w.start);
  uint64_t row = CellAddrRow(a) - CellAddrRow(w.start);
  return (sheet * w.cols + col) * w.rows + row;
}

int HandStored(CellAddr a, CellSlot s, void* ctx) {
  auto* w = static_cast<GapWalk*>(ctx);
  uint64_t k = PositionOf(*w, a);
  // Reports the empty cells passed over before this value is handed on: with `next` at 2 and a
  // cell at position 4, the gap is 2 and `next` becomes 5.
  if (k > w->next) w->gap(uint32_t(k - w->next));
  CellPushValue(s);
  w->fn();
  w->next = k + 1;
  return 0;
}
}  // namespace

int ListWalkAllGaps(ListValueFn fn, ListGapFn gap) {
  // Scalars, and ranges of other files (whose cells come through their
  // linked-file record), go the cell-by-cell way.
  if (VsTopIsRange() == 0 || RefIsExternal(VsPeekSlot(0))) return WalkCursor(fn, false);
  void* record = VsPopRange();
  RangeDesc d;
  int r = ArgRangeDescFlags(record, &d, kArgNoOtherFiles);
  if (r != 0) {
    g_rangeCursorError = uint16_t(r);
    return WalkFailed();
  }
  GapWalk w{fn, gap, d.start, 0, 0};
  w.rows = uint64_t(CellAddrRow(d.end) - CellAddrRow(d.start)) + 1;
  w.cols = uint64_t(CellAddrColumn(d.end) - CellAddrColumn(d.start)) + 1;
  // At most 8192 * 256 * 256 = 536870912 cells, so the gap lengths and the returned count fit
  // their narrower types.
  uint64_t total = w.rows * w.cols * (uint64_t(CellAddrSheet(d.end) - CellAddrSheet(d.start)) + 1);
  RangeWalkStoredCells(d.start, d.end, 0, HandStored, &w);
  // The empty cells after the last stored one; for a range with no stored cells this is the whole
  // range.
  if (total > w.next) gap(uint32_t(total - w.next));
  return int(total);
}
