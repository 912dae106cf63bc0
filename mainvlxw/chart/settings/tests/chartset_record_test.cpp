// The chart settings record: range slots, hidden range names, the reset
// values, settings by number and series entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chartset.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "slots.h"
#include "undo.h"

namespace {

// Checks the chart settings record through its functions: how series map to range slots, how slots
// become hidden range names, what a reset leaves behind, and how series entries are added, removed
// and undone. The fixture gives a test one zeroed record, makes it the current one for functions
// that take no record, and starts undo first because entry changes are recorded there. Tests that
// need the default settings call GraphRecordReset themselves, since zeroed and reset are different
// states. At the end the fixture frees the blocks the record still holds.
class ChartRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    // The null pointers this leaves are what TearDown tests before it frees anything.
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    CurrentChartRecord = &rec;
  }
  void TearDown() override {
    // MemFree gets the size as well as the pointer, here worked out from seriesCount, so count and
    // block must agree when a test ends.
    if (rec.series) MemFree(rec.series, uint16_t(rec.seriesCount * sizeof(ChartSeriesEntry)));
    if (rec.fontSlots) MemFree(rec.fontSlots, sizeof(ChartFontSlots));
    if (rec.partFormats) MemFree(rec.partFormats, sizeof(ChartPartFormats));
    // The record is a member of the fixture and goes away with it, so nothing may still point at
    // it.
    CurrentChartRecord = nullptr;
    UndoShutdown();
  }
  ChartSettings rec;
};

TEST(ChartSlots, ItemSlotTable) {
  // From series 6 on the listed slots fit 66 + 5 * (series - 6) + sub: (7, 2) gives 66 + 5 + 2 =
  // 73 and (22, 4) gives 66 + 80 + 4 = 150. Series 23 departs from this with sub 0 only, where it
  // gives 31; (23, 1) gives 152 by the sum.
  const struct {
    int series, sub, slot;
  } cases[] = {{0, 0, 25}, {5, 1, 37},  {2, 4, 40},   {6, 0, 66},   {22, 4, 150}, {23, 0, 31},
               {23, 1, 152}, {0, 2, 3}, {5, 3, 15},  {1, 5, 17},   {7, 2, 73}};
  for (const auto& k : cases) EXPECT_EQ(ChartItemSlot(k.series, k.sub), k.slot) << k.series << "," << k.sub;
}

TEST(ChartSlots, HiddenNamesRoundTrip) {
  ChartSettings c{};
  // With an index, a slot below 64 is one byte after the G, slot + 32, so 31 is 0x3f. The larger
  // listed slots take two bytes, 'F' + slot / 64 and 32 + slot % 64: 180 gives 'H' and 32 + 52 =
  // 0x54. With index 0 the slot byte stands before the G and the id follows it as four hex digits.
  const struct {
    uint8_t index;
    uint16_t id;
    int slot;
    std::string bytes;
  } cases[] = {
      {3, 0, 31, std::string("\x19\x03G\x3f", 4)},
      {3, 0, 100, std::string("\x19\x03GG\x44", 5)},
      {0, 0x01AF, 31, std::string("\x19\x3fG01AF", 7)},
      {255, 0, 180, std::string("\x19\xffGH\x54", 5)},
      {1, 0, 0, std::string("\x19\x01G\x20", 4)},
  };
  for (const auto& k : cases) {
    c.index = k.index;
    // The id lies in the image low byte first.
    c.image[kChartImageChartId] = uint8_t(k.id);
    c.image[kChartImageChartId + 1] = uint8_t(k.id >> 8);
    const char* name = GraphRangeNameMake(k.slot, &c);
    EXPECT_EQ(std::string(name), k.bytes) << int(k.index) << "/" << k.slot;
    // The starting values differ from the expected answers, so an output that is not written shows
    // up.
    uint8_t index = 99;
    int slot = -1;
    uint16_t id = 1;
    ASSERT_EQ(GraphRangeNameDecode(name, &index, &slot, &id), 1);
    EXPECT_EQ(index, k.index);
    EXPECT_EQ(slot, k.slot);
    // A name carries either an index or an id, so an indexed name decodes with id 0.
    EXPECT_EQ(id, k.index ? 0 : k.id);
  }
}

TEST(ChartSlots, NamesThatDoNotQualify) {
  // In turn: no 0x19 in front, X in place of G, nothing after the G, too many bytes after it, a Z
  // among the hex digits, and a slot byte of 0x1f, one below the 0x20 that stands for slot 0.
  const char* bad[] = {"SALES", "\x19\x03X\x3f", "\x19\x03G", "\x19\x03GGGGG", "\x19\x3fG01AZ",
                       "\x19\x03G\x1f"};
  for (const char* n : bad) EXPECT_EQ(GraphRangeNameDecode(n, nullptr, nullptr, nullptr), 0) << n;
  // The other hidden names of the scheme: kind 25 carries the slot plus 1.
  char b[kGraphNameMax];
  EXPECT_EQ(std::string(GraphRangeNameIndexed(4, 9, 25, b)), std::string("\x19\x04\x19\x0a"));
}

TEST_F(ChartRecord, ResetGivesTheListedValuesAndKeepsIdentity) {
  // A pattern that is neither 0 nor a default exposes any byte the reset forgets. The old series
  // and font pointers are garbage here, so the reset must overwrite them without following them.
  std::memset(static_cast<void*>(&rec), 0xA5, sizeof rec);
  rec.index = 7;
  rec.ownerFile = 3;
  rec.watchCount = 2;
  // A made-up address: it is compared and never followed.
  auto* watches = reinterpret_cast<ChartRangeWatch*>(uintptr_t(0x1234));
  rec.watches = watches;
  // Bytes 283 and 284 are kept over a reset like the index and owner file, so they return in the
  // expected image.
  rec.image[283] = 0x34;
  rec.image[284] = 0x12;
  GraphRecordReset(&rec);
  // The reset column: every byte of the image 0 except these.
  uint8_t want[kChartImageBytes] = {};
  for (int s = 43; s <= 48; ++s) want[s] = 1;
  const uint8_t placement[] = {1, 2, 4, 1, 0x10, 0x10, 0x10};
  std::memcpy(want + 71, placement, sizeof placement);
  for (int a = 0; a < 3; ++a) want[263 + 4 * a] = 113;
  want[275] = 1;
  want[277] = want[279] = want[281] = 14;
  want[283] = 0x34;
  want[284] = 0x12;
  want[295] = want[297] = 1;
  for (int i = 0; i < kChartImageBytes; ++i) EXPECT_EQ(rec.image[i], want[i]) << "byte " << i;
  EXPECT_EQ(rec.index, 7);
  EXPECT_EQ(rec.ownerFile, 3);
  EXPECT_EQ(rec.watchCount, 2);
  EXPECT_TRUE(rec.watches == watches);
  EXPECT_EQ(rec.seriesCount, 0);
  EXPECT_TRUE(rec.series == nullptr);
  EXPECT_TRUE(rec.fontSlots == nullptr);
  EXPECT_TRUE(rec.partFormats == nullptr);
  EXPECT_TRUE(rec.partValues == nullptr);
  EXPECT_TRUE(rec.pointFormats == nullptr);
  for (int i = 0; i < kChartAxisValueCount; ++i) {
    long double v;
    // Copying the bytes reads the value whatever its alignment inside the record.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&rec) + offsetof(ChartSettings, computed) + i * sizeof v, sizeof v);
    EXPECT_EQ(v, 0.0L);
  }
  rec.watches = nullptr;
}

TEST_F(ChartRecord, SettingsByNumber) {
  GraphRecordReset(&rec);
  // Setting words lie two bytes apart from byte 275, so number 2 is at 275 + 4 = 279 and number 11
  // at 275 + 22 = 297.
  EXPECT_EQ(ChartSettingWord(&rec, 0), 1);     // 275
  EXPECT_EQ(ChartSettingWord(&rec, 2), 14);    // 279
  EXPECT_EQ(ChartSettingWord(&rec, 11), 1);    // 297
  EXPECT_EQ(ChartFormatWord(&rec, 2), 113u);
  ChartSettingRealStore(&rec, 4, 2.5L);        // the maximum of the Y axis: 79 + 30 + 10
  EXPECT_EQ(ChartSettingReal(&rec, 4), 2.5L);
  // Only 10 bytes are stored for a real, so the rest of the variable must start at zero.
  long double direct = 0;
  std::memcpy(&direct, rec.image + 119, 10);
  EXPECT_EQ(direct, 2.5L);
  // 0x13 has bit 0x02 set and bit 0x04 clear. ChartFlagTest takes no record and so reads the
  // current one.
  rec.image[76] = 0x13;
  EXPECT_EQ(ChartFlagTest(1, 0x02), 1);
  EXPECT_EQ(ChartFlagTest(1, 0x04), 0);
  EXPECT_EQ(ChartFlagTest(3, 0xFF), 0);
}

TEST_F(ChartRecord, NewWideSeriesEntryTakesSetting78AndFontSlot5) {
  GraphRecordReset(&rec);
  rec.image[kChartSetNewKind] = 2;
  // The reset leaves fontSlots null, so the block must exist before a slot is set.
  ASSERT_EQ(ChartFontSlotsEnsure(&rec), 0);
  ASSERT_EQ(ChartFontSlotSet(&rec, kChartFontSlotSeriesLabel, 77), 0);
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 7), 0);
  ChartSeriesEntry* e = ChartFindEntry(&rec, 7);
  ASSERT_TRUE(e != nullptr);
  EXPECT_EQ(e->kind, 2);
  EXPECT_EQ(e->labelFont, 77);
  EXPECT_EQ(e->symbol, 8);
  EXPECT_EQ(e->valueAxis, 1);
  EXPECT_EQ(e->line[0], 132);   // automatic colour: table entry 8 (series + 1)
  EXPECT_EQ(e->fill[0], 255);
  EXPECT_EQ(e->fill[4], 132);
  EXPECT_EQ(e->fill[5], 2);
  // The font reaches both the entry and the font slot of that series.
  EXPECT_EQ(ChartFontSlotGet(&rec, kChartFontSlotSeries + 7), 77);
  // A second add for the same series changes nothing.
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 7), 0);
  EXPECT_EQ(rec.seriesCount, 1);
}

TEST_F(ChartRecord, NarrowSeriesEntryMirrorsItsSettings) {
  GraphRecordReset(&rec);
  rec.image[kChartImageType] = 7;          // series A-C always filled
  // These settings hold one byte for each series, so + 1 addresses series 1, the first entry added
  // below.
  rec.image[kChartSetColour + 1] = 3;
  rec.image[kChartSetHatch + 1] = 4;
  rec.image[kChartSetKind + 1] = 1;
  rec.image[kChartSetLabelPos + 1] = 2;
  rec.image[kChartSetValueAxis + 1] = 2;
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 1), 0);
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 4), 0);
  ChartSeriesEntry* b = ChartFindEntry(&rec, 1);
  ASSERT_TRUE(b != nullptr);
  EXPECT_EQ(b->kind, 8);
  EXPECT_EQ(b->colourChoice, 3);
  EXPECT_EQ(b->line[0], 68);
  EXPECT_EQ(b->fill[5], 4);   // hatch choice 4: table entry 3
  EXPECT_EQ(b->valueAxis, 2);
  EXPECT_EQ(b->labelPosition, 2);
  EXPECT_EQ(ChartFindEntry(&rec, 4)->kind, 0);
  // Under type 7, series 1 is class 2 even with kind 0, while series 4 follows its kind: 4 gives 1
  // and 0 gives 0.
  EXPECT_EQ(ChartSeriesFormatClass(&rec, 0, 1), 2);
  EXPECT_EQ(ChartSeriesFormatClass(&rec, 4, 4), 1);
  EXPECT_EQ(ChartSeriesFormatClass(&rec, 0, 4), 0);
  ASSERT_EQ(ChartSeriesEntryRemove(&rec, 1), 0);
  EXPECT_EQ(rec.seriesCount, 1);
  EXPECT_EQ(ChartFindEntry(&rec, 1), nullptr);
  EXPECT_NE(ChartFindEntry(&rec, 4), nullptr);
  // Removing a series that has no entry succeeds and changes nothing.
  EXPECT_EQ(ChartSeriesEntryRemove(&rec, 9), 0);
  ASSERT_EQ(ChartSeriesEntryRemove(&rec, 4), 0);
  // Removing the last entry leaves a null pointer, not an empty block, so TearDown has nothing to
  // free.
  EXPECT_TRUE(rec.series == nullptr);
}

TEST_F(ChartRecord, EntryGrowthIsUndone) {
  GraphRecordReset(&rec);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 0), 0);
  // A second command boundary, so that one undo takes back the second add and leaves the first.
  UndoBeginCommand();
  ASSERT_EQ(ChartSeriesEntryAdd(&rec, 9), 0);
  EXPECT_EQ(rec.seriesCount, 2);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(rec.seriesCount, 1);
  EXPECT_NE(ChartFindEntry(&rec, 0), nullptr);
  EXPECT_EQ(ChartFindEntry(&rec, 9), nullptr);
}

TEST(ChartFormatClass, ByChartType) {
  ChartSettings c{};
  const struct {
    uint8_t type;
    uint8_t kind;
    int series;
    int want;
  } cases[] = {{1, 0, 9, 2}, {3, 4, 0, 2}, {5, 0, 3, 0}, {5, 0, 4, 2}, {5, 4, 5, 1}, {10, 0, 2, 2},
               {10, 0, 3, 2}, {10, 0, 1, 0}, {10, 0, 4, 2}, {0, 4, 0, 1}, {0, 8, 0, 0}, {7, 0, 2, 2},
               {7, 0, 3, 0}};
  for (const auto& k : cases) {
    c.image[kChartImageType] = k.type;
    EXPECT_EQ(ChartSeriesFormatClass(&c, k.kind, k.series), k.want)
        << int(k.type) << "/" << int(k.kind) << "/" << k.series;
  }
}

TEST_F(ChartRecord, TextsAreDuplicatedAsOwnCopies) {
  // Five letters and the closing zero; the same size is needed again to free each copy.
  char* a = static_cast<char*>(MemAlloc(6));
  std::strcpy(a, "Sales");
  ChartTextStore(&rec, 12, a);
  // Covers texts 12 to 15. The record's pointer is replaced by a new copy and the old block stays
  // with the caller, so both are freed here; an empty text stays null.
  ASSERT_EQ(ChartTextsDuplicate(&rec, 12, 4), 0);
  char* copy = ChartTextGet(&rec, 12);
  ASSERT_TRUE(copy != nullptr);
  EXPECT_NE(copy, a);
  EXPECT_STREQ(copy, "Sales");
  EXPECT_EQ(ChartTextGet(&rec, 13), nullptr);
  MemFree(a, 6);
  MemFree(copy, 6);
}

}  // namespace

namespace {

TEST_F(ChartRecord, RangesAreFoundByTheirHiddenNames) {
  ASSERT_EQ(NameDictInit(), 0);
  FileListReset(0);
  // A new file list may make its own file's chart record current; the
  // lookups here go through this one.
  CurrentChartRecord = &rec;
  GraphRecordReset(&rec);
  rec.index = 1;
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 9));
  NameItemData* x = NameItemCreateRange(kRefRangeName, GraphRangeNameMake(kGraphSlotX, &rec), 0, &r);
  ASSERT_TRUE(x != nullptr);
  MakeRangeDesc(&r, MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 9));
  NameItemData* h = NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(7, 0), &rec), 0, &r);
  ASSERT_TRUE(h != nullptr);
  EXPECT_EQ(ChartRangeLookup(kGraphSlotX), x);
  // Series 23 with sub 0 resolves to the X slot, so both lookups find the same item.
  EXPECT_EQ(ChartSeriesRangeLookup(23, 0), x);
  EXPECT_EQ(ChartSeriesRangeLookup(7, 0), h);
  // An unset slot is nothing, not an error; another chart's names are not
  // this one's.
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotData) == nullptr);
  // The stored names still carry index 1, while the lookups now build names with index 2.
  rec.index = 2;
  EXPECT_TRUE(ChartRangeLookup(kGraphSlotX) == nullptr);
  EXPECT_TRUE(GraphNameLookup(kGraphSlotX, 0, nullptr) == nullptr);
}

}  // namespace
