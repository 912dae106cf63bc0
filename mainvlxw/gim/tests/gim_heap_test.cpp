// The dialog heap and its lists.
#include <cstring>

#include "gim_fixture.h"

namespace {

using Heap = GimTest;

TEST_F(Heap, BlocksAreZeroedAndSized) {
  uint8_t* b = static_cast<uint8_t*>(DlgBlockAlloc(40));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(DlgBlockSize(b), 40);
  uint16_t total = 0, zero = 1;
  std::memcpy(&total, b - 4, 2);
  std::memcpy(&zero, b - 2, 2);
  EXPECT_EQ(total, 44);
  EXPECT_EQ(zero, 0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);   // records with pointers live here
  DlgBlockFree(b);
  EXPECT_EQ(DlgBlockAlloc(65532), nullptr);               // the 16-bit size word cannot hold it
}

TEST_F(Heap, ResizeKeepsThePrefixAndZeroesTheTail) {
  struct Case {
    uint16_t from, to;
  } cases[] = {{8, 4}, {8, 8}, {8, 20}, {0, 6}};
  for (const Case& k : cases) {
    uint8_t* b = static_cast<uint8_t*>(DlgBlockAlloc(k.from));
    for (int i = 0; i < k.from; ++i) b[i] = static_cast<uint8_t>(i + 1);
    const int live = DlgBlockLive();
    uint8_t* r = static_cast<uint8_t*>(DlgBlockResize(b, k.to));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(DlgBlockSize(r), k.to);
    EXPECT_EQ(DlgBlockLive(), live);   // the old block is gone
    for (int i = 0; i < k.to; ++i) EXPECT_EQ(r[i], i < k.from ? i + 1 : 0) << k.from << "->" << k.to << " at " << i;
    DlgBlockFree(r);
  }
}

TEST_F(Heap, AResizeThatFailsLeavesTheOldBlock) {
  uint8_t* b = static_cast<uint8_t*>(DlgBlockAlloc(4));
  b[0] = 9;
  DlgHeapFailAfter(0);
  EXPECT_EQ(DlgBlockResize(b, 100), nullptr);
  DlgHeapFailAfter(-1);
  EXPECT_EQ(DlgBlockSize(b), 4);
  EXPECT_EQ(b[0], 9);
  DlgBlockFree(b);
}

struct Node {
  DlgListNode links;
  int value;
};

std::vector<int> Values(const DlgList& l) {
  std::vector<int> out;
  for (DlgListNode* n = l.first; n != nullptr; n = n->next) out.push_back(reinterpret_cast<Node*>(n)->value);
  return out;
}
int At(DlgListNode* n) { return n != nullptr ? reinterpret_cast<Node*>(n)->value : -1; }

TEST_F(Heap, ListIteratorRulesAtBothEnds) {
  Node n[5];
  for (int i = 0; i < 5; ++i) n[i].value = i;
  DlgList l;
  ListClear(&l);
  EXPECT_EQ(ListIterFirst(&l), nullptr);
  EXPECT_EQ(ListIterNext(&l), nullptr);
  ListInsertAfter(&l, &n[1].links);   // into an empty list
  EXPECT_EQ(l.first, &n[1].links);
  EXPECT_EQ(l.last, &n[1].links);
  EXPECT_EQ(n[1].links.prev, nullptr);
  EXPECT_EQ(n[1].links.next, nullptr);
  ListInsertBefore(&l, &n[0].links);  // before the cursor, which was first
  EXPECT_EQ(l.first, &n[0].links);
  ListIterLast(&l);
  ListInsertAfter(&l, &n[2].links);   // behind the last
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2}));
  // Next at the last node: null, the cursor stays, an insert after appends.
  ListIterSet(&l, &n[2].links);
  EXPECT_EQ(ListIterNext(&l), nullptr);
  EXPECT_EQ(l.cursor, &n[2].links);
  ListInsertAfter(&l, &n[3].links);
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(l.last, &n[3].links);
  // Walking from the first.
  EXPECT_EQ(At(ListIterFirst(&l)), 0);
  EXPECT_EQ(At(ListIterNext(&l)), 1);
  // Removing the cursor moves it to the next node, at the end to the previous.
  ListIterSet(&l, &n[1].links);
  EXPECT_EQ(At(ListRemove(&n[1].links, &l)), 2);
  EXPECT_EQ(At(ListRemove(&n[3].links, &l)), 2);   // not the cursor: it stays
  ListIterSet(&l, &n[2].links);
  EXPECT_EQ(At(ListRemove(&n[2].links, &l)), 0);   // the last: back to the previous
  EXPECT_EQ(Values(l), std::vector<int>{0});
  EXPECT_EQ(l.last, &n[0].links);
  EXPECT_EQ(ListRemove(&n[0].links, &l), nullptr);
  EXPECT_EQ(l.first, nullptr);
  EXPECT_EQ(l.last, nullptr);
}

}  // namespace
