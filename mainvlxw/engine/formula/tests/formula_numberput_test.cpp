// The number writer for values the caller holds against the one that takes
// them from the value stack: the same cell for every value, in both
// arithmetic modes, and the packing test that lets most values skip the
// encoding.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula_fixture.h"
#include "pool.h"
#include "recalc.h"
#include "undo.h"
#include "valstack.h"

namespace {

long double FromBits(uint64_t mantissa, uint16_t signExponent) {
  uint8_t b[16] = {};
  std::memcpy(b, &mantissa, 8);
  std::memcpy(b + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

// Values from every corner the writers tell apart: the packed forms and
// their edges, numbers with a body, the 19th significant digit, denormals,
// infinities and NaNs.
std::vector<long double> Table() {
  const long double inf = std::numeric_limits<long double>::infinity();
  return {0.0L, -0.0L, 1, -1, 16383, -16384, 16384, -16385, 0.5L, 2.5L, 1.0L / 64, 63.984375L, 127.9375L,
          0.05L, 0.00005L, 1.0L / 20000, 3.0L / 20000, 20000, 40000, 2047.0L * 5000, 2048.0L * 5000, 123.45L,
          0.1L, 1.0L / 3, 1.0L / 7, 22.0L / 7, 1e-5L, std::ldexp(1.0L, -15), std::ldexp(1.0L, -16), std::ldexp(1.0L, 24),
          1234567890123456789.0L, 1234567890123456789.0L + 1, 9999999999999999999.0L, 1e300L, -1e-300L,
          LDBL_MIN, LDBL_TRUE_MIN, -LDBL_TRUE_MIN * 3, LDBL_MAX, -LDBL_MAX, inf, -inf,
          std::numeric_limits<long double>::quiet_NaN(), FromBits(0xC000000000000001ull, 0x7FFF),
          FromBits(0x4000000000000000ull, 0x3FFF),   // unnormal: integer bit clear
          FromBits(0x8000000000000000ull, 0x0000)};  // pseudo-denormal
}

struct Stored {
  uint8_t type;
  uint16_t packed;
  uint8_t body[kNumberBodySize];
};

Stored Read(CellAddr a) {
  Stored s{};
  CellSlot slot = CellFind(a);
  s.type = CellSlotType(slot);
  if (s.type == kCellPacked) s.packed = CellSlotPackedWord(slot);
  if (s.type == kCellNumber) std::memcpy(s.body, CellSlotBody(slot), kNumberBodySize);
  return s;
}

// A changed cell is marked, or still waits in the recent-change list to be
// marked: which of the two depends on what the list held before, so the two
// writers are compared by the pair.
bool NotedChanged(CellAddr a) {
  if (CellMarkTest(a)) return true;
  for (int i = 0; i < RecalcRecentCount(); ++i)
    if (RecalcRecentAt(i) == a) return true;
  return false;
}

class NumberPut : public ::testing::TestWithParam<uint16_t> {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    ASSERT_EQ(ArithModeSelect(GetParam()), 0);
    ValueStackInit();
  }
  void TearDown() override {
    ArithModeSelect(kArithModeCoprocessor);
    UndoShutdown();
  }
};

TEST_P(NumberPut, HeldValueStoresWhatTheStackStores) {
  const std::vector<long double> values = Table();
  for (size_t i = 0; i < values.size(); ++i) {
    long double v = values[i];
    CellAddr fromStack = MakeCellAddr(0, 0, uint16_t(i)), held = MakeCellAddr(1, 0, uint16_t(i));
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(fromStack), 0) << i;
    ASSERT_EQ(CellPutNumber(held, v), 0) << i;
    Stored a = Read(fromStack), b = Read(held);
    EXPECT_EQ(+a.type, +b.type) << i;
    EXPECT_EQ(a.packed, b.packed) << i;
    EXPECT_EQ(std::memcmp(a.body, b.body, kNumberBodySize), 0) << i;
  }
  EXPECT_EQ(VsDepth(), 0);
  // Spot checks of what the table holds: packed, bodied, denormal kept.
  EXPECT_EQ(+Read(MakeCellAddr(1, 0, 2)).type, +kCellPacked);     // 1
  EXPECT_EQ(+Read(MakeCellAddr(1, 0, 24)).type, +kCellNumber);    // 1/7
  EXPECT_EQ(+Read(MakeCellAddr(1, 0, 36)).type, +kCellNumber);    // the smallest denormal
}

// Over a cell that already holds a packed number or a body, and with undo
// recording, the two writers leave the same cell and the same journal.
TEST_P(NumberPut, OverwritesAndUndoMatch) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoJournalHead();
  ASSERT_TRUE(UndoRecording());
  const long double firsts[] = {1, 1.0L / 7, 1, 1.0L / 7};
  const long double seconds[] = {2, 2, 1.0L / 3, 1.0L / 3};
  for (int k = 0; k < 4; ++k) {
    CellAddr fromStack = MakeCellAddr(2, 0, uint16_t(k)), held = MakeCellAddr(3, 0, uint16_t(k));
    for (CellAddr a : {fromStack, held}) {
      long double v = firsts[k];
      VsPushFloat10(&v);
      ASSERT_EQ(CellPutStackNumber(a), 0);
    }
    int before = UndoEntryCount();
    long double v = seconds[k];
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(fromStack), 0);
    int mid = UndoEntryCount();
    ASSERT_EQ(CellPutNumber(held, seconds[k]), 0);
    EXPECT_GT(mid, before) << k;
    EXPECT_EQ(UndoEntryCount() - mid, mid - before) << k;
    Stored a = Read(fromStack), b = Read(held);
    EXPECT_EQ(+a.type, +b.type) << k;
    EXPECT_EQ(a.packed, b.packed) << k;
    EXPECT_EQ(std::memcmp(a.body, b.body, kNumberBodySize), 0) << k;
  }
}

// A run of cells stores what storing them one by one stores: every value of
// the table in every arithmetic mode, over empty cells, cells given twice,
// cells that held a number, a packed number or a label, cells of two sheets,
// and with undo recording the same journal.
TEST_P(NumberPut, RunStoresWhatOneByOneStores) {
  const std::vector<long double> table = Table();
  std::vector<CellAddr> cells;
  std::vector<long double> values;
  for (unsigned i = 0; i < 700; ++i) {
    CellAddr a = MakeCellAddr(4 + i % 5, i < 500 ? 0 : 1, i / 5);
    if (i % 53 == 7) a = cells.back();
    cells.push_back(a);
    values.push_back(table[(i * 11) % table.size()]);
  }
  // Each side has its own columns: the run's cells and the one-by-one cells
  // 10 columns to the right.
  auto other = [](CellAddr a) { return MakeCellAddr(CellAddrColumn(a) + 10, CellAddrSheet(a), CellAddrRow(a)); };
  for (bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "no undo");
    CellStoreClearAll();
    CellStoreInit();
    for (unsigned r = 0; r < 40; r += 4)
      for (CellAddr a : {MakeCellAddr(5, 0, r), other(MakeCellAddr(5, 0, r))}) {
        long double v = r % 8 ? 1.0L / 3 : 2;
        ASSERT_EQ(r % 12 ? CellPutNumber(a, v) : CellPutLabel(a, "held", '\''), 0);
      }
    if (undo) {
      ASSERT_EQ(UndoInit(), 0);
      ASSERT_EQ(UndoEnable(), 0);
      UndoBeginCommand();
      UndoJournalHead();
      ASSERT_TRUE(UndoRecording());
    }
    int before = UndoEntryCount();
    unsigned stored = 0;
    ASSERT_EQ(CellPutNumberRun(cells.data(), values.data(), unsigned(cells.size()), &stored), 0);
    EXPECT_EQ(stored, cells.size());
    int mid = UndoEntryCount();
    for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(CellPutNumber(other(cells[i]), values[i]), 0);
    EXPECT_EQ(UndoEntryCount() - mid, mid - before);
    for (size_t i = 0; i < cells.size(); ++i) {
      Stored a = Read(cells[i]), b = Read(other(cells[i]));
      ASSERT_EQ(+a.type, +b.type) << i;
      ASSERT_EQ(a.packed, b.packed) << i;
      ASSERT_EQ(std::memcmp(a.body, b.body, kNumberBodySize), 0) << i;
      ASSERT_EQ(NotedChanged(cells[i]), NotedChanged(other(cells[i]))) << i;
    }
    EXPECT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
    if (undo) UndoShutdown();
  }
}

// The store's own layout as numbers: the record's size and columns, each
// column's descriptor, each block's run and each mark group's run.
std::vector<long long> LayoutOf(unsigned sheet) {
  std::vector<long long> t;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  if (!r) return t;
  t.insert(t.end(), {r->totalSize, r->highestColumn});
  for (unsigned c = 0; c <= r->highestColumn; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    t.insert(t.end(), {-1, c, d->highestRow, d->highestBlock, d->flags});
    for (unsigned k = 0; k <= d->highestBlock; ++k) {
      RowBlock* b = CellColumnBlock(d, k);
      t.insert(t.end(), {-2, k, b->first, b->count});
    }
  }
  for (unsigned g = 0; g <= r->highestColumn / 8u; ++g) {
    RecalcMarks* m = CellRecordMarks(r, g);
    t.insert(t.end(), {-3, g, m->first, m->count});
  }
  return t;
}

// A run leaves the store as storing its cells one by one leaves it: the
// same runs, blocks, record and mark runs and the same cells, for rows
// filled across a block's end and past the record's columns, over cells
// that held numbers or labels and cells given twice.
TEST_P(NumberPut, RunLeavesTheLayoutOneByOneLeaves) {
  const std::vector<long double> table = Table();
  std::vector<CellAddr> cells;
  std::vector<long double> values;
  for (unsigned row = 500; row < 530; ++row)
    for (unsigned col = 0; col < 150; ++col) {
      CellAddr a = MakeCellAddr(col, 0, row);
      if ((row * 150 + col) % 61 == 9) a = cells.back();
      cells.push_back(a);
      values.push_back(col % 3 ? (long double)(row * 150 + col) / 7 : table[(row + col) % table.size()]);
    }
  std::vector<long long> layout[2];
  std::vector<Stored> stored[2];
  for (int way = 0; way < 2; ++way) {
    CellStoreClearAll();
    CellStoreInit();
    for (unsigned row = 504; row < 520; row += 5) {
      ASSERT_EQ(CellPutNumber(MakeCellAddr(7, 0, row), 2), 0);
      ASSERT_EQ(CellPutNumber(MakeCellAddr(8, 0, row), 1.0L / 3), 0);
      ASSERT_EQ(CellPutLabel(MakeCellAddr(9, 0, row), "held", '\''), 0);
    }
    if (way == 0) {
      for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(CellPutNumber(cells[i], values[i]), 0) << i;
    } else {
      unsigned done = 0;
      ASSERT_EQ(CellPutNumberRun(cells.data(), values.data(), unsigned(cells.size()), &done), 0);
      EXPECT_EQ(done, cells.size());
    }
    layout[way] = LayoutOf(0);
    for (CellAddr a : cells) stored[way].push_back(Read(a));
    EXPECT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
  }
  EXPECT_EQ(layout[0], layout[1]);
  ASSERT_EQ(stored[0].size(), stored[1].size());
  for (size_t i = 0; i < stored[0].size(); ++i) {
    ASSERT_EQ(+stored[0][i].type, +stored[1][i].type) << i;
    ASSERT_EQ(stored[0][i].packed, stored[1][i].packed) << i;
    ASSERT_EQ(std::memcmp(stored[0][i].body, stored[1][i].body, kNumberBodySize), 0) << i;
  }
  CellStoreClearAll();
  CellStoreInit();
}

// Memory running out part-way through a run stops it at a cell with 9218:
// the cells before it are stored, the rest left as they were, and the
// pool stays whole.
TEST_P(NumberPut, RunStopsWhereMemoryRunsOut) {
  std::vector<CellAddr> cells;
  std::vector<long double> values;
  for (unsigned i = 0; i < 3000; ++i) {
    cells.push_back(MakeCellAddr(i % 16, 0, i / 16));
    values.push_back((long double)i / 7 + 1.0L / 3);   // none packs
  }
  unsigned partway = 0;
  for (int n = 0; n < 80; n += 2) {
    CellStoreClearAll();
    CellStoreInit();
    KernelTestFailAllocAfter(n);
    unsigned stored = 0;
    int r = CellPutNumberRun(cells.data(), values.data(), unsigned(cells.size()), &stored);
    KernelTestFailAllocAfter(-1);
    if (r == 0) {
      EXPECT_EQ(stored, cells.size());
      continue;
    }
    EXPECT_EQ(r, 9218);
    ASSERT_LT(stored, cells.size());
    if (stored > 100) ++partway;
    for (size_t i = 0; i < cells.size(); ++i) {
      Stored s = Read(cells[i]);
      long double v = 0;
      std::memcpy(&v, s.body, kNumberBodySize);
      if (i < stored) {
        ASSERT_EQ(+s.type, +kCellNumber) << i;
        ASSERT_EQ(v, values[i]) << i;
      } else {
        ASSERT_EQ(+s.type, 0) << i;
      }
    }
    if (uint16_t pool = g_sheetCellTable[0].poolId) {
      EXPECT_EQ(PoolVerify(pool), 0);
    }
  }
  EXPECT_GT(partway, 3u);
  CellStoreClearAll();
  CellStoreInit();
}

INSTANTIATE_TEST_SUITE_P(Modes, NumberPut, ::testing::Values(uint16_t(kArithModeCoprocessor), uint16_t(kArithModeSoftware)));

// Every value a packed word decodes to passes the test, so no packable
// value is ever stored with a body; and the test turns most other values
// away.
TEST(NumberMayPack, EveryPackedValuePasses) {
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
  for (uint32_t w = 0; w < 0x10000; ++w) {
    long double v = DecodePackedNumber(uint16_t(w));
    ASSERT_TRUE(NumberMayPack(v)) << w;
    ASSERT_TRUE(NumberMayPack(-v)) << w;
  }
  for (long double v : Table()) {
    if (EncodePackedNumber(v) != 0) {
      EXPECT_TRUE(NumberMayPack(v)) << double(v);
    }
  }
  std::mt19937_64 rng(23);
  int refused = 0, total = 0;
  for (int i = 0; i < 20000; ++i) {
    long double v = (long double)(rng() % 100000000) / (long double)(1 + rng() % 9999);
    bool packs = EncodePackedNumber(v) != 0;
    if (packs) {
      EXPECT_TRUE(NumberMayPack(v)) << double(v);
    } else {
      ++total;
      if (!NumberMayPack(v)) ++refused;
    }
  }
  EXPECT_GT(refused, total * 9 / 10);
  // Above the integer form only the multiples of 500 pass, up to the x5,000
  // form's end; below and at 16,384 the integers pass.
  for (int k = -12000000; k <= 12000000; k += 250 + (k & 7)) {
    const long double v = k;
    const bool passes = NumberMayPack(v);
    if (EncodePackedNumber(v) != 0) {
      EXPECT_TRUE(passes) << k;
    }
    if (std::abs(k) > 16384) {
      EXPECT_EQ(passes, k % 500 == 0 && std::abs(k) <= 10240000) << k;
    } else {
      EXPECT_TRUE(passes) << k;
    }
  }
  for (int k = 16380; k <= 16390; ++k) EXPECT_EQ(NumberMayPack(k), k <= 16384) << k;
  EXPECT_TRUE(NumberMayPack(-16384.0L));
  EXPECT_FALSE(NumberMayPack(16500.5L));
  EXPECT_FALSE(NumberMayPack(std::numeric_limits<long double>::infinity()));
}

}  // namespace
