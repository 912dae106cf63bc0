// The older kind's graph records: a small block read into the file's
// current chart and written back byte for byte, the named graphs, the type
// numbering, titles taken from cells, texts cut to their fields and damaged
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chartcurrent.h"
#include "chartnamed.h"
#include "chartops.h"
#include "chartset.h"
#include "currency.h"
#include "named_fixture.h"
#include "nameitem.h"
#include "oldergraph.h"
#include "openfile.h"
#include "printnamed.h"
#include "refrecord.h"
#include "wksread.h"
#include "wkssave.h"

using charttest::CapturedRecords;
using charttest::CaptureRecord;
using charttest::NamedFixture;
using charttest::Record;

namespace {

using Block = std::vector<uint8_t>;

// Stores a word low byte first, one byte at a time, as some fields start at odd offsets: Put(b,
// 435, 3) sets byte 435 to 3 and byte 436 to 0.
void Put(Block& b, int at, uint16_t v) {
  b[size_t(at)] = uint8_t(v);
  b[size_t(at) + 1] = uint8_t(v >> 8);
}
// Ranges are eight bytes each, as start column, start row, end column and end row. Thirteen of
// them fill bytes 0 to 103, and the type byte follows at 104.
void PutRange(Block& b, int index, int c0, int r0, int c1, int r1) {
  Put(b, 8 * index, uint16_t(c0));
  Put(b, 8 * index + 2, uint16_t(r0));
  Put(b, 8 * index + 4, uint16_t(c1));
  Put(b, 8 * index + 6, uint16_t(r1));
}
// Copies the eight bytes as they lie in memory. An offset such as 137 is not aligned for a double,
// so a cast and store would not do.
void PutDouble(Block& b, int at, double d) { std::memcpy(b.data() + at, &d, 8); }
// Writes no terminator and relies on the block being zero there. The text must also be shorter
// than its field: the titles at 153 and 193 are 40 bytes apart, the legends at 313 and 333 only
// 20.
void PutText(Block& b, int at, const char* t) { std::memcpy(b.data() + at, t, std::strlen(t)); }

// An empty block: no ranges, older type 4 (a line chart), the defaults a
// chart read from it writes back unchanged.
Block EmptyBlock() {
  Block b(kOlderGraphBlockBytes, 0);
  // A column of 0xFFFF marks a range as absent. Zeros would not do, since they name the cell A1.
  for (int i = 0; i < 13; ++i) PutRange(b, i, 0xFFFF, 0, 0xFFFF, 0);
  b[104] = 4;
  for (int s = 0; s < 6; ++s) b[107 + s] = 3;
  Put(b, 435, 1);
  return b;
}

// A block with something in each field a chart keeps.
Block FullBlock() {
  Block b = EmptyBlock();
  PutRange(b, 0, 0, 1, 0, 5);        // X
  PutRange(b, 1, 1, 1, 1, 5);        // A
  PutRange(b, 2, 2, 1, 2, 5);        // B
  PutRange(b, 8, 3, 1, 3, 5);        // labels of B
  b[104] = 2;
  b[105] = 3;
  b[106] = 255;
  const uint8_t formats[6] = {0, 1, 3, 3, 3, 3};
  std::memcpy(b.data() + 107, formats, 6);
  for (int s = 0; s < 6; ++s) b[113 + s] = uint8_t(s + 1);
  b[119] = 255;
  PutDouble(b, 120, -5.25);
  PutDouble(b, 128, 100.5);
  b[136] = 0;
  PutDouble(b, 137, 0);
  PutDouble(b, 145, 7);
  PutText(b, 153, "Sales by region");
  PutText(b, 193, "Second line");
  PutText(b, 233, "Month");
  PutText(b, 273, "Units");
  PutText(b, 313, "North");
  PutText(b, 333, "South");
  b[433] = 0x22;
  b[434] = 0x71;
  Put(b, 435, 3);
  b[437] = 255;
  // The parts add up to 0x1035, stored as 0x35 and then 0x10.
  Put(b, 440, 0x0001 | 0x0004 | 0x0030 | (1u << 12));   // byte 62, flag bit 0, bits 4-5, series C area
  b[442] = 2;
  return b;
}

class Older : public NamedFixture {
 protected:
  // Reader and writer take their file, first sheet and origin from globals. Both are pointed at
  // the first sheet of the same file with origin 0, so cells read from a block are written back
  // with the same coordinates. The pending message is cleared because a warning left by an earlier
  // test would look like one of this test's.
  void SetUp() override {
    NamedFixture::SetUp();
    g_wksSave.fileId = first;
    g_wksSave.first = MakeCellAddr(0, unsigned(FileFirstSheet(first)), 0);
    g_wksRead.firstSheet = uint16_t(FileFirstSheet(first));
    g_wksReadOriginRow = 0;
    g_wksReadOriginCol = 0;
    g_fileIoPendingMessage = 0;
  }
  // Writes the current graph and returns its data. The capture list is shared, so it is emptied
  // first. If there is not exactly one record the block comes back empty, and the caller's size
  // check stops the test before an index runs past the end.
  Block WrittenCurrent() {
    CapturedRecords().clear();
    EXPECT_EQ(OlderCurrentGraphWrite(nullptr, CaptureRecord), 0);
    if (CapturedRecords().size() != 1) return {};
    EXPECT_EQ(CapturedRecords()[0].type, kOlderRecCurrentGraph);
    return CapturedRecords()[0].data;
  }
  NameItemData* Slot(int slot) { return GraphNameLookup(slot, first, chart); }
};

TEST_F(Older, ACurrentGraphReadsIntoTheChartAndWritesBackByteForByte) {
  // The full block must come last, as the checks after the loop look at what it left in the chart.
  // It also has to replace everything the empty one set.
  for (const Block& block : {EmptyBlock(), FullBlock()}) {
    ASSERT_EQ(OlderGraphReadCurrent(block.data(), uint16_t(block.size())), 0);
    const Block again = WrittenCurrent();
    ASSERT_EQ(again.size(), block.size());
    // Compared byte by byte so that a failure gives the offset. The unary plus turns the bytes
    // into ints, which print as numbers and not as characters.
    for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(+again[i], +block[i]) << "offset " << i;
  }
  // What the full block gave the chart.
  EXPECT_EQ(chart->image[kChartImageType], 4) << "older type 2";
  EXPECT_EQ(chart->image[26], 2);
  EXPECT_EQ(chart->image[28], 255);
  EXPECT_EQ(double(ChartSettingReal(chart, 0)), -5.25);
  // The reals do not keep the block's order: the one at offset 128 becomes setting 3 and the one
  // at 145 setting 4.
  EXPECT_EQ(double(ChartSettingReal(chart, 3)), 100.5);
  EXPECT_EQ(double(ChartSettingReal(chart, 4)), 7);
  EXPECT_STREQ(ChartTextGet(chart, 12), "Sales by region");
  EXPECT_STREQ(ChartTextGet(chart, 9), "Month");
  EXPECT_STREQ(ChartTextGet(chart, 1), "South");
  // Formats 0, 1 and 3 become kinds 3, 1 and 0. Series C also has format 3, but its area bit, bit
  // 12 of the word at 440, makes it 4.
  const uint8_t kinds[6] = {3, 1, 4, 0, 0, 0};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(chart->image[kChartSetKind + s], kinds[s]) << "series " << s;
  EXPECT_EQ(chart->image[62], 2);
  EXPECT_EQ(chart->image[66], 0x31);
  EXPECT_EQ(chart->image[72] >> 6, 2);
  EXPECT_EQ(chart->image[266], CurrencyDefaultIndex());
  ASSERT_NE(Slot(kGraphSlotData), nullptr);
  // The block holds only column and row, so the reader supplies the sheet. Range 1 starts at
  // column 1, row 1, which is B2.
  EXPECT_EQ(Slot(kGraphSlotData)->record->start, MakeCellAddr(1, unsigned(FileFirstSheet(first)), 1));
  EXPECT_EQ(Slot(kGraphSlotData + 2), nullptr) << "series C has no range";
  EXPECT_NE(ChartFindEntry(chart, 1), nullptr) << "series B has an entry";
  EXPECT_EQ(g_fileIoPendingMessage, 0) << "everything had its place";
}

TEST_F(Older, NamedGraphsAreWrittenOnePerChartAndReadBackUnderTheirNames) {
  const Block full = FullBlock();
  Block record(kOlderGraphNameBytes, 0);
  PutText(record, 0, "REGIONS");
  // A named record is a name field of fixed size, padded with zeros, with an ordinary block after
  // it. The comparison at the end covers the padding too.
  record.insert(record.end(), full.begin(), full.end());
  ASSERT_EQ(OlderGraphReadNamed(record.data(), uint16_t(record.size())), 0);
  ChartWorkIdReset();
  ChartSettings* regions = nullptr;
  ASSERT_EQ(NamedChartFind("REGIONS", &regions), 0);
  EXPECT_STREQ(ChartTextGet(regions, 12), "Sales by region");
  CapturedRecords().clear();
  ASSERT_EQ(OlderNamedGraphsWrite(kOlderRecNamedGraph, nullptr, CaptureRecord), 0);
  // The file's default chart has no name and must not appear here, so one record is expected.
  ASSERT_EQ(CapturedRecords().size(), 1u);
  EXPECT_EQ(CapturedRecords()[0].type, kOlderRecNamedGraph);
  EXPECT_EQ(CapturedRecords()[0].data, record);
}

TEST_F(Older, TypesTakeTheirOlderNumberingAndSubKind) {
  struct Case {
    uint8_t type;
    uint8_t byte65;
    uint8_t olderType, subKind, readBack;
  };
  // The older numbering has fewer types, so some do not return as they went: 10 is written like 5
  // and reads back as 5, and 6 reads back as 1. Type 0 depends on byte 65, which selects older
  // type 0 with sub kind 5 when it is 1, and older type 4 when it is 0.
  const Case cases[] = {
      {5, 0, 0, 1, 5}, {10, 0, 0, 1, 5}, {7, 0, 0, 2, 7}, {0, 1, 0, 5, 0},
      {0, 0, 4, 0, 0}, {3, 0, 5, 0, 3},  {4, 0, 2, 0, 4}, {6, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    chart->image[kChartImageType] = c.type;
    chart->image[65] = c.byte65;
    uint8_t block[kOlderGraphBlockBytes];
    OlderGraphBuild(chart, block);
    EXPECT_EQ(+block[104], +c.olderType) << "type " << int(c.type);
    EXPECT_EQ(+block[439], +c.subKind) << "type " << int(c.type);
    // Cleared so that the 1 expected for the fourth case has to come from the block and not from
    // the line that set it.
    chart->image[65] = 0;
    ASSERT_EQ(OlderGraphApply(kOlderGraphBlockBytes, chart, block), 0);
    EXPECT_EQ(+chart->image[kChartImageType], +c.readBack) << "type " << int(c.type);
    EXPECT_EQ(+chart->image[65], +c.byte65) << "type " << int(c.type);
  }
}

TEST_F(Older, ATitleFromACellIsWrittenAsItsAddressAndReadBackAsAReference) {
  ASSERT_EQ(ChartTextEntry("\\B3", GraphRangeNameMake(kGraphSlotText + 12, chart), 12), 0);
  // A title that refers to a cell is kept as a range in its slot, so the chart has no text of its
  // own.
  ASSERT_EQ(ChartTextGet(chart, 12), nullptr);
  const Block written = WrittenCurrent();
  ASSERT_EQ(written.size(), size_t(kOlderGraphBlockBytes));
  EXPECT_STREQ(reinterpret_cast<const char*>(written.data() + 153), "\\B3");
  // An empty entry removes the reference. Without this the item found after the read could be the
  // one typed in above.
  ASSERT_EQ(ChartTextEntry("", GraphRangeNameMake(kGraphSlotText + 12, chart), 12), 0);
  ASSERT_EQ(Slot(kGraphSlotText + 12), nullptr);
  ASSERT_EQ(OlderGraphReadCurrent(written.data(), uint16_t(written.size())), 0);
  EXPECT_EQ(ChartTextGet(chart, 12), nullptr);
  CellAddr s = 0;
  NameItemData* item = Slot(kGraphSlotText + 12);
  ASSERT_NE(item, nullptr);
  // An alias holds no address itself but points to another name item, so it has to be followed
  // before the start cell is read.
  if ((item->kind & kRefKindMask) == kRefAlias) item = static_cast<NameItemData*>(item->record->target);
  s = item->record->start;
  EXPECT_EQ(s, MakeCellAddr(1, unsigned(FileFirstSheet(first)), 2));
}

TEST_F(Older, ALongTitleKeepsWhatItsFieldHoldsAndWarns) {
  const std::string fifty(50, 'T');
  ASSERT_EQ(ChartTextEntry(fifty.c_str(), GraphRangeNameMake(kGraphSlotText + 12, chart), 12), 0);
  const Block written = WrittenCurrent();
  ASSERT_EQ(written.size(), size_t(kOlderGraphBlockBytes));
  // The field runs from 153 to 192, which is 40 bytes: 39 characters and the terminator. Of the
  // fifty typed, eleven are lost, and that raises the warning.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + 153)), std::string(39, 'T'));
  EXPECT_EQ(g_fileIoPendingMessage, kMsgOlderFormatLost);
  ASSERT_EQ(OlderGraphReadCurrent(written.data(), uint16_t(written.size())), 0);
  EXPECT_EQ(std::strlen(ChartTextGet(chart, 12)), 39u);
}

TEST_F(Older, SettingsTheBlockCannotHoldWarnTheSave) {
  struct Case {
    int byte;
    uint8_t value;
  };
  for (const Case& c : {Case{3, 1}, Case{23, 2}, Case{40, 1}, Case{61, 1}, Case{62, 1}, Case{66, 2}, Case{27, 8}}) {
    // Each case changes one byte alone, so each has to raise the warning by itself. Only the image
    // is copied back, since nothing else in the record was changed.
    ChartSettings saved = *chart;
    chart->image[c.byte] = c.value;
    uint8_t block[kOlderGraphBlockBytes];
    EXPECT_EQ(OlderGraphBuild(chart, block), kMsgOlderFormatLost) << "byte " << c.byte;
    std::memcpy(chart->image, saved.image, sizeof saved.image);
  }
  uint8_t block[kOlderGraphBlockBytes];
  // With the image restored the warning must be gone, which ties the answers above to the single
  // bytes.
  EXPECT_EQ(OlderGraphBuild(chart, block), 0);
  DefineSlot(3, 1, 0, 3);   // a colour range
  EXPECT_EQ(OlderGraphBuild(chart, block), kMsgOlderFormatLost);
}

TEST_F(Older, DamagedRecordsAreRefusedWithoutChangingTheChart) {
  const Block full = FullBlock();
  Block badType = full;
  badType[104] = 9;
  Block badRange = full;
  // Range 1 is series A, here placed in columns 300 to 301. The record has its full length, so it
  // is the content that gets it refused.
  PutRange(badRange, 1, 300, 1, 301, 5);
  struct Case {
    Block bytes;
    bool named;
  };
  const uint8_t typeBefore = chart->image[kChartImageType];
  EXPECT_EQ(OlderGraphReadCurrent(full.data(), uint16_t(full.size() - 1)), kMsgChartFileDamaged);
  EXPECT_EQ(OlderGraphReadCurrent(badType.data(), uint16_t(badType.size())), kMsgChartFileDamaged);
  // Checked after both the short record and the bad type, which must be refused before the type is
  // stored.
  EXPECT_EQ(chart->image[kChartImageType], typeBefore);
  EXPECT_EQ(OlderGraphReadCurrent(badRange.data(), uint16_t(badRange.size())), kMsgChartFileDamaged);
  EXPECT_EQ(OlderGraphReadNamed(full.data(), uint16_t(full.size())), kMsgChartFileDamaged) << "no room for the name";
  Block noName(kOlderGraphNameBytes, 0);
  noName.insert(noName.end(), full.begin(), full.end());
  // A record with an empty name is well formed but has no chart to go to, so it is passed over
  // with answer 0 and not reported as damaged.
  EXPECT_EQ(OlderGraphReadNamed(noName.data(), uint16_t(noName.size())), 0) << "nothing to read into";
  EXPECT_EQ(OlderGraphReadCurrent(nullptr, 0), kMsgChartFileDamaged);
}

}  // namespace
