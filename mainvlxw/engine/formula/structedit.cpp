// Structural edits: the state of the one edit in progress, the mapping of
// addresses through it, the adjustment of every reference (cell references
// in formula code, range records, the circular cell) and the moving of the
// cells themselves, with undo and a way back when memory runs out midway.
#include "structedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "addinhost.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "changemap.h"
#include "events.h"
#include "fcode.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "linksvc.h"
#include "menus.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetname.h"
#include "undo.h"
#include "view.h"

StructEditState g_structEdit = {{0xFFFFFFFFu, 0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 1}, 0, 0, 0, 0, {}, {}, nullptr, 0};

namespace {
constexpr CellAddr kNoAddr = 0xFFFFFFFFu;
constexpr uint8_t kHandledInUndo = 0x10;   // a record's kind byte: restored by its own undo entry
constexpr uint16_t kEventRefsAdjusted = 114;
constexpr unsigned kLastColumn = kColumnCount - 1, kLastRow = kRowCount - 1, kLastSheet = kSheetCount - 1;
constexpr int kDimColumn = 0, kDimRow = 1, kDimSheet = 2;
constexpr int16_t kNameAnyFile = -2;   // a name item's key: not tied to one file

// The coordinates of an address as (column, row, sheet).
struct Triple {
  int v[3];
};
Triple TripleOf(CellAddr a) { return {{int(CellAddrColumn(a)), int(CellAddrRow(a)), int(CellAddrSheet(a))}}; }
CellAddr AddrOf(const Triple& t) { return MakeCellAddr(unsigned(t.v[0]), unsigned(t.v[2]), unsigned(t.v[1])); }
const int kLimit[3] = {int(kLastColumn), int(kLastRow), int(kLastSheet)};

bool Recorded(int r) { return r == 0 || r == msg::kUndoOff; }

bool InBox(const StructEditBox& b, CellAddr a) {
  if (b.empty) return false;
  const Triple s = TripleOf(b.start), e = TripleOf(b.end), x = TripleOf(a);
  for (int d = 0; d < 3; ++d)
    if (x.v[d] < s.v[d] || x.v[d] > e.v[d]) return false;
  return true;
}

void SetBox(StructEditBox& b, CellAddr start, CellAddr end) {
  Triple s = TripleOf(start), e = TripleOf(end);
  for (int d = 0; d < 3; ++d)
    if (s.v[d] > e.v[d]) std::swap(s.v[d], e.v[d]);
  b.start = AddrOf(s);
  b.end = AddrOf(e);
  b.empty = 0;
}

int Offset(int d) {
  return d == kDimColumn ? g_structEdit.columns : d == kDimRow ? g_structEdit.rows : g_structEdit.sheets;
}

int DimensionOf(uint16_t op) {
  switch (op & kEditDimensionMask) {
    case kEditDimColumns: return kDimColumn;
    case kEditDimRows: return kDimRow;
    case kEditDimSheets: return kDimSheet;
    default: return -1;
  }
}

bool Intersects(const StructEditBox& b, CellAddr s, CellAddr e) {
  if (b.empty) return false;
  const Triple bs = TripleOf(b.start), be = TripleOf(b.end), rs = TripleOf(s), re = TripleOf(e);
  for (int d = 0; d < 3; ++d)
    if (re.v[d] < bs.v[d] || rs.v[d] > be.v[d]) return false;
  return true;
}

// ------------------------------------------------------------ formula code

struct CodeAdjust {
  bool changed = false;
  bool tentative = false;
};

// One formula's code: references into the source move, references into
// the destination only are deleted (tentatively while undo records), and
// tentative deletions of an earlier pass come back.
void AdjustCode(FormulaCellHeader* h, bool undo, CodeAdjust* out) {
  auto* code = reinterpret_cast<uint8_t*>(h + 1);
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcTentativeCell) {
      *p = kFcCell;
      out->changed = true;
      continue;
    }
    if (*p != kFcCell) continue;
    const uint32_t operand = CodeLong(p + 1);
    CellAddr moved = 0;
    switch (AddrAdjust(operand & ~kRefRelMask, &moved)) {
      case kAdjustMoved:
        CodePutLong(p + 1, moved | (operand & kRefRelMask));
        out->changed = true;
        break;
      case kAdjustPushedOff:
      case kAdjustOverwritten:
        *p = undo ? kFcTentativeCell : uint8_t(kFcBadRange);
        h->flags |= kFormulaNeedsEval;
        out->changed = true;
        out->tentative = out->tentative || undo;
        break;
      default: break;
    }
  }
}

// Where a formula's cell was before the edit moved it: its home less the
// offsets when that place lay in the source box and moves onto it.
CellAddr HomeBefore(CellAddr home) {
  Triple t = TripleOf(home);
  for (int d = 0; d < 3; ++d) {
    t.v[d] -= Offset(d);
    if (t.v[d] < 0 || t.v[d] > kLimit[d]) return home;
  }
  const CellAddr before = AddrOf(t);
  CellAddr moved;
  return AddrAdjust(before, &moved) == kAdjustMoved && moved == home ? before : home;
}

// ------------------------------------------------------------ range records

struct RecordWalk {
  uint16_t op;
  bool undo;
  int error;
  int16_t file;   // the file edited; negative when not known
};

// The open file a range record refers to: kind 2 by its start sheet, a name
// record by its name's file. -1 for a file that is not open (its records
// keep sheets of their own), -2 when the record names no file of its own.
int16_t RecordFile(void* rec, uint8_t kind, CellAddr start) {
  if (kind == kRefRange) {
    if (static_cast<RangeRecord*>(rec)->fileIndex < 0) return -1;
    const int16_t f = FileBySheet(int(CellAddrSheet(start)));
    return f < 0 ? int16_t(-2) : f;
  }
  const int16_t key = NameItemKey(static_cast<NameRecord*>(rec)->item);
  if (key >= 0) return key;
  return key == kNameAnyFile || key == -1 ? int16_t(-2) : int16_t(-1);
}

// AddrAdjust for a corner of a record of the file: a corner outside that
// file's run of sheets is left to the file it lies in (result 8).
int CornerAdjust(CellAddr in, CellAddr* out, int16_t file) {
  if (file >= 0) {
    const int sheet = int(CellAddrSheet(in));
    if (sheet < FileFirstSheet(file) || sheet > FileLastSheet(file)) {
      *out = in;
      return kAdjustPastFile;
    }
  }
  return AddrAdjust(in, out);
}

void RecordRange(void* rec, CellAddr* s, CellAddr* e) {
  auto* r = static_cast<RangeRecord*>(rec);
  std::memcpy(s, &r->start, sizeof *s);
  std::memcpy(e, &r->end, sizeof *e);
}

void RecordRangeSet(void* rec, CellAddr s, CellAddr e) {
  Triple a = TripleOf(s), b = TripleOf(e);
  for (int d = 0; d < 3; ++d)
    if (a.v[d] > b.v[d]) std::swap(a.v[d], b.v[d]);
  auto* r = static_cast<RangeRecord*>(rec);
  const CellAddr ns = AddrOf(a), ne = AddrOf(b);
  std::memcpy(&r->start, &ns, sizeof ns);
  std::memcpy(&r->end, &ne, sizeof ne);
}

int SaveRecord(void* rec) {
  RefRangeUndo u{};
  RecordRange(rec, &u.start, &u.end);
  const auto* b = static_cast<const uint8_t*>(rec);
  u.kindFlags = uint16_t(b[0] | (b[1] << 8));
  u.record = rec;
  const int r = UndoSaveBlock(kUndoKindRefRecordRange, &u, sizeof u);
  return Recorded(r) ? 0 : r;
}

// The corner that was overwritten moves onto the edge of the deleted block
// on the side of the other corner (`other` as it is after the edit), keeping
// its other coordinates. In a 3-D range whose corners lie on different
// sheets the corner first gives up sheets instead: it moves toward the other
// corner's sheet until it reaches one where it was not deleted.
CellAddr ShrinkCorner(CellAddr lost, CellAddr other, CellAddr otherBefore, int dim) {
  const int otherSheet = TripleOf(otherBefore).v[kDimSheet];
  if (dim != kDimSheet) {
    Triple l = TripleOf(lost);
    while (l.v[kDimSheet] != otherSheet) {
      l.v[kDimSheet] += otherSheet > l.v[kDimSheet] ? 1 : -1;
      CellAddr moved;
      const int r = AddrAdjust(AddrOf(l), &moved);
      if (r == kAdjustUnchanged || r == kAdjustMoved) return moved;
    }
  }
  const int blockStart = TripleOf(g_structEdit.dest.start).v[dim];
  Triple t = TripleOf(lost);
  t.v[dim] = TripleOf(other).v[dim] >= blockStart ? blockStart : blockStart - 1;
  return AddrOf(t);
}

int AdjustRecord(void* rec, void* ctx) {
  auto* w = static_cast<RecordWalk*>(ctx);
  auto* kind = static_cast<uint8_t*>(rec);
  const uint8_t k = *kind & kRefKindMask;
  if (k != kRefRange && k != kRefRangeName) return 0;
  if (*kind & kHandledInUndo) {
    *kind = uint8_t(*kind & ~kHandledInUndo);
    return 0;
  }
  CellAddr s, e;
  RecordRange(rec, &s, &e);
  // A range of a file that is not open keeps its own sheet numbers: an
  // edit of the open files does not reach it. Another open file's range
  // changes only when that file is edited; inserted or deleted sheets
  // renumber every later file's sheets, so those reach all of them.
  int16_t file = RecordFile(rec, k, s);
  if (file == -1) return 0;
  if (w->op == kEditSheets) file = -2;
  else if (file >= 0 && w->file >= 0 && file != w->file) return 0;
  CellAddr ns = s, ne = e;
  const int rs = w->op == kEditShiftInRange ? kAdjustUnchanged : CornerAdjust(s, &ns, file);
  const int re = CornerAdjust(e, &ne, file);
  if (rs == kAdjustPastFile || re == kAdjustPastFile) {
    // Part of it lies outside its file: the edit leaves it as it is.
    RefRecordTouched(rec);
    return 0;
  }
  if (rs == kAdjustUnchanged && re == kAdjustUnchanged) {
    if (w->op != kEditSheets && (Intersects(g_structEdit.source, s, e) || Intersects(g_structEdit.dest, s, e)))
      RefRecordChanged(rec);
    return 0;
  }
  const bool lost = rs == kAdjustPushedOff || rs == kAdjustOverwritten || re == kAdjustPushedOff ||
                    re == kAdjustOverwritten;
  const bool differently = rs != re && w->op != kEditSheets;
  const bool treat = lost || (w->op & kEditBothMarked) || differently;
  if (treat && w->undo) {
    if (int r = SaveRecord(rec)) {
      w->error = r;
      return 1;
    }
  }
  if (lost) {
    const int dim = DimensionOf(w->op);
    const bool shrink = (w->op & kEditDeletion) && (w->op & kEditMayShrink) && dim >= 0;
    const bool keptS = rs == kAdjustMoved || rs == kAdjustUnchanged;
    const bool keptE = re == kAdjustMoved || re == kAdjustUnchanged;
    if (shrink && rs == kAdjustOverwritten && keptE) {
      ns = ShrinkCorner(s, ne, e, dim);
    } else if (shrink && re == kAdjustOverwritten && keptS) {
      ne = ShrinkCorner(e, ns, s, dim);
    } else {
      // What the reference named is gone: a name stays, undefined.
      *kind = uint8_t((*kind & ~kRefKindMask) | (k == kRefRangeName ? kRefUndefined : kRefInvalid));
      auto* r = static_cast<RangeRecord*>(rec);
      std::memcpy(&r->start, &kNoAddr, sizeof kNoAddr);
      RefRecordChanged(rec);
      return 0;
    }
  }
  RecordRangeSet(rec, ns, ne);
  RefRecordChanged(rec);
  if (rs == kAdjustMoved || re == kAdjustMoved) RefRecordTouched(rec);
  return 0;
}

// ------------------------------------------------------------ cell moves

// Every present cell of the source box, in the order in which moving them
// overwrites nothing that has not moved yet.
std::vector<CellAddr> SourceCells() {
  std::vector<CellAddr> cells;
  const StructEditBox& src = g_structEdit.source;
  if (src.empty) return cells;
  const Triple s = TripleOf(src.start), e = TripleOf(src.end);
  for (int sheet = s.v[kDimSheet]; sheet <= e.v[kDimSheet]; ++sheet) {
    if (g_sheetCellTable == nullptr || g_sheetCellTable[sheet].record == nullptr) continue;
    const uint16_t high = CellSheetHighestColumn(unsigned(sheet));
    if (high == 0xFFFF) continue;
    const int lastCol = std::min<int>(e.v[kDimColumn], high);
    for (int col = s.v[kDimColumn]; col <= lastCol; ++col) {
      uint16_t row = uint16_t(s.v[kDimRow]);
      if (CellFind(MakeCellAddr(unsigned(col), unsigned(sheet), row)) != 0) {
        cells.push_back(MakeCellAddr(unsigned(col), unsigned(sheet), row));
      }
      while (CellNextInColumn(unsigned(sheet), unsigned(col), &row, 0) && row <= e.v[kDimRow])
        cells.push_back(MakeCellAddr(unsigned(col), unsigned(sheet), row));
    }
  }
  const auto key = [](CellAddr a, int d) { return TripleOf(a).v[d]; };
  std::sort(cells.begin(), cells.end(), [&](CellAddr a, CellAddr b) {
    for (int d : {kDimSheet, kDimColumn, kDimRow}) {
      if (key(a, d) == key(b, d)) continue;
      return g_structEdit.descending[d] ? key(a, d) > key(b, d) : key(a, d) < key(b, d);
    }
    return false;
  });
  return cells;
}

void MarkBoxes() {
  for (const StructEditBox* b : {&g_structEdit.source, &g_structEdit.dest})
    if (!b->empty) CellBitmapSetRange(b->start, b->end);
}

RangeDesc DescOf(const StructEditBox& b) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = b.start;
  d.end = b.end;
  return d;
}

// The change maps follow inserted and deleted rows and columns: what was
// marked at or after the edit moves with the cells.
void ShiftChangeMaps(uint16_t op) {
  const int dim = DimensionOf(op);
  const StructEditState& st = g_structEdit;
  if ((dim != kDimRow && dim != kDimColumn) || st.source.empty || st.dest.empty) return;
  const Triple s = TripleOf(st.source.start), d = TripleOf(st.dest.start), e = TripleOf(st.source.end);
  const int at = std::min(s.v[dim], d.v[dim]), count = Offset(dim);
  if (count == 0) return;
  if (dim == kDimRow) ChangeMapRowsShift(s.v[kDimSheet], e.v[kDimSheet], at, count);
  else ChangeMapColumnsShift(s.v[kDimSheet], e.v[kDimSheet], at, count);
}

void SetEmpty(StructEditBox& b) {
  b.start = b.end = kNoAddr;
  b.empty = 1;
}

// ------------------------------------------------------------ replays

int ReplayRefDeleted(void* data, uint16_t size) {
  struct {
    CellAddr formula;
    uint16_t offset;
  } u;
  if (size < sizeof(CellAddr) + sizeof(uint16_t)) return 0;
  std::memcpy(&u.formula, data, sizeof u.formula);
  std::memcpy(&u.offset, static_cast<uint8_t*>(data) + sizeof u.formula, sizeof u.offset);
  const CellSlot s = CellFind(u.formula);
  if (s == 0 || CellSlotType(s) != kCellFormula) return 0;
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
  if (u.offset >= FormulaCodeLength(h)) return 0;
  auto* code = reinterpret_cast<uint8_t*>(h + 1);
  if (code[u.offset] == kFcBadRange || code[u.offset] == kFcBadCell || code[u.offset] == kFcTentativeCell)
    code[u.offset] = kFcCell;
  h->flags |= kFormulaNeedsEval;
  CellNoteChanged(u.formula);
  RecalcOrderRebuildRequest(1);
  return 0;
}

int ReplayRetarget(void* data, uint16_t size) {
  if (size < 10) return 0;
  const auto* b = static_cast<const uint8_t*>(data);
  CellAddr formula;
  uint32_t old;
  uint16_t offset;
  std::memcpy(&formula, b, 4);
  std::memcpy(&old, b + 4, 4);
  std::memcpy(&offset, b + 8, 2);
  const CellSlot s = CellFind(formula);
  if (s == 0 || CellSlotType(s) != kCellFormula) return 0;
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
  if (offset + 5u > FormulaCodeLength(h)) return 0;
  auto* code = reinterpret_cast<uint8_t*>(h + 1);
  CodePutLong(code + offset + 1, old);
  h->flags |= kFormulaNeedsEval;
  CellNoteChanged(formula);
  RecalcOrderRebuildRequest(1);
  return 0;
}

int ReplayRefRange(void* data, uint16_t size) {
  RefRangeUndo u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  if (u.record == nullptr) return 0;
  auto* b = static_cast<uint8_t*>(u.record);
  b[0] = uint8_t(u.kindFlags) | kHandledInUndo;
  b[1] = uint8_t(u.kindFlags >> 8);
  auto* r = static_cast<RangeRecord*>(u.record);
  std::memcpy(&r->start, &u.start, sizeof u.start);
  std::memcpy(&r->end, &u.end, sizeof u.end);
  RefRecordChanged(u.record);
  return 0;
}

int ReplayStructEdit(void* data, uint16_t size) {
  StructEditUndo u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  // Back the other way: the destination's cells return to the source.
  RangeDesc src{}, dst{};
  src.type = dst.type = kRangeDescType;
  src.start = u.destStart;
  src.end = u.destEnd;
  dst.start = u.sourceStart;
  dst.end = u.sourceEnd;
  const int r = StructEditRun(&src, &dst, u.op);
  // The records an entry of their own restores were skipped by the walk.
  RefRecordsClearBits(kHandledInUndo);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- state

void StructEditSetSource(const RangeDesc* range) {
  if (range == nullptr) return SetEmpty(g_structEdit.source);
  SetBox(g_structEdit.source, range->start, range->end);
}

void StructEditSetTarget(const void* rangeDesc) {
  const auto* d = static_cast<const uint8_t*>(rangeDesc);
  if (d == nullptr) return SetEmpty(g_structEdit.dest);
  CellAddr s, e;
  std::memcpy(&s, d + 2, 4);
  std::memcpy(&e, d + 6, 4);
  SetBox(g_structEdit.dest, s, e);
}

void StructEditOffsets() {
  StructEditState& st = g_structEdit;
  if (st.source.empty || st.dest.empty) {
    st.sheets = st.rows = st.columns = 0;
  } else {
    const Triple s = TripleOf(st.source.start), d = TripleOf(st.dest.start);
    st.columns = int16_t(d.v[kDimColumn] - s.v[kDimColumn]);
    st.rows = int16_t(d.v[kDimRow] - s.v[kDimRow]);
    st.sheets = int16_t(d.v[kDimSheet] - s.v[kDimSheet]);
  }
  const Triple s = TripleOf(st.source.start), e = TripleOf(st.source.end);
  for (int d = 0; d < 3; ++d) {
    st.descending[d] = Offset(d) > 0 ? 1 : 0;
    st.spans[d] = !st.source.empty && e.v[d] > s.v[d] ? 1 : 0;
  }
}

void StructEditSetBoth(const RangeDesc* source, const RangeDesc* target) {
  StructEditSetSource(source);
  if (target == nullptr) SetEmpty(g_structEdit.dest);
  else SetBox(g_structEdit.dest, target->start, target->end);
  StructEditOffsets();
}

void StructEditSetSheets(int sheet, int count) {
  const int from = std::clamp(sheet - count, 0, int(kLastSheet)), to = std::clamp(sheet, 0, int(kLastSheet));
  SetBox(g_structEdit.source, MakeCellAddr(0, unsigned(from), 0), MakeCellAddr(kLastColumn, kLastSheet, kLastRow));
  SetBox(g_structEdit.dest, MakeCellAddr(0, unsigned(to), 0), MakeCellAddr(kLastColumn, kLastSheet, kLastRow));
  g_structEdit.op = kEditSheets;
  StructEditOffsets();
}

void SheetAddressesAdjust(int sheet, int count) {
  const StructEditState kept = g_structEdit;
  StructEditSetSheets(sheet, count);
  CommandAddressesAdjust();
  // The add-ins' sheets by the sheet numbers themselves: the edit's boxes
  // stop at the last sheet, so sheets removed from the end of the worksheet
  // would leave nothing moved and their watches standing.
  AddinSheetsMoved(sheet, sheet - count);
  AddinRefsRefresh();
  g_structEdit = kept;
}

void StructEditExtend(uint16_t op, int shorten) {
  StructEditState& st = g_structEdit;
  const int dim = DimensionOf(op);
  if (dim < 0 || st.source.empty || st.dest.empty) return;
  for (StructEditBox* b : {&st.source, &st.dest}) {
    Triple e = TripleOf(b->end);
    e.v[dim] = kLimit[dim];
    b->end = AddrOf(e);
  }
  if (shorten) {
    // Nothing of the source is pushed past the edge.
    const int off = Offset(dim);
    StructEditBox& b = off > 0 ? st.source : st.dest;
    Triple e = TripleOf(b.end);
    e.v[dim] = kLimit[dim] - (off > 0 ? off : -off);
    if (e.v[dim] < TripleOf(b.start).v[dim]) SetEmpty(b);
    else b.end = AddrOf(e);
  }
  StructEditOffsets();
}

void StructEditSwap() {
  std::swap(g_structEdit.source, g_structEdit.dest);
  StructEditOffsets();
}

int AddrAdjust(CellAddr in, CellAddr* out) {
  const StructEditState& st = g_structEdit;
  *out = in;
  if (InBox(st.source, in)) {
    if (st.dest.empty) return kAdjustPushedOff;
    Triple t = TripleOf(in);
    for (int d = 0; d < 3; ++d) {
      t.v[d] += Offset(d);
      if (t.v[d] < 0 || t.v[d] > kLimit[d]) return kAdjustPushedOff;
    }
    *out = AddrOf(t);
    return kAdjustMoved;
  }
  if (InBox(st.dest, in)) return kAdjustOverwritten;
  return kAdjustUnchanged;
}

void RecalcCircularAdjust() {
  if (!g_recalc.circular || g_recalc.circularCell == kNoAddr) return;
  CellAddr a = g_recalc.circularCell;
  AddrAdjustStructEdit(&a);
  if (a == g_recalc.circularCell) return;
  UndoSaveFar(&g_recalc.circularCell, sizeof g_recalc.circularCell);
  g_recalc.circularCell = a;
}

// ---------------------------------------------------------------- references

int FormulaCellRefsAdjust() {
  const bool undo = UndoRecording() && !UndoReplaying();
  bool any = false;
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    CellAddr home = h->addr;
    if (InBox(g_structEdit.source, home)) {
      CellAddr moved;
      if (AddrAdjust(home, &moved) == kAdjustMoved) h->addr = moved;
    } else if (InBox(g_structEdit.dest, home)) {
      continue;   // about to be overwritten
    }
    CodeAdjust r;
    AdjustCode(h, undo, &r);
    if (r.tentative) g_structEdit.tentative = 1;
    if (r.changed) {
      h->flags |= kFormulaNeedsEval;
      any = true;
    }
  }
  if (any) FormulasCodeRewritten();
  return 0;
}

void FormulasCodeRewritten() {
  g_recalc.walkFlags |= kWalkChain;
  RecalcOrderRebuildRequest(1);
  RecalcNoteChange();
}

int FormulaCellRefsCommit() {
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    auto* code = reinterpret_cast<uint8_t*>(h + 1);
    // The entry is replayed after the formula went back to where it was
    // (the move is undone first, an aborted edit adjusts back first).
    const CellAddr home = HomeBefore(h->addr);
    for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcTentativeCell) continue;
      uint8_t entry[6];
      const uint16_t offset = uint16_t(p - code);
      std::memcpy(entry, &home, 4);
      std::memcpy(entry + 4, &offset, 2);
      const int r = UndoSaveBlock(kUndoKindRefDeleted, entry, sizeof entry);
      if (!Recorded(r)) return r;
      *p = kFcBadRange;
    }
  }
  g_structEdit.tentative = 0;
  return 0;
}

int StructEditBegin(uint16_t op) {
  g_structEdit.op = op;
  StructEditExtend(op, 0);
  // A record's mark left by an undo of another kind means nothing here.
  if (!UndoReplaying()) RefRecordsClearBits(kHandledInUndo);
  g_structEdit.journalMark = UndoJournalHead();
  g_structEdit.tentative = 0;
  int r = FormulaCellRefsAdjust();
  if (r == 0 && g_structEdit.tentative) r = FormulaCellRefsCommit();
  if (r != 0) StructEditAbort();
  return r;
}

void StructEditAbort() {
  StructEditSwap();
  StructEditExtend(g_structEdit.op, 0);
  FormulaCellRefsAdjust();
  UndoRollbackTo(g_structEdit.journalMark);
  StructEditSwap();
  g_structEdit.tentative = 0;
}

int StructEditRecord(uint16_t op) {
  if (!UndoRecording() || UndoReplaying()) return 0;
  StructEditUndo u{};
  u.sourceStart = g_structEdit.source.start;
  u.sourceEnd = g_structEdit.source.end;
  u.destStart = g_structEdit.dest.start;
  u.destEnd = g_structEdit.dest.end;
  u.sheets = g_structEdit.sheets;
  u.rows = g_structEdit.rows;
  u.columns = g_structEdit.columns;
  u.op = op;
  u.empty = uint16_t((g_structEdit.source.empty ? 1 : 0) | (g_structEdit.dest.empty ? 2 : 0));
  const int r = UndoSaveBlock(kUndoKindStructEdit, &u, sizeof u);
  if (Recorded(r)) return 0;
  StructEditAbort();
  return r;
}

int CellsMovePrepare(uint16_t op, int recalcFirst) {
  if (recalcFirst && g_recalc.pending) RecalcRun(0);
  StructEditOffsets();
  // Every cell that will arrive finds its slot ready, so that the move
  // itself cannot run out of memory halfway.
  for (CellAddr from : SourceCells()) {
    CellAddr to;
    if (AddrAdjust(from, &to) == kAdjustMoved && CellSlotReserve(to) != 0) return kMsgNoMemory;
  }
  if (op & kEditBothMarked) MarkBoxes();
  return 0;
}

int DestCellsErase() {
  const StructEditBox& dst = g_structEdit.dest;
  if (dst.empty) return 0;
  std::vector<CellAddr> cells;
  const RangeDesc d = DescOf(dst);
  RangeCellWalk(
      &d, 0,
      [](CellAddr a, CellSlot s, void* c) -> int {
        if (s != 0 && !InBox(g_structEdit.source, a)) static_cast<std::vector<CellAddr>*>(c)->push_back(a);
        return 0;
      },
      &cells);
  for (CellAddr a : cells) {
    const int r = CellErase(a);
    if (r != 0 && r != msg::kUndoOff) return r;
  }
  return 0;
}

int CellsMove(uint16_t op) {
  const std::vector<CellAddr> cells = SourceCells();
  // Cells pushed past the edge of the worksheet go first, before the move
  // is journaled: undo then moves the cells back before it puts these in
  // the places they vacate, and a failure here leaves nothing moved.
  for (CellAddr from : cells) {
    CellAddr to;
    if (AddrAdjust(from, &to) != kAdjustPushedOff) continue;
    const int r = CellErase(from);
    if (r != 0 && r != msg::kUndoOff) {
      StructEditAbort();
      return r;
    }
  }
  if (int r = StructEditRecord(op)) return r;
  if (!g_structEdit.source.empty) SheetMarkChanged(int(CellAddrSheet(g_structEdit.source.start)));
  CellStoreTidyRequest();
  // The destination's room was made ahead (CellsMovePrepare): no move
  // below runs out of memory.
  for (CellAddr from : cells) {
    CellAddr to;
    if (AddrAdjust(from, &to) == kAdjustMoved) CellMovePlain(from, to);
  }
  ShiftChangeMaps(op);
  MarkBoxes();
  RecalcMarkAll();
  RecalcOrderRebuildRequest(1);
  RecalcNoteChange();
  if (EventPostHooked(kEventRangeChanged)) {
    uint32_t args[3] = {g_structEdit.source.start, g_structEdit.source.end, 0};
    if (RaiseEventAfter(kEventRangeChanged, 0, args) == 0 && !g_structEdit.dest.empty) {
      uint32_t d[3] = {g_structEdit.dest.start, g_structEdit.dest.end, 1};
      RaiseEventAfter(kEventRangeChanged, 0, d);
    }
  }
  return 0;
}

int RefRecordsAdjust(uint16_t op, int16_t file) {
  RecordWalk w{op, UndoRecording() && !UndoReplaying(), 0, file};
  RefRecordsWalk(AdjustRecord, 2, &w);
  if (w.error != 0) return w.error;
  const int before = RaiseEvent(kEventRefsAdjusted, nullptr);
  // The layers that keep addresses of their own map them through the edit
  // while it is still in force.
  SelectionUpdatePending();
  CommandAddressesAdjust();
  RecalcCircularAdjust();
  MenuActionsAddrAdjust();
  RangeNameTablesStale();
  LinksRangeChanged(kLinkChangeMoved, 0);
  LinkRecordsAdjust();
  if (op == kEditSheets && !g_structEdit.source.empty && !g_structEdit.dest.empty)
    AddinSheetsMoved(int(CellAddrSheet(g_structEdit.dest.start)), int(CellAddrSheet(g_structEdit.source.start)));
  AddinRefsRefresh();
  RaiseEventAfter(kEventRefsAdjusted, 0, nullptr);
  return before == 0 || before == 1 ? 0 : before;
}

int StructEditRun(const RangeDesc* source, const RangeDesc* dest, uint16_t op) {
  RecalcMarkPass();
  StructEditSetBoth(source, dest);
  if (int r = StructEditBegin(op)) return r;
  return StructEditFinish(op);
}

int StructEditFinish(uint16_t op) {
  int r = CellsMovePrepare(op, 0);
  if (r == 0) r = DestCellsErase();
  if (r != 0) {
    StructEditAbort();
    return r;
  }
  // A failed move has undone the edit already.
  if (int m = CellsMove(op)) return m;
  StructEditOffsets();
  const StructEditBox& b = g_structEdit.dest.empty ? g_structEdit.source : g_structEdit.dest;
  return RefRecordsAdjust(op, FileBySheet(int(CellAddrSheet(b.start))));
}

int CellRefRetarget(CellAddr to, CellAddr from) {
  const bool undo = UndoRecording() && !UndoReplaying();
  bool any = false;
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    auto* code = reinterpret_cast<uint8_t*>(h + 1);
    for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcCell) continue;
      const uint32_t operand = CodeLong(p + 1);
      if ((operand & ~kRefRelMask) != from) continue;
      if (undo) {
        uint8_t entry[10];
        const uint16_t offset = uint16_t(p - code);
        std::memcpy(entry, &h->addr, 4);
        std::memcpy(entry + 4, &operand, 4);
        std::memcpy(entry + 8, &offset, 2);
        const int r = UndoSaveBlock(kUndoKindCellRefRetarget, entry, sizeof entry);
        if (!Recorded(r)) return r;
      }
      CodePutLong(p + 1, to | (operand & kRefRelMask));
      h->flags |= kFormulaNeedsEval;
      any = true;
    }
  }
  if (any) FormulasCodeRewritten();
  return 0;
}

void StructEditUndoInit() {
  // Names undefined from now on can bind the formulas that hold their range.
  NameFormulasBindRegister(NameFormulasBind);
  NameFormulasDetachRegister(NameFormulasDetach);
  UndoTypeHandlerSet(kUndoKindRefDeleted, ReplayRefDeleted);
  UndoTypeHandlerSet(kUndoKindCellRefRetarget, ReplayRetarget);
  UndoTypeHandlerSet(kUndoKindRefRecordRange, ReplayRefRange);
  UndoTypeHandlerSet(kUndoKindStructEdit, ReplayStructEdit);
}
