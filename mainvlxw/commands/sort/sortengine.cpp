// The one in-place sort behind every user-visible ordering: the caller's
// items are positions 0 to count - 1, reached only through the compare and
// swap routines of the sort kind. Sub-ranges of ten or more items are
// partitioned around a median of three with an explicit stack (no
// recursion, no allocation); whatever is left unsorted is finished by one
// insertion pass. Equal items keep no defined order.
#include "sortengine.h"

#include <cstring>

#include "chain.h"
#include "mbcs.h"
#include "rangesort.h"
#include "ritext.h"
#include "valstack.h"

namespace {

// Pushing the larger part and going on with the smaller keeps the pending
// parts to log2(count / 10) + 1, below 25 for any 16-bit count.
constexpr int kPendingMax = 25;
// A part of at most this many items minus one is left to the insertion pass.
constexpr int kSmallPart = 8;
constexpr int kPartitionFrom = 10;
constexpr int kNotPinned = -1;
constexpr uint16_t kCollatedKindOrder = 1;

struct Part {
  int low, high;
};

// Exchanges two items, leaving the loop with the swap's message.
#define SWAP_OR_FAIL(a, b)                  \
  do {                                      \
    if (const int e_ = swap((a), (b))) return e_; \
  } while (0)

int partitionPhase(int count, SortCompareStep compare, SortSwapStep swap) {
  Part pending[kPendingMax];
  int depth = 0;
  int low = 0, high = count - 1;
  for (;;) {
    const int mid = (low + high) >> 1;
    if (compare(low, mid) > 0) SWAP_OR_FAIL(low, mid);
    if (compare(low, high) > 0) SWAP_OR_FAIL(low, high);
    if (compare(mid, high) > 0) SWAP_OR_FAIL(mid, high);
    // The median is the pivot at low + 1; the item at high stops the rising
    // scan and the pivot the falling one, so neither needs a bound.
    SWAP_OR_FAIL(low + 1, mid);
    const int pivot = low + 1;
    int i = pivot, j = high;
    for (;;) {
      do ++i;
      while (compare(i, pivot) < 0);
      do --j;
      while (compare(j, pivot) > 0);
      if (i > j) break;
      SWAP_OR_FAIL(j, i);
    }
    SWAP_OR_FAIL(pivot, j);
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
      if (depth == 0) return 0;
      --depth;
      low = pending[depth].low;
      high = pending[depth].high;
    }
  }
}

// --- kind 1 ------------------------------------------------------------------------
SortRecordsSource g_records{};
int g_recordsPinned = kNotPinned;

const uint8_t* record(int position) { return g_records.records + g_records.offsets[position]; }

// --- kinds 2 and 4 -----------------------------------------------------------------
ChainIter g_first{}, g_second{};
uint8_t* g_itemFirst = nullptr;
uint8_t* g_itemSecond = nullptr;

// --- kind 3 ------------------------------------------------------------------------
uint16_t* g_messageIds = nullptr;
uint16_t g_messageBase = 0;

// The kinds' routines, by kind.
int SortRowsPrepareStep(int count) { return SortRowsPrepare(count); }
int SortRowsFinishStep() { return SortRowsApply(); }

const SortCompareStep kCompare[kSortKinds] = {SortRowsCompare, SortRecordsCompare, SortDirEntriesCompare,
                                              SortMessageIdsCompare, SortNamesCompare};
const SortSwapStep kSwap[kSortKinds] = {SortRowsSwap, SortRecordsSwap, SortListItemsSwap, SortMessageIdsSwap,
                                        SortListItemsSwap};
int (*const kPrepare[kSortKinds])(int) = {SortRowsPrepareStep, SortRecordsPrepare, nullptr, nullptr, nullptr};
int (*const kFinish[kSortKinds])() = {SortRowsFinishStep, SortRecordsFinish, nullptr, nullptr, nullptr};

}  // namespace

int IndexSortRun(int count, SortCompareStep compare, SortSwapStep swap) {
  if (count < 1 || compare == nullptr || swap == nullptr) return 0;
  if (count >= kPartitionFrom)
    if (const int e = partitionPhase(count, compare, swap)) return e;
  for (int p = count - 2; p >= 0; --p)
    for (int q = p; q + 1 < count && compare(q + 1, q) < 0; ++q) SWAP_OR_FAIL(q, q + 1);
  return 0;
}

int IndexQuickSort(int count, uint16_t kind) {
  if (kind >= kSortKinds || count < 1) return 0;
  if (kPrepare[kind] != nullptr)
    if (const int e = kPrepare[kind](count)) return e;
  if (const int e = IndexSortRun(count, kCompare[kind], kSwap[kind])) {
    // The items stay as far as they got; what prepare took is let go (the
    // kept value leaves the value stack, the rows' index array is freed).
    if (kind == kSortKindRows) SortRowsRelease();
    if (kind == kSortKindRecords) VsDropOne();
    return e;
  }
  return kFinish[kind] != nullptr ? kFinish[kind]() : 0;
}

// --- kind 1 ------------------------------------------------------------------------

void SortRecordsBind(const SortRecordsSource* source) { g_records = *source; }

int SortRecordsPrepare(int) {
  g_recordsPinned = kNotPinned;
  // The first compare drops a kept value: there must be one.
  VsPushZero();
  return 0;
}

// The second position's first-key value stays pushed between compares: the
// partition compares every item against one pivot.
int SortRecordsCompare(int i, int j) {
  const SortRecordsSource& s = g_records;
  const bool kept = j == g_recordsPinned;
  if (!kept) {
    VsDropOne();
    g_recordsPinned = j;
  }
  int result = 0, k = 0;
  for (; k < s.keyCount; ++k) {
    if (k > 0 || !kept) s.pushField(record(j), s.keyFields[k]);
    s.pushField(record(i), s.keyFields[k]);
    result = VsCompare(1);
    if (k == 0) VsDropOne();
    else VsDropTwo();
    if (result != 0) break;
  }
  if (result == 0) {
    if (i != j && s.distinct != nullptr) *s.distinct = 0;
    return 0;
  }
  return s.keyOrders[k] == kSortKeyDescending ? -result : result;
}

int SortRecordsSwap(int i, int j) {
  uint16_t* o = g_records.offsets;
  const uint16_t t = o[i];
  o[i] = o[j];
  o[j] = t;
  if (g_recordsPinned == i) g_recordsPinned = j;
  else if (g_recordsPinned == j) g_recordsPinned = i;
  return 0;
}

int SortRecordsFinish() {
  VsDropOne();
  return 0;
}

// --- kinds 2 and 4 -----------------------------------------------------------------

void SortListBind(ChainList* list, uint16_t slot) {
  ChainIterInit(slot, &g_first, list);
  ChainIterInit(slot, &g_second, list);
}

void SortListPair(int i, int j) {
  ChainSeek(&g_first, uint16_t(i));
  g_itemFirst = static_cast<uint8_t*>(ChainCurrent(&g_first));
  ChainSeek(&g_second, uint16_t(j));
  g_itemSecond = static_cast<uint8_t*>(ChainCurrent(&g_second));
}

int SortDirEntriesCompare(int i, int j) {
  SortListPair(i, j);
  const uint16_t last = uint16_t(g_first.itemSize - 1);
  const bool dirFirst = (g_itemFirst[last] & kDirAttrDirectory) != 0;
  const bool dirSecond = (g_itemSecond[last] & kDirAttrDirectory) != 0;
  if (dirFirst != dirSecond) return dirFirst ? 1 : -1;
  return StrCompareCollated(reinterpret_cast<const char*>(g_itemFirst), reinterpret_cast<const char*>(g_itemSecond),
                            kCollatedKindOrder);
}

int SortNamesCompare(int i, int j) {
  SortListPair(i, j);
  return StrCompareCollated(reinterpret_cast<const char*>(g_itemFirst), reinterpret_cast<const char*>(g_itemSecond),
                            kCollatedKindOrder);
}

int SortListItemsSwap(int i, int j) {
  SortListPair(i, j);
  FarMemSwap(g_itemFirst, g_itemSecond, g_first.itemSize);
  return 0;
}

// --- kind 3 ------------------------------------------------------------------------

void SortMessageIdsBind(uint16_t* array, uint16_t base) {
  g_messageIds = array;
  g_messageBase = base;
}

int SortMessageIdsCompare(int i, int j) {
  const char* a = TextById(uint16_t(g_messageBase + g_messageIds[i]));
  const char* b = TextById(uint16_t(g_messageBase + g_messageIds[j]));
  return FarStrCompare(a ? a : "", b ? b : "");
}

int SortMessageIdsSwap(int i, int j) {
  const uint16_t t = g_messageIds[i];
  g_messageIds[i] = g_messageIds[j];
  g_messageIds[j] = t;
  return 0;
}
