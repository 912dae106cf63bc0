/*
 * Exercises the criteria grid and the block heap through their call interface. A grid test gets a
 * fresh grid from the fixture, gives it columns and rows, stores cells by one-based column and
 * row, and reads them back through the size, presence and read calls. Teardown destroys that grid
 * and then expects a live count of zero, so a test that creates a second grid has to destroy it
 * itself. The heap test stands outside the fixture and brackets its work with CritStart and
 * CritEnd.
 */
#include <dqa/z5wdcrit.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Grid : public ::testing::Test {
 protected:
  // The 2 and 3 passed here do not set the size: a new grid still reports 0 columns and 0 rows
  // until some are added.
  void SetUp() override { ASSERT_EQ(CritGridCreate(2, 3, &grid, 0), 0); }
  void TearDown() override {
    if (grid != 0) {
      EXPECT_EQ(CritGridDestroy(&grid), 0);
    }
    EXPECT_EQ(CritLiveGrids(), 0u);
  }
  // Columns then rows, as the caller makes them after creating the grid.
  void shape(int columns, int rows) {
    // A failed ASSERT here returns from shape() only; the calling test goes on with the grid half
    // built.
    for (int c = 0; c < columns; ++c) ASSERT_EQ(CritGridAddColumn(grid, 0), 0);
    for (int r = 0; r < rows; ++r) ASSERT_EQ(CritGridAddRow(grid, 0), 0);
  }
  uint32_t grid = 0;
};

// The cell borrows the text pointer, so the text must outlive the cell. Zero-initialising the cell
// and copying at most one byte less than op holds keeps op terminated.
CritCell valueCell(uint32_t field, const char* op, const char* text) {
  CritCell c{};
  c.firstKind = kOperandField;
  c.first.field = field;
  std::strncpy(c.op, op, sizeof c.op - 1);
  c.secondKind = kOperandText;
  c.second.data = text;
  return c;
}

TEST_F(Grid, StartsEmptyAndGrowsByColumnsAndRows) {
  // Starting at 9 proves that the zeros below were written by the call.
  uint16_t cells = 9, columns = 9, rows = 9, w4 = 9, w5 = 9;
  ASSERT_EQ(CritGridSize(grid, &cells, &columns, &rows, &w4, &w5), 0);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cells, 0);
  shape(3, 2);
  ASSERT_EQ(CritGridSize(grid, &cells, &columns, &rows, &w4, &w5), 0);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 2);
  // A column added after the rows reaches every row.
  ASSERT_EQ(CritGridAddColumn(grid, 0), 0);
  CritCell c = valueCell(7, "=", "Smith");
  EXPECT_EQ(CritCellStore(grid, 4, 2, &c), 0);
}

TEST_F(Grid, CellsComeBackAsStored) {
  shape(2, 2);
  const uint8_t code[] = {0x14, 0x01, 0x02, 0x03};
  struct Case {
    uint16_t column, row;
    CritCell cell;
  };
  CritCell formula{};
  formula.firstKind = kOperandField;
  // This field number does not fit in 16 bits; cut to 16 bits it would come back as 2.
  formula.first.field = 0x10002;
  std::memcpy(formula.op, "<>", 3);
  formula.secondKind = kOperandCode;
  // Code bytes have no terminator, so secondWord carries their length, 4 here.
  formula.secondWord = sizeof code;
  formula.second.data = code;
  CritCell fields{};
  fields.firstKind = kOperandField;
  fields.first.field = 5;
  std::memcpy(fields.op, "=", 2);
  fields.secondKind = kOperandField;
  fields.second.field = 6;
  const Case cases[] = {{1, 1, valueCell(3, ">=", "100")}, {2, 1, formula}, {1, 2, fields}};
  for (const Case& k : cases) ASSERT_EQ(CritCellStore(grid, k.column, k.row, &k.cell), 0);
  uint16_t cells = 0;
  ASSERT_EQ(CritGridSize(grid, &cells, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cells, 3);
  for (const Case& k : cases) {
    uint16_t word = 0, present = 0;
    ASSERT_EQ(CritCellPresent(grid, k.column, k.row, &word, &present), 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(word, kCritCellWireSize);
    CritCell out{};
    ASSERT_EQ(CritCellRead(grid, k.column, k.row, &out), 0);
    // The unary plus hands the macro a copy of the value instead of a reference to the member.
    EXPECT_EQ(+out.firstKind, +k.cell.firstKind);
    EXPECT_EQ(+out.first.field, +k.cell.first.field);
    EXPECT_STREQ(out.op, k.cell.op);
    EXPECT_EQ(+out.secondKind, +k.cell.secondKind);
    EXPECT_EQ(+out.secondWord, +k.cell.secondWord);
    if (k.cell.secondKind == kOperandField) {
      EXPECT_EQ(+out.second.field, +k.cell.second.field);
    } else if (k.cell.secondKind == kOperandText) {
      EXPECT_STREQ(static_cast<const char*>(out.second.data), static_cast<const char*>(k.cell.second.data));
      EXPECT_NE(+out.second.data, +k.cell.second.data) << "the library keeps its own copy";
    } else {
      EXPECT_EQ(std::memcmp(out.second.data, code, sizeof code), 0);
    }
  }
  // The empty cell.
  uint16_t word = 9, present = 9;
  ASSERT_EQ(CritCellPresent(grid, 2, 2, &word, &present), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(word, 0);
  CritCell empty;
  // The fill pattern makes sure that kOperandNone comes from the read and not from a cell that was
  // already zero.
  std::memset(&empty, 0xAB, sizeof empty);
  ASSERT_EQ(CritCellRead(grid, 2, 2, &empty), 0);
  EXPECT_EQ(+empty.secondKind, kOperandNone);
}

TEST_F(Grid, TheStoredFormFillsTheCallersBuffer) {
  shape(1, 1);
  CritCell c = valueCell(1, "=", "\"North\"");
  ASSERT_EQ(CritCellStore(grid, 1, 1, &c), 0);
  CritCellStored s{};
  ASSERT_EQ(CritCellRead(grid, 1, 1, &s.cell), 0);
  std::vector<char> buffer(kCritCellBytes, 'x');
  // On entry second.data names the buffer to fill. It has to be set after the plain read above,
  // which puts the library's own pointer there.
  s.cell.second.data = buffer.data();
  ASSERT_EQ(CritCellReadStored(grid, 1, 1, &s), 0);
  EXPECT_EQ(+s.cell.second.data, static_cast<const void*>(buffer.data()));
  EXPECT_STREQ(buffer.data(), "\"North\"");
  ASSERT_NE(+s.stored, nullptr);
  EXPECT_STREQ(static_cast<const char*>(s.stored), "\"North\"");
  uint16_t len = 0, len2 = 0;
  CritCell sized{};
  // A size of 18 is accepted and reported in both lengths; 17 is refused.
  EXPECT_EQ(CritCellReadSized(grid, 1, 1, 18, &len, &sized, &len2), 0);
  EXPECT_EQ(len, 18);
  EXPECT_EQ(len2, 18);
  EXPECT_EQ(CritCellReadSized(grid, 1, 1, 17, &len, &sized, &len2), kCritBadCell);
}

TEST_F(Grid, BadCellsAndOversizedOperandsAreRefused) {
  shape(2, 1);
  CritCell ok = valueCell(1, "=", "1");
  // With its terminator this text takes kCritCellBytes + 1 bytes, the same total as the code
  // operand below, which has no terminator.
  std::string longText(kCritCellBytes, 'a');
  CritCell tooLong = valueCell(1, "=", longText.c_str());
  std::vector<uint8_t> bigCode(kCritCellBytes + 1, 3);
  CritCell bigFormula = ok;
  bigFormula.secondKind = kOperandCode;
  bigFormula.secondWord = static_cast<uint16_t>(bigCode.size());
  bigFormula.second.data = bigCode.data();
  CritCell noText = ok;
  noText.second.data = nullptr;
  CritCell badKind = ok;
  badKind.secondKind = 9;
  // Each entry breaks one rule: column 0, column 3 of 2, row 2 of 1, an unknown grid, two
  // oversized operands, a text without a pointer, an unknown operand kind, and no cell.
  struct Case {
    uint32_t grid;
    uint16_t column, row;
    const CritCell* cell;
  } cases[] = {{grid, 0, 1, &ok},       {grid, 3, 1, &ok},     {grid, 1, 2, &ok},    {grid + 99, 1, 1, &ok},
               {grid, 1, 1, &tooLong}, {grid, 1, 1, &bigFormula}, {grid, 1, 1, &noText}, {grid, 1, 1, &badKind},
               {grid, 1, 1, nullptr}};
  for (const Case& k : cases) EXPECT_EQ(CritCellStore(k.grid, k.column, k.row, k.cell), kCritBadCell);
  uint16_t cells = 9;
  ASSERT_EQ(CritGridSize(grid, &cells, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cells, 0) << "a refused cell leaves the grid as it was";
  CritCell out{};
  EXPECT_EQ(CritCellRead(grid, 3, 1, &out), kCritBadCell);
  EXPECT_EQ(CritGridAddRow(grid + 99, 0), kCritBadCell);
}

TEST_F(Grid, DestroyingClearsTheHandleAndAnUnknownOneFails) {
  uint32_t other = 0;
  ASSERT_EQ(CritGridCreate(1, 1, &other, 0), 0);
  EXPECT_NE(other, grid);
  EXPECT_EQ(CritGridDestroy(&other), 0);
  EXPECT_EQ(other, 0u);
  // The first destroy set the handle to 0, and 0 is refused like an unknown grid.
  EXPECT_EQ(CritGridDestroy(&other), kCritBadCell);
}

TEST(CritHeap, BlocksComeFromTheirHeapAndCloseFreesTheRest) {
  EXPECT_EQ(CritStart(nullptr), 0);
  uint16_t heap = 0;
  ASSERT_EQ(CritHeapCreate(0, 1, &heap), 0);
  EXPECT_NE(heap, 0);
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(CritHeapAlloc(heap, 40, &a), 0);
  // A request for zero bytes still yields a block that counts as live, hence the 2 below.
  ASSERT_EQ(CritHeapAlloc(heap, 0, &b), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(a)[39], 0);
  EXPECT_EQ(CritLiveBlocks(), 2u);
  CritHeapFree(a);
  CritHeapFree(a);   // a second free of the same block is ignored
  EXPECT_EQ(CritLiveBlocks(), 1u);
  // Starts non-null so that the null seen afterwards must come from the failed call.
  void* none = &heap;
  EXPECT_EQ(CritHeapAlloc(static_cast<uint16_t>(heap + 1), 8, &none), kCritBadCell);
  EXPECT_EQ(none, nullptr);
  // Block b was not freed by hand; closing the heap takes the count from 1 to 0.
  CritHeapClose(heap);
  EXPECT_EQ(CritLiveBlocks(), 0u);
  CritEnd();
}

}  // namespace
