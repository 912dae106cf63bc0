// The current chart's range watches, the change notification and the
// chart view's drawing request.
#include <cstring>

#include "chartcurrent.h"
#include "chartcurrent_fixture.h"
#include "chartjournal.h"
#include "chartranges.h"
#include "chartsvc.h"
#include "events.h"
#include "nameitem.h"
#include "openfile.h"
#include "printset.h"
#include "undo.h"

using namespace charttest;

namespace {
// Exercises the watch list of the current chart, the notification that a range has changed, and
// the view's draw request. The watch tests define hidden ranges with DefineSlot, add or remove
// watches and look at the list, also after an undo. The view tests start or show the view and read
// the flags of its live request. This counter records how often showing the view assigned ranges;
// it outlives a test, so a test that reads it sets it to 0 first.
int g_assigned = 0;
}  // namespace

// The range assignment as these tests see it: it counts its calls.
int GroupRangeAssign(int, int, int) {
  ++g_assigned;
  return 0;
}

namespace {

class Watches : public ChartFixture {};

TEST_F(Watches, OnlyTheWatchedSlotsWithARangeGetOneEntry) {
  // Slots 54, 55, 56 and 59 get a range too, so their refusal below is due to the slot and not to
  // a missing range. Slots 26 and 181 are left undefined.
  for (int slot : {25, 31, 54, 55, 56, 59, 100, 180}) DefineSlot(slot);
  const struct {
    int slot;
    bool watched;
  } cases[] = {{25, true}, {31, true}, {54, false}, {55, false}, {56, false}, {59, false},
               {100, true}, {180, true}, {181, false}, {-1, false}, {26, false}};
  for (const auto& k : cases) {
    // A refused slot also returns 0; only ChartRangeWatchHas tells a refusal from a watch made.
    EXPECT_EQ(ChartRangeWatchAdd(k.slot, chart), 0) << k.slot;
    EXPECT_EQ(ChartRangeWatchHas(k.slot, chart), k.watched ? 1 : 0) << k.slot;
  }
  const uint16_t count = chart->watchCount;
  // The four are 25, 31, 100 and 180.
  EXPECT_EQ(count, 4);
  // A slot added twice keeps its one entry.
  EXPECT_EQ(ChartRangeWatchAdd(25, chart), 0);
  EXPECT_EQ(chart->watchCount, count);
  // Entries keep the order they were made in.
  EXPECT_EQ(chart->watches[0].slot, 25);
  EXPECT_EQ(chart->watches[3].slot, 180);
}

TEST_F(Watches, RemovingTheLastEntryLeavesNoList) {
  DefineSlot(31);
  ASSERT_EQ(ChartRangeWatchAdd(31, chart), 0);
  ASSERT_EQ(chart->watchCount, 1);
  // WatchDrop frees a list of one altogether, so the pointer becomes null along with the count.
  EXPECT_EQ(ChartRangeWatchRemove(31, chart), 0);
  EXPECT_EQ(chart->watchCount, 0);
  EXPECT_TRUE(chart->watches == nullptr);
  EXPECT_EQ(ChartRangeWatchRemove(31, chart), 0);   // no watch: nothing to do
}

TEST_F(Watches, UndoTakesAnAddedWatchAwayAndPutsARemovedOneBack) {
  DefineSlot(25);
  DefineSlot(26);
  // This watch is added before BeginCommand, so the undo below does not take it away; it only
  // reverses the removal.
  ASSERT_EQ(ChartRangeWatchAdd(26, chart), 0);
  BeginCommand();
  ASSERT_EQ(ChartRangeWatchAdd(25, chart), 0);
  ASSERT_EQ(ChartRangeWatchRemove(26, chart), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ChartRangeWatchHas(25, chart), 0);
  EXPECT_EQ(ChartRangeWatchHas(26, chart), 1);
  EXPECT_TRUE(CurrentChartRecord == chart);
}

TEST_F(Watches, AWatchGoesAsItsOwnFilesWhicheverFileIsCurrent) {
  DefineSlot(26);
  ASSERT_EQ(ChartRangeWatchAdd(26, chart), 0);
  BeginCommand();
  int16_t* const current = CurrentSettingsFileAddress();
  const int16_t other = int16_t(chart->ownerFile + 5);
  *current = other;
  // ChartRangeWatchRemove makes the owner the current file while it works and then restores the
  // value it found, which is why the other file is still current afterwards.
  ASSERT_EQ(ChartRangeWatchRemove(26, chart), 0);
  EXPECT_EQ(*current, other);
  // The journal holds the owner as the file the watch went from.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ChartRangeWatchHas(26, chart), 1);
  EXPECT_EQ(*current, chart->ownerFile);
}

TEST_F(Watches, SlotClearDropsTheWatchAndTheHiddenName) {
  DefineSlot(27);
  ASSERT_EQ(ChartRangeWatchAdd(27, chart), 0);
  // ChartSlotClear removes the watch before it undefines the name, so no watch is left on an
  // undefined item.
  EXPECT_EQ(ChartSlotClear(27), 0);
  EXPECT_EQ(ChartRangeWatchHas(27, chart), 0);
  EXPECT_TRUE(ChartRangeLookup(27) == nullptr);
}

TEST_F(Watches, RefreshWatchesEverySlotWithARangeAndDropsTheOthers) {
  DefineSlot(25);
  DefineSlot(100);
  ASSERT_EQ(ChartWatchesRefresh(1, chart), 0);
  EXPECT_EQ(chart->watchCount, 2);
  ASSERT_EQ(ChartSlotClear(100), 0);
  // Clearing slot 100 has already dropped its watch, so this refresh finds the count at 1 and
  // leaves it there.
  ASSERT_EQ(ChartWatchesRefresh(1, chart), 0);
  EXPECT_EQ(chart->watchCount, 1);
  EXPECT_EQ(ChartWatchesRefreshAll(1), 0);
  EXPECT_EQ(ChartWatchesRemoveEverywhere(), 0);
  EXPECT_EQ(chart->watchCount, 0);
}

TEST_F(Watches, UsableDataRangesAreRangesOfASeriesData) {
  EXPECT_EQ(ChartDataRangesUsable(), 0);
  DefineSlot(kGraphSlotX);
  EXPECT_EQ(ChartDataRangesUsable(), 0);   // the X range alone draws nothing
  // A data range of one series, here series 9, is enough even though the first series has none.
  DefineSlot(ChartItemSlot(9, kGraphSubData));
  EXPECT_EQ(ChartDataRangesUsable(), 1);
}

class View : public ChartFixture {};

TEST_F(View, ANotificationRedrawsWithDataAndClearsWithout) {
  DefineSlot(kGraphSlotData);
  ChartViewStart(0);
  ChartDrawRequest* r = ChartViewRequestLive();
  ASSERT_TRUE(r != nullptr);
  EXPECT_EQ(r->flags, 0x41);
  EXPECT_TRUE(r->settings == chart);
  // The flags and the raised events are emptied so that what is seen next comes from the
  // notification and not from ChartViewStart.
  r->flags = 0;
  RaisedEvents().clear();
  ChartChangedNotify();
  EXPECT_EQ(RaisedEvents(), std::vector<uint16_t>{kEventChartRefresh});
  EXPECT_EQ(r->flags & kChartRequestPending, kChartRequestPending);
  // Without a usable data range the picture goes and nothing is redrawn.
  r->flags = 0;
  ASSERT_EQ(ChartSlotClear(kGraphSlotData), 0);
  ChartChangedNotify();
  EXPECT_EQ(r->flags & kChartRequestPending, 0);
  EXPECT_TRUE(r->picture == nullptr);
}

TEST_F(View, NoRedrawIsMarkedWhileAFileIsRead) {
  DefineSlot(kGraphSlotData);
  ChartViewStart(0);
  ChartDrawRequest* r = ChartViewRequestLive();
  ASSERT_TRUE(r != nullptr);
  ChartRedrawDeferBegin();
  EXPECT_EQ(ChartRedrawDeferred(), kChartRedrawReading);
  r->flags = 0;
  ChartChangedNotify();
  EXPECT_EQ(r->flags & kChartRequestPending, 0);
  // A failed read leaves nothing deferred, and the refresh follows.
  ChartRedrawDeferEnd(9218);
  // The non-zero result handed to ChartRedrawDeferEnd stands for a failed read.
  EXPECT_EQ(ChartRedrawDeferred(), 0);
  EXPECT_EQ(r->flags & kChartRequestPending, kChartRequestPending);
}

TEST_F(View, ShowAssignsRangesOnlyWhenNoneAreSetOrTheyAreAutomatic) {
  g_assigned = 0;
  EXPECT_EQ(ChartViewShow(), 0);
  // No range is defined yet, so showing the view calls the assignment once.
  EXPECT_EQ(g_assigned, 1);
  EXPECT_EQ(ChartViewSwitches(), 3);
  EXPECT_TRUE(ChartViewRequestLive() != nullptr);
  EXPECT_EQ(ChartViewIdle(), 0);
  EXPECT_EQ(ChartViewEnd(), 0);
  EXPECT_TRUE(ChartViewRequestLive() == nullptr);
  EXPECT_EQ(ChartViewSwitches(), 0);
  EXPECT_EQ(ChartViewIdle(), 1);
  // An X range alone does not count as usable data, but it is enough to keep ChartViewShow from
  // assigning ranges.
  DefineSlot(kGraphSlotX);
  EXPECT_EQ(ChartViewShow(), 0);
  EXPECT_EQ(g_assigned, 1);
  ChartViewEnd();
  // With byte 63 set the assignment runs again although the X range is still defined.
  chart->image[63] = 1;
  EXPECT_EQ(ChartViewShow(), 0);
  EXPECT_EQ(g_assigned, 2);
}

TEST_F(View, TheWorkFileIsTheCurrentFileAfterAReset) {
  EXPECT_EQ(ChartWorkIdSet(5), 5);
  EXPECT_EQ(ChartWorkIdGet(), 5);
  // The reset must replace the 5 set above, both in its return value and in ChartWorkFile.
  EXPECT_EQ(ChartWorkIdReset(), CurrentFile());
  EXPECT_EQ(ChartWorkFile, CurrentFile());
}

}  // namespace
