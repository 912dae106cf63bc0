// The one in-place sort behind every user-visible ordering: the caller's
// items are positions 0 to count - 1, reached only through its compare and
// swap steps. Sub-ranges of ten or more items are partitioned around a
// median of three with an explicit stack (no recursion, no allocation);
// whatever is left unsorted is finished by one insertion pass. Equal items
// keep no defined order.
#include "commands.h"

namespace {

// Pushing the larger part and going on with the smaller keeps the pending
// parts to log2(count / 10) + 1, below 25 for any 16-bit count.
constexpr int kPendingMax = 25;
// A part of at most this many items minus one is left to the insertion pass.
constexpr int kSmallPart = 8;
constexpr int kPartitionFrom = 10;

struct Part {
  int low, high;
};

void partitionPhase(int count, IndexCompareStep compare, IndexSwapStep swap) {
  Part pending[kPendingMax];
  int depth = 0;
  int low = 0, high = count - 1;
  for (;;) {
    const int mid = (low + high) >> 1;
    if (compare(low, mid) > 0) swap(low, mid);
    if (compare(low, high) > 0) swap(low, high);
    if (compare(mid, high) > 0) swap(mid, high);
    // The median is the pivot at low + 1; the item at high stops the rising
    // scan and the pivot the falling one, so neither needs a bound.
    swap(low + 1, mid);
    const int pivot = low + 1;
    int i = pivot, j = high;
    for (;;) {
      do ++i;
      while (compare(i, pivot) < 0);
      do --j;
      while (compare(j, pivot) > 0);
      if (i > j) break;
      swap(j, i);
    }
    swap(pivot, j);
    const int left = (j - 1) - low, right = high - i;
    bool next = false;
    if (left > right) {
      if (left <= kSmallPart) next = true;
      else if (right <= kSmallPart) high = j - 1;
      else {
        pending[depth++] = {low, j - 1};
        low = i;
      }
    } else {
      if (right <= kSmallPart) next = true;
      else if (left <= kSmallPart) low = i;
      else {
        pending[depth++] = {i, high};
        high = j - 1;
      }
    }
    if (next) {
      if (depth == 0) return;
      --depth;
      low = pending[depth].low;
      high = pending[depth].high;
    }
  }
}

}  // namespace

int IndexQuickSort(int count, uint16_t, IndexCompareStep compare, IndexSwapStep swap) {
  if (count < 1 || compare == nullptr || swap == nullptr) return 0;
  if (count >= kPartitionFrom) partitionPhase(count, compare, swap);
  for (int p = count - 2; p >= 0; --p)
    for (int q = p; q + 1 < count && compare(q + 1, q) < 0; ++q) swap(q, q + 1);
  return 0;
}
