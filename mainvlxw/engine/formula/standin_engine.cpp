// Least forms of the reference layer's services for the formula layer: the
// corners of a range record.
#include <cstring>

#include "formula_neighbours.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(engine) bool RefRecordCorners(const void* record, RangeDesc* out) {
  const auto* b = static_cast<const uint8_t*>(record);
  if (!b) return false;
  uint8_t kind = b[0] & 0x0F;
  if (kind != kRefRange && kind != kRefDesc) return false;
  out->type = kRefDesc;
  out->flags = b[1];
  std::memcpy(&out->start, b + 2, 4);
  std::memcpy(&out->end, b + 6, 4);
  return true;
}
