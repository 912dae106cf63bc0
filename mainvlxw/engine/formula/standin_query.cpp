// Least forms of the query layer's services for the evaluator: the record
// row stays 0 and a table passes the database check by its worksheet-range
// mark.
#include "extfile.h"
#include "feval_neighbours.h"
#include "standin.h"

VLX_STANDIN(query) uint16_t DbCurrentRecordRow = 0;

VLX_STANDIN(query) int DbTableCheck(const void* table) {
  if (!table) return 0;
  const auto* w = static_cast<const uint8_t*>(table);
  return uint16_t(w[0] | (w[1] << 8)) == kDbTableMark ? 1 : 0;
}
