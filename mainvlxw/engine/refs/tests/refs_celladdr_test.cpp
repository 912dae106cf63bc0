// Packing, reference text writers, END key and the changed-cell map.
#include <cstring>
#include <string>
#include <vector>

#include "celladdr.h"
#include "sheetname.h"
#include "cellstore.h"
#include "intl.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "refs_fixture.h"
#include "refs_standin.h"
#include "valstack.h"

namespace {
class CellAddrTest : public RefsTest {};

// An address keeps the column in its top byte, the sheet in the next and the row in the low 16
// bits: column 27, sheet 2, row 99 is 0x1B020063. Mind the argument order: PackCellAddress and
// CellAddrValid take column, row, sheet, but MakeCellAddr takes column, sheet, row.
TEST_F(CellAddrTest, Packing) {
  CellAddr a = PackCellAddress(27, 99, 2);
  EXPECT_EQ(a >> 24, 27u);
  EXPECT_EQ((a >> 16) & 0xFF, 2u);
  EXPECT_EQ(a & 0xFFFF, 99u);
  uint16_t c, r, s;
  EXPECT_EQ(UnpackCellAddress(a, &c, &r, &s), 2);
  EXPECT_EQ(c, 27);
  EXPECT_EQ(r, 99);
  CellPos p;
  CellAddrToPos(a, &p);
  EXPECT_EQ(CellPosToAddr(&p), a);
  EXPECT_EQ(CellAddrValid(255, 8191, 255), 1);
  EXPECT_EQ(CellAddrValid(256, 0, 0), 0);
  EXPECT_EQ(CellAddrValid(0, 8192, 0), 0);
}

// Writes one corner and closes the text itself, because CornerWriteText is only relied on to move
// the pointer. In r, bit 0 is the column, bit 1 the row and bit 2 the sheet; a set bit means
// relative and leaves out the dollar sign.
std::string Corner(uint8_t r, CellAddr a, uint16_t w = 0) {
  char buf[64];
  char* p = buf;
  EXPECT_EQ(CornerWriteText(r, 0, w, &p, buf + sizeof buf, a), 0);
  *p = 0;
  return buf;
}

TEST_F(CellAddrTest, PiecesAndCorners) {
  char buf[16];
  char* p = buf;
  // The pointer moves on with each call, so the five columns run together as Z, AA, AZ, BA and IV.
  // The letters have no zero digit: 25 is Z and 26 starts again at AA.
  EmitColumnLetters(&p, buf + 16, 25);
  EmitColumnLetters(&p, buf + 16, 26);
  EmitColumnLetters(&p, buf + 16, 51);
  EmitColumnLetters(&p, buf + 16, 52);
  EmitColumnLetters(&p, buf + 16, 255);
  *p = 0;
  EXPECT_STREQ(buf, "ZAAAZBAIV");
  p = buf;
  // The lowest 16-bit number is the edge case, since its positive counterpart does not fit in 16
  // bits.
  EmitSigned(&p, buf + 16, -32768);
  *p = 0;
  EXPECT_STREQ(buf, "-32768");
  EXPECT_EQ(Corner(7, MakeCellAddr(1, 0, 2)), "B3");
  // Here the sheet is relative while column and row are absolute. The sheet part is written
  // without being asked for, as $B$3 alone would read as absolute in the sheet too.
  EXPECT_EQ(Corner(4, MakeCellAddr(1, 0, 2)), "A:$B$3");
  EXPECT_EQ(Corner(0, MakeCellAddr(1, 0, 2)), "$B$3");
  EXPECT_EQ(Corner(7, MakeCellAddr(1, 0, 8191)), "B8192");
  EXPECT_EQ(Corner(7, MakeCellAddr(1, 0, 0)), "B1");
  EXPECT_EQ(Corner(3, MakeCellAddr(1, 2, 2)), "$C:B3");
  EXPECT_EQ(Corner(7, MakeCellAddr(1, 2, 2), kRefWriteSheet), "C:B3");
  ASSERT_EQ(SheetSetName(2, "Sales"), 0);
  EXPECT_EQ(Corner(7, MakeCellAddr(1, 2, 2), kRefWriteSheet | kRefWriteSheetNames), "Sales:B3");
}

// The descriptor comes by value, so the caller's copy stays as it was whatever the writer does to
// it. Unlike in Corner, the writer has to close the text itself and leave the pointer on the
// closing zero.
std::string Range(RangeDesc d, CellAddr ref, uint16_t w, int16_t file = 0) {
  char buf[200];
  char* p = buf;
  EXPECT_EQ(RangeRefWriteText(&d, ref, file, &p, buf + sizeof buf, w), 0);
  EXPECT_EQ(*p, 0);
  return buf;
}

TEST_F(CellAddrTest, RangesAndTheirFlags) {
  RangeDesc d;
  CellAddr ref = MakeCellAddr(0, 0, 0);
  MakeRangeDesc(&d, MakeCellAddr(1, 0, 2), MakeCellAddr(1, 0, 2));
  // Equal corners shrink to a single cell unless both are asked for.
  EXPECT_EQ(Range(d, ref, 0), "B3");
  EXPECT_EQ(Range(d, ref, kRefWriteBothCorners), "B3..B3");
  EXPECT_EQ(Range(d, ref, kRefWriteAbsolute), "$B$3");
  MakeRangeDesc(&d, MakeCellAddr(1, 0, 2), MakeCellAddr(3, 1, 9));
  // The start lies on the reference cell's own sheet and needs no sheet part; the end is on the
  // next sheet and gets one.
  EXPECT_EQ(Range(d, ref, 0), "B3..B:D10");
  // Offsets from C5: a fully relative B3 becomes IV8191.
  MakeRangeDesc(&d, MakeCellAddr(1, 0, 2), MakeCellAddr(1, 0, 2));
  // Column 1 minus 2 is -1, which wraps to 255, or IV. Row 2 minus 4 is -2, which wraps within
  // 8192 rows to 8190 and is written as 8191.
  EXPECT_EQ(Range(d, MakeCellAddr(2, 0, 4), kRefWriteOffsets), "IV8191");
  // The parser reads back what the writer wrote: same corners, same flags.
  const struct {
    const char* text;
    // The written form may be shorter than the text read, as a sheet part that names the reference
    // cell's sheet and adds no flag is dropped.
    const char* written;
  } texts[] = {{"B5", "B5"},           {"$B$5", "$B$5"},     {"$B5", "$B5"},         {"B$5", "B$5"},
               {"A:B5..C:D7", "B5..C:D7"}, {"$A:$B$5..$C:$D$7", "$B$5..$C:$D$7"},
               {"A:$B$5", "A:$B$5"}, {"$A:B5", "$A:B5"}, {"B:B5..B:C6", "B:B5..B:C6"}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    RangeDesc r, back;
    const char* q = t.text;
    ASSERT_LE(RangeParse(&q, 0, &r, 0), kParseCell);
    std::string w = Range(r, ref, 0);
    EXPECT_EQ(w, t.written);
    // The parser reads straight from the string w, which must stay alive and unchanged until the
    // second parse is done.
    q = w.c_str();
    ASSERT_LE(RangeParse(&q, 0, &back, 0), kParseCell);
    EXPECT_EQ(+back.start, +r.start);
    EXPECT_EQ(+back.end, +r.end);
    // The two top bits are masked off, so the comparison covers just the relative flags of the
    // corners.
    EXPECT_EQ(back.flags & 0x3F, r.flags & 0x3F);
  }
}

TEST_F(CellAddrTest, ShortFormsAndPrefixes) {
  char buf[64];
  char* p = buf;
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, 3, 0), MakeCellAddr(0, 3, 0));
  ASSERT_EQ(RangeDescToTextShort(&d, &p, buf + sizeof buf, 0), 0);
  // The short form leaves out the sheet although the cell is on sheet D; the sheet flag below
  // brings it back.
  EXPECT_STREQ(buf, "A1");
  p = buf;
  ASSERT_EQ(RangeDescToTextShort(&d, &p, buf + sizeof buf, kRefWriteBothCorners | kRefWriteSheet), 0);
  EXPECT_STREQ(buf, "D:A1..D:A1");
  p = buf;
  ASSERT_EQ(RangeAddrsToText(0, MakeCellAddr(1, 0, 1), MakeCellAddr(1, 0, 1), 0, 1, &p, buf + sizeof buf, 0), 0);
  EXPECT_STREQ(buf, "$B$2..$B$2");
  p = buf;
  ASSERT_EQ(EmitSheetPrefix(&p, buf + sizeof buf, 27, 0), 0);
  *p = 0;
  EXPECT_STREQ(buf, "$AB:");
  int last = -1;
  // File 7 is not in the table, which answers with first and last sheet both 0.
  EXPECT_EQ(FileSheetSpan(7, &last), 0);
  EXPECT_EQ(last, 0);
}

TEST_F(CellAddrTest, OtherFilesGetTheFilePart) {
  const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 4, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, 2, 0), MakeCellAddr(1, 3, 1));
  char buf[200];
  char* p = buf;
  ASSERT_EQ(RangeDescToText(&d, 0, &p, buf + sizeof buf, 0), 0);
  // Sheet letters count from the file's own first sheet: file 1 starts at sheet 2, so sheets 2 and
  // 3 are written as A and B.
  EXPECT_STREQ(buf, "<<TWO.VW5>>A:A1..B:B2");
  CellAddr a = MakeCellAddr(0, 2, 0);
  p = buf;
  ASSERT_EQ(CellAddrToText(7, a, MakeCellAddr(0, 2, 5), &p, buf + sizeof buf, 0), 0);
  // The reference cell is on the same sheet, so neither file nor sheet is written.
  EXPECT_STREQ(buf, "A1");
}

// Tries each buffer size from 0 up to the exact need. A size that is too small must give the
// no-room message, put the pointer back at the start and leave an empty text if there is at least
// one byte; the exact size must succeed.
TEST_F(CellAddrTest, WritersNeverPassTheirBuffer) {
  const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 4, "A-VERY-LONG-FILE-NAME-INDEED.VW5", -1}};
  StandInFilesSet(files, 2);
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, 2, 0), MakeCellAddr(1, 3, 1));
  char full[200];
  char* p = full;
  ASSERT_EQ(RangeDescToText(&d, 0, &p, full + sizeof full, 0), 0);
  // The closing zero counts as part of the space needed.
  size_t need = std::strlen(full) + 1;
  for (size_t size = 0; size <= need; ++size) {
    SCOPED_TRACE(size);
    char buf[200];
    std::memset(buf, 'x', sizeof buf);
    char* q = buf;
    RangeDesc copy;
    MakeRangeDesc(&copy, MakeCellAddr(0, 2, 0), MakeCellAddr(1, 3, 1));
    int r = RangeDescToText(&copy, 0, &q, buf + size, 0);
    if (size < need) {
      EXPECT_EQ(r, kMsgRefTextNoRoom);
      EXPECT_EQ(q, buf);
      if (size > 0) {
        EXPECT_EQ(buf[0], 0);
      }
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_STREQ(buf, full);
    }
    // The fill of x shows that no byte at or past the given end was written, whether the call
    // failed or succeeded.
    for (size_t i = size; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 'x');
  }
  char small[3];
  char* q = small;
  // Five digits do not fit in three bytes, and the pointer stays put, so a caller never takes part
  // of a number for the whole.
  EXPECT_EQ(EmitUnsigned(&q, small + 3, 12345), kMsgRefTextNoRoom);
  EXPECT_EQ(q, small);
}

TEST_F(CellAddrTest, HiddenTemporaryNamesNeverShow) {
  RangeDesc d;
  MakeRangeDesc(&d, 0, 0);
  NameItemData* item = TempRangeItemCreate(kRefFileRange, 0, &d);
  ASSERT_NE(item, nullptr);
  char buf[64];
  char* p = buf;
  ASSERT_EQ(NamedRefToText(0, 0, item, &p, buf + sizeof buf), 0);
  EXPECT_EQ(uint8_t(buf[0]) == kTempNameMark, false);
  NameItemData* name = NameItemCreate(kRefUndefined, 0, "Sales");
  p = buf;
  ASSERT_EQ(RefOperandToText(name, 0, &p, buf + sizeof buf, kRefWriteAbsolute), 0);
  // An undefined name is written in capitals, and the absolute flag puts the dollar sign before
  // it.
  EXPECT_STREQ(buf, "$SALES");
}

TEST_F(CellAddrTest, EndHomeCorner) {
  CellSlotInsert(MakeCellAddr(1, 0, 6), CellSlotFromPacked(kPackedZero));   // B7
  CellSlotInsert(MakeCellAddr(5, 0, 2), CellSlotFromPacked(kPackedZero));   // F3
  CellAddr c = CellFindBlockEdge(0, MakeCellAddr(0, 0, 0));
  // The corner joins the highest column, from F3, with the highest row, from B7, so it may be a
  // cell that is itself empty.
  EXPECT_EQ(c, MakeCellAddr(5, 0, 6));   // F7
  EXPECT_EQ(SheetsUsedExtent(0, 3, 16), 0);
  // Both cells are on sheet 0, so a search from sheet 1 to 3 finds nothing and answers -1.
  EXPECT_EQ(SheetsUsedExtent(1, 3, 16), -1);
}

// A row that is not tracked reads as changed, so lack of knowledge never hides a change. Tracking
// a row makes its cells read as unchanged until their bit is set in the row's mask.
TEST_F(CellAddrTest, ChangedCellMap) {
  // No block: every row reads as changed.
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(3, 0, 5)), 1);
  ASSERT_EQ(ChangeMapReserve(10), 0);
  ChangeMapRowsClear();
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(3, 0, 5)), 1);
  // The arguments are sheet, first row and number of rows, so this tracks row 5 of sheet 0 alone.
  ChangeMapRowsTrack(0, 5, 1);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(3, 0, 5)), 0);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(3, 1, 5)), 1);   // another sheet
  // Bit 3 of the first mask byte is column D, so column E in the same row still reads as
  // unchanged.
  ChangeMapRowMask(5, 0)[0] |= 1 << 3;
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(3, 0, 5)), 1);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(4, 0, 5)), 0);
  // Rows beyond the capacity (160 at least) stay untracked.
  ChangeMapRowsClear();
  ChangeMapRowsTrack(0, 0, 200);
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(0, 0, 159)), 0);
  // Tracking was asked for rows 0 to 199, but row 160 is past the capacity and falls back to
  // reading as changed.
  EXPECT_EQ(ChangeMapCellTest(MakeCellAddr(0, 0, 160)), 1);
}
// The delimiters that end a name: the fixed set and the argument separator
// of each punctuation, no other character, narrow or wide.
TEST_F(CellAddrTest, NameDelimitersOfEveryPunctuation) {
  const char fixed[] = "(;)+-*/^#<>=&";
  for (uint16_t punctuation = 0; punctuation <= 7; ++punctuation) {
    ASSERT_EQ(IntlSetPunctuation(punctuation), 0);
    // The separator is read again after each change of punctuation, because it depends on that
    // setting.
    const MbcsChar separator = IntlArgSeparator();
    std::vector<MbcsChar> codes;
    for (MbcsChar c = 0; c < 0x200; ++c) codes.push_back(c);
    // Several of these wide codes have a delimiter as their low byte, such as 0x823B with the
    // semicolon and 0x10028 with the bracket. A comparison cut down to 8 or 16 bits would wrongly
    // accept some of them.
    for (MbcsChar c : {0x2C2Cu, 0x8140u, 0x823Bu, 0xFFFFu, 0x10000u, 0x10028u, 0x1002Cu}) codes.push_back(c);
    for (MbcsChar c : codes) {
      SCOPED_TRACE(::testing::Message() << "code " << c << " punctuation " << punctuation);
      // The limit of 128 must come before strchr, which looks at its argument as a char and would
      // take 0x128 for a bracket.
      const bool expected = c == 0 || c == separator || (c < 128 && std::strchr(fixed, int(c)) != nullptr);
      EXPECT_EQ(IsNameDelimiter(c), expected ? 1 : 0);
    }
  }
  // The punctuation outlives the loop, so it is set back to 0, the value the loop began with.
  ASSERT_EQ(IntlSetPunctuation(0), 0);
}
}  // namespace
