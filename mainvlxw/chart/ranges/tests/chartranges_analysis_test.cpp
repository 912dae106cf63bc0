// The analysis of one chosen range: the data corner, the automatic
// orientation, titles, and the X range of an XY chart.
#include "ranges_fixture.h"

#include "chartranges.h"
#include "undo.h"

namespace {

// Feeds small sheets of labels and numbers to the range analysis and checks the data corner, the
// flags and the label, legend and title cells it reports. Each test fills cells, sets
// ChartGroupOrientation where the outcome depends on it, and then goes through Analyse or calls
// the corner search or cell tests directly. The orientation is shared state that the analysis can
// overwrite, so it has to be set before the call.
class Analysis : public RangesTest {
 protected:
  // Labels across row 0 and down column 0 (the corner empty), numbers from
  // (1, 1): `rows` by `cols` numbers.
  static void LabelledBlock(int rows, int cols) {
    // The headings start at column 1, so cell (0, 0) stays empty.
    for (int c = 1; c <= cols; ++c) Put(0, c, "H" + std::to_string(c));
    for (int r = 1; r <= rows; ++r) {
      Put(r, 0, "R" + std::to_string(r));
      // The value encodes its place: row 2, column 3 holds 203.
      for (int c = 1; c <= cols; ++c) Put(r, c, std::to_string(r * 100 + c));
    }
  }
  // The end corner comes first, as row then column; the start defaults to (0, 0).
  uint16_t Analyse(int r1, int c1, ChartRangeAnalysis* an, int type = 0, int r0 = 0, int c0 = 0) {
    *an = ChartRangeAnalysis{};
    an->start = MakeCellAddr(unsigned(c0), 0, unsigned(r0));
    an->end = MakeCellAddr(unsigned(c1), 0, unsigned(r1));
    // Starting with every bit set means a flag tests as clear only if the analysis itself cleared
    // it.
    uint16_t flags = 0xFFFF;
    ChartRangeOrientation(an, &flags, type);
    return flags;
  }
  static std::string At(CellAddr a) { return Corners(int(CellAddrRow(a)), int(CellAddrColumn(a)), int(CellAddrRow(a)), int(CellAddrColumn(a))); }
};

TEST_F(Analysis, AutomaticOrientationIsRowwiseExactlyWhenColumnsAreAtLeastRows) {
  // The sizes count numbers only, without the label row and column. The ties 5 by 5 and 1 by 1 pin
  // down that equal counts run rowwise.
  const struct {
    int rows, cols;
    bool rowwise;
  } cases[] = {{4, 12, true}, {12, 4, false}, {5, 5, true}, {1, 1, true}, {2, 3, true}, {3, 2, false}};
  for (const auto& k : cases) {
    ClearCells();
    LabelledBlock(k.rows, k.cols);
    // Must be reset on each pass: the 4 by 12 case leaves rowwise here, and 12 by 4 would then no
    // longer be an automatic choice.
    ChartGroupOrientation = kOrientAutomatic;
    ChartRangeAnalysis an;
    const uint16_t flags = Analyse(k.rows, k.cols, &an);
    EXPECT_EQ(At(an.start), Corners(1, 1, 1, 1)) << k.rows << "x" << k.cols;
    EXPECT_EQ((flags & kRangeRowwise) != 0, k.rowwise) << k.rows << "x" << k.cols;
    // For a single number only the flag is checked, not the stored orientation.
    if (k.rows * k.cols > 1) {
      EXPECT_EQ(ChartGroupOrientation, k.rowwise ? kOrientRowwise : kOrientColumnwise) << k.rows << "x" << k.cols;
    }
  }
}

TEST_F(Analysis, HeadingsAndLabelsBecomeLegendsAndXLabelsByOrientation) {
  LabelledBlock(3, 4);
  ChartGroupOrientation = kOrientColumnwise;
  ChartRangeAnalysis an;
  uint16_t flags = Analyse(3, 4, &an);
  // The mask includes the rowwise bit, so this also requires that bit to be clear.
  EXPECT_EQ(flags & (kRangeLegends | kRangeXLabels | kRangeRowwise), kRangeLegends | kRangeXLabels);
  EXPECT_EQ(Corners(int(CellAddrRow(an.legendStart)), int(CellAddrColumn(an.legendStart)), int(CellAddrRow(an.legendEnd)),
                    int(CellAddrColumn(an.legendEnd))),
            Corners(0, 1, 0, 4));
  EXPECT_EQ(Corners(int(CellAddrRow(an.xStart)), int(CellAddrColumn(an.xStart)), int(CellAddrRow(an.xEnd)),
                    int(CellAddrColumn(an.xEnd))),
            Corners(1, 0, 3, 0));
  // With series in rows the roles swap: row 0 now gives the X labels and column 0 the legends.
  ChartGroupOrientation = kOrientRowwise;
  flags = Analyse(3, 4, &an);
  EXPECT_EQ(flags & (kRangeLegends | kRangeXLabels | kRangeRowwise), kRangeLegends | kRangeXLabels | kRangeRowwise);
  EXPECT_EQ(At(an.xStart), Corners(0, 1, 0, 1));
  EXPECT_EQ(At(an.legendStart), Corners(1, 0, 1, 0));
}

TEST_F(Analysis, ATitleAboveTheHeadingsAndASecondTitleBelowIt) {
  // The apostrophe enters 1994 as a label, so it can serve as a title line and not as data. The
  // first number is then the 1 at (3, 1).
  Sheet({"Sales", "'1994", "|Q1|Q2|Q3", "a|1|2|3", "b|4|5|6"});
  ChartGroupOrientation = kOrientColumnwise;
  ChartRangeAnalysis an;
  const uint16_t flags = Analyse(4, 3, &an);
  EXPECT_EQ(At(an.start), Corners(3, 1, 3, 1));
  // Stops the test here if the flag is missing, since the title address has meaning only together
  // with it.
  ASSERT_TRUE(flags & kRangeTitle);
  EXPECT_EQ(At(an.title), Corners(0, 0, 0, 0));
  ASSERT_TRUE(flags & kRangeTitle2);
  EXPECT_EQ(At(an.title2), Corners(1, 0, 1, 0));
  EXPECT_TRUE(flags & kRangeLegends);
}

TEST_F(Analysis, AnXYRangeWithoutALabelColumnTakesItsFirstColumnAsX) {
  Sheet({"1|10|20", "2|11|21", "3|12|22"});
  ChartGroupOrientation = kOrientColumnwise;
  ChartRangeAnalysis an;
  const uint16_t flags = Analyse(2, 2, &an, kChartTypeXY);
  ASSERT_TRUE(flags & kRangeXLabels);
  EXPECT_EQ(Corners(int(CellAddrRow(an.xStart)), int(CellAddrColumn(an.xStart)), int(CellAddrRow(an.xEnd)),
                    int(CellAddrColumn(an.xEnd))),
            Corners(0, 0, 2, 0));
  // Column 0 went to X, so the data begins one column further right.
  EXPECT_EQ(At(an.start), Corners(0, 1, 0, 1));
  // The same range for a line chart keeps every column as data.
  const uint16_t line = Analyse(2, 2, &an, 0);
  EXPECT_FALSE(line & kRangeXLabels);
  EXPECT_EQ(At(an.start), Corners(0, 0, 0, 0));
}

TEST_F(Analysis, TheCornerMovesUpOverARowThatOpensWithANumber) {
  // The diagonal search meets 6 first; the row above it opens with 5 (its
  // own cell empty), so the corner moves up onto that row.
  Sheet({"a|b|c", "d||5", "e|6|7"});
  EXPECT_EQ(At(DataCornerFind(MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 2))), Corners(1, 1, 1, 1));
  // Labels all round: the first number.
  ClearCells();
  Sheet({"x|y|z", "p|q|5", "r|6|7"});
  // Here (1, 1) holds the label q instead of being empty, so the corner stays on the 6.
  EXPECT_EQ(At(DataCornerFind(MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 2))), Corners(2, 1, 2, 1));
  // No number at all: the start.
  ClearCells();
  Sheet({"a|b", "c|d"});
  EXPECT_EQ(At(DataCornerFind(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1))), Corners(0, 0, 0, 0));
}

TEST_F(Analysis, TheAnalysisChangesNothing) {
  LabelledBlock(3, 3);
  UndoEnable();
  UndoBeginCommand();
  // Counted after the command has begun, so only entries added by the analysis could change the
  // number.
  const int before = UndoEntryCount();
  ChartGroupOrientation = kOrientAutomatic;
  ChartRangeAnalysis an;
  Analyse(3, 3, &an);
  EXPECT_EQ(UndoEntryCount(), before);
}

TEST_F(Analysis, TextLikeCellsOfTheAnalysis) {
  Sheet({"label|1|34000|=\"text\"|=1+1"});
  DateFormat(0, 2, 0, 2);
  const struct {
    int col;
    int text, number;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 0}, {4, 0, 1}, {5, 0, 0}};
  // Column 5 lies past the filled cells and answers 0 to both tests, so neither test is simply the
  // opposite of the other.
  for (const auto& k : cases) {
    const CellAddr a = MakeCellAddr(unsigned(k.col), 0, 0);
    EXPECT_EQ(TextLikeCell(a), k.text) << k.col;
    EXPECT_EQ(NumberCell(a), k.number) << k.col;
  }
}

}  // namespace
