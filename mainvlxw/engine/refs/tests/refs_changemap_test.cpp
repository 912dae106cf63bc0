// The change maps: cells and ranges marked into the tracked rows' masks and
// the sheets' rectangles, the shifts after inserted and deleted rows and
// columns, the bit seeks, the END-key search, and the box and 32-bit
// helpers.
#include <climits>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "celladdr.h"
#include "cellstore.h"
#include "changemap.h"
#include "refs_fixture.h"
#include "refs_standin.h"

namespace {

class ChangeMapTest : public RefsTest {
 protected:
  void SetUp() override {
    RefsTest::SetUp();
    ASSERT_EQ(ChangeMapReserve(10), 0);
    ChangeMapRowsClear();
  }
  static std::vector<uint8_t> Mask(uint16_t row, uint16_t sheet) {
    const uint8_t* m = ChangeMapRowMask(row, sheet);
    return std::vector<uint8_t>(m, m + 32);
  }
  static std::vector<uint16_t> Keys() {
    std::vector<uint16_t> keys;
    uint16_t cursor = 0, row = 0, sheet = 0;
    while (ChangeMapNextRow(&cursor, &row, &sheet)) keys.push_back(uint16_t(sheet << 13 | row));
    return keys;
  }
  static uint16_t Key(uint16_t sheet, uint16_t row) { return uint16_t(sheet << 13 | row); }
};

TEST_F(ChangeMapTest, AnUntrackedRowChangesOnlyTheRectangleAndTheChangedWord) {
  ChangeMapRowsTrack(0, 5, 1);
  const std::vector<uint8_t> zero(32, 0);
  ASSERT_EQ(Mask(5, 0), zero);
  EXPECT_EQ(ChangeMapChangedWord() & 1, 0);
  uint16_t rect[4];
  EXPECT_EQ(ChangeRectGet(0, rect), 0);

  CellMarkChanged(MakeCellAddr(3, 0, 7));   // D8: row 7 is not tracked
  EXPECT_EQ(Mask(5, 0), zero);
  EXPECT_EQ(ChangeMapChangedWord() & 1, 1);
  ASSERT_EQ(ChangeRectGet(0, rect), 1);
  EXPECT_EQ(std::vector<uint16_t>(rect, rect + 4), (std::vector<uint16_t>{3, 7, 3, 7}));
  EXPECT_EQ(Keys(), (std::vector<uint16_t>{Key(0, 5)}));   // the sentinel took nothing

  CellMarkChanged(MakeCellAddr(9, 0, 5));   // J6 widens the rectangle and lands in row 5
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(9, 0, 5)), 1);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(8, 0, 5)), 0);
  ASSERT_EQ(ChangeRectGet(0, rect), 1);
  EXPECT_EQ(std::vector<uint16_t>(rect, rect + 4), (std::vector<uint16_t>{3, 5, 9, 7}));
  EXPECT_EQ(ChangeRectGet(1, rect), 0);

  ChangeMapsReset();
  EXPECT_EQ(ChangeRectGet(0, rect), 0);
  EXPECT_EQ(ChangeMapChangedWord(), 0);
}

// The other worksheet windows are repainted once after changes: the
// display hooks' question is answered yes once per batch of changes.
TEST_F(ChangeMapTest, EveryKindOfChangeAsksOnceForTheOtherWindowsRepaint) {
  SheetsChangedSinceRepaint();
  EXPECT_EQ(SheetsChangedSinceRepaint(), 0) << "nothing changed";
  const std::vector<void (*)()> changes = {
      [] { CellMarkChanged(MakeCellAddr(3, 1, 2)); },
      [] { CellBitmapSetRange(MakeCellAddr(0, 0, 0), MakeCellAddr(4, 0, 9)); },
      [] { SheetMarkChanged(7); },
  };
  for (size_t k = 0; k < changes.size(); ++k) {
    SCOPED_TRACE(k);
    changes[k]();
    changes[k]();
    EXPECT_EQ(SheetsChangedSinceRepaint(), 1);
    EXPECT_EQ(SheetsChangedSinceRepaint(), 0) << "asked once per batch";
  }
}

TEST_F(ChangeMapTest, RangesSetTheirColumnsBitByBit) {
  struct Case {
    unsigned c0, c1;
    std::vector<std::pair<int, uint8_t>> bytes;   // the bytes that are not 0
  };
  const Case cases[] = {
      {3, 5, {{0, 0x38}}},
      {0, 0, {{0, 0x01}}},
      {7, 8, {{0, 0x80}, {1, 0x01}}},
      {6, 17, {{0, 0xC0}, {1, 0xFF}, {2, 0x03}}},
      {255, 255, {{31, 0x80}}},
  };
  for (const Case& c : cases) {
    ChangeMapRowsClear();
    ChangeMapRowsTrack(2, 10, 3);   // rows 10-12 of sheet 2
    ChangeMapRowsTrack(3, 11, 1);
    CellBitmapSetRange(MakeCellAddr(c.c0, 2, 11), MakeCellAddr(c.c1, 2, 20));
    std::vector<uint8_t> want(32, 0);
    for (auto [i, v] : c.bytes) want[size_t(i)] = v;
    EXPECT_EQ(Mask(11, 2), want) << c.c0 << "-" << c.c1;
    EXPECT_EQ(Mask(12, 2), want) << c.c0 << "-" << c.c1;
    EXPECT_EQ(Mask(10, 2), std::vector<uint8_t>(32, 0)) << "row above the range";
    EXPECT_EQ(Mask(11, 3), std::vector<uint8_t>(32, 0)) << "sheet outside the range";
  }
  // Every sheet of the run widens its rectangle.
  ChangeMapsReset();
  CellBitmapSetRange(MakeCellAddr(1, 4, 2), MakeCellAddr(3, 6, 9));
  uint16_t rect[4];
  for (unsigned s = 4; s <= 6; ++s) {
    ASSERT_EQ(ChangeRectGet(s, rect), 1) << s;
    EXPECT_EQ(std::vector<uint16_t>(rect, rect + 4), (std::vector<uint16_t>{1, 2, 3, 9}));
  }
  EXPECT_EQ(ChangeRectGet(7, rect), 0);
}

// A list of changes sets the bits and widens the rectangles as the cells
// one by one do: rows read left to right in stretches that start and end
// inside and at the edges of a mask byte and reach the last column, rows
// not tracked, a second sheet, and cells in no order.
TEST_F(ChangeMapTest, AListOfChangesMarksAsTheCellsOneByOne) {
  std::vector<CellAddr> rows, scattered;
  for (unsigned r = 0; r < 6; ++r)
    for (const auto& [c0, c1] : {std::pair{3u, 21u}, {32u, 39u}, {40u, 40u}, {61u, 70u}, {250u, 255u}})
      for (unsigned c = c0; c <= c1; ++c) rows.push_back(MakeCellAddr(c, r == 4 ? 1 : 0, r));
  for (unsigned i = 0; i < 60; ++i) scattered.push_back(MakeCellAddr((i * 37) % 256, i % 2, (i * 5) % 7));
  for (int list = 0; list < 2; ++list) {
    const std::vector<CellAddr>& cells = list == 0 ? rows : scattered;
    std::vector<std::vector<uint8_t>> masks[2];
    std::vector<uint16_t> rects[2];
    for (int way = 0; way < 2; ++way) {
      ChangeMapRowsClear();
      ChangeMapsReset();
      ChangeMapRowsTrack(0, 0, 4);   // rows 0-3 of sheet 0; row 5 is not tracked
      ChangeMapRowsTrack(1, 4, 1);
      if (way == 0)
        for (CellAddr a : cells) CellMarkChanged(a);
      else
        CellMarksChangedList(cells.data(), unsigned(cells.size()));
      for (uint16_t row = 0; row < 4; ++row) masks[way].push_back(Mask(row, 0));
      masks[way].push_back(Mask(4, 1));
      for (unsigned sheet = 0; sheet < 2; ++sheet) {
        uint16_t rect[4] = {};
        rects[way].push_back(uint16_t(ChangeRectGet(sheet, rect)));
        rects[way].insert(rects[way].end(), rect, rect + 4);
      }
      EXPECT_EQ(ChangeMapChangedWord() & 1, 1);
    }
    EXPECT_EQ(masks[1], masks[0]);
    EXPECT_EQ(rects[1], rects[0]);
    // The stretches set what they cover, and only that.
    if (list == 0) {
      EXPECT_EQ(masks[1][0], (std::vector<uint8_t>{0xF8, 0xFF, 0x3F, 0, 0xFF, 0x01, 0, 0xE0, 0x7F, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFC}));
    }
  }
}

TEST_F(ChangeMapTest, RowShiftsMoveKeysAndFreeThoseThatWouldLeaveTheEdit) {
  struct Case {
    int editRow, count;
    std::vector<uint16_t> keys;
  };
  const Case cases[] = {
      {10, 2, {Key(0, 8), Key(0, 14), Key(1, 12)}},    // inserted: 12 moves to 14
      {10, -5, {Key(0, 8), Key(1, 12)}},               // deleted: 12 would move to 7
      {10, -2, {Key(0, 8), Key(0, 10), Key(1, 12)}},
      {12, 8200, {Key(0, 8), Key(1, 12)}},             // pushed off the sheet
  };
  for (const Case& c : cases) {
    ChangeMapRowsClear();
    ChangeMapRowsTrack(0, 8, 1);
    ChangeMapRowsTrack(0, 12, 1);
    ChangeMapRowsTrack(1, 12, 1);
    ChangeMapRowsShift(0, 0, c.editRow, c.count);
    EXPECT_EQ(Keys(), c.keys) << c.editRow << " " << c.count;
  }
  // A moved row keeps its mask.
  ChangeMapRowsClear();
  ChangeMapRowsTrack(0, 12, 1);
  CellMarkChanged(MakeCellAddr(4, 0, 12));
  ChangeMapRowsShift(0, 0, 10, 2);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(4, 0, 14)), 1);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(5, 0, 14)), 0);
}

TEST_F(ChangeMapTest, RowShiftsMoveTheRectangles) {
  struct Case {
    uint16_t first, last;   // rows of a rectangle over columns 2-3
    int editRow, count;
    uint16_t wantFirst, wantLast;
  };
  const Case cases[] = {
      {12, 20, 10, 2, 14, 22},
      {5, 20, 10, 2, 5, 22},
      {12, 20, 10, -5, 9, 15},    // the first row falls before the edit row
      {12, 13, 10, -5, 9, 9},
      {5, 8, 10, 2, 5, 10},       // the last row always moves
  };
  for (const Case& c : cases) {
    ChangeMapsReset();
    CellBitmapSetRange(MakeCellAddr(2, 0, c.first), MakeCellAddr(3, 0, c.last));
    ChangeMapRowsShift(0, 0, c.editRow, c.count);
    uint16_t rect[4];
    ASSERT_EQ(ChangeRectGet(0, rect), 1);
    EXPECT_EQ(rect[1], c.wantFirst) << c.first << ".." << c.last;
    EXPECT_EQ(rect[3], c.wantLast) << c.first << ".." << c.last;
    EXPECT_EQ(rect[0], 2);
    EXPECT_EQ(rect[2], 3);
  }
  // A sheet without changes counts as changed down its whole first column.
  ChangeMapsReset();
  ChangeMapRowsShift(1, 1, 10, 2);
  uint16_t rect[4];
  ASSERT_EQ(ChangeRectGet(1, rect), 1);
  EXPECT_EQ(std::vector<uint16_t>(rect, rect + 4), (std::vector<uint16_t>{0, 0, 0, 8191}));
  EXPECT_EQ(ChangeRectGet(0, rect), 0);
}

TEST_F(ChangeMapTest, ColumnShiftsMoveBitsAndMarkWhatTheyUncover) {
  auto bits = [](uint16_t row) {
    std::vector<int> on;
    for (int c = 0; c < 256; ++c)
      if (ChangeMapCellTest(MakeCellAddr(unsigned(c), 0, row))) on.push_back(c);
    return on;
  };
  struct Case {
    int edit, count;
    std::vector<int> want;
  };
  const Case cases[] = {
      {2, 2, {2, 3, 5, 6}},          // inserted at C: C and D are new
      {3, -1, {3, 255}},             // D deleted: E comes down, IV is uncovered
      {5, 1, {3, 4, 5}},             // after the marks: only the new column
  };
  for (const Case& c : cases) {
    ChangeMapRowsClear();
    ChangeMapRowsTrack(0, 1, 1);
    CellBitmapSetRange(MakeCellAddr(3, 0, 1), MakeCellAddr(4, 0, 1));
    ChangeMapColumnsShift(0, 0, c.edit, c.count);
    EXPECT_EQ(bits(1), c.want) << c.edit << " " << c.count;
  }
}

TEST_F(ChangeMapTest, BitSeeks) {
  uint8_t map[32] = {};
  EXPECT_EQ(BitmapSeekDown(map, 255), -1);
  EXPECT_EQ(BitmapSeekUp(map, 0), -1);
  map[0] = 0x10;   // bit 4
  map[5] = 0x02;   // bit 41
  struct Case {
    int bit, down, up;
  };
  const Case cases[] = {{0, -1, 4}, {4, 4, 4}, {5, 4, 41}, {41, 41, 41}, {42, 41, -1}, {255, 41, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(BitmapSeekDown(map, c.bit), c.down) << c.bit;
    EXPECT_EQ(BitmapSeekUp(map, c.bit), c.up) << c.bit;
  }
  SheetMarkChanged(7);
  EXPECT_EQ(BitmapSeekUp(ChangedSheetBitmap(), 0), 7);
  ChangedSheetBitmap()[0] = 0;
}

class EndSearchTest : public RefsTest {
 protected:
  void SetUp() override {
    RefsTest::SetUp();
    static const StandInFile files[] = {{0, 0, 3, "A.VW5", -1}, {1, 4, 6, "B.VW5", -1}};
    StandInFilesSet(files, 2);
    StandInCurrentFileSet(0);
  }
  static void Put(unsigned col, unsigned sheet, unsigned row) {
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, sheet, row), CellSlotFromPacked(kPackedZero)), 0);
  }
};

TEST_F(EndSearchTest, EndAndAnArrowFindTheEdgeOfTheBlock) {
  for (unsigned r = 5; r <= 9; ++r) Put(1, 0, r);   // B6..B10
  Put(1, 0, 20);                                    // B21
  for (unsigned c = 3; c <= 6; ++c) Put(c, 0, 2);   // D3..G3
  Put(0, 0, 2);                                     // A3
  for (unsigned s = 1; s <= 2; ++s) Put(7, s, 0);   // H1 of sheets 1-2
  struct Case {
    const char* what;
    int direction;
    CellAddr from, to;
  };
  const Case cases[] = {
      {"down from above the block", 2, MakeCellAddr(1, 0, 1), MakeCellAddr(1, 0, 5)},
      {"down from the block's first cell", 2, MakeCellAddr(1, 0, 5), MakeCellAddr(1, 0, 9)},
      {"down from inside", 2, MakeCellAddr(1, 0, 7), MakeCellAddr(1, 0, 9)},
      {"down from the block's last cell", 2, MakeCellAddr(1, 0, 9), MakeCellAddr(1, 0, 20)},
      {"down from the column's last cell", 2, MakeCellAddr(1, 0, 20), MakeCellAddr(1, 0, 8191)},
      {"down in an empty column", 2, MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 8191)},
      {"down from the last row", 2, MakeCellAddr(1, 0, 8191), MakeCellAddr(1, 0, 8191)},
      {"up from inside", 4, MakeCellAddr(1, 0, 8), MakeCellAddr(1, 0, 5)},
      {"up from below", 4, MakeCellAddr(1, 0, 15), MakeCellAddr(1, 0, 9)},
      {"up from above the block", 4, MakeCellAddr(1, 0, 3), MakeCellAddr(1, 0, 0)},
      {"up from the first row", 4, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)},
      {"right from an empty cell", 3, MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 2)},
      {"right inside the run", 3, MakeCellAddr(4, 0, 2), MakeCellAddr(6, 0, 2)},
      {"right from the run's end", 3, MakeCellAddr(6, 0, 2), MakeCellAddr(255, 0, 2)},
      {"left from beyond the run", 1, MakeCellAddr(200, 0, 2), MakeCellAddr(6, 0, 2)},
      {"left from the run's start", 1, MakeCellAddr(3, 0, 2), MakeCellAddr(0, 0, 2)},
      {"left from column A", 1, MakeCellAddr(0, 0, 2), MakeCellAddr(0, 0, 2)},
      {"next sheet from an empty one", 8, MakeCellAddr(7, 0, 0), MakeCellAddr(7, 1, 0)},
      {"next sheet inside", 8, MakeCellAddr(7, 1, 0), MakeCellAddr(7, 2, 0)},
      {"next sheet past the file's cells", 8, MakeCellAddr(7, 2, 0), MakeCellAddr(7, 3, 0)},
      {"previous sheet", 6, MakeCellAddr(7, 3, 0), MakeCellAddr(7, 2, 0)},
      {"previous sheet from the first", 6, MakeCellAddr(7, 0, 0), MakeCellAddr(7, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(CellFindBlockEdge(c.direction, c.from), c.to) << c.what;
}

TEST(Arith32, NeverTraps) {
  struct Case {
    int32_t a;
    int16_t b;
    int32_t quotient;
  };
  const Case cases[] = {
      {0, 0, 0},        {0, 7, 0},          {5, 0, 0x10000}, {-5, 0, 0x10000},
      {100, 7, 14},     {-100, 7, -14},     {100, -7, -14},  {INT32_MIN, -1, INT32_MIN},
      {70000, 2, 35000},
  };
  for (const Case& c : cases) EXPECT_EQ(Div32By16(c.a, c.b), c.quotient) << c.a << "/" << c.b;
  EXPECT_EQ(FixDiv16(1, 2), 32768);
  EXPECT_EQ(FixDiv16(-3, 4), -49152);
  EXPECT_EQ(FixDiv16(1, 0), 0x10000);
  EXPECT_EQ(Mul32By16(70000, -3), -210000);
  EXPECT_EQ(Mul32By16(0x40000000, 4), 0);   // the low 32 bits
  EXPECT_EQ(Abs32(-70000), 70000);
  EXPECT_EQ(g_abs32HighWord, 0xFFFE);
  EXPECT_EQ(Abs32(123), 123);
  EXPECT_EQ(g_abs32HighWord, 0);
}

TEST(Boxes, IntersectContainWiden) {
  uint16_t box[4] = {2, 3, 10, 8};   // rows 2-10, columns 3-8
  const uint16_t other[4] = {5, 0, 20, 4};
  EXPECT_EQ(BoxIntersect(box, other), 1);
  EXPECT_EQ(std::vector<uint16_t>(box, box + 4), (std::vector<uint16_t>{5, 3, 10, 4}));
  uint16_t apart[4] = {0, 0, 1, 1};
  EXPECT_EQ(BoxIntersect(apart, other), 0);

  const uint16_t outer[4] = {0, 0, 10, 10}, inner[4] = {1, 1, 10, 9}, poking[4] = {1, 1, 11, 9};
  EXPECT_EQ(BoxContains(outer, inner), 1);
  EXPECT_EQ(BoxContains(outer, poking), 0);

  uint16_t w[4] = {5, 5, 6, 6};
  EXPECT_EQ(BoxWidenReport(w, MakeCellAddr(5, 0, 5), MakeCellAddr(6, 0, 6)), 0);
  EXPECT_EQ(BoxWidenReport(w, MakeCellAddr(2, 0, 7), MakeCellAddr(6, 0, 9)), 1);
  EXPECT_EQ(std::vector<uint16_t>(w, w + 4), (std::vector<uint16_t>{5, 2, 9, 6}));

  BoundsRecord b{0xFFFFFFFFu, 0};
  BoxWiden(&b, MakeCellAddr(4, 2, 10), MakeCellAddr(5, 2, 12));
  EXPECT_EQ(b.first, MakeCellAddr(4, 2, 10));
  EXPECT_EQ(b.last, MakeCellAddr(5, 2, 12));
  BoxWiden(&b, MakeCellAddr(1, 3, 11), MakeCellAddr(9, 3, 11));
  EXPECT_EQ(b.first, MakeCellAddr(1, 2, 10));
  EXPECT_EQ(b.last, MakeCellAddr(9, 3, 12));

  EXPECT_EQ(BoxHasAddr(MakeCellAddr(4, 2, 10), 10, 12, 0x0201, 0x0305), 1);
  EXPECT_EQ(BoxHasAddr(MakeCellAddr(6, 2, 10), 10, 12, 0x0201, 0x0305), 0);
  EXPECT_EQ(BoxHasAddr(MakeCellAddr(4, 4, 10), 10, 12, 0x0201, 0x0305), 0);
  EXPECT_EQ(BoxHasAddr(MakeCellAddr(4, 2, 13), 10, 12, 0x0201, 0x0305), 0);
}

}  // namespace

namespace {
std::vector<int> MarkedSheets() {
  std::vector<int> out;
  for (int s = 0; s < 256; ++s)
    if ((ChangedSheetBitmap()[s >> 3] >> (s & 7)) & 1) out.push_back(s);
  return out;
}
void MarkOnly(std::initializer_list<int> sheets) {
  std::memset(ChangedSheetBitmap(), 0, kChangedSheetBitmapBytes);
  for (int s : sheets) SheetMarkChanged(s);
}
}  // namespace

TEST_F(ChangeMapTest, SheetRunsAreClearedAndAskedWithinTheLastSheet) {
  MarkOnly({3, 249, 250, 255});
  SheetBitsClear(250, 10);
  EXPECT_EQ(MarkedSheets(), (std::vector<int>{3, 249}));
  EXPECT_EQ(SheetBitsAny(0, 256), 1);
  EXPECT_EQ(SheetBitsAny(4, 245), 0);  // sheets 4 to 248
  EXPECT_EQ(SheetBitsAny(4, 246), 1);
  EXPECT_EQ(SheetBitsAny(250, 100), 0);
  SheetBitsClear(0, 256);
  EXPECT_EQ(SheetBitsAny(0, 256), 0);
}

TEST_F(ChangeMapTest, SheetBitsFollowInsertedAndDeletedSheets) {
  struct Case {
    std::vector<int> before;
    int at, count;
    std::vector<int> after;
  } cases[] = {
      {{3}, 2, 1, {4}},
      {{4}, 2, -1, {3}},
      {{3}, 3, -1, {}},
      {{0, 255}, 0, 2, {2}},            // the last sheet falls off the end
      {{1, 2, 5}, 1, -2, {3}},          // both deleted sheets' bits go
      {{7}, 7, 0, {7}},
      {{10, 20}, 15, 3, {10, 23}},
  };
  for (const Case& c : cases) {
    std::memset(ChangedSheetBitmap(), 0, kChangedSheetBitmapBytes);
    for (int s : c.before) SheetMarkChanged(s);
    SheetBitsShift(c.at, c.count);
    EXPECT_EQ(MarkedSheets(), c.after) << "at " << c.at << " count " << c.count;
  }
}
