// Helpers shared by the lookup and the position families.
#pragma once

#include <cstdint>

struct StyleRecord;
struct FontDescription;

namespace atlookup {

// An offset checked against a bound b: -1 < x < b + 1, then truncated
// toward zero into *out; false outside.
bool OffsetInBound(long double x, int bound, int* out);

// A 1-based number checked against a count: 1 <= x < count + 1, then
// truncated toward zero into *out; false outside.
bool NumberInCount(long double x, int count, int* out);

// The number that style keyword `index` (1 to 26; 0 is the face name)
// answers for a style record and its font's entry (null: none).
int32_t StyleKeywordValue(int index, const StyleRecord& r, const FontDescription* font);

}  // namespace atlookup
