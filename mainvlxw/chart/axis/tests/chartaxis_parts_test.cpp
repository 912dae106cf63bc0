// The writers of the plot's parts as element streams: framed boxes, plot
// edges and 3-D walls in the chart's part formats, data labels placed and
// fitted into the plot, the data table's cells and grid, area polygons
// closed along their base or the area below, and 3-D stacks sorted from
// the bottom up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart_record_test.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartaxis.h"
#include "chartengine.h"
#include "chartlayout.h"
#include "chartset.h"
#include "nameitem.h"
#include "namedict.h"
#include "openfile.h"
#include "rangedesc.h"
#include "undo.h"
#include "valstack.h"

// ------------------------------------------------------------ a fake layout
// The layout's text services as these tests need them: every text is
// kWidth wide and a line 600 high; what a write would write is logged with
// the layout state it was given.
namespace {

constexpr int kWidth = 3000, kLine = 600;
struct TextWrite {
  uint16_t x, y;
  uint8_t alignment;
  int32_t limit;
  bool drawn;
  int notFirst, first;
};
std::vector<TextWrite> g_written;
uint8_t g_status = kChartTextProduced;
int g_sources = 0;
std::vector<std::string> g_cellTexts;

}  // namespace

void ChartTextStyle(int, int) {}
int ChartTextAngle(int) { return 0; }
int ChartTextSource(int, int, int, int) {
  ++g_sources;
  return g_status == kChartTextProduced ? kWidth : 0;
}
uint8_t ChartTextStatus() { return g_status; }
int ChartTextWrite(int, int, int notFirst, int first) {
  const ChartTextLayout& t = ChartEngine().text;
  g_written.push_back({t.x, t.y, t.alignment, t.limit, t.drawn, notFirst, first});
  return kWidth;
}
int ChartLineHeight() { return kLine; }
int CellLabelText(CellAddr) {
  g_cellTexts.push_back("cell");
  return 1;
}
int CellLabelTextPlain() {
  g_cellTexts.push_back("plain");
  return 1;
}

namespace {

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class PlotParts : public ChartRecordTest {
 protected:
  void SetUp() override {
    ChartRecordTest::SetUp();
    saved_ = ChartEngine();
    ChartEngineState& e = ChartEngine();
    e.plotLeft = 10000, e.plotBottom = 10000, e.plotRight = 50000, e.plotTop = 50000;
    e.horizontal = e.effect3d = e.rows3d = e.dataTable = false;
    e.depthX = e.depthY = e.rowX = e.rowY = 0;
    e.plotType = 0;
    e.engineType = 0;
    e.firstSeries = 0;
    e.endSeries = kChartSeriesCount;
    e.table = ChartTableState{};
    for (int s = 0; s < kChartSeriesCount; ++s) e.order[s] = uint8_t(s);
    std::memset(ChartEngineWorkRecord(), 0, sizeof(ChartEngineWork));
    g_written.clear();
    g_cellTexts.clear();
    g_status = kChartTextProduced;
    g_sources = 0;
    block_ = ChartBlockAlloc(4096, 0);
  }
  void TearDown() override {
    ChartBlockRelease(block_);
    if (request_.picture != nullptr) ChartPictureFree(request_.picture);
    ChartEngine() = saved_;
    ChartRecordTest::TearDown();
  }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(block_, ChartEngine().write); }
  // Series s in column s + 1 of sheet 0, one value a row.
  void Series(int s, const std::vector<long double>& values, int sub = kGraphSubData) {
    const unsigned col = unsigned(s + 1 + 10 * sub);
    for (size_t i = 0; i < values.size(); ++i) {
      long double v = values[i];
      VsPushFloat10(&v);
      ASSERT_EQ(CellPutStackNumber(MakeCellAddr(col, 0, unsigned(i))), 0);
    }
    RangeDesc r;
    MakeRangeDesc(&r, MakeCellAddr(col, 0, 0), MakeCellAddr(col, 0, unsigned(values.size() - 1)));
    ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(s, sub), &rec_), 0, &r) != nullptr);
  }

  ChartEngineState saved_;
  uint8_t* block_ = nullptr;
};

// ------------------------------------------------------------ framed boxes

TEST_F(PlotParts, AFramedBoxIsItsPartsStyleItsBoxAndItsDesignerFrame) {
  struct Case {
    const char* name;
    bool drawn, horizontal;
    uint8_t boxFlags;
    uint16_t x0, y0, x1, y1;
  } cases[] = {
      {"drawn", true, false, 0xA8, 4000, 5000, 9000, 7000},
      {"undrawn", false, false, 0x88, 4000, 5000, 9000, 7000},
      // Turned: (x, y) becomes (y, 65535 - x).
      {"horizontal", true, true, 0xA8, 5000, 61535, 7000, 56535},
  };
  for (const Case& c : cases) {
    ChartEngine().horizontal = c.horizontal;
    ChartEngine().write = block_;
    FramedBoxWrite(23, 4000, 5000, c.drawn, 9000, 7000);
    // The title frame's defaults: 255, 1, 0, 255, 15, 2, colour 255, design 2.
    const uint8_t f = c.boxFlags, base = uint8_t(f & ~8);
    const std::vector<uint8_t> want = {
        131, 0xA1, 255, 133, 0xA2, 0, 0, 4, 0x21, 134, 0xA1, 15, 135, 0xA1, 255, 169, 0xA1, 2,
        147, f, uint8_t(c.x0), uint8_t(c.x0 >> 8), uint8_t(c.y0), uint8_t(c.y0 >> 8), uint8_t(c.x1),
        uint8_t(c.x1 >> 8), uint8_t(c.y1), uint8_t(c.y1 >> 8), 42, uint8_t((base & 0x7F) | 2), 171, uint8_t(base | 1),
        255, 172, f, uint8_t(c.x0), uint8_t(c.x0 >> 8), uint8_t(c.y0), uint8_t(c.y0 >> 8), uint8_t(c.x1),
        uint8_t(c.x1 >> 8), uint8_t(c.y1), uint8_t(c.y1 >> 8)};
    EXPECT_EQ(Bytes(), want) << c.name;
  }
}

// ------------------------------------------------------------ plot edges

TEST_F(PlotParts, PlotEdgesTakeTheAxisFormatOnlyOnAnAxisWithData) {
  // Series A on the Y axis has points: the Y axis carries data, the second
  // Y axis does not.
  ChartEngine().axis[0] = 1;
  ChartEngineWorkRecord()->pointCount[0] = 3;
  ASSERT_EQ(ChartPartFormatsEnsure(&rec_), 0);
  uint8_t* const yAxis = rec_.partFormats->axes[1].part35;
  yAxis[0] = 7, yAxis[1] = 2, yAxis[2] = 3;
  struct Case {
    const char* name;
    int axis;
    bool onAxis, threeD;
    uint16_t id, wantCode;
    uint8_t colour, style, width;
  } cases[] = {
      {"the Y axis", 1, true, false, 257, 257, 7, 2, 3},
      {"the second Y axis has no data", 2, true, false, 258, 260, 255, 1, 0},
      {"off the axes", 1, false, false, 261, 260, 255, 1, 0},
      {"off the axes in 3-D", 1, false, true, 261, 261, 255, 1, 0},
  };
  for (const Case& c : cases) {
    ChartEngine().effect3d = c.threeD;
    ChartEngine().write = block_;
    PlotEdgeWrite(10000, 10000, 10000, 50000, c.axis, c.id, true, c.onAxis);
    const std::vector<uint8_t> want = {137, 162, uint8_t(c.wantCode), uint8_t(c.wantCode >> 8), 131, 0xA1, c.colour,
                                       4, uint8_t(0x20 | c.style), 133, 0xA2, c.width, 0, 144, 0xA8, 0x10, 0x27,
                                       0x10, 0x27, 0x10, 0x27, 0x50, 0xC3};
    EXPECT_EQ(Bytes(), want) << c.name;
  }
}

TEST_F(PlotParts, WallsAreTheSideWallFloorAndBackWallThenTheEdgesNotHidden) {
  ChartEngineState& e = ChartEngine();
  e.effect3d = true;
  e.depthX = 2000, e.depthY = 1000;
  const uint16_t corners[4] = {10000, 10000, 50000, 50000};
  auto walk = [&]() {
    // The part codes and line ends in order.
    std::vector<std::string> out;
    const uint8_t* p = block_;
    while (p < e.write) {
      const uint8_t op = p[0];
      const uint32_t n = (op & 0x80) ? (p[1] & 0x1F) == 0 ? 2u + Get16(p + 2) : (p[1] & 0x1Fu) : 0u;
      if (op == 137) out.push_back("part " + std::to_string(Get16(p + 2)));
      if (op == 144)
        out.push_back("line " + std::to_string(Get16(p + 2)) + " " + std::to_string(Get16(p + 4)) + " " +
                      std::to_string(Get16(p + 6)) + " " + std::to_string(Get16(p + 8)));
      if (op == 153) out.push_back("polygon");
      if (op == 146) out.push_back("box");
      p += 2 + n;
    }
    return out;
  };
  e.write = block_;
  WallsWrite3D(corners, 10);
  // In 3-D every edge keeps its own part code.
  EXPECT_EQ(walk(), (std::vector<std::string>{"part 259", "polygon", "part 261", "polygon", "part 260", "box",
                                              "part 256", "line 12000 11000 50000 11000", "part 260",
                                              "line 12000 50000 50000 50000", "part 258",
                                              "line 50000 11000 50000 50000", "part 257",
                                              "line 12000 11000 12000 50000", "part 261",
                                              "line 10000 10000 48000 10000", "part 261",
                                              "line 48000 10000 50000 11000"}));
  // Bits 4-7 of byte 66 hide the back edges; the floor's front edges stay.
  rec_.image[kChartSetChartFlags] = 0xF0;
  e.write = block_;
  WallsWrite3D(corners, 10);
  EXPECT_EQ(walk(), (std::vector<std::string>{"part 259", "polygon", "part 261", "polygon", "part 260", "box",
                                              "part 261", "line 10000 10000 48000 10000", "part 261",
                                              "line 48000 10000 50000 11000"}));
}

// ------------------------------------------------------------ data labels

TEST_F(PlotParts, DataLabelsArePlacedByTheTablesAndFittedIntoThePlot) {
  Series(0, {-5, 7});
  ChartEngine().axis[0] = 1;
  struct Case {
    const char* name;
    uint16_t plotType;
    bool negative, hidden;
    uint16_t left, right, y;
    int position;
    TextWrite want;
  } cases[] = {
      // A negative bar's label above (4) its end hangs 1024 below it.
      {"negative bar above", 1, true, false, 20000, 24000, 30000, 4, {22000, 28976, 17, 39488, true, 1, 1}},
      {"positive bar above", 1, false, false, 20000, 24000, 30000, 4, {22000, 31024, 21, 39488, true, 1, 1}},
      // Right of a point near the right edge: moved to end 256 inside.
      {"right at the edge", 0, false, false, 48000, 48000, 30000, 1, {46744, 30000, 11, 39488, true, 1, 1}},
      {"centred", 0, false, false, 30000, 30000, 30000, 0, {30000, 30000, 19, 39488, true, 1, 1}},
      {"hidden by the caller", 0, false, true, 30000, 30000, 30000, 0, {30000, 30000, 19, 39488, false, 1, 1}},
      // Below a point at the bottom: its line leaves the area.
      {"below at the bottom", 0, false, false, 30000, 30000, 10500, 2, {30000, 9476, 17, 39488, false, 1, 1}},
  };
  for (const Case& c : cases) {
    ChartEngine().plotType = c.plotType;
    SeriesValueRead(0, 0);
    VsDropOne();
    if (!c.negative) {
      SeriesValueRead(0, 1);
      VsDropOne();
    }
    g_written.clear();
    uint8_t* const end = DataLabelWrite(block_, c.left, c.right, c.y, 0, c.position, c.hidden);
    EXPECT_EQ(end, ChartEngine().write) << c.name;
    ASSERT_EQ(g_written.size(), 1u) << c.name;
    const TextWrite& w = g_written[0];
    EXPECT_EQ(w.x, c.want.x) << c.name;
    EXPECT_EQ(w.y, c.want.y) << c.name;
    EXPECT_EQ(int(w.alignment), int(c.want.alignment)) << c.name;
    EXPECT_EQ(w.limit, c.want.limit) << c.name;
    EXPECT_EQ(w.drawn, c.want.drawn) << c.name;
    EXPECT_EQ(w.notFirst, 1) << c.name;
    EXPECT_EQ(w.first, 1) << c.name;
  }
}

TEST_F(PlotParts, DataLabelsInThreeDAndHorizontalChartsAndWithoutATextWriteWhatTheyShould) {
  ChartEngineState& e = ChartEngine();
  // In 3-D the area and the point move to the front: a label centred on a
  // point at the area's front left edge starts there and still shows.
  e.effect3d = true;
  e.depthX = 2000, e.depthY = 1000;
  DataLabelWrite(block_, 10256, 10256, 30000, 0, 0, false);
  ASSERT_EQ(g_written.size(), 1u);
  EXPECT_EQ(g_written[0].x, 8256);
  EXPECT_EQ(g_written[0].y, 29000);
  EXPECT_EQ(int(g_written[0].alignment), 11);
  EXPECT_TRUE(g_written[0].drawn);
  e.effect3d = false;
  // Turned: the label right of the point is fitted along the page's x,
  // which is the engine's y, and written back in the engine's coordinates.
  e.horizontal = true;
  g_written.clear();
  DataLabelWrite(block_, 30000, 30000, 48000, 0, 1, false);
  ASSERT_EQ(g_written.size(), 1u);
  EXPECT_EQ(g_written[0].x, 30000);
  EXPECT_EQ(g_written[0].y, 46744);
  EXPECT_EQ(int(g_written[0].alignment), 11);
  e.horizontal = false;
  // No more labels: nothing is written.
  g_status = kChartTextEnd;
  g_written.clear();
  DataLabelWrite(block_, 30000, 30000, 30000, 0, 1, false);
  EXPECT_TRUE(g_written.empty());
  EXPECT_EQ(g_sources, 3);
}

// ------------------------------------------------------------ data table

TEST_F(PlotParts, DataTableCellsStandInTheirSeriesRowsAndCategoryColumns) {
  ChartEngineState& e = ChartEngine();
  e.dataTable = true;
  e.table.bottom = 9000;
  e.table.rowHeight = 1000;
  e.categoryPitch = 4000, e.firstCategoryOffset = 1000;
  struct Case {
    const char* name;
    uint16_t plotType;
    int s;
    uint16_t category, x;
    uint16_t wantX, wantY;
  } cases[] = {
      {"first series, bars", 1, 0, 0, 0, 13000, 8500},
      {"second series takes the next row", 1, 3, 0, 0, 13000, 7500},
      {"a later category keeps the row", 1, 3, 2, 0, 21000, 7500},
      {"lines stand at the point", 0, 0, 1, 17777, 17777, 8500},
  };
  for (const Case& c : cases) {
    e.plotType = c.plotType;
    e.category = c.category;
    g_written.clear();
    DataTableCellWrite(c.s, c.x, block_, true);
    ASSERT_EQ(g_written.size(), 1u) << c.name;
    EXPECT_EQ(g_written[0].x, c.wantX) << c.name;
    EXPECT_EQ(g_written[0].y, c.wantY) << c.name;
    EXPECT_EQ(int(g_written[0].alignment), 19) << c.name;
    EXPECT_EQ(g_written[0].limit, kChartTextNoLimit) << c.name;
    EXPECT_EQ(g_written[0].notFirst, 1) << c.name;
  }
  // In 3-D the cells move left by the depth.
  e.effect3d = true;
  e.depthX = 500;
  e.plotType = 1;
  e.category = 0;
  g_written.clear();
  DataTableCellWrite(0, 0, block_, false);
  EXPECT_EQ(g_written[0].x, 12500);
  EXPECT_EQ(g_written[0].first, 0);
}

TEST_F(PlotParts, TheRowHeightIsTheTallestLineAndBarsMakeRoomForTheKey) {
  ChartEngineWorkRecord()->pointCount[0] = 2;
  ChartEngine().plotType = 0;
  EXPECT_EQ(DataTableRowHeight(), kLine);
  EXPECT_EQ(ChartEngine().table.rowHeight, kLine);
}

TEST_F(PlotParts, TheDataTableGridIsItsColumnsAndRows) {
  ASSERT_EQ(ChartEngineSetup(), 1);
  ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  e.plotLeft = 10000, e.plotBottom = 10000, e.plotRight = 50000, e.plotTop = 50000;
  e.dataTable = true;
  e.plotType = 1;
  e.categoryPitch = 10000, e.firstCategoryOffset = 0;
  e.table.bottom = 9000, e.table.rowHeight = 1000, e.table.headerHeight = 0;
  w->seriesWithPoints = 2;
  w->largestPointCount = 4;
  ASSERT_EQ(DataTableGridWrite(), 0);
  const uint8_t* p = ChartElementData(1);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  while (p < e.write) {
    const uint8_t op = p[0];
    const uint32_t n = (op & 0x80) ? (p[1] & 0x1Fu) : 0u;
    if (op == 144)
      lines.push_back(std::to_string(Get16(p + 2)) + " " + std::to_string(Get16(p + 4)) + " " +
                      std::to_string(Get16(p + 6)) + " " + std::to_string(Get16(p + 8)));
    p += 2 + n;
  }
  // No row labels: columns at the plot's left, three inner boundaries and
  // the right; rows at the top and one row height apart down to the bottom.
  EXPECT_EQ(lines, (std::vector<std::string>{"10000 9000 10000 7000", "20000 9000 20000 7000", "30000 9000 30000 7000",
                                             "40000 9000 40000 7000", "50000 9000 50000 7000",
                                             "10000 9000 50000 9000", "10000 8000 50000 8000",
                                             "10000 7000 50000 7000"}));
}

// ------------------------------------------------------------ area polygons

TEST_F(PlotParts, AnAreaClosesDownToItsBaseOrAlongTheAreaBelow) {
  ASSERT_EQ(ChartEngineSetup(), 1);
  ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  e.style[1] = e.style[2] = kSeriesStyleArea;
  e.axis[1] = e.axis[2] = 1;
  w->pointCount[1] = 3, w->pointCount[2] = 2;
  // Series B's polygon as the point plotter writes it.
  ASSERT_NE(ChartElementBegin(ChartSeriesElementSlot(1, 0), 0), nullptr);
  EXPECT_EQ(AreaPolygonPoints(1), 6);
  PicShort(4, 1, 0x20);
  *e.write++ = 154, *e.write++ = 0xA0, *e.write++ = 12, *e.write++ = 0;
  for (uint16_t x : {11000, 12000, 21000, 22000, 31000, 32000}) {
    *e.write++ = uint8_t(x), *e.write++ = uint8_t(x >> 8);
  }
  EXPECT_EQ(AreaPolygonPoints(2), 4);
  // C closes back along B's first two points, the last first.
  e.write = block_;
  AreaFrame a{10000, 15000, 10000, 20000, 25000, 10000, 30000, 35000, 10000};
  AreaEndWrite(&a, 1, 2, 0xA0);
  std::vector<uint16_t> words;
  for (const uint8_t* p = block_; p < e.write; p += 2) words.push_back(Get16(p));
  EXPECT_EQ(words, (std::vector<uint16_t>{21000, 22000, 11000, 12000}));
  // Without an area below: down to the base, back, up to the first point.
  e.write = block_;
  AreaSectionWrite(&a, 2, 0xA0);
  words.clear();
  for (const uint8_t* p = block_; p < e.write; p += 2) words.push_back(Get16(p));
  EXPECT_EQ(words, (std::vector<uint16_t>{30000, 10000, 10000, 10000, 10000, 15000}));
  // In 3-D the points stand at the front and the last section's top face
  // follows, dimmed, under the top face's part code.
  e.effect3d = true;
  e.depthX = 1000, e.depthY = 500;
  e.write = block_;
  AreaSectionWrite(&a, 2, 0xA0);
  const std::vector<uint8_t> got = Bytes();
  ASSERT_EQ(got.size(), 12u + 4 + 2 + 20 + 2);
  EXPECT_EQ(Get16(&got[0]), 29000);
  EXPECT_EQ(Get16(&got[2]), 9500);
  std::vector<uint8_t> face = {137, 162, 30, 0, 8, 0x21, 154, 0xA0, 16, 0};
  // The top's front edge, then its back edge the other way.
  for (uint16_t v : {19000, 24500, 29000, 34500, 30000, 35000, 20000, 25000}) {
    face.push_back(uint8_t(v));
    face.push_back(uint8_t(v >> 8));
  }
  face.push_back(8);
  face.push_back(0x20);
  EXPECT_EQ(std::vector<uint8_t>(got.begin() + 12, got.end()), face);
}

// ------------------------------------------------------------ 3-D stacks

TEST_F(PlotParts, ThreeDStacksAreWrittenFromTheirBottomUp) {
  ASSERT_EQ(ChartEngineSetup(), 1);
  ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  e.effect3d = e.stacked = true;
  e.depthX = 1000, e.depthY = 500;
  for (int s = 0; s < 3; ++s) {
    e.axis[s] = 1;
    w->pointCount[s] = 2;
  }
  e.axis[3] = 2;
  w->pointCount[3] = 2;
  w->largestPointCount = 2;
  for (int s = 0; s < 4; ++s) ASSERT_NE(ChartElementBegin(ChartSeriesElementSlot(s, 0), 0), nullptr);
  // The stack of the Y axis in series A's block: per category A, B, C,
  // written from bases that are not in order.
  e.write = const_cast<uint8_t*>(ChartElementData(ChartSeriesElementSlot(0, 0)));
  uint8_t* const start = e.write;
  const uint8_t format[6] = {255, 1, 0, 2, 68, 15};
  const uint16_t bases[2][3] = {{30000, 10000, 20000}, {10000, 20000, 15000}};
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 3; ++s)
      BoxElementWrite(true, true, false, s, true, 20000, bases[c][s], 24000, uint16_t(bases[c][s] + 5000), format, 147,
                      e.depthX, e.depthY);
  EXPECT_EQ(uint32_t(e.write - start), 6 * kBoxGroupBytes);
  StackBoxesSort3D(1);
  std::vector<int> order;
  for (int g = 0; g < 6; ++g) order.push_back(Get16(start + g * kBoxGroupBytes + 18 + 3 + 2) - 262);
  // Part 262 + 2s names each group's series.
  EXPECT_EQ(order, (std::vector<int>{2, 4, 0, 0, 4, 2}));
  // A group that is not a box as the writer writes it ends the sort.
  start[kBoxGroupBytes + 18 + 3 + 4] = 0;
  std::vector<uint8_t> before(start, start + 6 * kBoxGroupBytes);
  StackBoxesSort3D(1);
  EXPECT_EQ(std::vector<uint8_t>(start, start + 6 * kBoxGroupBytes), before);
}

// ------------------------------------------------------------ per-point colours

TEST_F(PlotParts, PointsTakeTheirColoursFromTheColourRange) {
  Series(0, {1, 2, 3});
  // Colour cells: 2 selects the table's second colour, 0 the default,
  // a missing cell the series' own.
  Series(0, {2, 0}, kGraphSubColour);
  ChartEngineState& e = ChartEngine();
  e.axis[0] = 1;
  EXPECT_TRUE(SeriesHasPointColours(0));
  EXPECT_FALSE(SeriesHasPointColours(1));
  std::vector<int> colours;
  SeriesValueRead(0, 0);
  VsDropOne();
  colours.push_back(e.colour[0]);
  SeriesValueRead(0, 1);
  VsDropOne();
  colours.push_back(e.colour[0]);
  SeriesValueRead(0, 2);
  VsDropOne();
  colours.push_back(e.colour[0]);
  const ChartSeriesEntry* entry = ChartFindEntry(&rec_, 0);
  // Without an entry of its own the series has the colour its choice gives
  // a new entry.
  const int series = entry != nullptr ? (e.style[0] <= 3 ? entry->line[0] : entry->fill[4])
                                      : ChartSeriesColour(rec_.image[kChartSetColour + 0], 0);
  EXPECT_EQ(colours, (std::vector<int>{129, series, series}));
}

TEST_F(PlotParts, WithTheDataTableTheReaderFormatsEachValueForItsCell) {
  Series(0, {1, 2});
  Series(1, {5});
  ChartEngineState& e = ChartEngine();
  e.dataTable = true;
  e.axis[0] = e.axis[1] = 1;
  SeriesValueRead(0, 0);
  VsDropOne();
  SeriesValueRead(1, 0);
  VsDropOne();
  EXPECT_EQ(g_cellTexts, (std::vector<std::string>{"cell", "plain"}));
  EXPECT_EQ(SeriesValueSign(), 1);
}

}  // namespace
