// Helpers shared by the lookup and the position families.
#pragma once

namespace atlookup {

// An offset checked against a bound b: -1 < x < b + 1, then truncated
// toward zero into *out; false outside.
bool OffsetInBound(long double x, int bound, int* out);

// A 1-based number checked against a count: 1 <= x < count + 1, then
// truncated toward zero into *out; false outside.
bool NumberInCount(long double x, int count, int* out);

}  // namespace atlookup
