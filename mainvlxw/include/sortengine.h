// The sort engine: one in-place sort behind every list the program orders
// by a user-visible rule. It never sees the items: it works on positions 0
// to count - 1 through the compare and swap routines of a sort kind, with a
// prepare step before and a finish step after for the kinds that need them.
// Only one sort runs at a time; each kind's caller binds its items first.
#pragma once

#include <cstdint>

struct ChainIter;
struct ChainList;

enum SortKind : uint16_t {
  kSortKindRows = 0,         // rows of the range sort's data range
  kSortKindRecords = 1,      // records of a query result held in memory
  kSortKindDirEntries = 2,   // a chained list of directory entries, directories last
  kSortKindMessageIds = 3,   // message numbers, by their texts
  kSortKindNames = 4,        // a chained list of items by their names
};
constexpr int kSortKinds = 5;

// compare(i, j): negative, 0 or positive when the item at i belongs
// before, level with or after the one at j. swap(i, j): exchanges the two
// items; 0, or a message number that stops the sort at once.
using SortCompareStep = int (*)(int i, int j);
using SortSwapStep = int (*)(int i, int j);

// IndexQuickSort: sorts count items (at least 1) of the kind: 0, or the
// message of the first failing step (prepare, a swap or finish). After a
// failing swap the finish step is skipped; the kind still lets go of what
// its prepare step took. Equal items keep no defined order.
int IndexQuickSort(int count, uint16_t kind);
// IndexSortRun: the kinds' common loop over the given steps (the partition
// from ten items, then one insertion pass); 0 or the failing swap's
// message.
int IndexSortRun(int count, SortCompareStep compare, SortSwapStep swap);

// Kind 1. The caller's position array holds one record offset into the
// record data per position; the keys are taken in order (order 1 is
// descending), each naming a field that pushField puts on the value stack
// for a record. The records are compared by the value stack's kind order;
// a tie of two different positions on every key clears *distinct.
constexpr uint16_t kSortKeyDescending = 1;
struct SortRecordsSource {
  uint16_t* offsets;
  const uint8_t* records;
  const uint16_t* keyFields;
  const uint16_t* keyOrders;
  int keyCount;
  void (*pushField)(const uint8_t* record, uint16_t field);
  uint16_t* distinct;
};
void SortRecordsBind(const SortRecordsSource* source);
int SortRecordsPrepare(int count);
int SortRecordsCompare(int i, int j);
int SortRecordsSwap(int i, int j);
int SortRecordsFinish();

// Kinds 2 and 4: the two iterators of the list being sorted, bound to it
// by SortListBind. An item's name starts at its first byte; a directory
// entry's attribute byte is its last (bit 0x10 a directory).
constexpr uint16_t kDirEntrySize = 41;
constexpr uint8_t kDirAttrDirectory = 0x10;
void SortListBind(ChainList* list, uint16_t slot);
// SortListPair: the two iterators on positions i and j; the items they
// yield are kept for the compare and swap routines.
void SortListPair(int i, int j);
int SortDirEntriesCompare(int i, int j);
int SortNamesCompare(int i, int j);
int SortListItemsSwap(int i, int j);

// Kind 3: an array of message offsets from a base message.
void SortMessageIdsBind(uint16_t* array, uint16_t base);
int SortMessageIdsCompare(int i, int j);
int SortMessageIdsSwap(int i, int j);
