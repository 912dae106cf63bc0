// The structural edit's address adjustment (rows, columns or sheets
// inserted or deleted) and the shared line table of the engine.
#pragma once

#include <cstdint>

#include "celltypes.h"

// AddrAdjustStructEdit: passes the address through the edit in force; 0
// when it survives (written back), non-zero when the edit removed it.
int AddrAdjustStructEdit(CellAddr* address);
// LineTableEnsure: room for `lines` lines in the shared line table; 0 or 9218.
int LineTableEnsure(int lines);

// ---------------------------------------------------------------------------
// The structural edit: a block of cells (the source box) moves to a new place
// (the destination box); inserted and deleted rows, columns and sheets and a
// moved range are all done this way. Every reference in the system is mapped
// through the edit.
// ---------------------------------------------------------------------------
struct RangeDesc;

// Op codes and their bits.
constexpr uint16_t kEditColumnsInserted = 772;
constexpr uint16_t kEditColumnsDeleted = 812;
constexpr uint16_t kEditRowsInserted = 1284;
constexpr uint16_t kEditRowsDeleted = 1324;
constexpr uint16_t kEditSheets = 1796;
constexpr uint16_t kEditRangeMoved = 32;
constexpr uint16_t kEditShiftInRange = 2048;
constexpr uint16_t kEditCellsMove = 0x04;
constexpr uint16_t kEditDeletion = 0x08;
constexpr uint16_t kEditBothMarked = 0x20;
constexpr uint16_t kEditMayShrink = 0x100;
constexpr uint16_t kEditDimensionMask = 0x700;
constexpr uint16_t kEditDimColumns = 0x300;
constexpr uint16_t kEditDimRows = 0x500;
constexpr uint16_t kEditDimSheets = 0x700;

// AddrAdjust results.
constexpr int kAdjustUnchanged = 0;
constexpr int kAdjustMoved = 1;
constexpr int kAdjustPushedOff = 2;
constexpr int kAdjustOverwritten = 4;
constexpr int kAdjustPastFile = 8;

constexpr int16_t kUndoKindRefDeleted = 16;
constexpr int16_t kUndoKindCellRefRetarget = 19;
constexpr int16_t kUndoKindRefRecordRange = 28;
constexpr int16_t kUndoKindStructEdit = 53;
// The code of a cell reference deleted while the edit may still be rolled
// back; it becomes a deleted reference (10) once journaled.
constexpr uint8_t kFcTentativeCell = 12;

struct StructEditBox {
  CellAddr start, end;   // all bits set when empty
  uint8_t empty;
};
struct StructEditState {
  StructEditBox source, dest;
  int16_t sheets, rows, columns;   // destination start minus source start
  uint16_t op;
  // Per dimension (column, row, sheet): 1 when cells are walked from the
  // high end (the offset is positive), and whether the source spans more
  // than one position.
  uint8_t descending[3];
  uint8_t spans[3];
  void* journalMark;
  uint8_t tentative;   // tentatively deleted cell references exist
};
extern StructEditState g_structEdit;

// The undo record of kind 53.
#pragma pack(push, 1)
struct StructEditUndo {
  CellAddr sourceStart, sourceEnd, destStart, destEnd;
  int16_t sheets, rows, columns;
  uint16_t op;
  uint16_t empty;    // bit 0 the source, bit 1 the destination
};
// The undo record of kind 28: the record's range, its kind and flags bytes,
// and the record.
struct RefRangeUndo {
  CellAddr start, end;
  uint16_t kindFlags;
  void* record;
};
#pragma pack(pop)
static_assert(sizeof(StructEditUndo) == 26, "structural edit undo record");

void StructEditSetSource(const RangeDesc* range);
void StructEditSetTarget(const void* rangeDesc);
void StructEditSetBoth(const RangeDesc* source, const RangeDesc* target);
void StructEditSetSheets(int sheet, int count);
// SheetAddressesAdjust: after sheets went in or out (as StructEditSetSheets
// maps them), the layers that keep cell addresses of their own map them;
// the edit state in force before is kept.
void SheetAddressesAdjust(int sheet, int count);
void StructEditExtend(uint16_t op, int shorten);
void StructEditSwap();
void StructEditOffsets();
// AddrAdjust: the mapping of one address (results above).
int AddrAdjust(CellAddr in, CellAddr* out);
void RecalcCircularAdjust();
int StructEditBegin(uint16_t op);
void StructEditAbort();
int StructEditRecord(uint16_t op);
int CellsMovePrepare(uint16_t op, int recalcFirst);
int CellsMove(uint16_t op);
int RefRecordsAdjust(uint16_t op, int16_t file);
int StructEditRun(const RangeDesc* source, const RangeDesc* dest, uint16_t op);
int StructEditFinish(uint16_t op);
int FormulaCellRefsAdjust();
int FormulaCellRefsCommit();
int CellRefRetarget(CellAddr to, CellAddr from);
// DestCellsErase: erases (with undo) every destination cell that is not in
// the source box.
int DestCellsErase();
// StructEditUndoInit: the replays of kinds 16, 19, 28 and 53.
void StructEditUndoInit();
