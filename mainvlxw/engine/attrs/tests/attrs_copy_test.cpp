// Attribute copies between ranges, cells and files, strips, and the border
// summaries.
#include <gtest/gtest.h>

#include <cstring>

#include "attrs_fixture.h"
#include "attrstore.h"
#include "undo.h"

namespace {

class Copies : public AttrFileTest {
 protected:
  uint32_t at(unsigned column, unsigned row, unsigned sheet = 0) const {
    return storedWord(MakeCellAddr(column, sheet, row));
  }
  // Each row gets a word of its own, base + i, so a row that lands in the wrong place shows up in
  // the comparison.
  void column(unsigned c, unsigned first, unsigned count, uint32_t base, unsigned sheet = 0) {
    for (unsigned i = 0; i < count; ++i) ASSERT_EQ(CellAttrSet(MakeCellAddr(c, sheet, first + i), base + i), 0);
  }
};

TEST_F(Copies, OverlappingCopiesReadTheSourceAsItWas) {
  struct Case {
    const char* name;
    unsigned fromRow, toRow, toColumn;
  } cases[] = {
      {"A1:A10 to A3:A12 (down)", 0, 2, 0},
      {"A3:A12 to A1:A10 (up)", 2, 0, 0},
      {"A1:A10 to B2:B11 (down and right)", 0, 1, 1},
  };
  // In the first case a plain top-down copy would fail: row 2 would already hold 0x10 when it is
  // read for row 4, which expects 0x12. The second case would fail the same way from the bottom
  // up.
  for (const Case& c : cases) {
    AttrStoreReset();
    column(0, c.fromRow, 10, 0x10);
    ASSERT_EQ(AttrRangeCopy(MakeCellAddr(0, 0, c.fromRow), MakeCellAddr(0, 0, c.fromRow + 9),
                            MakeCellAddr(c.toColumn, 0, c.toRow), 1),
              0)
        << c.name;
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(at(c.toColumn, c.toRow + i), 0x10 + i) << c.name << " row " << i;
  }
  // The rows of the source that the target did not cover keep their words.
  AttrStoreReset();
  column(0, 0, 10, 0x10);
  ASSERT_EQ(AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 9), MakeCellAddr(0, 0, 2), 1), 0);
  EXPECT_EQ(at(0, 0), 0x10u);
  EXPECT_EQ(at(0, 1), 0x11u);
  // Row 12 is the first one past the target, rows 2 to 11, and still reads as unformatted.
  EXPECT_EQ(at(0, 12), 0xFFu);
}

// Sheets 0 and 1 go to sheets 1 and 2. Sheet 2 must receive the 0x30 words sheet 1 held before it
// was itself overwritten; copying sheet 0 first would put 0x20 there.
TEST_F(Copies, CopiesAcrossOverlappingSheets) {
  for (unsigned s = 0; s < 3; ++s) column(2, 5, 3, 0x20 + 0x10 * s, s);
  ASSERT_EQ(AttrRangeCopy(MakeCellAddr(2, 0, 5), MakeCellAddr(2, 1, 7), MakeCellAddr(2, 1, 5), 1), 0);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(at(2, 5 + i, 1), 0x20 + i);
    EXPECT_EQ(at(2, 5 + i, 2), 0x30 + i);
    EXPECT_EQ(at(2, 5 + i, 0), 0x20 + i);
  }
}

TEST_F(Copies, PrepareMakesTheRowsWithoutChangingSlots) {
  column(0, 0, 4, 0x40);
  // The pending count has to grow during the prepare call while the target cell still reads 0xFF,
  // which separates making the rows from filling them.
  const uint32_t before = AttrPendingCount();
  ASSERT_EQ(AttrRangeCopyPrepare(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 3), MakeCellAddr(1, 0, 0)), 0);
  EXPECT_EQ(at(1, 0), 0xFFu);
  EXPECT_GT(AttrPendingCount(), before);
  ASSERT_EQ(AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 3), MakeCellAddr(1, 0, 0), 1), 0);
  EXPECT_EQ(at(1, 3), 0x43u);
  // Four rows starting at row 8190 would end at 8193, past the last row, 8191.
  EXPECT_EQ(AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 3), MakeCellAddr(255, 0, 8190), 1),
            kMsgRangeExpected);
}

TEST_F(Copies, NamedStylesCopiedToAnotherFileGetASlotThere) {
  openSecondFile();
  StyleRecord look{};
  look.b[0] = 7;    // a built-in face
  look.b[12] = 3;
  ASSERT_EQ(StyleWrite(table(file0_), 3, look), 0);
  ASSERT_TRUE(NamedStyleSet(file0_, 3, 0x05 | (3u << kAttrStyleShift) | kAttrStyleSet, "Head", "Headings"));
  // The cell's own format code is 0x7F, while named style 3 carries 0x05. The copy in the other
  // file shows which of the two was taken.
  const uint32_t inStyle3 = 0x7F | (3u << kAttrStyleShift) | kAttrStyleSet;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), inStyle3), 0);
  // Within the file the whole copy keeps style 3.
  ASSERT_EQ(CellAttrCopy(MakeCellAddr(1, 0, 0), MakeCellAddr(0, 0, 0), 1), 0);
  EXPECT_EQ((at(1, 0) & kAttrStyleField) >> kAttrStyleShift, 3u);
  // In the other file the record gets an ordinary slot of that file's table.
  ASSERT_EQ(CellAttrCopy(MakeCellAddr(0, 1, 0), MakeCellAddr(0, 0, 0), 1), 0);
  const uint32_t copied = at(0, 0, 1);
  const unsigned id = (copied & kAttrStyleField) >> kAttrStyleShift;
  EXPECT_EQ(id, unsigned(kStyleFirstOrdinary));
  EXPECT_EQ(std::memcmp(StyleRecordById(table(file1_), id), &look, sizeof look), 0);
  EXPECT_EQ(copied & 0x7F, 0x05u);   // the named style's format came along
  EXPECT_TRUE(copied & kAttrStyleSet);
  // The style field alone keeps the target's format.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 1, 0), 0x33), 0);
  // With a last argument of 0 just the style moves. It gets the same id as before, since the equal
  // record is already in that table.
  ASSERT_EQ(CellAttrCopy(MakeCellAddr(1, 1, 0), MakeCellAddr(0, 0, 0), 0), 0);
  EXPECT_EQ(at(1, 0, 1), 0x33u | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet);
}

TEST_F(Copies, StripsReadAndWriteEachWay) {
  const uint32_t words[4] = {0x11, 0x12, 0x13, 0x12345};
  // Kind 0 runs along the columns, 1 down the rows and 2 through the sheets. The fourth word
  // therefore lands in column 6, row 43 or sheet 5.
  for (int kind = 0; kind < 3; ++kind) {
    AttrStoreReset();
    const CellAddr a = MakeCellAddr(3, 2, 40);
    ASSERT_EQ(AttrStripWrite(a, 4, words, kind), 0);
    uint32_t back[4];
    ASSERT_EQ(AttrStripRead(a, 4, back, kind), 0);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0) << kind;
    const CellAddr last = kind == 0 ? MakeCellAddr(6, 2, 40) : kind == 1 ? MakeCellAddr(3, 2, 43) : MakeCellAddr(3, 5, 40);
    EXPECT_EQ(storedWord(last), 0x12345u) << kind;
  }
  // Strips past the sheet's edge read as unformatted and write only inside.
  uint32_t back[3];
  // Columns 254 and 255 exist and the third would be 256, so back[2] gets the unformatted word.
  ASSERT_EQ(AttrStripRead(MakeCellAddr(254, 0, 0), 3, back, 0), 0);
  EXPECT_EQ(back[2], 0xFFu);
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(254, 0, 0), 3, words, 0), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(255, 0, 0)), 0x12u);
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, 0, 8190), 3, words, 1), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(0, 0, 8191)), 0x12u);
}

TEST_F(Copies, AStripEqualToTheRowChangesNothing) {
  const uint32_t words[3] = {0x21, 0x22, 0x23};
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, 0, 9), 3, words, 0), 0);
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoClear(kUndoRecording);
  UndoBeginCommand();
  AttrRow* row = SheetAttrRowAt(0, 9);
  // Both the journal head and the row's address are compared: an equal strip must neither add an
  // undo entry nor replace the row.
  void* mark = UndoJournalHead();
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, 0, 9), 3, words, 0), 0);
  EXPECT_EQ(UndoJournalHead(), mark);
  EXPECT_EQ(SheetAttrRowAt(0, 9), row);
  UndoShutdown();
}

TEST_F(Copies, SegmentsAndRowComparison) {
  const uint32_t words[3] = {0x31, 0x32, 0x33};
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, 0, 1), 3, words, 0), 0);
  ASSERT_EQ(AttrRowSegmentCopy(MakeCellAddr(0, 0, 2), 1, 2, 1), 0);
  EXPECT_EQ(at(0, 2), 0xFFu);
  EXPECT_EQ(at(1, 2), 0x32u);
  EXPECT_EQ(at(2, 2), 0x33u);
  // The answer is 0 for equal and 1 for different. Columns 1 and 2 were copied and match; starting
  // at column 0 the rows differ, 0x31 against 0xFF.
  EXPECT_EQ(AttrRowsEqual(MakeCellAddr(1, 0, 1), 2, 2, nullptr), 0);
  EXPECT_EQ(AttrRowsEqual(MakeCellAddr(0, 0, 1), 3, 2, nullptr), 1);
  EXPECT_EQ(AttrRowsEqual(MakeCellAddr(0, 0, 3), 256, 8191, nullptr), 0);
}

TEST_F(Copies, StylesClearedAndBordersSummed) {
  StyleRecord lines{};
  lines.b[10] = 0x32;   // top style 2, first vertical style 3
  lines.b[9] = 0x04;    // bottom style 1
  lines.b[11] = 0x05;   // second vertical style 5
  ASSERT_EQ(CellAttrSet(MakeCellAddr(4, 0, 4), styled(file0_, lines, 0x22)), 0);
  uint16_t out[257];
  EXPECT_NE(RowBorderLines(0, 4, out), 0);
  // The high byte is the record's b[10] and the low byte its b[9]. The array has 257 entries, one
  // more than there are columns, and the last is checked as 0.
  EXPECT_EQ(out[4], 0x3204);
  EXPECT_EQ(out[256], 0);
  EXPECT_EQ(RowBorderLines(0, 5, out), 0);
  EXPECT_EQ(RowBorderLines(0, 9000, out), 0);
  RangeDesc box{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(9, 0, 9)};
  uint8_t sides[4];
  ASSERT_EQ(RangeBorderSummary(&box, sides), 1);
  // The summary holds weights, not style numbers: style 2 gives 3, style 3 gives 2, and styles 1
  // and 5 give 1.
  EXPECT_EQ(sides[0], 3);   // style 2 is the heaviest
  EXPECT_EQ(sides[1], 1);
  EXPECT_EQ(sides[2], 2);   // style 3
  EXPECT_EQ(sides[3], 1);
  ASSERT_EQ(RangeStyleClear(&box), 0);
  // Clearing the style leaves the format code 0x22 in place.
  EXPECT_EQ(at(4, 4), 0x22u);
  EXPECT_EQ(RangeBorderSummary(&box, sides), 0);
}

}  // namespace
