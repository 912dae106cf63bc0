// The services the older-kind readers share: older addresses and ranges in
// the program's form, number items, range names of charts and data
// commands, the address filter, window panes, hidden columns, column
// storage, rounding and the file's character set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "charset.h"
#include "cmdstack.h"
#include "fcode.h"
#include "fileread_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "valstack.h"
#include "wksread.h"

using namespace readtest;

// The command engine as the older readers see it: one node with a hidden
// argument name of the engine's five characters.
constexpr uint16_t kNamedNode = 40;
char g_nodeName[6] = {25, 'Q', 'R', '1', 0, 0};
char* CmdArgBuffer(uint16_t node) { return node == kNamedNode ? g_nodeName : nullptr; }

namespace {

class Older : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    FileIoStateReset();
    g_wksRead.targetFile = file_;
    g_wksRead.firstSheet = 0;
    g_wksRead.sheetCount = 3;
    g_wksRead.sheetExtent = 255;
    g_wksReadOriginRow = 0;
    g_wksReadOriginCol = 0;
    g_exchangeFlags = 0;
  }
  void TearDown() override {
    g_wksReadOriginRow = 0;
    g_wksReadOriginCol = 0;
    g_exchangeFlags = 0;
    ReadTest::TearDown();
  }
};

void older(uint8_t out[4], uint16_t col, uint16_t row) {
  out[0] = uint8_t(col);
  out[1] = uint8_t(col >> 8);
  out[2] = uint8_t(row);
  out[3] = uint8_t(row >> 8);
}

uint32_t olderAddr(uint16_t col, uint16_t row) { return uint32_t(col) | (uint32_t(row) << 16); }

// Relative parts are offsets from the formula's cell (rows modulo 2,048 in
// a kind 1028 file, else 8,192; columns modulo 256); absolute parts lose
// the read origin unless the data passes through the exchange layer.
TEST_F(Older, CellReferences) {
  struct Case {
    const char* what;
    uint16_t kind, colWord, rowWord, formulaCol, formulaRow, originCol, originRow, transfer;
    uint8_t flags;
    unsigned col, row;
  } cases[] = {
      {"row -1 at row 0, kind 1028", 1028, 0, 0x9FFF, 0, 0, 0, 0, 0, 6, 0, 2047},
      {"row -1 at row 0, kind 1030", 1030, 0, 0x9FFF, 0, 0, 0, 0, 0, 6, 0, 8191},
      {"two left, one down", 1030, 0x80FE, 0x8001, 5, 10, 0, 0, 0, 7, 3, 11},
      {"column wraps", 1030, 0x80FE, 5, 1, 0, 0, 0, 0, 5, 255, 5},
      {"absolute less the origin", 1030, 10, 100, 0, 0, 4, 20, 0, 0, 6, 80},
      {"absolute through the exchange", 1030, 10, 100, 0, 0, 4, 20, 1, 0, 10, 100},
      {"above the origin stays on the sheet", 1030, 1, 5, 0, 0, 0, 20, 0, 0, 1, 8177},
  };
  g_wksRead.firstSheet = 2;
  for (const Case& c : cases) {
    g_wksRead.fileKind = c.kind;
    g_wksReadOriginCol = uint8_t(c.originCol);
    g_wksReadOriginRow = c.originRow;
    g_exchangeFlags = c.transfer;
    uint8_t in[4], out[5];
    older(in, c.colWord, c.rowWord);
    OlderCellRefToCurrent(in, MakeCellAddr(c.formulaCol, 2, c.formulaRow), out);
    EXPECT_EQ(out[0], c.flags) << c.what;
    EXPECT_EQ(unsigned(out[1] | (out[2] << 8)), c.row) << c.what;
    EXPECT_EQ(out[3], 2) << c.what;
    EXPECT_EQ(out[4], c.col) << c.what;
  }
}

TEST_F(Older, RangeReferences) {
  g_wksRead.fileKind = 1030;
  g_wksRead.firstSheet = 1;
  struct Case { uint16_t c0, r0, c1, r1; uint8_t flags; CellAddr start, end; } cases[] = {
      // Relative start row, relative end column: 6 and 0x28.
      {3, 0x8002, 0x8001, 7, 0x2E, MakeCellAddr(3, 1, 12), MakeCellAddr(5, 1, 7)},
      // Relative end row: 0x30.
      {0, 0, 2, 0x8000, 0x30, MakeCellAddr(0, 1, 0), MakeCellAddr(2, 1, 10)},
      {0, 0, 9, 9, 0, MakeCellAddr(0, 1, 0), MakeCellAddr(9, 1, 9)},
  };
  for (const Case& c : cases) {
    uint8_t s[4], e[4], out[10];
    older(s, c.c0, c.r0);
    older(e, c.c1, c.r1);
    OlderRangeRefToCurrent(out, 10, 4, s, e);
    RangeDesc d;
    std::memcpy(&d, out, sizeof d);
    uint8_t type = d.type, flags = d.flags;
    CellAddr start = d.start, end = d.end;
    EXPECT_EQ(type, kRangeDescType);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

// A number with a packed form (the packed word 0 means none) becomes item
// 5; any other item 0 with its 10-byte real. Either way it leaves the
// stack.
TEST_F(Older, NumberItems) {
  struct Case { long double v; int length; } cases[] = {{42, 3}, {1.0L / 3, 11}, {0, 3}, {-7, 3}, {1e300L, 11}};
  for (const Case& c : cases) {
    VsPushFloat10(&c.v);
    uint8_t code[16] = {};
    ASSERT_EQ(FormulaNumberItemEmit(code), c.length) << double(c.v);
    EXPECT_EQ(VsDepth(), 0);
    if (c.length == 3) {
      EXPECT_EQ(code[0], kFcPacked);
      EXPECT_EQ(DecodePackedNumber(uint16_t(code[1] | (code[2] << 8))), c.v);
    } else {
      EXPECT_EQ(code[0], kFcNumber);
      EXPECT_EQ(CodeReal(code + 1), c.v);
    }
  }
}

const NameItemData* nameOf(const std::string& name, int16_t file) {
  NameItemData* item = nullptr;
  return RangeNameFind(name.c_str(), file, &item) ? item : nullptr;
}

// Range names of chart ranges and of command nodes' hidden arguments: only
// in an open read and with both addresses given; the flag marks the name's
// second byte.
TEST_F(Older, RangeNames) {
  const uint8_t name[16] = {25, 'D', 'T', '0'};
  const std::string plain("\x19" "DT0"), marked("\x19\x01T0");
  struct Case {
    const char* what;
    uint16_t mode;
    int flag;
    uint32_t start, end;
    int want;
    const std::string* defined;
  } cases[] = {
      {"open", kReadOpen, 0, olderAddr(1, 2), olderAddr(3, 40), 0, &plain},
      {"marked", kReadOpen, 1, olderAddr(1, 2), olderAddr(3, 40), 0, &marked},
      {"combine", kReadCombine, 0, olderAddr(1, 2), olderAddr(3, 40), 0, nullptr},
      {"find", kReadFindName, 0, olderAddr(1, 2), olderAddr(3, 40), 0, nullptr},
      {"no start", kReadOpen, 0, 0xFFFFFFFFu, olderAddr(3, 40), 0, nullptr},
      {"no end", kReadOpen, 0, olderAddr(1, 2), 0xFFFFFFFFu, 0, nullptr},
      {"column off the sheet", kReadOpen, 0, olderAddr(300, 2), olderAddr(3, 40), 9236, nullptr},
      {"row off the sheet", kReadOpen, 0, olderAddr(1, 2), olderAddr(3, 9000), 9236, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string* n : {&plain, &marked}) {
      NameItemData* item = nullptr;
      if (RangeNameFind(n->c_str(), file_, &item)) NameItemUndefine(item);
    }
    g_wksRead.mode = c.mode;
    EXPECT_EQ(OlderRangeNameSet(c.flag, c.start, c.end, name), c.want);
    for (const std::string* n : {&plain, &marked}) {
      const NameItemData* item = nameOf(*n, file_);
      if (n != c.defined) {
        EXPECT_EQ(item, nullptr);
        continue;
      }
      ASSERT_NE(item, nullptr);
      RangeDesc d;
      NameRecordRange(item->record, &d);
      CellAddr start = d.start, end = d.end;
      EXPECT_EQ(start, MakeCellAddr(1, 0, 2));
      EXPECT_EQ(end, MakeCellAddr(3, 0, 40));
    }
  }
  // The 16 bytes of the name are all there is: no terminator is needed.
  uint8_t full[16];
  std::memset(full, 'N', sizeof full);
  g_wksRead.mode = kReadOpen;
  EXPECT_EQ(OlderRangeNameDefine(olderAddr(0, 0), olderAddr(0, 0), full), 0);
  EXPECT_NE(nameOf(std::string(16, 'N'), file_), nullptr);
}

TEST_F(Older, CommandNodeRanges) {
  g_wksRead.mode = kReadOpen;
  ASSERT_EQ(OlderNodeRangeSet(kNamedNode, olderAddr(2, 3), olderAddr(4, 5)), 0);
  ASSERT_EQ(OlderNodeRangeSetMarked(kNamedNode, olderAddr(6, 7), olderAddr(8, 9)), 0);
  // A node without an argument name defines nothing.
  EXPECT_EQ(OlderNodeRangeSet(kNamedNode + 1, olderAddr(2, 3), olderAddr(4, 5)), 0);
  const NameItemData* a = nameOf("\x19QR1", file_);
  const NameItemData* b = nameOf("\x19\x01R1", file_);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  RangeDesc d;
  NameRecordRange(a->record, &d);
  CellAddr start = d.start;
  EXPECT_EQ(start, MakeCellAddr(2, 0, 3));
  NameRecordRange(b->record, &d);
  CellAddr end = d.end;
  EXPECT_EQ(end, MakeCellAddr(8, 0, 9));
  // The node's own name is left as it was.
  EXPECT_EQ(g_nodeName[1], 'Q');
}

TEST_F(Older, AddressFilter) {
  constexpr CellAddr kSkip = 0xFFFFFFFFu;
  struct Case { const char* what; uint16_t mode; uint16_t col, row; CellAddr want; } cases[] = {
      {"open", kReadOpen, 2, 3, MakeCellAddr(2, 1, 3)},
      {"column off the sheet", kReadOpen, 256, 3, kSkip},
      {"row off the sheet", kReadOpen, 2, 8192, kSkip},
      {"combine outside the source", kReadCombine, 9, 9, kSkip},
      {"combine inside the source: fixed offsets", kReadCombine, 2, 3, MakeCellAddr(3, 0, 5)},
  };
  g_wksRead.firstSheet = 1;
  g_wksRead.sourceStart = MakeCellAddr(0, 0, 0);
  g_wksRead.sourceEnd = MakeCellAddr(5, 0, 5);
  g_wksRead.columnOffset = 1;
  g_wksRead.rowOffset = 2;
  g_wksRead.fixedOffsets = 1;
  for (const Case& c : cases) {
    g_wksRead.mode = c.mode;
    uint8_t in[4];
    older(in, c.col, c.row);
    EXPECT_EQ(OlderAddrFilter(in), c.want) << c.what;
    EXPECT_EQ(g_wksRead.olderAddress, 0) << c.what;
  }
}

TEST_F(Older, AddressBounds) {
  struct Case { const char* what; CellAddr a; int16_t colOff, rowOff; uint16_t fixed; int want; } cases[] = {
      {"column 250 + 10", MakeCellAddr(250, 0, 0), 10, 0, 0, 9502},
      {"column 245 + 10", MakeCellAddr(245, 0, 0), 10, 0, 0, 0},
      {"row 8190 + 2", MakeCellAddr(0, 0, 8190), 0, 2, 0, 9502},
      {"fixed offsets are the combine's", MakeCellAddr(250, 0, 8190), 10, 2, 1, 0},
      {"sheet after the last", MakeCellAddr(0, 5, 0), 0, 0, 0, 9502},
  };
  for (const Case& c : cases) {
    g_wksRead.columnOffset = c.colOff;
    g_wksRead.rowOffset = c.rowOff;
    g_wksRead.fixedOffsets = c.fixed;
    EXPECT_EQ(OlderAddrInBounds(c.a), c.want) << c.what;
  }
}

Bytes windowData(uint16_t curCol, uint16_t curRow, uint16_t left, uint16_t top, uint16_t titleCols,
                 uint16_t titleRows, uint16_t titleCol, uint16_t titleRow) {
  Bytes b;
  b.w(curCol).w(curRow).w(0).w(0).w(0).w(0).w(left).w(top).w(titleCols).w(titleRows).w(titleCol).w(titleRow);
  return b;
}

std::vector<uint8_t> record(uint16_t type, const Bytes& data) {
  WksBuilder w;
  w.record(type, data);
  return w.out_;
}

// The pane fields come from data bytes 0, 2, 12, 14, 20, 22, 16 and 18; the
// cursor loses the read origin.
TEST_F(Older, PaneFromWindowRecord) {
  PaneReadRecord* pane = PaneRecordBeingRead();
  ASSERT_NE(pane, nullptr);
  *pane = PaneReadRecord{};
  g_wksReadOriginCol = 2;
  g_wksReadOriginRow = 5;
  for (uint16_t type : {7, 9}) {
    auto rec = record(type, windowData(12, 25, 3, 4, 2, 6, 1, 7));
    ASSERT_EQ(OlderPaneApply(rec.data()), 0) << type;
    EXPECT_EQ(pane->cursorColumn, 10);
    EXPECT_EQ(pane->cursorRow, 20);
    EXPECT_EQ(pane->leftColumn, 3);
    EXPECT_EQ(pane->topRow, 4);
    EXPECT_EQ(pane->titleColumn, 1);
    EXPECT_EQ(pane->titleRow, 7);
    EXPECT_EQ(pane->titleColumnCount, 2);
    EXPECT_EQ(pane->titleRowCount, 6);
  }
  PaneReadRecord before = *pane;
  Bytes shortData;
  shortData.w(1).w(2);
  struct Case { const char* what; std::vector<uint8_t> rec; } bad[] = {
      {"another type", record(8, windowData(1, 1, 1, 1, 1, 1, 1, 1))},
      {"short", record(7, shortData)},
      {"left column off the sheet", record(7, windowData(1, 1, 300, 1, 1, 1, 1, 1))},
      {"top row off the sheet", record(9, windowData(1, 1, 1, 9000, 1, 1, 1, 1))},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(OlderPaneApply(c.rec.data()), 9236) << c.what;
    EXPECT_EQ(std::memcmp(pane, &before, sizeof before), 0) << c.what;
  }
}

TEST_F(Older, HiddenColumns) {
  struct Case { const char* what; uint16_t type; std::vector<int> set; } cases[] = {
      {"bit 3 of the first byte", 100, {3}},
      {"ascending over the bytes", 101, {0, 7, 8, 100, 255}},
      {"none", 100, {}},
  };
  for (const Case& c : cases) {
    Bytes bits;
    bits.b.assign(32, 0);
    for (int col : c.set) bits.b[size_t(col / 8)] |= uint8_t(1 << (col % 8));
    auto rec = record(c.type, bits);
    uint16_t n = 99;
    ASSERT_EQ(HiddenColumnsFromBits(rec.data(), &n), 0) << c.what;
    ASSERT_EQ(n, c.set.size()) << c.what;
    EXPECT_EQ(PaneRecordBeingRead()->hiddenCount, n);
    for (size_t i = 0; i < c.set.size(); ++i) EXPECT_EQ(PaneRecordBeingRead()->hidden[i], c.set[i]) << c.what;
  }
  Bytes bits;
  bits.b.assign(32, 0xFF);
  Bytes shortBits;
  shortBits.b.assign(31, 0xFF);
  uint16_t n = 99;
  EXPECT_EQ(HiddenColumnsFromBits(record(102, bits).data(), &n), 9236);
  EXPECT_EQ(HiddenColumnsFromBits(record(100, shortBits).data(), &n), 9236);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(PaneRecordBeingRead()->hiddenCount, 0);
}

// Columns of the target's first sheet get their storage; a run whose last
// row is below its first is passed over; an entry off the sheet refuses
// the whole list before anything is made.
TEST_F(Older, ColumnRuns) {
  g_wksRead.firstSheet = 1;
  Bytes ok;
  ok.w(3).w(0).w(10).w(6).w(8191).w(8191);
  ASSERT_EQ(OlderColumnRunsReserve(ok.b.data(), 2), 0);
  EXPECT_NE(CellColumnDesc(1, 3), nullptr);
  EXPECT_NE(CellColumnDesc(1, 6), nullptr);
  EXPECT_EQ(CellColumnDesc(0, 3), nullptr);
  // Only runs whose last row is below the first: nothing to reserve.
  g_wksRead.firstSheet = 2;
  Bytes none;
  none.w(3).w(10).w(5);
  ASSERT_EQ(OlderColumnRunsReserve(none.b.data(), 1), 0);
  EXPECT_EQ(CellColumnDesc(2, 3), nullptr);
  struct Case { const char* what; Bytes list; } bad[] = {
      {"column 256", Bytes{}.w(9).w(0).w(1).w(256).w(0).w(1)},
      {"row 8192", Bytes{}.w(9).w(0).w(1).w(10).w(0).w(8192)},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(OlderColumnRunsReserve(c.list.b.data(), 2), 9236) << c.what;
    EXPECT_EQ(CellColumnDesc(2, 9), nullptr) << c.what;
  }
  EXPECT_EQ(OlderColumnRunsReserve(nullptr, 0), 0);
}

TEST_F(Older, RoundingToSignificantDigits) {
  // n digits from the leading one, whose power of ten is the decimal
  // exponent: n - 1 less the exponent places.
  struct Case { long double v; int n; long double want; } cases[] = {
      {123456.789L, 4, 123500.0L},
      {0.000123456L, 2, 0.00012L},
      {-987.654L, 1, -1000.0L},
      {1.0L / 3, 14, 0.33333333333333L},
      {2.0L / 3, 14, 0.66666666666667L},
      // 13 places less an exponent of -120 is 133 places: left alone.
      {1.23456789e-120L, 14, 1.23456789e-120L},
  };
  for (const Case& c : cases) {
    VsPushFloat10(&c.v);
    VsRoundSignificant(c.n);
    long double got = 0;
    VsPopFloat10(&got);
    EXPECT_NEAR(double(got / c.want), 1.0, 1e-15) << double(c.v);
    if (c.v > 0 && c.v < 1e-100L) {
      EXPECT_EQ(got, c.v);
    }
  }
}

TEST_F(Older, CharsetFromKind) {
  g_wksHeaderLast.charsetCode = 7;
  std::memset(g_wksHeaderLast.charsetDescriptor, 0x55, 8);
  struct Case { uint16_t kind; uint8_t code, descriptor0; } cases[] = {
      {1028, 101, 0}, {1029, 102, 0}, {1030, 102, 0}, {4096, 7, 0x55}, {4098, 7, 0x55}};
  for (const Case& c : cases) {
    g_wksRead.fileKind = c.kind;
    FileCharsetSelect();
    EXPECT_EQ(g_fileCharsetCode, c.code) << c.kind;
    EXPECT_EQ(g_fileCharsetDescriptor[0], c.descriptor0) << c.kind;
  }
  g_wksHeaderLast = WksHeaderInfo{};
}

}  // namespace
