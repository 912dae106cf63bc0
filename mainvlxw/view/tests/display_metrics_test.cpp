// Column widths, row heights and text measuring.
#include <gtest/gtest.h>

#include <win/user.h>

#include <cstring>

#include "attrstore.h"
#include "cellmetrics.h"
#include "devops.h"
#include "dispsvc.h"
#include "fonttable.h"
#include "view.h"
#include "viewrec.h"
#include "display_support.h"

using namespace viewtest;

namespace {

// The current pane's titles and its left column and top row.
void pane(int titleColumns, int firstTitleColumn, int left, int titleRows, int firstTitleRow, int top) {
  // Record 0 is the pane these tests lay out. The arguments are ints for easy calls, while the
  // record holds 16-bit values, hence the casts.
  PaneDrawRec& d = PaneDrawRecords()[0];
  d.titleColumns = int16_t(titleColumns);
  d.firstTitleColumn = int16_t(firstTitleColumn);
  d.leftColumn = int16_t(left);
  d.titleRows = int16_t(titleRows);
  d.firstTitleRow = int16_t(firstTitleRow);
  d.topRow = int16_t(top);
}

// Loads a sheet with known column widths, row metrics and pane layout for as long as the object
// lives. Create it before asking for any width. The layout and row metrics are globals and stay as
// set after the destructor, which unloads just the widths.
struct Widths {
  uint8_t w[256];
  Widths() {
    std::memset(w, 9, sizeof w);
    w[3] = 0;  // hidden
    w[4] = 0;  // hidden
    w[10] = 20;
    // The last two columns are hidden so that a search for the next visible column can run off the
    // end and answer 256.
    w[254] = 0;
    w[255] = 0;
    WorkWidthsLoad(w);
    // Rows default to 12 points, and 133 scales them: 12 * 133 / 100 is 15.96, which rounds to 16
    // units. The false turns off the lookup of single row heights.
    WorkRowMetricsSet(WorkRowMetrics{0, 12, false, 133});
    g_paneLayoutMetrics = PaneMetrics{};
    // Units per character: a column of 9 characters is 63 units wide, column 10 with its 20
    // characters is 140.
    g_paneLayoutMetrics.columnUnit = 7;
    g_paneLayoutMetrics.x0 = 0, g_paneLayoutMetrics.y0 = 0;
    g_paneLayoutMetrics.xc = 40, g_paneLayoutMetrics.yc = 16;
    // The cell area is x from 40 to 240 and y from 16 to 200, so 200 units are left for columns.
    g_paneLayoutMetrics.x1 = 240, g_paneLayoutMetrics.y1 = 200;
    pane(0, 0, 0, 0, 0, 0);
  }
  ~Widths() { WorkWidthsLoad(nullptr); }
};

}  // namespace

TEST(Columns, WidthsAndTheGuards) {
  Widths s;
  // Column 255 still reads its 0 from the table. 256, 300 and -1 lie outside it and give the
  // standard 9.
  const struct { int column, chars; } cases[] = {{0, 9}, {3, 0}, {10, 20}, {255, 0}, {256, 9}, {300, 9}, {-1, 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnWidthChars(c.column), c.chars) << c.column;
    EXPECT_EQ(ColumnWidthUnits(c.column), c.chars * 7) << c.column;
  }
  WorkWidthsLoad(nullptr);
  EXPECT_EQ(ColumnWidthChars(0), 9) << "no sheet loaded";
  // Column 3 was hidden in the loaded table, so 9 here shows that the old table is no longer read.
  EXPECT_EQ(ColumnWidthChars(3), 9);
}

TEST(Columns, SpansAndNextVisible) {
  Widths s;
  // The end column is not counted: columns 0 to 2 give 27, the hidden 3 and 4 add nothing. Swapped
  // ends give the same span negated.
  EXPECT_EQ(ColumnSpanChars(0, 5), 27);
  EXPECT_EQ(ColumnSpanChars(5, 0), -27);
  EXPECT_EQ(ColumnSpanChars(7, 7), 0);
  EXPECT_EQ(ColumnSpanUnits(0, 11), (8 * 9 + 20) * 7) << "columns 0-10, two of them hidden";
  // The second argument in units is a signed count, not an end column as in ColumnSpanChars: -11
  // walks back from column 11 to 0.
  EXPECT_EQ(ColumnSpanUnits(11, -11), -(8 * 9 + 20) * 7);
  // The index counts from the pane's left column, but the answer is a column number: index 0 with
  // left column 2 is column 2, and past the hidden 3 and 4 comes 5. From 253 nothing visible
  // follows, so the answer is 256.
  const struct { int index, left, next; } cases[] = {{2, 0, 5}, {0, 2, 5}, {0, 0, 1}, {0, 253, 256}, {1, 252, 256}, {0, 251, 252}};
  for (const auto& c : cases) {
    pane(0, 0, c.left, 0, 0, 0);
    EXPECT_EQ(NextVisibleColumn(c.index), c.next) << c.index << " from " << c.left;
  }
  // Title columns come first; the first column after them is cut to what
  // is left of the cell area.
  pane(2, 0, 10, 1, 0, 50);
  EXPECT_EQ(ColumnOfIndex(0), 0);
  EXPECT_EQ(ColumnOfIndex(1), 1);
  // Indexes 0 and 1 are the two title columns, so index 2 is the first scrolled one, the left
  // column 10. Rows work alike, with one title row before row 50.
  EXPECT_EQ(ColumnOfIndex(2), 10);
  EXPECT_EQ(RowOfIndex(0), 0);
  EXPECT_EQ(RowOfIndex(1), 50);
  // Column 10 would be 140 units wide, but the titles take 126 of the 200, which leaves 74.
  EXPECT_EQ(PaneColumnWidth(2, 10), 200 - 2 * 9 * 7) << "cut to what the titles leave";
  EXPECT_EQ(PaneColumnWidth(3, 11), 63);
  EXPECT_EQ(NextVisibleColumn(0), 2) << "after the last title column";
  // Screen positions from the title boundary, capped at the cells' edge.
  EXPECT_EQ(ColumnLeftX(0), 40);
  EXPECT_EQ(ColumnLeftX(1), 40 + 63);
  EXPECT_EQ(ColumnLeftX(10), 40 + 126);
  // Column 10 starts at 166 and would end at 306, beyond the cell area's edge at 240.
  EXPECT_EQ(ColumnLeftX(11), 240) << "capped";
  EXPECT_EQ(RowTopY(0), 16);
  EXPECT_EQ(RowTopY(50), 16 + 16);
  // RowTopY takes a row number, RowIndexTopY a position in the pane. Index 2 is row 51, below
  // title row 0 and row 50.
  EXPECT_EQ(RowIndexTopY(2), 16 + 32);
  // The frame is the strip left of x 40 or above y 16. The cells' right edge is exclusive, so x
  // 240 is already outside them.
  EXPECT_TRUE(PointInFrame(10, 100));
  EXPECT_TRUE(PointInFrame(100, 5));
  EXPECT_FALSE(PointInFrame(100, 100));
  EXPECT_TRUE(PointInCells(100, 100));
  EXPECT_FALSE(PointInCells(240, 100));
}

TEST(Columns, TextSpanRange) {
  Widths s;
  RangeDesc r{};
  // Columns here are 63 wide, so two hold 126 and a width of 127 needs a third. Alignment 1 grows
  // to the right and 2 to the left. Alignment 3 grows both ways: 150 exceeds the cell by 87, about
  // 43 on either side, which reaches into columns 19 and 21.
  const struct { int width, alignment, first, last; } cases[] = {
      {10, 1, 20, 20}, {100, 1, 20, 21}, {127, 1, 20, 22}, {100, 2, 19, 20}, {150, 3, 19, 21}};
  for (const auto& c : cases) {
    TextSpanRange(MakeCellAddr(20, 2, 30), c.width, c.alignment, &r);
    EXPECT_EQ(r.type, kRangeDescType);
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(int(CellAddrColumn(r.start)), c.first) << c.width << "/" << c.alignment;
    EXPECT_EQ(int(CellAddrColumn(r.end)), c.last) << c.width << "/" << c.alignment;
    EXPECT_EQ(CellAddrRow(r.end), 30u);
    EXPECT_EQ(CellAddrSheet(r.start), 2u);
  }
}

TEST(Rows, SpanHeights) {
  Widths s;
  g_rowHeightWord = 0;
  EXPECT_EQ(RowSpanHeight(0, 10), 120);
  EXPECT_EQ(RowSpanHeight(10, 0), -120);
  WorkRowMetricsSet(WorkRowMetrics{0, 12, true, 133});
  // This global outlives the test, so it is set back to 0 at the end.
  g_rowHeightWord = 0x8000 | 20;  // every looked-up row is 20 points
  // [8000, 9000): 192 rows looked up, 808 from 8192 on at the default.
  EXPECT_EQ(RowSpanHeight(8000, 9000), 192 * 20 + 808 * 12);
  EXPECT_EQ(RowSpanHeight(9000, 8000), -(192 * 20 + 808 * 12));
  // The span starts at row 8192, where the lookup stops, so the default height counts for the
  // whole of it.
  EXPECT_EQ(RowSpanHeight(8192, 9000), 808 * 12);
  EXPECT_EQ(RowSpanHeight(5, 5), 0);
  EXPECT_EQ(WorkRowHeightUnits(3), 27) << "max(1, MulDivRound(20, 133, 100))";
  // Rows are rounded one by one and then added: 4 * 27 is 108, while scaling 80 points at once
  // would give 106.
  EXPECT_EQ(RowSpanUnits(0, 4), 4 * 27);
  WorkRowMetricsSet(WorkRowMetrics{0, 12, false, 133});
  // The height word still says 20 points, but with the lookup off the default 12 points count
  // again.
  EXPECT_EQ(RowSpanUnits(0, 4), 4 * 16);
  EXPECT_EQ(RowSpanUnits(4, -4), -4 * 16);
  g_rowHeightWord = 0;
}

TEST(Angles, VectorsSinesAndCosines) {
  // Angles are in tenths of a degree, counterclockwise with y upwards. The zero vector has no
  // direction and gives 0.
  const struct { int x, y, angle; } cases[] = {{1, 0, 0}, {0, 1, 900}, {-1, 0, 1800}, {0, -1, 2700}, {1, 1, 450}, {0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(AngleOfVector(c.x, c.y), c.angle) << c.x << "," << c.y;
  EXPECT_EQ(LengthTimesSine(900, 100), 100);
  EXPECT_EQ(LengthTimesCosine(900, 100), 0);
  EXPECT_EQ(LengthTimesSine(300, 100), 50);
  EXPECT_EQ(BaselineOffset(0, 20, 15, 16, 12), 2);
  EXPECT_EQ(BaselineOffset(1, 20, 15, 16, 12), 1);
  EXPECT_EQ(BaselineOffset(2, 20, 15, 16, 12), -1);
}

// Gives the tests a fresh format set and a memory device to measure on. Expected widths come from
// charWidth on the same device, so no test depends on fixed pixel numbers.
class Measure : public ::testing::Test {
 protected:
  FormatSet table{};
  FormatSet* saved = nullptr;
  MemoryTarget target{100, 100, 24};
  void SetUp() override {
    LoadViewTexts();
    FontTechnologySet(1);
    FormatSetInit(&table);
    // A failure here ends SetUp before the table becomes current, and the test body does not run.
    ASSERT_EQ(FontTableCreate(&table), 1);
    CurrentFormatSet = &table;
    SelectDrawing(target.dc, kModePane, 100, 100);
  }
  void TearDown() override {
    // The table is a member of the fixture, so the global pointer to it is cleared before the
    // table is freed and the fixture goes away.
    CurrentFormatSet = nullptr;
    FontTableFree(&table);
    FontTechnologySet(3);
  }
  int charWidth(char c) {
    // The default cell font has to be selected first, because GetCharWidth measures in whatever
    // font the device context holds.
    CellFontSelect(0, nullptr, 0);
    int w = 0;
    GetCharWidth(Device().dc, uint8_t(c), uint8_t(c), &w);
    return w;
  }
};

TEST_F(Measure, WidthsLimitsAndBlanks) {
  LineMetrics lm{};
  int w = TextWrapMeasure(0, nullptr, &lm, "ab c", 0, false);
  EXPECT_EQ(w, charWidth('a') + charWidth('b') + charWidth(' ') + charWidth('c'));
  EXPECT_EQ(lm.blanks, 1);
  EXPECT_EQ(lm.blankWidth, charWidth(' '));
  EXPECT_EQ(lm.chars, 4);
  EXPECT_EQ(lm.lines, 2) << "two words";
  // With a limit and no wrapping, the width that fits.
  int limit = charWidth('a') + charWidth('b') + 1;
  // The third character would pass the limit, so the result is the width of the first two and not
  // the limit itself.
  EXPECT_EQ(TextWrapMeasure(0, nullptr, &lm, "abab", limit, false), charWidth('a') + charWidth('b'));
  // Controls of group 1: 0x14 is ignored, 0x1B takes back an advance.
  EXPECT_EQ(TextWrapMeasure(0, nullptr, nullptr, "a\x01\x14" "b", 0, false), charWidth('a') + charWidth('b'));
  // The literal is split because b is a hex digit and would otherwise become part of the escape.
  // The width of a is taken back, which leaves only b.
  EXPECT_EQ(TextWrapMeasure(0, nullptr, nullptr, "a\x01\x1B" "b", 0, false), charWidth('b'));
}

TEST_F(Measure, ClosingParenthesisIsMeasured) {
  LineMetrics lm{};
  TextWrapMeasure(0, nullptr, &lm, "(1,234)", 0, false);
  EXPECT_EQ(lm.parenWidth, charWidth(')'));
  TextWrapMeasure(0, nullptr, &lm, "1234", 0, false);
  // The same LineMetrics is used again, so this also shows that the earlier parenthesis width does
  // not linger.
  EXPECT_EQ(lm.parenWidth, charWidth('0')) << "the standard character without one";
}

TEST_F(Measure, LongWordBreaksInsideTheWord) {
  int w = charWidth('m');
  MeasureInfo info{};
  LineMetrics lm{};
  // Ten characters at four to a line make lines of 4, 4 and 2. A break is marked at the last
  // character of a line, indexes 3 and 7.
  int width = TextWrapMeasure(0, &info, &lm, "mmmmmmmmmm", 4 * w, true);
  EXPECT_EQ(width, 4 * w);
  EXPECT_EQ(lm.lines, 3);
  EXPECT_EQ(info.breaks[3], 1);
  EXPECT_EQ(info.breaks[7], 1);
  EXPECT_EQ(info.breaks[4], 0);
  // Words break at the last blank.
  std::memset(&info, 0, sizeof info);
  width = TextWrapMeasure(0, &info, &lm, "mm mm mm", 6 * w, true);
  EXPECT_EQ(lm.lines, 2);
  EXPECT_EQ(width, 4 * w + charWidth(' ')) << "the first line ends before its last blank";
  EXPECT_EQ(info.breaks[5], 1) << "after the second blank";
}

TEST_F(Measure, BoldAttributeCodeWidensTheText) {
  int plain = TextWrapMeasure(0, nullptr, nullptr, "mmmm", 0, false);
  int bold = TextWrapMeasure(0, nullptr, nullptr, "\x01\x1E" "bmmmm", 0, false);
  EXPECT_GT(bold, plain);
  // Bold goes on and off before the first m. An equal width shows that the codes themselves, with
  // their letter, take no room.
  int back = TextWrapMeasure(0, nullptr, nullptr, "\x01\x1E" "b\x01\x1F" "mmmm", 0, false);
  EXPECT_EQ(back, plain) << "the run end returns to the cell's font";
}

namespace {

LRESULT CALLBACK AreaProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); }

// A sheet area window of 300 x 250 behind the current worksheet window.
struct SheetArea {
  // Static because CurrentWindowSet keeps pointing at the record after the object is gone.
  static inline WindowRec record{};
  static inline SheetWindowChildren children{};
  HWND area = 0;
  SheetArea() {
    WNDCLASS wc{};
    wc.lpfnWndProc = AreaProc;
    wc.lpszClassName = "MetricsArea";
    RegisterClass(&wc);
    area = CreateWindow("MetricsArea", "area", WS_POPUP | WS_VISIBLE, 0, 0, 300, 250, 0, 0, 0, nullptr);
    // A new visible window starts out fully invalid. Validating it leaves an empty update region
    // to start from.
    ValidateRect(area, nullptr);
    children = SheetWindowChildren{};
    children.area = area;
    record = WindowRec{};
    record.kind = kWindowWorksheet;
    record.children = &children;
    CurrentWindowSet(&record);
  }
  ~SheetArea() {
    // The device context belongs to the window, so it is released before the window is destroyed
    // and before the handle is cleared.
    if (children.areaDc) ReleaseDC(area, children.areaDc);
    children = SheetWindowChildren{};  // the record stays current without an area
    DestroyWindow(area);
  }
};

}  // namespace

TEST(Cells, RectangleJoinsTheAreaUpdateRegion) {
  Widths widths;
  SheetArea sheet;
  ASSERT_TRUE(sheet.area);
  ASSERT_EQ(WorkRowHeightUnits(0), 16);  // 12 points at 133 units per 100
  // Columns are 63 units wide from the cell area's left edge at 40, rows 16
  // high from 16; the cell area ends at (240, 200).
  const struct {
    int left, top, column, row, pane;
    bool any;
    RECT want;
  } cases[] = {
      {0, 0, 0, 0, 0, true, {40, 16, 103, 32}},
      {0, 0, 2, 2, 0, true, {166, 48, 229, 64}},
      {0, 0, 5, 1, 0, true, {229, 32, 240, 48}},   // cut at the cells' right edge
      {0, 0, 3, 1, 0, false, {}},                  // hidden
      {1, 0, 0, 0, 0, false, {}},                  // left of the pane's first column
      {0, 2, 0, 1, 0, false, {}},                  // above the pane's top row
      {0, 0, 0, 20, 0, false, {}},                 // below the cells
      {0, 0, 0, 0, 1, false, {}},                  // another pane than the one laid out
  };
  for (const auto& c : cases) {
    pane(0, 0, c.left, 0, 0, c.top);
    // Update regions add up, so the rectangle of the case before has to be removed first.
    ValidateRect(sheet.area, nullptr);
    // Column 2, row 2 gives x 40 + 2 * 63 = 166 and y 16 + 2 * 16 = 48. Column 5 has three visible
    // columns before it, starts at 229 and is cut from 292 to 240. Row 20 would start at 336,
    // below the edge at 200.
    CellRectInvalidate(MakeCellAddr(unsigned(c.column), 0, unsigned(c.row)), c.pane);
    RECT r{};
    bool any = GetUpdateRect(sheet.area, &r, FALSE) != 0;
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row << " pane " << c.pane);
    EXPECT_EQ(any, c.any);
    if (!any || !c.any) continue;
    EXPECT_EQ(int{r.left}, int{c.want.left});
    EXPECT_EQ(int{r.top}, int{c.want.top});
    EXPECT_EQ(int{r.right}, int{c.want.right});
    EXPECT_EQ(int{r.bottom}, int{c.want.bottom});
  }
  // Two cells make one region of both.
  pane(0, 0, 0, 0, 0, 0);
  ValidateRect(sheet.area, nullptr);
  CellRectInvalidate(MakeCellAddr(0, 0, 0), 0);
  CellRectInvalidate(MakeCellAddr(1, 0, 2), 0);
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(sheet.area, &r, FALSE));
  EXPECT_EQ(int{r.left}, 40);
  // GetUpdateRect returns the bounding box: the left edge comes from the first cell, the bottom
  // from row 2, 16 + 3 * 16.
  EXPECT_EQ(int{r.bottom}, 64);
}

TEST(Cells, FontNumberOfAStyle) {
  const struct { uint8_t b0, b1; int font; } cases[] = {
      {0, 0, 0}, {5, 0, 5}, {0x21, 0x00, 33}, {0xFF, 0x0F, 4095}, {0x03, 0xF1, 0x103},  // bits 12-15 are not the font's
  };
  for (const auto& c : cases) {
    StyleRecord r{};
    r.b[0] = c.b0;
    r.b[1] = c.b1;
    // The number has 12 bits: the first byte is the low part, the low four bits of the second the
    // high part. Bytes 0x03 and 0xF1 give 0x103.
    EXPECT_EQ(StyleFontNumber(r), c.font) << int(c.b0) << "/" << int(c.b1);
  }
}

TEST_F(Measure, CellTextWidthInTheCellFontAndRotated) {
  AttrStoreReset();
  const CellAddr cell = MakeCellAddr(2, 0, 5);  // no style of its own: the default font
  const int plain = TextWrapMeasure(0, nullptr, nullptr, "Total (net)", 0, false);
  ASSERT_GT(plain, 0);
  FontDescription* r = FontRecordById(0);
  ASSERT_NE(r, nullptr);
  // A rotated text counts with the sine of its angle: half at 30 degrees, negative at 270. Angle 0
  // is the exception and gives the full width, not 0.
  const struct { int16_t angle; int want; } cases[] = {
      {0, plain}, {900, plain}, {300, (plain + 1) / 2}, {2700, -plain},
  };
  for (const auto& c : cases) {
    r->escapement = c.angle;
    // The record was changed directly, so cached fonts are dropped to have the new angle take
    // effect.
    FontCacheReset();
    EXPECT_NEAR(CellTextWidth(cell, "Total (net)", 0), c.want, 1) << "angle " << c.angle;
  }
  r->escapement = 0;
  FontCacheReset();
  // A limit stops at the width that fits, as the measure does.
  const int limit = plain / 2;
  EXPECT_EQ(CellTextWidth(cell, "Total (net)", limit), TextWrapMeasure(0, nullptr, nullptr, "Total (net)", limit, false));
  EXPECT_LE(CellTextWidth(cell, "Total (net)", limit), limit);
  AttrStoreReset();
}
