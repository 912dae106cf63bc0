// The font table: numbers and variants, find or add by content, the full
// table, faces by technology, and selecting a cell font.
#include <gtest/gtest.h>

#include <cstring>

#include "devops.h"
#include "dispsvc.h"
#include "fonttable.h"
#include "display_support.h"

using namespace viewtest;

namespace {

class Fonts : public ::testing::Test {
 protected:
  FormatSet table{};
  FormatSet* saved = nullptr;
  void SetUp() override {
    LoadViewTexts();
    FontTechnologySet(1);
    FormatSetInit(&table);
    ASSERT_EQ(FontTableCreate(&table), 1);
    CurrentFormatSet = &table;
  }
  void TearDown() override {
    CurrentFormatSet = nullptr;
    FontTableFree(&table);
    FontTechnologySet(3);
  }
  static FontDescription record(int16_t size, const char* face, uint8_t colour = 255) {
    FontDescription r{};
    r.size = r.secondSize = size;
    r.underlineStyle = colour;
    std::strncpy(r.face, face, 31);
    return r;
  }
};

}  // namespace

TEST_F(Fonts, DefaultSetAndVariantNumbers) {
  const struct { int slot; int16_t size; uint8_t cls; } defaults[] = {
      {0, 12, kClassSans}, {1, 14, kClassSans}, {2, 24, kClassSans}, {3, 6, kClassSerif},
      {4, 8, kClassSerif}, {5, 10, kClassSerif}, {6, 12, kClassSerif}, {7, 12, kClassSymbol}};
  for (const auto& d : defaults) {
    const FontDescription* r = FontRecordById(d.slot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size, d.size);
    EXPECT_EQ(r->faceClass, d.cls);
    // n, n + 8, n + 16, n + 24 all point to the record of font n.
    EXPECT_EQ(FontRecordById(d.slot + 8), r);
    EXPECT_EQ(FontRecordById(d.slot + 16), r);
    EXPECT_EQ(FontRecordById(d.slot + 24), r);
  }
  EXPECT_STREQ(FontRecordById(0)->face, "Arial");
  EXPECT_STREQ(FontRecordById(3)->face, "Times New Roman");
  EXPECT_EQ(FontRecordById(7)->charSet, SYMBOL_CHARSET);
  // Entry 32 starts as a copy of entry 0.
  ASSERT_NE(FontRecordById(32), nullptr);
  EXPECT_EQ(std::memcmp(FontRecordById(32), FontRecordById(0), sizeof(FontDescription)), 0);
  EXPECT_NE(FontRecordById(32), FontRecordById(0));
  EXPECT_EQ(FontRecordById(-1), nullptr);
  EXPECT_EQ(FontRecordById(5000), nullptr);

  // Font 5 bold is 13, italic 21, bold italic 29, found among the first 32.
  // Font 5 is found as 5 while its record is plain; stored bold, bold
  // italic or italic, the same search answers 13, 29 and 21.
  FontDescription r = *FontRecordById(5);
  EXPECT_EQ(FontFindOrAdd(&r, true), 5);
  FontDescription bold = r;
  bold.style = kFontBold;
  ASSERT_EQ(FontSetAt(&table, 5, &bold), 0);
  EXPECT_EQ(FontFindOrAdd(&bold, true), 13);
  FontDescription boldItalic = r;
  boldItalic.style = kFontBold | kFontItalic;
  ASSERT_EQ(FontSetAt(&table, 5, &boldItalic), 0);
  EXPECT_EQ(FontFindOrAdd(&boldItalic, true), 29);
  FontDescription italic = r;
  italic.style = kFontItalic;
  ASSERT_EQ(FontSetAt(&table, 21, &italic), 0) << "numbers below 32 use slot n & 7";
  EXPECT_EQ(FontFindOrAdd(&italic, true), 21);
}

TEST_F(Fonts, SameRecordSameNumberOtherColourNewNumber) {
  FontDescription a = record(11, "Arial");
  int n = FontFindOrAdd(&a, false);
  EXPECT_GE(n, 33);
  EXPECT_EQ(FontFindOrAdd(&a, false), n);
  FontDescription b = a;
  b.underlineStyle = 129;
  int m = FontFindOrAdd(&b, false);
  EXPECT_NE(m, n);
  EXPECT_EQ(m, n + 1);
  EXPECT_EQ(FontRecordById(m)->underlineStyle, 129);
  // A search from 32 does not see the first 32 entries.
  FontDescription first = *FontRecordById(1);
  EXPECT_GE(FontFindOrAdd(&first, false), 32);
  EXPECT_EQ(FontFindOrAdd(&first, true), 1);
  // The check value keeps the used bit.
  uint8_t flags = table.fontTable[n].flags;
  EXPECT_EQ(flags, uint8_t(FontCheckValue(&a) | kFontEntryUsed));
}

// Host services 435 and 1157 take their record from an add-in: a null one
// finds, adds and stores nothing, and the table stays as it was.
TEST_F(Fonts, ANullRecordIsRefusedAndChangesNothing) {
  const int count = table.fontCount;
  EXPECT_EQ(FontFindOrAdd(nullptr, true), -1);
  EXPECT_EQ(FontSetAt(&table, 40, nullptr), 9218);
  EXPECT_EQ(+table.fontCount, count);
  EXPECT_EQ(FontRecordById(40), nullptr);
}

TEST_F(Fonts, TheFourThousandNinetySeventhFontIsRefused) {
  int added = 0, last = 0;
  for (int i = 0;; ++i) {
    FontDescription r = record(int16_t(6 + i % 90), "Arial");
    r.escapement = int16_t(i);
    int n = FontFindOrAdd(&r, false);
    if (n < 0) break;
    last = n;
    ++added;
    ASSERT_LT(i, 5000) << "never refused";
  }
  // Entries 0-31 hold the 8 fonts, entry 32 the copy of font 0.
  EXPECT_EQ(added, kFontTableMax - 33);
  EXPECT_EQ(last, kFontTableMax - 1);
  EXPECT_EQ(+table.fontCapacity, kFontTableMax);
  // A record already there is still found in the full table.
  FontDescription again = record(6, "Arial");
  EXPECT_EQ(FontFindOrAdd(&again, false), 33);
  int out = 0;
  EXPECT_EQ(FontCopyToFormatSet(&table, 33, &table, &out), 0);
  FormatSet other{};
  FormatSetInit(&other);
  ASSERT_EQ(FontTableCreate(&other), 1);
  FontDescription fresh = record(99, "Courier New");
  int n = FontFindOrAddIn(&other, &fresh, false);
  ASSERT_GE(n, 0);
  EXPECT_EQ(FontCopyToFormatSet(&other, n, &table, &out), kErrFontTableFull);
  EXPECT_EQ(FontCopyToFormatSet(nullptr, n, &table, &out), kErrNoFormatSet);
  FontTableFree(&other);
}

TEST_F(Fonts, CopyTurnsVariantBitsIntoAttributes) {
  FormatSet other{};
  FormatSetInit(&other);
  ASSERT_EQ(FontTableCreate(&other), 1);
  int out = -1;
  ASSERT_EQ(FontCopyToFormatSet(&table, 8 + 16 + 2, &other, &out), 0);
  const FontDescription* r = FontRecordIn(&other, out);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->style, kFontBold | kFontItalic);
  EXPECT_EQ(r->size, 24);
  EXPECT_TRUE(other.fontTable[out].flags & kFontEntryUsed);
  FontTableFree(&other);
}

TEST_F(Fonts, FacesByTechnology) {
  const struct { int tech; const char* sans; const char* serif; const char* fixed; } cases[] = {
      {1, "Arial", "Times New Roman", "Courier New"},
      {0, "Helvetica", "Times", "Courier"},
      {2, "Helvetica", "Times", "Courier"},
      {3, "Helv", "Tms Rmn", "Courier"},
  };
  for (const auto& c : cases) {
    FontTechnologySet(c.tech);
    FontSlotsRefreshAll();
    EXPECT_STREQ(FontRecordById(0)->face, c.sans) << c.tech;
    EXPECT_STREQ(FontRecordById(3)->face, c.serif) << c.tech;
    EXPECT_STREQ(FontRecordById(7)->face, "Symbol") << c.tech;
    char face[32];
    FontStandardFace(kClassFixed, face);
    EXPECT_STREQ(face, c.fixed);
  }
  FontDescription* r = FontRecordById(0);
  EXPECT_EQ(r->style, 0);
  EXPECT_EQ(r->underlineStyle, 255);
  char line[39];
  FontListLine(&table, 0, line);
  EXPECT_EQ(std::strncmp(line, "Helv 12", 7), 0);
  EXPECT_EQ(std::strlen(line), 38u);
}

TEST_F(Fonts, CharsetAndPitchFromTheFace) {
  const struct { const char* face; uint8_t cls; uint8_t charset, pitch; } cases[] = {
      {"Arial", kClassSans, 0, 0x20},       {"Times New Roman", kClassSerif, 0, 0x20},
      {"Courier New", kClassFixed, 0, 0x30}, {"Wingdings", kClassDecorative, 2, 0x50},
      {"Symbol", kClassSymbol, 2, 0x10},    {"ZapfDingbats", kClassScript, 2, 0x40},
      {"Brush", kClassScript, 0, 0x40},     {"Other", 9, 0, 0}};
  for (const auto& c : cases) {
    FontDescription r = record(10, c.face);
    r.faceClass = c.cls;
    r.secondSize = 0;
    FontCharsetPitch(&r);
    EXPECT_EQ(r.charSet, c.charset) << c.face;
    EXPECT_EQ(r.pitchFamily, c.pitch) << c.face;
    EXPECT_EQ(r.secondSize, 10);
  }
  FontDescription ps = record(10, "x");
  FontFacePostScriptSerif(&ps);
  EXPECT_STREQ(ps.face, "TimesNewRomanPS");
  EXPECT_EQ(ps.pitchFamily, 0x12);
  EXPECT_EQ(SizeFourFifths(10), 8);
  EXPECT_EQ(FontSizeOf(2), 24);
  CurrentFormatSet = nullptr;
  EXPECT_EQ(FontSizeOf(2), 12) << "no format set";
  EXPECT_EQ(FontFindOrAdd(&ps, false), -1);
  CurrentFormatSet = &table;
}

TEST_F(Fonts, UsedMarksAndDefault) {
  FontsMarkUnused();
  EXPECT_EQ(FontNextUsed(&table, -1), -1);
  FontMarkUsed(33);  // empty entry: nothing
  FontDescription a = record(17, "Arial");
  int n = FontFindOrAdd(&a, false);
  FontMarkUsed(2);
  EXPECT_EQ(FontNextUsed(&table, -1), 2);
  EXPECT_EQ(FontNextUsed(&table, 2), n) << "the new entry was stored used";
  FontsMarkUnused();
  FontMarkUsed(2);
  EXPECT_EQ(FontNextUsed(&table, -1), 2);
  EXPECT_EQ(FontNextUsed(&table, 2), -1);
  FontSetDefault(&table, n);
  EXPECT_EQ(FontRecordById(0)->size, 17);
  EXPECT_EQ(FontRecordById(24)->size, 17);
}

// Each paint selects its device again, which puts the system font back
// into it: the cell font must then be selected again too, or the cells of
// every paint after the first are drawn in the system font.
TEST_F(Fonts, ACellFontIsSelectedAgainAfterTheDeviceIsResetOrChanged) {
  MemoryTarget t(50, 50, 24);
  MemoryTarget other(50, 50, 24);
  SelectDrawing(t.dc, kModePane, 50, 50);
  CellFontSelect(2, nullptr, 0);
  const HGDIOBJ font = GetCurrentObject(t.dc, OBJ_FONT);
  ASSERT_NE(font, GetStockObject(SYSTEM_FONT));
  struct Case {
    const char* what;
    HDC dc;
  } cases[] = {{"the same device selected again (a reset)", t.dc}, {"another device", other.dc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectDrawing(c.dc, kModePane, 50, 50);
    ASSERT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    CellFontSelect(2, nullptr, 0);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
    EXPECT_EQ(Device().fontNumber, 2);
  }
  DeselectDevice();
}

TEST_F(Fonts, CellFontSelectionAndInfo) {
  MemoryTarget t(50, 50, 24);
  SelectDrawing(t.dc, kModePane, 50, 50);
  CellFontMetrics m{};
  CellFontSelect(2, &m, 0);
  EXPECT_EQ(Device().fontNumber, 2);
  EXPECT_GT(m.height, 20) << "24 points at 96 dpi";
  int16_t bigAscent = m.ascent;
  CellFontSelect(3, &m, 0);
  EXPECT_LT(m.ascent, bigAscent);
  EXPECT_EQ(FontSetStateOf(&table)->cacheCount, 2);
  CellFontSelect(2, &m, 0);
  EXPECT_EQ(FontSetStateOf(&table)->cacheCount, 2) << "found in the cache";
  EXPECT_EQ(FontSetStateOf(&table)->cache[1].number, 2) << "moved to the end";
  CellFontSelect(2, &m, kFontBold);
  EXPECT_EQ(FontSetStateOf(&table)->cacheCount, 3);
  // Adding the 33rd font drops the oldest.
  for (int i = 0; i < 40; ++i) {
    FontDescription r = record(int16_t(6 + i), "Arial");
    int n = FontFindOrAdd(&r, false);
    CellFontSelect(int16_t(n), nullptr, 0);
  }
  EXPECT_EQ(FontSetStateOf(&table)->cacheCount, kFontCacheSize);
  FontInfo info{2, 0, 0, 0, 0, 0};
  FontInfoFill(&info);
  EXPECT_EQ(info.lineSpacing, 28);
  EXPECT_GT(info.ascent, 0);
  EXPECT_GT(info.halfAverage, 0);
  // Without a format set every number is the stock font; the stock fonts
  // themselves are the same with a set as without (the frame's letters are
  // drawn in the fixed one, its numbers in the system one).
  struct StockCase {
    bool withSet;
    int16_t number, want;
  };
  const StockCase stock[] = {
      {false, 5, kFontStockSystem},          {false, kFontStockSystem, kFontStockSystem},
      {false, kFontStockFixed, kFontStockFixed}, {true, kFontStockSystem, kFontStockSystem},
      {true, kFontStockFixed, kFontStockFixed},
  };
  for (const StockCase& c : stock) {
    CurrentFormatSet = c.withSet ? &table : nullptr;
    CellFontSelect(c.number, &m, 0);
    EXPECT_EQ(int16_t(Device().fontNumber), c.want) << c.withSet << " " << c.number;
  }
  CurrentFormatSet = &table;
  FontCacheReset();
  EXPECT_EQ(FontSetStateOf(&table)->cacheCount, 0);
  EXPECT_EQ(Device().fontNumber, kFontNone);
}

TEST_F(Fonts, TypefaceSlotsOfTheOlderFormats) {
  EXPECT_EQ(TypefaceSlotOf(3), 0) << "no map built";
  FontDescription same = *FontRecordById(1);
  int n = FontFindOrAdd(&same, false);  // equal to slot 1: maps to slot 1
  FontDescription odd = record(30, "Brush Script");
  odd.faceClass = kClassScript;
  int m = FontFindOrAdd(&odd, false);
  FontDescription serif = *FontRecordById(4);
  serif.size = 9;
  std::strcpy(serif.face, "Garamond");
  int k = FontFindOrAdd(&serif, false);
  ASSERT_EQ(TypefaceSlotsBuild(), 1);
  EXPECT_EQ(TypefaceSlotOf(0), 0);
  EXPECT_EQ(TypefaceSlotOf(1), 1);
  EXPECT_EQ(TypefaceSlotOf(n), 1);
  // All eight slots are taken: a font of no slot's class falls to slot 0,
  // a serif face to the serif slot of the nearest size (8 before 10).
  EXPECT_EQ(TypefaceSlotOf(m), 0);
  EXPECT_EQ(TypefaceSlotOf(k), 4);
  EXPECT_STREQ(TypefaceSlots()[4].face, "Times New Roman");
  TypefaceSlotsFree();
  EXPECT_EQ(TypefaceSlotOf(1), 0);
  CurrentFormatSet = nullptr;
  EXPECT_EQ(TypefaceSlotsBuild(), 0);
  CurrentFormatSet = &table;
}
