// The chart sub-records of record 27: the family of the current chart and
// of the file's named charts, over a small chart with every block.
#include <cstring>
#include <string>
#include <vector>

#include "chartrec.h"
#include "filerec_fixture.h"
#include "filerec_neighbours.h"
#include "namedict.h"
#include "wksformat.h"
#include "wkssave.h"

using namespace filerectest;

// Checks the bytes that ChartSettingsRecordsWrite hands to its record writer. The fixture builds a
// chart whose bytes and table entries reveal where they came from, and a capture writer collects
// the records in a string that the tests split and compare. The test doubles' two globals say
// which chart is current and which are named, so they, the container flag and the capture counters
// must be reset between tests. One test also makes the writer fail at each record in turn.
extern const ChartSettings* g_standInCurrentChart;
extern NameDict* g_standInNamedCharts;

namespace {

using Bytes = std::vector<uint8_t>;

// The capture writer: every record as type, length, data; the call with
// number g_failAt (1-based) answers g_failWith instead.
std::string g_out;
// The counter rises before it is compared, so a g_failAt of 0 never matches and the writer then
// never fails.
int g_calls = 0;
int g_failAt = 0;
int g_failWith = 0;
// Type and length go out low byte first, the layout SplitRecords reads back. A refused call is
// counted but appends nothing, so a failure at call 5 leaves four whole records in g_out.
int capture(uint16_t type, FileHandleRec*, uint16_t n, const void* data, const void*) {
  ++g_calls;
  if (g_calls == g_failAt) return g_failWith;
  g_out += char(type & 0xFF);
  g_out += char(type >> 8);
  g_out += char(n & 0xFF);
  g_out += char(n >> 8);
  g_out.append(static_cast<const char*>(data), n);
  return 0;
}

uint16_t codeOf(const Record& r) { return uint16_t(r.data[0] | (r.data[1] << 8)); }
std::vector<uint16_t> codesOf(const std::string& bytes) {
  std::vector<uint16_t> codes;
  for (const Record& r : SplitRecords(bytes)) {
    EXPECT_EQ(r.type, kRecSub);
    codes.push_back(codeOf(r));
  }
  return codes;
}
// Both ends are included and values wrap at 256: iota(0xA0, 0xA0 + 97) gives 98 bytes ending in
// 0xFF, 0, 1.
Bytes iota(int from, int to) {
  Bytes b;
  for (int i = from; i <= to; ++i) b.push_back(uint8_t(i));
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A sub-record: code, the chart's index as a word, its id, the payload.
Bytes sub(uint16_t code, uint8_t index, uint16_t id, const Bytes& payload) {
  return Bytes{uint8_t(code), uint8_t(code >> 8), index, 0, uint8_t(id), uint8_t(id >> 8)} + payload;
}

class ChartRecords : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    g_out.clear();
    g_calls = g_failAt = g_failWith = 0;
    std::memset(&chart_, 0, sizeof chart_);
    // Every image byte holds its own position (mod 256), so a stretch taken
    // from the wrong place shows.
    for (int i = 0; i < kChartImageBytes; ++i) chart_.image[i] = uint8_t(i);
    chart_.index = kChartIndexDefault;
    chart_.image[kChartImageChartId] = 0x34;
    chart_.image[kChartImageChartId + 1] = 0x12;

    // The two entries differ on purpose: the first has a legend and number 0, the second no legend
    // and number 7, so the tests see a legend left out and a series number that is not merely its
    // place in the array.
    std::memset(series_, 0, sizeof series_);
    series_[0] = ChartSeriesEntry{legend_, 0, 0x1234, 1, 4, 2, {0x81, 1, 0}, 1, {255, 1, 0, 15, 0x81, 2}, 9, 3, 5};
    series_[1] = ChartSeriesEntry{nullptr, 7, 0x0042, 2, 8, 0, {0x44, 2, 1}, 8, {0x50, 3, 1, 14, 0x44, 17}, 6, 255, 0};
    chart_.seriesCount = 2;
    chart_.series = series_;

    for (int k = 0; k < kChartFontSlotCount; ++k) fonts_.font[k] = uint16_t(0x100 + k);
    chart_.fontSlots = &fonts_;
    auto* pf = reinterpret_cast<uint8_t*>(&formats_);
    for (int i = 0; i < kChartPartFormatBytes; ++i) pf[i] = uint8_t(0xA0 + i);
    chart_.partFormats = &formats_;

    // The counts of four and three do not fill their last record: values go three to a record and
    // points two to a record, so each table ends in a record holding one entry.
    for (uint16_t i = 0; i < 4; ++i) values_[i] = ChartPartValue{uint16_t(0x101 * (i + 1)), uint16_t(10 * (i + 1))};
    chart_.partValueCount = 4;
    chart_.partValues = values_;
    for (uint16_t i = 0; i < 3; ++i)
      points_[i] = ChartPointFormat{uint16_t(i + 0x200), {255, 1, 0, 15, uint8_t(0x60 + i), 2}};
    chart_.pointFormatCount = 3;
    chart_.pointFormats = points_;
  }
  void TearDown() override {
    g_standInCurrentChart = nullptr;
    // The dictionary must be released here because the doubles' global outlives the test. Its
    // charts still point into this fixture's arrays.
    if (g_standInNamedCharts) NameDictRelease(g_standInNamedCharts);
    g_standInNamedCharts = nullptr;
    g_wksContainerFlag = 0;
    RecordTest::TearDown();
  }
  // The null file handle is enough because capture ignores it.
  int write() { return ChartSettingsRecordsWrite(file_, nullptr, capture); }
  // Copies only the ChartSettings struct into the dictionary's data; the series and other blocks
  // stay shared with the fixture and must outlive the entry. A failed ASSERT leaves only this
  // helper, not the calling test.
  void addNamed(const char* name, int16_t file, const ChartSettings& c) {
    void* data = nullptr;
    ASSERT_EQ(NameInsert(&g_standInNamedCharts, name, file, uint16_t(sizeof c), &data), 1);
    ASSERT_NE(data, nullptr);
    std::memcpy(data, &c, sizeof c);
  }
  // A chart with series entries only, known by its id.
  ChartSettings bareChart(uint16_t id) const {
    ChartSettings c = chart_;
    c.index = 0;
    c.image[kChartImageChartId] = uint8_t(id);
    c.image[kChartImageChartId + 1] = uint8_t(id >> 8);
    c.fontSlots = nullptr;
    c.partFormats = nullptr;
    c.partValueCount = c.pointFormatCount = 0;
    c.partValues = nullptr;
    c.pointFormats = nullptr;
    return c;
  }

  char legend_[6] = "Sales";
  ChartSettings chart_;
  ChartSeriesEntry series_[2];
  ChartFontSlots fonts_;
  ChartPartFormats formats_;
  ChartPartValue values_[4];
  ChartPointFormat points_[3];
};

TEST_F(ChartRecords, EverySubRecordByteForByte) {
  g_wksContainerFlag = 1;
  g_standInCurrentChart = &chart_;
  ASSERT_EQ(write(), 0);
  ExpectGolden("chart_family_4098", g_out);
  auto rs = SplitRecords(g_out);
  // Must stop the test on a mismatch, since the loop below indexes expect by the number of records
  // found.
  ASSERT_EQ(rs.size(), 12u);

  Bytes fonts;
  // Slot k was filled with 0x100 + k, which is k then 1 with the low byte first.
  for (int k = 0; k < kChartFontSlotCount; ++k) fonts = fonts + Bytes{uint8_t(k), 1};
  const Bytes expect[] = {
      // The upper axis values, words 293-297, the placement rectangles, the
      // placement and axis flag bytes with byte 78, the chart type.
      sub(kSubChartMain, 1, 0x1234, iota(139, 198) + iota(293 - 256, 330 - 256) + iota(71, 78) + Bytes{27}),
      sub(kSubChartSeries, 1, 0x1234, {0, 1, 4, 2, 0, 0x81, 1, 0, 1, 255, 1, 0, 15, 0x81, 2, 9, 3, 5}),
      sub(kSubChartSeriesFont, 1, 0x1234, {0, 0, 0x34, 0x12}),
      sub(kSubChartLegend, 1, 0x1234, {0, 'S', 'a', 'l', 'e', 's', 0}),
      sub(kSubChartSeries, 1, 0x1234, {7, 2, 8, 0, 0, 0x44, 2, 1, 8, 0x50, 3, 1, 14, 0x44, 17, 6, 255, 0}),
      sub(kSubChartSeriesFont, 1, 0x1234, {7, 0, 0x42, 0}),
      sub(kSubChartFontSlots, 1, 0x1234, fonts),
      sub(kSubChartPartFormats, 1, 0x1234, iota(0xA0, 0xA0 + 97)),
      sub(kSubChartPartValues, 1, 0x1234, {1, 1, 10, 0, 2, 2, 20, 0, 3, 3, 30, 0}),
      sub(kSubChartPartValues, 1, 0x1234, {4, 4, 40, 0}),
      sub(kSubChartPointFormats, 1, 0x1234,
          {0, 2, 255, 1, 0, 15, 0x60, 2, 1, 2, 255, 1, 0, 15, 0x61, 2}),
      sub(kSubChartPointFormats, 1, 0x1234, {2, 2, 255, 1, 0, 15, 0x62, 2}),
  };
  for (size_t i = 0; i < rs.size(); ++i) {
    EXPECT_EQ(rs[i].type, kRecSub);
    EXPECT_EQ(rs[i].data, expect[i]) << "sub-record " << i << " code " << codeOf(rs[i]);
  }
  // Six bytes of code, index and id, then 60 + 38 + 8 + 1 = 107 bytes of payload.
  EXPECT_EQ(rs[0].data.size(), 6u + 107u);
}

TEST_F(ChartRecords, ContainerFlagDecidesFontRecords) {
  using C = std::vector<uint16_t>;
  struct Case {
    uint16_t flag;
    C codes;
  } cases[] = {
      {1, C{10800, 10801, 10803, 10802, 10801, 10803, 10804, 10805, 10806, 10806, 10807, 10807}},
      {0, C{10800, 10801, 10802, 10801, 10805, 10806, 10806, 10807, 10807}},
  };
  g_standInCurrentChart = &chart_;
  for (const Case& c : cases) {
    g_out.clear();
    g_wksContainerFlag = c.flag;
    ASSERT_EQ(write(), 0);
    EXPECT_EQ(codesOf(g_out), c.codes) << "container flag " << c.flag;
  }
}

TEST_F(ChartRecords, ChartWithoutBlocksWritesSettingsAndSeriesOnly) {
  ChartSettings bare = bareChart(0x01AF);
  // Bare shares series_, so this removes the legend record (10802) that the first series would
  // otherwise write.
  series_[0].legend = nullptr;
  g_standInCurrentChart = &bare;
  ASSERT_EQ(write(), 0);
  auto rs = SplitRecords(g_out);
  EXPECT_EQ(codesOf(g_out), (std::vector<uint16_t>{10800, 10801, 10801}));
  // Bytes 2 to 5 hold the index word, 0, and the id 0x01AF with its low byte first.
  for (const Record& r : rs) EXPECT_EQ(Bytes(r.data.begin() + 2, r.data.begin() + 6), (Bytes{0, 0, 0xAF, 0x01}));

  // No series entries and no chart at all.
  bare.seriesCount = 0;
  bare.series = nullptr;
  g_out.clear();
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(codesOf(g_out), (std::vector<uint16_t>{10800}));
  g_standInCurrentChart = nullptr;
  g_out.clear();
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(g_out, "");
}

TEST_F(ChartRecords, CurrentChartThenNamedChartsOfTheFile) {
  g_wksContainerFlag = 1;
  g_standInCurrentChart = &chart_;
  ChartSettings named = bareChart(0);
  named.index = 2;
  named.image[kChartImageType] = 5;
  named.seriesCount = 1;
  named.series = &series_[1];
  addNamed("PROFIT", file_, named);
  // This chart belongs to another file number and must add nothing: twelve records for the current
  // chart and three for PROFIT make the fifteen.
  ChartSettings elsewhere = bareChart(0x0777);
  addNamed("OTHER", int16_t(file_ + 1), elsewhere);
  ASSERT_EQ(write(), 0);
  ExpectGolden("chart_family_named", g_out);
  auto rs = SplitRecords(g_out);
  ASSERT_EQ(rs.size(), 15u);
  // The current chart's twelve, then the named chart's three.
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(rs[i].data[2], 1) << i;
  // Same stretches as the current chart, but the index is 2, the id stays 0 and the last byte is
  // the type 5 set above in place of 27.
  EXPECT_EQ(rs[12].data, sub(kSubChartMain, 2, 0, iota(139, 198) + iota(293 - 256, 330 - 256) + iota(71, 78) + Bytes{5}));
  EXPECT_EQ(codeOf(rs[13]), kSubChartSeries);
  EXPECT_EQ(rs[13].data[6], 7);
  EXPECT_EQ(rs[14].data, sub(kSubChartSeriesFont, 2, 0, {7, 0, 0x42, 0}));
}

TEST_F(ChartRecords, WriterFailureEndsTheFamily) {
  g_wksContainerFlag = 1;
  g_standInCurrentChart = &chart_;
  addNamed("PROFIT", file_, bareChart(0x0010));
  // Twelve records of the current chart and six of the named one (10800,
  // 10801, 10803, 10802, 10801, 10803): every one of them may fail, with
  // any result (1 too).
  const int total = 12 + 6;
  for (int failWith : {1, 9218, 0x7FFF}) {
    // Failures 1 to 12 fall in the current chart and 13 to 18 in the named one, so the result must
    // also come through the walk over the named charts.
    for (int at = 1; at <= total; ++at) {
      g_out.clear();
      g_calls = 0;
      g_failAt = at;
      g_failWith = failWith;
      EXPECT_EQ(write(), failWith) << "failing record " << at;
      // An equal count proves that no record was offered after the refused one.
      EXPECT_EQ(g_calls, at) << "records asked for after the failure of record " << at;
      EXPECT_EQ(SplitRecords(g_out).size(), size_t(at - 1));
    }
  }
  g_failAt = 0;
  g_calls = 0;
  g_out.clear();
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(g_calls, total);
}

TEST_F(ChartRecords, LongLegendIsCutToOneRecord) {
  std::string longText(3000, 'x');
  std::vector<char> text(longText.begin(), longText.end());
  text.push_back(0);
  series_[0].legend = text.data();
  g_standInCurrentChart = &chart_;
  ASSERT_EQ(write(), 0);
  for (const Record& r : SplitRecords(g_out)) {
    if (codeOf(r) != kSubChartLegend) continue;
    // The record is filled to its limit: six header bytes, the series number, the text that fits,
    // and a closing zero that must survive the cut.
    ASSERT_EQ(r.data.size(), size_t(kWksRecordDataMax));
    EXPECT_EQ(r.data[6], 0);
    EXPECT_EQ(r.data[7], 'x');
    EXPECT_EQ(r.data.back(), 0);
    return;
  }
  // Reached only when the loop met no legend, as the first one found returns.
  FAIL() << "no legend sub-record";
}

}  // namespace
