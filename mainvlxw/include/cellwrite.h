// Cell writers and readers: every content change of a cell goes through
// these. Each writer saves what it replaces in the undo journal first
// (unless a range change covers it or undo is off), puts the new slot in
// place through the cell store and reports the change. All return 0 or a
// message number (9218 when memory runs out; the cell then keeps its old
// content).
#pragma once

#include <cstdint>

#include "celltypes.h"

// Options of the writers.
extern uint8_t g_storeNumbersUnpacked;  // CellPutStackNumber never packs
extern uint16_t g_compareBeforeStore;   // one-shot option of CellPutStackValue
extern uint8_t g_evaluateOnStore;       // set by CellPutFormulaText
extern uint8_t g_rangeUndoOpen;         // a range change saved the cells already
// Installed by recalculation: answers whether a new formula is evaluated as
// it is stored (given the evaluate-on-store option). Without it there is no
// recalculation, and every new formula is evaluated at once.
extern bool (*g_formulaEvaluatesOnStore)(bool evaluateOnStore);

// Undo kinds written here.
constexpr int16_t kUndoCellWasEmpty = 17;
constexpr int16_t kUndoCellOld = 18;
constexpr int16_t kUndoFormulaOld = 20;
constexpr int16_t kUndoLabelPrefix = 21;

// Registers the replays of kinds 17, 18, 20, 21 and 22 with the undo journal.
void CellWritersInit();

int CellPutLabel(CellAddr a, const char* text, char prefix);  // host service 868
int CellPutStackNumber(CellAddr a);
// The number branch of CellPutStackNumber for a value the caller holds
// (the file reader's records): the same cell, bits and undo entries as
// pushing it and storing from the stack, without the stack.
int CellPutNumber(CellAddr a, long double v);
// CellPutNumber for each of n cells in turn (a file's run of number
// records): the same cells, bits, notes and undo entries, the bodies of
// empty cells taken from the pool a run at a time. Stops at the first
// failure and answers it; *stored tells how many cells were stored.
int CellPutNumberRun(const CellAddr* addrs, const long double* values, unsigned n, unsigned* stored);
// False only for a value no packed form holds (EncodePackedNumber would
// answer 0), so that such a value skips the encoding; true for every value
// a packed word decodes to.
bool NumberMayPack(long double v);
int CellPutNumberUnpacked(CellAddr a);
// Compiles and stores a formula; the compiler's answer (-1 or a message)
// when the text is no formula, with the error position in *errorPos.
int CellPutFormulaText(CellAddr a, const char* text, uint16_t* errorPos);
// Stores compiled code as a new formula cell (host service 900). The code's
// range operands pass to the cell, also on failure (they are released).
int FormulaCellStore(unsigned sheet, CellAddr a, const uint8_t* code, uint16_t length, uint8_t flags);
int CellPutStackValue(CellAddr a);  // host service 854
int CellErase(CellAddr a);          // host service 867
int CellSetLabelPrefix(CellAddr a, char prefix);  // host service 869
// Stores the value on top of the stack as the cached result of the formula
// cell there.
int FormulaResultSet(CellAddr a);

// CellBodyStore: replaces the cell's content by a slot (saved for undo
// first); on failure the cell keeps its old content.
int CellBodyStore(CellAddr a, CellSlot slot);

// Readers.
int CellContentClass(CellAddr a);  // 0 empty, 1 label, 2 number, 3 formula, 4 ERR, 5 NA
const char* CellLabelBody(CellAddr a);
const uint8_t* CellFormulaCode(CellAddr a);
// The formula's text in the display form; the buffer, null for an empty
// cell or one that holds no formula (host service 870).
char* CellFormulaText(CellAddr a, char* buffer, int size);
char* CellFormulaTextEx(CellAddr a, char* buffer, int size, uint16_t options);
// The cached result's kind: 1 number, else 0xC0, 0xD0, 0xE0 (*text gets
// the string), 0 none.
int FormulaResultKind(const FormulaCellHeader* body, const char** text);

// Pops the value on top of the stack into the formula's cached result; 1
// when it changed.
int FormulaResultStore(FormulaCellHeader* h);
// The same for a number the caller holds (FormulaEvalNumber's value).
int FormulaResultStoreNumber(FormulaCellHeader* h, long double v);
// Releases a formula body's operand references and string result and frees
// it (the body must be out of the store and the chain).
void FormulaBodyFree(FormulaCellHeader* h);

// VsTopOrigin (host service 905): the origin cell of the top entry when it
// was read by reference from a cell, else all bits set.
CellAddr VsTopOrigin();
// FormulaResultText (host service 1003): the string result of the formula
// body kept in handle slot `slot`, else null.
const char* FormulaResultText(uint16_t slot);

// Moving bodies (sort, copy, structural edits, undo).
// CellDetach: takes the slot out and hands it to the caller (0 when empty);
// with `undo` the cell is saved first. A formula leaves the chain.
int CellDetach(CellAddr a, CellSlot* out, int undo);
// CellAttach: frees what the cell holds and stores the slot (0 empties);
// a formula joins the chain.
int CellAttach(CellAddr a, CellSlot slot);
// CellMovePlain: moves the slot as it is; CellMove also shifts a formula's
// relative references by the row distance; CellPlace puts a detached slot
// at an address, shifting a formula by the rows given.
int CellMovePlain(CellAddr from, CellAddr to);
int CellMove(CellAddr from, CellAddr to);
int CellPlace(CellAddr a, CellSlot slot, int rowDistance);
// The same three as the sort and the other row movers call them: a body
// taken out without undo (0 when empty), a move within the column that
// shifts a formula's relative rows by the distance, and a taken body put at
// an address shifted by the rows given (0 does nothing).
inline CellSlot CellTakeBody(CellAddr a) {
  CellSlot s = 0;
  CellDetach(a, &s, 0);
  return s;
}
inline int CellMoveBody(CellAddr from, CellAddr to) { return CellMove(from, to); }
inline int CellPlaceBody(CellAddr a, CellSlot slot, int rowDistance) {
  return slot == 0 ? 0 : CellPlace(a, slot, rowDistance);
}

// The undo of one row cycle of a sort (kind 22, 34 bytes): the sheet's part
// of the sorted range, how many rows are listed, then the row the cycle
// started at and the rows whose contents moved, in the order they moved:
// the contents of the row listed after another went to it, and the first
// row's contents to the last row listed.
constexpr int16_t kUndoSortCycle = 22;
constexpr int kSortCycleRowsMax = 11;
#pragma pack(push, 1)
struct SortCycleEntry {
  uint8_t range[10];
  uint16_t count;
  uint16_t rows[kSortCycleRowsMax];
};
#pragma pack(pop)
static_assert(sizeof(SortCycleEntry) == 34, "sort cycle entry");
// SortCycleUndo: the replay of kind 22: moves the listed rows back, the
// last listed first, inside a range change of the entry's range.
int SortCycleUndo(void* data, uint16_t size);

// CellCopyTo: copies one cell; with valuesOnly a formula gives its result.
int CellCopyTo(CellAddr from, CellAddr to, int valuesOnly);
// CellPutBody: stores a body built elsewhere (type 8: an inline number).
int CellPutBody(CellAddr a, CellSlot slot, uint8_t type);

// --- Reference fix-up of copies and moves ------------------------------------
// The copy state: the offsets of the copy (destination minus source) and,
// for a copy between two open files, the destination file's first sheet
// minus the source file's first sheet, with the source file's id.
struct RefFixupState {
  int16_t columns;
  int16_t rows;
  int16_t sheets;
  int16_t baseDifference;
  int16_t sourceFile;
};
extern RefFixupState g_refFixup;
// RefFixup: rewrites the operands of a copied formula body (its code still
// names the source's records) for its new place with g_refFixup: relative
// parts move by the offsets, absolute sheets by the base difference; each
// range gets its own record (shared when absolute), a name a use more; a
// reference that leaves the worksheet, or an operand of another kind,
// becomes a deleted one. 0, or 9218 when a range record cannot be made: the
// code then ends at that element and the operands before it are released.
int RefFixup(unsigned sheet, CellAddr formula, FormulaCellHeader* body);
// RefFixupCode: the same over code outside a body.
int RefFixupCode(unsigned sheet, CellAddr formula, uint8_t* code);
// RefFixupShift: shifts the relative rows of a formula that moved by rows,
// cell references and its own range records in place.
void RefFixupShift(int rowDistance, FormulaCellHeader* body);
