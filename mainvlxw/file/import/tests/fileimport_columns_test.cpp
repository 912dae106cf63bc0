// The import by column detection: blank-separated tokens, lines of one
// layout folded together, the pair score, the bands, the grid and the
// placing of each line's pieces; blocks end at form feeds and at the last
// row.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fileopen.h"
#include "import_fixture.h"
#include "pathobj.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "settings.h"
#include "textimport.h"
#include "view.h"

namespace {

// The width of a column of sheet 0 as the import left it, and whether the
// import gave it one of its own.
const SheetViewPos* Sheet0() {
  SheetViewPos** slot = SheetPositionSlot(0, 0);
  return slot != nullptr ? *slot : nullptr;
}
unsigned WidthOf(unsigned c) { return Sheet0() != nullptr ? Sheet0()->widths[c] : 0; }
bool WidthSet(unsigned c) { return Sheet0() != nullptr && ColumnSetTest(Sheet0()->explicitWidths, c); }

class Columns : public ImportProgram {
 protected:
  void SetUp() override {
    ImportProgram::SetUp();
    TextImportTypeSet(nullptr, kTextImportColumns, 1);
  }
};

struct Table {
  std::vector<ImportFieldRec> records = std::vector<ImportFieldRec>(kFieldTableStep);
  FieldTable table{records.data(), kFieldTableStep};
};

TEST_F(Columns, TokensAreNumbersOrTexts) {
  ASSERT_EQ(TextImportStateBegin(), 0);
  TextImportSettings(TextImportState);
  Table t;
  ImportLineRec rec{};
  ASSERT_EQ(LineTokenize(&rec, "Total:  12.5  a  end.", &t.table), 0);
  ASSERT_EQ(rec.fieldCount, 4);
  const ImportFieldRec* f = t.table.records;
  EXPECT_EQ(f[0].kind, kImportKindLabel);
  EXPECT_EQ(f[0].flags, kFieldText | kFieldColon | 7);
  EXPECT_EQ(+f[0].start, 0);
  EXPECT_EQ(+f[0].width, 6);
  EXPECT_NE(f[1].kind, kImportKindLabel);
  EXPECT_EQ(f[1].flags & kFieldText, 0);
  EXPECT_EQ(+f[1].start, 8);
  EXPECT_EQ(+f[1].width, 4);
  EXPECT_EQ(f[2].flags, kFieldText | kFieldOneWide | 7);
  EXPECT_EQ(f[3].flags & kFieldDot, kFieldDot);
  EXPECT_EQ(+f[4].start, kFieldNone);   // the end record
  TextImportStateEnd();
}

TEST_F(Columns, ThreeIdenticalLinesMakeRecordsOfTwoRowsAndOne) {
  WriteTextFile("SAME.TXT", "ab  12\r\nab  12\r\nab  12\r\n");
  PathObj path;
  ASSERT_EQ(PathApplyExtension("SAME.TXT", &path, "TXT", 1), 0);
  FileHandleRec file;
  FileHandleSetClosed(&file);
  ASSERT_EQ(FileOpenRead(&path, &file, 0), 0);
  ASSERT_EQ(TextImportStateBegin(), 0);
  ImportReadReset();
  std::vector<ImportLineRec> lines(kLineTableRecords);
  Table t;
  uint32_t rows = 0, resume = 0;
  uint16_t count = 0;
  bool pageBreak = false, readLines = false;
  EXPECT_EQ(ColumnsBlockRead(&file, lines.data(), &t.table, &rows, &count, &pageBreak, &resume, &readLines), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(lines[0].rows, 2);
  EXPECT_EQ(lines[0].fieldCount, 2);
  EXPECT_EQ(t.table.records[0].count, 2);
  EXPECT_EQ(lines[1].rows, 1);
  EXPECT_EQ(lines[1].lineNumber, 2);
  EXPECT_EQ(t.table.records[lines[1].firstField].count, 1);
  EXPECT_EQ(rows, 3u);
  TextImportStateEnd();
  FileHandleClose(&file);
}

TEST_F(Columns, ThePairScoreOfTwoLinesOfOneLayout) {
  ASSERT_EQ(TextImportStateBegin(), 0);
  TextImportSettings(TextImportState);
  Table t;
  std::vector<ImportLineRec> lines(3);
  ASSERT_EQ(LineTokenize(&lines[0], std::string(31, 'A').append(" 1").c_str(), &t.table), 0);
  lines[1].firstField = lines[0].fieldCount;
  ASSERT_EQ(LineTokenize(&lines[1], std::string(31, 'B').append(" 22").c_str(), &t.table), 0);
  // Steps 76, 160 and 120 over four fields, the extents alike at the start.
  EXPECT_EQ(LinePairScore(&lines[0], &lines[1], &t.table), 19 + 4 + 5 * 89 + 100);
  // Nothing on either side.
  ImportLineRec none{};
  EXPECT_EQ(LinePairScore(&none, &none, &t.table), 999);
  // Merging folds the fields together.
  lines[0].active = lines[1].active = 1;
  lines[0].rows = lines[1].rows = 1;
  ASSERT_EQ(BandMergeFields(&lines[0], &lines[1], &t.table), 0);
  EXPECT_EQ(lines[0].fieldCount, 2);
  EXPECT_EQ(lines[0].rows, 2);
  EXPECT_EQ(lines[1].active, 0);
  EXPECT_EQ(+t.table.records[0].width, 31);
  EXPECT_EQ(t.table.records[0].count, 2);
  EXPECT_EQ(+t.table.records[1].start, 32);
  EXPECT_EQ(+t.table.records[1].width, 2);
  EXPECT_EQ(FieldMaxCount(&lines[0], &t.table), 2);
  TextImportStateEnd();
}

TEST_F(Columns, AnEmptyFileImportsNothingAndSucceeds) {
  WriteTextFile("EMPTY.TXT", "");
  EXPECT_EQ(TextImportRun("EMPTY.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "");
  EXPECT_FALSE(WidthSet(0));
}

TEST_F(Columns, OneLineUsesTheDefaultGrid) {
  // Words one blank apart are one text; two blanks part them.
  WriteTextFile("ONE.TXT", "alpha  12  beta gamma\r\n");
  ASSERT_EQ(TextImportRun("ONE.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'alpha");
  EXPECT_EQ(Contents(1, 0), "12");
  EXPECT_EQ(Contents(2, 0), "'beta gamma");
  EXPECT_EQ(Contents(3, 0), "");
  // The sheet's own widths are given back to it.
  EXPECT_TRUE(WidthSet(0));
  EXPECT_EQ(WidthOf(0), unsigned(SheetColumnWidthSum(0, 0, 1)));
  EXPECT_EQ(WidthOf(0), unsigned(Sheet0()->defaultWidth));
}

TEST_F(Columns, AWideLabelColumnLosesAFifthOfItsWidth) {
  WriteTextFile("WIDE.TXT", std::string(31, 'A') + " 1\r\n" + std::string(31, 'B') + " 22\r\n" +
                                std::string(31, 'C') + " 333\r\n");
  ASSERT_EQ(TextImportRun("WIDE.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'" + std::string(31, 'A'));
  EXPECT_EQ(Contents(1, 0), "1");
  EXPECT_EQ(Contents(1, 2), "333");
  EXPECT_EQ(WidthOf(0), 26u);
  EXPECT_EQ(WidthOf(1), 4u);
}

TEST_F(Columns, TwoLinesThatMergeIntoTheLastBandFinish) {
  // Their pair scores above the band break: once merged no record follows,
  // and the merging must stop there.
  WriteTextFile("TWO.TXT", "abc  12\r\nabc  ab\r\n");
  ASSERT_EQ(TextImportRun("TWO.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'abc");
  EXPECT_EQ(Contents(1, 0), "12");
  EXPECT_EQ(Contents(0, 1), "'abc");
  EXPECT_EQ(Contents(1, 1), "'ab");
  EXPECT_EQ(WidthOf(0), 4u);
  EXPECT_EQ(WidthOf(1), 3u);
}

TEST_F(Columns, TwoFormFeedsLeaveNoEmptySheet) {
  WriteTextFile("PAGES.TXT", "ab  cd\r\n\f\fef  gh\r\n");
  ASSERT_EQ(TextImportRun("PAGES.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'ab");
  EXPECT_EQ(Contents(1, 0), "'cd");
  EXPECT_EQ(Contents(0, 0, 1), "'ef");
  EXPECT_EQ(Contents(1, 0, 1), "'gh");
  EXPECT_EQ(LastSheet(), 1);
}

TEST_F(Columns, ABlockThatReachesTheLastRowGoesOnOnTheNextSheet) {
  CellPointerPlace(MakeCellAddr(0, 0, 8190));
  WriteTextFile("ROWS.TXT", "x  1\r\ny  2\r\nz  3\r\n");
  ASSERT_EQ(TextImportRun("ROWS.TXT"), 0);
  EXPECT_EQ(Contents(0, 8190), "'x");
  EXPECT_EQ(Contents(1, 8191), "2");
  // The next block's only line: a one-character word joins what follows it.
  EXPECT_EQ(Contents(0, 0, 1), "'z  3");
}

TEST_F(Columns, TheFieldTableGrowsUpToItsLimit) {
  FieldTable t{nullptr, 0};
  ASSERT_EQ(FieldTableGrow(&t), 0);
  EXPECT_EQ(t.capacity, kFieldTableStep);
  t.records[5].width = 7;
  ASSERT_EQ(FieldTableGrow(&t), 0);
  EXPECT_EQ(t.capacity, 2 * kFieldTableStep);
  EXPECT_EQ(+t.records[5].width, 7);
  delete[] t.records;
  FieldTable full{nullptr, kFieldTableMax};
  EXPECT_EQ(FieldTableGrow(&full), kMsgImportNoMemory);
  EXPECT_EQ(full.records, nullptr);
}

}  // namespace

TEST(ColumnSettings, TheTuningKeysComeFromTheSettingsWithTheirDefaults) {
  ImportProgramStart("[config]\r\nUNDO=0\r\n[Text Import]\r\nBandBreak=500\r\nIsland=-7\r\n");
  TextImportStateRec state{};
  TextImportSettings(&state);
  const int16_t want[12] = {500, 10, 1, 2, 10, 15, 18, 12, -30, 1, -1, -7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(state.tuning[i], want[i]) << "key " << i;
  ImportProgramEnd();
}

TEST_F(Columns, APairThatFitsBadlyScoresBelowZeroAndTheImportGoesOn) {
  // These two lines score -44 as a pair: the best remaining score, which
  // ends the merging, not a failure of the merge to be reported as a
  // message.
  WriteTextFile("BAD.TXT", std::string("x\xe0\xe0\x1c\x03\x7f\rn  .", 11));
  ASSERT_EQ(TextImportRun("BAD.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'x\xe0\xe0");
  EXPECT_EQ(Contents(0, 1), "'n  .");
}
