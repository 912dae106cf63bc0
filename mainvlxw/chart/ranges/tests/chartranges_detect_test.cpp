// The data block around the cell pointer: its extent (the neighbourhood
// search, the eight walks, the growing over strips two deep, the sheet's
// edges) and its split into titles, headings, X labels, data and totals.
#include "ranges_fixture.h"

#include <cstring>

#include "chartranges.h"

namespace {

class Detect : public RangesTest {
 protected:
  void DetectAt(int row, int col) {
    g_testPointer = MakeCellAddr(unsigned(col), 0, unsigned(row));
    DataBlockReset();
    DataBlockDetect();
  }
  static std::string Part(int n) { return Corners(DataBlockPart(n)); }
};

// A sales table: a heading row, X labels in the first column, numbers.
const std::vector<std::string> kTable = {
    "|Q1|Q2|Q3|Q4",
    "North|1|2|3|4",
    "South|5|6|7|8",
    "East|9|10|11|12",
};

TEST_F(Detect, AnEmptyCellDiagonalToATableFindsTheTable) {
  Sheet(kTable, 1, 1);   // B2..F5
  DetectAt(0, 0);        // A1, diagonally above and left of B2
  EXPECT_EQ(Part(kBlockWhole), Corners(1, 1, 4, 5));
  EXPECT_EQ(Part(kBlockData), Corners(2, 2, 4, 5));
  EXPECT_EQ(Part(kBlockXLabels), Corners(2, 1, 4, 1));
  EXPECT_EQ(Part(kBlockHeadings), Corners(1, 1, 1, 5));
  EXPECT_EQ(DataBlockHasXLabels(), 1);
  EXPECT_EQ(DataBlockHasHeadings(), 1);
  EXPECT_EQ(DataBlockResultGet().columns, 5);
  EXPECT_EQ(DataBlockResultGet().rows, 4);
}

TEST_F(Detect, AnEmptyNeighbourhoodGivesNoResult) {
  Sheet(kTable, 1, 1);
  DetectAt(10, 10);
  RangeDesc out{};
  EXPECT_TRUE(DataBlockRange(&out, 0) == nullptr);
  EXPECT_TRUE(DataBlockRange(&out, 1) == nullptr);
  for (int n = 0; n < kBlockPartCount; ++n) EXPECT_TRUE(DataBlockPart(n) == nullptr) << n;
  EXPECT_TRUE(DataBlockPart(6) == nullptr);
  EXPECT_EQ(DataBlockHasXLabels(), 0);
  EXPECT_EQ(DataBlockHasHeadings(), 0);
}

TEST_F(Detect, ABlankRowInsideATableIsGrownOver) {
  Sheet({"1|2|3", "4|5|6", "", "7|8|9", "10|11|12"}, 3, 2);   // C4..E8, row 6 blank
  DetectAt(3, 2);
  EXPECT_EQ(Part(kBlockWhole), Corners(3, 2, 7, 4));
  // Two blank rows end the table.
  Sheet({"13|14|15"}, 10, 2);
  DetectAt(3, 2);
  EXPECT_EQ(Part(kBlockWhole), Corners(3, 2, 7, 4));
}

TEST_F(Detect, SingleLabelRowsOverATableAreTitleRows) {
  const struct {
    std::vector<std::string> rows;
    int title1, title2;
  } cases[] = {
      {{"Sales", "|A|B|C|D", "x|1|2|3|4", "y|5|6|7|8"}, 1, 0},
      {{"Sales", "'1994", "|A|B|C|D", "x|1|2|3|4", "y|5|6|7|8"}, 1, 1},
      {{"|A|B|C|D", "x|1|2|3|4", "y|5|6|7|8"}, 0, 0},
  };
  for (const auto& k : cases) {
    ClearCells();
    Sheet(k.rows);
    DetectAt(0, 0);
    const DataBlockResult& r = DataBlockResultGet();
    EXPECT_EQ(r.title1Found, k.title1) << k.rows[0];
    EXPECT_EQ(r.title2Found, k.title2) << k.rows[0];
    if (k.title1) {
      EXPECT_EQ(Part(kBlockTitle1), Corners(0, 0, 0, 4));
    }
    if (k.title2) {
      EXPECT_EQ(Part(kBlockTitle2), Corners(1, 0, 1, 4));
    }
    const int data = k.title1 + k.title2 + 1;
    EXPECT_EQ(Part(kBlockData), Corners(data, 1, data + 1, 4)) << k.rows[0];
  }
}

TEST_F(Detect, AHeaderOverARuleRowHeadsTheDataBelowTheRule) {
  Sheet({"|Jan|Feb|Mar", "|\\-|\\-|\\-", "a|1|2|3", "b|4|5|6"});
  DetectAt(2, 2);
  EXPECT_EQ(DataBlockHasHeadings(), 1);
  EXPECT_EQ(Part(kBlockHeadings), Corners(0, 0, 0, 3));
  EXPECT_EQ(Part(kBlockData), Corners(2, 1, 3, 3));
}

TEST_F(Detect, ATotalsRowAndTheRuleAboveItAreCut) {
  Sheet({"|Jan|Feb", "a|1|2", "b|3|4", "c|5|6", "|\\=|\\=", "|=@SUM(B2..B4)|=@SUM(C2..C4)"});
  DetectAt(1, 1);
  EXPECT_EQ(Part(kBlockWhole), Corners(0, 0, 5, 2));
  EXPECT_EQ(Part(kBlockData), Corners(1, 1, 3, 2));
  EXPECT_EQ(DataBlockResultGet().rowsKeep, 3);
  // A total of another column, or a formula that is more than the one
  // @function, is data.
  ClearCells();
  Sheet({"|Jan|Feb", "a|1|2", "b|3|4", "|=@SUM(C2..C3)|=@SUM(B2..B3)+1"});
  DetectAt(1, 1);
  EXPECT_EQ(Part(kBlockData), Corners(1, 1, 3, 2));
}

TEST_F(Detect, ATotalsColumnIsCut) {
  Sheet({"|Jan|Feb|Sum", "a|1|2|=@SUM(B2..C2)", "b|3|4|=@SUM(B3..C3)"});
  DetectAt(1, 1);
  EXPECT_EQ(Part(kBlockData), Corners(1, 1, 2, 2));
  EXPECT_EQ(DataBlockResultGet().columnsKeep, 3);
}

TEST_F(Detect, ATableNearTheLastColumnDoesNotGrowRight) {
  // Numbers in IQ1..IS3 (columns 250-252) and a stray number in IV2: the
  // strip right of the table would carry the edge to column 255.
  Sheet({"1|2|3", "4|5|6", "7|8|9"}, 0, 250);
  Put(1, 254, "10");
  Put(1, 255, "11");
  DetectAt(1, 251);
  EXPECT_EQ(Part(kBlockWhole), Corners(0, 250, 2, 252));
}

TEST_F(Detect, CellsAtTheSheetsLastRowAndColumnAreReadInside) {
  Put(8191, 255, "Label");
  DetectAt(8191, 255);
  // A single label has no data row below it on the last row: no result.
  EXPECT_TRUE(DataBlockPart(kBlockWhole) == nullptr);
  ClearCells();
  Sheet({"1|2", "3|4"}, 8190, 254);
  DetectAt(8191, 255);
  EXPECT_EQ(Part(kBlockWhole), Corners(8190, 254, 8191, 255));
  EXPECT_EQ(Part(kBlockData), Corners(8190, 254, 8191, 255));
}

TEST_F(Detect, TheResultStaysUntilReset) {
  Sheet(kTable);
  DetectAt(1, 1);
  ASSERT_EQ(Part(kBlockWhole), Corners(0, 0, 3, 4));
  g_testPointer = MakeCellAddr(100, 0, 100);
  DataBlockDetect();
  EXPECT_EQ(Part(kBlockWhole), Corners(0, 0, 3, 4));
  DataBlockReset();
  DataBlockDetect();
  EXPECT_TRUE(DataBlockPart(kBlockWhole) == nullptr);
}

TEST_F(Detect, StripTests) {
  Sheet({"a|\\-|3", "|\\-|"});
  RangeDesc below = Box(5, 0, 6, 3);
  EXPECT_EQ(StripEmpty(&below), 1);
  RangeDesc row0 = Box(0, 0, 0, 2), col1 = Box(0, 1, 1, 1), one = Box(0, 1, 0, 1), row1 = Box(1, 0, 1, 2);
  EXPECT_EQ(StripCount(&row0), 3);
  EXPECT_EQ(TextLikeStrip(&row0), 0);   // the number
  EXPECT_EQ(RuleStripTest(&col1), 1);   // two rule labels
  EXPECT_EQ(RuleStripTest(&one), 1);    // one in one column
  EXPECT_EQ(RuleStripTest(&row1), 0);   // one in three columns
  EXPECT_EQ(TextStripTest(&row1), 1);
  EXPECT_EQ(LabelPrefixOf(&row0), '\'');
  RangeDesc out;
  EXPECT_EQ(Corners(BlockRow(&out, &row0, 1)), Corners(1, 0, 1, 2));
  EXPECT_EQ(Corners(BlockColumn(&out, &row0, 2)), Corners(0, 2, 0, 2));
}

TEST_F(Detect, DateFormattedNumbersReadAsLabels) {
  Sheet({"34000|1|2", "34001|3|4", "34002|5|6"});
  DateFormat(0, 0, 2, 0);
  EXPECT_EQ(DetectTextLikeCell(MakeCellAddr(0, 0, 0)), 1);
  EXPECT_EQ(DetectTextLikeCell(MakeCellAddr(1, 0, 0)), 0);
  DetectAt(0, 0);
  EXPECT_EQ(DataBlockHasXLabels(), 1);
  EXPECT_EQ(Part(kBlockXLabels), Corners(0, 0, 2, 0));
  EXPECT_EQ(Part(kBlockData), Corners(0, 1, 2, 2));
}

}  // namespace
