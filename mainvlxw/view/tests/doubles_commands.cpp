// Test doubles of the sheet and data commands, whose library sits above
// this one: its own tests link without it. The program links the owner.
#include "commands.h"
#include "fillexample.h"
#include "inputrange.h"
#include "mbcs.h"
#include "ritext.h"
#include "standin.h"

// The message-number kind only, by an insertion sort of the texts.
namespace {
uint16_t* g_ids = nullptr;
uint16_t g_base = 0;
int IdsCompare(int i, int j) {
  const char* a = TextById(uint16_t(g_base + g_ids[i]));
  const char* b = TextById(uint16_t(g_base + g_ids[j]));
  return FarStrCompare(a ? a : "", b ? b : "");
}
}  // namespace
VLX_TEST_DOUBLE void SortMessageIdsBind(uint16_t* array, uint16_t base) {
  g_ids = array;
  g_base = base;
}
VLX_TEST_DOUBLE int IndexQuickSort(int count, uint16_t kind) {
  if (kind != kSortKindMessageIds || g_ids == nullptr) return 0;
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && IdsCompare(j - 1, j) > 0; --j) {
      const uint16_t t = g_ids[j - 1];
      g_ids[j - 1] = g_ids[j];
      g_ids[j] = t;
    }
  return 0;
}

// Without the input-range runs no run keeps ranges to adjust.
VLX_TEST_DOUBLE int InputRangeAdjust() { return 0; }
// Without fill by example the fill handle fills nothing.
VLX_TEST_DOUBLE int FillHandleDrag(const RangeDesc*, const RangeDesc*) { return 0; }
