// Test doubles of the argument and reference layer for the value stack
// (it sits above this library): range records of kind 15, which hold a
// range descriptor in place.
#include <cstring>
#include "celltypes.h"
#include "engine_deps.h"
#include "valstack.h"
#include "standin.h"

namespace {
constexpr uint8_t kRefKindRange = 15;

bool Corners(const void* record, CellAddr& start, CellAddr& end) {
  const auto* b = static_cast<const uint8_t*>(record);
  if (!b || (b[0] & 0x0F) != kRefKindRange) return false;
  std::memcpy(&start, b + 2, 4);
  std::memcpy(&end, b + 6, 4);
  return true;
}
}  // namespace

VLX_TEST_DOUBLE void ArgRangeDesc(void* out10, const void* record) {
  auto* o = static_cast<uint8_t*>(out10);
  CellAddr start, end;
  if (!Corners(record, start, end)) {
    start = end = 0xFFFFFFFFu;
  }
  o[0] = kRefKindRange;
  o[1] = 255;
  std::memcpy(o + 2, &start, 4);
  std::memcpy(o + 6, &end, 4);
}

VLX_TEST_DOUBLE int RangeFirstCellPush(const void* record, int single) {
  CellAddr start, end;
  if (!Corners(record, start, end)) return -1;
  if (single && start != end) return -1;
  CellPushValueAt(start);
  return 0;
}
