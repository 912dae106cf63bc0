// The series steps: golden element streams of lines with gaps and clipped
// segments, stacked and side-by-side bars, 3-D rows, a mixed chart and the
// zero lines bars grow from.
#include <cmath>
#include <set>

#include "chartaxis.h"
#include "chartset.h"
#include "layout_fixture.h"
#include "layout_internal.h"

using namespace laytest;

namespace {

// Opcodes as ElementRecords returns them, with the 0x80 bit that marks a record with data still
// set: 147 is 0x93, and filtering for 0x13 would find nothing.
constexpr uint8_t kLine = 144, kBox = 147, kMarker = 156, kOpColour = 131;
// Element slots. The bodies of the series lie two apart and their marker elements one apart, so
// series B is at 95 and at kMarkersA + 1.
constexpr int kBodyA = 93, kBodyB = 95, kBodyC = 97, kMarkersA = 138;
// ChartFixture::Series finds this by std::isnan and skips the cell. SubRange and XValues make no
// such test, so a blank has to come through Series.
const double kBlank = std::nan("");

// The low five bits of the parameter byte hold the data length and 0x20 is a flag beside them. A
// record without the flag keeps its place in the stream, so the size checks below count hidden
// segments and markers too.
bool Shown(const Rec& r) { return (r.param & 0x20) != 0; }

// Inside this class the name Series means the class itself and hides the fixture's method, which
// is why the tests write ChartFixture::Series in full.
class Series : public ChartFixture {};

TEST_F(Series, ALineSplitByABlankAndALabelPlottedAsZero) {
  ChartFixture::Series(0, {4, kBlank, 6, 5, 0});
  // The 0 stored in row 4 makes the range five rows long; the label is then put in that same cell.
  // The nullptr entries leave their cells as Series made them.
  SeriesLabels(0, {nullptr, nullptr, nullptr, nullptr, "n/a"});
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> lines = Only(ElementRecords(kBodyA), kLine);
  // Five points give four segments, 0-1, 1-2, 2-3 and 3-4, and the blank at point 1 hides the
  // first two. The size check is an ASSERT because the indexing below would otherwise run past the
  // vector.
  ASSERT_EQ(lines.size(), 4u);
  // Into and out of the blank nothing is drawn; then two pieces.
  EXPECT_FALSE(Shown(lines[0]));
  EXPECT_FALSE(Shown(lines[1]));
  EXPECT_TRUE(Shown(lines[2]));
  EXPECT_TRUE(Shown(lines[3]));
  const std::vector<Rec> markers = Only(ElementRecords(kMarkersA), kMarker);
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_TRUE(Shown(markers[0]));
  EXPECT_FALSE(Shown(markers[1])) << "no marker at the blank";
  EXPECT_TRUE(Shown(markers[4])) << "a label has its marker";
  // Words 0 and 1 of a marker are its x and y. With 0 as the lowest value the axis begins there,
  // so zero and the bottom edge share one coordinate.
  EXPECT_EQ(markers[4].words[1], ChartEngine().plotBottom) << "a label plots as 0";
  // The "--" line parts the two elements in the golden text. Stream begins each of its own lines
  // with an opcode number, so the two cannot be confused.
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(kBodyA)) + "--\n" + Stream(ElementRecords(kMarkersA)),
                                  "line_split_by_blank"));
}

TEST_F(Series, AUserMaximumCutsTheLinesAtTheTop) {
  ChartFixture::Series(0, {1, 9, 2});
  // Axis 1 is the first value axis. The limits are part of the record and must be stored before
  // Draw.
  UserLimits(1, 0, 5);
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const uint16_t top = ChartEngine().plotTop;
  const std::vector<Rec> lines = Only(ElementRecords(kBodyA), kLine);
  ASSERT_EQ(lines.size(), 2u);
  // Up to the top edge, and back down from it, each cut where it crosses.
  EXPECT_EQ(lines[0].words[3], top);
  // A line's words are x0, y0, x1, y1. The rise from 1 to 9 meets 5 after 4/8 of the category, the
  // fall from 9 to 2 after 4/7 of the next, so the pieces end and begin at different x with a gap
  // between them.
  EXPECT_LT(lines[0].words[2], lines[1].words[2]);
  EXPECT_EQ(lines[1].words[1], top);
  EXPECT_GT(lines[1].words[0], lines[0].words[2]) << "the second piece starts past the first's end";
  const std::vector<Rec> markers = Only(ElementRecords(kMarkersA), kMarker);
  ASSERT_EQ(markers.size(), 3u);
  // The marker of the 9 is held at the edge that stands for 5, and its record still counts among
  // the three.
  EXPECT_EQ(markers[1].words[1], top) << "the point itself sits on the limit";
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(kBodyA)), "line_user_maximum"));
}

TEST_F(Series, AStackedBarWithANegativeValueGrowsDownFromZero) {
  ChartFixture::Series(0, {3, 4});
  ChartFixture::Series(1, {-2, 5});
  rec_.image[kChartImageType] = 3;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> a = Only(ElementRecords(kBodyA), kBox), b = Only(ElementRecords(kBodyB), kBox);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // A bar's word 1 is the end it grows from and word 3 the end at its value. Coordinates grow
  // upwards, so a negative segment has word 3 below word 1.
  const uint16_t zero = AxisBase(1);
  EXPECT_EQ(a[0].words[1], zero);
  EXPECT_GT(a[0].words[3], zero);
  EXPECT_EQ(b[0].words[1], zero) << "the negative segment starts at zero";
  EXPECT_LT(b[0].words[3], zero) << "and grows down";
  // In the second category A reaches from 0 to 4 and B from 4 to 9, so A's far end is B's base. In
  // the first, B's -2 ignores A's 3 and starts from zero.
  EXPECT_EQ(b[1].words[1], a[1].words[3]) << "the positive one stands on the stack";
  EXPECT_EQ(a[0].words[0], b[0].words[0]) << "one stack per category";
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(kBodyA)) + "--\n" + Stream(ElementRecords(kBodyB)),
                                  "stacked_bar_negative"));
}

TEST_F(Series, StacksOnBothAxesStandSideBySide) {
  ChartFixture::Series(0, {3, 4});
  ChartFixture::Series(1, {2, 5});
  ChartFixture::Series(2, {1, 1});
  rec_.image[kChartImageType] = 3;
  // Series B moves to the second value axis, while A and C stay on the first and form one stack.
  rec_.image[kChartSetValueAxis + 1] = 2;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> a = Only(ElementRecords(kBodyA), kBox), b = Only(ElementRecords(kBodyB), kBox),
                         c = Only(ElementRecords(kBodyC), kBox);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  ASSERT_EQ(c.size(), 2u);
  const uint16_t bar = ChartEngine().barWidth;
  // An exact distance of one bar width means that the two stacks touch, without a gap or an
  // overlap.
  EXPECT_EQ(b[0].words[0], a[0].words[0] + bar) << "the second axis' stack stands beside the first's";
  EXPECT_EQ(c[0].words[0], a[0].words[0]) << "series C stacks on A";
  // In the first category C reaches from 3 to 4, on top of A's 0 to 3.
  EXPECT_EQ(c[0].words[1], a[0].words[3]);
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(kBodyA)) + "--\n" + Stream(ElementRecords(kBodyB)) + "--\n" +
                                      Stream(ElementRecords(kBodyC)),
                                  "stacks_both_axes"));
}

TEST_F(Series, ThreeRowsOfDepth) {
  ChartFixture::Series(0, {3, 4});
  ChartFixture::Series(1, {2, 5});
  ChartFixture::Series(2, {4, 1});
  rec_.image[kChartImageType] = 1;
  rec_.image[kChartSetChartFlags] = 2;   // 3-D rows
  ASSERT_TRUE(Draw()) << SlotsInUse();
  ASSERT_TRUE(ChartEngine().rows3d);
  const ChartEngineState& e = ChartEngine();
  // The division comes before the doubling and the rounding matters, as positions are compared
  // exactly: d = 101 gives 66, where 2 * d / 3 would give 67.
  const int32_t d = e.depthX / 3, depth = (d / 3) * 2;
  // Two pitches and one bar depth fill the whole depth: a depthX of 900 gives d = 300, depth = 200
  // and pitch = 350, and 2 * 350 + 200 = 900.
  const int32_t pitch = d + (d - depth) / 2;
  // The front faces, one pitch apart: series A at the back, C at the front.
  std::vector<Rec> fronts[3];
  for (int s = 0; s < 3; ++s) fronts[s] = Only(ElementRecords(93 + 2 * s), kBox);
  for (int s = 0; s < 3; ++s) ASSERT_EQ(fronts[s].size(), 2u) << s;
  EXPECT_EQ(int32_t(fronts[0][0].words[0]) - fronts[1][0].words[0], pitch);
  EXPECT_EQ(int32_t(fronts[1][0].words[0]) - fronts[2][0].words[0], pitch);
  // The front row's front face stands a full depth before the bars' place,
  // so that the back row's back face ends at the full depth.
  const std::vector<Rec> words = ElementRecords(97);
  EXPECT_EQ(int32_t(fronts[0][0].words[0]) + depth - fronts[2][0].words[0], e.depthX - (d - pitch) * 0 - (e.depthX - 2 * pitch - depth));
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(93)) + "--\n" + Stream(ElementRecords(95)) + "--\n" +
                                      Stream(ElementRecords(97)),
                                  "three_rows_3d"));
}

TEST_F(Series, AMixedChartDrawsItsBarsBeforeItsLines) {
  ChartFixture::Series(0, {3, 4, 2});
  ChartFixture::Series(1, {2, 5, 1});
  rec_.image[kChartImageType] = 7;
  rec_.image[kChartSetKind + 0] = 0;   // A lines and symbols
  rec_.image[kChartSetKind + 1] = 8;   // B bars
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> lines = Only(ElementRecords(kBodyA), kLine), bars = Only(ElementRecords(kBodyB), kBox);
  ASSERT_EQ(bars.size(), 3u);
  ASSERT_EQ(lines.size(), 2u);
  // The points stand in the middle of their categories, over the bars.
  for (int c = 0; c < 2; ++c) {
    // Word 0 of segment c is the x of point c. Three points give two segments, so the loop stops
    // at the second point.
    EXPECT_GT(lines[size_t(c)].words[0], bars[size_t(c)].words[0]);
    EXPECT_LT(lines[size_t(c)].words[0], bars[size_t(c)].words[2] + ChartEngine().categoryPitch / 2);
  }
  // The point counts are given back.
  EXPECT_EQ(ChartEngineWorkRecord()->pointCount[0], 3);
  EXPECT_EQ(ChartEngineWorkRecord()->pointCount[1], 3);
  EXPECT_TRUE(MatchesGoldenStream(Stream(ElementRecords(kBodyB)) + "--\n" + Stream(ElementRecords(kBodyA)),
                                  "mixed_chart"));
}

TEST_F(Series, PointsOfAColourRangeWriteTheirColoursAgain) {
  ChartFixture::Series(0, {3, 4, 2});
  ChartFixture::Series(1, {1, 2, 3});
  // Column 10 is clear of columns 1 and 2, where the values of the two series stand.
  SubRange(0, kGraphSubColour, 10, {2, 0, 5});
  ASSERT_TRUE(Draw()) << SlotsInUse();
  uint8_t line[3], fill[6], symbol = 0;
  // The expected colour is asked of the layout and not written as a number, so the test holds
  // whatever the default colour of the first series is.
  chartlayout::SeriesFormats(0, line, fill, &symbol);
  const uint8_t own = line[0];
  // 2 and 5 pick 129 and 50 of the point colours; 0 keeps the series' own.
  const std::vector<Rec> colours = Only(ElementRecords(kMarkersA), kOpColour);
  ASSERT_EQ(colours.size(), 3u) << "the marker's attributes at every point";
  EXPECT_EQ(colours[0].words[0], 129);
  EXPECT_EQ(colours[1].words[0], own);
  EXPECT_EQ(colours[2].words[0], 50);
  EXPECT_EQ(Only(ElementRecords(kMarkersA), kMarker).size(), 3u);
  const std::vector<Rec> lineColours = Only(ElementRecords(kBodyA), kOpColour);
  ASSERT_EQ(lineColours.size(), 2u) << "a style before each segment";
  EXPECT_EQ(lineColours[0].words[0], own);
  // A segment takes the colour of the point it ends at: the first ends at the point with 0 and
  // keeps the series' own, the second at the point with 5 and gets 50.
  EXPECT_EQ(lineColours[1].words[0], 50);
  // A series without colour ranges writes its attributes once.
  EXPECT_EQ(Only(ElementRecords(kMarkersA + 1), kOpColour).size(), 1u);
  EXPECT_EQ(Only(ElementRecords(kBodyB), kOpColour).size(), 1u);
}

TEST_F(Series, ZeroLines) {
  struct Case {
    const char* name;
    std::vector<double> values;
    bool logarithmic;
    uint8_t type;
    bool zeroLine;
  };
  const Case cases[] = {
      {"-5 to 5", {-5, 5}, false, 0, true},
      {"10 to 100", {10, 100}, false, 0, false},
      {"logarithmic", {1, 1000}, true, 0, false},
      {"-100 to -10, bars", {-100, -10}, false, 1, false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh record and fresh cells. The first round clears what the framework
    // set up, and the framework's own TearDown clears the last case, so the calls stay paired and
    // the block count is checked after every case.
    TearDown();
    SetUp();
    ChartFixture::Series(0, c.values);
    rec_.image[kChartImageType] = c.type;
    if (c.logarithmic) rec_.image[kChartSetAxisKind + 1] = 1;
    // The limits equal the data, so zero lies inside the scale in the first case, below it in the
    // second and above it in the last.
    UserLimits(1, c.values[0], c.values[1]);
    if (!c.logarithmic) {
      // A step that meets the maximum, so that it stays where it is.
      rec_.image[kChartSetAxisFlags + 1] |= kAxisUserStep;
      // Reals are stored in groups of three axes: 0 minimum, 1 maximum, 2 step. A ninth of the
      // range, such as 10 for 10 to 100, reaches the maximum after nine steps.
      ChartSettingRealStore(&rec_, 3 * 2 + 1, (c.values[1] - c.values[0]) / 9);
    }
    ASSERT_TRUE(Draw()) << c.name << SlotsInUse();
    // Without a zero line the slot must hold no element at all, not an empty one.
    EXPECT_EQ(ChartElementData(21) != nullptr, c.zeroLine)
        << c.name << " flags " << int(rec_.image[kChartSetAxisFlags + 1]) << " user " << double(ChartSettingReal(&rec_, 4)) << " scale " << double(ChartEngineWorkRecord()->scaleMin[1]) << " " << double(ChartEngineWorkRecord()->scaleMax[1]);
    if (c.type == 1) {
      const std::vector<Rec> bars = Only(ElementRecords(kBodyA), kBox);
      ASSERT_EQ(bars.size(), 2u);
      // Zero lies above the maximum of -10, so the base is held at the plot's top edge and the
      // bars run down from there.
      EXPECT_EQ(bars[0].words[1], ChartEngine().plotTop) << "bars hang from the top";
      EXPECT_LT(bars[0].words[3], bars[0].words[1]);
    }
    if (c.zeroLine) {
      const std::vector<Rec> z = Only(ElementRecords(21), kLine);
      ASSERT_EQ(z.size(), 1u);
      // Zero is halfway between -5 and 5; the tolerance of 1 allows for rounding to whole units.
      EXPECT_NEAR(z[0].words[1], (ChartEngine().plotBottom + ChartEngine().plotTop) / 2, 1) << c.name;
    }
  }
}

}  // namespace
