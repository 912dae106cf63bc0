// The sort dialog's key list: every row (a key number, the key's range
// text and its order text) keeps a record of the key, which the dialog's
// OK stores into the file's sort settings.
#pragma once

#include <cstdint>

#include "rangedesc.h"

// The row's state: a key as the file's settings gave it, or one edited in
// the dialog. A key from the settings keeps its order as the order text
// shown, an edited one as a flag (1 ascending, 0 descending).
constexpr uint16_t kSortRowFromSettings = 0;
constexpr uint16_t kSortRowEdited = 1;
constexpr uint16_t kSortOrderTextDescending = 7280;
constexpr uint16_t kSortOrderTextAscending = 7281;

#pragma pack(push, 1)
struct SortKeyRowRecord {
  uint16_t state;
  uint16_t order;
  RangeDesc range;
};
#pragma pack(pop)
static_assert(sizeof(SortKeyRowRecord) == 14, "key row record layout");

// Messages of the dialog manager's lists the dialog command sends: the row
// count, and the reference of a row's record.
constexpr uint16_t kListCount = 1036;
constexpr uint16_t kListItemRecord = 2142;
