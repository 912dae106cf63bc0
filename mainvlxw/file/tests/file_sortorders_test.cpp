// The key orders a worksheet file keeps for its range sort: the order
// letters and choice codes, the list's entries, its validity and its undo.
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "file_fixture.h"
#include "file_neighbours.h"
#include "openfile.h"
#include "sortorders.h"
#include "undo.h"
#include "workdir.h"

using filetest::FileTest;

namespace {

constexpr int16_t kFile = 0;

std::vector<int> entries(int16_t file = kFile) {
  uint8_t out[kSortKeysMax];
  const int n = SortOrderEntries(file, out, kSortKeysMax);
  return std::vector<int>(out, out + n);
}

class SortOrders : public FileTest {
 protected:
  void TearDown() override {
    SortOrderListClear(kFile);
    UndoShutdown();
    FileTest::TearDown();
  }
  void startUndo() {
    ASSERT_EQ(UndoInit(), 0);
    FileUndoInit();
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
  }
  // The list made of the given entries (none: no list).
  void setList(const std::vector<int>& values) {
    ASSERT_EQ(SortOrderListClear(kFile), 0);
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(SortOrderSetByCode(int(i) + 1, uint8_t(values[i]), kFile), 0);
    // A list is created with two entries; one value asks for one.
    if (values.size() == 1) {
      ASSERT_EQ(entries().size(), 2u);
    }
  }
};

TEST_F(SortOrders, LettersComeFromTheTexts) {
  EXPECT_EQ(SortAscendingLetter(), 'A');
  EXPECT_EQ(SortDescendingLetter(), 'D');
}

TEST_F(SortOrders, AcceptTakesEitherLetterInAnyCaseOrAChoiceCode) {
  struct Case {
    uint32_t value;
    int result;
    uint32_t current;
  } cases[] = {
      {'A', 0, 'A'},  {'a', 0, 'A'},   {'D', 0, 'D'},  {'d', 0, 'D'}, {6913, 0, 'A'},
      {6914, 0, 'D'}, {'X', -1, 'D'},  {0, -1, 'D'},   {6915, -1, 'D'},
      {0x10000u | 'A', -1, 'D'},  // the high word must be 0
  };
  for (const Case& c : cases) {
    SortCurrentOrderSet('D');
    EXPECT_EQ(SortOrderAccept(c.value), c.result) << c.value;
    EXPECT_EQ(SortCurrentOrder(), c.current) << c.value;
  }
}

TEST_F(SortOrders, SetCreatesTheListAndAppendsPastItsEnd) {
  EXPECT_TRUE(entries().empty());
  ASSERT_EQ(SortOrderSet(1, 'A', kFile), 0);
  EXPECT_EQ(entries(), (std::vector<int>{0, 255}));
  ASSERT_EQ(SortOrderSet(2, 'D', kFile), 0);
  EXPECT_EQ(entries(), (std::vector<int>{0, 1}));
  // Key 5 on a list of two: one entry is appended, whatever the number.
  ASSERT_EQ(SortOrderSet(5, 'D', kFile), 0);
  EXPECT_EQ(entries(), (std::vector<int>{0, 1, 1}));
  // Anything but a letter leaves the key unset; a lower-case letter is not
  // one of them until accepted.
  ASSERT_EQ(SortOrderSet(1, 'a', kFile), 0);
  EXPECT_EQ(entries(), (std::vector<int>{255, 1, 1}));
  ASSERT_EQ(SortOrderSet(2, 0x10000u | 'A', kFile), 0);
  EXPECT_EQ(entries(), (std::vector<int>{255, 255, 1}));
}

TEST_F(SortOrders, CodesGiveOrdersWhateverTheLetters) {
  struct Case {
    uint8_t code;
    int entry;
  } cases[] = {{0, 0}, {1, 1}, {2, 255}, {3, 255}, {255, 255}, {0x41, 255}};
  for (const Case& c : cases) {
    ASSERT_EQ(SortOrderSetByCode(1, c.code, kFile), 0);
    EXPECT_EQ(entries()[0], c.entry) << int(c.code);
  }
}

TEST_F(SortOrders, KeyCountOfValidAndInvalidLists) {
  struct Case {
    std::vector<int> list;
    int count;
  } cases[] = {
      {{}, 0},
      {{0, 255}, 1},
      {{1, 255, 255, 255}, 1},
      {{0, 1}, 2},
      {{0, 1, 0, 1}, 4},
      {{255, 255}, -1},
      {{255, 0}, -1},
      {{0, 1, 255}, -1},
      {{0, 255, 1}, -1},
  };
  for (const Case& c : cases) {
    setList(c.list);
    if (c.list.size() != 1) {
      ASSERT_EQ(entries(), c.list);
    }
    EXPECT_EQ(SortKeyCount(static_cast<ChainList*>(FileGetRec12List(kFile))), c.count)
        << ::testing::PrintToString(c.list);
  }
}

TEST_F(SortOrders, NextExtraKeyFollowsTheEntryCount) {
  ASSERT_EQ(CurrentFile(), kFile);
  struct Case {
    int entries;
    int index;
  } cases[] = {{0, 1}, {2, 1}, {3, 2}, {5, 4}, {254, 253}, {255, 253}};
  for (const Case& c : cases) {
    setList(std::vector<int>(size_t(c.entries), 0));
    SortNextExtraKey();
    EXPECT_EQ(SortExtraKeyIndex(), c.index) << c.entries;
  }
}

TEST_F(SortOrders, ClearIsUndone) {
  ASSERT_EQ(SortOrderSet(1, 'D', kFile), 0);
  ASSERT_EQ(SortOrderSet(2, 'A', kFile), 0);
  ASSERT_EQ(SortOrderSet(3, 'A', kFile), 0);
  startUndo();
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  EXPECT_EQ(FileGetRec12List(kFile), nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(entries(), (std::vector<int>{1, 0, 0}));
}

TEST_F(SortOrders, UndoOfAListMadeFromNoneRemovesIt) {
  startUndo();
  ASSERT_EQ(SortOrderListSaveUndo(kFile), 0);
  ASSERT_EQ(SortOrderSet(1, 'A', kFile), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileGetRec12List(kFile), nullptr);
}

TEST_F(SortOrders, ClearWithUndoOffRecordsNothing) {
  ASSERT_EQ(SortOrderSet(1, 'A', kFile), 0);
  ASSERT_EQ(SortOrderListClear(kFile), 0);
  EXPECT_EQ(FileGetRec12List(kFile), nullptr);
  EXPECT_EQ(UndoEntryCount(), 0);
}

// A released file record gives its list back: the list's memory is freed
// at once, and with undo on the list is recorded for the file's return.
TEST_F(SortOrders, AReleasedFileTakesItsListAlong) {
  for (bool undo : {false, true}) {
    if (undo) startUndo();
    ASSERT_EQ(SortOrderSet(1, 'A', kFile), 0);
    ASSERT_NE(FileGetRec12List(kFile), nullptr);
    const int entriesBefore = UndoEntryCount();
    ASSERT_EQ(FileRecordRelease(FileLookup(kFile)), 0) << undo;
    EXPECT_EQ(FileGetRec12List(kFile), nullptr) << undo;
    EXPECT_EQ(UndoEntryCount() > entriesBefore, undo) << undo;
  }
}

}  // namespace
