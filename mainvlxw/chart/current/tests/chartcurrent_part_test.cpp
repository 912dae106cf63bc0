// Chart part formats: the default block, series formats and their colour
// ranges, the kind transitions, the type-10 items, fonts of parts, option
// bits and the deletion of parts, each given back whole by Undo.
#include <cstring>

#include "chartcurrent.h"
#include "chartcurrent_fixture.h"
#include "chartjournal.h"
#include "chartpart.h"
#include "fonttable.h"
#include "undo.h"

using namespace charttest;

namespace {

// A change is described by two descriptors: a field whose keep byte is 0 takes its value from set,
// and one with keep 0xFF and set 0 stays as it is. Tests start from Keep() and None() and then
// open single fields.
ChartFormatDescriptor Keep(uint8_t all = 0xFF) {
  ChartFormatDescriptor d;
  std::memset(&d, all, sizeof d);
  return d;
}
ChartFormatDescriptor None() { return Keep(0); }

class Parts : public ChartFixture {};

// The bytes are written out instead of being built from the struct, so a moved or resized field
// fails here. A chart's newly made block must match them too.
TEST_F(Parts, TheDefaultBlockByteForByte) {
  const uint8_t want[kChartPartFormatBytes] = {
      255, 1, 0, 255, 15, 2, 255, 2,  255, 1, 0, 255, 15, 2, 255, 2,  255, 1, 0, 255, 15, 2, 255, 2,
      255, 1, 0, 255, 15, 2, 255, 0,
      255, 1, 0, 255, 1, 0, 255, 1, 0, 255, 7, 0, 255, 7, 0,
      255, 1, 0, 255, 1, 0, 255, 1, 0, 255, 7, 0, 255, 7, 0,
      255, 1, 0, 255, 1, 0, 255, 1, 0, 255, 7, 0, 255, 7, 0,
      0, 0, 0,  255, 1, 0,  255, 1, 0,  255, 1, 0, 15, 168, 2,  255, 1, 0, 15, 15, 2};
  EXPECT_EQ(std::memcmp(ChartPartFormatsDefault(), want, sizeof want), 0);
  ASSERT_EQ(ChartPartFormatsEnsure(chart), 0);
  EXPECT_EQ(std::memcmp(chart->partFormats, want, sizeof want), 0);
}

// The getter returns 1 when the part has a format and 0 when it has none. For parts 41 and 42 the
// index picks one of three axes, so 3 is refused; a series needs an entry in the chart first.
TEST_F(Parts, FixedPartsReadTheirItems) {
  const struct {
    int part, index, length;
    uint8_t first, second;
  } cases[] = {{23, 0, 8, 255, 1}, {10, 0, 8, 255, 1}, {41, 1, 3, 255, 7}, {42, 2, 3, 255, 7},
               {35, 0, 3, 255, 1}, {11, 0, 3, 255, 1}, {7, 0, 3, 255, 1}};
  for (const auto& k : cases) {
    ChartFormatDescriptor d;
    EXPECT_EQ(ChartPartFormatGet(k.part, k.index, &d), 1) << k.part;
    EXPECT_EQ(d.lineColour, k.first) << k.part;
    EXPECT_EQ(d.lineStyle, k.second) << k.part;
  }
  ChartFormatDescriptor d;
  EXPECT_EQ(ChartPartFormatGet(41, 3, &d), 0);   // no fourth axis
  EXPECT_EQ(ChartPartFormatGet(12, 0, &d), 0);   // not a part with a format
  EXPECT_EQ(ChartPartFormatGet(0, 5, &d), 0);    // no entry for the series
}

TEST_F(Parts, AFillColourAlsoColoursTheLineAndEndsAColourRange) {
  chart->image[27] = 1;   // bars: series use their fill formats
  ASSERT_EQ(ChartSeriesEntryAdd(chart, 1), 0);
  DefineSlot(ChartItemSlot(1, kGraphSubColour));
  // Setting the image byte to 255 also reaches the entry's colourChoice, which the next line
  // relies on.
  ASSERT_EQ(ChartSettingSetTo(kChartSetColour + 1, 255), 0);
  ASSERT_EQ(ChartFindEntry(chart, 1)->colourChoice, 255);
  BeginCommand();
  const RecordImage before = Snapshot(chart);
  ChartFormatDescriptor keep = Keep(), set = None();
  keep.fillColour = 0;
  set.fillColour = 0x55;
  ASSERT_EQ(ChartPartFormatSet(kChartPartSeries, 1, &keep, &set), 0);
  const ChartSeriesEntry* e = ChartFindEntry(chart, 1);
  // One field was opened, yet two bytes change: 0x55 lands in the fill colour and in the line
  // colour. The choice falls from 255 to 0 in the entry and in the image alike, since the range it
  // pointed to is gone.
  EXPECT_EQ(e->fill[4], 0x55);
  EXPECT_EQ(e->line[0], 0x55);
  EXPECT_EQ(e->colourChoice, 0);
  EXPECT_EQ(chart->image[kChartSetColour + 1], 0);
  EXPECT_TRUE(ChartRangeLookup(ChartItemSlot(1, kGraphSubColour)) == nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
  // Ranges are not part of the snapshot, so their return needs a check of its own.
  EXPECT_TRUE(ChartRangeLookup(ChartItemSlot(1, kGraphSubColour)) != nullptr);
}

// In the line and symbols columns 1 adds, -1 removes and 0 leaves alone. Removing the line from
// kind 1 sets bit 1 and gives 3; adding symbols to kind 3 clears bit 0 and gives 2.
TEST_F(Parts, KindTransitionsFollowTheTable) {
  // Kind bit 0: no symbols; bit 1: no line.
  const struct {
    uint8_t kind;
    int line, symbols;
    uint8_t want;
  } cases[] = {
      {0, -1, 0, 2}, {1, -1, 0, 3}, {2, -1, 0, 2}, {3, -1, 0, 3},   // removing the line
      {0, 1, 0, 0},  {1, 1, 0, 1},  {2, 1, 0, 0},  {3, 1, 0, 1},    // adding it
      {0, 0, 1, 0},  {1, 0, 1, 0},  {2, 0, 1, 2},  {3, 0, 1, 2},    // adding symbols
      {0, 0, -1, 1}, {1, 0, -1, 1}, {2, 0, -1, 3}, {3, 0, -1, 3},   // removing them
  };
  ASSERT_EQ(ChartSeriesEntryAdd(chart, 0), 0);
  for (const auto& k : cases) {
    ChartFindEntry(chart, 0)->kind = k.kind;
    // The kind is kept twice, in the entry and in the image, so both start equal and both are
    // checked after the change.
    chart->image[kChartSetKind] = k.kind;
    ChartFormatDescriptor keep = Keep(), set = None();
    // Style 0 stands for no line. The field is opened only when the case concerns it, otherwise
    // the call would change both at once.
    if (k.line != 0) {
      keep.lineStyle = 0;
      set.lineStyle = k.line > 0 ? 1 : 0;
    }
    if (k.symbols != 0) {
      keep.symbol = 0;
      set.symbol = k.symbols > 0 ? 3 : 0;
    }
    ASSERT_EQ(ChartPartFormatSet(kChartPartSeries, 0, &keep, &set), 0);
    EXPECT_EQ(ChartFindEntry(chart, 0)->kind, k.want) << int(k.kind) << " " << k.line << " " << k.symbols;
    EXPECT_EQ(chart->image[kChartSetKind], k.want);
  }
}

// In type 10, series 2 and 3 read their fill from the part formats, 15 and 168 as in the default
// block. The write shows the same split: hatch 9 goes to type10SeriesD, while the entry keeps the
// hatch it was made with.
TEST_F(Parts, SeriesCAndDOfType10LiveInThePartFormats) {
  chart->image[27] = 10;
  for (int s : {2, 3}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  ChartFormatDescriptor d;
  ASSERT_EQ(ChartPartFormatGet(kChartPartSeries, 2, &d), 1);
  EXPECT_EQ(d.fillColour, 15);
  ASSERT_EQ(ChartPartFormatGet(kChartPartSeries, 3, &d), 1);
  EXPECT_EQ(d.fillColour, 168);
  ChartFormatDescriptor keep = Keep(), set = None();
  keep.hatch = 0;
  set.hatch = 9;
  ASSERT_EQ(ChartPartFormatSet(kChartPartSeries, 3, &keep, &set), 0);
  EXPECT_EQ(chart->partFormats->type10SeriesD[5], 9);
  EXPECT_EQ(ChartFindEntry(chart, 3)->fill[5], ChartSeriesHatch(0));
}

// One write to the plot frame must reach the frame's own line and the first line of every axis, so
// these copies stay equal.
TEST_F(Parts, PlotFrameLineIsEveryAxissFirstLine) {
  ChartFormatDescriptor keep = Keep(), set = None();
  keep.lineColour = 0;
  set.lineColour = 0x21;
  ASSERT_EQ(ChartPartFormatSet(kChartPartPlotFrame, 0, &keep, &set), 0);
  EXPECT_EQ(chart->partFormats->plotFrame[0], 0x21);
  for (const auto& a : chart->partFormats->axes) EXPECT_EQ(a.part35[0], 0x21);
}

// Point 3 can be read before it has a format of its own; the first write adds one to the list.
// After Undo both the count and the list must match the snapshot.
TEST_F(Parts, PointFormatsStartFromThePointsColourAndUndoDropsThem) {
  ChartFormatDescriptor d;
  ASSERT_EQ(ChartPartFormatGet(kChartPartPoint, 3, &d), 1);
  EXPECT_EQ(d.fillPattern, 15);
  BeginCommand();
  const RecordImage before = Snapshot(chart);
  ChartFormatDescriptor keep = Keep(), set = None();
  keep.fillColour = 0;
  set.fillColour = 7;
  ASSERT_EQ(ChartPartFormatSet(kChartPartPoint, 3, &keep, &set), 0);
  ASSERT_EQ(chart->pointFormatCount, 1);
  EXPECT_EQ(ChartPointFormatFind(3)[4], 7);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
}

// The keep and set bytes work as they do for part formats, so only the size changes. The title
// frame stands for two font slots, 12 and 13, and both must take size 30.
TEST_F(Parts, PartFontsByteByByteAndPairsTogether) {
  ASSERT_EQ(ChartFontSlotsEnsure(chart), 0);
  FontDescription keep, set;
  std::memset(&keep, 0xFF, sizeof keep);
  std::memset(&set, 0, sizeof set);
  keep.size = 0;
  set.size = 30;
  ASSERT_EQ(ChartPartFontSet(&keep, &set, 0, kChartPartTitleFrame), 0);
  for (int slot : {12, 13}) EXPECT_EQ(FontRecordById(ChartFontSlotGet(chart, slot))->size, 30) << slot;
  int font = 0;
  // The high half of the result carries the answer, and font receives the id found in slot 12, the
  // first of the pair.
  EXPECT_EQ(ChartPartFontCompare(&font, 1, 0, kChartPartTitleFrame) >> 16, 1);
  EXPECT_EQ(font, ChartFontSlotGet(chart, 12));
  EXPECT_EQ(ChartPartFontSet(&keep, &set, 0, 12), 0);   // no font slot: nothing
  EXPECT_EQ(ChartPartFontSlot(kChartPartAxisLabels, 2), 8);
  // Index 22 is the last label with a font slot; 23 gives -1, so a caller must test the result
  // before using it as a slot.
  EXPECT_EQ(ChartPartFontSlot(kChartPartLabels, 22), 39);
  EXPECT_EQ(ChartPartFontSlot(kChartPartLabels, 23), -1);
}

// A clear bit reads as 1: with byte 67 at 0 option 0x20 is on, and switching it off sets the bit.
// Code that reads the byte directly has to turn the sense round.
TEST_F(Parts, OptionBitsOfTheGroupAreStoredInverted) {
  chart->image[67] = 0;
  EXPECT_EQ(ChartOptionTest(0x20), 1);
  ASSERT_EQ(ChartOptionSet(0x20, 0), 0);
  EXPECT_EQ(chart->image[67], 0x20);
  EXPECT_EQ(ChartOptionTest(0x20), 0);
  ASSERT_EQ(ChartOptionSet(0x08, 1), 0);
  EXPECT_EQ(ChartOptionTest(0x08), 1);
  // The three-way choice is kept as c xor 2; 3 changes nothing.
  ASSERT_EQ(ChartChoiceSet(1), 0);
  // Choice 1 is stored as 1 xor 2, which is 3, in the low two bits, and is turned back on reading.
  EXPECT_EQ(chart->image[67] & 3, 3);
  uint16_t word = 0;
  EXPECT_EQ(ChartChoiceGet(&word), 1);
  ASSERT_EQ(ChartChoiceSet(3), 0);
  EXPECT_EQ(ChartChoiceGet(&word), 1);
}

TEST_F(Parts, PlacementAndPartValues) {
  const uint16_t box[4] = {1, 2, 3, 4};
  ASSERT_EQ(ChartPlacementSet(2, 0x10, box), 0);
  uint16_t got[4] = {};
  // The result joins the 0x10 passed in with a further bit, 0x04.
  EXPECT_EQ(ChartPlacementGet(2, got), 0x14);
  EXPECT_EQ(std::memcmp(got, box, sizeof box), 0);
  ASSERT_EQ(ChartPlacementModeSet(1), 0);
  EXPECT_EQ(ChartPlacementModeGet(), 1);
  ASSERT_EQ(ChartPlacementModeSet(2), 0);
  EXPECT_EQ(ChartPlacementModeGet(), 2);
  EXPECT_EQ(ChartPartValueGet(7), 0);
  // A stored 0 reads back as 1, whereas a part with no value reads as 0. Storing 5 afterwards
  // reuses the entry, so the count stays 1.
  ASSERT_EQ(ChartPartValueSet(7, 0), 0);
  EXPECT_EQ(ChartPartValueGet(7), 1);
  ASSERT_EQ(ChartPartValueSet(7, 5), 0);
  EXPECT_EQ(ChartPartValueGet(7), 5);
  EXPECT_EQ(chart->partValueCount, 1);
}

TEST_F(Parts, DeletingTheYMinorGridClearsBit7Of76Only) {
  for (int a = 0; a < 3; ++a) chart->image[kChartSetAxisFlags + a] = 0xF0;
  const RecordImage before = Snapshot(chart);
  ASSERT_EQ(ChartPartDelete(kChartPartMinorGrid, 1), 0);
  RecordImage after = Snapshot(chart);
  EXPECT_EQ(after.record[76], 0x70);
  // Byte 76 goes from 0xF0 to 0x70. It is then patched back in the copy, so that the comparison
  // proves no other byte moved, the flags of the other two axes included.
  after.record[76] = before.record[76];
  EXPECT_TRUE(SameImage(before, after));
}

TEST_F(Parts, DeletingASeriesTakesItsEntryAndRangesAndUndoBringsThemBack) {
  ASSERT_EQ(ChartSeriesEntryAdd(chart, 7), 0);
  // The five ranges of series 7 take columns 2 to 6. They are defined before the command begins,
  // so Undo has to bring them back and not remove them.
  for (int k = 0; k <= 4; ++k) DefineSlot(ChartItemSlot(7, k), 2 + k);
  BeginCommand();
  const RecordImage before = Snapshot(chart);
  ASSERT_EQ(ChartPartDelete(kChartPartSeries, 7), 0);
  EXPECT_TRUE(ChartFindEntry(chart, 7) == nullptr);
  for (int k = 0; k <= 4; ++k) EXPECT_TRUE(ChartRangeLookup(ChartItemSlot(7, k)) == nullptr) << k;
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_TRUE(SameImage(before, Snapshot(chart)));
  for (int k = 0; k <= 4; ++k) EXPECT_TRUE(ChartRangeLookup(ChartItemSlot(7, k)) != nullptr) << k;
}

}  // namespace
