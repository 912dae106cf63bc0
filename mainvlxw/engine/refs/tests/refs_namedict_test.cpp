// Name dictionaries: case, cut to 46 bytes, keys, splits, removal and the
// upkeep, walks, and undo of removal and release.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "namedict.h"
#include "refs_fixture.h"
#include "undo.h"

namespace {
// Exercises the name dictionary through its calls and checks both the answers and, for splits and
// upkeep, the blocks behind them. The tests share one pointer that starts null; its address goes
// to NameInsert, so the first insert builds the dictionary. An item is found by its name, in upper
// or lower case, together with a key. A removal hides the item at once but leaves its entry to the
// upkeep, and inside an undo command the item's memory waits for the undo or the discard.
class NameDictTest : public RefsTest {
 protected:
  NameDict* dict = nullptr;
  // Some tests end with the dictionary already freed and the pointer null, so the release is
  // conditional. It comes before the base teardown, while the fixture's state is still up.
  void TearDown() override {
    if (dict != nullptr) NameDictRelease(dict);
    dict = nullptr;
    RefsTest::TearDown();
  }
  // out stays null when no item comes back, which is what the tests assert on. made receives
  // NameInsert's answer: 1 for a new item, 0 when the name already had one under that key.
  void* Insert(const char* name, int16_t key, int* made = nullptr) {
    void* out = nullptr;
    int m = NameInsert(&dict, name, key, 4, &out);
    if (made) *made = m;
    return out;
  }
  std::vector<std::string> Names(int16_t key) {
    // The lambda below captures nothing, so it reaches the local vector through this static, which
    // is set again before each walk.
    static std::vector<std::string>* sink;
    std::vector<std::string> v;
    sink = &v;
    NameEnumerate(dict, key, [](void* d) {
      sink->push_back(NameItemText(d));
      return 0;
    });
    return v;
  }
};

TEST_F(NameDictTest, CaseAndLength) {
  void* sales = Insert("SALES", 0);
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(NameLookup(dict, "sales", 0), sales);
  EXPECT_EQ(NameLookup(dict, "Sales", 1), nullptr);
  // 60 letters are stored as 46. A lookup cuts its text the same way, so 46 letters plus XYZ still
  // find the item, while 45 letters are a different name.
  std::string longName(60, 'a');
  void* l = Insert(longName.c_str(), 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::strlen(NameItemText(l)), size_t(kNameStoredMax));
  EXPECT_EQ(NameLookup(dict, std::string(46, 'A').c_str(), 0), l);
  EXPECT_EQ(NameLookup(dict, (std::string(46, 'A') + "XYZ").c_str(), 0), l);
  EXPECT_EQ(NameLookup(dict, std::string(45, 'A').c_str(), 0), nullptr);
  // A cut never splits a multi-byte character: a 3-byte character at bytes
  // 45-47 is left out whole.
  std::string mb(44, 'B');
  mb += "\x10\x41\x42";
  mb += "CD";
  void* m = Insert(mb.c_str(), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::strlen(NameItemText(m)), 44u);
}

TEST_F(NameDictTest, CommandNamesAtMostFifteenBytes) {
  EXPECT_EQ(NameCommandLengthCheck("ABCDEFGHIJKLMNO"), 0);
  EXPECT_EQ(NameCommandLengthCheck("ABCDEFGHIJKLMNOP"), kMsgNameTooLong);
}

TEST_F(NameDictTest, KeysUnderOneName) {
  int made = 0;
  void* a = Insert("Total", 0, &made);
  EXPECT_EQ(made, 1);
  void* b = Insert("TOTAL", 1, &made);
  EXPECT_EQ(made, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(Insert("total", 0, &made), a);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(NameLookup(dict, "total", 1), b);
  EXPECT_EQ(NameItemKey(b), 1);
  // The last argument is not a key: with 0 the answer is b, whose key is 1.
  EXPECT_EQ(NameFirstItem(dict, "total", 0), b);   // newest first
  EXPECT_EQ(NameItemNext(b), a);
  EXPECT_EQ(NameItemNext(a), nullptr);
  EXPECT_EQ(NameItemNext(nullptr), nullptr);
  // The item under key 0 was inserted as "Total", yet its text reads TOTAL.
  EXPECT_EQ(Names(0), std::vector<std::string>{"TOTAL"});
  EXPECT_EQ(Names(2), std::vector<std::string>{});
}

TEST_F(NameDictTest, AscendingInsertsFillBlocksAndSplitsKeepOrder) {
  char name[16];
  for (int i = 0; i < 100; ++i) {
    // Adding 100 keeps the numbers at N100 to N199, so the names arrive in sorted order. Appending
    // at the end leaves full blocks full: 100 = 6 * 16 + 4.
    std::snprintf(name, sizeof name, "N%03d", i + 100);
    ASSERT_NE(Insert(name, 0), nullptr);
  }
  EXPECT_EQ(NameDictBlockCount(dict, 1), 7);   // 6 full blocks and one of 4
  for (NameDictBlock* b = dict->firstLeaf; b != dict->lastLeaf; b = b->next) EXPECT_EQ(b->last, 15);
  // Before the first name, into a full block: it splits at the position and
  // the new name is the last entry of the left block.
  ASSERT_NE(Insert("A", 0), nullptr);
  EXPECT_EQ(dict->firstLeaf->last, 0);
  EXPECT_STREQ(dict->firstLeaf->entries[0].name, "A");
  // Random order: everything is found and walked in order.
  for (int i = 0; i < 2000; ++i) {
    // 7919 shares no factor with 2000, so the products modulo 2000 visit each number from 0 to
    // 1999 once, out of order.
    std::snprintf(name, sizeof name, "R%05d", (i * 7919) % 2000);
    ASSERT_NE(Insert(name, 0), nullptr);
  }
  for (int i = 0; i < 2000; ++i) {
    std::snprintf(name, sizeof name, "r%05d", i);
    ASSERT_NE(NameLookup(dict, name, 0), nullptr) << name;
  }
  std::vector<std::string> all = Names(0);
  // 100 N names, one A and 2000 R names. The strict comparison below also rules out a name that is
  // walked twice.
  EXPECT_EQ(all.size(), 2101u);
  for (size_t i = 1; i < all.size(); ++i) ASSERT_LT(all[i - 1], all[i]);
  EXPECT_GE(dict->depth, 2);
}

TEST_F(NameDictTest, RemovalAndUpkeep) {
  char name[16];
  std::vector<void*> items;
  for (int i = 0; i < 200; ++i) {
    std::snprintf(name, sizeof name, "X%03d", i);
    items.push_back(Insert(name, 0));
  }
  void* first = items[5];
  ASSERT_EQ(NameItemRemove(dict, first), 0);
  EXPECT_EQ(NameLookup(dict, "X005", 0), nullptr);
  // The entry stays until the upkeep: inserting again reuses it.
  int made = 0;
  void* again = Insert("X005", 0, &made);
  EXPECT_EQ(made, 1);
  ASSERT_NE(again, nullptr);
  // Remove most names, then let the upkeep merge and shorten the tree.
  for (int i = 0; i < 200; ++i) {
    // items[5] was removed above and its successor is dropped through again after the loop; X150
    // is the one survivor.
    if (i == 5 || i == 150) continue;
    ASSERT_EQ(NameItemRemove(dict, items[size_t(i)]), 0);
  }
  NameItemRemove(dict, again);
  int blocksBefore = NameDictBlockCount(dict, 1);
  NameDictUpkeepAll(1);
  EXPECT_LT(NameDictBlockCount(dict, 1), blocksBefore);
  // 200 ascending names took 13 leaves (12 * 16 + 8). The single leaf left is the root itself,
  // hence depth 1.
  EXPECT_EQ(NameDictBlockCount(dict, 1), 1);
  EXPECT_EQ(dict->depth, 1);
  EXPECT_EQ(Names(0), std::vector<std::string>{"X150"});
  // Merging moves entries between blocks, not the items, so a pointer handed out before the upkeep
  // still matches.
  EXPECT_EQ(NameLookup(dict, "x150", 0), items[150]);
  // Everything gone: the tree empties and still takes names.
  NameItemRemove(dict, items[150]);
  NameDictUpkeepAll(1);
  EXPECT_TRUE(dict->root == nullptr);
  EXPECT_NE(Insert("NEW", 0), nullptr);
  EXPECT_NE(NameLookup(dict, "new", 0), nullptr);
}

TEST_F(NameDictTest, UpkeepByTheTaskKeepsLookupsRight) {
  char name[16];
  std::vector<void*> items;
  for (int i = 0; i < 600; ++i) {
    std::snprintf(name, sizeof name, "K%04d", i);
    items.push_back(Insert(name, 0));
  }
  for (int i = 0; i < 600; i += 3) NameItemRemove(dict, items[size_t(i)]);
  // The 600 names fill 38 leaves, so 500 runs leave ample room for a pass. The names that kept
  // their items must still give the same pointers.
  for (int step = 0; step < 500; ++step) NameDictUpkeepTask(kTaskNameUpkeep);
  for (int i = 0; i < 600; ++i) {
    std::snprintf(name, sizeof name, "K%04d", i);
    if (i % 3 == 0) EXPECT_EQ(NameLookup(dict, name, 0), nullptr);
    else EXPECT_EQ(NameLookup(dict, name, 0), items[size_t(i)]) << name;
  }
  EXPECT_EQ(Names(0).size(), 400u);
}

TEST_F(NameDictTest, PrefixSearch) {
  void* sales = Insert("SALES", 0);
  EXPECT_EQ(NameLookupPrefix(dict, "SALES+1", 0), sales);
  // Here the last argument 1 asks for the prefix search, so the text is matched up to the
  // operator.
  EXPECT_EQ(NameFirstItem(dict, "sales*2", 1), sales);
  EXPECT_EQ(NameLookupPrefix(dict, "COSTS+1", 0), nullptr);
  void* whole = Insert("COSTS.X", 0);
  EXPECT_EQ(NameLookupPrefix(dict, "COSTS.X", 0), whole);
}

TEST_F(NameDictTest, EnumerateAllAndStops) {
  Insert("B", 0);
  Insert("A", 1);
  Insert("A", 0);
  static std::string seen;
  seen.clear();
  EXPECT_EQ(NameEnumerateAll(dict, [](void* d, int16_t key) {
    seen += NameItemText(d);
    seen += char('0' + key);
    return 0;
  }), 0);
  // Names come in sorted order although B was inserted first; under A, key 0 was inserted last and
  // so comes first.
  EXPECT_EQ(seen, "A0A1B0");
  // A callback can thus end a walk with 1 without its caller seeing an error, while 7 is handed
  // through.
  EXPECT_EQ(NameEnumerate(dict, 0, [](void*) { return 1; }), 0);   // 1 answers 0
  EXPECT_EQ(NameEnumerate(dict, 0, [](void*) { return 7; }), 7);
}

TEST_F(NameDictTest, UndoOfARemovalFreesTheItemOnceAndDiscardFreesItOnce) {
  void* a = Insert("ALPHA", 0);
  void* b = Insert("BETA", 0);
  BeginUndoCommand();
  ASSERT_EQ(NameItemRemove(dict, a), 0);
  EXPECT_EQ(NameLookup(dict, "ALPHA", 0), nullptr);
  EXPECT_EQ(UndoPerform(), 0);     // frees the removed item (a sanitizer catches a second free)
  BeginUndoCommand();
  ASSERT_EQ(NameItemRemove(dict, b), 0);
  UndoClear(kUndoIdle);            // the discard frees it instead
  EXPECT_EQ(NameLookup(dict, "BETA", 0), nullptr);
}

TEST_F(NameDictTest, FreeWithUndoPutsTheDictionaryBack) {
  void* a = Insert("ALPHA", 3);
  // Undo must bring back the very same dictionary, not a copy, so that item pointers such as a
  // stay valid.
  NameDict* saved = dict;
  BeginUndoCommand();
  ASSERT_EQ(NameDictFree(&dict), 0);
  EXPECT_EQ(dict, nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(dict, saved);
  EXPECT_EQ(NameLookup(dict, "alpha", 3), a);
  // Without undo it goes at once.
  UndoClear(kUndoOff);
  ASSERT_EQ(NameDictFree(&dict), 0);
  EXPECT_EQ(dict, nullptr);
}
}  // namespace
