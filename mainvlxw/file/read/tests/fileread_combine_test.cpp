// Combining a worksheet file into the current one at the cell pointer: a
// copy, an addition or a subtraction of its numbers, its size and range
// checks, and a hook that does the combine itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "combine.h"
#include "events.h"
#include "filehandle.h"
#include "fileread_fixture.h"
#include "openfile.h"
#include "valstack.h"
#include "view.h"
#include "wksread.h"

using namespace readtest;

namespace {

long double numberAt(CellAddr a) {
  CellPushValueAt(a);
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

int g_beforeAnswer = 0;
int g_beforeCalls = 0;
int hook(EventRecord* r) {
  if (r->block->phase == 0) {
    ++g_beforeCalls;
    return g_beforeAnswer;
  }
  return r->block->value;
}

class Combine : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    FileIoStateReset();
    pointerAt(0, 0);
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    HookBitsClear(32, 3);
    pointerAt(0, 0);
    std::remove(host("SRC.WK4").c_str());
    ReadTest::TearDown();
  }
  static void pointerAt(unsigned column, unsigned row) {
    SheetViewPos* p = CurrentPositionSelect();
    p->pointerColumn = uint8_t(column);
    p->pointerRow = uint16_t(row);
  }
  // A source of one sheet whose extent is the given rows and columns less
  // one, holding 5 at A1 and the label "src" at B1.
  void writeSource(uint16_t rows = 1, uint8_t columns = 2) {
    Bytes h;
    h.w(4096).w(4).d(0).w(uint16_t(rows - 1)).u8(0).u8(uint8_t(columns - 1)).w(1).w(32).u8(1).u8(8);
    for (int i = 0; i < 8; ++i) h.u8(0);
    WksBuilder w;
    w.record(0, h);
    w.record(23, Bytes{}.d(MakeCellAddr(0, 0, 0)).real(5));
    w.record(22, Bytes{}.d(MakeCellAddr(1, 0, 0)).text("'src"));
    w.end();
    writeFile("SRC.WK4", w.str());
  }
  std::string source() const { return dos("SRC.WK4"); }
  static void put(CellAddr a, long double v) {
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(a), 0);
  }
};

// Adding 5 to 3 leaves 8, subtracting leaves -2, an empty cell takes the
// number, and a label keeps its place while the number is dropped.
TEST_F(Combine, AddAndSubtractChangeNumbersAndLeaveLabels) {
  writeSource();
  const CellAddr a1 = MakeCellAddr(0, 0, 0), b1 = MakeCellAddr(1, 0, 0);
  const struct {
    int (*run)(const char*);
    long double start, result;
  } cases[] = {{CombineAddFile, 3, 8}, {CombineKind3File, 3, -2}};
  for (const auto& c : cases) {
    ClearCells();
    put(a1, c.start);
    ASSERT_EQ(CellPutLabel(b1, "'target", 0), 0);
    const int depth = VsDepth();
    ASSERT_EQ(c.run(source().c_str()), 0);
    EXPECT_EQ(numberAt(a1), c.result);
    EXPECT_EQ(CellContentClass(b1), 1) << "the label stays";
    EXPECT_EQ(VsDepth(), depth) << "nothing left on the stack";
  }
  ClearCells();
  ASSERT_EQ(CombineAddFile(source().c_str()), 0);
  EXPECT_EQ(numberAt(a1), 5);
  EXPECT_EQ(CellContentClass(b1), 0) << "an addition brings no labels";
  // A label in the target keeps it from the number.
  ClearCells();
  ASSERT_EQ(CellPutLabel(a1, "'words", 0), 0);
  ASSERT_EQ(CombineAddFile(source().c_str()), 0);
  EXPECT_EQ(CellContentClass(a1), 1);
}

// A copy places the source's cells at the cell pointer, labels too.
TEST_F(Combine, ACopyLandsAtTheCellPointer) {
  writeSource();
  pointerAt(2, 4);
  ASSERT_EQ(CombineCopyFile(source().c_str()), 0);
  EXPECT_EQ(numberAt(MakeCellAddr(2, 0, 4)), 5);
  EXPECT_EQ(CellContentClass(MakeCellAddr(3, 0, 4)), 1);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 0);
}

// A copy brings the source's cell formats along; an addition does not.
TEST_F(Combine, ACopyBringsTheFormatsOfItsCells) {
  Bytes h;
  h.w(4096).w(4).d(0).w(0).u8(0).u8(1).w(1).w(32).u8(1).u8(8);
  for (int i = 0; i < 8; ++i) h.u8(0);
  WksBuilder w;
  w.record(0, h);
  w.record(23, Bytes{}.d(MakeCellAddr(0, 0, 0)).real(5));
  // Row 0 of sheet 0: A1 fixed with 2 places, the rest unformatted.
  w.record(19, Bytes{}.u8(0).u8(0).w(0).d(0x02).d(0x800000FFu).u8(254));
  w.end();
  writeFile("SRC.WK4", w.str());
  pointerAt(2, 4);
  ASSERT_EQ(CombineCopyFile(source().c_str()), 0);
  uint32_t word = 0;
  CellAttrWordsRead(MakeCellAddr(2, 0, 4), 1, &word);
  EXPECT_EQ(word & 0x7F, 0x02u);
  CellAttrWordsRead(MakeCellAddr(2, 0, 5), 1, &word);
  EXPECT_EQ(word & 0xFF, 0xFFu) << "the row below is not the source's";
  pointerAt(4, 4);
  ASSERT_EQ(CombineAddFile(source().c_str()), 0);
  CellAttrWordsRead(MakeCellAddr(4, 0, 4), 1, &word);
  EXPECT_EQ(word & 0xFF, 0xFFu);
  EXPECT_EQ(numberAt(MakeCellAddr(4, 0, 4)), 5);
}

// A whole-file combine that would pass the last row gives 9478 and places
// nothing; a range name the source lacks gives 9538; a range inside the
// source combines just that range.
TEST_F(Combine, SizeAndRangeChecks) {
  writeSource(300, 2);
  pointerAt(0, 8000);
  EXPECT_EQ(CombineCopyFile(source().c_str()), 9478);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 8000)), 0);
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle)) << "the source is closed again";
  pointerAt(0, 0);
  EXPECT_EQ(CombineCopyRange(source().c_str(), "NOSUCHNAME"), 9538);
  EXPECT_EQ(CombineCopyRange(source().c_str(), "A:B1..A:B1"), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 1) << "B1's label lands at the pointer";
  EXPECT_EQ(CombineCopyRange(source().c_str(), "C:A1..C:A1"), 9248) << "a sheet the source has not";
}

// A hook on event 32 that answers 1 did the combine: nothing is read.
TEST_F(Combine, AHookThatDoesTheCombineLeavesTheFileUnread) {
  writeSource();
  HookDispatcherSet(hook);
  HookBitsOr(32, 3);
  g_beforeAnswer = 1;
  g_beforeCalls = 0;
  EXPECT_EQ(CombineCopyFile(source().c_str()), 0);
  EXPECT_EQ(g_beforeCalls, 1);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 0);
  g_beforeAnswer = 0;
  EXPECT_EQ(CombineCopyFile(source().c_str()), 0);
  EXPECT_EQ(numberAt(MakeCellAddr(0, 0, 0)), 5);
}

// A source that is not there answers the open's message and leaves no
// handle open.
TEST_F(Combine, AMissingSourceFails) {
  EXPECT_NE(CombineCopyFile(dos("NOTHERE.WK4").c_str()), 0);
  EXPECT_NE(CombineOpenSource(dos("NOTHERE.WK4").c_str()), 0);
}

}  // namespace
