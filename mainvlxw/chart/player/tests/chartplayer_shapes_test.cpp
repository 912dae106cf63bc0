// Arcs, marker symbols and designer frames, checked as the painter calls
// they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "chartplay.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "player_fixture.h"

using namespace playtest;

namespace {

using Log = std::vector<std::string>;

class Shapes : public ::testing::Test {
 protected:
  // Runs before each test because one of them scales the matrix, and LoggedPainter puts back only
  // the operation table.
  void SetUp() override { GraphicsInit(4096, 4096, 0); }
};

// The drawing calls of a log: without the save and restore around device
// coordinates.
Log Drawing(const Log& log) {
  Log out;
  for (const std::string& s : log)
    if (s != "save" && s != "restore") out.push_back(s);
  return out;
}

TEST_F(Shapes, ArithmeticRoundsAndGuards) {
  // Angles are tenths of a degree. The result lies in 0 to 3600 with both ends kept, so a full
  // turn stays distinct from no turn: 7200 becomes 3600, not 0.
  EXPECT_EQ(AngleNormalize(0), 0);
  EXPECT_EQ(AngleNormalize(3600), 3600);
  EXPECT_EQ(AngleNormalize(7200), 3600);
  EXPECT_EQ(AngleNormalize(3700), 100);
  EXPECT_EQ(AngleNormalize(-900), 2700);
  // Halves round away from zero: 21 / 2 = 10.5 gives 11 and -10.5 gives -11. A zero divisor
  // answers 0.
  EXPECT_EQ(MulDivRound32(7, 3, 2), 11);
  EXPECT_EQ(MulDivRound32(-7, 3, 2), -11);
  EXPECT_EQ(MulDivRound32(5, 5, 0), 0);
  // The product is 10,000,000,000, which does not fit in 32 bits, so the multiplication has to be
  // done in a wider type.
  EXPECT_EQ(MulDivRound32(100000, 100000, 100000), 100000);
  EXPECT_EQ(DivRoundSigned(-5, 2), -3);
  EXPECT_EQ(DivRoundSigned(5, 0), 0);
}

TEST_F(Shapes, ArcPiecesMeetTheEllipseAtTheirMiddle) {
  LoggedPainter painter;
  ArcDraw(1000, 500, 0, 0, 0, 900, kArcOpened);
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "move 1000 0");
  std::istringstream in(g_log[1]);
  std::string name;
  int c[6];
  in >> name >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5];
  // The curve at t = 1/2: (P0 + 3 C1 + 3 C2 + P3) / 8 lies on the ellipse
  // at 45 degrees (707, 354).
  const int mx = (1000 + 3 * c[0] + 3 * c[2] + 0) / 8, my = (0 + 3 * c[1] + 3 * c[3] + 500) / 8;
  // The control points are whole units and the division by 8 truncates, hence the tolerance of 2;
  // the end point below has to be exact.
  EXPECT_NEAR(mx, 707, 2);
  EXPECT_NEAR(my, 354, 2);
  EXPECT_EQ(c[4], 0);
  EXPECT_EQ(c[5], 500);
}

// Over many arcs: the pieces join from the start point to the end point,
// each ends on the ellipse and passes within a unit or two of it at its
// middle, and a quadrant takes one piece.
TEST_F(Shapes, ArcPiecesChainAlongTheEllipse) {
  struct Arc {
    int16_t rx, ry, a1, a2, reverse;
    int pieces;
  };
  // The expected counts follow from cutting at each quadrant boundary. From 600 to 300 the walk
  // goes forward through 3600, giving 60-90, 90-180, 180-270, 270-360 and 0-30 degrees: five
  // pieces.
  const Arc arcs[] = {{400, 300, 0, 3600, 0, 4},  {400, 300, 300, 600, 0, 1},   {400, 300, 600, 300, 0, 5},
                      {250, 900, 1000, 2800, 0, 3}, {250, 900, 2800, 1000, 0, 3}, {500, 500, 3500, 100, 0, 2},
                      {500, 500, 0, 1800, 1, 2},   {300, 200, 900, 2700, 1, 2},  {1000, 40, 450, 3150, 0, 4}};
  for (const Arc& a : arcs) {
    LoggedPainter painter;
    ArcDraw(a.rx, a.ry, 0, 0, a.a1, a.a2, int16_t(kArcOpened | (a.reverse ? kArcReverse : 0)));
    ASSERT_FALSE(g_log.empty());
    std::istringstream first(g_log[0]);
    std::string name;
    double px, py;
    // The name is read but not checked, because a forward arc opens with a move and a reversed one
    // with a line.
    first >> name >> px >> py;
    int pieces = 0;
    for (size_t i = 1; i < g_log.size(); ++i) {
      std::istringstream in(g_log[i]);
      double c[6];
      in >> name >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5];
      ASSERT_EQ(name, "curve");
      ++pieces;
      // Dividing by the radii maps the ellipse to the unit circle, so the result is the relative
      // distance from it: 0 on the ellipse, 0.01 for one percent off.
      const auto off = [&](double x, double y) { return std::abs(std::hypot(x / a.rx, y / a.ry) - 1); };
      const double mx = (px + 3 * c[0] + 3 * c[2] + c[4]) / 8, my = (py + 3 * c[1] + 3 * c[3] + c[5]) / 8;
      EXPECT_LT(off(c[4], c[5]), 0.01) << g_log[i];
      // The bound allows about three units on the smaller radius; for radii 1000 and 40 it is 3 /
      // 40 = 0.075.
      EXPECT_LT(off(mx, my), 3.0 / std::min(a.rx, a.ry)) << g_log[i];
      // A logged curve carries no start point, so the last end serves as the next start. A gap
      // between pieces would show as a middle off the ellipse.
      px = c[4];
      py = c[5];
    }
    // The walk ends at the second angle's point.
    const int16_t end = a.a2;
    // 1800 tenths of a degree make pi radians, so an end of 900 gives pi / 2 and the point (0,
    // ry).
    const double t = end * 3.14159265358979 / 1800;
    EXPECT_NEAR(px, a.rx * std::cos(t), 2) << a.a1 << "-" << a.a2;
    EXPECT_NEAR(py, a.ry * std::sin(t), 2) << a.a1 << "-" << a.a2;
    EXPECT_EQ(pieces, a.pieces) << a.a1 << "-" << a.a2;
  }
}

TEST_F(Shapes, ArcsWalkBackwardsAndSkipWhatCannotBeDrawn) {
  {
    LoggedPainter painter;
    ArcDraw(100, 100, 0, 0, 0, 1800, kArcOpened | kArcReverse);
    // Backwards from 0 through 270 degrees to 180.
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "line 100 0");
    // The leading space in the suffix makes the x value match whole, so an end at x 10 would not
    // pass for x 0.
    EXPECT_TRUE(g_log[1].ends_with(" 0 -100")) << g_log[1];
    EXPECT_TRUE(g_log[2].ends_with(" -100 0")) << g_log[2];
  }
  {
    LoggedPainter painter;
    // With one radius zero no curve is made, but the move to the start point still happens.
    ArcDraw(100, 0, 0, 0, 0, 1800, kArcOpened);
    EXPECT_EQ(g_log, Log{"move 100 0"});
  }
  {
    // A piece that would leave the 16-bit range is skipped.
    LoggedPainter painter;
    // The start point is already at x 20000 + 30000 = 50000, above 32767, so even the opening move
    // is missing.
    ArcDraw(30000, 30000, 20000, 0, 0, 900, kArcOpened);
    EXPECT_EQ(g_log, Log{});
  }
  {
    LoggedPainter painter;
    ArcDraw(50, 50, 10, 10, 600, 600, 0);
    // Equal angles sweep nothing, leaving the path with its start point alone: 10 + 50 cos 60 = 35
    // and 10 + 50 sin 60 = 53.3, rounded to 53.
    EXPECT_EQ(g_log, (Log{"begin", "move 35 53", "end 6"}));
  }
}

TEST_F(Shapes, TheDirectDeviceDrawsMarkersAndFramesThroughItsSlots) {
  EXPECT_EQ(GdiDevice.chartOp, &MarkerEntry);
  EXPECT_EQ(GdiDevice.drawOp, &DesignerFrameEntry);
  LoggedPainter painter;
  MarkerEntry(100, 100, 0, 10, 24);
  // The half-size 10 puts the top at 90. The open stroke ends at 111, one past 100 + 10, whereas
  // the corners of closed outlines stop at 110.
  EXPECT_EQ(Drawing(g_log), (Log{"move 100 90", "line 100 111"}));
}

TEST_F(Shapes, Marker25IsMarker1AndOthersDrawNothing) {
  // Kept outside the painter's scope because the next LoggedPainter clears g_log.
  Log one;
  {
    LoggedPainter painter;
    MarkerDraw(1, 4, 100, 100);
    one = g_log;
  }
  // Half-size 4 around 100 gives corners at 96 and 104. The square is traced twice, first as a
  // filled path and then as an outline in line colour 255.
  EXPECT_EQ(one, (Log{"save", "begin", "move 96 96", "line 104 96", "line 104 104", "line 96 104", "close", "end 4",
                      "lineColour 255", "move 96 96", "line 104 96", "line 104 104", "line 96 104", "close",
                      "restore"}));
  for (const int symbol : {25, 0, 26, -1, 100}) {
    LoggedPainter painter;
    MarkerDraw(int16_t(symbol), 4, 100, 100);
    if (symbol == 25) {
      EXPECT_EQ(g_log, one);
    } else {
      EXPECT_EQ(g_log, Log{}) << symbol;
    }
  }
}

TEST_F(Shapes, MarkerProgramsAsTabled) {
  struct Case {
    int symbol;
    Log want;
  };
  const Case cases[] = {
      {5, {"move 100 90", "line 110 100", "line 100 110", "line 90 100", "close"}},
      {10, {"move 97 90", "line 103 90", "line 110 97", "line 110 103", "line 103 110", "line 97 110", "line 90 103",
            "line 90 97", "close"}},
      {11, {"move 100 90", "line 107 110", "line 90 97", "line 110 97", "line 93 110", "close"}},
      {16, {"move 90 90", "line 111 111", "move 110 90", "line 89 111"}},
      {22, {"move 100 90", "line 100 100", "line 89 111", "move 100 100", "line 111 111"}},
      {24, {"move 100 90", "line 100 111"}},
  };
  for (const Case& c : cases) {
    LoggedPainter painter;
    MarkerDraw(int16_t(c.symbol), 10, 100, 100);
    EXPECT_EQ(Drawing(g_log), c.want) << c.symbol;
  }
}

TEST_F(Shapes, MarkersAreDrawnInDeviceUnits) {
  // Picture units at a quarter: the half-size and the centre both scale.
  MatrixScale(1, 1, 4, 4);
  LoggedPainter painter;
  // The result equals an unscaled marker of half-size 40 / 4 = 10 centred at 400 / 4 = 100.
  MarkerDraw(24, 40, 400, 400);
  EXPECT_EQ(Drawing(g_log), (Log{"move 100 90", "line 100 111"}));
}

TEST_F(Shapes, FramesOutsideTheDesignsDrawNothingAndHaveNoMargins) {
  for (const int design : {17, -7, 100, -100}) {
    LoggedPainter painter;
    // The nines show that a refused design leaves the caller's array untouched.
    int16_t m[4] = {9, 9, 9, 9};
    DesignerFrameDraw(int16_t(design), 68, 10, 10, 100, 100);
    EXPECT_EQ(g_log, Log{}) << design;
    EXPECT_EQ(DesignerFrameMargins(int16_t(design), m), 0);
    EXPECT_EQ(m[0], 9);
  }
  LoggedPainter painter;
  int16_t m[4] = {};
  // Design -2 is a valid one that has margins yet draws nothing, so the margin test at the end
  // exempts it from having to draw points.
  DesignerFrameDraw(-2, 68, 10, 10, 100, 100);
  EXPECT_EQ(Drawing(g_log), Log{});
  ASSERT_EQ(DesignerFrameMargins(-2, m), 1);
  EXPECT_EQ((std::vector<int>(m, m + 4)), (std::vector<int>{3, 3, 7, 7}));
}

TEST_F(Shapes, TheShadeFlagDimsAndLightens) {
  for (const int colour : {15, 95, 68}) {
    LoggedPainter painter;
    DesignerFrameDraw(5, int16_t(colour), 10, 10, 100, 100);
    // The second fill is expected in a shifted colour, 15 to 95 and 95 to 159, while 68 stays as
    // it is. It also carries the 0x4000 bit, so colour 15 is looked up as "fill 16479".
    const int shaded = colour == 15 ? 95 : colour == 95 ? 159 : colour;
    const Log log = Drawing(g_log);
    const auto first = std::find(log.begin(), log.end(), "fill " + std::to_string(colour));
    const auto second = std::find(log.begin(), log.end(), "fill " + std::to_string(shaded | 0x4000));
    EXPECT_NE(first, log.end()) << colour;
    EXPECT_NE(second, log.end()) << colour;
    EXPECT_LT(first, second) << colour;
  }
}

TEST_F(Shapes, ALoopEndsWhenTheLeftEdgePassesTheRightOrStopsMoving) {
  using namespace std::string_literals;
  // MARK, +S[L], M[LB], LOOP[R] with a step of 3 over a width of 10.
  const uint16_t walk[] = {21 << 8, (16 << 8) | 1, (1 << 8) | 9, (22 << 8) | 4, 0};
  // The same loop without the addition to the left edge, which would repeat forever if the loop
  // tested only for passing the right edge.
  const uint16_t still[] = {21 << 8, (1 << 8) | 9, (22 << 8) | 4, 0};
  for (const bool moving : {true, false}) {
    FrameMachine m{};
    // The registers are 16.16 fixed point, so 10 << 16 stands for 10 pixels.
    m.right = 10 << 16;
    m.bottom = 5 << 16;
    m.unit = m.step = 3 << 16;
    LoggedPainter painter;
    FrameProgramRun(&m, moving ? walk : still);
    if (moving) {
      // The step is added before each move, giving 3, 6, 9 and 12. At 9 the edge is still within
      // 10 and the loop repeats; at 12 it has passed and the loop ends.
      EXPECT_EQ(g_log, (Log{"move 3 5", "move 6 5", "move 9 5", "move 12 5"}));
    } else {
      EXPECT_EQ(g_log, Log{"move 0 5"});
    }
  }
}

// Every point a design draws lies within its margins around the box (a
// pixel either way for the rounding of the edge registers).
TEST_F(Shapes, EveryDesignStaysWithinItsMargins) {
  for (int design = kFrameDesignFirst; design <= kFrameDesignLast; ++design) {
    const int32_t unit = FrameUnitSet(int16_t(design));
    const uint8_t* units = DesignerFrameMarginUnits(int16_t(design));
    ASSERT_NE(units, nullptr);
    const int x0 = 200, y0 = 200, x1 = 600, y1 = 500;
    // Margin units times the 16.16 unit, cut to whole pixels: 3 units of 1.5 pixels give 4. The
    // product is taken in 64 bits so that it cannot overflow.
    const int left = x0 - int((units[0] * int64_t(unit)) >> 16), top = y0 - int((units[1] * int64_t(unit)) >> 16);
    const int right = x1 + int((units[2] * int64_t(unit)) >> 16), bottom = y1 + int((units[3] * int64_t(unit)) >> 16);
    LoggedPainter painter;
    DesignerFrameDraw(int16_t(design), 68, x0, y0, x1, y1);
    int points = 0;
    for (size_t k = 0; k < g_log.size(); ++k) {
      const std::string& s = g_log[k];
      std::istringstream in(s);
      std::string name;
      in >> name;
      // A move counts where a line starts from it.
      const bool drawnFrom = k + 1 < g_log.size() && g_log[k + 1].rfind("line", 0) == 0;
      if (name != "line" && name != "box" && !(name == "move" && drawnFrom)) continue;
      int x, y;
      while (in >> x >> y) {
        ++points;
        EXPECT_GE(x, left - 1) << design << ": " << s;
        EXPECT_LE(x, right + 1) << design << ": " << s;
        EXPECT_GE(y, top - 1) << design << ": " << s;
        EXPECT_LE(y, bottom + 1) << design << ": " << s;
        if (name == "box" && in.peek() != EOF) {
          int flags;
          in >> flags;
          break;
        }
      }
    }
    if (design != -2) {
      // Without this check a design that drew nothing would pass the bounds tests unnoticed.
      EXPECT_GT(points, 0) << design;
    }
  }
}

}  // namespace
