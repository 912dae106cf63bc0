#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fmtutil.h"
#include "printjob_internal.h"
#include "printjob_support.h"

namespace {

// The recorded calls of one page body against a golden stream in
// tests/golden/<name>.txt; VLX_GOLDEN_WRITE=1 writes it instead.
void expectGolden(const std::string& name, const std::string& calls) {
  const std::string path = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".txt";
  if (std::getenv("VLX_GOLDEN_WRITE")) {
    std::ofstream(path) << calls;
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(calls, want.str()) << name;
}

struct CellPrint : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  LogDevice device;
  LineStateBlock block{};
  void SetUp() override {
    sheet.install();
    PrintWorkSheetSet(0);
    PrintPageState& ps = PageState();
    ps.job = *CurrentPageSettings();
    ps.printScale = ScaleRound(5120, kDefaultCharWidth, kDefaultCharHeight);
    ps.firstOutputPage = 1;
    ps.lastOutputPage = 9999;
    ps.pageCounter = 1;
    ps.recordingPicture = false;
    ps.rangeFirstColumn = 0;
    ps.lineStates[0] = &block;
    device.install();
  }
  void TearDown() override {
    PageState().lineStates[0] = nullptr;
    device.remove();
    PrintSheetOpsSet(nullptr);
  }
  void body(int firstColumn, int endColumn, int firstRow, int lastRow) {
    PageState().rangeFirstColumn = firstColumn;
    PageBodyPrint(firstColumn, firstRow, endColumn, lastRow, 0, kTargetRanges, 0);
  }
};

TEST_F(CellPrint, LabelRunsOverEmptyNeighboursAndStopsAtContent) {
  sheet.label(0, 0, 0, '\'', "A long label over B, C and D");
  sheet.label(0, 4, 0, '\'', "E");
  body(0, 6, 0, 0);
  expectGolden("spill_b_to_d", device.joined());
}

TEST_F(CellPrint, LabelTailReachesAStripStartingAtE) {
  sheet.label(0, 2, 0, '\'', "From C, long enough to reach E and beyond");
  body(4, 7, 0, 0);
  expectGolden("spill_into_strip", device.joined());
  // A value in C has no tail; a label further than 500 characters of
  // widths away is not looked for.
  device.calls.clear();
  sheet.number(0, 2, 0, 5, "5");
  body(4, 7, 0, 0);
  EXPECT_EQ(device.joined("text"), "");
  device.calls.clear();
  sheet.cells.clear();
  sheet.label(0, 0, 0, '\'', "Far away");
  sheet.widths[{0, 1}] = 255;
  sheet.widths[{0, 2}] = 255;
  body(4, 7, 0, 0);
  EXPECT_EQ(device.joined("text"), "");
}

TEST_F(CellPrint, ThickOverThinAndColourPriorityOnEqualWeight) {
  // A's right edge thin in colour 1, B's left edge thick: the thick line.
  PrintCellStyle& a = sheet.style(0, 0, 0);
  a.edgeStyle[kEdgeRight] = 1;
  a.edgeColour[kEdgeRight] = 1;
  PrintCellStyle& b = sheet.style(0, 1, 0);
  b.edgeStyle[kEdgeLeft] = 3;
  b.edgeColour[kEdgeLeft] = 2;
  // Row 1: equal weights, colour 4 (priority 29) over colour 3 (20).
  PrintCellStyle& c = sheet.style(0, 0, 1);
  c.edgeStyle[kEdgeRight] = 1;
  c.edgeColour[kEdgeRight] = 3;
  PrintCellStyle& d = sheet.style(0, 1, 1);
  d.edgeStyle[kEdgeLeft] = 1;
  d.edgeColour[kEdgeLeft] = 4;
  body(0, 3, 0, 1);
  expectGolden("thick_over_thin", device.joined());
}

TEST_F(CellPrint, ErrorWithColouredNegativesPrintsInColour129) {
  sheet.error(0, 0, 0, 0x02);
  sheet.number(0, 1, 0, -4, "(4)", 0x10);
  sheet.number(0, 2, 0, -4, "-4", 0);
  body(0, 3, 0, 0);
  expectGolden("error_colour_129", device.joined());
}

TEST_F(CellPrint, LabelPrefixesAndAlignmentsChooseTheJustification) {
  struct Case {
    char prefix;
    uint8_t align, flags;
    const char* text;
    int just;
  } cases[] = {
      {'\'', 0, 0, "left", 0},     {'"', 0, 0, "right", 2},   {'"', 0, 0x01, "room", 7},
      {'^', 0, 0, "centre", 1},    {'^', 0, 0x08, "room", 6}, {'\\', 0, 0, "=", 8},
      {'\'', 2, 0, "styled", 2},   {'\'', 3, 0, "mid", 1},    {'\'', 5, 0, "spread words", 3},
      {'\'', 5, 0, "a sentence.", 0},
  };
  for (const Case& c : cases) {
    sheet.cells.clear();
    device.calls.clear();
    sheet.label(0, 0, 0, c.prefix, c.text);
    sheet.cells[{0, 0, 0}].cell.flags = c.flags;
    sheet.style(0, 0, 0).halign = c.align;
    body(0, 1, 0, 0);
    const std::string t = device.joined("text");
    EXPECT_NE(t.find(" j" + std::to_string(c.just) + " "), std::string::npos) << c.prefix << c.text << ": " << t;
  }
}

TEST_F(CellPrint, NonPrintingAndZeroHeightRowsAreSkipped) {
  sheet.label(0, 0, 0, '|', "remark");
  sheet.label(0, 1, 0, '\'', "hidden by the remark");
  sheet.label(0, 0, 1, '\'', "zero height");
  sheet.heights[{0, 1}] = 0;
  sheet.label(0, 0, 2, '\'', "shown");
  body(0, 2, 0, 2);
  EXPECT_EQ(device.joined("text"), "text f0 2,14 c255 j0 v2 w144 a0 'shown'\n");
}

TEST_F(CellPrint, ABorderedGridTakesOneStrokePerRowAndColumn) {
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 5; ++c) {
      PrintCellStyle& s = sheet.style(0, c, r);
      for (int e = 0; e < 4; ++e) s.edgeStyle[e] = 1;
    }
  body(0, 5, 0, 9);
  const std::string lines = device.joined("line ");
  const int strokes = int(std::count(lines.begin(), lines.end(), '\n'));
  // 11 horizontal runs across the band and 6 vertical runs down it.
  EXPECT_EQ(strokes, 17);
}

TEST_F(CellPrint, RowNumbersAndColumnLettersWithTheFrame) {
  PageState().job.options = kPageFrame;
  PageState().frameWidth = PrintScaleUnits(5);
  sheet.label(0, 0, 0, '\'', "x");
  body(0, 2, 0, 0);
  EXPECT_EQ(device.joined("text"),
            "text f0 76,11 c255 j1 v2 w0 a0 'A'\n"
            "text f0 148,11 c255 j1 v2 w0 a0 'B'\n"
            "text f0 0,28 c255 j0 v2 w40 a0 '1'\n"
            "text f0 42,28 c255 j0 v2 w144 a0 'x'\n");
}

}  // namespace
