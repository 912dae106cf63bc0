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

FormulaCellHeader* AsFormula(CellSlot s) { return static_cast<FormulaCellHeader*>(CellSlotBody(s)); }

// Frees what the cell holds without saving it.
void FreeCell(CellAddr a) {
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
  uint8_t type = static_cast<const uint8_t*>(body)[-1];
  void* copy = CellBodyAlloc(sheet, size, type);
  if (copy) std::memcpy(copy, body, size);
  return copy;
}

// Shifts one corner's relative parts; false when it leaves the sheet.
bool ShiftCorner(CellAddr a, uint8_t rel, int dc, int dr, int ds, CellAddr* out) {
  int col = int(CellAddrColumn(a)), row = int(CellAddrRow(a)), sheet = int(CellAddrSheet(a));
  if (rel & 1) col += dc;
  if (rel & 2) row += dr;
  if (rel & 4) sheet += ds;
  if (col < 0 || col >= kColumnCount || row < 0 || row >= kRowCount || sheet < 0 || sheet >= kSheetCount) return false;
  *out = MakeCellAddr(unsigned(col), unsigned(sheet), unsigned(row));
  return true;
}

// Rewrites the references of code in place for a formula that moves by the
// distances given: relative parts follow, each range operand gets a record
// of its own (a range that leaves the sheet becomes a deleted reference).
// This is the least form of the reference fix-up of range copies.
int CodeShift(uint8_t* code, unsigned homeSheet, int dc, int dr, int ds, bool newRecords) {
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcCell) {
      uint32_t a = CodeLong(p + 1);
      uint8_t rel = uint8_t(((a & kRefRelColumn) ? 1 : 0) | ((a & kRefRelRow) ? 2 : 0) | ((a & kRefRelSheet) ? 4 : 0));
      CellAddr moved;
      if (!ShiftCorner(a & ~kRefRelMask, rel, dc, dr, ds, &moved)) {
        p[0] = kFcBadCell;
        continue;
      }
      CodePutLong(p + 1, moved | (a & kRefRelMask));
    } else if (*p == kFcRange) {
      RangeDesc d{};
      void* rec = CodeRecord(p);
      if (!RefRecordCorners(rec, &d)) {
        if (newRecords) {
          p[0] = kFcBadRange;
          CodePutLong(p + 1, 0);
        }
        continue;
      }
      CellAddr s, e;
      bool inside = ShiftCorner(d.start, d.flags & 7, dc, dr, ds, &s) &&
                    ShiftCorner(d.end, (d.flags >> 3) & 7, dc, dr, ds, &e);
      if (!newRecords) RefRecordRelease(int(homeSheet), rec);
      if (!inside) {
        p[0] = kFcBadRange;
        CodePutLong(p + 1, 0);
        continue;
      }
      d.start = s;
      d.end = e;
      d.type = kRangeDescType;
      void* fresh = RangeRecordGet(&d, 0, int(homeSheet), 0);
      if (!fresh) {
        p[0] = kFcBadRange;
        CodePutLong(p + 1, 0);
        return kMsgNoMemory;
      }
      CodePutLong(p + 1, PoolFarOf(fresh));
    }
  }
  return 0;
}

void NoteMoved(CellAddr a) {
  EvalResultCacheInvalidate(a);
  CellNoteChanged(a);
}

}  // namespace

CellAddr VsTopOrigin() {
  if (VsDepth() == 0 || !(g_vsTypes[g_vsTop] & kVsFromCell)) return 0xFFFFFFFFu;
  return g_vsOrigins[g_vsTop];
}

const char* FormulaResultText(uint16_t slot) {
  void** slots = SlotTableAddress();
  if (slot >= kSlotCount || !slots[slot]) return nullptr;
  const auto* h = static_cast<const FormulaCellHeader*>(slots[slot]);
  if (FormulaResultIsSpecial(h->result) && FormulaResultKind(h->result) == kResultKindString) return h->result.text;
  return nullptr;
}

int CellDetach(CellAddr a, CellSlot* out, int undo) {
  *out = 0;
  CellSlot s = CellFind(a);
  if (s == 0) return 0;
  if (undo && UndoRecording() && !g_rangeUndoOpen && !g_cellStoreSwitched) {
    // The journal gets its own copy; the caller takes the slot.
    CellSlot copy = s;
    if (!CellSlotIsPacked(s) && CellSlotType(s) != kCellFormula) {
      void* dup = DuplicateBody(CellSlotBody(s), CellAddrSheet(a));
      if (!dup) return kMsgNoMemory;
      copy = CellSlotFromBody(dup);
    }
    if (CellSlotType(s) == kCellFormula) {
      int r = FormulaSaveForUndo(a, AsFormula(s));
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
  FreeCell(a);
  NoteMoved(a);
  if (slot == 0) return 0;
  if (CellSlotInsert(a, slot) != 0) return kMsgNoMemory;
  if (CellSlotType(slot) == kCellFormula) {
    AsFormula(slot)->addr = a;
    FormulaChainAppend(AsFormula(slot));
    RecalcOrderRebuildRequest(1);
  }
  return 0;
}

int CellMovePlain(CellAddr from, CellAddr to) {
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
  CellSlot s = CellFind(from);
  int r = CellMovePlain(from, to);
  if (r != 0 || s == 0 || CellSlotType(s) != kCellFormula) return r;
  int dr = int(CellAddrRow(to)) - int(CellAddrRow(from));
  return CodeShift(reinterpret_cast<uint8_t*>(AsFormula(s) + 1), CellAddrSheet(to), 0, dr, 0, false);
}

int CellPlace(CellAddr a, CellSlot slot, int rowDistance) {
  if (slot != 0 && CellSlotType(slot) == kCellFormula && rowDistance != 0)
    CodeShift(reinterpret_cast<uint8_t*>(AsFormula(slot) + 1), CellAddrSheet(a), 0, rowDistance, 0, false);
  return CellAttach(a, slot);
}

int CellPutBody(CellAddr a, CellSlot slot, uint8_t type) {
  if (type == kCellFormula) return CellAttach(a, slot);
  return CellBodyStore(a, slot);
}

int CellCopyTo(CellAddr from, CellAddr to, int valuesOnly) {
  CellSlot s = CellFind(from);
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
        if (kind == 1) std::memcpy(&v, h->result.bytes, 10);
        VsPushFloat10(&v);
      }
      return CellPutStackNumber(to);
    }
    if (from == to) {
      FormulaResultSetSpecial(h->result, kResultKindNone);
      FormulaCellEval(to, h);
      return 0;
    }
    uint8_t code[kFormulaCodeMax];
    uint16_t length = uint16_t(FormulaCodeLength(h));
    if (length > sizeof code) return kMsgFormulaTooLong;
    std::memcpy(code, FormulaCode(h), length);
    int dc = int(CellAddrColumn(to)) - int(CellAddrColumn(from));
    int dr = int(CellAddrRow(to)) - int(CellAddrRow(from));
    int ds = int(CellAddrSheet(to)) - int(CellAddrSheet(from));
    int r = CodeShift(code, CellAddrSheet(to), dc, dr, ds, true);
    if (r != 0) {
      FormulaFreeOperands(0, code);
      return r;
    }
    g_evaluateOnStore = 1;
    return FormulaCellStore(CellAddrSheet(to), to, code, length, h->flags);
  }
  if (type == kCellLabel || type == kCellLabelAlt)
    return CellPutLabel(to, static_cast<const char*>(CellSlotBody(s)), 0);
  void* dup = DuplicateBody(CellSlotBody(s), CellAddrSheet(to));
  if (!dup) return kMsgNoMemory;
  int r = CellPutBody(to, CellSlotFromBody(dup), type);
  if (r != 0) CellBodyFree(dup);
  return r;
}
