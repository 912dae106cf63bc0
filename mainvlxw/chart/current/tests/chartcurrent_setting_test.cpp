// The setting operation's side effects, the text-group fonts and the
// journal that gives every change back byte for byte.
#include <cstring>

#include "chartcurrent.h"
#include "chartcurrent_fixture.h"
#include "chartjournal.h"
#include "chartpart.h"
#include "fonttable.h"
#include "undo.h"

using namespace charttest;

namespace {

// Checks what ChartSettingSetTo changes beyond the byte it is given: grid flags, axis flags,
// series entries and fonts, and that undo restores the whole record. Each test plants bytes in the
// fixture's chart image, makes the call and reads the image, the entries or the font slots back.
// The font tests go through the pending registers instead, which ChartTextGroupApplyBase reads.
// The two constants here are the bits in an axis flag byte that the grid tests look at.
constexpr uint8_t kMajor = 0x40, kMinor = 0x80;

class Settings : public ChartFixture {
 protected:
  int set(int n, uint8_t v) { return ChartSettingSetTo(n, v); }
  uint8_t flags(int axis) const { return chart->image[kChartSetAxisFlags + axis]; }
  void allGrids() {
    for (int a = 0; a < 3; ++a) chart->image[kChartSetAxisFlags + a] = uint8_t(kMajor | kMinor | 0x10);
  }
};

// Each case starts from allGrids, so a false column shows a bit really cleared. Choice 1 depends
// on byte 61: with 0 the major grid stays on axis 1, with 1 it is on axis 2, and with 2 it is on
// both.
TEST_F(Settings, GridChoiceSetsMajorGridsAndClearsMinorOnesByTable) {
  const struct {
    uint8_t grid, axisOfGrid;
    bool xMajor, yMajor, y2Major, xMinor, yMinor, y2Minor;
  } cases[] = {
      {3, 0, true, true, false, true, true, true},     // 3 keeps every minor grid
      {0, 0, false, false, false, false, false, false},
      {1, 0, false, true, false, false, true, true},
      {2, 0, true, false, false, true, false, false},
      {1, 1, false, false, true, false, true, true},
      {1, 2, false, true, true, false, true, true},
  };
  for (const auto& k : cases) {
    allGrids();
    // Byte 61 goes straight into the image, so only the call for setting 25 has side effects here.
    // It must be in place first, because the outcome of choice 1 depends on it.
    chart->image[61] = k.axisOfGrid;
    ASSERT_EQ(set(25, k.grid), 0);
    EXPECT_EQ(chart->image[25], k.grid);
    const bool got[6] = {(flags(0) & kMajor) != 0, (flags(1) & kMajor) != 0, (flags(2) & kMajor) != 0,
                         (flags(0) & kMinor) != 0, (flags(1) & kMinor) != 0, (flags(2) & kMinor) != 0};
    const bool want[6] = {k.xMajor, k.yMajor, k.y2Major, k.xMinor, k.yMinor, k.y2Minor};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << int(k.grid) << "/" << int(k.axisOfGrid) << " grid " << i;
  }
}

TEST_F(Settings, AxisOfGridsChangesOnlyItselfWhileNoHorizontalGridShows) {
  allGrids();
  // Choice 2 leaves only the X major grid, so there is no horizontal grid for byte 61 to move.
  chart->image[25] = 2;
  const RecordImage before = Snapshot(chart);
  ASSERT_EQ(set(61, 1), 0);
  RecordImage after = Snapshot(chart);
  // Byte 61 is the one permitted difference. Copying it over lets the comparison cover the rest of
  // the record.
  after.record[61] = before.record[61];
  EXPECT_TRUE(SameImage(before, after));
  // With horizontal grids shown, 1 moves them to the second axis.
  chart->image[25] = 1;
  // Axis 1 must lose its minor grid as well as its major one, while axis 2 must end with the major
  // one.
  ASSERT_EQ(set(61, 1), 0);
  EXPECT_EQ(flags(1) & (kMajor | kMinor), 0);
  EXPECT_EQ(flags(2) & kMajor, kMajor);
}

TEST_F(Settings, ScaleModeSetsTheAxisUserBits) {
  ASSERT_EQ(set(29, 255), 0);
  EXPECT_EQ(flags(1) & 3, 3);
  ASSERT_EQ(set(29, 0), 0);
  EXPECT_EQ(flags(1) & 3, 0);
}

TEST_F(Settings, ChartTypeRewritesEverySeriesKind) {
  // Series 1 has a kind byte of its own in the image, and series 8 takes the new-series kind.
  // After setting 27 has overwritten the entries with 8, the 2 and the 4 can only come back from
  // these bytes.
  chart->image[kChartSetKind + 1] = 2;
  chart->image[kChartSetNewKind] = 4;
  for (int s : {0, 1, 8}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  ASSERT_EQ(set(27, 1), 0);
  for (int s : {0, 1, 8}) EXPECT_EQ(ChartFindEntry(chart, s)->kind, 8) << s;
  ASSERT_EQ(set(27, 0), 0);
  EXPECT_EQ(ChartFindEntry(chart, 0)->kind, 0);
  EXPECT_EQ(ChartFindEntry(chart, 1)->kind, 2);
  EXPECT_EQ(ChartFindEntry(chart, 8)->kind, 4);
}

TEST_F(Settings, PercentTurnsBothValueAxesAndAnotherAxisKindEndsIt) {
  ASSERT_EQ(set(64, 1), 0);
  EXPECT_EQ(chart->image[38], 2);
  EXPECT_EQ(chart->image[39], 2);
  // Changing byte 38 alone ends percent but leaves byte 39 at 2.
  ASSERT_EQ(set(38, 0), 0);
  EXPECT_EQ(chart->image[64], 0);
  EXPECT_EQ(chart->image[39], 2);
  // Byte 64 is already 0 at this point, yet writing 0 again must still reset byte 39.
  ASSERT_EQ(set(64, 0), 0);
  EXPECT_EQ(chart->image[39], 0);
}

TEST_F(Settings, PerSeriesSettingsAreMirroredIntoTheEntry) {
  ASSERT_EQ(ChartSeriesEntryAdd(chart, 2), 0);
  ASSERT_EQ(set(kChartSetColour + 2, 4), 0);
  ASSERT_EQ(set(kChartSetValueAxis + 2, 2), 0);
  ASSERT_EQ(set(kChartSetLabelPos + 2, 3), 0);
  ASSERT_EQ(set(kChartSetKind + 2, 1), 0);
  const ChartSeriesEntry* e = ChartFindEntry(chart, 2);
  EXPECT_EQ(e->colourChoice, 4);
  // Colour choice 4 for series 2 has to reach both the line and the fill colour, since an entry
  // keeps the two apart.
  EXPECT_EQ(e->line[0], ChartSeriesColour(4, 2));
  EXPECT_EQ(e->fill[4], ChartSeriesColour(4, 2));
  EXPECT_EQ(e->valueAxis, 2);
  EXPECT_EQ(e->labelPosition, 3);
  EXPECT_EQ(e->kind, 1);
  // A bar chart's series stay filled whatever kind is chosen.
  ASSERT_EQ(set(27, 1), 0);
  // The choice 0 is accepted but the entry gets kind 8, because setting 27 is still 1.
  ASSERT_EQ(set(kChartSetKind + 2, 0), 0);
  EXPECT_EQ(ChartFindEntry(chart, 2)->kind, 8);
}

TEST_F(Settings, UndoGivesEveryChangeBackByteForByte) {
  // The entries and the font slots are made before the first BeginCommand, so their creation is
  // not part of what the undo below takes back.
  for (int s : {0, 3, 7}) ASSERT_EQ(ChartSeriesEntryAdd(chart, s), 0);
  ASSERT_EQ(ChartFontSlotsEnsure(chart), 0);
  const struct {
    int n;
    uint8_t v;
  } changes[] = {{25, 3}, {25, 0}, {61, 2}, {28, 255}, {27, 1}, {27, 0}, {64, 1}, {38, 0},
                 {3, 5},  {12, 2}, {45, 2}, {50, 3},   {57, 4}, {67, 0x62}};
  for (const auto& k : changes) {
    // A command per change means one UndoPerform takes back just that change. Every case therefore
    // starts from the same chart, whatever came before it in the table.
    BeginCommand();
    const RecordImage before = Snapshot(chart);
    ASSERT_EQ(set(k.n, k.v), 0) << k.n;
    EXPECT_EQ(UndoPerform(), 0) << k.n;
    EXPECT_TRUE(SameImage(before, Snapshot(chart))) << "setting " << k.n << " = " << int(k.v);
  }
}

TEST_F(Settings, WithUndoOffTheChangeIsStillMade) {
  UndoClear(kUndoOff);
  // The result must be 0: a journal that is switched off does not count as a failure of the
  // setting.
  EXPECT_EQ(set(26, 2), 0);
  EXPECT_EQ(chart->image[26], 2);
}

TEST_F(Settings, TextGroupFontsTakeTheGroupsFaceSizeAndColour) {
  ASSERT_EQ(ChartFontSlotsEnsure(chart), 0);
  ChartPending& p = ChartPendingRegisters();
  // The selector and the byte are inputs of the next ChartTextGroupApplyBase call. The selector
  // stays at 1 over all three calls, while the byte is replaced before each.
  p.selector = 1;
  p.byte = 6;   // sans, bold
  ASSERT_EQ(ChartTextGroupApplyBase(kChartGroupFace), 0);
  p.byte = 9;   // 48 points
  ASSERT_EQ(ChartTextGroupApplyBase(kChartGroupSize), 0);
  p.byte = 3;
  ASSERT_EQ(ChartTextGroupApplyBase(kChartGroupColour), 0);
  EXPECT_EQ(chart->image[1], 6);
  EXPECT_EQ(chart->image[23], 9);
  EXPECT_EQ(chart->image[69], 3);
  // These are the five slots of group 1. Slots 14 and 12, read further down, lie outside it and
  // must keep their own size.
  for (int slot : {13, 0, 9, 10, 11}) {
    const FontDescription* d = FontRecordById(ChartFontSlotGet(chart, slot));
    ASSERT_TRUE(d != nullptr) << slot;
    EXPECT_STREQ(d->face, "Arial MT");
    EXPECT_EQ(d->faceClass, kClassSans);
    EXPECT_EQ(d->pitchFamily, 34);
    EXPECT_EQ(d->style & 3, kFontBold);
    EXPECT_EQ(d->size, 48);
    EXPECT_EQ(d->underlineStyle, 0x44);
    EXPECT_EQ(d->underline & 1, 1);
  }
  // Group 2's default face is the sans face; its default size 9 points.
  const FontDescription* note = FontRecordById(ChartFontSlotGet(chart, 14));
  ASSERT_TRUE(note != nullptr);
  EXPECT_STREQ(note->face, "Arial MT");
  EXPECT_EQ(note->size, 9);
  const FontDescription* title = FontRecordById(ChartFontSlotGet(chart, 12));
  ASSERT_TRUE(title != nullptr);
  EXPECT_STREQ(title->face, "TimesNewRomanPS");
  EXPECT_EQ(title->size, 18);
}

TEST_F(Settings, HiddenTextColourLeavesTheFonts) {
  ASSERT_EQ(ChartFontSlotsEnsure(chart), 0);
  const uint16_t before = ChartFontSlotGet(chart, 12);
  ChartPending& p = ChartPendingRegisters();
  p.selector = 0;
  p.byte = 254;
  ASSERT_EQ(ChartTextGroupApplyBase(kChartGroupColour), 0);
  EXPECT_EQ(chart->image[68], 254);
  // An equal record id shows that the slot was not given a new font, although the colour byte was
  // stored.
  EXPECT_EQ(ChartFontSlotGet(chart, 12), before);
}

TEST_F(Settings, GroupSlotsAreTheGroupsTexts) {
  const uint8_t* slots;
  EXPECT_EQ(ChartTextGroupSlots(0, &slots), 1);
  EXPECT_EQ(ChartTextGroupSlots(1, &slots), 5);
  EXPECT_EQ(ChartTextGroupSlots(2, &slots), 34);
  // The pointer is the one left by the call for group 2, so these two checks must follow it
  // directly. With 34 slots the last index is 33.
  EXPECT_EQ(slots[0], 14);
  EXPECT_EQ(slots[33], 16);
  EXPECT_EQ(ChartTextGroupSlots(3, &slots), 0);
}

}  // namespace
