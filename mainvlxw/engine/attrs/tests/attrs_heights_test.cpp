// Row heights that follow the fonts of a row's styles, heights set by value
// and by word, and the small table services.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../refs/refs_standin.h"
#include "attrs_fixture.h"
#include "attrstore.h"
#include "fonttable.h"
#include "undo.h"
#include "view.h"

// The font table of the window layer, as far as the row heights ask it:
// font 0 the default 12-point font, 40 10-point, 41 14-point, 42 36-point,
// 43 24-point; font 50 cannot be had.
namespace {
// Supplies the font and row functions of the window layer from a small fixed table, then checks
// the row heights the attribute store works out from them. A test gives a cell a style that names
// a font, and the store derives the row's height, second value and flags from the fonts in that
// row. Results are read either raw from the row's header bytes or as the word RowHeightGet
// reports. Rows handed to the window layer collect in g_rowsWorked, and link notices are counted
// in g_standIn.linksChanged, so tests clear the first and compare differences of the second.
struct TestFont {
  int number;
  FontDescription desc;
  int16_t lineSpacing, descent;
};
TestFont g_fonts[] = {
    {0, {}, 14, 3}, {40, {}, 12, 2}, {41, {}, 16, 4}, {42, {}, 43, 9}, {43, {}, 28, 6},
};
// The size is filled in before the number is compared, so an entry has its size by the time it is
// returned. Integer division gives 10 for spacing 12, 13 for 16 and 23 for 28; font 42 is set to
// 36 because the formula would give 35.
const TestFont* testFont(int n) {
  for (TestFont& f : g_fonts) {
    f.desc.size = uint16_t(f.lineSpacing * 5 / 6);
    if (f.number == 42) f.desc.size = 36;
    if (f.number == n) return &f;
  }
  return nullptr;
}
}  // namespace

// An unknown number such as 50 gives null. Otherwise the pointer leads into the static table, so
// the caller doesn't own it.
FontDescription* FontRecordById(int number) {
  const TestFont* f = testFont(number);
  return f ? const_cast<FontDescription*>(&f->desc) : nullptr;
}
// The caller must set info->number first. An unknown font reports zero spacing and descent.
void FontInfoFill(FontInfo* info) {
  const TestFont* f = testFont(info->number);
  info->lineSpacing = f ? f->lineSpacing : 0;
  info->descent = f ? f->descent : 0;
  info->ascent = info->halfAverage = info->extra = 0;
}

// The window layer's per-row work: the rows it was handed.
std::vector<unsigned> g_rowsWorked;
// Only calls in mode 1 are noted, in the order they arrive.
int WindowRowRoutine(int mode, unsigned row) {
  if (mode == 1) g_rowsWorked.push_back(row);
  return 0;
}

namespace {

struct Header {
  uint16_t height, second;
  uint8_t flags;
};
// Both values are stored low byte first: bytes 10 00 0C 00 02 (hex) read as height 16, second
// value 12, flags 0x02. A height of 0xFFFF means the row has none of its own and takes the
// default.
Header headerOf(int sheet, unsigned row) {
  const uint8_t* h = RowHeightBlock(sheet, row);
  return Header{uint16_t(h[0] | (h[1] << 8)), uint16_t(h[2] | (h[3] << 8)), h[4]};
}

class Heights : public AttrFileTest {
 protected:
  // Setting the cell's word is enough to have the row's height worked out again; the tests make no
  // further call. A failed ASSERT here leaves only this helper, not the test that called it.
  void fontAt(unsigned column, unsigned row, unsigned font, uint8_t byte6 = 0) {
    StyleRecord r = fontStyle(font);
    r.b[6] = byte6;
    ASSERT_EQ(CellAttrSet(MakeCellAddr(column, 0, row), styled(file0_, r)), 0);
  }
};

// The height is the largest line spacing in the row, and the second value is that height less the
// largest descent: fonts 40 and 41 give 16 and 16 - 4 = 12. A row that doesn't rise above the
// default font's 14 stays at 0xFFFF. Large fonts only set a flag, so 42 with 41 gives 16, not 43.
TEST_F(Heights, ARowFollowsItsLargestFont) {
  struct Case {
    const char* name;
    unsigned fonts[2];
    uint8_t byte6;
    uint16_t height, second;
    uint8_t flags;
  } cases[] = {
      {"10 and 14 points: the 14-point height less the larger descent", {40, 41}, 0, 16, 12, 0x02},
      {"only the default font", {0, 0}, 0, 0xFFFF, 0xFFFF, 0x02},
      {"a 10-point font stays below the default", {40, 0}, 0, 0xFFFF, 0xFFFF, 0x02},
      {"36 points: flag bit 5, left out of the maximum", {42, 0}, 0, 0xFFFF, 0xFFFF, 0x22},
      {"36 and 14 points", {42, 41}, 0, 16, 12, 0x22},
      {"24 points", {43, 40}, 0, 28, 22, 0x02},
      {"a style with byte 6 bit 4 gives flag bit 2", {41, 0}, 0x10, 16, 12, 0x06},
      {"byte 6 bit 0 counts as a large font", {41, 0}, 0x01, 0xFFFF, 0xFFFF, 0x22},
  };
  unsigned row = 0;
  for (const Case& c : cases) {
    fontAt(0, row, c.fonts[0], c.byte6);
    // A zero means there is no second cell; byte6 goes to the first cell only.
    if (c.fonts[1]) fontAt(1, row, c.fonts[1]);
    const Header h = headerOf(0, row);
    EXPECT_EQ(h.height, c.height) << c.name;
    EXPECT_EQ(h.second, c.second) << c.name;
    EXPECT_EQ(h.flags, c.flags) << c.name;
    ++row;
  }
  // The reported height word: the 14-point row is automatic, bit 2 shows as 0x1000.
  EXPECT_EQ(RowHeightGet(0, 0), 16);
  // The call names no row: it answers for the RowHeightGet just before it.
  EXPECT_EQ(RowHeightSecondValue(), 12);
  EXPECT_EQ(RowHeightGet(0, 6), 0x1000 | 16);
}

// Font 50 gives a null record, so the row keeps its height of 16 but loses its second value.
TEST_F(Heights, FontsThatCannotBeHadLeaveTheHeight) {
  fontAt(0, 3, 41);
  ASSERT_EQ(headerOf(0, 3).height, 16);
  fontAt(1, 3, 50);
  const Header h = headerOf(0, 3);
  EXPECT_EQ(h.height, 16);
  EXPECT_EQ(h.second, 0xFFFF);
}

TEST_F(Heights, ClearingTheFontGivesTheDefaultBack) {
  fontAt(2, 9, 43);
  ASSERT_EQ(headerOf(0, 9).height, 28);
  RangeDesc c9{kRangeDescType, 0, MakeCellAddr(2, 0, 9), MakeCellAddr(2, 0, 9)};
  ASSERT_EQ(RangeStyleClear(&c9), 0);
  EXPECT_EQ(headerOf(0, 9).height, 0xFFFF);
  EXPECT_EQ(headerOf(0, 9).second, 0xFFFF);
}

TEST_F(Heights, SetOneRowAndTheSameHeightRecordsNothing) {
  // The fixture turns undo off, so this test has to start it and open a command before anything is
  // recorded.
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  const int told = g_standIn.linksChanged;
  RowHeightSetOne(0, 5, 20, 4);
  EXPECT_EQ(g_standIn.linksChanged, told + 1);   // the links showing the row hear of it
  Header h = headerOf(0, 5);
  EXPECT_EQ(h.height, 20);
  // The last argument is taken off the height: 20 - 4 = 16.
  EXPECT_EQ(h.second, 16);
  EXPECT_EQ(h.flags & kAttrRowAutoHeight, kAttrRowAutoHeight);
  EXPECT_EQ(headerOf(0, 4).height, 0xFFFF);
  EXPECT_EQ(headerOf(0, 6).height, 0xFFFF);
  // An unmoved journal head shows that nothing was recorded, either for the repeated height or for
  // row 8192.
  void* mark = UndoJournalHead();
  RowHeightSetOne(0, 5, 20, 4);
  EXPECT_EQ(UndoJournalHead(), mark);
  EXPECT_EQ(g_standIn.linksChanged, told + 1);
  RowHeightSetOne(0, 8192, 20, 4);
  EXPECT_EQ(UndoJournalHead(), mark);
  // Only the first call was recorded, so a single undo brings the default back.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(headerOf(0, 5).height, 0xFFFF);
  UndoShutdown();
}

// In a height word bit 15 means fixed, bits 12 to 14 carry flags and the low 12 bits hold the
// height. All cases use one row, so each also shows that a new word replaces the flags of the last
// one.
TEST_F(Heights, HeightWordsSetFixedOrAutomaticRows) {
  struct Case {
    uint16_t word;
    uint16_t reported;
  } cases[] = {
      {0x8000 | 30, 0x8000 | 30},            // fixed 30
      {0x8000 | 0x4000 | 25, 0xC000 | 25},   // fixed, flag bit 4
      {0x8000 | 0x2000 | 0x1000 | 18, 0xB000 | 18},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 12), c.word), 0);
    EXPECT_EQ(RowHeightGet(0, 12), c.reported) << std::hex << c.word;
  }
  // A clear bit 15 makes the height automatic: it follows the fonts again.
  fontAt(0, 12, 41);
  // The 40 is not kept: the row goes back to font 41's spacing of 16, and the flags left by the
  // last fixed word are gone.
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 12), 40), 0);
  EXPECT_EQ(RowHeightGet(0, 12), 16);
}

TEST_F(Heights, RangeHeightsAndRefresh) {
  RangeDesc rows{kRangeDescType, 0, MakeCellAddr(0, 0, 100), MakeCellAddr(255, 0, 199)};
  const int told = g_standIn.linksChanged;
  // One call over a hundred rows tells the links once, not once per row.
  ASSERT_EQ(RangeRowHeightSet(&rows, 22), 0);
  EXPECT_EQ(g_standIn.linksChanged, told + 1);
  // Automatic rows without fonts of their own fall back to the default.
  EXPECT_EQ(headerOf(0, 150).height, 0xFFFF);
  // Only a fixed row keeps a height given by value, so row 150 is fixed before the same call is
  // made again.
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 150), 0x8000 | 30), 0);
  ASSERT_EQ(RangeRowHeightSet(&rows, 22), 0);
  EXPECT_EQ(headerOf(0, 150).height, 22);
  EXPECT_EQ(headerOf(0, 150).second, 22 - 3);   // less the default font's descent
  EXPECT_EQ(headerOf(0, 99).height, 0xFFFF);
  EXPECT_EQ(headerOf(0, 200).height, 0xFFFF);
  // A refresh works out automatic rows from their fonts; the fixed row stays at 22.
  ASSERT_EQ(RangeRowHeightsRefresh(&rows), 0);
  EXPECT_EQ(headerOf(0, 150).height, 22);
  RangeDesc notRange = rows;
  // A descriptor of another type is refused before the links are told.
  notRange.type = 2;
  const int before = g_standIn.linksChanged;
  EXPECT_EQ(RangeRowHeightSet(&notRange, 22), kMsgRangeExpected);
  EXPECT_EQ(g_standIn.linksChanged, before);
}

TEST_F(Heights, SealedFilesRefuseRowHeights) {
  ASSERT_EQ(FileSetSealed(file0_, 1, "pw", 0), 0);
  RangeDesc rows{kRangeDescType, 0, MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 2)};
  EXPECT_EQ(RangeRowHeightSet(&rows, 22), kMsgFileSealed);
  EXPECT_EQ(RowHeightSet(MakeCellAddr(0, 0, 1), 0x8000 | 22), kMsgFileSealed);
  ASSERT_EQ(FileSetSealed(file0_, 0, "pw", 0), 0);
}

TEST_F(Heights, MarkedRowsGoToTheWindowLayer) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 2), 0x22), 0);
  for (unsigned r : {3u, 4u, 90u}) ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, r), 0xC000 | 20), 0);
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 5), 0x8000 | 20), 0);
  // Dropped here so that only rows handed over by the next call are compared.
  g_rowsWorked.clear();
  // Bit 14 of the height word is what picks a row. Row 5 is fixed without it and row 2 only has a
  // cell format, so neither is passed on.
  SheetRowFlagsNotify(0);
  EXPECT_EQ(g_rowsWorked, (std::vector<unsigned>{3, 4, 90}));
}

TEST_F(Heights, TableServices) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 3, 7), 0x22), 0);
  EXPECT_EQ(RowIsDefault(3, 7), 0);
  EXPECT_EQ(RowIsDefault(3, 8), 1);
  SheetAttrRecord* rec = SheetAttrRecordGet(3);
  int marker = 0;
  SheetDisplayBlockSet(3, &marker);
  // The arguments are target, source and count: entries 3 and 4 go to 5 and 6, and the display
  // blocks move with the records.
  SheetAttrEntriesMove(5, 3, 2);
  EXPECT_EQ(SheetAttrRecordGet(5), rec);
  EXPECT_EQ(SheetDisplayBlockGet(5), &marker);
  // A null record fills the entries with the shared default record and clears their display
  // blocks.
  SheetAttrEntriesFill(3, nullptr, 2);
  EXPECT_EQ(SheetAttrRecordGet(3), AttrDefaultRecord());
  EXPECT_EQ(SheetDisplayBlockGet(3), nullptr);
  uint32_t w[5];
  // Selects sheet 5, row 7 for the AttrRowWordAt calls that follow, which take only a column.
  // Finding 0x22 there shows that the row moved with its sheet's record.
  CellAttrRowSelect(5, 7);
  EXPECT_EQ(AttrRowWordAt(0), 0x22u);
  EXPECT_EQ(AttrRowWordAt(200), 0xFFu);
  AttrWordsFill(w, 0x1234, 5);
  EXPECT_EQ(w[4], 0x1234u);
  AttrWordsFillUncovered(w, 5);
  EXPECT_EQ(w[0], 0xFFu);
  SheetAttrEntrySet(3, rec);
  EXPECT_EQ(SheetAttrRecordGet(3), rec);
  // Two entries hold the record now: put the table back before the reset.
  SheetAttrEntriesFill(5, nullptr, 1);
}

}  // namespace

namespace {

// The defaults carry over from case to case, so a refused pair shows the 16 and 12 taken first.
// Heights from 1 to 255 are accepted if the second value is not above the height: 256 and the pair
// 15, 16 are refused. The last case has to stay last, as it restores the start values for later
// tests.
TEST_F(Heights, TheDefaultHeightsComeFromTheWindowLayerWithinBounds) {
  struct Case {
    uint16_t height, second;
    uint16_t wantHeight, wantSecond;
  } cases[] = {
      {16, 12, 16, 12},   // taken
      {0, 0, 16, 12},     // no height: the old ones stay
      {256, 200, 16, 12}, // past the largest height
      {15, 16, 16, 12},   // the second value past the height
      {255, 0, 255, 0},
      {14, 11, 14, 11},   // the store's own start values again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    AttrDefaultHeightsSet(c.height, c.second);
    EXPECT_EQ(RowHeightGet(0, 7000) & 0x0FFF, c.wantHeight) << "a row without a height of its own";
    // Must follow the read of row 7000 directly, because the next RowHeightGet would change which
    // row it answers for.
    EXPECT_EQ(RowHeightSecondValue(), c.wantSecond);
    EXPECT_EQ(RowHeightGet(0, 9000), c.wantHeight) << "a row past the last";
  }
}

}  // namespace
