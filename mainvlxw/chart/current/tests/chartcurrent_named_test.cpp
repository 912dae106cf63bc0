// The chart journal's entries for named charts: field saves found by name
// (and made again when the chart was deleted since), operation lists of a
// named or a default chart, and entries cut short or not understood.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "chartcurrent.h"
#include "chartcurrent_fixture.h"
#include "chartjournal.h"
#include "chartsvc.h"
#include "openfile.h"
#include "undo.h"

using namespace charttest;

namespace {
// The work file's named charts as these tests keep them.
std::map<std::string, std::unique_ptr<ChartSettings>> g_named;
std::string g_renamed;
}  // namespace

int NamedChartFind(const char* name, ChartSettings** out) {
  auto it = g_named.find(name);
  *out = it != g_named.end() ? it->second.get() : nullptr;
  return *out != nullptr ? 0 : kMsgNoSuchChart;
}
int NamedChartGetOrCreate(const char* name, ChartSettings** out) {
  if (NamedChartFind(name, out) == 0) return 0;
  auto c = std::make_unique<ChartSettings>();
  std::memset(static_cast<void*>(c.get()), 0, sizeof *c);
  c->index = uint8_t(2 + g_named.size());
  c->ownerFile = ChartWorkFile;
  GraphRecordReset(c.get());
  *out = c.get();
  g_named[name] = std::move(c);
  return 0;
}
int NamedChartDelete(const char* name) { return g_named.erase(name) != 0 ? 0 : kMsgNoSuchChart; }
int NamedChartRename(const char* former, const char* now) {
  g_renamed = std::string(former) + ">" + now;
  return 0;
}
const char* NamedChartName(const ChartSettings* c) {
  for (const auto& [name, record] : g_named)
    if (record.get() == c) return name.c_str();
  return nullptr;
}

namespace {

class Named : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    g_named.clear();
    g_renamed.clear();
  }
  void TearDown() override {
    CurrentChartRecord = chart;
    ChartFixture::TearDown();
    g_named.clear();
  }
  int replay(std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> entry(bytes);
    UndoSetStopMark(0);
    const int r = ChartJournalReplay(entry.data(), uint16_t(entry.size()));
    UndoSetStopMark(0);
    return r;
  }
};

TEST_F(Named, UndoOfAChangeToANamedChartDeletedSinceMakesItAgainByName) {
  ChartSettings* pie = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("PIE", &pie), 0);
  CurrentChartRecord = pie;
  BeginCommand();
  ASSERT_EQ(ChartSettingSetTo(27, 4), 0);
  EXPECT_EQ(pie->image[27], 4);
  ASSERT_EQ(NamedChartDelete("PIE"), 0);
  CurrentChartRecord = chart;
  EXPECT_EQ(UndoPerform(), 0);
  ChartSettings* again = nullptr;
  ASSERT_EQ(NamedChartFind("PIE", &again), 0);
  EXPECT_EQ(again->image[27], 0);
  EXPECT_TRUE(CurrentChartRecord == again);
}

TEST_F(Named, UndoOfAChangeToANamedChartPutsTheByteBack) {
  ChartSettings* bars = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("BARS", &bars), 0);
  CurrentChartRecord = bars;
  BeginCommand();
  const RecordImage before = Snapshot(bars);
  ASSERT_EQ(ChartSettingSetTo(25, 3), 0);
  ASSERT_EQ(ChartSettingSetTo(64, 1), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(bars)));
}

TEST_F(Named, OperationListsOfANamedChartWorkOnItAndLeaveTheCurrentOne) {
  // Sub-kind 7: the chart "LINE" of file 0, index 5, setting 26 := 2.
  std::vector<uint8_t> entry = {kChartJrnList};
  const char name[kChartNameField] = "LINE";
  entry.insert(entry.end(), name, name + kChartNameField);
  entry.insert(entry.end(), {5, uint8_t(CurrentFile()), 0, kChartOpByte, 26, 2});
  ASSERT_EQ(ChartJournalReplay(entry.data(), uint16_t(entry.size())), 0);
  ChartSettings* line = nullptr;
  ASSERT_EQ(NamedChartFind("LINE", &line), 0);
  EXPECT_EQ(line->index, 5);
  EXPECT_EQ(line->image[26], 2);
  EXPECT_TRUE(CurrentChartRecord == chart);
  EXPECT_EQ(ChartNotifyOn, 1);
}

TEST_F(Named, OperationListsOfTheDefaultChart) {
  EXPECT_EQ(replay({kChartJrnDefaultList, uint8_t(CurrentFile()), 0, kChartOpByte, 62, 1, kChartOpWord, 3, 7, 0}), 0);
  EXPECT_EQ(chart->image[62], 1);
  EXPECT_EQ(ChartSettingWord(chart, 3), 7);
  // A list of a file that is not open stops the replay.
  EXPECT_NE(replay({kChartJrnDefaultList, 77, 0, kChartOpByte, 62, 0}), 0);
  EXPECT_EQ(chart->image[62], 1);
}

TEST_F(Named, CreatedChartsAreDeletedAndRenamesGoBack) {
  ChartSettings* c = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("NEW", &c), 0);
  std::vector<uint8_t> created = {kChartJrnCreated};
  const char name[kChartNameField] = "NEW";
  created.insert(created.end(), name, name + kChartNameField);
  created.insert(created.end(), {uint8_t(CurrentFile()), 0});
  ASSERT_EQ(ChartJournalReplay(created.data(), uint16_t(created.size())), 0);
  EXPECT_EQ(g_named.count("NEW"), 0u);
  ChartJrnRenameEntry rename{};
  rename.kind = kChartJrnRename;
  std::strcpy(rename.former, "OLD");
  std::strcpy(rename.now, "NOW");
  ASSERT_EQ(ChartJournalReplay(&rename, sizeof rename), 0);
  EXPECT_EQ(g_renamed, "NOW>OLD");
}

TEST_F(Named, EntriesCutShortOrNotUnderstoodStopTheReplay) {
  const RecordImage before = Snapshot(chart);
  const std::vector<std::vector<uint8_t>> bad = {
      {kChartJrnBytes, 0, 4},                      // head cut short
      {kChartJrnField, 'A'},                       // head cut short
      {kChartOpWord, 3, 1},                        // word cut short
      {kChartOpReal, 0, 1, 2, 3},                  // real cut short
      {kChartOpText, 0, 1, 2},                     // pointer cut short
      {kChartOpFormat, 1, 0, 0},                   // format word cut short
      {kChartOpByte},                              // no parameter
      {kChartJrnList, 'X'},
      {kChartJrnDetached, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},   // a record the journal never took off
      {kChartJrnAlloc, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8},   // a block it never made
  };
  for (const auto& b : bad) {
    std::vector<uint8_t> entry = b;
    UndoSetStopMark(0);
    EXPECT_NE(ChartJournalReplay(entry.data(), uint16_t(entry.size())), 0) << int(b[0]);
  }
  // Saved bytes are put back only where a chart record lies.
  uint8_t outside[16] = {};
  std::vector<uint8_t> entry(sizeof(ChartJrnBytesHead) + 2);
  const ChartJrnBytesHead h{kChartJrnBytes, 0, 2, outside + 4};
  std::memcpy(entry.data(), &h, sizeof h);
  entry[sizeof h] = 0xAA;
  EXPECT_NE(ChartJournalReplay(entry.data(), uint16_t(entry.size())), 0);
  EXPECT_EQ(outside[4], 0);
  UndoSetStopMark(0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
  // Operations the list does not know are skipped.
  EXPECT_EQ(replay({6, 1, kChartOpByte, 26, 1}), 0);
  EXPECT_EQ(chart->image[26], 1);
}

TEST_F(Named, SavedBytesMayNotPutBackATextTheJournalDoesNotHold) {
  std::vector<uint8_t> entry(sizeof(ChartJrnBytesHead) + 4);
  const ChartJrnBytesHead h{kChartJrnBytes, 0, 4, chart->image + kChartSetTexts};
  std::memcpy(entry.data(), &h, sizeof h);
  const uint32_t far = 0x12340010;
  std::memcpy(entry.data() + sizeof h, &far, 4);
  EXPECT_NE(ChartJournalReplay(entry.data(), uint16_t(entry.size())), 0);
  UndoSetStopMark(0);
  EXPECT_TRUE(ChartTextGet(chart, 0) == nullptr);
  // A byte of the image outside the texts is put back.
  const ChartJrnBytesHead g{kChartJrnBytes, 0, 1, chart->image + 26};
  std::vector<uint8_t> ok(sizeof g + 1);
  std::memcpy(ok.data(), &g, sizeof g);
  ok[sizeof g] = 2;
  EXPECT_EQ(ChartJournalReplay(ok.data(), uint16_t(ok.size())), 0);
  EXPECT_EQ(chart->image[26], 2);
}

}  // namespace
