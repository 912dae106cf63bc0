// Sheet names with undo and their lookup by text, display words, and the
// range-name tables that print a range as the name of exactly that range.
#include <string>

#include "celladdr.h"
#include "cellstore.h"
#include "changemap.h"
#include "namedict.h"
#include "nameitem.h"
#include "refrecord.h"
#include "refs_fixture.h"
#include "refs_standin.h"
#include "sheetname.h"
#include "undo.h"

namespace {

class SheetNameTest : public RefsTest {};

TEST_F(SheetNameTest, NamesAreCheckedBeforeTheyAreKept) {
  struct Case {
    const char* text;
    int result;
    const char* kept;   // null: the sheet keeps no name
  };
  // The refused texts read as addresses or carry characters such as @, !, $, + or an open bracket.
  // Q1X begins like the cell Q1 and 2024 is all digits, yet both are kept, so neither a partial
  // address nor digits alone rule a name out.
  const Case cases[] = {
      {"Sales", 0, "Sales"},
      {"  Sales", 0, "Sales"},                         // leading blanks skipped
      {"ABCDEFGHIJKLMNO", 0, "ABCDEFGHIJKLMNO"},       // 15 bytes
      {"ABCDEFGHIJKLMNOP", kMsgNameTooLong, nullptr},  // 16
      {"A1", kMsgSheetNameInvalid, nullptr},
      {"B:C", kMsgSheetNameInvalid, nullptr},
      {"IV8192", kMsgSheetNameInvalid, nullptr},
      {"A1..B2", kMsgSheetNameInvalid, nullptr},
      {"@SUM", kMsgSheetNameInvalid, nullptr},
      {"!Q", kMsgSheetNameInvalid, nullptr},
      {"$Q", kMsgSheetNameInvalid, nullptr},
      {"Q+R", kMsgSheetNameInvalid, nullptr},
      {"Q(1", kMsgSheetNameInvalid, nullptr},
      {"Q1X", 0, "Q1X"},
      {"2024", 0, "2024"},
  };
  for (const Case& c : cases) {
    // Without this, a refused text would leave the previous row's name on the sheet, and the null
    // check below would fail.
    SheetNameRemove(1);
    EXPECT_EQ(SheetSetName(1, c.text), c.result) << c.text;
    const char* name = SheetNameOf(1);
    if (c.kept) {
      ASSERT_NE(name, nullptr) << c.text;
      EXPECT_STREQ(name, c.kept);
    } else {
      EXPECT_EQ(name, nullptr) << c.text;
    }
  }
  EXPECT_EQ(SheetSetName(1, "Sales"), 0);
  EXPECT_EQ(SheetSetName(1, ""), 0);   // an empty name removes it
  EXPECT_EQ(SheetNameOf(1), nullptr);
}

TEST_F(SheetNameTest, UndoPutsTheOldNameBack) {
  ASSERT_EQ(SheetSetName(2, "Sales"), 0);   // undo off: kept at once
  // "Sales" was set before this command began, so undoing the command goes back to that name and
  // not to an unnamed sheet.
  BeginUndoCommand();
  ASSERT_EQ(SheetSetName(2, "Costs"), 0);
  EXPECT_STREQ(SheetNameOf(2), "Costs");
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_NE(SheetNameOf(2), nullptr);
  EXPECT_STREQ(SheetNameOf(2), "Sales");

  BeginUndoCommand();
  ASSERT_EQ(SheetNameRemove(2), 0);
  EXPECT_EQ(SheetNameOf(2), nullptr);
  // Sheet 2 was the only sheet holding anything, so the highest falls to -1, meaning none; the
  // undo must raise it to 2 again.
  EXPECT_EQ(SheetBlocksHighest(), -1);
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_NE(SheetNameOf(2), nullptr);
  EXPECT_STREQ(SheetNameOf(2), "Sales");
  EXPECT_EQ(SheetBlocksHighest(), 2);
  // Discarding the journal frees what it held; the name stays.
  UndoClear(kUndoIdle);
  EXPECT_STREQ(SheetNameOf(2), "Sales");
}

TEST_F(SheetNameTest, FindByNameReadsSheetLettersFirst) {
  static const StandInFile files[] = {
      {0, 0, 3, "A.VW5", -1}, {1, 4, 6, "B.VW5", -1}, {-3, 0, 2, "B.VW5", 1}};
  StandInFilesSet(files, 3);
  ASSERT_EQ(SheetSetName(4, "C"), 0);
  ASSERT_EQ(SheetSetName(5, "Sales"), 0);
  struct Case {
    int16_t file;
    const char* text;
    int sheet;
  };
  // File 1 starts at sheet 4, so its letters A and C give 4 and 4 + 2 = 6, although sheet 4 is
  // itself named C. With -1 the letters count from sheet 0, so C is 2. For file -3 the match on
  // sheet 5 comes back as 5 - 4 = 1.
  const Case cases[] = {
      {1, "SALES", 5},
      {1, "sales", 5},
      {1, "C", 6},        // the file's third sheet, not the sheet named C
      {1, "A", 4},
      {0, "Sales", -1},   // not a sheet of file 0
      {-1, "Sales", 5},   // every open sheet
      {-1, "C", 2},
      {-3, "Sales", 1},   // an external file counts from its first sheet
      {1, "Costs", -1},
      {1, "", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SheetFindByName(c.file, c.text), c.sheet) << c.file << " " << c.text;
  // The upper bound is exclusive: a search from 0 to 8 reaches sheet 5, one from 0 to 5 stops at
  // sheet 4.
  EXPECT_EQ(SheetNameFind("sales", 0, 8), 5);
  EXPECT_EQ(SheetNameFind("sales", 0, 5), -1);
}

TEST_F(SheetNameTest, SheetNamesReachTheReferenceReader) {
  ASSERT_EQ(SheetSetName(3, "Sales"), 0);
  RangeDesc d{};
  const char* p = "Sales:B2";
  EXPECT_EQ(RangeParse(&p, 0, &d, 0), kParseCell);
  // B2 is column 1, row 1 counted from zero, and the name supplies sheet 3. The unary plus yields
  // a temporary, so the reference parameters of EXPECT_EQ do not bind to the struct member itself.
  EXPECT_EQ(+d.start, MakeCellAddr(1, 3, 1));
}

TEST_F(SheetNameTest, DisplayWordsWithUndo) {
  // Starts at 1 so that the 0 expected afterwards proves the call wrote it.
  int present = 1;
  EXPECT_EQ(SheetDisplayWord(7, &present), 0);
  EXPECT_EQ(present, 0);
  // Cleared so that the 0x80 checked below, bit 7 of byte 0, can only come from the set that
  // follows.
  ChangedSheetBitmap()[0] = 0;
  ASSERT_EQ(SheetDisplayWordSet(7, 0x1234), 0);
  EXPECT_EQ(SheetDisplayWord(7, &present), 0x1234);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(ChangedSheetBitmap()[0], 0x80);   // sheet 7 marked changed
  EXPECT_EQ(SheetBlocksHighest(), 7);
  BeginUndoCommand();
  ASSERT_EQ(SheetDisplayWordSet(7, 0x4321), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(SheetDisplayWord(7, &present), 0x1234);
  SheetBlocksRelease(7);
  EXPECT_EQ(SheetDisplayWord(7, &present), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(SheetBlocksHighest(), -1);
}

class RangeNameTableTest : public RefsTest {
 protected:
  static NameItemData* Define(const char* name, CellAddr start, CellAddr end, uint8_t flags = 0) {
    RangeDesc d{};
    MakeRangeDesc(&d, start, end);
    d.flags = flags;
    return NameItemCreateRange(kRefRangeName, name, 0, &d);
  }
  // Looks a range up the way a reference would, through a temporary record. No name becomes an
  // empty string, since a std::string must not be built from a null pointer.
  static std::string NameFor(CellAddr start, CellAddr end, uint8_t flags = 0, int force = 0) {
    RangeRecord r{kRefRange, flags, start, end, 0};
    const char* name = RangeNameForRef(&r, force);
    return name ? name : "";
  }
};

TEST_F(RangeNameTableTest, TheNameThatSortsFirstIsShown) {
  const CellAddr a = MakeCellAddr(1, 0, 1), b = MakeCellAddr(3, 0, 4);
  ASSERT_NE(Define("ZED", a, b), nullptr);
  EXPECT_EQ(NameFor(a, b), "ZED");
  // Defined later and in lower case: by raw bytes 'a' (0x61) would sort after 'Z' (0x5A), so
  // coming first depends on the name being treated as capitals.
  NameItemData* alpha = Define("alpha", a, b);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(NameFor(a, b), "ALPHA");
  // Same start cell but one row longer, so only an exact match of both ends tells it from the
  // range above; ending one row further still finds nothing.
  ASSERT_NE(Define("MID", a, MakeCellAddr(3, 0, 5)), nullptr);
  EXPECT_EQ(NameFor(a, MakeCellAddr(3, 0, 5)), "MID");
  EXPECT_EQ(NameFor(a, MakeCellAddr(3, 0, 6)), "");
  ASSERT_EQ(RangeNameForRange(0, a, b), alpha);
  // Undefined, ALPHA no longer names the range.
  ASSERT_EQ(NameItemRekind(alpha, kRefUndefined, 0), 0);
  // Both names stay recorded for the one range, so ZED shows again once ALPHA is out of the way.
  EXPECT_EQ(NameFor(a, b), "ZED");
  // A freed table is gathered again from the names before it is searched.
  RangeNameTableFree(0);
  EXPECT_EQ(NameFor(a, b), "ZED");
  EXPECT_EQ(NameFor(a, MakeCellAddr(3, 0, 5)), "MID");
}

TEST_F(RangeNameTableTest, CellsAndMixedReferences) {
  const CellAddr c = MakeCellAddr(2, 0, 2);
  ASSERT_NE(Define("RATE", c, c), nullptr);
  // Begins at the same cell as RATE but spans two, so it must not be offered as the name of either
  // single cell.
  ASSERT_NE(Define("BLOCK", c, MakeCellAddr(2, 0, 3)), nullptr);
  EXPECT_STREQ(RangeNameForCell(c), "RATE");
  EXPECT_STREQ(RangeNameForCellRef(c | 0xE000, 0), "RATE");   // all relative
  // The top three bits of the address mark its relative parts. 0xE000 sets all three and still
  // finds the name; 0x2000 sets one, which is mixed and finds it only when forced.
  EXPECT_EQ(RangeNameForCellRef(c | 0x2000, 0), nullptr);     // mixed
  EXPECT_STREQ(RangeNameForCellRef(c | 0x2000, 1), "RATE");   // forced
  EXPECT_EQ(RangeNameForCell(MakeCellAddr(2, 0, 3)), nullptr);
  // A range with mixed relative and absolute parts prints as a range.
  EXPECT_EQ(NameFor(c, MakeCellAddr(2, 0, 3), 0x3F), "BLOCK");
  // 0x3F sets all six flag bits and the default 0 sets none, and both find names; 0x07 sets only
  // three, so the range counts as mixed.
  EXPECT_EQ(NameFor(c, MakeCellAddr(2, 0, 3), 0x07), "");
  EXPECT_EQ(NameFor(c, MakeCellAddr(2, 0, 3), 0x07, 1), "BLOCK");
}

TEST_F(RangeNameTableTest, HiddenNamesAreNeverShownAndUndoRestoresTheTable) {
  const CellAddr a = MakeCellAddr(0, 0, 0), b = MakeCellAddr(0, 0, 9);
  // Built as an array because the mark is a constant that has to be the first character of the
  // name.
  char hidden[] = {char(kTempNameMark), 'G', 'X', 0};
  ASSERT_NE(Define(hidden, a, b), nullptr);
  EXPECT_EQ(NameFor(a, b), "");
  BeginUndoCommand();
  ASSERT_NE(Define("TOTALS", a, b), nullptr);
  EXPECT_EQ(NameFor(a, b), "TOTALS");
  EXPECT_EQ(UndoPerform(), 0);
  // The hidden name still covers this range after the undo, so the empty result shows both that
  // TOTALS left the table and that the hidden name did not take its place.
  EXPECT_EQ(NameFor(a, b), "");
}

}  // namespace
