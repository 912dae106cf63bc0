// What the evaluator and the cell writers use of the display layer, the
// attribute store, the database engine and the linked-file layer. The
// definitions in standin_<owner>.cpp are the least working forms, weak, so
// that the owners' definitions replace them without a change in any caller.
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "query.h"
#include "rangedesc.h"
#include "view.h"

// Display layer: the cell pointer's address in the current sheet of the
// current pane.


// Query layer (query.h): the current record row that criteria operands add
// (minus 1) to their rows, DbCurrentRecordRow, and whether a table record
// can be used, DbTableCheck (1 when its first 16-bit word is the worksheet
// range's mark).
constexpr uint16_t kDbTableMark = kTableWorksheet;

// The database engine's records that code 215 reads: the operand's record
// (its second pointer is the field record), the field record and the table
// object of the field's table (a worksheet range's source is its range
// reference).
#pragma pack(push, 1)
struct DbTableObject {
  uint16_t operations;     // kDbTableMark for a worksheet range
  uint16_t arena;
  const char* name;
  void* fields;
  void* source;
};
struct DbFieldRecord {
  const DbTableObject* table;
  const char* name;
  uint32_t fieldId;
  uint8_t flags;
  uint16_t column;         // from the table's first column
  uint16_t row;            // from the table's first row
  const uint8_t* formula;
};
struct DbCriteriaField {
  void* first;
  const DbFieldRecord* field;
};
#pragma pack(pop)

// Linked files: maps a range of another file onto sheet numbers; 1 when it
// fits the file (its sheets moved by the file's first sheet), 0 when not
// (the range untouched).
int ExtRangeMap(RangeDesc* range, int16_t file);
