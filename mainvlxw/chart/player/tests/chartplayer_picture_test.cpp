// A whole chart picture played on a headless screen target: bars with their
// frame, a line series with markers, a pie with a 3-D side, a framed title
// and a label, compared with its golden picture.
#include <gtest/gtest.h>

#include "chartengine.h"
#include "chartplay.h"
#include "devops.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "golden.h"
#include "player_fixture.h"

using namespace playtest;

namespace {

// A y coordinate measured upwards, as the chart engine writes them.
uint16_t Up(int y) { return uint16_t(y << 4); }

// A chart of picture units drawn into a w x h window.
Bytes ChartPicture(ChartPicRef title) {
  Bytes b;
  // The frame: white, outlined.
  b.op(kPicPart, {0}).byteOp(kPicLineColour, 255).byteOp(kPicFillColour, 15).byteOp(kPicFillPattern, 2);
  b.byteOp(kPicBackground, 15).op(kPicBoxFilledOutlined, {Px(40), Up(40), Px(4055), Up(4055)});
  // The plot frame and four bars.
  b.op(kPicPart, {2}).op(kPicBoxOutline, {Px(300), Up(300), Px(2300), Up(3000)});
  const uint8_t colours[4] = {129, 68, 168, 50};
  const int heights[4] = {1200, 2500, 1800, 2200};
  for (int i = 0; i < 4; ++i) {
    const int x = 420 + i * 470;
    b.op(kPicPart, {uint16_t(93 + 2 * i)}).byteOp(kPicFillColour, colours[i]);
    b.op(kPicBoxFilledOutlined, {Px(x), Up(300), Px(x + 300), Up(300 + heights[i])});
  }
  // A line series with diamond markers.
  b.byteOp(kPicLineColour, 124).byteOp(kPicLineWidth, 1).shortOp(kPicMarkerSymbol, 2);
  const int ys[4] = {900, 1600, 1300, 2700};
  for (int i = 0; i < 3; ++i)
    b.op(kPicLine, {Px(570 + i * 470), Up(ys[i]), Px(570 + (i + 1) * 470), Up(ys[i + 1])});
  for (int i = 0; i < 4; ++i) b.op(kPicMarker, {Px(570 + i * 470), Up(ys[i])});
  // A pie of three slices with the side band of the front ones.
  b.byteOp(kPicLineColour, 255).byteOp(kPicLineWidth, 0);
  const uint16_t bounds[4] = {0, 1300, 2500, 3600};
  const uint8_t slices[3] = {118, 157, 65};
  for (int i = 0; i < 3; ++i) {
    b.byteOp(kPicFillColour, slices[i]);
    b.op(kPicEllipseFirst + 2, {Px(700), Px(450), Px(3250), Up(1900), bounds[i], bounds[i + 1]});
  }
  b.shortOp(kPicDimmed, 1).byteOp(kPicFillColour, 65);
  b.op(kPicSideFirst + 2, {Px(700), Px(450), Px(3250), Up(1900), 2500, 3600, Px(180)});
  b.shortOp(kPicDimmed, 0);
  // The title in a box with designer frame 6.
  b.op(kPicPart, {5}).byteOp(kPicFillColour, 15).op(kPicBoxFilledOutlined, {Px(1200), Up(3350), Px(2900), Up(3800)});
  b.shortOp(kPicFrameDesign, 6).byteOp(kPicFrameColour, 132).op(kPicFrame, {Px(1200), Up(3350), Px(2900), Up(3800)});
  b.shortOp(kPicAlign, 3 | (2 << 3)).op(kPicFont, {0});
  b.op(kPicText, {Px(2050), Up(3575), 13, uint16_t(title), uint16_t(title >> 16)});
  // Markers of every symbol along the bottom.
  b.byteOp(kPicLineColour, 132);
  for (int s = 1; s <= 24; ++s) b.shortOp(kPicMarkerSymbol, uint8_t(s)).op(kPicMarker, {Px(150 * s), Up(150)});
  return b.end();
}

TEST(PictureGolden, AChartOnTheScreen) {
  constexpr int W = 320, H = 240;
  TestSurface t(W, H);
  FormatSet set{};
  FormatSetInit(&set);
  FontTableCreate(&set);
  CurrentFormatSet = &set;
  DeviceSelect(t.dc, kModePane);
  WindowSizeSet(W, H);
  Ops().graphicsInit(W, H, 0);
  MatrixScale(W, H, 4096, 4096);

  Bytes text;
  text.b = {'Q', 'u', 'a', 'r', 't', 'e', 'r', ' ', 's', 'a', 'l', 'e', 's'};
  uint8_t* title = PictureBlock(text);
  uint8_t* picture = PictureBlock(ChartPicture(ChartPicRefOf(title)));
  GraphElement g = GraphOf(picture);
  g.deviceWidth = W;
  g.deviceHeight = H;
  g.aspectNum = uint16_t(H * 256 / W);
  ChartPicturePlay(&g, 0);

  DeviceSelect(0, 0);
  CurrentFormatSet = nullptr;
  FontTableFree(&set);
  // The title's block goes with the picture whose text record holds it.
  ChartBlockRelease(picture);
  EXPECT_EQ(ChartBlocksLive(), 0u);
  EXPECT_TRUE(MatchesGolden(t, "chart_picture", 40));
}

}  // namespace
