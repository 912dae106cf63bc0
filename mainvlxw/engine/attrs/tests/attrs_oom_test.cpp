// Memory that runs out half-way: the store's changes answer 9218, having
// compacted the store, and leave the rows they had not reached as they were.
#include <gtest/gtest.h>

#include "attrs_fixture.h"
#include "attrstore.h"
#include "slots.h"

namespace {

class OutOfMemory : public AttrStoreTest {
 protected:
  void TearDown() override {
    MemTestFailAllocAfter(-1);
    AttrStoreTest::TearDown();
  }
};

TEST_F(OutOfMemory, CopiesStripsAndHeightsAnswer9218AfterCompacting) {
  for (unsigned r = 0; r < 40; ++r) ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, r), 0x10 + r), 0);
  struct Case {
    const char* name;
    int (*run)();
  } cases[] = {
      {"copy", [] { return AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 39), MakeCellAddr(1, 1, 0), 1); }},
      {"prepare", [] { return AttrRangeCopyPrepare(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 39), MakeCellAddr(2, 1, 0)); }},
      {"strip", [] {
         const uint32_t w[2] = {0x33, 0x34};
         return AttrStripWrite(MakeCellAddr(5, 2, 7), 2, w, 0);
       }},
      {"height", [] { return RowHeightSet(MakeCellAddr(0, 3, 9), 0x8000 | 30); }},
  };
  for (const Case& c : cases) {
    MemTestFailAllocAfter(0);
    EXPECT_EQ(c.run(), 9218) << c.name;
    MemTestFailAllocAfter(-1);
    EXPECT_EQ(AttrPendingCount(), 0u) << c.name;   // the store was compacted
  }
  EXPECT_EQ(SheetAttrRecordGet(2), AttrDefaultRecord());
  EXPECT_EQ(SheetAttrRecordGet(3), AttrDefaultRecord());
  // The source is as it was, and a copy with memory again goes through.
  uint32_t w;
  CellAttrWordsRead(MakeCellAddr(0, 0, 39), 1, &w);
  EXPECT_EQ(w, 0x10u + 39);
  ASSERT_EQ(AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 39), MakeCellAddr(1, 1, 0), 1), 0);
  CellAttrWordsRead(MakeCellAddr(1, 1, 39), 1, &w);
  EXPECT_EQ(w, 0x10u + 39);
}

}  // namespace
