// The graph setting operations and their host services, each given back by
// Undo byte for byte (service 420 excepted: it writes no journal entry).
#include <cstring>
#include <string>

#include "chartcurrent.h"
#include "chartcurrent_fixture.h"
#include "chartjournal.h"
#include "chartops.h"
#include "msgnum.h"
#include "nameitem.h"
#include "undo.h"

using namespace charttest;

namespace {

// The operations take their arguments from the pending registers, so a test fills p before each
// call; the Hs services take the value itself as an argument.
class Ops : public ChartFixture {
 protected:
  ChartPending& p = ChartPendingRegisters();
  // Runs the operation as a command of its own and checks that Undo gives
  // the record back.
  template <typename Op>
  void undoable(const char* what, Op op) {
    BeginCommand();
    const RecordImage before = Snapshot(chart);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next
    // operation.
    ASSERT_EQ(op(), 0) << what;
    EXPECT_EQ(UndoPerform(), 0) << what;
    EXPECT_TRUE(SameImage(before, Snapshot(chart))) << what;
  }
};

// Selector 6 means all series here: item 2 turns kind 3 into 0 in the six image bytes and in every
// entry, also those of series 9 and 20, which have no image byte.
TEST_F(Ops, FormatForAllSeriesReachesEveryEntryButABarCharts) {
  for (int s : {0, 4, 9, 20}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  for (int s = 0; s < 6; ++s) chart->image[kChartSetKind + s] = 3;
  for (int s : {0, 4, 9, 20}) ChartFindEntry(chart, s)->kind = 3;
  p.item = 2;
  p.selector = 6;
  ASSERT_EQ(SeriesFormatChoose(), 0);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(chart->image[kChartSetKind + s], 0) << s;
  for (int s : {0, 4, 9, 20}) EXPECT_EQ(ChartFindEntry(chart, s)->kind, 0) << s;
  // With type 1 the entries keep their 8, while the image byte still follows item 0 and becomes 1.
  chart->image[27] = 1;
  for (int s : {0, 4, 9, 20}) ChartFindEntry(chart, s)->kind = 8;
  p.item = 0;
  ASSERT_EQ(SeriesFormatChoose(), 0);
  EXPECT_EQ(chart->image[kChartSetKind], 1);
  for (int s : {0, 4, 9, 20}) EXPECT_EQ(ChartFindEntry(chart, s)->kind, 8) << s;
}

// Item 9 stores 254 and drops the colour range; item 3 stores 4, one more than the item. Taking
// the colour from a range stores 255, in a hatch slot as well.
TEST_F(Ops, ColourItemNineHidesTheSeriesAndDropsItsRange) {
  DefineSlot(kChartSetColour + 2);
  p.slot = kChartSetColour + 2;
  p.item = 9;
  ASSERT_EQ(SeriesColourChoose(), 0);
  EXPECT_EQ(chart->image[kChartSetColour + 2], 254);
  EXPECT_TRUE(ChartRangeLookup(kChartSetColour + 2) == nullptr);
  p.item = 3;
  ASSERT_EQ(SeriesColourChoose(), 0);
  EXPECT_EQ(chart->image[kChartSetColour + 2], 4);
  p.slot = kChartSetHatch + 1;
  ASSERT_EQ(SeriesColourFromRange(), 0);
  EXPECT_EQ(chart->image[kChartSetHatch + 1], 255);
}

// The reset does not simply zero the image: bytes 25 and 70 go to 0, but byte 75 returns to 0x10,
// and type, value axis and byte 62 stay. The data to X ranges survive, while the label and colour
// ranges go.
TEST_F(Ops, ResetOfTheOptionsKeepsTypeRangesAndAxes) {
  chart->image[27] = 5;
  chart->image[kChartSetValueAxis + 1] = 2;
  chart->image[25] = 3;
  chart->image[62] = 1;
  chart->image[70] = 4;
  ASSERT_EQ(ChartSeriesEntryAdd(chart, 1), 0);
  ChartFindEntry(chart, 1)->colourChoice = 3;
  for (int slot = kGraphSlotData; slot <= kGraphSlotX; ++slot) DefineSlot(slot);
  DefineSlot(kGraphSlotLabels);
  DefineSlot(kChartSetColour);
  p.slot = 12;
  ASSERT_EQ(ChartTextSet("Sales"), 0);
  ASSERT_EQ(ChartFontSlotsEnsure(chart), 0);
  // Everything set up so far belongs to earlier commands, so the Undo below takes back the reset
  // alone.
  BeginCommand();
  const RecordImage before = Snapshot(chart);
  p.item = kChartResetOptions;
  ASSERT_EQ(ChartResetCommand(), 0);
  EXPECT_EQ(chart->image[27], 5);
  EXPECT_EQ(chart->image[kChartSetValueAxis + 1], 2);
  EXPECT_EQ(chart->image[62], 1);
  EXPECT_EQ(chart->image[25], 0);
  EXPECT_EQ(chart->image[70], 0);
  EXPECT_EQ(chart->image[75], 0x10);
  for (int slot = kGraphSlotData; slot <= kGraphSlotX; ++slot)
    EXPECT_TRUE(ChartRangeLookup(slot) != nullptr) << slot;
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotLabels) == nullptr);
  EXPECT_TRUE(ChartRangeLookup(kChartSetColour) == nullptr);
  EXPECT_TRUE(ChartTextGet(chart, 12) == nullptr);
  // The entry itself survives the reset; only its choices return to 0.
  ASSERT_TRUE(ChartFindEntry(chart, 1) != nullptr);
  EXPECT_EQ(ChartFindEntry(chart, 1)->colourChoice, 0);
  EXPECT_TRUE(chart->fontSlots == nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
  // The image holds a reference to the text, not its characters, so the wording is checked
  // separately.
  ASSERT_TRUE(ChartTextGet(chart, 12) != nullptr);
  EXPECT_STREQ(ChartTextGet(chart, 12), "Sales");
}

// Each reset is undone before the next begins, so all four start from the same full chart with
// entries, ranges, a text and watches.
TEST_F(Ops, ResetOfTheWholeChartAndOfTheRangesUndoWhole) {
  chart->image[27] = 4;
  for (int s : {0, 8}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  DefineSlot(kGraphSlotData);
  DefineSlot(ChartItemSlot(8, kGraphSubData));
  p.slot = 13;
  ASSERT_EQ(ChartTextSet("Note"), 0);
  ASSERT_EQ(ChartWatchesAddAll(chart), 0);
  for (int item : {kChartResetRanges, kChartResetAll, 1, 3}) {
    p.item = uint16_t(item);
    undoable(("reset " + std::to_string(item)).c_str(), [] { return ChartResetCommand(); });
  }
  // Run once more without Undo, because the loop alone would also pass for a reset that did
  // nothing.
  p.item = kChartResetAll;
  ASSERT_EQ(ChartResetCommand(), 0);
  EXPECT_EQ(chart->image[27], 0);
  EXPECT_EQ(chart->seriesCount, 0);
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotData) == nullptr);
}

// Each operation runs as its own command and is undone at once, so none builds on the result of
// another. An operation added here needs its registers filled inside the lambda, since p keeps the
// values of the one before.
TEST_F(Ops, EveryOperationUndoesByteForByte) {
  for (int s : {0, 2, 7}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  DefineSlot(kChartSetColour + 2);
  undoable("word", [&] {
    p.slot = 1;
    p.word = 9;
    return ChartWordSet();
  });
  undoable("real", [&] {
    p.slot = 4;
    const long double v = 12.5;
    // Where long double is the 80-bit x87 format, its first 10 bytes hold the whole value and the
    // rest is padding.
    std::memcpy(p.real, &v, 10);
    return ChartRealSet();
  });
  undoable("axis style", [&] {
    p.selector = 1;
    ChartPendingAttribute() = {0x7F, 0x12, 3};
    return AxisStyleApply();
  });
  undoable("text", [&] {
    p.slot = 9;
    return ChartTextSet("Months");
  });
  undoable("text again", [&] {
    p.slot = 9;
    return ChartTextSet("Weeks");
  });
  undoable("all series", [&] {
    p.slot = kChartSetHatch;
    p.byte = 4;
    return SeriesSettingSetAll();
  });
  undoable("colour", [&] {
    p.slot = kChartSetColour + 2;
    p.item = 5;
    return SeriesColourChoose();
  });
  undoable("axis choice", [&] {
    p.item = 0;
    p.byte = 2;
    return SeriesAxisChoose();
  });
  undoable("axis of one", [&] {
    p.item = 3;
    p.byte = 2;
    return SeriesAxisChoose();
  });
  undoable("label group", [&] {
    p.item = 1;
    return LabelGroupAssign();
  });
  undoable("label range", [&] {
    p.slot = kGraphSlotLabels + 2;
    p.item = 4;
    return LabelRangeAssign();
  });
  undoable("depth", [&] {
    p.item = 1;
    return ChartDepthFlag1Set();
  });
  undoable("depth style", [&] {
    p.item = 5;
    return ChartDepthStyleSet();
  });
  undoable("label clear", [] { return LabelRangeClear(2); });
}

// Items 1 to 4 each add one bit of the high half, 0x10 to 0x80, to those already set: item 2 turns
// 0x10 into 0x30. Item 5 sets all four, and 0 or the unknown 9 clears them. The low half stays, as
// 0x03 becoming 0xF3 shows.
TEST_F(Ops, DepthBitsByItem) {
  const struct {
    uint16_t item;
    uint8_t from, want;
  } cases[] = {{1, 0x01, 0x11}, {2, 0x10, 0x30}, {3, 0, 0x40}, {4, 0, 0x80}, {5, 0x03, 0xF3}, {0, 0xF5, 0x05}, {9, 0xF0, 0}};
  for (const auto& k : cases) {
    chart->image[66] = k.from;
    p.item = k.item;
    ASSERT_EQ(ChartDepthStyleSet(), 0);
    EXPECT_EQ(chart->image[66], k.want) << k.item;
  }
  // The second flag is bit 4 of the same byte, set by item 1 and cleared by item 0.
  chart->image[66] = 0;
  p.item = 1;
  ASSERT_EQ(ChartDepthFlag2Set(), 0);
  EXPECT_EQ(chart->image[66], 4);
  p.item = 0;
  ASSERT_EQ(ChartDepthFlag2Set(), 0);
  EXPECT_EQ(chart->image[66], 0);
}

// A service lends its argument to the registers for one call: word 0 of the chart becomes 300
// while p.word is still 5, and p.item stays 77 after a format choice of 3.
TEST_F(Ops, ServicesPutTheirRegistersBack) {
  p.item = 77;
  p.word = 5;
  ASSERT_EQ(HsChartWordSet(300), 0);
  EXPECT_EQ(ChartSettingWord(chart, 0), 300);
  EXPECT_EQ(p.word, 5);
  p.selector = 6;
  ASSERT_EQ(HsSeriesFormatChoose(3), 0);
  EXPECT_EQ(chart->image[kChartSetKind + 4], 3);
  EXPECT_EQ(p.item, 77);
  const long double v = -3;
  uint8_t real[10];
  std::memcpy(real, &v, 10);
  p.slot = 2;
  ASSERT_EQ(HsChartRealSet(real), 0);
  // Axis values lie 10 bytes apart, so slot 2 starts at byte 20.
  EXPECT_EQ(std::memcmp(chart->image + kChartImageAxisValues + 20, real, 10), 0);
  p.slot = 14;
  ASSERT_EQ(HsChartTextSet("First note"), 0);
  EXPECT_STREQ(ChartTextGet(chart, 14), "First note");
}

// With nothing journaled in this command, Undo answers kUndoOff and the stored word stays. Unlike
// the other services, this one leaves its mark on a register: p.slot ends up as the selector, 2.
TEST_F(Ops, Service420WritesTheFormatWordWithoutAJournalEntry) {
  p.selector = 2;
  const int entries = UndoEntryCount();
  ASSERT_EQ(HsAxisFormatWordStore(0x01000042), 0);
  EXPECT_EQ(ChartFormatWord(chart, 2), 0x01000042u);
  EXPECT_EQ(UndoEntryCount(), entries);
  EXPECT_EQ(p.slot, 2);
  EXPECT_EQ(UndoPerform(), msg::kUndoOff);
  EXPECT_EQ(ChartFormatWord(chart, 2), 0x01000042u);
}

// A slot has either a text or a cell range. Naming B3 drops "Title" and puts a watch on the range;
// the plain text drops the range again. A backslash with no name after it is refused with a
// message number.
TEST_F(Ops, ATextStartingWithABackslashNamesItsCell) {
  p.slot = 12;
  ASSERT_EQ(ChartTextSet("Title"), 0);
  ASSERT_EQ(ChartTextSet("\\B3"), 0);
  EXPECT_TRUE(ChartTextGet(chart, 12) == nullptr);
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotText + 12) != nullptr);
  EXPECT_EQ(ChartRangeWatchHas(kGraphSlotText + 12, chart), 1);
  ASSERT_EQ(ChartTextSet("Plain"), 0);
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotText + 12) == nullptr);
  EXPECT_STREQ(ChartTextGet(chart, 12), "Plain");
  EXPECT_EQ(ChartTextSet("\\"), kMsgNotRangeOrName);
}

// A number out of range returns 0 just as success does, so only the comparison of the two
// snapshots shows that nothing was written.
TEST_F(Ops, OutOfRangeNumbersChangeNothing) {
  const RecordImage before = Snapshot(chart);
  p.slot = 28;
  EXPECT_EQ(ChartWordSet(), 0);
  p.slot = 12;
  EXPECT_EQ(ChartRealSet(), 0);
  p.slot = 16;
  EXPECT_EQ(ChartTextSet("x"), 0);
  p.selector = 3;
  EXPECT_EQ(AxisStyleApply(), 0);
  EXPECT_EQ(HsAxisFormatWordStore(1), 0);
  EXPECT_EQ(ChartSettingSetTo(200, 1), 0);
  EXPECT_EQ(ChartSettingSetTo(330, 1), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
}

}  // namespace
