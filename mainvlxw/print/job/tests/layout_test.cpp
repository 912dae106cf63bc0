/*
 * Drives the page layout code against a fake sheet and a device that logs its calls, and compares
 * the logged text lines with exact positions and justifications. The fixture puts page settings,
 * scale, output window and a fixed clock into the shared page state; a test then changes a few of
 * those fields, starts a page with PageBegin, and ends it with PageEnd or prints its body. Page
 * state, break filter and device table outlive a test, so what one hooks in or switches on has to
 * be undone before the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <win/dos.h>

#include "fmtutil.h"
#include "printjob_internal.h"
#include "printjob_support.h"

namespace {

struct Layout : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  LogDevice device;
  void SetUp() override {
    sheet.install();
    PrintWorkSheetSet(0);
    // The clock is pinned to 18:00:30 on the 27th, so the header tests can expect a date that
    // starts with "27-" and a time of 06:00 on the 12-hour clock.
    const WinLayerDateTime evening{2026, 12, 27, 0, 18, 0, 30, 0};
    WinLayerTestSetLocalTime(&evening, 0);
    PrintFileNameSet([]() -> const char* { return "BUDGET.WK4"; });
    PrintPageState& ps = PageState();
    ps.job = *CurrentPageSettings();
    ps.printScale = ScaleRound(5120, kDefaultCharWidth, kDefaultCharHeight);
    ps.firstOutputPage = 1;
    ps.lastOutputPage = 9999;
    ps.pageCounter = 0;
    ps.recordingPicture = false;
    device.install();
  }
  void TearDown() override {
    device.remove();
    WinLayerTestRealClock();
    PrintFileNameSet(nullptr);
    PrintSheetOpsSet(nullptr);
  }
};

TEST_F(Layout, PrintableSizeInPageUnits) {
  struct Case {
    // Widths count 80 units to the inch and heights 72: 8500 - 500 - 500 leaves 7500 thousandths,
    // so 600, and 11000 - 500 - 550 leaves 9950, so 716.4 and rounded 716. At 50 percent the
    // unrounded height is doubled to 1432.8 and comes out as 1433. Margins wider than the paper
    // give a negative width: -100 thousandths are -8.
    int16_t w, h, l, r, t, b, p, wantW, wantH;
  } cases[] = {
      {8500, 11000, 500, 500, 500, 550, 100, 600, 716},
      {8500, 11000, 500, 500, 500, 550, 50, 1200, 1433},
      {8500, 11000, 4300, 4300, 0, 0, 100, -8, 792},
  };
  for (const Case& c : cases) {
    PageSettings p;
    PageSettingsDefault(&p);
    p.width = c.w;
    p.height = c.h;
    p.left = c.l;
    p.right = c.r;
    p.top = c.t;
    p.bottom = c.b;
    p.compression = c.p;
    const PrintableSize s = PrintableSizeOf(p);
    EXPECT_EQ(s.width, c.wantW);
    EXPECT_EQ(s.height, c.wantH);
  }
}

TEST_F(Layout, HeaderCodesExpandOnPageThree) {
  std::strcpy(fixture.set.header, "Page #|^|@");
  PageState().printableWidth = 600;
  // The counter holds the pages already started, so 2 gives page 3. The bars split the header into
  // left, centre and right parts, placed at 0, 300 and 599 of the 600 units.
  PageState().pageCounter = 2;
  PageBegin(-1, 0, 0, 0);
  // The date and time are the clock's, in the format module's fixed form.
  char now[96];
  const std::string date = NowToText(now, sizeof now);
  EXPECT_EQ(date.rfind("27-", 0), 0u) << date;
  EXPECT_NE(date.find(" 06:00"), std::string::npos) << date;
  EXPECT_EQ(device.joined("text"),
            "text f0 0,11 c255 j0 v2 w0 a0 'Page 3'\n"
            "text f0 300,11 c255 j1 v2 w0 a0 'BUDGET.WK4'\n"
            "text f0 599,11 c255 j2 v2 w0 a0 '" + date + "'\n");
}

TEST_F(Layout, HeaderPartsExpandWithinTheirLimit) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"'#", "#"},
      {"a'b", "a'b"},
      {"+", "06:00"},
      {"x|y", "x"},
      {std::string("\x10\x41\x42z", 4), std::string("\x10\x41\x42z", 4)},
      {std::string("\x05", 1), std::string("\x05", 1)},
  };
  char out[kPageTextSize];
  for (const Case& c : cases) {
    HeaderFooterPart(c.text.c_str(), out);
    EXPECT_EQ(std::string(out), c.want) << c.text;
  }
  // 600 page numbers of 3 digits: cut at 511 bytes.
  PageState().pageCounter = 123;
  // 511 is not a multiple of 3: 170 whole numbers take 510 bytes, and the next one is cut after
  // its first digit.
  std::string many(200, '#');
  HeaderFooterPart(many.c_str(), out);
  EXPECT_EQ(std::strlen(out), 511u);
}

TEST_F(Layout, AHeaderFillingItsFieldWithoutAnEndIsReadWithinIt) {
  std::memset(fixture.set.header, '#', sizeof fixture.set.header);
  PageState().pageCounter = 99;
  PageBegin(-1, 0, 0, 0);
  const std::string texts = device.joined("text");
  ASSERT_FALSE(texts.empty());
  // 511 characters of text at most: 511 digits of page numbers.
  const size_t quote = texts.find('\'');
  EXPECT_EQ(texts.find('\'', quote + 1) - quote - 1, 511u);
}

TEST_F(Layout, FooterGoesAboveTheBottomAndThePageEnds) {
  // A leading apostrophe makes the rest literal, so the # is printed as it stands instead of
  // becoming the page number.
  std::strcpy(fixture.set.footer, "'#");
  PageState().printableHeight = 716;
  PageState().mode = kJobPrint;
  const int16_t y = PageBegin(-1, 0, 0, 0);
  EXPECT_EQ(PageEnd(y, 0), -1);
  EXPECT_EQ(device.joined("text"), "text f0 0,712 c255 j0 v2 w0 a0 '#'\n");
  EXPECT_EQ(device.pageEnds, 1);
  device.pageEndAnswer = -1;
  EXPECT_EQ(PageEnd(PageBegin(-1, 0, 0, 0), 0), 1);  // a printer error
}

TEST_F(Layout, PagesOutsideTheOutputWindowAreCountedNotDrawn) {
  std::strcpy(fixture.set.header, "#");
  PageState().firstOutputPage = 2;
  PageState().pageCounter = 0;
  PageBegin(-1, 0, 0, 0);
  EXPECT_EQ(PageEnd(0, 0), -1);
  EXPECT_EQ(device.pageEnds, 0);
  PageBegin(-1, 0, 0, 0);
  PageEnd(0, 0);
  EXPECT_EQ(PageState().pageCounter, 2);
  EXPECT_EQ(device.pageEnds, 1);
  EXPECT_EQ(device.joined("text"), "text f0 0,11 c255 j0 v2 w0 a0 '2'\n");
}

TEST_F(Layout, VerticalCentringCountsTheRowsOfThePageAcrossRanges) {
  fixture.addRange(0, 0, 0, 1, 0, 3);   // 4 rows of 14
  fixture.addRange(0, 0, 10, 1, 0, 11); // 2 more on the same page
  PaginateAll();
  PageState().job.centring = kPageCentreDown;
  PageState().printableHeight = 716;
  PageState().rangeIndex = 0;
  PageBreakFilter() = 0;
  // Six rows of 14 take 84 of the 716 points, so the page starts at 316. Counting the first range
  // alone, 4 rows, would give 330.
  EXPECT_EQ(PageBegin(-1, 0, 0, 0), (716 - 6 * 14) / 2);
  PageBreakFilter() = kNoRangeFilter;
}

TEST_F(Layout, ColumnStripsFollowTheBreaks) {
  fixture.addRange(0, 0, 0, 30, 0, 5);  // 31 columns of 9: about 8 to a page
  PaginateAll();
  PageBreakFilter() = 0;
  PageState().rangeIndex = 0;
  int first, end, width;
  std::vector<int> starts;
  int n = 0;
  // The answer is 0 with the last strip, which is still recorded. The limit of 10 below ends the
  // test if that 0 does not come.
  for (int more = 1; more; ++n) {
    more = ColumnStripFind(n, &first, &end, &width);
    starts.push_back(first);
    EXPECT_EQ(width, (end - first) * 9);
    ASSERT_LT(n, 10);
  }
  EXPECT_EQ(starts.front(), 0);
  EXPECT_EQ(int(starts.size()), +fixture.set.columnPageCount);
  EXPECT_EQ(end, 31);
  int widest = 0;
  EXPECT_EQ(StripWidestWidth(0, &widest), 0);
  EXPECT_EQ(widest, starts[1] * 9);
  PageBreakFilter() = kNoRangeFilter;
}

TEST_F(Layout, OverlappingTitleRowsPrintTwiceOnTheFirstPage) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  sheet.label(0, 0, 0, '\'', "Title");
  PageState().job.titleRows = RangeBounds{0, 0, 0, 1, 0, 0};
  PageState().rangeFirstColumn = 0;
  PageState().pageCounter = 1;
  LineStateBlock block{};
  // The page state keeps a pointer to this local block, so it is set back to null before the block
  // goes out of scope.
  PageState().lineStates[0] = &block;
  PageBodyPrint(0, 0, 2, 3, 0, kTargetRanges, 0);
  PageState().lineStates[0] = nullptr;
  EXPECT_EQ(device.joined("text"),
            "text f0 2,14 c255 j0 v2 w144 a0 'Title'\n"
            "text f0 2,28 c255 j0 v2 w144 a0 'Title'\n");
}

}  // namespace
