// The sort engine: its loop over plain integer lists (orders, sizes around
// the partition threshold, the steps it takes, a failing swap), and the
// kinds over their own items: query records with the distinct flag,
// directory entries and names in chained lists, message numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <cstdio>

#include "chain.h"
#include "datacmd_fixture.h"
#include "ritext.h"
#include "sortengine.h"
#include "valstack.h"

namespace {

// The callbacks receive nothing but two indexes, so the list being sorted has to be reachable
// globally. It keeps the result after a run, where the tests read it.
std::vector<int> g_items;
// Index pairs in the order the sort asked for them. The first pair shows which phase began the
// run, and the size gives the number of compares.
std::vector<std::pair<int, int>> g_compares;
int g_swaps = 0;

int compareItems(int i, int j) {
  g_compares.emplace_back(i, j);
  return g_items[size_t(i)] < g_items[size_t(j)] ? -1 : g_items[size_t(i)] > g_items[size_t(j)] ? 1 : 0;
}
// The number of swaps that succeed before one fails. At -1 no swap fails, because g_swaps starts
// at 0 and only grows.
int g_failAtSwap = -1;
// The failure comes before the count and the exchange, so a refused swap changes neither. With
// g_failAtSwap at 3, three swaps are done, the fourth call returns 9218 and g_swaps stays 3.
int swapItems(int i, int j) {
  if (g_swaps == g_failAtSwap) return 9218;
  ++g_swaps;
  std::swap(g_items[size_t(i)], g_items[size_t(j)]);
  return 0;
}

// Works on its own copy and leaves the sorted list in g_items. The compare log and the swap count
// start afresh on each call, but g_failAtSwap does not: whoever sets it must put it back.
int sortItems(std::vector<int> items) {
  g_items = std::move(items);
  g_compares.clear();
  g_swaps = 0;
  return IndexSortRun(int(g_items.size()), compareItems, swapItems);
}

// Repeatable mixing without a random source: the unsigned product may wrap, and the remainder
// keeps values in 0 to 999. With seed 17, item 0 is 17 and item 1 is 2654435778 % 1000 = 778. A
// list longer than 1000 therefore has to contain ties.
std::vector<int> shuffled(int n, unsigned seed) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = int((unsigned(i) * 2654435761u + seed) % 1000u);
  return v;
}

TEST(IndexSort, OrdersListsOfEveryShape) {
  struct Case {
    std::string name;
    std::vector<int> items;
  };
  std::vector<int> ascending(40), descending(40), sawtooth(100);
  std::iota(ascending.begin(), ascending.end(), 0);
  // Filling through the reverse iterators puts 0 in the last place and 39 in the first.
  std::iota(descending.rbegin(), descending.rend(), 0);
  for (size_t i = 0; i < sawtooth.size(); ++i) sawtooth[i] = int(i % 7);
  const std::vector<Case> cases = {
      {"one", {5}},
      {"two reversed", {2, 1}},
      {"nine", {9, 3, 7, 1, 8, 2, 6, 4, 5}},
      {"ten", {10, 3, 7, 1, 8, 2, 6, 4, 5, 9}},
      {"eleven with ties", {3, 3, 1, 2, 3, 1, 2, 2, 1, 3, 0}},
      {"in order", ascending},
      {"reversed", descending},
      {"all equal", std::vector<int>(50, 4)},
      {"sawtooth", sawtooth},
      {"long shuffled", shuffled(5000, 17)},
      {"negatives", {0, -5, 5, -1, 1, -9, 9, 0, 3, -3, 2, -2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(sortItems(c.items), 0) << c.name;
    // The expected list is sorted separately from the same input. Equal integers cannot be told
    // apart, so these cases check values and not the order among ties.
    std::vector<int> want = c.items;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(g_items, want) << c.name;
  }
}

TEST(IndexSort, OneItemTakesNoStep) {
  ASSERT_EQ(sortItems({42}), 0);
  EXPECT_TRUE(g_compares.empty());
  EXPECT_EQ(g_swaps, 0);
}

// Below ten items only the insertion pass runs: it starts at the last pair;
// from ten on the first compare is the median-of-three's.
TEST(IndexSort, PartitionStartsAtTenItems) {
  // The expected pairs follow from the count n. Below ten the first compare is (n-1, n-2), so 9
  // gives (8, 7). From ten on it is (0, (n-1)/2), so 10 gives (0, 4) and 64 gives (0, 31).
  struct Case {
    int count;
    std::pair<int, int> first;
  } cases[] = {{2, {1, 0}}, {9, {8, 7}}, {10, {0, 4}}, {11, {0, 5}}, {64, {0, 31}}};
  for (const Case& c : cases) {
    ASSERT_EQ(sortItems(shuffled(c.count, 3)), 0);
    ASSERT_FALSE(g_compares.empty());
    EXPECT_EQ(g_compares.front(), c.first) << c.count;
  }
}

// Nine equal items need one compare for each of the eight neighbouring pairs: an item that meets
// an equal neighbour goes no further.
TEST(IndexSort, EqualItemsBelowTenAreNotMoved) {
  ASSERT_EQ(sortItems(std::vector<int>(9, 1)), 0);
  EXPECT_EQ(g_swaps, 0);
  EXPECT_EQ(g_compares.size(), 8u);
}

TEST(IndexSort, NoItemsOrNoStepsDoNothing) {
  // These calls go to IndexSortRun directly, so the log left by an earlier sortItems has to be
  // cleared here.
  g_compares.clear();
  EXPECT_EQ(IndexSortRun(0, compareItems, swapItems), 0);
  EXPECT_EQ(IndexSortRun(5, nullptr, swapItems), 0);
  EXPECT_TRUE(g_compares.empty());
}

// The largest count a caller can give: the pending parts stay within the
// fixed stack.
TEST(IndexSort, LargestListsSort) {
  // 65535 is the largest value of a uint16_t. The shuffled list has many repeats of at most 1000
  // values; the other consists of a single value.
  for (auto items : {shuffled(65535, 1), std::vector<int>(65535, 0)}) {
    std::vector<int> want = items;
    std::sort(want.begin(), want.end());
    ASSERT_EQ(sortItems(items), 0);
    EXPECT_EQ(g_items, want);
  }
}

// A swap's message ends the sort at once: no step follows it.
TEST(IndexSort, AFailingSwapStopsTheSort) {
  for (int failAt : {0, 3}) {
    g_failAtSwap = failAt;
    EXPECT_EQ(sortItems(shuffled(40, 5)), 9218) << failAt;
    EXPECT_EQ(g_swaps, failAt);
    // Restored inside the loop because sortItems leaves it alone; a value left at 3 would make
    // later sorts in this process fail at their fourth swap.
    g_failAtSwap = -1;
  }
}

// --- the kinds, in the started program ----------------------------------------------

using datacmd::DataCommandTest;
class SortKinds : public DataCommandTest {};

// Query records: a record is its key fields as numbers (0 standing for a
// blank); the offsets point at them.
struct Record {
  long double field[2];
};
std::vector<Record> g_records;
// Puts one key of a record on the value stack for the sort to compare. Since 0 becomes a blank, a
// case using this callback cannot contain a numeric zero.
void pushRecordField(const uint8_t* record, uint16_t field) {
  long double v = reinterpret_cast<const Record*>(record)->field[field];
  if (v == 0) VsPushBlank();
  else VsPushFloat10(&v);
}

struct RecordsCase {
  const char* what;
  std::vector<Record> records;
  // The two lists run in parallel: orders[k] is the direction of fields[k], 0 ascending and 1
  // descending, with the leading key first.
  std::vector<uint16_t> fields, orders;
  std::vector<int> order;   // record numbers after the sort
  uint16_t distinct;
};

TEST_F(SortKinds, QueryRecordsFollowTheKeysAndTellWhetherTheyAreDistinct) {
  // In the case where the second key breaks ties, record 2 leads with first key 0. Records 0 and 1
  // share first key 1, and 4 before 9 puts record 1 ahead, giving 2, 1, 0.
  const RecordsCase cases[] = {
      {"one ascending key", {{{3, 0}}, {{1, 0}}, {{2, 0}}}, {0}, {0}, {1, 2, 0}, 1},
      {"a descending key", {{{3, 0}}, {{1, 0}}, {{2, 0}}}, {0}, {1}, {0, 2, 1}, 1},
      {"blanks first", {{{3, 0}}, {{0, 0}}, {{2, 0}}}, {0}, {0}, {1, 2, 0}, 1},
      {"the second key breaks ties", {{{1, 9}}, {{1, 4}}, {{0, 5}}}, {0, 1}, {0, 0}, {2, 1, 0}, 1},
      {"a tie on every key", {{{1, 9}}, {{1, 9}}, {{0, 5}}}, {0, 1}, {0, 0}, {2, 0, 1}, 0},
      {"ties on the first key only", {{{1, 1}}, {{1, 2}}, {{1, 3}}, {{1, 4}}}, {0, 1}, {0, 1}, {3, 2, 1, 0}, 1},
  };
  for (const RecordsCase& c : cases) {
    g_records = c.records;
    std::vector<uint16_t> offsets;
    // Offsets are in bytes from the first record and held in 16 bits, so the records must start
    // within the first 65536 bytes.
    for (size_t i = 0; i < g_records.size(); ++i) offsets.push_back(uint16_t(i * sizeof(Record)));
    uint16_t distinct = 1;
    const SortRecordsSource source{offsets.data(), reinterpret_cast<const uint8_t*>(g_records.data()),
                                   c.fields.data(), c.orders.data(), int(c.fields.size()), pushRecordField, &distinct};
    // IndexQuickSort takes only a count and a kind, so its items must be bound first. The source
    // points at locals of this loop pass, which have to live until the sort returns.
    SortRecordsBind(&source);
    ASSERT_EQ(IndexQuickSort(int(offsets.size()), kSortKindRecords), 0) << c.what;
    std::vector<int> got;
    // The sort rearranges the offsets while the records stay in place; dividing by the record size
    // recovers the record number.
    for (uint16_t o : offsets) got.push_back(int(o / sizeof(Record)));
    // Records that tie on every key may come out in either order, so that case checks only the
    // leading record.
    if (c.distinct) EXPECT_EQ(got, c.order) << c.what;
    else EXPECT_EQ(got[0], c.order[0]) << c.what;
    EXPECT_EQ(distinct, c.distinct) << c.what;
  }
}

// A long list keeps the pivot's value pushed across the partition; the
// order still matches the keys and the stack is left as found.
TEST_F(SortKinds, ManyQueryRecordsSortByTheirKey) {
  g_records.clear();
  std::vector<uint16_t> offsets;
  for (int i = 0; i < 300; ++i) {
    // 37 and 101 share no factor, so each run of 101 records takes every value from 1 to 101 once.
    // The added 1 avoids 0, which would be pushed as a blank.
    g_records.push_back({{static_cast<long double>((i * 37) % 101 + 1), 0}});
    offsets.push_back(uint16_t(i * sizeof(Record)));
  }
  const uint16_t fields[] = {0}, orders[] = {0};
  uint16_t distinct = 1;
  const SortRecordsSource source{offsets.data(), reinterpret_cast<const uint8_t*>(g_records.data()), fields, orders,
                                 1, pushRecordField, &distinct};
  SortRecordsBind(&source);
  ASSERT_EQ(IndexQuickSort(int(offsets.size()), kSortKindRecords), 0);
  for (size_t i = 1; i < offsets.size(); ++i)
    EXPECT_LE(g_records[offsets[i - 1] / sizeof(Record)].field[0], g_records[offsets[i] / sizeof(Record)].field[0]);
  EXPECT_EQ(distinct, 0) << "300 records over 101 values repeat";
}

struct DirEntry {
  char name[34];
  uint8_t rest[6];
  uint8_t attributes;
};
// The list's elements are kDirEntrySize bytes and are written through this struct, so the sizes
// must agree: 34 + 6 + 1 = 41, with no padding between byte members.
static_assert(sizeof(DirEntry) == kDirEntrySize);

// Builds a chained list, sorts it by the given kind and returns the names in their new chain
// order, with a slash after each directory. The names are copied out before the list is destroyed.
std::vector<std::string> sortList(const std::vector<std::pair<std::string, bool>>& items, uint16_t kind) {
  ChainList* list = ChainCreate(kDirEntrySize, 3, 16, 0);
  EXPECT_NE(list, nullptr);
  ChainIter it;
  ChainIterInit(0, &it, list);
  for (const auto& [name, directory] : items) {
    auto* e = static_cast<DirEntry*>(ChainAppend(&it));
    *e = DirEntry{};
    std::snprintf(e->name, sizeof e->name, "%s", name.c_str());
    e->attributes = directory ? kDirAttrDirectory : 0;
  }
  SortListBind(list, 0);
  EXPECT_EQ(IndexQuickSort(int(items.size()), kind), 0);
  std::vector<std::string> out;
  // The iterator that appended the entries is reused for reading, so it must go back to the start
  // first.
  ChainRewind(&it);
  while (auto* e = static_cast<DirEntry*>(ChainNext(&it))) out.push_back(std::string(e->name) + (e->attributes ? "/" : ""));
  ChainDestroy(list, 0);
  return out;
}

TEST_F(SortKinds, DirectoryEntriesPutDirectoriesAfterFiles) {
  // Eleven entries, enough to take the sort past its insertion-only range.
  const std::vector<std::pair<std::string, bool>> items = {
      {"ZETA.WK4", false}, {"ALPHA", true}, {"BETA.WK4", false}, {"AARDVARK.TXT", false}, {"OMEGA", true},
      {"MID.WK4", false},  {"CAT.WK4", false}, {"DOG.WK4", false}, {"EEL.WK4", false}, {"FOX", true},
      {"GNU.WK4", false}};
  EXPECT_EQ(sortList(items, kSortKindDirEntries),
            (std::vector<std::string>{"AARDVARK.TXT", "BETA.WK4", "CAT.WK4", "DOG.WK4", "EEL.WK4", "GNU.WK4",
                                      "MID.WK4", "ZETA.WK4", "ALPHA/", "FOX/", "OMEGA/"}));
  // By names alone the directories take their places among the files.
  EXPECT_EQ(sortList(items, kSortKindNames),
            (std::vector<std::string>{"AARDVARK.TXT", "ALPHA/", "BETA.WK4", "CAT.WK4", "DOG.WK4", "EEL.WK4", "FOX/",
                                      "GNU.WK4", "MID.WK4", "OMEGA/", "ZETA.WK4"}));
  EXPECT_EQ(sortList({{"ONLY", true}}, kSortKindDirEntries), (std::vector<std::string>{"ONLY/"}));
}

// Message numbers by their texts, byte by byte: the month names 1792-1803.
TEST_F(SortKinds, MessageNumbersFollowTheirTexts) {
  uint16_t ids[12];
  // The array holds distances from the base number given to the bind, not full message numbers, so
  // 1792 is added again when the texts are read back.
  for (int i = 0; i < 12; ++i) ids[i] = uint16_t(i);
  SortMessageIdsBind(ids, 1792);
  ASSERT_EQ(IndexQuickSort(12, kSortKindMessageIds), 0);
  std::vector<std::string> texts;
  for (uint16_t id : ids) texts.push_back(TextById(uint16_t(1792 + id)));
  EXPECT_EQ(texts, (std::vector<std::string>{"Apr", "Aug", "Dec", "Feb", "Jan", "Jul", "Jun", "Mar", "May", "Nov",
                                             "Oct", "Sep"}));
}

// Fields of every kind: blank, label, NA, number, ERR in that order
// ascending, exactly reversed descending.
struct MixedRecord {
  char kind;    // b blank, l label, n number, a NA, e ERR
  const char* text;
  long double number;
};
std::vector<MixedRecord> g_mixed;
// Each record has a single key, so the field number is ignored. A label is pushed by the address
// of its pointer inside g_mixed, which must therefore not be resized during a sort.
void pushMixedField(const uint8_t* record, uint16_t) {
  const MixedRecord& m = *reinterpret_cast<const MixedRecord*>(record);
  switch (m.kind) {
    case 'l': VsPushTyped(kVsStringRef, &m.text); break;
    case 'n': {
      long double v = m.number;
      VsPushFloat10(&v);
      break;
    }
    case 'a': VsPushNa(); break;
    case 'e': VsPushErr(); break;
    default: VsPushBlank();
  }
}

TEST_F(SortKinds, QueryRecordsOfMixedKindsOrderByKind) {
  // Here 0 is pushed as a real number and belongs between -1 and 5, apart from the two blanks.
  g_mixed = {{'n', "", 5}, {'e', "", 0}, {'l', "pear", 0}, {'b', "", 0}, {'a', "", 0},
             {'n', "", -1}, {'l', "apple", 0}, {'n', "", 12}, {'l', "fig", 0}, {'b', "", 0}, {'n', "", 0}};
  const std::vector<std::string> ascending = {"b", "b", "apple", "fig", "pear", "NA", "-1", "0", "5", "12", "ERR"};
  for (uint16_t order : {uint16_t(0), kSortKeyDescending}) {
    std::vector<uint16_t> offsets;
    for (size_t i = 0; i < g_mixed.size(); ++i) offsets.push_back(uint16_t(i * sizeof(MixedRecord)));
    const uint16_t fields[] = {0}, orders[] = {order};
    // The null last member asks for no distinct flag; the sort has to accept that even though the
    // two blanks tie.
    const SortRecordsSource source{offsets.data(), reinterpret_cast<const uint8_t*>(g_mixed.data()), fields, orders, 1,
                                   pushMixedField, nullptr};
    SortRecordsBind(&source);
    ASSERT_EQ(IndexQuickSort(int(offsets.size()), kSortKindRecords), 0);
    std::vector<std::string> got;
    for (uint16_t o : offsets) {
      const MixedRecord& m = g_mixed[o / sizeof(MixedRecord)];
      got.push_back(m.kind == 'l' ? m.text : m.kind == 'a' ? "NA" : m.kind == 'e' ? "ERR" : m.kind == 'b' ? "b"
                                                                                                        : std::to_string(int(m.number)));
    }
    // A plain reversal is enough although the two blanks tie, since both are written as "b" and
    // their order cannot show.
    std::vector<std::string> want = ascending;
    if (order == kSortKeyDescending) want.assign(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(got, want) << order;
  }
}

}  // namespace
