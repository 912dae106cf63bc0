// Detaching, attaching, moving and copying cell bodies.
#include <cstring>

#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "pool.h"
#include "recalc.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"

namespace {

// Takes contents out of cells, puts them in, and moves or copies them between addresses, while
// keeping the store's slots, the chain of formulas and the cached results in step. A detach hands
// the slot over to the caller, and an attach frees what the target held before inserting. Moves
// carry the same slot across, so a formula stays linked and only its address and references need
// changing. Copies build a second body, or for a formula rewrite its code and store that. The sort
// undo at the end takes, moves and places bodies column by column.
FormulaCellHeader* AsFormula(CellSlot s) { return static_cast<FormulaCellHeader*>(CellSlotBody(s)); }

// Frees what the cell holds without saving it.
void FreeCell(CellAddr a) {
  // The slot leaves the store before its body is freed, so the store never refers to freed memory.
  // A packed slot carries its value in itself and has no body to free, and a formula must leave
  // the chain before its body goes.
  CellSlot old = CellFind(a);
  if (old == 0) return;
  CellSlotRemove(a, 0);
  if (CellSlotIsPacked(old)) return;
  if (CellSlotType(old) == kCellFormula) {
    FormulaChainUnlink(AsFormula(old));
    FormulaBodyFree(AsFormula(old));
  } else {
    CellBodyFree(CellSlotBody(old));
  }
}

// A copy of a non-formula body in the sheet's pool (null when out of memory).
void* DuplicateBody(const void* body, unsigned sheet) {
  uint16_t size = CellBodySize(body);
  // The type byte lies just before the body, outside the size, so it is passed to the allocation
  // and not copied with the rest.
  uint8_t type = static_cast<const uint8_t*>(body)[-1];
  void* copy = CellBodyAlloc(sheet, size, type);
  if (copy) std::memcpy(copy, body, size);
  return copy;
}

void NoteMoved(CellAddr a) {
  EvalResultCacheInvalidate(a);
  CellNoteChanged(a);
}

}  // namespace

CellAddr VsTopOrigin() {
  // 0xFFFFFFFF means no origin: the stack is empty or its top value did not come from a cell.
  if (VsDepth() == 0 || !(g_vsTypes[g_vsTop] & kVsFromCell)) return 0xFFFFFFFFu;
  return g_vsOrigins[g_vsTop];
}

const char* FormulaResultText(uint16_t slot) {
  void** slots = SlotTableAddress();
  if (slot >= kSlotCount || !slots[slot]) return nullptr;
  const auto* h = static_cast<const FormulaCellHeader*>(slots[slot]);
  if (FormulaResultIsSpecial(h->result) && FormulaResultKind(h->result) == kResultKindString) return FormulaResultTextOf(h);
  return nullptr;
}

int CellDetach(CellAddr a, CellSlot* out, int undo) {
  *out = 0;
  // An empty cell counts as success with *out left at 0, so the caller has to look at the slot
  // too.
  CellSlot s = CellFind(a);
  if (s == 0) return 0;
  if (undo && UndoRecording() && !g_rangeUndoOpen && !g_cellStoreSwitched) {
    // The journal gets its own copy; the caller takes the slot.
    CellSlot copy = s;
    // A packed slot is its own copy. Any other non-formula body is duplicated, so that the journal
    // and the caller do not share one.
    if (!CellSlotIsPacked(s) && CellSlotType(s) != kCellFormula) {
      void* dup = DuplicateBody(CellSlotBody(s), CellAddrSheet(a));
      if (!dup) return kMsgNoMemory;
      copy = CellSlotFromBody(dup);
    }
    if (CellSlotType(s) == kCellFormula) {
      int r = FormulaSaveForUndo(a, AsFormula(s));
      // 9491 lets the detach go on just as 0 does; any other code ends it with the cell still in
      // place.
      if (r != 0 && r != 9491) return r;
    }
    struct __attribute__((packed)) {
      CellAddr addr;
      CellSlot slot;
      uint8_t type;
    } c{a, copy, CellSlotType(s)};
    if (CellSlotType(s) != kCellFormula) {
      int r = UndoSaveBlock(kUndoCellOld, &c, sizeof c);
      if (r != 0 && r != 9491) {
        // A body duplicated for the journal is freed when the save fails. The test against s keeps
        // a packed slot out of this.
        if (copy != s) CellBodyFree(CellSlotBody(copy));
        return r;
      }
    }
  }
  CellSlotRemove(a, 0);
  if (CellSlotType(s) == kCellFormula) FormulaChainUnlink(AsFormula(s));
  NoteMoved(a);
  *out = s;
  return 0;
}

int CellAttach(CellAddr a, CellSlot slot) {
  // The target is emptied even when slot is 0, which makes that call an erase without undo. When
  // the insert fails, the slot is not freed here and stays with the caller.
  FreeCell(a);
  NoteMoved(a);
  if (slot == 0) return 0;
  if (CellSlotInsert(a, slot) != 0) return kMsgNoMemory;
  if (CellSlotType(slot) == kCellFormula) {
    // The body carries its own address, so it is set to the new cell before the formula joins the
    // chain.
    AsFormula(slot)->addr = a;
    FormulaChainAppend(AsFormula(slot));
    RecalcOrderRebuildRequest(1);
  }
  return 0;
}

int CellMovePlain(CellAddr from, CellAddr to) {
  // Without this test, FreeCell(to) would free the very contents that are to be moved.
  if (from == to) return 0;
  CellSlot s = CellFind(from);
  FreeCell(to);
  NoteMoved(to);
  if (s == 0) return 0;
  CellSlotRemove(from, 0);
  NoteMoved(from);
  if (CellSlotInsert(to, s) != 0) {
    // Nothing is lost: the slot goes back where it was.
    CellSlotInsert(from, s);
    return kMsgNoMemory;
  }
  // A formula keeps its place in the chain.
  if (CellSlotType(s) == kCellFormula) AsFormula(s)->addr = to;
  return 0;
}

int CellMove(CellAddr from, CellAddr to) {
  // Looked up before the move, because afterwards the source cell is empty. The slot itself stays
  // valid, so the references can be shifted through it.
  CellSlot s = CellFind(from);
  int r = CellMovePlain(from, to);
  if (r != 0 || s == 0 || CellSlotType(s) != kCellFormula) return r;
  RefFixupShift(int(CellAddrRow(to)) - int(CellAddrRow(from)), AsFormula(s));
  return 0;
}

int CellPlace(CellAddr a, CellSlot slot, int rowDistance) {
  if (slot != 0 && CellSlotType(slot) == kCellFormula) RefFixupShift(rowDistance, AsFormula(slot));
  return CellAttach(a, slot);
}

int CellPutBody(CellAddr a, CellSlot slot, uint8_t type) {
  if (type == kCellFormula) return CellAttach(a, slot);
  return CellBodyStore(a, slot);
}

int CellCopyTo(CellAddr from, CellAddr to, int valuesOnly) {
  CellSlot s = CellFind(from);
  // Copying an empty cell empties the target.
  if (s == 0) return CellErase(to);
  uint8_t type = CellSlotType(s);
  if (type == kCellPacked) {
    VsPushPacked16(CellSlotPackedWord(s));
    return CellPutStackNumber(to);
  }
  if (type == kCellFormula) {
    FormulaCellHeader* h = AsFormula(s);
    if (valuesOnly) {
      const char* text = nullptr;
      int kind = FormulaResultKind(h, &text);
      if (kind == kResultKindString && text) return CellPutLabel(to, text, '\'');
      if (kind == kResultKindErr) VsPushErr();
      else if (kind == kResultKindNa) VsPushNa();
      else {
        long double v = 0;
        // Only kind 1 has a number in the ten result bytes. Whatever else gets here, such as a
        // string kind without text, is stored as 0.
        if (kind == 1) std::memcpy(&v, h->result.bytes, 10);
        VsPushFloat10(&v);
      }
      return CellPutStackNumber(to);
    }
    // A formula copied onto itself is not stored again: its result is cleared and it is evaluated
    // in place.
    if (from == to) {
      FormulaResultSetSpecial(h->result, kResultKindNone);
      FormulaCellEval(to, h);
      return 0;
    }
    uint8_t code[kFormulaCodeMax];
    uint16_t length = uint16_t(FormulaCodeLength(h));
    if (length > sizeof code) return kMsgFormulaTooLong;
    // The fixup rewrites references inside the code, so it works on this copy and the source
    // formula keeps its own.
    std::memcpy(code, FormulaCode(h), length);
    // The offsets of this cell are those of its tile of a range copy.
    g_refFixup.columns = int16_t(int(CellAddrColumn(to)) - int(CellAddrColumn(from)));
    // Offsets are target less source: from column 1, row 2 to column 3, row 9 they are 2 and 7.
    g_refFixup.rows = int16_t(int(CellAddrRow(to)) - int(CellAddrRow(from)));
    g_refFixup.sheets = int16_t(int(CellAddrSheet(to)) - int(CellAddrSheet(from)));
    int r = RefFixupCode(CellAddrSheet(to), to, code);
    if (r != 0) return r;
    g_evaluateOnStore = 1;
    return FormulaCellStore(CellAddrSheet(to), to, code, length, h->flags);
  }
  if (type == kCellLabel || type == kCellLabelAlt)
    return CellPutLabel(to, static_cast<const char*>(CellSlotBody(s)), 0);
  void* dup = DuplicateBody(CellSlotBody(s), CellAddrSheet(to));
  if (!dup) return kMsgNoMemory;
  int r = CellPutBody(to, CellSlotFromBody(dup), type);
  // A body that could not be stored still belongs to this function.
  if (r != 0) CellBodyFree(dup);
  return r;
}

int SortCycleUndo(void* data, uint16_t size) {
  SortCycleEntry e;
  if (size < sizeof e) return 0;
  std::memcpy(&e, data, sizeof e);
  const unsigned count = e.count;
  // A cycle needs two rows, and the upper limit keeps the indexes within rows. An entry that fails
  // these tests is skipped with 0, not reported as an error.
  if (count < 2 || count > unsigned(kSortCycleRowsMax)) return 0;
  CellAddr start, end;
  std::memcpy(&start, e.range + 2, sizeof start);
  std::memcpy(&end, e.range + 6, sizeof end);
  const unsigned sheet = CellAddrSheet(start);
  const unsigned c0 = CellAddrColumn(start), c1 = CellAddrColumn(end);
  unsigned lowRow = e.rows[0], highRow = e.rows[0];
  for (unsigned k = 1; k < count; ++k) {
    if (e.rows[k] < lowRow) lowRow = e.rows[k];
    if (e.rows[k] > highRow) highRow = e.rows[k];
  }
  // Room first, so that no column is left half turned back.
  for (unsigned col = c0; col <= c1; ++col) {
    // The loop variable itself jumps to the column reported, so empty columns cost nothing. A
    // result beyond c1 means none is left.
    col = CellFirstUsedColumn(sheet, col, c1);
    if (col > c1) break;
    if (CellStoreRowsReady(MakeCellAddr(col, sheet, 0), lowRow, highRow) != 0) return kMsgNoMemory;
  }
  if (const int r = RangeChangeBegin(e.range, 0)) return r;
  int result = 0;
  const unsigned last = count - 1;
  for (unsigned col = c0; col <= c1 && result == 0; ++col) {
    col = CellFirstUsedColumn(sheet, col, c1);
    if (col > c1) break;
    // The last row listed holds what the first row had; every other row
    // gives its contents back to the row listed after it.
    const CellSlot first = CellTakeBody(MakeCellAddr(col, sheet, e.rows[last]));
    // Going from the end of the list, each target row has already been emptied. With rows 5, 8, 2,
    // the contents of row 2 are taken, 8 moves to 2, 5 moves to 8, and the taken slot goes to row
    // 5 with a distance of 5 - 2 = 3.
    for (unsigned k = last; k-- > 0 && result == 0;)
      result = CellMoveBody(MakeCellAddr(col, sheet, e.rows[k]), MakeCellAddr(col, sheet, e.rows[k + 1]));
    // Done even after a failed move, since the taken slot is in no cell meanwhile. The first error
    // is the one returned.
    const int placed = CellPlaceBody(MakeCellAddr(col, sheet, e.rows[0]), first, int(e.rows[0]) - int(e.rows[last]));
    if (result == 0) result = placed;
  }
  RangeChangeEnd();
  return result;
}
