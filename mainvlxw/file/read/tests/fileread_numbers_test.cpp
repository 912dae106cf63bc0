// Number records read into the cell store without the value stack: each
// cell holds what storing the same value from the stack gives, with and
// without the header's rounding flag; damaged number records are refused.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "changemap.h"
#include "fileread_fixture.h"
#include "pool.h"
#include "recalc.h"
#include "valstack.h"

using namespace readtest;

namespace {

Bytes cellData(CellAddr a) { Bytes b; b.d(a); return b; }

long double FromBits(uint64_t mantissa, uint16_t signExponent) {
  uint8_t b[16] = {};
  std::memcpy(b, &mantissa, 8);
  std::memcpy(b + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

const std::vector<long double>& Values() {
  static const std::vector<long double> v = {
      0.0L, -0.0L, 1, -16384, 16384, 0.5L, 1.0L / 64, 0.05L, 1.0L / 20000, 2047.0L * 5000, 123.45L, 1.0L / 7,
      1e-5L, 1234567890123456789.0L, 1234567890123456789.0L + 1, 0.33333333333333333L, 1e300L, LDBL_MIN,
      LDBL_TRUE_MIN, -LDBL_TRUE_MIN * 5, LDBL_MAX, std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN(),
      FromBits(0x4000000000000000ull, 0x3FFF), FromBits(0x8000000000000000ull, 0x0000)};
  return v;
}

// The slot's kind and content as bytes: the packed word or the body.
std::vector<uint8_t> Content(CellAddr a) {
  CellSlot s = CellFind(a);
  std::vector<uint8_t> out{CellSlotType(s)};
  if (CellSlotIsPacked(s)) {
    uint16_t w = CellSlotPackedWord(s);
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  } else if (s != 0) {
    auto* b = static_cast<const uint8_t*>(CellSlotBody(s));
    out.insert(out.end(), b, b + CellBodySize(b));
  }
  return out;
}

class ReadNumbers : public ReadTest {};

TEST_F(ReadNumbers, CellsMatchTheStackWriter) {
  for (uint8_t flags : {uint8_t(8), uint8_t(9)}) {
    SCOPED_TRACE(testing::Message() << "flags " << int(flags));
    ClearCells();
    WksBuilder w;
    w.header(4096, 0, flags);
    const std::vector<long double>& values = Values();
    for (size_t i = 0; i < values.size(); ++i) w.record(23, cellData(MakeCellAddr(0, 0, unsigned(i))).real(values[i]));
    // Packed records, the two scaled integer forms among them.
    const uint16_t words[] = {0, 2, 0xFFFE, 0x0C0F, 0x1C0D, 0x0013, 0x7FF1, 0x8005, 0x0009};
    for (size_t i = 0; i < std::size(words); ++i) w.record(24, cellData(MakeCellAddr(1, 0, unsigned(i))).w(words[i]));
    w.end();
    ASSERT_EQ(readBytes(w.str(), 1), 0);
    // The same values through the stack writer, rounded as the reader
    // rounds them under the flag.
    RoundTo14Switch = flags & 1;
    for (size_t i = 0; i < values.size(); ++i) {
      long double v = values[i];
      ValueRoundIfSwitch(&v);
      VsPushFloat10(&v);
      ASSERT_EQ(CellPutStackNumber(MakeCellAddr(2, 0, unsigned(i))), 0);
      EXPECT_EQ(Content(MakeCellAddr(0, 0, unsigned(i))), Content(MakeCellAddr(2, 0, unsigned(i)))) << i;
    }
    RoundTo14Switch = 0;
    for (size_t i = 0; i < std::size(words); ++i) {
      CellAddr a = MakeCellAddr(1, 0, unsigned(i)), b = MakeCellAddr(3, 0, unsigned(i));
      int16_t v = int16_t(words[i]);
      if ((v & 0x3FF) == 15)
        v = v >= 0 ? int16_t(v >> 9) : int16_t(-((-(v >> 4)) >> 5));
      else if ((v & 0x3FF) == 13)
        v = v >= 0 ? int16_t(v >> 7) : int16_t(-((-(v >> 4)) >> 3));
      long double x = DecodePackedNumber(uint16_t(v));
      VsPushFloat10(&x);
      ASSERT_EQ(CellPutStackNumber(b), 0);
      EXPECT_EQ(Content(a), Content(b)) << i;
    }
    EXPECT_EQ(VsDepth(), 0);
  }
  // The table reaches both kinds of cell.
  EXPECT_EQ(+CellSlotType(CellFind(MakeCellAddr(0, 0, 2))), +kCellPacked);
  EXPECT_EQ(+CellSlotType(CellFind(MakeCellAddr(0, 0, 11))), +kCellNumber);
}

// Long runs of number records cross every refill of the input block; labels,
// longer number records, cells of sheets the read leaves out and a damaged
// record break the runs. Each cell holds what the stack writer gives, and a
// damaged record in the middle of a run still fails the read.
TEST_F(ReadNumbers, RunsAcrossBlocksAndBreaks) {
  ClearCells();
  WksBuilder w;
  w.header(4096, 1);
  std::vector<std::pair<CellAddr, long double>> numbers;
  for (unsigned i = 0; i < 1500; ++i) {
    CellAddr a = MakeCellAddr(i % 7, 0, i / 7);
    long double v = i % 5 == 0 ? (long double)(i) : (long double)(i) / 7;
    if (i % 37 == 5) {
      w.record(22, cellData(a).text("'t" + std::to_string(i)));
    } else if (i % 101 == 3) {
      w.record(23, cellData(a).real(v).w(0));   // two bytes more than a number needs
      numbers.push_back({a, v});
    } else if (i % 211 == 7) {
      w.record(23, cellData(MakeCellAddr(i % 7, 1, i / 7)).real(v));   // a sheet the read leaves out
    } else {
      w.record(23, cellData(a).real(v));
      numbers.push_back({a, v});
    }
  }
  w.end();
  ASSERT_EQ(readBytes(w.str(), 1), 0);
  for (size_t k = 0; k < numbers.size(); ++k) {
    long double v = numbers[k].second;
    VsPushFloat10(&v);
    CellAddr b = MakeCellAddr(10, 0, unsigned(k));
    ASSERT_EQ(CellPutStackNumber(b), 0);
    ASSERT_EQ(Content(numbers[k].first), Content(b)) << k;
  }
  EXPECT_STREQ(CellLabelBody(MakeCellAddr(5, 0, 0)), "'t5");
  EXPECT_EQ(CellFind(MakeCellAddr(0, 1, 1)), 0u);

  WksBuilder d;
  d.header();
  for (unsigned i = 0; i < 400; ++i) d.record(23, cellData(MakeCellAddr(0, 0, i)).real(i + 0.25L));
  d.record(23, cellData(MakeCellAddr(0, 0, 8192)).real(1));
  for (unsigned i = 400; i < 500; ++i) d.record(23, cellData(MakeCellAddr(0, 0, i)).real(i + 0.25L));
  d.end();
  ClearCells();
  EXPECT_EQ(readBytes(d.str()), 9236);
}

// What a read left behind that later work sees: each cell's kind and bits
// with its recalculation mark, the recent changes and the change rectangles.
struct Trace {
  std::vector<std::vector<uint8_t>> cells;
  std::vector<int> marks;
  std::vector<CellAddr> recent;
  std::vector<uint16_t> rects;
  bool operator==(const Trace&) const = default;
};

Trace TraceOf(const std::vector<CellAddr>& where) {
  Trace t;
  for (CellAddr a : where) {
    t.cells.push_back(Content(a));
    t.marks.push_back(CellMarkTest(a));
  }
  for (int i = 0; i < RecalcRecentCount(); ++i) t.recent.push_back(RecalcRecentAt(i));
  for (unsigned s = 0; s < 3; ++s) {
    uint16_t r[4] = {};
    t.rects.push_back(uint16_t(ChangeRectGet(s, r)));
    t.rects.insert(t.rects.end(), r, r + 4);
  }
  return t;
}

// A run of number records stores its cells a batch at a time; the same
// numbers in longer records, each followed by a record the reader passes
// over, are stored one by one. Both reads leave the same cells, bits, marks and notes, over a
// table of values (denormals, infinities, NaNs, unnormals, 19-digit values,
// the packed forms' edges), with and without the rounding flag, with cells
// given twice, cells that held a label, two sheets and batches cut at every
// place; later edits, erasures and frees of the read cells agree too.
TEST_F(ReadNumbers, RunsStoreWhatRecordByRecordStoringStores) {
  std::vector<long double> values = Values();
  for (int i = 0; i < 40; ++i) {
    values.push_back(1234567890123456789.0L + i);                  // the 19th digit
    values.push_back(FromBits(0x8000000000000000ull | (uint64_t(i) * 0x9E3779B97F4A7C15ull >> 1), uint16_t(0x3FF0 + i)));
    values.push_back(FromBits(uint64_t(i + 1), 0x0000));            // denormals
    values.push_back((long double)(i - 20) / 64);
  }
  std::vector<CellAddr> where;
  WksBuilder plainRun, spaced;
  for (WksBuilder* w : {&plainRun, &spaced}) w->header(4096, 1, 8);
  // The spaced file's number records are two bytes longer than a number
  // needs, which no run takes: each goes through the general writer.
  auto put = [&](uint16_t type, const Bytes& b) {
    plainRun.record(type, b);
    if (type == 23) {
      Bytes longer = b;
      longer.w(0);
      spaced.record(type, longer);
      spaced.record(100, Bytes{});
    } else {
      spaced.record(type, b);
    }
  };
  // Labels first in some cells the numbers then overwrite.
  for (unsigned r = 0; r < 30; r += 3) put(22, cellData(MakeCellAddr(2, 0, r)).text("'x"));
  for (unsigned i = 0; i < 1400; ++i) {
    const unsigned sheet = i >= 1000 ? 1 : 0;
    CellAddr a = MakeCellAddr(i % 9, sheet, (i % 1000) / 9);
    if (i % 97 == 13) a = where.back();   // the cell before, again
    put(23, cellData(a).real(values[(i * 7) % values.size()]));
    where.push_back(MakeCellAddr(CellAddrColumn(a), sheet, CellAddrRow(a)));
  }
  plainRun.end();
  spaced.end();

  for (uint8_t flags : {uint8_t(8), uint8_t(9)}) {
    SCOPED_TRACE(testing::Message() << "flags " << int(flags));
    Trace read[2], edited[2];
    int k = 0;
    for (WksBuilder* w : {&plainRun, &spaced}) {
      ClearCells();
      RecalcFlushRecent();
      ChangeMapsReset();
      std::string bytes = w->str();
      bytes[4 + 17] = char(flags);
      ASSERT_EQ(readBytes(bytes, 2), 0);
      RoundTo14Switch = 0;
      read[k] = TraceOf(where);
      ASSERT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      // Later edits: numbers over numbers, labels, erasures.
      for (size_t j = 0; j < where.size(); j += 5) {
        if (j % 3 == 0) {
          ASSERT_EQ(CellPutNumber(where[j], (long double)j / 3), 0);
        } else if (j % 3 == 1) {
          ASSERT_EQ(CellPutLabel(where[j], "later", '\''), 0);
        } else {
          ASSERT_EQ(CellErase(where[j]), 0);
        }
      }
      edited[k] = TraceOf(where);
      ASSERT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      for (CellAddr a : where) ASSERT_EQ(CellErase(a), 0);
      ASSERT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      ++k;
    }
    EXPECT_EQ(read[0].cells, read[1].cells);
    EXPECT_EQ(read[0].marks, read[1].marks);
    EXPECT_EQ(read[0].recent, read[1].recent);
    EXPECT_EQ(read[0].rects, read[1].rects);
    EXPECT_TRUE(edited[0] == edited[1]);
    // The table reaches packed cells and bodies; a label was overwritten.
    size_t packed = 0, bodies = 0;
    for (const auto& c : read[0].cells) {
      packed += c[0] == kCellPacked;
      bodies += c[0] == kCellNumber;
    }
    EXPECT_GT(packed, 100u);
    EXPECT_GT(bodies, 500u);
    EXPECT_EQ(+read[0].cells[2][0], +kCellNumber);
    EXPECT_EQ(CellAddrColumn(where[2]), 2u);
  }
}

// The slot runs of every column of the first sheet (first row and count of
// each block), its mark runs, the arrays they take and the pool's bytes in
// use.
struct Layout {
  std::vector<unsigned> slots, marks;
  unsigned arrays = 0;
  DWORD used = 0;
};

Layout LayoutOf(unsigned columns) {
  Layout l;
  for (unsigned c = 0; c < columns; ++c) {
    ColumnDesc* d = CellColumnDesc(0, c);
    if (!d) continue;
    for (unsigned b = 0; b <= d->highestBlock; ++b) {
      const RowBlock* r = CellColumnBlock(d, b);
      l.slots.insert(l.slots.end(), {c, b, r->first, r->count});
      l.arrays += r->count != 0;
    }
  }
  for (unsigned g = 0; g * 8 < columns; ++g) {
    const RecalcMarks* m = CellRecordMarks(g_sheetCellTable[0].record, g);
    l.marks.insert(l.marks.end(), {m->first, m->count});
    l.arrays += m->count != 0;
  }
  DWORD total = 0;
  PoolStatsOf(g_sheetCellTable[0].poolId, &total, &l.used);
  return l;
}

// The same runs take the same bytes but for the slack a block may carry
// (less than the least block), which depends on the order of allocations.
void ExpectSameRuns(const Layout& a, const Layout& b) {
  EXPECT_EQ(a.slots, b.slots);
  EXPECT_EQ(a.marks, b.marks);
  const DWORD slack = DWORD(kPoolMinBlock) * (a.arrays + b.arrays);
  EXPECT_LE(a.used, b.used + slack);
  EXPECT_LE(b.used, a.used + slack);
}

// A file filled row by row (or column by column) has the runs of its dense
// columns made as long as the rows its header announces at once. It leaves
// the cells, bits, marks, notes and change rectangles that the same records
// leave when the header announces no row past the first; where it
// announced no more rows than it fills, the same runs too, and once the
// store is tidied the same slot runs always (mark runs keep the rows
// announced, a byte a row for eight columns). Sparse columns grow as before.
TEST_F(ReadNumbers, RunsSizedForTheAnnouncedRowsMatchRunsGrownStepByStep) {
  struct Case {
    const char* what;
    unsigned rows, columns, announced;
    bool byColumn;
    unsigned skipEvery;   // 0: every row filled; k: every k-th row left empty
  } cases[] = {
      {"rows across a block edge", 600, 9, 599, false, 0},
      {"a header announcing more rows than the file fills", 100, 3, 4000, false, 0},
      {"two whole blocks and a few rows", 1030, 2, 1029, false, 0},
      {"columns filled one after another", 700, 4, 699, true, 0},
      {"one row in eight empty", 300, 5, 299, false, 8},
      {"every other row empty", 200, 3, 8191, false, 2},
      {"the announced row inside a block", 45, 8, 40, false, 0},
      {"the last rows of the sheet", 8192, 1, 8191, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WksBuilder w;
    w.header(4096, 0, 8);
    std::vector<CellAddr> where;
    auto put = [&](unsigned col, unsigned row) {
      if (c.skipEvery && row % c.skipEvery == c.skipEvery - 1) return;
      const CellAddr a = MakeCellAddr(col, 0, row);
      const long double v = (row * 7 + col) % 3 == 0 ? (long double)(row) : (long double)(row * 256 + col) / 7;
      w.record(23, cellData(a).real(v));
      where.push_back(a);
    };
    for (unsigned i = 0; i < c.rows * c.columns; ++i) {
      if (c.byColumn)
        put(i / c.rows, i % c.rows);
      else
        put(i % c.columns, i / c.columns);
    }
    w.end();
    // The header's last row (bytes 8 and 9 of its data).
    std::string announcing = w.str(), none = w.str();
    announcing[12] = char(c.announced & 0xFF);
    announcing[13] = char(c.announced >> 8);
    none[12] = none[13] = 0;
    Trace trace[2];
    Layout read[2], tidied[2];
    int k = 0;
    for (const std::string* bytes : {&announcing, &none}) {
      ClearCells();
      RecalcFlushRecent();
      ChangeMapsReset();
      ASSERT_EQ(readBytes(*bytes, 1), 0);
      trace[k] = TraceOf(where);
      read[k] = LayoutOf(c.columns);
      ASSERT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      ASSERT_EQ(CellStoreTidyNow(), 0);
      tidied[k] = LayoutOf(c.columns);
      ASSERT_EQ(PoolVerify(g_sheetCellTable[0].poolId), 0);
      ++k;
    }
    EXPECT_TRUE(trace[0] == trace[1]);
    if (c.announced < c.rows) {
      ExpectSameRuns(read[0], read[1]);
      ExpectSameRuns(tidied[0], tidied[1]);
    } else {
      EXPECT_EQ(tidied[0].slots, tidied[1].slots);
      for (size_t g = 0; g < tidied[0].marks.size(); g += 2)
        EXPECT_LE(tidied[0].marks[g + 1], c.announced + 8 - tidied[0].marks[g]);
    }
  }
}

TEST_F(ReadNumbers, DamagedNumberRecordsAreRefused) {
  struct Case { const char* what; uint16_t type; Bytes data; } cases[] = {
      {"number without its last byte", 23, cellData(0).raw("\0\0\0\0\0\0\0\0\0", 9)},
      {"number without a value", 23, cellData(0)},
      {"number row past the sheet", 23, cellData(MakeCellAddr(3, 0, 8192)).real(1)},
      {"packed without its word", 24, cellData(0).u8(1)},
      {"packed row past the sheet", 24, cellData(MakeCellAddr(0, 0, 0xFFFF)).w(2)},
  };
  for (const Case& c : cases) {
    ClearCells();
    WksBuilder w;
    w.header().record(23, cellData(MakeCellAddr(0, 0, 1)).real(2.5L)).record(c.type, c.data).end();
    EXPECT_EQ(readBytes(w.str()), 9236) << c.what;
  }
}

}  // namespace
