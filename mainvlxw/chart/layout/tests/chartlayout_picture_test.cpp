// Charts built from cells through the whole engine run and played on a
// headless screen: line, bar, pie and radar charts against their golden
// pictures.
#include <cmath>

#include "chartplay.h"
#include "chartset.h"
#include "devops.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "golden.h"
#include "layout_fixture.h"
#include "namedobj.h"

using namespace laytest;

namespace {

// The ink thresholds in the tests are multiples of kWidth, so they change with the window; kWidth
// * 20 is 6400 of the 76800 pixels.
constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kWhite = 0xFFFFFF;

// Adds to ChartFixture what playing needs: a format set with a font table. A test fills the cells
// with Quarters(), sets the chart's type, builds the picture with Draw() and then plays it with
// Play().
class PlayedChart : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    FormatSetInit(&set_);
    FontTableCreate(&set_);
    // The set becomes current only once it is initialised and has its fonts, so nothing can look
    // up a font in a half-made set.
    CurrentFormatSet = &set_;
  }
  void TearDown() override {
    // The global is cleared first, since it points into this fixture, whose font table is freed
    // next and which is itself destroyed after the test.
    CurrentFormatSet = nullptr;
    FontTableFree(&set_);
    ChartFixture::TearDown();
  }
  // The picture is laid out for the window it is played in, so that its
  // texts are measured in the sizes they are drawn.
  void Quarters() {
    // The edges are inclusive, hence the - 1: columns 0 to 319 and rows 0 to 239.
    output_ = ChartOutputArea{0, kWidth - 1, 0, kHeight - 1, nullptr, 1, 0, 0};
    XRange({"Q1", "Q2", "Q3", "Q4", "Q5"});
    ChartFixture::Series(0, {12, 18, 15, 24, 21});
    ChartFixture::Series(1, {8, 11, 16, 13, 19});
    Text(12, "Sales");
    Text(0, "North");
    Text(1, "South");
  }
  // The picture played into a window of its size; answers how many of its
  // pixels are not white.
  int Play(TestSurface* t) {
    DeviceSelect(t->dc, kModePane);
    WindowSizeSet(kWidth, kHeight);
    Ops().graphicsInit(kWidth, kHeight, 0);
    MatrixScale(kWidth, kHeight, 4096, 4096);
    GraphElement g{};
    g.size = kGraphElementSize;
    g.kind = kGraphElementKind;
    g.deviceWidth = kWidth;
    g.deviceHeight = kHeight;
    // The aspect is height over width in 256ths: 240 * 256 / 320 = 192, so 192/256 = 0.75.
    g.aspectNum = uint16_t(kHeight * 256 / kWidth);
    g.aspectDen = 256;
    // The picture is the one Draw() left in the request, so Play() must come after a Draw() that
    // succeeded.
    g.picture = request_.picture;
    g.pictureBuilt = 1;
    ChartPicturePlay(&g, 0);
    DeviceSelect(0, 0);
    int inked = 0;
    // The mask drops the top byte of the pixel, so only the 24 colour bits are compared with
    // white.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) inked += (t->at(x, y) & 0xFFFFFF) != kWhite;
    return inked;
  }
  FormatSet set_{};
};

TEST_F(PlayedChart, ALineChart) {
  Quarters();
  ASSERT_TRUE(Draw()) << SlotsInUse();
  TestSurface t(kWidth, kHeight);

  EXPECT_GT(Play(&t), kWidth * 4) << "the axes, the lines and the texts are drawn";
  EXPECT_TRUE(MatchesGolden(t, "chart_line_played", 60));
}

TEST_F(PlayedChart, ABarChart) {
  Quarters();
  rec_.image[kChartImageType] = 1;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  TestSurface t(kWidth, kHeight);
  EXPECT_GT(Play(&t), kWidth * 20) << "the bars are filled";
  EXPECT_TRUE(MatchesGolden(t, "chart_bar_played", 60));
}

TEST_F(PlayedChart, AHorizontalBarChart) {
  Quarters();
  rec_.image[kChartImageType] = 1;
  rec_.image[kChartSetOrientation] = 1;
  Text(14, "Source: the ledger");
  ASSERT_TRUE(Draw()) << SlotsInUse();
  // Checks that the engine itself took up the orientation, so a wrong picture can be told from a
  // setting that was never read.
  ASSERT_TRUE(ChartEngine().horizontal);
  TestSurface t(kWidth, kHeight);
  EXPECT_GT(Play(&t), kWidth * 20) << "the bars are filled";
  EXPECT_TRUE(MatchesGolden(t, "chart_hbar_played", 60));
}

TEST_F(PlayedChart, APieChart) {
  Quarters();
  rec_.image[kChartImageType] = 4;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  TestSurface t(kWidth, kHeight);
  // The threshold is 12800 pixels, a sixth of the window, which outlines alone would hardly reach.
  EXPECT_GT(Play(&t), kWidth * 40) << "the slices are filled";
  EXPECT_TRUE(MatchesGolden(t, "chart_pie_played", 60));
}

TEST_F(PlayedChart, AThreeDPieChart) {
  Quarters();
  rec_.image[kChartImageType] = 4;
  rec_.image[kChartSetChartFlags] = 1;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  TestSurface t(kWidth, kHeight);
  EXPECT_GT(Play(&t), kWidth * 40) << "the slices are filled";
  EXPECT_TRUE(MatchesGolden(t, "chart_pie3d_played", 60));
}

TEST_F(PlayedChart, ARadarChart) {
  Quarters();
  rec_.image[kChartImageType] = 8;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  TestSurface t(kWidth, kHeight);
  EXPECT_GT(Play(&t), kWidth * 4) << "the spokes, rings and figures are drawn";
  EXPECT_TRUE(MatchesGolden(t, "chart_radar_played", 60));
}

}  // namespace
