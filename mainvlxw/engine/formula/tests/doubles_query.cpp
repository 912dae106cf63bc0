// Test doubles of the query layer's services for the evaluator, which sits
// below it: the record row stays 0 until a test sets it, and a table passes
// the database check by its worksheet-range mark.
#include "feval_neighbours.h"
#include "standin.h"

VLX_TEST_DOUBLE uint16_t DbCurrentRecordRow = 0;

VLX_TEST_DOUBLE int DbTableCheck(const void* table) {
  if (!table) return 0;
  const auto* w = static_cast<const uint8_t*>(table);
  return uint16_t(w[0] | (w[1] << 8)) == kDbTableMark ? 1 : 0;
}
