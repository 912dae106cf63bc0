// Rows and columns inserted and deleted: the range and the sheet limits are
// checked before anything changes, add-ins may refuse the command, and the
// cell store, the attribute store and the windows move together through one
// structural edit. A failure after the first change rolls the command back.
#include "structcmds.h"

#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "openfile.h"
#include "structedit.h"
#include "undo.h"
#include "view.h"

StructCmdState g_structCmd;

namespace {

constexpr int kLastColumn = kColumnCount - 1;
constexpr int kLastRow = kRowCount - 1;
constexpr int kNoneUsed = -1;

RangeDesc Box(int c0, int r0, int s0, int c1, int r1, int s1) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = MakeCellAddr(unsigned(c0), unsigned(s0), unsigned(r0));
  d.end = MakeCellAddr(unsigned(c1), unsigned(s1), unsigned(r1));
  return d;
}

int AnyCell(CellAddr, CellSlot s, void*) { return s != 0 ? 1 : 0; }

// Whether any cell lies in the block.
bool CellsIn(const RangeDesc& block) { return RangeCellWalk(&block, 0, AnyCell, nullptr) != 0; }

// The highest used column and row of the command's sheets.
void UsedExtents() {
  int column = kNoneUsed, row = kNoneUsed;
  for (int s = g_structCmd.firstSheet; s <= g_structCmd.lastSheet; ++s) {
    uint16_t lastColumn = 0xFFFF;
    const uint16_t highRow = CellSheetHighestRow(unsigned(s), &lastColumn);
    if (highRow != 0xFFFF && int(highRow) > row) row = highRow;
    if (lastColumn != 0xFFFF && int(lastColumn) > column) column = lastColumn;
  }
  g_structCmd.usedColumn = int16_t(column);
  g_structCmd.usedRow = int16_t(row);
}

// One command: columns or rows, insertion or deletion.
struct Kind {
  uint16_t event;
  bool rows;
  bool insert;
};

// The edge of the dimension and the range's first and last position in it.
int Limit(const Kind& k) { return k.rows ? kLastRow : kLastColumn; }
int First(const Kind& k) { return k.rows ? g_structCmd.firstRow : g_structCmd.firstColumn; }
int Last(const Kind& k) { return k.rows ? g_structCmd.lastRow : g_structCmd.lastColumn; }

// A block of the command's sheets from a to b along the dimension; across
// it, the whole sheet or only the range's extent.
RangeDesc Strip(const Kind& k, int a, int b, bool within) {
  const StructCmdState& c = g_structCmd;
  if (k.rows)
    return within ? Box(c.firstColumn, a, c.firstSheet, c.lastColumn, b, c.lastSheet)
                  : Box(0, a, c.firstSheet, kLastColumn, b, c.lastSheet);
  return within ? Box(a, c.firstRow, c.firstSheet, b, c.lastRow, c.lastSheet)
                : Box(a, 0, c.firstSheet, b, kLastRow, c.lastSheet);
}

// Step 4: the limit. Whole rows or columns: the used cells must not be
// pushed off the sheet. Within the range only the cells inside its extent
// move, so only those near the edge count.
int LimitCheck(const Kind& k, int count, bool within) {
  const int used = k.rows ? g_structCmd.usedRow : g_structCmd.usedColumn;
  const uint16_t refusal = k.rows ? kMsgRowsPastEnd : kMsgColumnsPastEnd;
  if (!k.insert || used == kNoneUsed) return 0;
  if (!within) return Limit(k) - used < count ? refusal : 0;
  if (count + used <= Limit(k)) return 0;
  if (count > Limit(k) - First(k) + 1) return refusal;
  if (CellsIn(Strip(k, Limit(k) - count + 1, Limit(k), true))) return refusal;
  const int16_t kept = int16_t(Limit(k) - count);
  if (k.rows) g_structCmd.usedRow = kept;
  else g_structCmd.usedColumn = kept;
  return 0;
}

int ForSheetsAttr(const Kind& k, int count) {
  const int first = First(k);
  for (int s = g_structCmd.firstSheet; s <= g_structCmd.lastSheet; ++s) {
    int e;
    if (k.rows) e = k.insert ? AttrRowsInsert(s, unsigned(first), unsigned(count)) : AttrRowsDelete(s, unsigned(first), unsigned(count));
    else e = k.insert ? AttrColumnsInsert(s, unsigned(first), unsigned(count)) : AttrColumnsDelete(s, unsigned(first), unsigned(count));
    if (e != 0) return e;
  }
  return 0;
}

// The formats of the range's extent move with its cells: the block beyond
// the range goes to its new place and the strip left behind (at the range
// for an insertion, at the far edge for a deletion) gets the defaults.
struct AttrBlock {
  RangeDesc from;
  CellAddr to;
  RangeDesc vacated;
  bool any;
};
AttrBlock WithinBlock(const Kind& k, int count) {
  AttrBlock b{};
  const int first = First(k), limit = Limit(k);
  if (k.insert) {
    b.any = first + count <= limit;
    if (b.any) b.from = Strip(k, first, limit - count, true);
    const RangeDesc to = Strip(k, first + count, limit, true);
    b.to = to.start;
    b.vacated = Strip(k, first, first + count - 1, true);
  } else {
    b.any = first + count <= limit;
    if (b.any) b.from = Strip(k, first + count, limit, true);
    b.to = Strip(k, first, limit, true).start;
    b.vacated = Strip(k, limit - count + 1, limit, true);
  }
  return b;
}

// The cell edit: for an insertion the cells from the range on move count
// further; for a deletion the cells after the range move onto it, so that
// the deleted cells are overwritten and references to them become errors.
int CellEdit(const Kind& k, int count, bool within) {
  const int first = First(k), limit = Limit(k);
  const uint16_t op = k.rows ? (k.insert ? kEditRowsInserted : kEditRowsDeleted)
                             : (k.insert ? kEditColumnsInserted : kEditColumnsDeleted);
  int srcFirst, dstFirst;
  if (k.insert) srcFirst = first, dstFirst = first + count;
  else srcFirst = first + count, dstFirst = first;
  const RangeDesc src = Strip(k, srcFirst <= limit ? srcFirst : limit, limit, within);
  const RangeDesc dst = Strip(k, dstFirst <= limit ? dstFirst : limit, limit, within);
  g_structCmd.source = src;
  g_structCmd.dest = dst;
  return StructEditRun(srcFirst <= limit ? &src : nullptr, dstFirst <= limit ? &dst : nullptr, op);
}

// Whole rows and columns: the windows' column widths and settings move with
// the columns, and the panes that show moved rows are painted again.
int ViewFollows(const Kind& k, int count) {
  const StructCmdState& c = g_structCmd;
  if (k.rows) {
    RowsChangedView(c.firstSheet, c.lastSheet, c.firstRow, k.insert ? count : -count);
    return 0;
  }
  return k.insert ? ColumnsInsertedView(c.firstSheet, c.lastSheet, c.firstColumn, c.lastColumn)
                  : ColumnsDeletedView(c.firstSheet, c.lastSheet, c.firstColumn, c.lastColumn);
}

int Run(const Kind& k, bool within) {
  const int count = Last(k) - First(k) + 1;
  if (int e = LimitCheck(k, count, within)) return e;
  void* mark = UndoJournalHead();
  AttrBlock block{};
  int r = 0;
  if (within) {
    block = WithinBlock(k, count);
    if (block.any) r = AttrRangeCopyPrepare(block.from.start, block.from.end, block.to);
  } else {
    r = ForSheetsAttr(k, count);
  }
  if (r == 0) r = CellEdit(k, count, within);
  if (r == 0 && !within) r = ViewFollows(k, count);
  if (r == 0 && within) {
    if (block.any) r = AttrRangeCopy(block.from.start, block.from.end, block.to, 1);
    if (r == 0) r = RangeFormatsReset(&block.vacated);
  }
  if (r != 0) {
    if (UndoRecording()) UndoRollbackTo(mark);
    StructCmdFail();
    if (within) AttrStoreCompact();
    return r;
  }
  if (g_structCmd.sheetChanged) CellStoreTidyRequest();
  return 0;
}

int Command(const Kind& k, const void* range, int within) {
  const StructCmdEventArgs args{range, uint32_t(within ? 1 : 0)};
  const int before = RaiseEvent(k.event, &args);
  if (before == 1) return 0;
  if (before != 0) return before;
  int r = StructCmdSetup(range);
  if (r == 0) r = StructCmdViewNotify(k.event, 0, 0, &g_structCmd.range, within ? 1 : 0);
  if (r == 0) r = Run(k, within != 0);
  if (r == 0) r = StructCmdViewNotify(k.event, 1, 0, &g_structCmd.range, within ? 1 : 0);
  else StructCmdViewNotify(k.event, 1, r, &g_structCmd.range, within ? 1 : 0);
  const int answer = RaiseEventAfter(k.event, r, &args);
  return answer == 1 ? 0 : answer;
}

}  // namespace

int SheetsProtectedCheck(int firstSheet, int lastSheet) {
  for (int s = firstSheet; s <= lastSheet; ++s)
    if (SheetDefaultAttrGet(s) & kAttrProtected) return kMsgSheetProtected;
  return 0;
}

int StructCmdSetup(const void* range) {
  StructCmdState c{};
  if (range == nullptr || ArgIsNotPlainRange(range)) return kMsgRangeNotPlain;
  if (ArgToRange(range, &c.range, kArgLoadNames) != 0) return kMsgRangeNotPlain;
  RangeDescNormalize(&c.range);
  const CellAddr s = c.range.start, e = c.range.end;
  c.firstColumn = int16_t(CellAddrColumn(s));
  c.lastColumn = int16_t(CellAddrColumn(e));
  c.firstRow = int16_t(CellAddrRow(s));
  c.lastRow = int16_t(CellAddrRow(e));
  c.firstSheet = int16_t(CellAddrSheet(s));
  c.lastSheet = int16_t(CellAddrSheet(e));
  const int16_t file = FileBySheet(c.firstSheet);
  if (file >= 0 && FileGetGroupFlag(file)) {
    // A file in group mode edits all its sheets alike.
    c.group = 1;
    c.firstSheet = int16_t(FileFirstSheet(file));
    c.lastSheet = int16_t(FileLastSheet(file));
  }
  if (int p = SheetsProtectedCheck(c.firstSheet, c.lastSheet)) return p;
  g_structCmd = c;
  UsedExtents();
  return 0;
}

int StructCmdForSheets(int first, int count, StructCmdSheetFn fn) {
  for (int s = g_structCmd.firstSheet; s <= g_structCmd.lastSheet; ++s)
    if (int e = fn(s, first, count)) return e;
  return 0;
}

void StructCmdFail() {
  if (UndoRecording()) UndoRestoreView();
  CellStoreTidyRequest();
}

int ColumnsInsert(const void* range, int within) { return Command({kEventColumnsInsert, false, true}, range, within); }
int RowsInsert(const void* range, int within) { return Command({kEventRowsInsert, true, true}, range, within); }
int ColumnsDelete(const void* range, int within) { return Command({kEventColumnsDelete, false, false}, range, within); }
int RowsDelete(const void* range, int within) { return Command({kEventRowsDelete, true, false}, range, within); }

int RangeRefsShift(const void* range, int count, int byRows) {
  RangeDesc r{};
  if (range == nullptr || ArgToRange(range, &r, kArgLoadNames) != 0) return kMsgRangeNotPlain;
  RangeDescNormalize(&r);
  // Both boxes are the range from its first row (column) on; the shift is
  // the offset between them, so only what points inside the range moves.
  RangeDesc from = r, to = r;
  const int first = byRows ? int(CellAddrRow(r.start)) : int(CellAddrColumn(r.start));
  const int target = first + count;
  if (target < 0 || target > (byRows ? kLastRow : kLastColumn)) return 0;
  if (byRows) to.start = MakeCellAddr(CellAddrColumn(r.start), CellAddrSheet(r.start), unsigned(target));
  else to.start = MakeCellAddr(unsigned(target), CellAddrSheet(r.start), CellAddrRow(r.start));
  StructEditSetBoth(&from, &to);
  g_structEdit.op = kEditShiftInRange;
  return RefRecordsAdjust(kEditShiftInRange, FileBySheet(int(CellAddrSheet(r.start))));
}

int CellsInsideRange(const RangeDesc* range, const RangeDesc* other) {
  if (range == nullptr || other == nullptr) return 0;
  RangeDesc inside = *range;
  RangeDescNormalize(&inside);
  const int outside = RangeCellWalk(
      other, 0,
      [](CellAddr a, CellSlot s, void* ctx) -> int {
        const auto* box = static_cast<const RangeDesc*>(ctx);
        return s != 0 && !AddrInRange(a, box->start, box->end) ? 1 : 0;
      },
      &inside);
  return outside ? 0 : 1;
}

int CellPutLabelIfChanged(CellAddr a, const char* text, char prefix) {
  const char* body = CellLabelBody(a);
  if (body != nullptr && text != nullptr && std::strcmp(body + 1, text) == 0 && (prefix == 0 || body[0] == prefix))
    return 0;
  return CellPutLabel(a, text, prefix);
}
