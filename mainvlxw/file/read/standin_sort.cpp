// The sort layer's collating orders by code: kept as given, so that a read
// can be checked.
#include <map>
#include <utility>
#include "read_neighbours.h"
#include "standin.h"

namespace {
std::map<std::pair<int16_t, int>, uint8_t>& sortCodes() {
  static std::map<std::pair<int16_t, int>, uint8_t> m;
  return m;
}
}  // namespace

VLX_STANDIN(sort) int SortOrderSetByCode(int16_t file, int entry, uint8_t code) {
  sortCodes()[{file, entry}] = code;
  return 0;
}

VLX_STANDIN(sort) int SortOrderCodeGet(int16_t file, int entry) {
  auto it = sortCodes().find({file, entry});
  return it == sortCodes().end() ? -1 : it->second;
}
