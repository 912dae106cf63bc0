// Address parsing: flags of each written form, ranges, refusals.
#include <cstddef>
#include <cstring>
#include <string>

#include "argref.h"
#include "sheetname.h"
#include "intl.h"
#include "rangedesc.h"
#include "refs_fixture.h"
#include "refs_standin.h"

namespace {
// Checks the address reader: the status, corners, flags and cursor it gives for each written form,
// and the texts it refuses. RangeParse takes a cursor, a default sheet and a file, fills a
// descriptor and leaves behind a context of sheet limits that RangeParseContext reads.
// Punctuation, sheet names, the sheet name switch and the file table are shared state that changes
// the answers, so tests set them before parsing. The last test holds RangeParse against
// RangeParseGeneral over many combinations of these.
class RangeParseTest : public RefsTest {};

// flags holds the relative bits: 0x01, 0x02 and 0x04 for the start's column, row and sheet, and
// 0x08, 0x10 and 0x20 for the end's. 0x40 marks a range and 0x80 corners in order.
struct ParseCase {
  const char* text;
  int sheet;
  int result;
  uint8_t flags;
  CellAddr start, end;
  int consumed;   // -1: the whole text
};

TEST_F(RangeParseTest, FormsAndFlags) {
  // "$B5" gives 0xB6: all of 0xBF less 0x01 and 0x08, the two column bits. "$B$5" also loses the
  // sheet bits and gives 0x80. "D7..B5" keeps its corners as written and lacks 0x80. A leading !
  // turns a single cell into a range, and sheet -1 reads as sheet 0.
  const ParseCase cases[] = {
      {"B5", 2, kParseCell, 0xBF, MakeCellAddr(1, 2, 4), MakeCellAddr(1, 2, 4), -1},
      {"$B$5", 2, kParseCell, 0x80, MakeCellAddr(1, 2, 4), MakeCellAddr(1, 2, 4), -1},
      {"$B5", 2, kParseCell, 0xB6, MakeCellAddr(1, 2, 4), MakeCellAddr(1, 2, 4), -1},
      {"B$5", 2, kParseCell, 0xAD, MakeCellAddr(1, 2, 4), MakeCellAddr(1, 2, 4), -1},
      {"B5", -1, kParseCell, 0xBF, MakeCellAddr(1, 0, 4), MakeCellAddr(1, 0, 4), -1},
      {"b5", 0, kParseCell, 0xBF, MakeCellAddr(1, 0, 4), MakeCellAddr(1, 0, 4), -1},
      {"!B5", 2, kParseRange, 0xFF, MakeCellAddr(1, 2, 4), MakeCellAddr(1, 2, 4), -1},
      {"A:B5..C:D7", 0, kParseRange, 0xFF, MakeCellAddr(1, 0, 4), MakeCellAddr(3, 2, 6), -1},
      {"D7..B5", 0, kParseRange, 0x7F, MakeCellAddr(3, 0, 6), MakeCellAddr(1, 0, 4), -1},
      {"A1...B2", 0, kParseRange, 0xFF, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1), -1},
      {"IV8192", 0, kParseCell, 0xBF, MakeCellAddr(255, 0, 8191), MakeCellAddr(255, 0, 8191), -1},
      {"AA1", 0, kParseCell, 0xBF, MakeCellAddr(26, 0, 0), MakeCellAddr(26, 0, 0), -1},
      {"B5+1", 0, kParseCell, 0xBF, MakeCellAddr(1, 0, 4), MakeCellAddr(1, 0, 4), 2},
      {"Z:", 0, kParseSheetOnly, 0x84, MakeCellAddr(0, 25, 0), MakeCellAddr(0, 25, 0), -1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    RangeDesc d{};
    const char* p = c.text;
    EXPECT_EQ(RangeParse(&p, c.sheet, &d, 0), c.result);
    EXPECT_EQ(d.type, kRangeDescType);
    EXPECT_EQ(d.flags, c.flags);
    EXPECT_EQ(+d.start, +c.start);
    if (c.result != kParseSheetOnly) {
      EXPECT_EQ(+d.end, +c.end);
    }
    // "B5+1" stops at the operator after 2 characters; the other forms are read to their end.
    EXPECT_EQ(p - c.text, c.consumed < 0 ? int(std::strlen(c.text)) : c.consumed);
  }
}

TEST_F(RangeParseTest, Refusals) {
  // Columns end at IV and rows run from 1 to 8192, so IW1, A0 and A8193 each lie one step outside.
  // An address followed by dots gets a status of its own, which differs again when something
  // unreadable follows the dots.
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"IW1", kParseNotAddress},   {"A0", kParseNotAddress},   {"A8193", kParseNotAddress},
      {"A99999", kParseNotAddress}, {"", kParseNotAddress},    {"$", kParseNotAddress},
      {"B5.", kParseDotsOnly},     {"B5..", kParseDotsOnly},   {"B5..X", kParseBadEnd},
      {"A-1", kParseNotAddress},   {"1A", kParseNotAddress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RangeDesc d{};
    const char* p = c.text;
    EXPECT_EQ(RangeParse(&p, 0, &d, -1), c.result);
    // The ordered bit is set even when the text is refused, so it says nothing about success.
    EXPECT_TRUE(d.flags & kRdOrdered);
  }
}

TEST_F(RangeParseTest, DotAsArgumentSeparator) {
  ASSERT_EQ(IntlSetPunctuation(1), 0);   // ',' '.' '.'
  RangeDesc d{};
  const char* text = "B5.C7";
  const char* p = text;
  EXPECT_EQ(RangeParse(&p, 0, &d, -1), kParseCell);
  // With the dot as argument separator, a single dot ends the cell and stays unread for the
  // caller. Two dots still join a range.
  EXPECT_EQ(*p, '.');
  text = "B5..C7";
  p = text;
  EXPECT_EQ(RangeParse(&p, 0, &d, -1), kParseRange);
  EXPECT_EQ(+d.end, MakeCellAddr(2, 0, 6));
}

TEST_F(RangeParseTest, SheetNamesNeedAFileAndUpToFifteenCharacters) {
  ASSERT_EQ(SheetSetName(3, "Sales"), 0);
  ASSERT_EQ(SheetSetName(4, "ABCDEFGHIJKLMNOP"), kMsgNameTooLong);   // 16 characters
  RangeDesc d{};
  const char* p = "sales:B2";
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseCell);
  // The name was set as "Sales" and is matched without regard to case; it supplies sheet 3,
  // overriding the default sheet 0.
  EXPECT_EQ(+d.start, MakeCellAddr(1, 3, 1));
  p = "Sales:B2";
  // Sheet names belong to a file, so with file -1 the same text is no address.
  EXPECT_EQ(RangeParse(&p, 0, &d, -1), kParseNotAddress);   // no file context
  p = "ABCDEFGHIJKLMNOP:B2";
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseNotAddress);
  p = ":B2";
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseNotAddress);
  g_sheetNameSwitch = 0;
  p = "Sales:B2";
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseNotAddress);
  // The switch is a global, so it is turned back on before the test ends.
  g_sheetNameSwitch = 1;
}

TEST_F(RangeParseTest, SheetBeyondTheFile) {
  // Each entry gives the file's number, then its first and last sheet: file 0 has sheets 0 to 2,
  // file 1 has 3 to 9.
  const StandInFile files[] = {{0, 0, 2, "ONE.VW5", -1}, {1, 3, 9, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  RangeDesc d{};
  const char* p = "D:A1";   // sheet 3 lies beyond file 0's sheets 0-2
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseOutOfFile);
  p = "B:A1";
  EXPECT_EQ(RangeParse(&p, 0, &d, 1), kParseCell);
  EXPECT_EQ(+CellAddrSheet(d.start), 4u);   // letters count from the file's first sheet
  p = "Z:";
  // The status alone does not show that sheet Z is outside the file; a caller has to look at the
  // start address.
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseSheetOnly);
  EXPECT_EQ(+d.start, 0xFFFFFFFFu);         // out of file: every bit set
}

TEST_F(RangeParseTest, HelpersAndMakeRangeDesc) {
  RangeDesc d;
  EXPECT_EQ(MakeRangeDesc(&d, 1, 2), &d);
  EXPECT_EQ(d.type, 15);
  EXPECT_EQ(d.flags, 255);
  EXPECT_EQ(CellTextIsAddress("B$5"), 1);
  // A leading $ is refused although "B$5" passes, and the next case shows that nothing may follow
  // the address.
  EXPECT_EQ(CellTextIsAddress("$B5"), 0);
  EXPECT_EQ(CellTextIsAddress("B5x"), 0);
  const char* p = "A1..B2";
  EXPECT_EQ(RangeTextIsRange(&p, &d), 1);
  p = "A1..B2+";
  // The same range fails once an operator follows: the whole text has to be the range.
  EXPECT_EQ(RangeTextIsRange(&p, &d), 0);
  uint16_t n = 0;
  p = "iv";
  EXPECT_EQ(ColumnLettersParse(&p, &n), 1);
  EXPECT_EQ(n, 255);
  p = "IW";
  EXPECT_EQ(ColumnLettersParse(&p, &n), 0);
}

TEST_F(RangeParseTest, ReversedCornersNormaliseWithTheirFlags) {
  // C7..A5 with only the start column relative.
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(2, 0, 6), MakeCellAddr(0, 0, 4));
  d.flags = 0x41;
  RangeDescNormalize(&d);
  EXPECT_EQ(+d.start, MakeCellAddr(0, 0, 4));
  EXPECT_EQ(+d.end, MakeCellAddr(2, 0, 6));
  // Both columns and rows swap, and each relative bit travels with its coordinate: the start
  // column's 0x01 becomes the end column's 0x08. With the ordered bit added, 0x41 turns into 0xC8.
  EXPECT_EQ(d.flags, 0x40 | 0x08 | 0x80);
  // D7..B5 as parsed.
  const char* p = "$D7..B5";
  ASSERT_EQ(RangeParse(&p, 0, &d, -1), kParseRange);
  // Parsing keeps the corners as typed and just leaves the bit clear; putting them in order is
  // left to RangeDescNormalize.
  EXPECT_FALSE(d.flags & kRdOrdered);
  RangeDesc out;
  ASSERT_EQ(ArgToRange(&d, &out, 0), 0);   // a RangeDesc is copied as it is
  RangeDescNormalize(&d);
  EXPECT_EQ(+d.start, MakeCellAddr(1, 0, 4));
  EXPECT_EQ(+d.end, MakeCellAddr(3, 0, 6));
  EXPECT_EQ(d.flags & 0x3F, 0x07 | 0x30);  // $D moved to the end corner
}
// The one-step reader of plain cell addresses must give what the general
// reader gives: result, every byte of the descriptor, the cursor and the
// context it leaves, for every text, sheet, file and punctuation.
TEST_F(RangeParseTest, PlainCellsReadAsTheGeneralReaderReadsThem) {
  const StandInFile files[] = {{0, 0, 2, "ONE.VW5", -1}, {1, 3, 9, "TWO.VW5", -1}, {-3, 0, 4, "EXT.VW5", -1}};
  StandInFilesSet(files, 3);
  ASSERT_EQ(SheetSetName(1, "Q1X"), 0);    // sheet names that begin like addresses
  ASSERT_EQ(SheetSetName(2, "Sales"), 0);
  ASSERT_EQ(SheetSetName(4, "AB12C"), 0);
  // These strings must outlive the table below, which keeps pointers into them. Their length tries
  // numbers far past an int, long runs of leading zeros and very long column letters.
  const std::string longDigits = "A" + std::string(60, '1');
  const std::string longZeros = "A" + std::string(60, '0') + "7";
  const std::string longLetters = std::string(300, 'B') + "1";
  // The table mixes limits, operators, sheet names and bytes above 127, which are negative where
  // char is signed. "\xE9" and "1" are separate literals because the digit would otherwise join
  // the hex escape.
  const char* texts[] = {
      "A1", "a1", "$A$1", "$a$1", "$A1", "A$1", "b5", "Ab12", "aA1", "AA1", "AZ1", "IV1", "iv8192", "IV8192",
      "IV8193", "IW1", "IZ9", "ZZ1", "AAA1", "A0", "A00", "A01", "A0001", "A8192", "A8193", "A9999", "A32767",
      "A32768", "A99999", "A-1", "A+1", "1A", "$", "", "$$A1", "A$$1", "$A$", "A", "A1+2", "A1-", "A1*2",
      "A1/2", "A1^2", "A1)", "A1(", "A1,B1", "A1;B1", "A1#", "A1<", "A1>", "A1=", "A1&", "A1 ", "A1\t", "A1x",
      "A1$", "A1_", "A1@", "A1.", "A1..", "A1..B2", "A1...B2", "A1.B2", "A1..X", "$A$1..$B$2+1", "B2..A1",
      "A1:", "A1:B2", "A:B3", "a:b3", "C:A1", "D:A1", "Z:", "Z:A1", "A:B3..C:D4", "Q1:A1", "Q1X:A1", "q1x:B2", "Q1X",
      "Sales:B2", "SALES:b2+1", "Sales", "AB12:C3", "AB12C:C3", "AB12C", "ab12c+1", "ABCDEFGHIJKLMNOP:A1", ":B2", "!A1",
      "!$B$2+1", "!A1..B2", "!Q1X:A1", "!", "A1\x80", "A1\xE9", "\xE9" "1", "A\xE9", "TAX2026", "A1B1",
      longDigits.c_str(), longZeros.c_str(), longLetters.c_str(),
  };
  const int sheets[] = {0, 2, 5, -1};
  const int16_t fileIds[] = {0, 1, -1, -2, -3};
  for (uint16_t punctuation = 0; punctuation <= 7; ++punctuation) {
    ASSERT_EQ(IntlSetPunctuation(punctuation), 0);
    for (const char* text : texts) {
      for (int sheet : sheets) {
        for (int16_t file : fileIds) {
          SCOPED_TRACE(::testing::Message() << '"' << text << "\" sheet " << sheet << " file " << file
                                            << " punctuation " << punctuation);
          struct Outcome {
            int result;
            RangeDesc d;
            std::ptrdiff_t used;
            int first, last;
            bool outOfFile;
          } general{}, fast{};
          const char* p = text;
          // Both descriptors start with the same filler, so the byte comparison also catches a
          // field that one reader writes and the other leaves alone.
          std::memset(&general.d, 0xA5, sizeof general.d);
          general.result = RangeParseGeneral(&p, sheet, &general.d, file);
          general.used = p - text;
          // The context belongs to the latest parse, so it has to be read before the next one
          // replaces it.
          RangeParseContext(&general.first, &general.last, &general.outOfFile);
          // Leave a different context behind first: the fast reader must set all of it.
          const char* other = "D:A1";
          RangeDesc scratch{};
          EXPECT_EQ(RangeParseGeneral(&other, 0, &scratch, 0), kParseOutOfFile);
          p = text;
          std::memset(&fast.d, 0xA5, sizeof fast.d);
          fast.result = RangeParse(&p, sheet, &fast.d, file);
          fast.used = p - text;
          RangeParseContext(&fast.first, &fast.last, &fast.outOfFile);
          EXPECT_EQ(fast.result, general.result);
          EXPECT_EQ(fast.used, general.used);
          EXPECT_EQ(std::memcmp(&fast.d, &general.d, sizeof fast.d), 0);
          EXPECT_EQ(fast.first, general.first);
          EXPECT_EQ(fast.last, general.last);
          EXPECT_EQ(fast.outOfFile, general.outOfFile);
        }
      }
    }
  }
  // The loop ends with punctuation 7 in force, so setting 0 is put back.
  ASSERT_EQ(IntlSetPunctuation(0), 0);
}
}  // namespace
