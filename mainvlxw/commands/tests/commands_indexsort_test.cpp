// The sort engine over plain integer lists: orders, sizes around the
// partition threshold, the steps it takes and the order of long lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"

namespace {

std::vector<int> g_items;
std::vector<std::pair<int, int>> g_compares;
int g_swaps = 0;

int compareItems(int i, int j) {
  g_compares.emplace_back(i, j);
  return g_items[size_t(i)] < g_items[size_t(j)] ? -1 : g_items[size_t(i)] > g_items[size_t(j)] ? 1 : 0;
}
void swapItems(int i, int j) {
  ++g_swaps;
  std::swap(g_items[size_t(i)], g_items[size_t(j)]);
}

int sortItems(std::vector<int> items) {
  g_items = std::move(items);
  g_compares.clear();
  g_swaps = 0;
  return IndexQuickSort(int(g_items.size()), 0, compareItems, swapItems);
}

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

TEST(IndexSort, EqualItemsBelowTenAreNotMoved) {
  ASSERT_EQ(sortItems(std::vector<int>(9, 1)), 0);
  EXPECT_EQ(g_swaps, 0);
  EXPECT_EQ(g_compares.size(), 8u);
}

TEST(IndexSort, NoItemsOrNoStepsDoNothing) {
  g_compares.clear();
  EXPECT_EQ(IndexQuickSort(0, 0, compareItems, swapItems), 0);
  EXPECT_EQ(IndexQuickSort(5, 0, nullptr, swapItems), 0);
  EXPECT_TRUE(g_compares.empty());
}

// The largest count a caller can give: the pending parts stay within the
// fixed stack.
TEST(IndexSort, LargestListsSort) {
  for (auto items : {shuffled(65535, 1), std::vector<int>(65535, 0)}) {
    std::vector<int> want = items;
    std::sort(want.begin(), want.end());
    ASSERT_EQ(sortItems(items), 0);
    EXPECT_EQ(g_items, want);
  }
}

}  // namespace
