#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fmtfont.h"
#include "fmtutil.h"
#include "fonttable.h"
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


// Fonts of the fixture's table at numbers beyond the file's eight.
struct FontsInTable {
  FormatSet& set;
  explicit FontsInTable(FormatSet& s) : set(s) { EXPECT_EQ(FontTableCreate(&set), 1); }
  ~FontsInTable() { FontTableFree(&set); }
  void add(int number, int16_t escapement, uint8_t underline, uint8_t colour) {
    FontDescription d{};
    FontDescriptionDefault(0, &d);
    d.escapement = escapement;
    d.underline = underline;
    d.underlineStyle = colour;
    ASSERT_EQ(FontSetAt(&set, number, &d), 0);
  }
};

std::vector<std::string> linesOf(const std::string& joined) {
  std::vector<std::string> out;
  std::stringstream in(joined);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST_F(CellPrint, TheFontEntrysColourAndAngleDecideTheText) {
  FontsInTable fonts(fixture.set);
  fonts.add(40, 0, 1, 68);    // carries colour 68
  fonts.add(41, 0, 1, 0);     // underlined, no colour of its own
  fonts.add(42, 900, 0, 0);   // rising
  fonts.add(43, 2700, 0, 0);  // falling
  const int cases[][2] = {{40, 68}, {41, 255}};
  for (const auto& c : cases) {
    device.calls.clear();
    sheet.cells.clear();
    sheet.label(0, 0, 0, '\'', "Coloured");
    sheet.style(0, 0, 0).font = uint16_t(c[0]);
    body(0, 1, 0, 0);
    EXPECT_NE(device.joined("text").find(" c" + std::to_string(c[1]) + " "), std::string::npos) << c[0];
  }
  // A rising text starts at the row's bottom, the font's height and a sixth
  // to the right; a falling one at the top, past its measured width.
  int16_t size = 0;
  const int width = CellTextMeasure(43, 0, "Down", &size) * 80 / 72;
  ASSERT_GT(width, 0);
  const struct {
    int font;
    const char* text;
    std::string at;
  } rotated[] = {{42, "Up", " " + std::to_string(size * 7 / 6) + ",14 "},
                 {43, "Down", " " + std::to_string(width) + ",0 "}};
  for (const auto& r : rotated) {
    device.calls.clear();
    sheet.cells.clear();
    sheet.label(0, 0, 0, '\'', r.text);
    sheet.style(0, 0, 0).font = uint16_t(r.font);
    body(0, 1, 0, 0);
    EXPECT_NE(device.joined("text").find(r.at), std::string::npos) << device.joined("text");
  }
  // A rotated label runs over a neighbour whose font is rotated too.
  device.calls.clear();
  sheet.cells.clear();
  sheet.label(0, 0, 0, '\'', "Up the side");
  sheet.label(0, 1, 0, '\'', "Also up");
  sheet.style(0, 0, 0).font = 42;
  sheet.style(0, 1, 0).font = 42;
  body(0, 3, 0, 0);
  EXPECT_EQ(linesOf(device.joined("clip")).front(), "clip 0 0 217 16");
  device.calls.clear();
  sheet.style(0, 1, 0).font = 0;
  body(0, 3, 0, 0);
  EXPECT_EQ(linesOf(device.joined("clip")).front(), "clip 0 0 73 16");
}

TEST_F(CellPrint, FormatsLimitTheValuesText) {
  // Nine characters of six points: twelve digits of the default font fit.
  struct Case {
    uint16_t format;
    std::string text, shown;
    int just;
  } cases[] = {
      {0x71, "1234567890123", "************", 9},  // general: reformatted into what fits
      {0x7E, "12345678901", "12345678901", 9},      // fits as it is
      {0x02, "1234567890123", "1234567890123", 9},  // a fixed format keeps its 130
      {0x70, "+++++", "+++++", 10},                 // a bar from the left
  };
  for (const Case& c : cases) {
    device.calls.clear();
    sheet.cells.clear();
    sheet.number(0, 0, 0, 5, c.text);
    sheet.cells[{0, 0, 0}].cell.format = c.format;
    body(0, 1, 0, 0);
    const std::string text = device.joined("text");
    EXPECT_NE(text.find("'" + c.shown + "'"), std::string::npos) << c.format << ": " << text;
    EXPECT_NE(text.find(" j" + std::to_string(c.just) + " "), std::string::npos) << c.format;
  }
}

TEST_F(CellPrint, DoubleLinesJoinAtTheirCorners) {
  // B2 boxed in double lines: at the top corners the upper stroke reaches
  // out to the vertical's outer stroke and the lower stops at its inner one;
  // at the bottom corners the other way round.
  for (int e = 0; e < 4; ++e) sheet.style(0, 1, 1).edgeStyle[e] = 2;
  sheet.label(0, 1, 1, '\'', "");
  body(0, 3, 0, 2);
  const std::string lines = device.joined();
  for (const char* want : {"move 71,13\nline 145,13\nmove 73,15\nline 143,15\n",
                           "move 73,27\nline 143,27\nmove 71,29\nline 145,29\n"})
    EXPECT_NE(lines.find(want), std::string::npos) << want << "\nin\n" << lines;
}

TEST_F(CellPrint, ADropShadowFallsBesideAndBelowItsCell) {
  sheet.label(0, 1, 0, '\'', "");
  sheet.style(0, 1, 0).shadow = 1;
  sheet.heights[{0, 0}] = uint16_t(14 | kRowShadow);
  body(0, 3, 0, 1);
  const std::string rects = device.joined("rect");
  // Beside B in its own row, along the top of row 2 under B, and the corner
  // under C: each after the shading of the cell it falls on.
  EXPECT_EQ(rects, "rect 144 5 149 14 1\nrect 77 14 144 19 1\nrect 144 14 149 19 1\n");
  // Pattern 1 fills in the background colour, which carries the shadow's.
  EXPECT_NE(device.joined().find("bg 255\npattern 1\nrect 144 5 149 14 1\n"), std::string::npos);
}

}  // namespace
