/*
 * Checks that charts survive the trip through worksheet-file records, and that the readers cope
 * with old, short and unknown ones. Save lets the two writers append to the shared capture list;
 * Load throws the file's charts away and hands each record to the reader for its type. The
 * remaining tests build record bytes by hand and look at the charts that result. They all rely on
 * the fixture having set the first file and its default chart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartset.h"
#include "chartsvc.h"
#include "currency.h"
#include "named_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "slots.h"
#include "wksformat.h"
#include "wksrecord.h"
#include "wkssave.h"

using charttest::CapturedRecords;
using charttest::CaptureRecord;
using charttest::NamedFixture;
using charttest::Record;

namespace {

constexpr uint16_t kRecType27 = 27;

class Records : public NamedFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it gives `first` its value, which the next line stores
    // as the file being saved.
    NamedFixture::SetUp();
    g_wksSave.fileId = first;
    g_wksContainerFlag = 1;
  }
  void TearDown() override {
    g_wksContainerFlag = 0;
    NamedFixture::TearDown();
  }
  // Copies the text with its terminator into a MemAlloc block, so a chart can hold the pointer
  // itself, as Fill does with a legend. The size is passed as 16 bits, which limits the length of
  // the text.
  static char* Text(const char* t) {
    const size_t n = std::strlen(t) + 1;
    auto* copy = static_cast<char*>(MemAlloc(uint16_t(n)));
    std::memcpy(copy, t, n);
    return copy;
  }
  // A chart with something in every field the records carry.
  void Fill(ChartSettings* c, uint8_t type, uint8_t salt) {
    // The chart being filled is current throughout, and the fixture's default chart is made
    // current again on the last line.
    CurrentChartRecord = c;
    // Each byte depends on its position and on the salt, so shifted bytes or mixed-up charts show
    // in a comparison: byte 10 is 10 with salt 0 and 15 with salt 5. The assignments that follow
    // replace single bytes of this pattern.
    for (int n = 0; n <= 70; ++n) c->image[n] = uint8_t(n + salt);
    c->image[kChartImageType] = type;
    c->image[25] = 3;
    c->image[61] = 2;
    c->image[28] = c->image[29] = c->image[30] = 0;
    for (int n = kChartImagePlacement; n < kChartImageAxisValues; ++n) c->image[n] = uint8_t(0x11 * (n - 70) + salt);
    c->image[73] = 4;
    // Axis flag bytes that agree with the grid and scale bytes above.
    c->image[75] = 0x50;
    c->image[76] = 0x50;
    c->image[77] = 0x50;
    // Twelve reals that all differ: with salt 5 the first is 6.5 and the last 23.
    for (int k = 0; k < 12; ++k) ChartSettingRealStore(c, k, 1.5L * (k + 1) + salt);
    for (int n = kChartSetWords; n < 299; ++n) c->image[n] = uint8_t(n * 3 + salt);
    c->image[kChartImageChartId] = c->index == 0 ? 7 : 0;
    c->image[kChartImageChartId + 1] = 0;
    for (int a = 0; a < 3; ++a) {
      // The currency index sits in the top byte of the word, which is the fourth byte in memory;
      // the test of the older records looks for it there.
      ChartFormatWordStore(c, a, 113u | (uint32_t(CurrencyDefaultIndex()) << 24));
    }
    for (int n = 299; n < kChartImageBytes; ++n) c->image[n] = uint8_t(n + salt);
    ChartTextStore(c, 0, Text("Legend A"));
    ChartTextStore(c, 12, Text("The title"));
    // The gap between series 0 and 7 matters: an entry has to come back under its series number,
    // not its position in the list.
    ASSERT_EQ(ChartSeriesEntryAdd(c, 0), 0);
    ASSERT_EQ(ChartSeriesEntryAdd(c, 7), 0);
    ChartFindEntry(c, 7)->legend = Text("Seventh");
    if (type == 8 || type == 10) ChartFindEntry(c, 7)->kind = 2;
    ASSERT_EQ(ChartFontSlotsEnsure(c), 0);
    ASSERT_EQ(ChartPartFormatsEnsure(c), 0);
    ASSERT_NE(+c->partFormats, nullptr);
    c->partFormats->titleFrame[0] = uint8_t(0x40 + salt);
    // The count and the block must agree, here and for the point formats below. With salt 5 the
    // keys are 10 to 13 and the values 25 to 28.
    c->partValueCount = 4;
    c->partValues = static_cast<ChartPartValue*>(MemAlloc(4 * sizeof(ChartPartValue)));
    for (uint16_t i = 0; i < 4; ++i) c->partValues[i] = ChartPartValue{uint16_t(10 + i), uint16_t(20 + i + salt)};
    c->pointFormatCount = 3;
    c->pointFormats = static_cast<ChartPointFormat*>(MemAlloc(3 * sizeof(ChartPointFormat)));
    for (uint16_t i = 0; i < 3; ++i) c->pointFormats[i] = ChartPointFormat{uint16_t(i + 1), {255, 1, 0, 15, uint8_t(i), 2}};
    CurrentChartRecord = chart;
  }
  // Records 17 and 18 and the chart sub-records of the file, as saved.
  std::vector<Record> Save() {
    // The capture routine only appends, so without this a second save would still hold the records
    // of the first.
    CapturedRecords().clear();
    // Load replays the records in this order, and a sub-record names its chart by index, so the
    // records that create the charts go first.
    EXPECT_EQ(ChartRecordsWrite(nullptr, CaptureRecord), 0);
    EXPECT_EQ(ChartSettingsRecordsWrite(first, nullptr, CaptureRecord), 0);
    return CapturedRecords();
  }
  // The file's charts given up and read back from the records.
  void Load(const std::vector<Record>& records) {
    // Pointers to the old charts are no use after this. The fixture's own is fetched again below,
    // and tests look up the others with Named.
    ASSERT_EQ(FileChartsDiscard(first), 0);
    ASSERT_EQ(GraphRecordCreate(first), 0);
    chart = static_cast<ChartSettings*>(FileGetChartList(first));
    CurrentChartRecord = chart;
    for (const Record& r : records) {
      const int answer = r.type == kRecType27 ? ChartSubRecordRead(r.data.data(), uint16_t(r.data.size()))
                                              : ChartRecordRead(r.type, r.data.data(), uint16_t(r.data.size()));
      ASSERT_EQ(answer, 0) << "record " << r.type;
    }
    CurrentChartRecord = chart;
  }
  ChartSettings* Named(const char* name) {
    ChartWorkIdReset();
    ChartSettings* c = nullptr;
    EXPECT_EQ(NamedChartFind(name, &c), 0) << name;
    return c;
  }
  // Builds the fixed-size record: index in byte 0, name from byte 1, chart image from byte 17. A
  // name of up to 15 characters keeps a terminator from the zero fill; the copy itself checks no
  // length.
  static std::vector<uint8_t> Record17(uint8_t index, const char* name, uint8_t type) {
    std::vector<uint8_t> r(kChartRecord17Bytes, 0);
    r[0] = index;
    if (name != nullptr) std::memcpy(r.data() + 1, name, std::strlen(name));
    r[17 + kChartImageType] = type;
    return r;
  }
};

// Types 8 and 10 are absent from record 17, so finding them after Load shows that the sub-records
// restore them. The second save then compares every captured byte, including fields that have no
// check of their own.
TEST_F(Records, ThreeChartsSaveReadBackAndSaveAgainByteForByte) {
  Fill(chart, 3, 0);
  ChartSettings* radar = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("RADAR", &radar), 0);
  Fill(radar, 8, 5);
  ChartSettings* mixed = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("MIXED", &mixed), 0);
  Fill(mixed, 10, 9);
  const std::vector<Record> saved = Save();
  // Record 17 carries the types in their older form.
  int seventeens = 0;
  for (const Record& r : saved)
    if (r.type == kRecChartA) {
      ++seventeens;
      ASSERT_EQ(r.data.size(), size_t(kChartRecord17Bytes));
      EXPECT_NE(r.data[17 + kChartImageType], 8);
      EXPECT_NE(r.data[17 + kChartImageType], 10);
    }
  EXPECT_EQ(seventeens, 3);
  Load(saved);
  EXPECT_EQ(chart->image[kChartImageType], 3);
  EXPECT_EQ(Named("RADAR")->image[kChartImageType], 8);
  EXPECT_EQ(Named("MIXED")->image[kChartImageType], 10);
  EXPECT_EQ(Named("MIXED")->index, 3);
  ASSERT_NE(ChartFindEntry(Named("RADAR"), 7), nullptr);
  EXPECT_STREQ(ChartFindEntry(Named("RADAR"), 7)->legend, "Seventh");
  EXPECT_STREQ(ChartTextGet(chart, 12), "The title");
  const std::vector<Record> again = Save();
  // Equal counts are required before the loop, which indexes both lists by the same number.
  ASSERT_EQ(again.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(again[i].type, saved[i].type) << i;
    EXPECT_EQ(again[i].data, saved[i].data) << "record " << i << " type " << saved[i].type;
  }
}

// Without sub-records the types stay as record 17 gives them, 0 and 5, and image byte 73 becomes 8
// although the record holds 0 there.
TEST_F(Records, OnlyOlderRecordsGiveTheOlderTypesAndPlacementEight) {
  ASSERT_EQ(ChartRecordRead(kRecChartA, Record17(2, "RADAR", 0).data(), kChartRecord17Bytes), 0);
  ASSERT_EQ(ChartRecordRead(kRecChartA, Record17(3, "MIXED", 5).data(), kChartRecord17Bytes), 0);
  // Byte 0 is the chart index, byte 1 the text number, then the text with its terminator. This one
  // goes to chart 3, MIXED, so RADAR must still have no text 12.
  const uint8_t text[] = {3, 12, 'H', 'i', 0};
  ASSERT_EQ(ChartRecordRead(kRecChartB, text, sizeof text), 0);
  const uint8_t ignored[] = {3, 16, 'N', 'o', 0};
  ASSERT_EQ(ChartRecordRead(kRecChartB, ignored, sizeof ignored), 0);
  ChartSettings* radar = Named("RADAR");
  ChartSettings* mixed = Named("MIXED");
  EXPECT_EQ(radar->image[kChartImageType], 0);
  EXPECT_EQ(mixed->image[kChartImageType], 5);
  EXPECT_EQ(radar->image[73], 8);
  EXPECT_EQ(mixed->image[73], 8);
  EXPECT_EQ(radar->index, 2);
  EXPECT_STREQ(ChartTextGet(mixed, 12), "Hi");
  EXPECT_EQ(ChartTextGet(radar, 12), nullptr);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(mixed->image[kChartSetFormatWords + 4 * a + 3], CurrencyDefaultIndex());
}

// Wrong lengths answer with the damaged-file message, while a well-formed sub-record for an
// unknown chart or series answers 0, so that loading can go on.
TEST_F(Records, ShortOrStrangeRecordsAreRefusedOrSkipped) {
  std::vector<uint8_t> shortOne = Record17(2, "X", 0);
  shortOne.pop_back();
  EXPECT_EQ(ChartRecordRead(kRecChartA, shortOne.data(), uint16_t(shortOne.size())), kMsgChartFileDamaged);
  ASSERT_EQ(ChartRecordRead(kRecChartA, Record17(2, "X", 0).data(), kChartRecord17Bytes), 0);
  ChartSettings* x = Named("X");
  // Sub-records: type, index, pad, id, payload.
  auto sub = [](uint16_t type, uint8_t index, uint16_t id, std::vector<uint8_t> payload) {
    std::vector<uint8_t> r = {uint8_t(type), uint8_t(type >> 8), index, 0, uint8_t(id), uint8_t(id >> 8)};
    r.insert(r.end(), payload.begin(), payload.end());
    return r;
  };
  // The lengths lie right at the limits: a main block of 106 bytes is refused and one of 107
  // accepted, a series block needs 18, and 91 bytes of part formats are one too few. The last case
  // is shorter than the six-byte header.
  const struct {
    std::vector<uint8_t> bytes;
    int answer;
  } cases[] = {
      {sub(kSubChartMain, 2, 0, std::vector<uint8_t>(106, 0)), kMsgChartFileDamaged},
      {sub(kSubChartSeries, 2, 0, std::vector<uint8_t>(17, 0)), kMsgChartFileDamaged},
      {sub(kSubChartSeries, 2, 0, [] {
         std::vector<uint8_t> p(18, 1);
         p[0] = 23;
         return p;
       }()), 0},
      {sub(kSubChartMain, 9, 0, std::vector<uint8_t>(107, 0)), 0},
      {sub(kSubChartMain, 0, 0x1234, std::vector<uint8_t>(107, 0)), 0},
      {sub(kSubChartFontSlots, 2, 0, std::vector<uint8_t>(33, 0)), kMsgChartFileDamaged},
      {sub(kSubChartPartFormats, 2, 0, std::vector<uint8_t>(91, 0)), kMsgChartFileDamaged},
      {{0x30, 0x2A, 2}, kMsgChartFileDamaged},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ChartSubRecordRead(cases[i].bytes.data(), uint16_t(cases[i].bytes.size())), cases[i].answer) << i;
  // The sub-record for series 23 was answered with 0 but must not have added an entry.
  EXPECT_EQ(ChartFindEntry(x, 23), nullptr);
  EXPECT_EQ(x->seriesCount, 0);

  // A part-format block of 92 bytes leaves the last six as they were.
  ASSERT_EQ(ChartPartFormatsEnsure(x), 0);
  // The fill value differs from both payloads, so a byte that was not written can be told from one
  // that was.
  std::memset(x->partFormats, 0xEE, sizeof(ChartPartFormats));
  const auto shortBlock = sub(kSubChartPartFormats, 2, 0, std::vector<uint8_t>(92, 0x11));
  ASSERT_EQ(ChartSubRecordRead(shortBlock.data(), uint16_t(shortBlock.size())), 0);
  // This pointer is used again after the second block is read, so the reader has to fill the
  // existing block and not replace it.
  const auto* bytes = reinterpret_cast<const uint8_t*>(x->partFormats);
  EXPECT_EQ(bytes[91], 0x11);
  EXPECT_EQ(bytes[92], 0xEE);
  EXPECT_EQ(bytes[97], 0xEE);
  const auto wholeBlock = sub(kSubChartPartFormats, 2, 0, std::vector<uint8_t>(98, 0x22));
  ASSERT_EQ(ChartSubRecordRead(wholeBlock.data(), uint16_t(wholeBlock.size())), 0);
  EXPECT_EQ(bytes[97], 0x22);
  // Lists grow by the entries of each sub-record, in order.
  const auto values = sub(kSubChartPartValues, 2, 0, {1, 0, 2, 0, 3, 0, 4, 0, 9});
  ASSERT_EQ(ChartSubRecordRead(values.data(), uint16_t(values.size())), 0);
  ASSERT_EQ(ChartSubRecordRead(values.data(), uint16_t(values.size())), 0);
  // Each sub-record holds nine bytes: the pairs 1, 2 and 3, 4 and one odd byte that makes no
  // entry. Two readings give four entries, the last being the pair 3, 4 again.
  ASSERT_EQ(x->partValueCount, 4);
  EXPECT_EQ(x->partValues[3].key, 3);
  EXPECT_EQ(x->partValues[3].value, 4);
}

// The range names exist before the record is read, and reading record 17 alone must add entries
// for exactly series 0, 4 and 9. Font slots and part formats must appear too, though no sub-record
// brings them.
TEST_F(Records, AfterLoadingEverySeriesWithADataRangeHasAnEntry) {
  ASSERT_EQ(NamedChartGetOrCreate("DATA", &CurrentChartRecord), 0);
  ChartSettings* data = CurrentChartRecord;
  CurrentChartRecord = chart;
  for (int s : {0, 4, 9}) {
    RangeDesc r;
    MakeRangeDesc(&r, MakeCellAddr(s, 0, 0), MakeCellAddr(s, 0, 5));
    ASSERT_NE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(s, 0), data), first, &r), nullptr);
  }
  ASSERT_EQ(ChartRecordRead(kRecChartA, Record17(2, "DATA", 0).data(), kChartRecord17Bytes), 0);
  EXPECT_EQ(data->seriesCount, 3);
  for (int s : {0, 4, 9}) EXPECT_NE(ChartFindEntry(data, s), nullptr) << s;
  EXPECT_NE(data->fontSlots, nullptr);
  EXPECT_NE(data->partFormats, nullptr);
}

}  // namespace
