// The name dictionary's upkeep: the running-count merge into the left
// neighbour, blocks emptied by removals, many names over several levels,
// task runs that stop and resume with changes in between, and lookups and
// prefix searches checked after every run.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "namedict.h"
#include "refs_fixture.h"
#include "undo.h"

namespace {
// Packed fields are read by copy: pool blocks are only 2-byte aligned.
template <class T>
T Get(T v) {
  return v;
}

std::string Nm(const char* fmt, int i) {
  char b[32];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

class NameUpkeepTest : public RefsTest {
 protected:
  NameDict* dict = nullptr;
  std::vector<std::string> names;   // every name inserted, in order of insertion
  std::vector<void*> items;
  std::set<std::string> live;

  void TearDown() override {
    if (dict != nullptr) NameDictRelease(dict);
    dict = nullptr;
    RefsTest::TearDown();
  }
  void Add(const std::string& n) {
    void* out = nullptr;
    NameInsert(&dict, n.c_str(), 0, 4, &out);
    ASSERT_NE(out, nullptr) << n;
    names.push_back(n);
    items.push_back(out);
    live.insert(n);
  }
  void Remove(size_t i) {
    ASSERT_EQ(NameItemRemove(dict, items[i]), 0);
    live.erase(names[i]);
  }
  // Leaf entries of one leaf, as texts.
  static std::vector<std::string> Leaf(const NameDictBlock* b) {
    std::vector<std::string> v;
    for (int i = 0; i <= b->last; ++i) v.push_back(b->entries[i].name);
    return v;
  }
  // One task run; false when no dictionary is left under upkeep.
  bool Slice() {
    NameDictUpkeepTask(kTaskNameUpkeep);
    return NameDictUnderUpkeep() != nullptr;
  }
  // Runs until the upkeep has caught up with every change, checking the
  // tree and the lookups after each run.
  void RunToEnd(int bound) {
    int runs = 0;
    while (Slice() || dict->upkeepCount != dict->changeCount) {
      ASSERT_LT(++runs, bound);
      CheckShape();
      CheckLookups();
    }
  }
  // Every link of the tree agrees: levels chained both ways, parents, each
  // inner key the very text of its child's highest name, leaves in order.
  void CheckShape() {
    if (dict->root == nullptr) {
      EXPECT_EQ(Get(dict->firstLeaf), nullptr);
      EXPECT_EQ(Get(dict->lastLeaf), nullptr);
      return;
    }
    ASSERT_EQ(Get(dict->root->parent), nullptr);
    ASSERT_EQ(Get(dict->root->next), nullptr);
    ASSERT_EQ(Get(dict->root->prev), nullptr);
    std::vector<NameDictBlock*> level{dict->root};
    for (int l = dict->depth; l >= 1; --l) {
      std::vector<NameDictBlock*> below;
      for (size_t k = 0; k < level.size(); ++k) {
        NameDictBlock* b = level[k];
        ASSERT_GE(Get(b->last), 0);
        ASSERT_LT(Get(b->last), kNameDictBlockEntries);
        ASSERT_EQ(Get(b->prev), k == 0 ? nullptr : level[k - 1]);
        ASSERT_EQ(Get(b->next), k + 1 == level.size() ? nullptr : level[k + 1]);
        if (l == 1) continue;
        for (int i = 0; i <= b->last; ++i) {
          auto* c = static_cast<NameDictBlock*>(b->entries[i].link);
          ASSERT_NE(c, nullptr);
          ASSERT_EQ(Get(c->parent), b);
          ASSERT_EQ(Get(b->entries[i].name), Get(c->entries[c->last].name));
          below.push_back(c);
        }
      }
      if (l == 1) {
        ASSERT_EQ(Get(dict->firstLeaf), level.front());
        ASSERT_EQ(Get(dict->lastLeaf), level.back());
      } else {
        level = below;
      }
    }
    std::string prev;
    for (NameDictBlock* b = dict->firstLeaf; b != nullptr; b = b->next)
      for (int i = 0; i <= b->last; ++i) {
        std::string n = b->entries[i].name;
        ASSERT_LT(prev, n);
        prev = n;
      }
  }
  // Every live name is found (exactly and by the prefix search of NAME+1),
  // every removed one is not.
  void CheckLookups() {
    for (size_t i = 0; i < names.size(); ++i) {
      bool in = live.count(names[i]) != 0;
      void* got = NameLookup(dict, names[i].c_str(), 0);
      if (in) {
        ASSERT_EQ(got, items[i]) << names[i];
        ASSERT_EQ(NameLookupPrefix(dict, (names[i] + "+1").c_str(), 0), items[i]) << names[i];
      } else {
        ASSERT_EQ(got, nullptr) << names[i];
        ASSERT_EQ(NameLookupPrefix(dict, (names[i] + "+1").c_str(), 0), nullptr) << names[i];
      }
    }
  }
  int LeafEntries() {
    int n = 0;
    for (NameDictBlock* b = dict->firstLeaf; b != nullptr; b = b->next) n += b->last + 1;
    return n;
  }
};

// Three full leaves; 10 names go from the first, 4 from the second. Run by
// run: the first closes up alone (6 left); the second fills the first's 10
// free entries and keeps 2; the third fills 14 of the second and keeps 2.
TEST_F(NameUpkeepTest, RunningCountFillsTheLeftNeighbourThenClosesUp) {
  for (int i = 0; i < 48; ++i) Add(Nm("A%02d", i));
  ASSERT_EQ(NameDictBlockCount(dict, 1), 3);
  for (int i = 0; i < 10; ++i) Remove(size_t(i * 16 / 10));   // spread over the first leaf
  for (int i = 16; i < 20; ++i) Remove(size_t(i));
  NameDictBlock* b0 = dict->firstLeaf;
  NameDictBlock* b1 = b0->next;
  NameDictBlock* b2 = b1->next;
  ASSERT_TRUE(Slice());   // takes the dictionary, compacts the first leaf
  EXPECT_EQ(Get(b0->last), 5);
  EXPECT_EQ(Get(b1->last), 15);
  CheckShape();
  CheckLookups();
  ASSERT_TRUE(Slice());
  EXPECT_EQ(Get(b0->last), 15);
  EXPECT_EQ(Get(b1->last), 1);
  EXPECT_EQ(Get(b1->position), 2);   // the running count ends at the kept entries
  CheckShape();
  CheckLookups();
  Slice();
  EXPECT_EQ(Get(b1->last), 15);
  EXPECT_EQ(Get(b2->last), 1);
  EXPECT_EQ(Leaf(b2), (std::vector<std::string>{"A46", "A47"}));
  CheckShape();
  CheckLookups();
  for (int i = 0; i < 10 && Slice(); ++i) {
  }
  EXPECT_EQ(NameDictUnderUpkeep(), nullptr);
  EXPECT_EQ(NameDictBlockCount(dict, 1), 3);
  EXPECT_EQ(LeafEntries(), 34);
  CheckShape();
  CheckLookups();
}

// A leaf emptied by removals is unhooked from its parent and its level; the
// first and last leaves emptied move the dictionary's leaf ends.
TEST_F(NameUpkeepTest, BlocksEmptiedByRemovalsLeaveTheTree) {
  for (int i = 0; i < 64; ++i) Add(Nm("B%02d", i));
  ASSERT_EQ(NameDictBlockCount(dict, 1), 4);
  for (int i = 0; i < 16; ++i) Remove(size_t(i));        // the first leaf
  for (int i = 32; i < 48; ++i) Remove(size_t(i));       // the third
  for (int i = 48; i < 64; ++i) Remove(size_t(i));       // the last
  NameDictBlock* second = dict->firstLeaf->next;
  for (int run = 0; run < 20 && Slice(); ++run) {
    CheckShape();
    CheckLookups();
  }
  EXPECT_EQ(NameDictUnderUpkeep(), nullptr);
  EXPECT_EQ(Get(dict->depth), 1);   // a single leaf left: the root gave way to it
  EXPECT_EQ(Get(dict->root), second);
  EXPECT_EQ(Get(dict->firstLeaf), second);
  EXPECT_EQ(Get(dict->lastLeaf), second);
  EXPECT_EQ(Leaf(second).front(), "B16");
  EXPECT_EQ(Leaf(second).back(), "B31");
  CheckShape();
  CheckLookups();
  // Everything removed: the tree empties, then takes names again.
  for (int i = 16; i < 32; ++i) Remove(size_t(i));
  for (int run = 0; run < 20 && Slice(); ++run) CheckLookups();
  EXPECT_EQ(Get(dict->root), nullptr);
  CheckShape();
  Add("AGAIN");
  CheckShape();
  CheckLookups();
}

// Thousands of names over three levels; most go, in runs and scattered.
// After every task run the tree is whole and every lookup answers right;
// at the end the inner levels are merged too.
TEST_F(NameUpkeepTest, ManyNamesOverSeveralLevels) {
  for (int i = 0; i < 4000; ++i) Add(Nm("M%05d", (i * 7919) % 4000));
  ASSERT_GE(Get(dict->depth), 3);
  int innerBefore = NameDictBlockCount(dict, 2);
  for (size_t i = 0; i < names.size(); ++i) {
    int n = std::atoi(names[i].c_str() + 1);
    if ((n >= 500 && n < 2500) || n % 5 != 0) Remove(i);
  }
  int runs = 0;
  while (Slice()) {
    ASSERT_LT(++runs, 2000);
    if (runs % 7 == 0) {
      CheckShape();
      CheckLookups();
    }
  }
  CheckShape();
  CheckLookups();
  EXPECT_EQ(LeafEntries(), int(live.size()));
  // Every leaf but the last is full after the merge, and the inner level
  // shrank with it.
  for (NameDictBlock* b = dict->firstLeaf; b != dict->lastLeaf; b = b->next) EXPECT_EQ(Get(b->last), 15);
  EXPECT_LT(NameDictBlockCount(dict, 2), innerBefore);
  EXPECT_EQ(NameDictBlockCount(dict, 1), (int(live.size()) + 15) / 16);
}

// The upkeep stops between runs; names inserted (splitting blocks) and
// removed in between are honoured, and the changes made meanwhile bring the
// dictionary back under upkeep once the pass is over.
TEST_F(NameUpkeepTest, RunsStopAndResumeAcrossChanges) {
  for (int i = 0; i < 400; ++i) Add(Nm("S%04d", i * 2));
  for (size_t i = 0; i < names.size(); i += 2) Remove(i);
  ASSERT_TRUE(Slice());
  ASSERT_TRUE(Slice());
  CheckShape();
  CheckLookups();
  // Meanwhile: odd names land in full blocks and split them; a name that
  // lost its item gets one again before the upkeep reaches it.
  for (int i = 0; i < 200; ++i) Add(Nm("S%04d", i * 4 + 1));
  void* out = nullptr;
  EXPECT_EQ(NameInsert(&dict, names[398].c_str(), 0, 4, &out), 1);
  items[398] = out;
  live.insert(names[398]);
  Remove(3);
  for (int run = 0; run < 5; ++run) {
    Slice();
    CheckShape();
    CheckLookups();
  }
  RunToEnd(1000);
  EXPECT_EQ(Get(dict->upkeepCount), dict->changeCount);
  EXPECT_EQ(LeafEntries(), int(live.size()));
  EXPECT_FALSE(Slice());   // nothing left: the task ends
}

// A dictionary in use is not taken, and one under upkeep waits while in use.
TEST_F(NameUpkeepTest, ADictionaryInUseIsLeftAlone) {
  for (int i = 0; i < 64; ++i) Add(Nm("U%02d", i));
  for (int i = 0; i < 40; ++i) Remove(size_t(i));
  ++dict->useCount;
  EXPECT_FALSE(Slice());
  EXPECT_EQ(NameDictBlockCount(dict, 1), 4);
  --dict->useCount;
  ASSERT_TRUE(Slice());
  ++dict->useCount;
  NameDictBlock* first = dict->firstLeaf;
  int last = first->next->last;
  Slice();
  EXPECT_EQ(Get(first->next->last), last);
  --dict->useCount;
  while (Slice()) {
  }
  EXPECT_EQ(LeafEntries(), 24);
  CheckLookups();
}

// The low-memory handler, called inside an operation on the dictionary
// under upkeep, finishes the other dictionaries and leaves that one, cursor
// and all, for the task to go on with.
TEST_F(NameUpkeepTest, LowMemoryInsideAnOperationLeavesItsDictionaryAlone) {
  NameDict* other = nullptr;   // older: the upkeep takes the newest first
  std::vector<void*> others;
  for (int i = 0; i < 64; ++i) {
    void* out = nullptr;
    NameInsert(&other, Nm("O%02d", i).c_str(), 0, 4, &out);
    others.push_back(out);
  }
  for (int i = 16; i < 64; ++i) NameItemRemove(other, others[size_t(i)]);
  for (int i = 0; i < 64; ++i) Add(Nm("L%02d", i));
  for (int i = 0; i < 40; ++i) Remove(size_t(i));
  ASSERT_TRUE(Slice());
  ASSERT_EQ(NameDictUnderUpkeep(), dict);
  int leaves = NameDictBlockCount(dict, 1);
  ++dict->useCount;
  EXPECT_EQ(NameDictLowMemHandler(0), 0);
  EXPECT_EQ(NameDictBlockCount(other, 1), 1);
  EXPECT_EQ(NameDictBlockCount(dict, 1), leaves);
  EXPECT_EQ(NameDictUnderUpkeep(), dict);
  --dict->useCount;
  RunToEnd(50);
  EXPECT_EQ(LeafEntries(), 24);
  NameDictRelease(other);
}

// While a command's journal records, dropped blocks go to the journal; an
// undo queues them on the dictionary's deferred list, which the next block
// taken flushes; a discard frees them. Never both (the sanitizers watch).
TEST_F(NameUpkeepTest, DroppedBlocksGoThroughTheJournal) {
  for (int i = 0; i < 64; ++i) Add(Nm("J%02d", i));
  BeginUndoCommand();
  for (int i = 0; i < 48; ++i) Remove(size_t(i));   // the command's journal exists
  RunToEnd(50);
  EXPECT_EQ(NameDictBlockCount(dict, 1), 1);
  EXPECT_EQ(Get(dict->deferred), nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_NE(Get(dict->deferred), nullptr);
  for (int i = 0; i < 40; ++i) Add(Nm("K%02d", i));   // takes blocks: the list is flushed first
  EXPECT_EQ(Get(dict->deferred), nullptr);
  CheckShape();
  CheckLookups();
  BeginUndoCommand();
  for (size_t i = 64; i < 104; ++i) Remove(i);
  RunToEnd(50);
  EXPECT_EQ(Get(dict->deferred), nullptr);
  UndoClear(kUndoIdle);   // the discard frees the dropped blocks
  CheckShape();
  CheckLookups();
}
}  // namespace
