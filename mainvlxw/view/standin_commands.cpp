// Least forms of the sheet and data commands' services: no sort is done,
// no dialog holds records.
#include "commands.h"
#include "standin.h"

// The least form of the sort engine's routine: positions 0 to count - 1
// ordered through the caller's steps (the query engine's pages need it),
// a quicksort with an explicit stack down to parts of nine, then insertion.
VLX_STANDIN(commands) int IndexQuickSort(int count, uint16_t, IndexCompareStep compare, IndexSwapStep swap) {
  if (count < 1 || !compare || !swap) return 0;
  if (count >= 10) {
    int stack[2 * 64];
    int depth = 0;
    int low = 0, high = count - 1;
    for (;;) {
      int mid = (low + high) >> 1;
      if (compare(low, mid) > 0) swap(low, mid);
      if (compare(low, high) > 0) swap(low, high);
      if (compare(mid, high) > 0) swap(mid, high);
      swap(low + 1, mid);
      int i = low + 1, j = high;
      for (;;) {
        do ++i; while (compare(i, low + 1) < 0);
        do --j; while (compare(j, low + 1) > 0);
        if (i > j) break;
        swap(j, i);
      }
      swap(low + 1, j);
      int left = (j - 1) - low, right = high - i;
      bool next = false;
      if (left > right) {
        if (left <= 8) next = true;
        else if (right <= 8) high = j - 1;
        else { stack[depth++] = low; stack[depth++] = j - 1; low = i; }
      } else {
        if (right <= 8) next = true;
        else if (left <= 8) low = i;
        else { stack[depth++] = i; stack[depth++] = high; high = j - 1; }
      }
      if (next) {
        if (depth == 0) break;
        high = stack[--depth];
        low = stack[--depth];
      }
    }
  }
  for (int p = count - 2; p >= 0; --p)
    for (int q = p; q + 1 < count && compare(q + 1, q) < 0; ++q) swap(q, q + 1);
  return 0;
}
VLX_STANDIN(commands) int CommandDialogRecordsCheck() { return 0; }
VLX_STANDIN(commands) int DialogStateRecordCheck(uint8_t*) { return 0; }
// No command dialog runs an input mode.
VLX_STANDIN(commands) int CommandInputModeActive() { return 0; }
