// The cell store: record layout on the first store, runs by the eight-row
// rule, removal, lookups outside the records, walks, tidy, marks, queries,
// and a randomised comparison with a plain map.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <win/kernel.h>

#include <algorithm>

#include "cellstore.h"
#include "cellstore_internal.h"
#include "engine_deps.h"
#include "engine_test_util.h"
#include "pool.h"
#include "undo.h"
#include "valstack.h"

namespace {

class CellStore : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMode(kArithModeCoprocessor);
    CellStoreInit();
  }
  void TearDown() override {
    VsDropMany(VsDepth());
    CellStoreClearAll();
  }
  static CellSlot Num(long double v) { return CellSlotFromPacked(EncodePackedNumber(v)); }
  static void Put(unsigned col, unsigned sheet, unsigned row, long double v = 1) {
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, sheet, row), Num(v)), 0);
  }
  static RowBlock* Block(unsigned sheet, unsigned col, unsigned blk) {
    return CellColumnBlock(CellColumnDesc(sheet, col), blk);
  }
  static void Range(uint8_t d[10], CellAddr s, CellAddr e) {
    d[0] = 15;
    d[1] = 255;
    std::memcpy(d + 2, &s, 4);
    std::memcpy(d + 6, &e, 4);
  }
};

TEST_F(CellStore, FirstCellAtColumn200Row8191) {
  Put(200, 3, 8191);
  SheetCellRecord* r = g_sheetCellTable[3].record;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->highestColumn, 207);
  EXPECT_EQ(r->zero, 0);
  EXPECT_EQ(CellSheetHighestColumn(3), 207);
  EXPECT_EQ(CellHighestSheetWithRecord(), 3);
  ColumnDesc* d = CellColumnDesc(3, 200);
  EXPECT_EQ(d->highestBlock, 15);
  EXPECT_EQ(d->highestRow, 8191);
  EXPECT_EQ(d->flags & kColHasSlots, kColHasSlots);
  RowBlock* b = Block(3, 200, 15);
  EXPECT_EQ(b->first, 8184);
  EXPECT_EQ(b->count, 8);
  for (unsigned k = 0; k < 15; ++k) EXPECT_EQ(Block(3, 200, k)->count, 0);
  EXPECT_EQ(CellColumnDesc(3, 199)->highestBlock, 0);
  EXPECT_EQ(CellColumnDesc(3, 199)->highestRow, kNoRow);
  EXPECT_EQ(CellFind(MakeCellAddr(200, 3, 8191)), Num(1));
  EXPECT_EQ(CellFind(MakeCellAddr(200, 3, 8190)), 0u);
  EXPECT_EQ(CellFind(MakeCellAddr(201, 3, 8191)), 0u);
  EXPECT_EQ(CellFind(MakeCellAddr(208, 3, 8191)), 0u);  // beyond the highest column
  EXPECT_EQ(CellFind(MakeCellAddr(200, 2, 8191)), 0u);  // a sheet without record
  EXPECT_EQ(CellFind(MakeCellAddr(199, 3, 700)), 0u);   // a block beyond the array
  EXPECT_EQ(CellFind(MakeCellAddr(200, 3, 9000)), 0u);  // no such row
  // The mark group of columns 200-207 covers the run's rows.
  RecalcMarks* m = CellRecordMarks(r, 25);
  EXPECT_EQ(m->first, 8184);
  EXPECT_EQ(m->count, 8);
}

TEST_F(CellStore, RunsGrowByTheEightRowRule) {
  Put(4, 0, 0);
  Put(4, 0, 700);
  EXPECT_EQ(Block(0, 4, 0)->first, 0);
  EXPECT_EQ(Block(0, 4, 0)->count, 8);
  EXPECT_EQ(Block(0, 4, 1)->first, 696);
  EXPECT_EQ(Block(0, 4, 1)->count, 8);
  Put(4, 0, 20, 2);
  EXPECT_EQ(Block(0, 4, 0)->first, 0);
  EXPECT_EQ(Block(0, 4, 0)->count, 24);
  Put(4, 0, 690, 3);
  EXPECT_EQ(Block(0, 4, 1)->first, 688);
  EXPECT_EQ(Block(0, 4, 1)->count, 16);
  EXPECT_EQ(CellFind(MakeCellAddr(4, 0, 700)), Num(1));
  EXPECT_EQ(CellFind(MakeCellAddr(4, 0, 20)), Num(2));
  EXPECT_EQ(CellFind(MakeCellAddr(4, 0, 690)), Num(3));
  // Growing the record keeps every cell: a new column group and a longer
  // block array for another column.
  Put(70, 0, 5000, 4);
  Put(3, 0, 4000, 5);
  EXPECT_EQ(CellFind(MakeCellAddr(4, 0, 700)), Num(1));
  EXPECT_EQ(CellFind(MakeCellAddr(70, 0, 5000)), Num(4));
  EXPECT_EQ(CellFind(MakeCellAddr(3, 0, 4000)), Num(5));
  EXPECT_EQ(g_sheetCellTable[0].record->highestColumn, 71);
}

TEST_F(CellStore, RemovalLowersTheHighestRow) {
  Put(2, 0, 5, 5);
  Put(2, 0, 20, 20);
  Put(2, 0, 700, 700 % 256);
  EXPECT_EQ(CellSlotRemove(MakeCellAddr(2, 0, 700), 0), Num(700 % 256));
  EXPECT_EQ(CellColumnDesc(0, 2)->highestRow, 20);
  EXPECT_EQ(CellColumnDesc(0, 2)->flags & kColNeedsTidy, kColNeedsTidy);
  EXPECT_EQ(CellSlotRemove(MakeCellAddr(2, 0, 700), 0), 0u);
  CellSlotRemove(MakeCellAddr(2, 0, 20), 0);
  EXPECT_EQ(CellColumnDesc(0, 2)->highestRow, 5);
  CellSlotRemove(MakeCellAddr(2, 0, 5), 1);
  EXPECT_EQ(CellColumnDesc(0, 2)->highestRow, kNoRow);
  // With the tidy flag an emptied column gives its arrays back at once.
  EXPECT_EQ(Block(0, 2, 0)->count, 0);
  EXPECT_EQ(Block(0, 2, 1)->count, 0);
}

TEST_F(CellStore, NumbersPackedOrBodied) {
  struct Case {
    long double v;
    uint8_t type;
  } cases[] = {{0, kCellPacked}, {0.5L, kCellPacked}, {0.05L, kCellPacked}, {16383, kCellPacked},
               {1.0L / 3, kCellNumber}, {16384, kCellNumber}, {1e30L, kCellNumber}};
  unsigned row = 0;
  for (const Case& c : cases) {
    CellAddr a = MakeCellAddr(0, 0, row++);
    uint16_t w = EncodePackedNumber(c.v);
    CellSlot s;
    if (w) {
      s = CellSlotFromPacked(w);
    } else {
      void* body = CellBodyAlloc(0, kNumberBodySize, kCellNumber);
      ASSERT_NE(body, nullptr);
      std::memcpy(body, &c.v, kNumberBodySize);
      s = CellSlotFromBody(body);
    }
    ASSERT_EQ(CellSlotInsert(a, s), 0);
    EXPECT_EQ(CellSlotType(CellFind(a)), c.type) << c.v;
    CellPushValueAt(a);
    EXPECT_TRUE(SameBits(PopNumber(), c.v)) << c.v;
  }
  EXPECT_EQ(CellSlotFromPacked(EncodePackedNumber(0)) & 0xFFFF, 13u);
  void* label = CellBodyAlloc(0, 4, kCellLabel);
  std::memcpy(label, "'ab", 4);
  EXPECT_EQ(CellBodySize(label), 4);
  EXPECT_EQ(CellSlotTypeRemember(CellSlotFromBody(label)), kCellLabel);
  EXPECT_EQ(CellLastBody(), label);
  CellBodyFree(label);
}

// Bodies spread over many segments of several sheets' pools: each slot is
// the body's 32-bit far form, gives the body back, and never reads as a
// packed number.
TEST_F(CellStore, BodySlotsAreFarFormsOfTheirBodies) {
  std::vector<std::pair<CellSlot, void*>> made;
  for (unsigned i = 0; i < 40000; ++i) {
    const unsigned sheet = i % 3 * 100;
    void* body = CellBodyAlloc(sheet, kNumberBodySize, kCellNumber);
    ASSERT_NE(body, nullptr);
    const long double v = 1.0L / (i + 3);
    std::memcpy(body, &v, kNumberBodySize);
    const CellSlot s = CellSlotFromBody(body);
    ASSERT_FALSE(CellSlotIsPacked(s)) << i;
    ASSERT_NE(s, 0u);
    ASSERT_EQ(CellSlotBody(s), body) << i;
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(i / kRowCount, sheet, i % kRowCount), s), 0);
    made.emplace_back(s, body);
  }
  std::set<unsigned> segments;
  for (const auto& [s, body] : made) segments.insert(s >> 16);
  EXPECT_GT(segments.size(), 10u) << "the bodies must span many segments";
  for (unsigned i = 0; i < made.size(); i += 997) {
    const CellAddr a = MakeCellAddr(i / kRowCount, i % 3 * 100, i % kRowCount);
    EXPECT_EQ(CellFind(a), made[i].first);
    CellPushValueAt(a);
    EXPECT_TRUE(SameBits(PopNumber(), 1.0L / (i + 3))) << i;
  }
  EXPECT_EQ(CellSlotBody(0), nullptr);
}

struct Visit {
  std::vector<CellAddr> seen;
  int stopAfter = -1;
  int answer = 0;
};
int Record(CellAddr a, CellSlot, void* ctx) {
  auto* v = static_cast<Visit*>(ctx);
  v->seen.push_back(a);
  if (int(v->seen.size()) == v->stopAfter) return v->answer;
  return 0;
}

TEST_F(CellStore, WalksInColumnAndRowOrder) {
  Put(0, 1, 10);
  Put(0, 1, 600);
  Put(1, 1, 3);
  Put(1, 1, 10);
  Put(9, 1, 0);
  auto* f = static_cast<FormulaCellHeader*>(CellBodyAlloc(1, sizeof(FormulaCellHeader), kCellFormula));
  std::memset(f, 0, sizeof *f);
  ASSERT_EQ(CellSlotInsert(MakeCellAddr(9, 1, 10), CellSlotFromBody(f)), 0);

  Visit cols;
  EXPECT_EQ(SheetCellWalk(1, 0, 0, Record, &cols), 0);
  std::vector<CellAddr> wantCols = {MakeCellAddr(0, 1, 10), MakeCellAddr(0, 1, 600), MakeCellAddr(1, 1, 3),
                                    MakeCellAddr(1, 1, 10), MakeCellAddr(9, 1, 0), MakeCellAddr(9, 1, 10)};
  EXPECT_EQ(cols.seen, wantCols);

  Visit rows;
  EXPECT_EQ(SheetCellWalk(1, 1, 0, Record, &rows), 0);
  std::vector<CellAddr> wantRows = {MakeCellAddr(9, 1, 0),  MakeCellAddr(1, 1, 3), MakeCellAddr(0, 1, 10),
                                    MakeCellAddr(1, 1, 10), MakeCellAddr(9, 1, 10), MakeCellAddr(0, 1, 600)};
  EXPECT_EQ(rows.seen, wantRows);

  Visit formulas;
  SheetCellWalk(1, 0, kWalkFormulasOnly, Record, &formulas);
  EXPECT_EQ(formulas.seen, std::vector<CellAddr>{MakeCellAddr(9, 1, 10)});

  // A stopping callback result comes back; resuming goes on after the cell.
  for (int rowOrder = 0; rowOrder < 2; ++rowOrder) {
    Visit part;
    part.stopAfter = 2;
    part.answer = 7;
    EXPECT_EQ(SheetCellWalk(1, rowOrder, 0, Record, &part), 7);
    part.stopAfter = -1;
    EXPECT_EQ(SheetCellWalk(1, rowOrder, kWalkResume, Record, &part), 0);
    EXPECT_EQ(part.seen, rowOrder ? wantRows : wantCols);
  }

  // Time-sliced: a passed deadline ends the walk after each step with 1.
  g_recalcDeadline = GetTickCount() - 1;
  Visit sliced;
  int rounds = 0;
  int rc = SheetCellWalk(1, 0, kWalkTimeSliced, Record, &sliced);
  while (rc == 1 && rounds < 20) {
    ++rounds;
    rc = SheetCellWalk(1, 0, kWalkTimeSliced | kWalkResume, Record, &sliced);
  }
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(sliced.seen, wantCols);
  EXPECT_GE(rounds, 5);

  Visit rsliced;
  rounds = 0;
  rc = SheetCellWalk(1, 1, kWalkTimeSliced, Record, &rsliced);
  while (rc == 1 && rounds < 20) {
    ++rounds;
    rc = SheetCellWalk(1, 1, kWalkTimeSliced | kWalkResume, Record, &rsliced);
  }
  EXPECT_EQ(rsliced.seen, wantRows);
  EXPECT_EQ(rounds, 3);  // rows 0, 3, 10, 600: a stop after each row but the last
  g_recalcDeadline = 0;
}

TEST_F(CellStore, RangeWalksAndValuePushes) {
  for (unsigned c = 0; c < 4; ++c)
    for (unsigned r = 0; r < 4; ++r) Put(c, 2, r, c * 10 + r);
  Put(1, 3, 1, 99);
  uint8_t d[10];
  Range(d, MakeCellAddr(1, 2, 1), MakeCellAddr(2, 3, 2));
  Visit v;
  EXPECT_EQ(RangeCellWalk(d, 0, Record, &v), 0);
  std::vector<CellAddr> want = {MakeCellAddr(1, 2, 1), MakeCellAddr(1, 2, 2), MakeCellAddr(2, 2, 1),
                                MakeCellAddr(2, 2, 2), MakeCellAddr(1, 3, 1)};
  EXPECT_EQ(v.seen, want);

  uint32_t before = g_cellsPushedCount;
  CellRangeWalkPush(d, 0, nullptr, nullptr, 2);
  EXPECT_EQ(g_cellsPushedCount - before, 5u);
  EXPECT_EQ(VsDepth(), 5);
  EXPECT_EQ(PopNumber(), 99);
  EXPECT_EQ(PopNumber(), 22);
  VsDropMany(3);
}

TEST_F(CellStore, TidyTrimsAndReleasesRuns) {
  for (unsigned r = 0; r <= 40; ++r) Put(0, 0, r, r);
  for (unsigned r = 0; r <= 15; ++r) CellSlotRemove(MakeCellAddr(0, 0, r), 0);
  for (unsigned r = 33; r <= 40; ++r) CellSlotRemove(MakeCellAddr(0, 0, r), 0);
  EXPECT_EQ(Block(0, 0, 0)->count, 48);
  EXPECT_EQ(CellStoreTidyNow(), 0);
  EXPECT_EQ(Block(0, 0, 0)->first, 16);
  EXPECT_EQ(Block(0, 0, 0)->count, 24);
  EXPECT_EQ(CellColumnDesc(0, 0)->flags & kColNeedsTidy, 0);
  for (unsigned r = 16; r <= 32; ++r) EXPECT_EQ(CellFind(MakeCellAddr(0, 0, r)), Num(r));
  for (unsigned r = 16; r <= 32; ++r) CellSlotRemove(MakeCellAddr(0, 0, r), 0);
  CellStoreTidyTask(11);
  CellStoreTidyTask(11);
  EXPECT_EQ(Block(0, 0, 0)->count, 0);
  EXPECT_EQ(CellColumnDesc(0, 0)->flags & kColHasSlots, 0);
  EXPECT_EQ(g_cellTidyRequests, 0);
}

TEST_F(CellStore, TidyHandsOldArraysToTheUndoJournal) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoJournalHead();
  for (unsigned r = 0; r < 16; ++r) Put(5, 0, r, r);
  for (unsigned r = 0; r < 8; ++r) CellSlotRemove(MakeCellAddr(5, 0, r), 0);
  int before = UndoEntryCount();
  ASSERT_TRUE(UndoRecording());
  EXPECT_EQ(CellStoreTidyNow(), 0);
  EXPECT_EQ(UndoEntryCount(), before + 2);  // the run header (kind 63) and the deferred free
  EXPECT_EQ(Block(0, 5, 0)->first, 8);
  EXPECT_EQ(CellFind(MakeCellAddr(5, 0, 9)), Num(9));
  UndoShutdown();
}

TEST_F(CellStore, MarkBits) {
  Put(9, 0, 3);
  Put(12, 0, 4);
  CellMarkSet(MakeCellAddr(9, 0, 3));
  CellMarkCacheClear();
  EXPECT_EQ(CellMarkTest(MakeCellAddr(9, 0, 3)), 1);
  EXPECT_EQ(CellMarkTest(MakeCellAddr(12, 0, 4)), 0);
  EXPECT_EQ(CellMarkTest(MakeCellAddr(10, 0, 3)), 0);
  uint8_t box[10];
  Range(box, MakeCellAddr(8, 0, 0), MakeCellAddr(9, 0, 5));
  EXPECT_EQ(CellMarkTestBox(box), 1);
  Range(box, MakeCellAddr(10, 0, 0), MakeCellAddr(15, 0, 7));
  EXPECT_EQ(CellMarkTestBox(box), 0);
  CellMarkSetBox(box);
  EXPECT_EQ(CellMarkTest(MakeCellAddr(12, 0, 4)), 1);
  CellMarksClearAll();
  EXPECT_EQ(CellMarkTest(MakeCellAddr(9, 0, 3)), 0);
  EXPECT_EQ(CellMarkTest(MakeCellAddr(12, 0, 4)), 0);
  EXPECT_EQ(CellMarkTestBox(box), 0);
}

// Marking a list of cells leaves what marking them one by one leaves: the
// bits, the columns' mark flags and the last mark remembered, over repeats,
// columns taking turns, a row outside its mark group's rows, a column past
// the record's last one, a sheet without a record, and rows read left to
// right across mark groups, within a group out of order, into a row the
// group's marks do not reach and past the record's columns.
TEST_F(CellStore, MarksOfAListMatchMarksOneByOne) {
  std::vector<CellAddr> list = {MakeCellAddr(9, 0, 3),   MakeCellAddr(9, 0, 4),  MakeCellAddr(12, 0, 4),
                                MakeCellAddr(9, 0, 3),   MakeCellAddr(9, 0, 60000), MakeCellAddr(1, 1, 0),
                                MakeCellAddr(200, 0, 2), MakeCellAddr(0, 7, 1),  MakeCellAddr(12, 0, 20),
                                MakeCellAddr(13, 0, 4),  MakeCellAddr(9, 0, 60000)};
  for (unsigned col = 5; col < 21; ++col) list.push_back(MakeCellAddr(col, 0, 2));
  for (unsigned col : {15u, 8u, 11u, 8u, 3u, 2u}) list.push_back(MakeCellAddr(col, 0, 5));
  for (unsigned col = 6; col < 12; ++col) list.push_back(MakeCellAddr(col, 0, 23));
  for (unsigned col = 12; col < 20; ++col) list.push_back(MakeCellAddr(col, 0, 1000));
  for (unsigned col = 0; col < 3; ++col) list.push_back(MakeCellAddr(col, 1, 7));
  for (unsigned col = 14; col < 30; ++col) list.push_back(MakeCellAddr(col, 0, 9));
  list.push_back(MakeCellAddr(9, 0, 60000));
  std::vector<int> seen[2];
  for (int way = 0; way < 2; ++way) {
    CellStoreClearAll();
    CellStoreInit();
    Put(9, 0, 3);
    Put(9, 0, 4);
    Put(12, 0, 4);
    Put(12, 0, 20);
    Put(13, 0, 1);
    Put(1, 1, 0);
    if (way == 0)
      for (CellAddr a : list) CellMarkSet(a);
    else
      CellMarkSetList(list.data(), unsigned(list.size()));
    std::vector<int>& t = seen[way];
    // The last mark remembered answers before the bits.
    t.push_back(CellMarkTest(MakeCellAddr(9, 0, 60000)));
    CellMarkCacheClear();
    for (unsigned sheet : {0u, 1u, 7u})
      for (unsigned col = 0; col < 16; ++col) {
        ColumnDesc* d = CellColumnDesc(sheet, col);
        t.push_back(d ? d->flags & kColHasMarks : -1);
        for (unsigned row = 0; row < 24; ++row) t.push_back(CellMarkTest(MakeCellAddr(col, sheet, row)));
      }
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[1][0], 1);
  CellMarkSetList(list.data(), 0);
}

// The whole of a sheet's store as numbers: the record's size and columns,
// each column's descriptor, each block's run with every slot it holds and
// the class of its array, and each mark group's run.
std::vector<long long> StoreShape(unsigned sheet) {
  std::vector<long long> t;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  if (!r) return t;
  t.push_back(r->totalSize);
  t.push_back(r->highestColumn);
  for (unsigned c = 0; c <= r->highestColumn; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    t.insert(t.end(), {-1, c, d->highestRow, d->highestBlock, d->flags});
    for (unsigned k = 0; k <= d->highestBlock; ++k) {
      RowBlock* b = CellColumnBlock(d, k);
      const uint16_t first = b->first, count = b->count;
      t.insert(t.end(), {-2, k, first, count, (long long)cs_detail::RunBytes(count, sizeof(CellSlot))});
      for (unsigned i = 0; i < count; ++i) t.push_back((long long)CellSlotLoad(b->slots, i));
    }
  }
  for (unsigned g = 0; g <= r->highestColumn / 8u; ++g) {
    RecalcMarks* m = CellRecordMarks(r, g);
    t.insert(t.end(), {-3, g, m->first, m->count});
  }
  return t;
}

// Storing a list of cells leaves the store storing them one by one leaves:
// the same runs, arrays, blocks, record and mark runs, the same answers and
// the same tidy requests, for rows filled row by row across a block's end
// and past the record's columns, columns filled downward and upward, cells
// of two sheets taking turns, cells given twice, cells already held, a row
// out of range, and lists cut anywhere.
TEST_F(CellStore, ListOfFreshCellsMatchesOneByOne) {
  struct Case {
    const char* name;
    std::vector<CellAddr> cells;
  };
  std::vector<Case> cases;
  {
    Case c{"row by row across a block's end", {}};
    for (unsigned row = 490; row < 540; ++row)
      for (unsigned col = 0; col < 256; ++col) c.cells.push_back(MakeCellAddr(col, 0, row));
    cases.push_back(c);
  }
  {
    Case c{"columns downward, then upward", {}};
    for (unsigned row = 0; row < 1100; ++row)
      for (unsigned col = 3; col < 5; ++col) c.cells.push_back(MakeCellAddr(col, 0, row));
    for (int row = 3000; row >= 1500; --row) c.cells.push_back(MakeCellAddr(40, 0, unsigned(row)));
    cases.push_back(c);
  }
  {
    Case c{"two sheets taking turns, repeats and held cells", {}};
    std::mt19937 g(11);
    for (int i = 0; i < 4000; ++i) {
      CellAddr a = MakeCellAddr(g() % 40, (i / 3) % 2 ? 2 : 0, g() % 1500);
      if (i % 97 == 5) a = c.cells.back();
      c.cells.push_back(a);
    }
    cases.push_back(c);
  }
  {
    // Column 3 holds every third row from 64 on, column 41 row 2,000.
    Case c{"rows left to right over held cells, gaps and the last column", {}};
    for (unsigned row = 60; row < 90; ++row)
      for (unsigned col = 0; col < 50; ++col)
        if (col % 17 != 16 || row % 2) c.cells.push_back(MakeCellAddr(col, 0, row));
    for (unsigned row = 1990; row < 2010; ++row)
      for (unsigned col = 36; col < 46; ++col) c.cells.push_back(MakeCellAddr(col, 0, row));
    for (unsigned row = 100; row < 120; ++row) {
      for (unsigned col = 250; col < 256; ++col) c.cells.push_back(MakeCellAddr(col, 0, row));
      for (unsigned col = 0; col < 4; ++col) c.cells.push_back(MakeCellAddr(col, 0, row + 1));
    }
    for (unsigned row = 0; row < 16; ++row)
      for (unsigned col = 5; col < 12; ++col) c.cells.push_back(MakeCellAddr(col, row % 2 ? 2 : 0, 300 + row / 2));
    cases.push_back(c);
  }
  {
    Case c{"a row out of range", {}};
    for (unsigned row = 0; row < 30; ++row) c.cells.push_back(MakeCellAddr(row % 9, 0, row));
    c.cells.push_back(MakeCellAddr(1, 0, 9000));
    for (unsigned row = 30; row < 60; ++row) c.cells.push_back(MakeCellAddr(row % 9, 0, row));
    cases.push_back(c);
  }
  const unsigned cuts[] = {1, 7, 64, 128, 100000};
  for (const Case& c : cases) {
    for (unsigned cut : cuts) {
      SCOPED_TRACE(std::string(c.name) + ", lists of " + std::to_string(cut));
      std::vector<long long> seen[2];
      for (int way = 0; way < 2; ++way) {
        CellStoreClearAll();
        CellStoreInit();
        // Held cells, and a run the tidy trimmed.
        for (unsigned row = 0; row < 200; row += 3) Put(3, 0, row, row);
        for (unsigned row = 0; row < 64; ++row) CellSlotRemove(MakeCellAddr(3, 0, row), 0);
        ASSERT_EQ(CellStoreTidyNow(), 0);
        Put(41, 0, 2000);
        g_cellTidyRequests = 65500;   // the count wraps on the way
        std::vector<long long>& t = seen[way];
        std::vector<CellSlot> slots;
        for (size_t i = 0; i < c.cells.size(); ++i) slots.push_back(Num(double(i % 16000)));
        if (way == 0) {
          for (size_t i = 0; i < c.cells.size(); ++i) t.push_back(CellSlotInsertFresh(c.cells[i], slots[i]));
        } else {
          for (size_t at = 0; at < c.cells.size();) {
            const unsigned n = unsigned(std::min<size_t>(cut, c.cells.size() - at));
            int outcome = -1;
            const unsigned done = CellSlotsInsertFresh(&c.cells[at], &slots[at], n, &outcome);
            ASSERT_LE(done, n);
            for (unsigned k = 0; k < done; ++k) t.push_back(0);
            at += done;
            if (done < n) {
              ASSERT_NE(outcome, 0);
              t.push_back(outcome);
              ++at;
            } else {
              ASSERT_EQ(outcome, 0);
            }
          }
        }
        t.push_back(-9);
        t.push_back(g_cellTidyRequests);
        for (unsigned sheet : {0u, 2u}) {
          std::vector<long long> shape = StoreShape(sheet);
          t.insert(t.end(), shape.begin(), shape.end());
        }
        EXPECT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      }
      ASSERT_EQ(seen[0], seen[1]);
    }
  }
  int outcome = -1;
  EXPECT_EQ(CellSlotsInsertFresh(nullptr, nullptr, 0, &outcome), 0u);
  EXPECT_EQ(outcome, 0);
}

// Memory running out part-way through a list stops it at a cell with 1:
// the cells before it are stored and the rest are not; the pool stays
// whole, and the list taken up again after it ends as one by one ends.
TEST_F(CellStore, ListOfFreshCellsWhereMemoryRunsOut) {
  std::vector<CellAddr> cells;
  std::vector<CellSlot> slots;
  for (unsigned row = 500; row < 540; ++row)
    for (unsigned col = 0; col < 64; ++col) {
      cells.push_back(MakeCellAddr(col, 0, row));
      slots.push_back(Num(row % 100 + col));
    }
  CellStoreClearAll();
  CellStoreInit();
  for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(CellSlotInsertFresh(cells[i], slots[i]), 0);
  const std::vector<long long> oneByOne = StoreShape(0);
  unsigned partway = 0;
  for (int n = 0; n < 60; n += 3) {
    CellStoreClearAll();
    CellStoreInit();
    KernelTestFailAllocAfter(n);
    int outcome = -1;
    const unsigned done = CellSlotsInsertFresh(cells.data(), slots.data(), unsigned(cells.size()), &outcome);
    KernelTestFailAllocAfter(-1);
    if (done == cells.size()) {
      EXPECT_EQ(outcome, 0);
    } else {
      EXPECT_EQ(outcome, 1);
      if (done > 0) ++partway;
      for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(CellFind(cells[i]), i < done ? slots[i] : 0) << i;
      if (uint16_t pool = g_sheetCellTable[0].poolId) {
        EXPECT_EQ(PoolVerify(pool), 0);
      }
      const unsigned rest = CellSlotsInsertFresh(&cells[done], &slots[done], unsigned(cells.size() - done), &outcome);
      EXPECT_EQ(rest, cells.size() - done);
    }
    EXPECT_EQ(StoreShape(0), oneByOne) << "failing after " << n;
  }
  EXPECT_GT(partway, 2u);
}

// n tidy requests at once count and ask for the tidy as n requests one by
// one do, the count wrapping or not, in the foreground and the background.
TEST_F(CellStore, TidyRequestsAtOnceMatchOneByOne) {
  const uint16_t starts[] = {0, 1, 100, 65535, 65500, 65472, 65473};
  const unsigned counts[] = {1, 2, 63, 64, 128};
  const uint16_t savedBackground = g_recalcBackground;
  for (uint16_t background : {uint16_t(0), uint16_t(1)})
    for (uint16_t start : starts)
      for (unsigned n : counts) {
        uint16_t asked[2][2], count[2];
        for (int way = 0; way < 2; ++way) {
          g_recalcBackground = background;
          uint16_t* sliced = RequestTask(kTaskTidySliced);
          uint16_t* now = RequestTask(kTaskTidyNow);
          *sliced = *now = 0;
          g_cellTidyRequests = start;
          if (way == 0)
            for (unsigned k = 0; k < n; ++k) CellStoreTidyRequest();
          else
            cs_detail::TidyRequests(n);
          asked[way][0] = *sliced;
          asked[way][1] = *now;
          count[way] = g_cellTidyRequests;
        }
        EXPECT_EQ(count[0], count[1]) << start << " + " << n;
        EXPECT_EQ(asked[0][0], asked[1][0]) << start << " + " << n;
        EXPECT_EQ(asked[0][1], asked[1][1]) << start << " + " << n;
      }
  g_recalcBackground = savedBackground;
  g_cellTidyRequests = 0;
}

TEST_F(CellStore, Queries) {
  Put(3, 5, 10);
  Put(7, 5, 2);
  Put(7, 5, 12);
  Put(0, 9, 0);
  EXPECT_EQ(CellNextSheetWithRecord(0), 5);
  EXPECT_EQ(CellNextSheetWithRecord(6), 9);
  EXPECT_EQ(CellNextSheetWithRecord(10), 256);
  EXPECT_EQ(CellFirstUsedColumn(5, 0, 255), 3);
  EXPECT_EQ(CellCurrentColumn(), CellColumnDesc(5, 3));
  EXPECT_EQ(CellFirstUsedColumn(5, 4, 255), 7);
  EXPECT_EQ(CellFirstUsedColumn(5, 8, 255), 0xFFFF);
  EXPECT_EQ(CellLastUsedColumn(5, 6, 0), 3);
  uint16_t row = 2;
  EXPECT_EQ(CellNextInColumn(5, 7, &row, 0), 1);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(CellNextInColumn(5, 7, &row, 0), 0);
  row = 1;
  EXPECT_EQ(CellNextInColumn(5, 7, &row, kSeekEmpty), 1);
  EXPECT_EQ(row, 3);
  // Formulas only, and labels counted as empty.
  auto* f = static_cast<FormulaCellHeader*>(CellBodyAlloc(5, sizeof(FormulaCellHeader), kCellFormula));
  std::memset(f, 0, sizeof *f);
  ASSERT_EQ(CellSlotInsert(MakeCellAddr(7, 5, 30), CellSlotFromBody(f)), 0);
  char* label = static_cast<char*>(CellBodyAlloc(5, 3, kCellLabel));
  std::memcpy(label, "'a", 3);
  ASSERT_EQ(CellSlotInsert(MakeCellAddr(7, 5, 13), CellSlotFromBody(label)), 0);
  row = 2;
  EXPECT_EQ(CellNextInColumn(5, 7, &row, kSeekFormulasOnly), 1);
  EXPECT_EQ(row, 30);
  row = 12;
  EXPECT_EQ(CellNextInColumn(5, 7, &row, kSeekEmpty | kSeekLabelsAsEmpty), 1);
  EXPECT_EQ(row, 13);
  row = 12;
  EXPECT_EQ(CellNextInColumn(5, 7, &row, kSeekEmpty), 1);
  EXPECT_EQ(row, 14);
  uint16_t col = 0;
  EXPECT_NE(CellRowNext(5, 10, &col, 255), 0u);
  EXPECT_EQ(col, 3);
  col = 255;
  EXPECT_NE(CellRowPrev(5, 12, &col, 0), 0u);
  EXPECT_EQ(col, 7);
  uint16_t last;
  EXPECT_EQ(CellSheetHighestRow(5, &last), 30);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(CellSheetHighestColumn(4), 0xFFFF);
  // Two sheets of one file share the file's pool.
  EXPECT_EQ(g_sheetCellTable[5].poolId, g_sheetCellTable[9].poolId);
  EXPECT_EQ(*FileTableCellPoolId(0), g_sheetCellTable[5].poolId);
}

TEST_F(CellStore, SwitchingToAnotherTable) {
  Put(1, 0, 1, 42);
  static SheetCellTableEntry other[kSheetCount];
  SheetCellTableEntry* saved = CellStoreSwitch(other);
  EXPECT_EQ(g_cellStoreSwitched, 1);
  EXPECT_EQ(CellFind(MakeCellAddr(1, 0, 1)), 0u);
  CellStoreSwitchBack(saved);
  EXPECT_EQ(g_cellStoreSwitched, 0);
  EXPECT_EQ(CellFind(MakeCellAddr(1, 0, 1)), Num(42));
}

// Random stores and removals against a map; every lookup and both walks
// must agree with it, before and after tidying.
TEST_F(CellStore, RandomisedAgainstAMap) {
  std::mt19937 g(99);
  std::map<CellAddr, CellSlot> model;
  for (int i = 0; i < 20000; ++i) {
    unsigned sheet = g() % 3, col = g() % 40, row = (g() % 2) ? g() % 64 : g() % 8192;
    CellAddr a = MakeCellAddr(col, sheet, row);
    if (g() % 4 == 0 && !model.empty()) {
      auto it = model.lower_bound(a);
      if (it == model.end()) it = model.begin();
      EXPECT_EQ(CellSlotRemove(it->first, g() % 2), it->second);
      model.erase(it);
    } else {
      CellSlot s = CellSlotFromPacked(uint16_t(2 * (i % 8000) + 2));
      ASSERT_EQ(CellSlotInsert(a, s), 0);
      model[a] = s;
    }
    if (i % 5000 == 4999) {
      EXPECT_EQ(CellStoreTidyNow(), 0);
    }
  }
  for (auto& [a, s] : model) {
    ASSERT_EQ(CellFind(a), s);
  }
  for (int i = 0; i < 20000; ++i) {
    CellAddr a = MakeCellAddr(g() % 256, g() % 4, g() % 8192);
    auto it = model.find(a);
    ASSERT_EQ(CellFind(a), it == model.end() ? 0 : it->second);
  }
  for (unsigned sheet = 0; sheet < 3; ++sheet) {
    Visit v;
    SheetCellWalk(sheet, 0, 0, Record, &v);
    std::vector<CellAddr> want;
    for (auto& [a, s] : model) {
      if (CellAddrSheet(a) == sheet) want.push_back(a);
    }
    std::sort(want.begin(), want.end());  // column-major order is the address order within a sheet
    EXPECT_EQ(v.seen, want);
    Visit r;
    SheetCellWalk(sheet, 1, 0, Record, &r);
    std::sort(want.begin(), want.end(), [](CellAddr x, CellAddr y) {
      return CellAddrRow(x) != CellAddrRow(y) ? CellAddrRow(x) < CellAddrRow(y) : CellAddrColumn(x) < CellAddrColumn(y);
    });
    EXPECT_EQ(r.seen, want);
  }
}


// A run's array is sized by its count alone, in classes.
TEST(CellRunBytes, ClassesOfTheCount) {
  const struct {
    unsigned count;
    size_t width, bytes;
  } cases[] = {{0, 8, 0},       {8, 8, 64},       {16, 8, 128},     {24, 8, 192},    {32, 8, 256},
               {40, 8, 384},    {48, 8, 384},     {56, 8, 512},     {64, 8, 512},    {72, 8, 768},
               {96, 8, 768},    {104, 8, 1024},   {136, 8, 1536},   {200, 8, 2048},  {264, 8, 3072},
               {392, 8, 4096},  {512, 8, 4096},   {8, 1, 8},        {520, 1, 768},   {4104, 1, 6144},
               {8192, 1, 8192}, {6152, 10, 61520}};
  for (const auto& c : cases) EXPECT_EQ(cs_detail::RunBytes(c.count, c.width), c.bytes) << c.count << " x " << c.width;
}

// Runs keep the eight-row rule's first row and count whatever the order the
// rows arrive in, every cell stays where it was put, and the pool gets back
// exactly what it gave once the sheet's record is freed.
class CellRunFill : public CellStore {
 protected:
  struct Fill {
    const char* name;
    std::vector<unsigned> rows;
  };
  static std::vector<unsigned> Span(unsigned from, unsigned to, int step = 1) {
    std::vector<unsigned> v;
    for (int r = int(from);; r += step) {
      v.push_back(unsigned(r));
      if (r == int(to)) break;
    }
    return v;
  }
  static std::vector<Fill> Fills() {
    std::vector<Fill> f{{"downward", Span(0, 1100)},
                        {"upward", Span(1100, 0, -1)},
                        {"downward from the middle of a block", Span(300, 800)},
                        {"upward to the start of a block", Span(1023, 512, -1)},
                        {"every third row", Span(0, 1500, 3)},
                        {"both ways from the middle", {}}};
    for (unsigned k = 0; k < 200; ++k) {
      f.back().rows.push_back(256 + k);
      f.back().rows.push_back(255 - k);
    }
    std::mt19937 g(7);
    Fill scattered{"scattered", {}};
    for (int i = 0; i < 600; ++i) scattered.rows.push_back(g() % 2048);
    f.push_back(scattered);
    return f;
  }
  // The first row and count the eight-row rule gives each block of the
  // column after the rows so far.
  static void ExpectRule(unsigned col, const std::map<unsigned, unsigned>& lo, const std::map<unsigned, unsigned>& hi) {
    ColumnDesc* d = CellColumnDesc(0, col);
    ASSERT_NE(d, nullptr);
    for (unsigned blk = 0; blk <= d->highestBlock; ++blk) {
      RowBlock* b = CellColumnBlock(d, blk);
      auto l = lo.find(blk);
      if (l == lo.end()) {
        EXPECT_EQ(b->count, 0) << "block " << blk;
        continue;
      }
      EXPECT_EQ(b->first, l->second) << "block " << blk;
      EXPECT_EQ(unsigned(b->first) + b->count, hi.at(blk)) << "block " << blk;
    }
  }
  static uint16_t Pool() { return g_sheetCellTable[0].poolId; }
  static DWORD Used() {
    DWORD total = 0, used = 0;
    PoolStatsOf(Pool(), &total, &used);
    return used;
  }
};

TEST_F(CellRunFill, LayoutAndCellsWhateverTheOrder) {
  for (const Fill& f : Fills()) {
    SCOPED_TRACE(f.name);
    CellStoreInit();
    const unsigned col = 9;
    std::map<unsigned, unsigned> lo, hi, value;
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const unsigned row = f.rows[i], blk = row >> 9, base = row & ~7u;
      Put(col, 0, row, static_cast<long double>(i % 16000));
      value[row] = unsigned(i % 16000);
      if (!lo.count(blk) || base < lo[blk]) lo[blk] = base;
      if (!hi.count(blk) || base + 8 > hi[blk]) hi[blk] = base + 8;
      if (i % 37 == 0 || i + 1 == f.rows.size()) {
        ExpectRule(col, lo, hi);
        for (auto& [r, v] : value) ASSERT_EQ(CellFind(MakeCellAddr(col, 0, r)), Num(v)) << "row " << r << " after " << i;
        for (auto& [blk2, first] : lo) {
          for (unsigned r = first; r < hi[blk2]; ++r) {
            if (value.count(r)) continue;
            ASSERT_EQ(CellFind(MakeCellAddr(col, 0, r)), 0u) << "row " << r << " after " << i;
          }
        }
      }
    }
    EXPECT_EQ(PoolVerify(Pool()), 0);
    CellSheetRecordFree(0);
    EXPECT_EQ(Used(), 0u);
    EXPECT_EQ(PoolVerify(Pool()), 0);
    CellStoreClearAll();
  }
}

// Columns filled side by side, row by row as the reader fills them: an
// array outgrowing its class finds the freed array of the column before it
// just below and grows into it, and the rows and cells come out as for a
// column filled alone.
TEST_F(CellRunFill, ColumnsFilledSideBySide) {
  constexpr unsigned kFirst = 20, kCols = 5;
  for (const Fill& f : Fills()) {
    SCOPED_TRACE(f.name);
    CellStoreInit();
    std::map<unsigned, unsigned> lo, hi;
    std::map<std::pair<unsigned, unsigned>, unsigned> value;
    std::vector<void*> bodies;
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const unsigned row = f.rows[i], blk = row >> 9, base = row & ~7u;
      for (unsigned c = 0; c < kCols; ++c) {
        Put(kFirst + c, 0, row, static_cast<long double>(i % 16000));
        value[{kFirst + c, row}] = unsigned(i % 16000);
        // Blocks the size of number bodies between the arrays, as the
        // reader's bodies lie.
        if (c % 2) bodies.push_back(PoolAlloc(Pool(), 10, kCellNumber));
      }
      if (!lo.count(blk) || base < lo[blk]) lo[blk] = base;
      if (!hi.count(blk) || base + 8 > hi[blk]) hi[blk] = base + 8;
    }
    for (unsigned c = 0; c < kCols; ++c) ExpectRule(kFirst + c, lo, hi);
    for (auto& [at, v] : value)
      ASSERT_EQ(CellFind(MakeCellAddr(at.first, 0, at.second)), Num(v)) << "column " << at.first << " row " << at.second;
    for (unsigned c = 0; c < kCols; ++c) {
      for (auto& [blk, first] : lo) {
        for (unsigned r = first; r < hi[blk]; ++r) {
          if (value.count({kFirst + c, r})) continue;
          ASSERT_EQ(CellFind(MakeCellAddr(kFirst + c, 0, r)), 0u) << r;
        }
      }
    }
    EXPECT_EQ(PoolVerify(Pool()), 0);
    for (void* b : bodies) {
      ASSERT_NE(b, nullptr);
      PoolFree(10, b);
    }
    CellSheetRecordFree(0);
    EXPECT_EQ(Used(), 0u);
    EXPECT_EQ(PoolVerify(Pool()), 0);
    CellStoreClearAll();
  }
}

// Removal, the tidy and a refill after it: the tidy's arrays are of the
// trimmed count's class, the rows the run gains afterwards start empty, and
// nothing is lost or freed twice.
TEST_F(CellRunFill, RemoveTidyAndRefill) {
  for (unsigned r = 0; r < 200; ++r) Put(2, 0, r, r);
  for (unsigned r = 0; r < 64; ++r) EXPECT_EQ(CellSlotRemove(MakeCellAddr(2, 0, r), r % 2), Num(r));
  for (unsigned r = 150; r < 200; ++r) EXPECT_EQ(CellSlotRemove(MakeCellAddr(2, 0, r), 0), Num(r));
  EXPECT_EQ(CellStoreTidyNow(), 0);
  EXPECT_EQ(Block(0, 2, 0)->first, 64);
  EXPECT_EQ(Block(0, 2, 0)->count, 88);
  for (unsigned r = 64; r < 150; ++r) ASSERT_EQ(CellFind(MakeCellAddr(2, 0, r)), Num(r));
  // Downward past the trimmed end, then upward past the trimmed start.
  for (unsigned r = 150; r < 300; ++r) Put(2, 0, r, r + 1000);
  for (unsigned r = 63; r >= 20; --r) Put(2, 0, r, r + 2000);
  EXPECT_EQ(Block(0, 2, 0)->first, 16);
  EXPECT_EQ(Block(0, 2, 0)->count, 288);
  for (unsigned r = 16; r < 304; ++r) {
    CellSlot want = r < 20 || r >= 300 ? 0 : r < 64 ? Num(r + 2000) : r < 150 ? Num(r) : Num(r + 1000);
    ASSERT_EQ(CellFind(MakeCellAddr(2, 0, r)), want) << "row " << r;
  }
  for (unsigned r = 16; r < 304; ++r) CellSlotRemove(MakeCellAddr(2, 0, r), 0);
  EXPECT_EQ(CellStoreTidyNow(), 0);
  EXPECT_EQ(Block(0, 2, 0)->count, 0);
  EXPECT_EQ(PoolVerify(Pool()), 0);
  CellSheetRecordFree(0);
  EXPECT_EQ(Used(), 0u);
}

// The tidy journals the old run (kind 63) and defers its free: the deferred
// size is the one the old count gives, so the journal's discard gives the
// pool back exactly that array.
TEST_F(CellRunFill, JournalledRunsFreeTheirWholeArray) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoJournalHead();
  for (unsigned r = 0; r < 100; ++r) Put(6, 0, r, r);  // 104 rows: the 128-row class
  for (unsigned r = 0; r < 40; ++r) CellSlotRemove(MakeCellAddr(6, 0, r), 0);
  ASSERT_TRUE(UndoRecording());
  const int before = UndoEntryCount();
  const DWORD usedBefore = Used();
  EXPECT_EQ(CellStoreTidyNow(), 0);
  EXPECT_EQ(UndoEntryCount(), before + 2);
  EXPECT_EQ(Block(0, 6, 0)->first, 40);
  EXPECT_EQ(Block(0, 6, 0)->count, 64);
  for (unsigned r = 40; r < 100; ++r) ASSERT_EQ(CellFind(MakeCellAddr(6, 0, r)), Num(r));
  // Both arrays live until the journal lets the old one go.
  const DWORD usedTidied = Used();
  EXPECT_GT(usedTidied, usedBefore);
  UndoDiscardKeepState();
  EXPECT_EQ(usedBefore - Used(),
            cs_detail::RunBytes(104, sizeof(CellSlot)) - cs_detail::RunBytes(64, sizeof(CellSlot)));
  EXPECT_EQ(PoolVerify(Pool()), 0);
  for (unsigned r = 40; r < 100; ++r) ASSERT_EQ(CellFind(MakeCellAddr(6, 0, r)), Num(r));
  CellSheetRecordFree(0);
  EXPECT_EQ(Used(), 0u);
  UndoShutdown();
}

}  // namespace
