// What the outside-table class of the query engine and its criteria
// translation share: the cursor record of an outside table, whose select
// description the translation fills with filter nodes and further field
// entries.
#pragma once

#include <cstdint>
#include <vector>

#include "outside.h"
#include "query_internal.h"

struct OutsideCursorRec : QueryCursor {   // begun is the pass flag
  uint16_t output;               // the query opened it to write
  DatabaseConnectionRec* database;
  void* driverCursor;            // null while no result cursor is open
  OutsideSelectDesc* desc;       // null for a condition given as SQL text
  DriverRowBuffers* rows;        // given to the driver at bind time
  // Made at the first insert or update.
  DriverValue* writeValues;
  DriverFieldEntry* writeFields;
  uint16_t* writeIndex;          // count, then 0 .. count-1
  std::vector<FieldValueNode*> written;
  void* statement;               // only for a condition given as SQL text
  const char* sqlText;
  // The arrays the description points into. The output fields come first
  // in the field entries, one per field value in `read`, whose row buffer
  // has the same position.
  std::vector<OutsideTableId> tableIds;
  std::vector<DriverFieldEntry> fieldEntries;
  std::vector<const QueryField*> entryFields;
  std::vector<FieldValueNode*> read;
  std::vector<DriverValue> filter;
  std::vector<char*> filterTexts;   // copies the text constants point at
  std::vector<uint16_t> indexList;
};

// The outside table record of a table object (null for other tables).
OutsideTableRec* OutsideTableOf(const QueryTable* table);
// The field of the value that belongs to one of the cursor's tables: the
// value's own field, else the field it is bound to; null when neither.
const QueryField* OutsideCursorField(const OutsideCursorRec* c, const FieldValue* v);
// The position of the table among the select's identifications (compared
// by owner and table texts); the table count when it is not there.
uint16_t OutsideSelectTableIndex(const OutsideCursorRec* c, const OutsideTableRec* table);
// The capabilities block of the table's database (null without one).
const uint8_t* OutsideTableCapsBlock(const QueryTable* table);

// The connection id of an outside table: its database's (never 0, never
// the worksheets' id).
uint32_t OutsideTableConnection(const QueryTable* table);
// The capability word of an outside table.
uint16_t OutsideTableCaps(QueryTable* table);
// The translation (outsidecrit.cpp).
int CriteriaTreePushable(const CriteriaNode* node, const uint8_t* caps);
int CriteriaOperandPushable(const uint8_t* element, const uint8_t* caps);
int CriteriaElementDriverCode(const uint8_t* element, const uint8_t* caps, int16_t* code);
int OutsideFilterBuild(OutsideCursorRec* c);
int TextHasWildcard(const char* text);
int WildcardsToDriver(char* text);

// The day numbers of worksheet dates and of the drivers: the worksheet
// counts a 29th of February 1900 (day 60) that the drivers do not have.
constexpr double kDateSixtyDay = 60;
