// What the evaluator and the cell writers use of the display layer, the
// attribute store, the database engine and the linked-file layer. The
// definitions in neighbours_eval.cpp are the least working forms, weak, so
// that the owners' definitions replace them without a change in any caller.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// Display layer: the cell pointer's address in the current sheet of the
// current pane.
CellAddr CellPointerAddress();

// Attribute store: 9284 when the cell's sheet is protected and the cell is
// not unprotected, else 0 (host service 875).
uint16_t CellCheckProtected(CellAddr a);

// Database engine: the current record row that criteria operands add
// (minus 1) to their rows, and whether a table record can be used (1 when
// its first 16-bit word is 5980).
extern uint16_t DbCurrentRecordRow;
constexpr uint16_t kDbTableMark = 5980;
int DbTableCheck(const void* table);

// The criteria records of code 215, as the database engine lays them out:
// the field description's column and row offsets follow its table pointer
// and nine bytes of fields the evaluator does not read.
#pragma pack(push, 1)
struct DbCriteriaField {
  void* first;
  const struct DbFieldDesc* field;
};
struct DbFieldDesc {
  const void* table;       // the database table record
  uint8_t unused[9];
  uint8_t columnOffset;
  uint8_t unused2;
  uint16_t rowOffset;
};
#pragma pack(pop)

// Linked files: maps a range of another file onto sheet numbers; 1 when it
// fits the file (its sheets moved by the file's first sheet), 0 when not
// (the range untouched).
int ExtRangeMap(RangeDesc* range, int16_t file);
