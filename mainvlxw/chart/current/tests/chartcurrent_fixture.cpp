/*
 * Builds the surroundings a chart test needs and compares chart records byte by byte. SetUp starts
 * the undo journal, the names, the file list and the font table around one default chart, then
 * opens a first command, so what a test changes can be undone. Snapshot flattens a record and its
 * attached blocks into byte vectors, and SameImage names the first place where two such copies
 * differ. The hook dispatcher notes raised events in one list shared by the tests, which SetUp
 * empties. TearDown makes the default chart current again before it clears the journal, watches,
 * ranges and texts.
 */
#include "chartcurrent_fixture.h"

#include <algorithm>
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartsvc.h"
#include "events.h"
#include "fonttable.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "refs_neighbours.h"
#include "undo.h"

namespace charttest {

namespace {
std::vector<uint16_t> g_events;
// Phase 0 calls are noted; a phase 1 call is answered with the value already in the block, so the
// hook alters no result.
int Dispatcher(EventRecord* r) {
  if (r->block->phase == 0) g_events.push_back(r->block->event);
  return r->block->phase == 1 ? r->block->value : 0;
}

// The count n is in bytes, not elements. An absent block gives an empty vector, so it compares
// equal to a block of no entries.
template <typename T>
std::vector<uint8_t> Bytes(const T* p, size_t n) {
  if (p == nullptr) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}
}  // namespace

std::vector<uint16_t>& RaisedEvents() { return g_events; }

RecordImage Snapshot(const ChartSettings* c) {
  RecordImage s;
  s.record = Bytes(c, sizeof *c);
  // The watch list is made anew as watches come and go: its slots count,
  // not where it lies.
  ChartSettings copy;
  // The raw copy also takes padding bytes. Only the watch fields are blanked, so the address of a
  // block such as the font slots is still compared: equal contents at another address count as a
  // difference.
  std::memcpy(static_cast<void*>(&copy), c, sizeof copy);
  copy.watchCount = 0;
  copy.watches = nullptr;
  s.record = Bytes(&copy, sizeof copy);
  for (uint16_t i = 0; c->watches != nullptr && i < c->watchCount; ++i) s.watches.push_back(c->watches[i].slot);
  // Sorted, so that Undo may add watches again in another order.
  std::sort(s.watches.begin(), s.watches.end());
  s.series = Bytes(c->series, c->seriesCount * sizeof(ChartSeriesEntry));
  s.fonts = Bytes(c->fontSlots, sizeof(ChartFontSlots));
  s.parts = Bytes(c->partFormats, sizeof(ChartPartFormats));
  s.values = Bytes(c->partValues, c->partValueCount * sizeof(ChartPartValue));
  s.points = Bytes(c->pointFormats, c->pointFormatCount * sizeof(ChartPointFormat));
  return s;
}

::testing::AssertionResult SameImage(const RecordImage& a, const RecordImage& b) {
  // Gives -2 for unequal sizes, the index of the first unequal byte, or -1 when both are equal.
  auto first = [](const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) -> long {
    if (x.size() != y.size()) return -2;
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i] != y[i]) return long(i);
    return -1;
  };
  const struct {
    const char* what;
    const std::vector<uint8_t>& x;
    const std::vector<uint8_t>& y;
  } parts[] = {{"record", a.record, b.record}, {"series", a.series, b.series}, {"font slots", a.fonts, b.fonts},
               {"part formats", a.parts, b.parts}, {"part values", a.values, b.values},
               {"point formats", a.points, b.points}};
  if (a.watches != b.watches) return ::testing::AssertionFailure() << "watched slots differ";
  for (const auto& p : parts) {
    const long at = first(p.x, p.y);
    if (at == -2) return ::testing::AssertionFailure() << p.what << " sizes " << p.x.size() << " and " << p.y.size();
    if (at >= 0)
      return ::testing::AssertionFailure() << p.what << " byte " << at << ": " << int(p.x[size_t(at)]) << " and "
                                           << int(p.y[size_t(at)]);
  }
  return ::testing::AssertionSuccess();
}

void ChartFixture::SetUp() {
  ASSERT_EQ(UndoInit(), 0);
  UndoTypeHandlerSet(kUndoKindChartSettings, ChartJournalReplay);
  ASSERT_EQ(NameDictInit(), 0);
  NameItemUndoInit();
  FileListReset(0);
  chart = static_cast<ChartSettings*>(FileGetChartList(CurrentFile()));
  // A file list without a chart record gets one here; the record is then fetched again through the
  // list.
  if (chart == nullptr) {
    ASSERT_EQ(GraphRecordCreate(CurrentFile()), 0);
    chart = static_cast<ChartSettings*>(FileGetChartList(CurrentFile()));
  }
  ASSERT_TRUE(chart != nullptr);
  CurrentChartRecord = chart;
  ChartCurrentForget();
  ChartWorkIdReset();
  FormatSetInit(&formats);
  ASSERT_EQ(FontTableCreate(&formats), 1);
  CurrentFormatSet = &formats;
  g_events.clear();
  HookDispatcherSet(Dispatcher);
  for (uint16_t e : {uint16_t(kEventChartRefresh), kEventChartView}) HookBitsOr(e, 3);
  // The journal is enabled once chart, fonts and hooks stand, and only then is a command begun.
  ASSERT_EQ(UndoEnable(), 0);
  BeginCommand();
}

void ChartFixture::TearDown() {
  if (ChartViewRequestLive() != nullptr) ChartViewEnd();
  HookDispatcherSet(nullptr);
  // A test may have made another chart current, and the clean-up below works on the default one.
  CurrentChartRecord = chart;
  UndoClear(kUndoOff);
  ChartWatchesRemoveAll(chart);
  // The next test starts without this one's ranges.
  for (int n = 0; n < kGraphParamCount; ++n)
    if (NameItemData* item = GraphNameLookup(n, CurrentFile(), chart)) NameItemRekind(item, kRefUndefined, 0);
  for (int t = 0; t < kChartTextCount; ++t) ChartTextStore(chart, t, nullptr);
  UndoShutdown();
  // Unset before the table is freed, so the global does not point at a format set without fonts.
  CurrentFormatSet = nullptr;
  FontTableFree(&formats);
  CurrentChartRecord = nullptr;
}

// The name is built from slot and chart, so the range belongs to this chart's slot. Called before
// BeginCommand, it stays outside what the next Undo takes back.
void ChartFixture::DefineSlot(int slot, int column, int firstRow, int lastRow) {
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(column, 0, firstRow), MakeCellAddr(column, 0, lastRow));
  ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(slot, chart), CurrentFile(), &r) != nullptr);
}

void ChartFixture::BeginCommand() {
  UndoBeginCommand();
  UndoJournalHead();
}

}  // namespace charttest
