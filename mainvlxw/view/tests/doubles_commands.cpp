// Test doubles of the sheet and data commands, whose library sits above
// this one: its own tests link without it. The program links the owner.
#include "commands.h"
#include "inputrange.h"
#include "standin.h"

// An insertion sort through the caller's steps.
VLX_TEST_DOUBLE int IndexQuickSort(int count, uint16_t, IndexCompareStep compare, IndexSwapStep swap) {
  if (compare == nullptr || swap == nullptr) return 0;
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && compare(j - 1, j) > 0; --j) swap(j - 1, j);
  return 0;
}

// Without the input-range runs no run keeps ranges to adjust.
VLX_TEST_DOUBLE int InputRangeAdjust() { return 0; }
