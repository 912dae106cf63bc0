/*
 * Runs the paginator over ranges on a fake sheet and reads back the sorted lists of row and column
 * breaks, the page counts and the fitted compression. PaginateAll turns the fixture's ranges and
 * the sheet's break bits into list entries; the lookups then answer from those lists, narrowed to
 * one range by the break filter. Other tests add entries by hand to check the lists' own rules, or
 * the lines drawn from them over a pane.
 */
#include <gtest/gtest.h>

#include "cellmetrics.h"
#include "printjob_support.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

struct Pagination : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  void SetUp() override {
    sheet.install();
    PrintWorkSheetSet(0);
  }
  void TearDown() override { PrintSheetOpsSet(nullptr); }
  PageSettings& page() { return *CurrentPageSettings(); }
  // Gives positions in list order and drops the sheet number, which is enough while a test
  // paginates a single sheet.
  std::vector<int> rowBreaks(uint16_t kind) {
    std::vector<int> out;
    for (PageBreak* b = RowBreakList(); b; b = b->next)
      if (b->kind == kind) out.push_back(b->position);
    return out;
  }
};

TEST_F(Pagination, ForcedBreakRowBreaksAboveItOnAPageThatIsNotFull) {
  fixture.addRange(0, 0, 0, 3, 0, 20);
  // The text :: in a label with the | prefix forces a break at its own row: row 10 starts page 2,
  // although all 21 rows would fit on one page.
  sheet.label(0, 0, 10, '|', "::");
  PaginateAll();
  EXPECT_EQ(rowBreaks(kBreakAutomatic), (std::vector<int>{0, 10}));
  // The unary plus hands the macro a promoted copy instead of a reference to the field, so it also
  // works for a field that no reference can bind to.
  EXPECT_EQ(+fixture.set.rowPageCount, 2);
}

TEST_F(Pagination, NonPrintingRowAddsNoHeightAndNeverStartsAPage) {
  // 716 points of page: 50 rows of 14 fit, the 51st starts page 2. A
  // non-printing row in between must not move the break.
  fixture.addRange(0, 0, 0, 1, 0, 120);
  PaginateAll();
  const std::vector<int> plain = rowBreaks(kBreakAutomatic);
  ASSERT_GE(plain.size(), 2u);
  // The lists are emptied between the two runs, so what is read next comes from the second one
  // alone.
  PageBreakListsFree();
  sheet.label(0, 0, 5, '|', "remark");
  sheet.heights[{0, 5}] = 200;
  PaginateAll();
  std::vector<int> withRemark = rowBreaks(kBreakAutomatic);
  ASSERT_GE(withRemark.size(), 2u);
  // If the 200 points counted, the break would move up by about 14 rows. At no height, row 5
  // leaves room for one more row and the break moves down by one.
  EXPECT_EQ(withRemark[1], plain[1] + 1);
  for (int b : withRemark) EXPECT_NE(b, 5);
}

TEST_F(Pagination, PagesDownAndAcrossAreCounted) {
  struct Case {
    // Rows 0 to 120 are 121 rows, 50 + 50 + 21 on three pages. Columns 0 to 30 are 31, at about 8
    // to a page four pages across.
    int lastColumn, lastRow, rows, columns;
  } cases[] = {{3, 10, 1, 1}, {3, 120, 3, 1}, {30, 10, 1, 4}};
  for (const Case& c : cases) {
    PrintFixtureSet f;
    f.addRange(0, 0, 0, c.lastColumn, 0, c.lastRow);
    PaginateAll();
    EXPECT_EQ(+f.set.rowPageCount, c.rows) << c.lastRow;
    EXPECT_EQ(+f.set.columnPageCount, c.columns) << c.lastColumn;
  }
}

TEST_F(Pagination, FitHeightOnTwicePageContentRunsASecondPassNearHalf) {
  // 9,900 usable thousandths at 72 points an inch: 712 points; 102 rows of 14
  // are twice that.
  fixture.addRange(0, 0, 0, 3, 0, 101);
  page().options = kPageFitHeight;
  PaginateAll();
  EXPECT_GE(+page().compression, 48);
  EXPECT_LE(+page().compression, 52);
  EXPECT_EQ(+fixture.set.page.compression, +page().compression);
  EXPECT_EQ(+fixture.set.rowPageCount, 1);
}

TEST_F(Pagination, FittedCompressionStaysWithinFifteenAndHundred) {
  struct Case {
    uint8_t mode;
    int lastRow;
    // Four rows need 56 points and would allow enlarging, but fitting stops at 100. 8001 rows
    // would need less than 1 percent and stop at 15.
    int16_t expected;
  } cases[] = {{kPageFitHeight, 3, 100}, {kPageFitHeight, 8000, 15}, {kPageFitAll, 3, 100}};
  for (const Case& c : cases) {
    PrintFixtureSet f;
    f.addRange(0, 0, 0, 2, 0, c.lastRow);
    CurrentPageSettings()->options = c.mode;
    PaginateAll();
    EXPECT_EQ(+CurrentPageSettings()->compression, c.expected) << c.lastRow;
  }
}

TEST_F(Pagination, AnAutomaticBreakKeepsAnEqualManualOne) {
  // Sheet and position identify an entry: the second call finds the manual break at row 7 and adds
  // nothing beside it.
  RowBreakAdd(kBreakManual, 0, 7, 0);
  RowBreakAdd(kBreakAutomatic, 0, 7, 4);
  ASSERT_NE(RowBreakList(), nullptr);
  EXPECT_EQ(+RowBreakList()->kind, kBreakManual);
  EXPECT_EQ(+RowBreakList()->next, nullptr);
  // An equal automatic break takes the new page number.
  RowBreakAdd(kBreakAutomatic, 0, 9, 1);
  RowBreakAdd(kBreakAutomatic, 0, 9, 2);
  EXPECT_EQ(+RowBreakList()->next->page, 2);
  EXPECT_EQ(+RowBreakList()->next->next, nullptr);
}

TEST_F(Pagination, ListsStaySortedBySheetThenPosition) {
  // The four calls insert into an empty list, twice at the head and once in the middle, between
  // 0,9 and 1,3.
  RowBreakAdd(kBreakManual, 1, 3, 0);
  RowBreakAdd(kBreakManual, 0, 9, 0);
  RowBreakAdd(kBreakManual, 0, 2, 0);
  RowBreakAdd(kBreakManual, 1, 1, 0);
  std::vector<std::pair<int, int>> order;
  for (PageBreak* b = RowBreakList(); b; b = b->next) order.push_back({b->sheet, b->position});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 2}, {0, 9}, {1, 1}, {1, 3}}));
}

TEST_F(Pagination, NextOnTheColumnListAnswersOnlyManualBreaks) {
  fixture.addRange(0, 0, 0, 40, 0, 10);
  // Bits count from the lowest, so 0x08 is bit 3 and column 3. The 41 columns get automatic breaks
  // as well, which the walk has to pass over.
  sheet.breakBits[0][0] = 0x08;  // a manual break left of column D
  PaginateAll();
  std::vector<int> manual;
  for (PageBreak* b = PageBreakNext(1, nullptr); b; b = PageBreakNext(1, b)) {
    EXPECT_EQ(+b->kind, kBreakManual);
    manual.push_back(b->position);
  }
  EXPECT_EQ(manual, std::vector<int>{3});
  EXPECT_EQ(ColumnBreakKindAt(3, 5), 2);
  EXPECT_EQ(ColumnBreakKindAt(4, 5), 0);
}

TEST_F(Pagination, KindsAtAndTheFilter) {
  fixture.addRange(0, 0, 0, 3, 0, 20);
  PaginateAll();
  EXPECT_EQ(RowBreakKindAt(0, 0), 1 << kBreakAutomatic);
  // The range ends at row 20 and its edge is kept as the row after it. The answer is a mask with
  // one bit for each kind of break.
  EXPECT_EQ(RowBreakKindAt(0, 21), 1 << kBreakRangeEdge);
  PageBreakFilter() = 0;
  EXPECT_EQ(RowBreakKindAt(0, 21), 0);
  EXPECT_EQ(RowBreakKindAt(9, 0), 0);  // outside the range's columns
  PageBreakFilter() = kNoRangeFilter;
}

TEST_F(Pagination, ServiceSetsAManualColumnBreakOfTheWorkingSheet) {
  PrintWorkSheetSet(0);
  EXPECT_EQ(PageBreakService(5), 0);
  // Column 5 sets bit 5, 1 << 5 = 0x20. PaginateAll further down turns that bit into a manual
  // entry of the column list.
  EXPECT_EQ(sheet.breakBits[0][0], 0x20);
  EXPECT_EQ(PageBreakService(300), 0);  // past the last column: nothing
  fixture.addRange(0, 0, 0, 10, 0, 3);
  PaginateAll();
  EXPECT_EQ(ColumnBreakKindAt(5, 0), 2);
}

TEST_F(Pagination, ServiceMinusOnePaginatesAll) {
  fixture.addRange(0, 0, 0, 3, 0, 200);
  EXPECT_EQ(PageBreakService(-1), 0);
  // 201 rows of 14 are 2814 points, more than three pages of 716 hold (2148).
  EXPECT_GE(+fixture.set.rowPageCount, 4);
}


TEST_F(Pagination, BreakLinesAreDrawnOverThePaneWhenTheSheetShowsThem) {
  LogDevice device;
  device.install();
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  g_paneLayoutMetrics.pane = 0;
  g_paneLayoutMetrics.xc = 10;
  g_paneLayoutMetrics.yc = 20;
  g_paneLayoutMetrics.columnUnit = 8;
  g_paneLayoutMetrics.x1 = g_paneLayoutMetrics.y1 = 2000;
  PaneDrawRec& pane = PaneDrawRecords()[0];
  pane.sheet = 0;
  pane.leftColumn = 0;
  pane.topRow = 0;
  pane.columnEnd = 5;
  pane.titleColumns = pane.titleRows = 0;
  RowBreakAdd(kBreakAutomatic, 0, 3, 1);
  ColumnBreakAdd(kBreakManual, 0, 2, 0);
  RowBreakAdd(kBreakRangeEdge, 1, 4, 0);  // another sheet's
  RowBreakAdd(kBreakRangeEdge, 0, 40, 0);  // below the rows drawn
  // The last row and column are included: the column line runs down to the top of row 11, and the
  // row line ends at the left edge of column 6.
  PageBreakLinesDraw(0, 10);
  EXPECT_EQ(device.joined(), "") << "the sheet does not show its breaks";
  SheetDisplayRecord(0)->flags |= kDisplayPageBreaksShown;
  PageBreakLinesDraw(0, 10);
  auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  // The automatic row break across the pane's columns (to the right of
  // column 5), the manual column break down the rows drawn.
  EXPECT_EQ(device.joined(), "linecolour 255\nlinestyle 2\nmove " + at(ColumnLeftX(0), RowTopY(3)) + "\nline " +
                                 at(ColumnLeftX(6), RowTopY(3)) + "\nlinecolour 255\nlinestyle 2\nmove " +
                                 at(ColumnLeftX(2), RowTopY(0)) + "\nline " + at(ColumnLeftX(2), RowTopY(11)) +
                                 "\nlinestyle 0\n");
  device.calls.clear();
  PageBreakLinesDraw(30, 50);
  EXPECT_NE(device.joined().find("linestyle 1\n"), std::string::npos) << "a range's edge has its own pen";
  SheetDisplayBlocksDrop(0, 1);
  device.remove();
}

}  // namespace
